/*
 * Prepares the certificates, account storage and canned replies that an export needs to run
 * against a local service. create() has to succeed first, since listen() uses its certificates and
 * storePassword() its storage. A test then starts the service, stores the password under that
 * service's host and installs the routes. The stored account and the sign-in reply use the same
 * user id and, by default, the same email.
 */
#pragma once

#include "dataprotection.h"
#include "fakehttpservice.h"
#include "iotexportsettings.h"
#include "testcertificateauthority.h"
#include "unsafedisklocalauthstorage.h"
#include "zadeauth.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

// What the export tests share: a test CA made by openssl and trusted by this process, the
// service over loopback TLS with its IoT routes, and the real account storage in a temporary
// user folder holding the account's password.
struct ExportTestKit
{
    TestCertificateAuthority ca;
    QTemporaryDir userFolder;
    // Null until create() has run; the kit itself does not delete it.
    UnsafeDiskLocalAuthStorage *accounts = nullptr;

    static constexpr quint64 userId = 4242;
    static constexpr const char *email = "ann@example.org";
    // Holds characters with a special meaning in form-encoded data, so a sender that skips the
    // encoding would deliver a different password.
    static constexpr const char *password = "pa ss+w%rd&=1";
    static constexpr const char *token = "tok-7f3e9a1c55d0";

    bool create()
    {
        // Checked before anything process-wide is changed below.
        if (!ca.create() || !userFolder.isValid())
            return false;
        ca.trustByDefault();
        DataProtection::setEntropy("ExportTestEntropy0123456789");
        accounts = new UnsafeDiskLocalAuthStorage;
        accounts->open(userFolder.path());
        ZADEAuth::instance().setLocalAuthStorage(accounts);
        // The result of open() shows here, after the storage has been installed.
        return accounts->isOpen();
    }

    bool listen(FakeHttpService &service) const
    {
        return service.listenTls(ca.serverKey(), ca.serverChain());
    }

    static QByteArray hostOf(const FakeHttpService &service)
    {
        // The port belongs to the host, so the service must be listening before this is called.
        return "127.0.0.1:" + QByteArray::number(service.port());
    }

    void storePassword(const QByteArray &host, const QByteArray &login = email,
                       const QString &secret = QString::fromUtf8(password)) const
    {
        // The password is filed under scheme, host with port, and a final slash.
        accounts->storeToDatabase(QStringLiteral("https://") + QString::fromUtf8(host)
                                      + QLatin1Char('/'),
                                  QString::fromUtf8(login), secret, userId, true);
    }

    static QByteArray signInReply(const QByteArray &mail = email)
    {
        QJsonObject o;
        // JSON numbers are doubles, which hold integers exactly up to 2^53; 4242 is far below.
        o.insert(QStringLiteral("user_id"), double(userId));
        o.insert(QStringLiteral("email"), QString::fromUtf8(mail));
        o.insert(QStringLiteral("access_token"), QString::fromLatin1(token));
        return QJsonDocument(o).toJson(QJsonDocument::Compact);
    }

    static QString devicePath(const QUuid &deviceId)
    {
        // The id and the braced UUID are joined without a separator, as in 4242{...}.
        return QString::number(userId) + deviceId.toString(QUuid::WithBraces);
    }

    // The service that knows the account and knows no device yet: every creation succeeds.
    static void routeService(FakeHttpService &service)
    {
        service.route("POST", QStringLiteral("/users/sign_in/token"),
                      [](const FakeHttpRequest &) { return FakeHttpReply::json(signInReply()); });
        service.routePrefix("GET", QStringLiteral("/iot/devices/"), [](const FakeHttpRequest &) {
            return FakeHttpReply::json("{\"error\": \"not found\"}", 404);
        });
        service.route("POST", QStringLiteral("/iot/devices"),
                      [](const FakeHttpRequest &) { return FakeHttpReply::json("{}", 201); });
        service.routePrefix("POST", QStringLiteral("/iot/components/"),
                            [](const FakeHttpRequest &) { return FakeHttpReply::json("{}", 201); });
        service.route("POST", QStringLiteral("/iot/measurements"),
                      [](const FakeHttpRequest &) { return FakeHttpReply::json("{}", 201); });
    }
};
