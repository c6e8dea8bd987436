#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class IWebDownloadRequest;
class QNetworkCookie;
class QWebEngineProfile;

// What this module needs of the embedded web engine's profile: where it keeps its cache and
// storage, and its cookie store, which takes over the service's session cookies. The web
// engine implementation lives in its own library, so the module and its tests need no web
// engine.
class IWebProfile : public QObject
{
    Q_OBJECT
public:
    explicit IWebProfile(QObject *parent = nullptr);
    ~IWebProfile() override;

    // A folder keeps the HTTP cache in "<folder>/Cache" on disk, persistent storage in
    // "<folder>/Storage" and allows persistent cookies; an empty folder keeps everything in
    // memory without persistent cookies.
    virtual void setStorageFolder(const QString &webEngineFolder) = 0;
    virtual void setCookie(const QNetworkCookie &cookie, const QUrl &origin = QUrl()) = 0;
    // The web engine's own profile, for the pages that show it; null when there is none.
    virtual QWebEngineProfile *engineProfile() const = 0;

signals:
    // The engine wants to download a file; unless the request is accepted before the signal
    // returns, the download does not happen.
    void downloadRequested(IWebDownloadRequest *request);
};
