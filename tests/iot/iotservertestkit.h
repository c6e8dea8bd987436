#pragma once

#include "fakeiotserver.h"
#include "iotserverconnection.h"
#include "iottiming.h"
#include "testcertificateauthority.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Runs the library's timers at another base period while in scope, for steps that may keep
// the event loop busy for long under a sanitizer.
struct ScopedSyncPeriod
{
    explicit ScopedSyncPeriod(int ms) : previous(IotTiming::syncPeriod()) { IotTiming::setSyncPeriod(ms); }
    ~ScopedSyncPeriod() { IotTiming::setSyncPeriod(previous); }
    int previous;
};

// The test CA and a fake server with a user "alice" ("secret", id 7), trusted by the client
// only through the connection's extra certificates. The server keeps links alive with a "sync"
// every half base period.
struct IotServerTestKit
{
    TestCertificateAuthority ca;
    std::unique_ptr<FakeIotServer> server;

    bool create()
    {
        if (!ca.create()) {
            qWarning() << ca.errorString();
            return false;
        }
        IotServerConnection::setExtraTrustedCertificates({ca.caCertificate()});
        return true;
    }

    void newServer(FakeIotServer::Mode mode = FakeIotServer::Tls)
    {
        server.reset(new FakeIotServer(ca.serverKey(), ca.serverChain()));
        server->setMode(mode);
        server->users.insert("alice", {"secret", "7"});
        server->setSyncPeriod(IotTiming::syncPeriod() / 2);
        QVERIFY(server->start());
    }

    // Opens a TLS link to the fake server and waits for the handshake.
    static bool link(IotServerConnection &connection, FakeIotServer &server)
    {
        QSignalSpy needAuth(&connection, &IotServerConnection::needAuthentication);
        if (!connection.startConnectNet(QStringLiteral("127.0.0.1"), server.port()))
            return false;
        return needAuth.wait(30000) || needAuth.count() == 1;
    }

    static bool linkAndLogIn(IotServerConnection &connection, FakeIotServer &server)
    {
        return link(connection, server) && connection.authenticate("alice", "secret");
    }
};
