// The storages of a remote IoT server over loopback TLS against the fake server, which runs in a
// thread of its own; baselines over a bare TLS socket to the same server in the same run:
// - a one-value command ("storage_get_attr") through the storage commands against the same
//   request line ping-ponged over the bare socket (target: at most 2x);
// - "get_samples_bin" of 10,000 values against the same escaped bytes sent as one line
//   (target: at most 3x; the time is printed beside the call's 20 s limit), and that one line
//   through the client's link too, the floor its thread hop and parser leave;
// - a storage's readSamples of 1,000 values spaced ten apart, a sensor view's reload
//   (target: within 100 ms).
// Run: bench_iotremote
#include "fakeiotserver.h"
#include "iotserverbenchkit.h"
#include "iotservercommands.h"
#include "iotserverconnection.h"
#include "iotserverstoragescommands.h"
#include "iotserverstoragesdatabase.h"
#include "testcertificateauthority.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using IotServerBench::best;
using IotServerBench::dropDebug;
using IotServerBench::waitFor;

constexpr int roundTrips = 2000;
constexpr int storedValues = 10000;
const QByteArray deviceId = "{11111111-2222-3333-4444-555555555555}";

// Values of "f32_sv_gt" whose time stamps hold the framing's special bytes now and then.
QByteArrayList makeValues()
{
    QByteArrayList values;
    for (int i = 0; i < storedValues; ++i) {
        QByteArray v(12, Qt::Uninitialized);
        qToLittleEndian<qint64>(qint64(0x0a7c5c00) + i, v.data());
        qToLittleEndian<float>(float(i) * 0.5f, v.data() + 8);
        values.append(v);
    }
    return values;
}

// Sends one request line and reads lines up to its reply (the server's keep-alive lines on the
// way are skipped); false when the reply does not come.
bool exchange(QSslSocket &socket, const QByteArray &line, QByteArray &buffer)
{
    socket.write(line);
    socket.flush();
    for (;;) {
        int end = buffer.indexOf('\n');
        while (end < 0) {
            if (!socket.waitForReadyRead(20000))
                return false;
            buffer += socket.readAll();
            end = buffer.indexOf('\n');
        }
        const bool reply = buffer.startsWith("ok|") || buffer.startsWith("err|");
        buffer.remove(0, end + 1);
        if (reply)
            return true;
    }
}

SensorDef::Type valuesType()
{
    SensorDef::Type t;
    t.fromString("f32_sv_gt");
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(dropDebug);
    QCoreApplication app(argc, argv);
    TestCertificateAuthority ca;
    if (!ca.create()) {
        std::fprintf(stderr, "%s\n", qPrintable(ca.errorString()));
        return 1;
    }
    IotServerConnection::setExtraTrustedCertificates({ca.caCertificate()});
    const QByteArrayList values = makeValues();
    // The baseline's one line: every value escaped into one message value.
    const QByteArray allValues = values.join();

    QThread serverThread;
    serverThread.start();
    FakeIotServer *server = nullptr;
    QObject inServerThread;
    inServerThread.moveToThread(&serverThread);
    QMetaObject::invokeMethod(&inServerThread, [&] {
        server = new FakeIotServer(ca.serverKey(), ca.serverChain());
        server->users.insert("bench", {"bench", "1"});
        server->setSyncPeriod(2000);
        server->storageRecords = {{deviceId, "lamp", "temp", "f32_sv", "", "continuous", "add_global_time",
                                   "f32_sv_gt"}};
        server->binaryValues.insert(FakeIotServer::storageKey(deviceId, "temp"), values);
        server->storageAttrs.insert(FakeIotServer::storageKey(deviceId, "temp") + "|color", "red");
        server->script("one_line", {}, {allValues});
        server->start();
    }, Qt::BlockingQueuedConnection);
    const quint16 port = server->port();

    IotServerConnection connection;
    IotServerCommands *commands = new IotServerCommands(&connection);
    IotServerStoragesDatabase *db = new IotServerStoragesDatabase(&connection, commands);
    QSignalSpy needAuth(&connection, &IotServerConnection::needAuthentication);
    connection.startConnectNet("127.0.0.1", port);
    if (!waitFor([&] { return needAuth.count() > 0; }) || !connection.authenticate("bench", "bench")) {
        std::fprintf(stderr, "no link to the fake server\n");
        return 1;
    }
    ISensorStorage *storage = db->storage({QUuid(deviceId), "temp"});
    if (!storage || !storage->open()) {
        std::fprintf(stderr, "no storage\n");
        return 1;
    }

    QSslSocket bare;
    QSslConfiguration configuration = bare.sslConfiguration();
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() << ca.caCertificate());
    bare.setSslConfiguration(configuration);
    bare.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    bare.connectToHostEncrypted("127.0.0.1", port);
    if (!bare.waitForEncrypted(30000)) {
        std::fprintf(stderr, "bare link failed: %s\n", qPrintable(bare.errorString()));
        return 1;
    }
    QByteArray buffer;
    if (!exchange(bare, Message("authenticate", {"a", "bench", "bench"}).dump(), buffer)) {
        std::fprintf(stderr, "bare login failed\n");
        return 1;
    }

    IotServerStoragesCommands *s = commands->storages();
    const double attrOurs = best([&] {
        QElapsedTimer t;
        t.start();
        QByteArray value;
        for (int i = 0; i < roundTrips; ++i) {
            if (!s->getStorageAttr(deviceId, "temp", "color", value))
                return 1e300;
        }
        return t.nsecsElapsed() / 1e3 / roundTrips;
    });
    const double attrBase = best([&] {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < roundTrips; ++i) {
            if (!exchange(bare, Message("storage_get_attr", {"b" + QByteArray::number(i), deviceId, "temp", "color"})
                                    .dump(),
                          buffer))
                return 1e300;
        }
        return t.nsecsElapsed() / 1e3 / roundTrips;
    });
    const double binOurs = best([&] {
        QElapsedTimer t;
        t.start();
        PagedPointerArray<SensorValue> out;
        if (!s->getSamples(deviceId, "temp", 0, storedValues, 1, valuesType(), out)
            || out.count() != quint64(storedValues))
            return 1e300;
        return t.nsecsElapsed() / 1e6;
    });
    const double binBase = best([&] {
        QElapsedTimer t;
        t.start();
        if (!exchange(bare, Message("one_line", {"c"}).dump(), buffer))
            return 1e300;
        return t.nsecsElapsed() / 1e6;
    });
    const double oneLineOurs = best([&] {
        QElapsedTimer t;
        t.start();
        QByteArrayList r;
        if (!connection.execCommand("one_line", {}, r) || r.value(0).size() != allValues.size())
            return 1e300;
        return t.nsecsElapsed() / 1e6;
    });
    const double reload = best([&] {
        QElapsedTimer t;
        t.start();
        PagedPointerArray<SensorValue> out;
        if (!storage->readSamples(0, 1000, 10, out) || out.count() != 1000)
            return 1e300;
        return t.nsecsElapsed() / 1e6;
    });

    std::printf("%-46s %12s %12s %8s %8s\n", "measure", "client", "baseline", "ratio", "target");
    std::printf("%-46s %9.1f us %9.1f us %7.2fx %7.1fx  %s\n", "one-value command vs raw line ping-pong",
                attrOurs, attrBase, attrOurs / attrBase, 2.0, attrOurs / attrBase <= 2.0 ? "met" : "missed");
    std::printf("%-46s %9.1f ms %9.1f ms %7.2fx %7.1fx  %s (limit 20000 ms)\n",
                "get_samples_bin 10,000 vs same bytes, one line", binOurs, binBase, binOurs / binBase, 3.0,
                binOurs / binBase <= 3.0 ? "met" : "missed");
    std::printf("%-46s %9.1f ms %9.1f ms %7.2fx\n", "the same one line through the client", oneLineOurs,
                binBase, oneLineOurs / binBase);
    std::printf("%-46s %9.1f ms %12s %8s %5s ms  %s\n", "readSamples of 1,000 spaced values", reload, "-", "-",
                "100", reload <= 100 ? "met" : "missed");

    bare.disconnectFromHost();
    delete commands;
    connection.disconnectFromServer();
    QMetaObject::invokeMethod(server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    QMetaObject::invokeMethod(&inServerThread, [&] { inServerThread.moveToThread(app.thread()); },
                              Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
