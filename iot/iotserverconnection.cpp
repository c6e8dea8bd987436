/*
 * Runs a link to an IoT server over a local socket or TLS and turns its bytes into signals and
 * command replies. The socket lives in a wrap on an I/O thread of its own; the connection stays in
 * its own thread, and the two talk through queued calls and a locked inbox. Incoming data goes
 * from keepData through onDataWaiting and the parser to onRawMessage, which emits events and
 * queues replies for the waiting calls. A local link is ready once its peer is accepted, a TLS
 * link after authenticate. endLink stops the thread and resets the state for another start.
 */
#include "iotserverconnection.h"

#include "iotservercommandcall.h"
#include "iottiming.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QLocalSocket>
#include <QMetaMethod>
#include <QMutex>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>

#include <atomic>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QMutex &trustMutex()
{
    static QMutex m;
    return m;
}

QList<QSslCertificate> &trustedExtra()
{
    static QList<QSslCertificate> list;
    return list;
}

// Atomic because it is set and read without a lock; a new value counts for links started
// afterwards.
std::atomic<int> g_handshakeTimeout{IotServerConnection::defaultHandshakeTimeout};

const QByteArray localServerName = QByteArrayLiteral("marrowgated");

void registerTypes()
{
    // Queued signals and calls by name copy their arguments by type, so Qt must know these types
    // before the first link starts.
    Message::registerMetaType();
    StorageId::registerMetaType();
    IotServerStorageDescr::registerMetaType();
    qRegisterMetaType<QList<QSslCertificate>>("QList<QSslCertificate>");
}

// The peer of a local socket runs as this user or as root.
bool peerIsTrusted(qintptr fd)
{
    struct ucred cred = {};
    socklen_t size = sizeof(cred);
    if (getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || size != sizeof(cred))
        return false;
    return cred.uid == getuid() || cred.uid == 0;
}

// The user's runtime folder when it is the user's own and closed to others; else empty.
QString privateRuntimeDir()
{
    const QByteArray dir = qgetenv("XDG_RUNTIME_DIR");
    if (dir.isEmpty())
        return {};
    struct stat st = {};
    // The mode must be exactly 0700: a folder with 0750 is refused. The mask leaves the setuid,
    // setgid and sticky bits out of the comparison.
    if (stat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()
        || (st.st_mode & 0777) != 0700)
        return {};
    return QString::fromLocal8Bit(dir);
}

} // namespace

void IotServerConnectionSocketWrap::startConnectLocal(const QString &serverPath)
{
    // Made here rather than in a constructor, because this runs in the I/O thread and the socket
    // must belong to it.
    localSocket = new QLocalSocket(this);
    connect(localSocket, &QLocalSocket::connected, this,
            &IotServerConnectionSocketWrap::onLocalConnectedInThread);
    connect(localSocket, &QLocalSocket::errorOccurred, this,
            &IotServerConnectionSocketWrap::onLocalSocketError);
    connect(localSocket, &QLocalSocket::readyRead, this, &IotServerConnectionSocketWrap::onLocalReadyRead);
    connect(localSocket, &QLocalSocket::stateChanged, this, [this](QLocalSocket::LocalSocketState s) {
        if (s == QLocalSocket::UnconnectedState)
            onStateUnconnected();
    });
    localSocket->connectToServer(serverPath, QIODevice::ReadWrite);
}

void IotServerConnectionSocketWrap::onLocalConnectedInThread()
{
    // Set before the peer is checked, so a refused peer is still reported by closed(true) and the
    // owner emits disconnected.
    socketConnected = true;
    if (!peerIsTrusted(localSocket->socketDescriptor())) {
        qDebug() << "iot server local socket error: the server runs as another user";
        emit connectionError();
        localSocket->abort();
        return;
    }
    emit localConnected();
}

void IotServerConnectionSocketWrap::startConnectNet(const QString &host, quint16 port,
                                                    const QList<QSslCertificate> &trusted,
                                                    int handshakeTimeout)
{
    netSocket = new QSslSocket(this);
    netSocket->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    QSslConfiguration configuration = netSocket->sslConfiguration();
    QList<QSslCertificate> roots = QSslConfiguration::systemCaCertificates();
    // The extra certificates widen the system's list; they do not replace it.
    roots += trusted;
    configuration.setCaCertificates(roots);
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    netSocket->setSslConfiguration(configuration);
    netSocket->setPeerVerifyName(host);
    netSocket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Marks the TCP connection, not the TLS session: a link that breaks during the handshake still
    // counts as one that was connected.
    connect(netSocket, &QSslSocket::connected, this, [this]() { socketConnected = true; });
    connect(netSocket, &QSslSocket::encrypted, this, [this]() {
        handshakeTimer->stop();
        emit encrypted();
    });
    connect(netSocket, &QAbstractSocket::errorOccurred, this, &IotServerConnectionSocketWrap::onNetError);
    connect(netSocket, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors), this,
            &IotServerConnectionSocketWrap::onSslError);
    connect(netSocket, &QSslSocket::readyRead, this, &IotServerConnectionSocketWrap::onNetReadyRead);
    connect(netSocket, &QAbstractSocket::stateChanged, this, [this](QAbstractSocket::SocketState s) {
        if (s == QAbstractSocket::UnconnectedState)
            onStateUnconnected();
    });
    handshakeTimer = new QTimer(this);
    handshakeTimer->setSingleShot(true);
    connect(handshakeTimer, &QTimer::timeout, this, &IotServerConnectionSocketWrap::onHandshakeTimeout);
    // Started before connecting, so the limit covers the name lookup and the TCP connection as
    // well as the handshake; encrypted stops it.
    handshakeTimer->start(handshakeTimeout);
    netSocket->connectToHostEncrypted(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void IotServerConnectionSocketWrap::onStateUnconnected()
{
    if (closedSent)
        return;
    closedSent = true;
    if (handshakeTimer)
        handshakeTimer->stop();
    // After the socket's own signals of this state change have been handled.
    QMetaObject::invokeMethod(this, [this]() { emit closed(socketConnected); }, Qt::QueuedConnection);
}

void IotServerConnectionSocketWrap::onHandshakeTimeout()
{
    if (!netSocket || netSocket->isEncrypted())
        return;
    qDebug() << "iot server net socket error: the TLS handshake timed out";
    emit connectionError();
    netSocket->abort();
}

void IotServerConnectionSocketWrap::disconnectFromServer()
{
    qDebug() << "IotServerConnectionSocketWrap::disconnectFromServer";
    if (netSocket)
        netSocket->disconnectFromHost();
    else if (localSocket)
        localSocket->disconnectFromServer();
}

void IotServerConnectionSocketWrap::writeData(const QByteArray &data)
{
    if (netSocket) {
        netSocket->write(data);
        netSocket->flush();
    } else if (localSocket) {
        localSocket->write(data);
        localSocket->flush();
    }
}

// Collects bytes in the I/O thread and wakes the owner once per batch: three chunks of 100 bytes
// that arrive before takeData give one newData and one take of 300 bytes. Without the
// inboxAnnounced flag every chunk would post an event of its own.
void IotServerConnectionSocketWrap::keepData(const QByteArray &data)
{
    if (data.isEmpty())
        return;
    bool announce = false;
    {
        QMutexLocker lock(&inboxMutex);
        if (inbox.isEmpty())
            inbox = data;   // shared, not copied
        else
            inbox += data;
        announce = !inboxAnnounced;
        inboxAnnounced = true;
    }
    if (announce)
        emit newData();
}

QByteArray IotServerConnectionSocketWrap::takeData()
{
    QMutexLocker lock(&inboxMutex);
    // Cleared under the same lock that empties the inbox, so a chunk that comes right after is
    // announced again and cannot be left lying.
    inboxAnnounced = false;
    QByteArray data;
    data.swap(inbox);
    return data;
}

void IotServerConnectionSocketWrap::onLocalReadyRead()
{
    keepData(localSocket->readAll());
}

void IotServerConnectionSocketWrap::onNetReadyRead()
{
    keepData(netSocket->readAll());
}

void IotServerConnectionSocketWrap::onLocalSocketError()
{
    qDebug() << "iot server local socket error:" << localSocket->errorString();
    emit connectionError();
    if (localSocket->isOpen())
        localSocket->close();
}

void IotServerConnectionSocketWrap::onNetError()
{
    qDebug() << "iot server net socket error:" << netSocket->errorString();
    emit connectionError();
    if (netSocket->state() != QAbstractSocket::UnconnectedState)
        netSocket->disconnectFromHost();
}

void IotServerConnectionSocketWrap::onSslError()
{
    // The errors are logged and not ignored, so Qt drops the connection by itself after this slot.
    QStringList texts;
    for (const QSslError &e : netSocket->sslHandshakeErrors())
        texts.append(e.errorString());
    qDebug() << "iot server net ssl error:" << texts;
}

IotServerConnection::IotServerConnection(QObject *parent)
    : QObject(parent), proxy(QNetworkProxy::NoProxy)
{
    registerTypes();
    connect(&parser, &StreamParser::newMessage, this, &IotServerConnection::onRawMessage,
            Qt::DirectConnection);
    syncTimer.setSingleShot(false);
    syncTimer.setTimerType(Qt::PreciseTimer);
    connect(&syncTimer, &QTimer::timeout, this, &IotServerConnection::onSyncTimer);
}

IotServerConnection::~IotServerConnection()
{
    if (socketWrap) {
        QMetaObject::invokeMethod(socketWrap, "disconnectFromServer", Qt::QueuedConnection);
        // Emits disconnected even here and then waits for the I/O thread to end, so the wrap does
        // not outlive the connection.
        endLink(true);
    }
}

void IotServerConnection::setExtraTrustedCertificates(const QList<QSslCertificate> &certificates)
{
    QMutexLocker lock(&trustMutex());
    trustedExtra() = certificates;
}

QList<QSslCertificate> IotServerConnection::extraTrustedCertificates()
{
    QMutexLocker lock(&trustMutex());
    return trustedExtra();
}

bool IotServerConnection::loadExtraTrustedCertificates(const QString &pemPath)
{
    // An empty path clears the list. A file that cannot be read or holds no certificate fails and
    // leaves the earlier list in force.
    if (pemPath.isEmpty()) {
        setExtraTrustedCertificates({});
        return true;
    }
    QFile file(pemPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QSslCertificate> list = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    if (list.isEmpty())
        return false;
    setExtraTrustedCertificates(list);
    return true;
}

void IotServerConnection::setHandshakeTimeout(int ms)
{
    g_handshakeTimeout.store(ms > 0 ? ms : defaultHandshakeTimeout);
}

int IotServerConnection::handshakeTimeout()
{
    return g_handshakeTimeout.load();
}

bool IotServerConnection::startLink()
{
    if (socketWrap)
        return false;
    ready = false;
    encrypted = false;
    parser.reset();
    ioThread.setObjectName(QStringLiteral("iot server io"));   // the thread's name in a debugger
    ioThread.start(QThread::InheritPriority);
    while (!ioThread.isRunning())
        QThread::yieldCurrentThread();
    // Without a parent, because Qt does not move an object that has one to another thread.
    socketWrap = new IotServerConnectionSocketWrap;
    socketWrap->moveToThread(&ioThread);
    // The wrap emits in the I/O thread; queued connections run these slots in the connection's
    // thread in the order of emission, so data kept before the link closed is handled before
    // onDevDisconnected.
    connect(socketWrap, &IotServerConnectionSocketWrap::newData, this, &IotServerConnection::onDataWaiting,
            Qt::QueuedConnection);
    connect(socketWrap, &IotServerConnectionSocketWrap::connectionError, this,
            &IotServerConnection::connectionError, Qt::QueuedConnection);
    connect(socketWrap, &IotServerConnectionSocketWrap::localConnected, this,
            &IotServerConnection::onLocalSocketConnected, Qt::QueuedConnection);
    connect(socketWrap, &IotServerConnectionSocketWrap::encrypted, this,
            &IotServerConnection::onNetDeviceConnected, Qt::QueuedConnection);
    connect(socketWrap, &IotServerConnectionSocketWrap::closed, this,
            &IotServerConnection::onDevDisconnected, Qt::QueuedConnection);
    return true;
}

bool IotServerConnection::startConnectNet(const QString &host, quint16 port)
{
    if (socketWrap)
        return false;
    this->host = host;
    this->port = port;
    netMode = true;
    startLink();
    // Runs once the I/O thread's event loop turns. The certificates and the time limit are read
    // now, and later changes do not touch this link.
    QMetaObject::invokeMethod(socketWrap, "startConnectNet", Qt::QueuedConnection,
                              Q_ARG(QString, host), Q_ARG(quint16, port),
                              Q_ARG(QList<QSslCertificate>, extraTrustedCertificates()),
                              Q_ARG(int, handshakeTimeout()));
    return true;
}

bool IotServerConnection::startConnectLocal()
{
    if (socketWrap)
        return false;
    const QString dir = privateRuntimeDir();
    if (dir.isEmpty()) {
        qDebug() << "iot server local socket error: no private runtime folder";
        // Queued, so the signal comes after this function has returned false.
        QMetaObject::invokeMethod(this, "connectionError", Qt::QueuedConnection);
        return false;
    }
    netMode = false;
    startLink();
    QMetaObject::invokeMethod(socketWrap, "startConnectLocal", Qt::QueuedConnection,
                              Q_ARG(QString, dir + QLatin1Char('/') + QLatin1String(localServerName)));
    return true;
}

void IotServerConnection::onLocalSocketConnected()
{
    qDebug() << "IotServerConnection::onLocalSocketConnected";
    // A handler of the signals below may delete the connection or end the link, hence the test of
    // self and ready after each emit.
    QPointer<IotServerConnection> self(this);
    ready = true;
    emit preconnected();
    if (!self || !ready)
        return;
    // A local link needs no login: the peer check has been passed, and uid 0 is set directly.
    uid = 0;
    emit connected();
    if (!self || !ready)
        return;
    emit authenticationChanged();
    if (!self || !ready)
        return;
    syncReceived = true;
    syncTimer.start(IotTiming::syncPeriod() * 2);
}

void IotServerConnection::onNetDeviceConnected()
{
    if (!socketWrap)
        return;
    encrypted = true;
    emit needAuthentication();
}

bool IotServerConnection::authenticate(const QByteArray &user, const QByteArray &password)
{
    if (!socketWrap || !netMode || !encrypted)
        return false;
    QPointer<IotServerConnection> self(this);
    const bool wasReady = ready;
    // Raised for the length of the command and put back to wasReady afterwards, so a refused login
    // leaves the state as it was.
    ready = true;
    QByteArrayList retVal;
    const bool ok = execCommand(QByteArrayLiteral("authenticate"), {user, password}, retVal);
    if (!self)
        return false;
    // The link may have gone during the wait.
    if (!socketWrap || !encrypted) {
        ready = false;
        return false;
    }
    ready = wasReady;
    if (!ok)
        return false;
    bool isNumber = false;
    const int id = retVal.value(0).toInt(&isNumber, 10);
    // A reply without a number still counts as a login, with uid -1.
    uid = isNumber ? id : -1;
    // First login on this link. A later one skips this block and just emits authenticationChanged.
    if (!ready) {
        ready = true;
        emit preconnected();
        if (!self || !ready)
            return false;
        // Lets events already queued be handled between preconnected and connected; they may end
        // the link, so the state is tested again.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!self || !ready)
            return false;
        emit connected();
        if (!self || !ready)
            return false;
        syncReceived = true;
        syncTimer.start(IotTiming::syncPeriod() * 2);
    }
    emit authenticationChanged();
    return self && ready;
}

void IotServerConnection::disconnectFromServer()
{
    if (socketWrap)
        QMetaObject::invokeMethod(socketWrap, "disconnectFromServer", Qt::QueuedConnection);
}

void IotServerConnection::onDevDisconnected(bool socketConnected)
{
    // A closed signal queued by an earlier wrap must not end the present link. The second test
    // covers the case where sender() and socketWrap are both null.
    if (sender() != socketWrap || !socketWrap)
        return;
    endLink(socketConnected);
}

// The order matters: disconnected goes out first, while the state is still that of the link; then
// the members are cleared, and linkEnded comes last, when a new link may be started.
void IotServerConnection::endLink(bool socketConnected)
{
    QPointer<IotServerConnection> self(this);
    if (socketConnected) {
        qDebug() << "iot server disconnected";
        emit disconnected();
        if (!self)
            return;
    } else {
        qDebug() << "iot server link failed before connecting";
    }
    if (!socketWrap)
        return;   // a handler of disconnected already ended the link
    IotServerConnectionSocketWrap *wrap = socketWrap;
    socketWrap = nullptr;
    // Deletion falls to the I/O thread, at the latest as it finishes, and wait() returns only
    // after that.
    wrap->deleteLater();
    ioThread.quit();
    ioThread.wait();
    parser.reset();
    pendingReplies.clear();
    ready = false;
    encrypted = false;
    uid = -1;
    syncTimer.stop();
    emit linkEnded();
}

void IotServerConnection::onDataWaiting()
{
    if (sender() != socketWrap || !socketWrap)
        return;
    onNewData(socketWrap->takeData());
}

void IotServerConnection::onNewData(const QByteArray &data)
{
    if (!socketWrap)
        return;
    QPointer<IotServerConnection> self(this);
    // onRawMessage just queues replies while the parser works; they are delivered once this
    // pushData has returned, so a record handler does not run from inside it. A slot may delete
    // the connection meanwhile.
    parser.pushData(data);
    if (self)
        deliverReplies();
}

void IotServerConnection::registerCall(const QByteArray &callId, IotServerCommandCall *call)
{
    calls.insert(callId, call);
}

void IotServerConnection::unregisterCall(const QByteArray &callId, IotServerCommandCall *call)
{
    const auto it = calls.find(callId);
    // Compares the call as well as the id, so a call removes just its own entry; removing twice
    // does nothing.
    if (it != calls.end() && it.value() == call)
        calls.erase(it);
}

void IotServerConnection::deliverReplies()
{
    // A call's record handler may wait in a loop of its own, where more data is read and this
    // runs again: every pass takes the oldest reply first, so the order stays that of the link.
    QPointer<IotServerConnection> self(this);
    while (self && !pendingReplies.empty()) {
        Message m = std::move(pendingReplies.front());
        pendingReplies.pop_front();
        // The call may have ended after its reply was queued; the reply is then dropped. first()
        // has a value because onRawMessage queues no reply without arguments.
        if (IotServerCommandCall *call = calls.value(m.args.first()))
            call->takeReply(m);
    }
}

void IotServerConnection::onSyncTimer()
{
    // Ticks come every two sync periods, and a tick wants one sync since the last. If the period
    // were 5 s, a server that falls silent would be dropped 10 to 20 s after its last sync, as the
    // first tick may just clear the flag.
    if (syncReceived) {
        syncReceived = false;
        return;
    }
    if (ready && socketWrap) {
        qDebug() << "iot server sync timeout";
        QMetaObject::invokeMethod(socketWrap, "disconnectFromServer", Qt::QueuedConnection);
    }
}

void IotServerConnection::onRawMessage(const Message &m)
{
    const QByteArrayList &a = m.args;
    static const QByteArray cmdata = QByteArrayLiteral("cmdata");
    // Replies first: a listing brings thousands of them.
    if (m.title == cmdata || m.title == DeviceTitles::ok || m.title == DeviceTitles::err) {
        if (a.isEmpty())
            return;
        static const QMetaMethod replySignal = QMetaMethod::fromSignal(&IotServerConnection::funcCallReplyMsg);
        if (isSignalConnected(replySignal)) {
            // A receiver may delete the connection.
            QPointer<IotServerConnection> self(this);
            emit funcCallReplyMsg(m);
            if (!self)
                return;
        }
        // Replies to commands sent without waiting, or to calls that have ended, have no entry and
        // go no further.
        if (calls.contains(a.first()))
            pendingReplies.push_back(m);
    } else if (m.title == DeviceTitles::sync) {
        // Feeds onSyncTimer; the answer goes out whether or not a login has taken place.
        syncReceived = true;
        writeMsg(Message(DeviceTitles::syncAnswer));
    } else if (m.title == DeviceTitles::meas) {
        if (a.size() < 3)
            return;
        const StorageId id{QUuid(a[0]), a[1]};
        if (id.deviceId.isNull())
            return;
        // Queued, so its receivers run from the event loop and not inside this call. a.mid(2)
        // holds the values after the device id and sensor name.
        QMetaObject::invokeMethod(this, "newSensorValue", Qt::QueuedConnection, Q_ARG(StorageId, id),
                                  Q_ARG(QByteArrayList, a.mid(2)));
    } else if (m.title == DeviceTitles::deviceIdentified) {
        if (a.size() < 2)
            return;
        const QUuid id(a[0]);
        if (id.isNull())
            return;
        emit deviceIdentified(id, a[1], a.size() > 2 ? QUuid(a[2]) : QUuid());
    } else if (m.title == DeviceTitles::deviceLost) {
        if (a.isEmpty())
            return;
        const QUuid id(a[0]);
        if (!id.isNull())
            emit deviceLost(id);
    } else if (m.title == DeviceTitles::stateChanged) {
        if (a.size() < 2)
            return;
        const QUuid id(a[0]);
        // After the id the values come in groups of three: 4 or 7 arguments pass, 5 or 6 are
        // refused.
        if (id.isNull() || (a.size() - 1) % 3 != 0)
            return;
        emit deviceStateChanged(id, a.mid(1));
    } else if (m.title == "storage_created") {
        IotServerStorageDescr descr;
        if (parseStorageDescr(a, descr))
            emit storageCreated(descr);
    } else if (m.title == "storage_removed") {
        if (a.size() < 2)
            return;
        const StorageId id{QUuid(a[0]), a[1]};
        if (!id.deviceId.isNull())
            emit storageRemoved(id);
    } else if (m.title == "vdev") {
        if (a.size() < 2)
            return;
        const QUuid id(a[0]);
        // Unwraps the form that sendVDevMsg builds for the other direction: id, "get", "x" becomes
        // the message "get" with the argument "x".
        if (!id.isNull())
            emit vdevMsg(id, Message(a[1], a.mid(2)));
    }
}

bool IotServerConnection::writeMsg(const Message &m)
{
    if (!socketWrap)
        return false;
    IotServerConnectionSocketWrap *wrap = socketWrap;
    // Runs only while the wrap lives: the event goes with it.
    QMetaObject::invokeMethod(wrap, [wrap, bytes = m.dump()]() { wrap->writeData(bytes); },
                              Qt::QueuedConnection);
    return true;
}

bool IotServerConnection::sendVDevMsg(const QUuid &id, const Message &m)
{
    QByteArrayList args{id.toByteArray(), m.title};
    args += m.args;
    return writeMsg(Message(QByteArrayLiteral("vdev"), args));
}

bool IotServerConnection::execCommand(const QByteArray &cmd, const QByteArrayList &args,
                                      QByteArrayList &retVal, const CmDataCallback &onCmData)
{
    // Blocks in the call's event loop, where the connection may even be deleted; nothing after
    // call() touches a member. retVal also carries the error text on failure.
    IotServerCommandCall call(this, onCmData, cmd, args);
    call.call();
    retVal = call.returnValue();
    return call.ok();
}

bool IotServerConnection::execCommand(const QByteArray &cmd, const QByteArrayList &args,
                                      const CmDataCallback &onCmData)
{
    QByteArrayList unused;
    return execCommand(cmd, args, unused, onCmData);
}

bool IotServerConnection::identifyServer(QUuid &id, QByteArray &name)
{
    QByteArrayList retVal;
    if (!execCommand(DeviceTitles::identify, {}, retVal) || retVal.size() < 2)
        return false;
    // Both outputs are written even when the id turns out null and the result is false.
    id = QUuid(retVal[0]);
    name = retVal[1];
    return !id.isNull();
}

bool IotServerConnection::subscribeStorage(const QByteArray &deviceId, const QByteArray &sensorName)
{
    // Both texts go out as given; no UUID check is made here.
    return execCommand(QByteArrayLiteral("subscribe"), {deviceId, sensorName});
}

bool IotServerConnection::unsubscribeStorage(const QByteArray &deviceId, const QByteArray &sensorName)
{
    return execCommand(QByteArrayLiteral("unsubscribe"), {deviceId, sensorName});
}
