/*
 * Checks that under LowDelayApplication the client end of an HTTP connection has TCP_NODELAY set.
 * A fake server in the same process answers two requests from ZADEAuth's network manager and
 * records the client's port; noDelayOf() then finds both ends of the connection among the
 * process's own descriptors, which ties the test to Linux's /proc. main() is written out because
 * the application object must be a LowDelayApplication.
 */
#include "fakehttpservice.h"
#include "lowdelayapplication.h"
#include "testhome.h"
#include "zadeauth.h"

#include <QApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

// TCP_NODELAY of this process's socket from localPort to peerPort on 127.0.0.1; -1 when there
// is no such socket.
int noDelayOf(quint16 localPort, quint16 peerPort)
{
    // The entries are links, and a socket's link names no existing file. QDir lists such links
    // only with the System filter.
    const QStringList fds = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System);
    for (const QString &name : fds) {
        const int fd = name.toInt();
        sockaddr_in local {}, peer {};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        // Both ports are needed: the listening socket shares its local port with the accepted one,
        // but has no peer, so getpeername() fails and it is skipped. Descriptors that are not
        // sockets already fail at getsockname().
        if (::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &localSize) != 0
            || local.sin_family != AF_INET || ntohs(local.sin_port) != localPort
            || ::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerSize) != 0
            || ntohs(peer.sin_port) != peerPort)
            continue;
        int on = 0;
        socklen_t size = sizeof on;
        if (::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &size) != 0)
            return -1;
        // Reduced to 0 or 1, as the option may read back as another nonzero value.
        return on ? 1 : 0;
    }
    return -1;
}

} // namespace

class TestLowDelayApplication : public QObject
{
    Q_OBJECT
private slots:
    void serviceConnectionSendsWithoutDelay_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("GET") << QByteArray("GET");
        QTest::newRow("POST with a body") << QByteArray("POST");
    }

    void serviceConnectionSendsWithoutDelay()
    {
        QFETCH(QByteArray, method);
        FakeHttpService http;
        QVERIFY(http.listen());
        http.route("*", "/ping", [](const FakeHttpRequest &) { return FakeHttpReply::text(200, "pong"); });
        QNetworkAccessManager *manager = ZADEAuth::instance().networkAccessManager();
        QVERIFY(manager);

        // Two requests: the second goes over the kept connection.
        for (int i = 0; i < 2; ++i) {
            QNetworkRequest request(http.url(QStringLiteral("/ping")));
            request.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain");
            // Declared before the spy, so the spy is destroyed first and does not outlive the
            // reply it watches.
            std::unique_ptr<QNetworkReply> reply(
                method == "POST" ? manager->post(request, QByteArray(2000, 'b')) : manager->get(request));
            QSignalSpy finished(reply.get(), &QNetworkReply::finished);
            QVERIFY(finished.wait(5000));
            QCOMPARE(reply->error(), QNetworkReply::NoError);
        }
        const QList<FakeHttpRequest> received = http.requests();
        QCOMPARE(received.size(), 2);
        const quint16 clientPort = received.last().peerPort;
        QVERIFY(clientPort != 0);
        // Equal ids prove that both requests shared one connection, so the port taken from the
        // last one stands for both.
        QCOMPARE(received.first().connectionId, received.last().connectionId);

        // The same connection is looked up twice with the ports swapped: first the client's end,
        // then the server's.
        QCOMPARE(noDelayOf(clientPort, http.port()), 1);
        // The accepted side keeps an ordinary server's timing.
        QCOMPARE(noDelayOf(http.port(), clientPort), 0);
    }
};

int main(int argc, char **argv)
{
    // Must be set before the application object is built, which loads the platform plugin. A
    // platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built before the application and destroyed after it, so it is in place for the application's
    // whole life.
    TestHome home;
    LowDelayApplication<QApplication> app(argc, argv);
    TestLowDelayApplication test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lowdelayapplication.moc"
