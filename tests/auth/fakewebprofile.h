/*
 * Keeps the calls made to a web profile in public fields for a test to read, with no engine behind
 * them; cookies and origins grow in step, so one index gives both halves of a call.
 */
#pragma once

#include "iwebprofile.h"

#include <QList>
#include <QNetworkCookie>

// Stands in for the web engine's profile: remembers what it was given.
class FakeWebProfile final : public IWebProfile
{
public:
    using IWebProfile::IWebProfile;

    void setStorageFolder(const QString &folder) override
    {
        storageFolder = folder;
        // Shows repeated calls, which storageFolder hides by keeping just the last one.
        ++storageCalls;
    }
    void setCookie(const QNetworkCookie &cookie, const QUrl &origin) override
    {
        cookies.append(cookie);
        origins.append(origin);
    }
    QWebEngineProfile *engineProfile() const override { return nullptr; }

    QString storageFolder;
    int storageCalls = 0;
    QList<QNetworkCookie> cookies;
    QList<QUrl> origins;
};
