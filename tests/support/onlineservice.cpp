/*
 * Signs a user in to the fake service through the ZADEAuth singleton and gives the XML service a
 * check for that user's token. isReady() is true only when listening, signing in and going online
 * all worked. As the singleton is shared by the whole process, it is reset before use and again at
 * the end.
 */
#include "onlineservice.h"

#include "zadeauth.h"

namespace {
const char *const email = "ann@example.org";
const char *const password = "secret";
}

OnlineService::OnlineService() : signIn(&http), xml(&http)
{
    if (!http.listen())
        return;
    signIn.addUser(email, password, 17);
    m_host = signIn.hostUrl().toString();
    xml.setAuthorizer([this](const FakeHttpRequest &r) {
        // The token is looked up for each request, so a renewed one is accepted at once; without a
        // token every request is refused.
        const QString token = signIn.tokenOf(email);
        return !token.isEmpty() && r.header("Authorization") == "Bearer " + token.toUtf8();
    });

    ZADEAuth::resetInstance();
    ZADEAuth &auth = ZADEAuth::instance();
    auth.setTransferTimeout(transferTimeoutMs);
    auth.setHost(m_host);
    m_ready = auth.loginNetworkUserChecked(m_host, email, password, false, false) && auth.isOnline();
    // Drops the sign-in exchange from the log, so a test sees only its own requests.
    http.clearLog();
}

OnlineService::~OnlineService()
{
    // Runs before the members are destroyed, so the fake service still exists while the singleton
    // is reset.
    ZADEAuth::resetInstance();
}

void OnlineService::goOffline()
{
    ZADEAuth::instance().setOnline(false);
}

QByteArrayList OnlineService::requestLines() const
{
    QByteArrayList lines;
    for (const FakeHttpRequest &r : http.requests()) {
        if (r.path.endsWith("sign_out"))
            continue;
        lines << r.method + ' ' + r.target;
    }
    return lines;
}

QList<FakeXmlService::FormPart> OnlineService::formParts(const FakeHttpRequest &request)
{
    QList<FakeXmlService::FormPart> parts;
    FakeXmlService::parseMultipart(request.header("Content-Type"), request.body, parts);
    return parts;
}
