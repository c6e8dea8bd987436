/*
 * Plays a script against one control connection at a time. Complete lines from the client are
 * queued by readLines(), and runActions() takes them one by one, matches each with the first
 * remaining step and carries out that step's actions. The interpreter gives up control by
 * returning with m_busy still set, and a timer or an event on the data connection calls it again
 * to go on where it stopped. Data connections come in through their own listener, independently of
 * the script, so an action that needs one waits until it is there.
 */
#include "fakeftpserver.h"

#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

FakeFtpServer::FakeFtpServer(QObject *parent) : QObject(parent)
{
    connect(&m_control, &QTcpServer::newConnection, this, &FakeFtpServer::newControlConnection);
    connect(&m_data, &QTcpServer::newConnection, this, &FakeFtpServer::newDataConnection);
}

FakeFtpServer::~FakeFtpServer()
{
    // The listeners delete their sockets after the members these sockets' last signals would
    // touch are gone.
    for (QTcpServer *server : {&m_control, &m_data}) {
        const QList<QTcpSocket *> sockets = server->findChildren<QTcpSocket *>();
        for (QTcpSocket *socket : sockets)
            socket->disconnect(this);
    }
    // These are bare descriptors with no Qt object to own them, so they are closed by hand.
    for (int fd : qAsConst(m_stuckFillers))
        ::close(fd);
    if (m_stuckListener >= 0)
        ::close(m_stuckListener);
}

bool FakeFtpServer::listen(const QHostAddress &address, quint16 port)
{
    // An address outside loopback is refused before any port is opened.
    if (!address.isLoopback())
        return false;
    // Port 0 lets the system pick a free port for the data listener, which opens only if the
    // control listener did.
    return m_control.listen(address, port) && m_data.listen(address, 0);
}

quint16 FakeFtpServer::dataPort() const
{
    // Once set, the stuck listener takes the place of m_data here, so pasvPort() and the reply
    // placeholders announce its port without a change to the script.
    if (m_stuckListener >= 0) {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        ::getsockname(m_stuckListener, reinterpret_cast<sockaddr *>(&address), &length);
        return ntohs(address.sin_port);
    }
    return m_data.serverPort();
}

QByteArray FakeFtpServer::pasvPort() const
{
    const quint16 p = dataPort();
    // High byte first: port 50000 gives "195,80", since 195 * 256 + 80 = 50000.
    return QByteArray::number(p / 256) + ',' + QByteArray::number(p % 256);
}

bool FakeFtpServer::useUnreachableDataPort()
{
    // A listen queue of zero holds one connection that nobody accepts; the kernel drops the
    // handshakes of every later one, so they neither connect nor get refused.
    m_stuckListener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so the system chooses one at bind(); getsockname() below reads it back
    // for the filler to connect to.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m_stuckListener < 0
        || ::bind(m_stuckListener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_stuckListener, 0) != 0)
        return false;
    socklen_t length = sizeof address;
    ::getsockname(m_stuckListener, reinterpret_cast<sockaddr *>(&address), &length);
    const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
    // Kept until the destructor, because the filler has to stay connected to go on occupying the
    // queue. It is stored before connect(), so it is closed there even when that fails.
    m_stuckFillers << filler;
    return ::connect(filler, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
}

FakeFtpServer &FakeFtpServer::greet(const QByteArray &bytes)
{
    // The greeting is the step with an empty line at the front. It is created when absent, so
    // greet() also works after on(), and repeated calls add to the same step.
    if (m_steps.isEmpty() || !m_steps.first().line.isEmpty())
        m_steps.prepend(Step{});
    m_steps.first().actions.append(Action{Action::Reply, bytes});
    return *this;
}

FakeFtpServer &FakeFtpServer::on(const QByteArray &line)
{
    m_steps.append(Step{line, {}});
    return *this;
}

FakeFtpServer &FakeFtpServer::add(Action action)
{
    // Actions added before any on() go into a step with an empty line and so run as part of the
    // greeting.
    if (m_steps.isEmpty())
        m_steps.append(Step{});
    m_steps.last().actions.append(action);
    return *this;
}

FakeFtpServer &FakeFtpServer::reply(const QByteArray &bytes)
{
    return add(Action{Action::Reply, bytes});
}

FakeFtpServer &FakeFtpServer::pause(int ms)
{
    return add(Action{Action::Pause, {}, ms});
}

FakeFtpServer &FakeFtpServer::sendData(const QByteArray &bytes)
{
    return add(Action{Action::SendData, bytes});
}

FakeFtpServer &FakeFtpServer::closeData()
{
    return add(Action{Action::CloseData, {}});
}

FakeFtpServer &FakeFtpServer::receiveData()
{
    return add(Action{Action::ReceiveData, {}});
}

FakeFtpServer &FakeFtpServer::hangUp()
{
    return add(Action{Action::HangUp, {}});
}

// Runs when a reply is written, not when it is scripted, so a script can be built before the ports
// are known. Bytes given to sendData() do not pass through here.
QByteArray FakeFtpServer::expand(QByteArray bytes) const
{
    const quint16 p = dataPort();
    bytes.replace("{port}", QByteArray::number(p));
    bytes.replace("{p1}", QByteArray::number(p / 256));
    bytes.replace("{p2}", QByteArray::number(p % 256));
    return bytes;
}

void FakeFtpServer::newControlConnection()
{
    QTcpSocket *socket = m_control.nextPendingConnection();
    // While a control socket is held, a further client is cut off. The HangUp action clears
    // m_socket and so makes room for the next one.
    if (m_socket) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    m_socket = socket;
    connect(socket, &QTcpSocket::readyRead, this, &FakeFtpServer::readLines);
    // The greeting goes out on connection, without waiting for a line from the client.
    if (!m_steps.isEmpty() && m_steps.first().line.isEmpty()) {
        m_running = m_steps.takeFirst().actions;
        runActions();
    }
}

void FakeFtpServer::newDataConnection()
{
    QTcpSocket *socket = m_data.nextPendingConnection();
    ++m_dataConnections;
    m_lastDataPeer = socket->peerAddress();
    if (m_dataSocket) {
        m_dataSocket->abort();
        m_dataSocket->deleteLater();
    }
    m_dataSocket = socket;
    // Reset only after the old socket's abort() above, since its disconnected signal may set the
    // flag.
    m_dataClosed = false;
    connect(socket, &QTcpSocket::readyRead, this,
            [this, socket] { m_receivedData += socket->readAll(); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        // Collects what is still buffered before the script moves on. The bytes of all data
        // connections end up in the one buffer.
        m_receivedData += socket->readAll();
        // A socket already replaced or released by the script may disconnect late; it must not
        // mark the current one as closed.
        if (socket == m_dataSocket)
            m_dataClosed = true;
        if (m_waitingForData && socket == m_dataSocket) {
            m_waitingForData = false;
            runActions();
        }
    });
    // The script got to a data action before the client connected. A waiting ReceiveData is
    // resumed too, but finds the connection open and waits again.
    if (m_waitingForData) {
        m_waitingForData = false;
        runActions();
    }
}

void FakeFtpServer::readLines()
{
    // An incomplete line stays in the socket's buffer until the rest arrives.
    while (m_socket && m_socket->canReadLine()) {
        QByteArray line = m_socket->readLine();
        if (line.endsWith("\r\n"))
            line.chop(2);
        m_received.append(line);
        emit lineReceived(line);
        m_queuedLines.append(line);
    }
    // During a pause or a wait for data the lines are only queued; starting the interpreter here
    // would cut that wait short.
    if (!m_busy)
        runActions();
}

void FakeFtpServer::runActions()
{
    m_busy = true;
    while (m_socket) {
        if (m_running.isEmpty()) {
            if (m_queuedLines.isEmpty())
                break;
            const QByteArray line = m_queuedLines.takeFirst();
            // A line that does not match leaves the step in place. If USER and PASS are expected
            // and SYST comes between them, SYST gets the 502 and PASS still matches.
            if (!m_steps.isEmpty() && m_steps.first().line == line) {
                m_running = m_steps.takeFirst().actions;
            } else {
                m_unexpected.append(line);
                m_socket->write("502 unexpected command\r\n");
            }
            continue;
        }
        const Action action = m_running.takeFirst();
        switch (action.kind) {
        case Action::Reply:
            m_socket->write(expand(action.bytes));
            // Pushes the bytes out now, so that separately scripted replies are not gathered in
            // Qt's write buffer.
            m_socket->flush();
            break;
        case Action::Pause:
            QTimer::singleShot(action.ms, this, &FakeFtpServer::runActions);
            return;   // still busy
        case Action::SendData:
        case Action::CloseData:
            if (!m_dataSocket) {
                // The action is put back at the front, so the call that follows the data
                // connection starts with it again.
                m_running.prepend(action);
                m_waitingForData = true;
                return;
            }
            if (action.kind == Action::SendData) {
                m_dataSocket->write(action.bytes);
            } else {
                // Bytes still buffered are sent before the connection closes. With the pointer
                // cleared, a later data action waits for a new connection.
                m_dataSocket->disconnectFromHost();
                m_dataSocket = nullptr;
            }
            break;
        case Action::ReceiveData:
            // The flag remembers a close that came before this action was reached, so a fast
            // client does not leave the script waiting.
            if (!m_dataSocket || !m_dataClosed) {
                m_running.prepend(action);
                m_waitingForData = true;
                return;
            }
            m_dataSocket = nullptr;
            break;
        case Action::HangUp:
            m_socket->disconnectFromHost();
            m_socket = nullptr;
            m_busy = false;
            return;
        }
    }
    m_busy = false;
}
