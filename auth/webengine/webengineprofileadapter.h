#pragma once

#include "iwebprofile.h"

#include <QPointer>
#include <QWebEngineProfile>

// The web engine's profile behind the module's IWebProfile. Hand it to ZADEAuth before its
// set-up: ZADEAuth::instance().setWebProfileFactory(&WebEngineProfileAdapter::forDefaultProfile).
class WebEngineProfileAdapter final : public IWebProfile
{
    Q_OBJECT
public:
    explicit WebEngineProfileAdapter(QWebEngineProfile *profile, QObject *parent = nullptr);

    // An adapter over the web engine's default profile.
    static IWebProfile *forDefaultProfile(QObject *parent);

    void setStorageFolder(const QString &webEngineFolder) override;
    void setCookie(const QNetworkCookie &cookie, const QUrl &origin = QUrl()) override;
    QWebEngineProfile *engineProfile() const override { return m_profile; }

private:
    QPointer<QWebEngineProfile> m_profile;
};
