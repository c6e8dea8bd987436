#pragma once

#include "fakehttpservice.h"
#include "fakesigninservice.h"
#include "fakexmlservice.h"

#include <QByteArrayList>
#include <QString>

// The fake service with its XML interface and a signed-in, online current user: a fresh
// ZADEAuth signed in to it with a real sign-in exchange, so every request carries a real
// bearer token, which the XML interface checks.
class OnlineService
{
public:
    static constexpr int transferTimeoutMs = 3000;

    OnlineService();
    ~OnlineService();

    bool isReady() const { return m_ready; }
    QString host() const { return m_host; }
    void goOffline();

    // "METHOD /path?query" of every request since the last clearLog.
    QByteArrayList requestLines() const;
    void clearLog() { http.clearLog(); }
    // The parts of a logged multipart request, as the service reads them.
    static QList<FakeXmlService::FormPart> formParts(const FakeHttpRequest &request);

    FakeHttpService http;
    FakeSignInService signIn;
    FakeXmlService xml;

private:
    QString m_host;
    bool m_ready = false;
};
