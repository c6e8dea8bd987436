/*
 * Keeps all socket work on one thread while other threads queue frames and read the status. A
 * queued signal brings onNewPacketToSend() to this object's thread, where it drains the stream
 * into the socket; received bytes leave unparsed through dataRead. Callers elsewhere see an atomic
 * copy of the socket state and a mutex-guarded error text.
 */
#include "octaveiodevicewriter.h"

#include <QMutexLocker>
#include <QTcpSocket>

OctaveIODeviceWriter::OctaveIODeviceWriter(QObject *parent) : QObject(parent)
{
    // packAction() emits on the sender's thread, so the queued connection is what moves the write
    // to the socket's own thread.
    connect(&m_stream, &OctaveStreamWriter::newPendingMessage, this,
            &OctaveIODeviceWriter::onNewPacketToSend, Qt::QueuedConnection);
}

QString OctaveIODeviceWriter::errorString() const
{
    QMutexLocker lock(&m_errorMutex);
    return m_errorString;
}

void OctaveIODeviceWriter::setErrorString(const QString &text)
{
    QMutexLocker lock(&m_errorMutex);
    m_errorString = text;
}

void OctaveIODeviceWriter::connectSocket(const QHostAddress &address, quint16 port)
{
    if (!m_socket) {
        // Made here, so that it belongs to this thread; a child, so it goes with the writer.
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QTcpSocket::readyRead, this, &OctaveIODeviceWriter::onReadyRead);
        connect(m_socket, &QTcpSocket::connected, this, &OctaveIODeviceWriter::onSocketConnected);
        connect(m_socket, &QTcpSocket::disconnected, this, &OctaveIODeviceWriter::disconnected);
        connect(m_socket, &QTcpSocket::stateChanged, this, &OctaveIODeviceWriter::onStateChanged);
        connect(m_socket, &QTcpSocket::errorOccurred, this, &OctaveIODeviceWriter::onError);
    }
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        return;
    // A socket still connecting or closing is aborted first, because connectToHost() refuses one
    // that is not unconnected.
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
    m_socket->connectToHost(address, port, QIODevice::ReadWrite);
    m_state = m_socket->state();
}

void OctaveIODeviceWriter::disconnectSocket()
{
    if (!m_socket)
        return;
    m_socket->disconnectFromHost();
    m_state = m_socket->state();
}

void OctaveIODeviceWriter::abortSocket(const QString &reason)
{
    // Stored before the abort, which can emit disconnected at once, so that a slot reading
    // errorString() finds this reason.
    setErrorString(reason);
    if (!m_socket)
        return;
    m_socket->abort();
    m_state = m_socket->state();
}

void OctaveIODeviceWriter::onNewPacketToSend()
{
    // Empties the queue in one go, so later wake-ups may find nothing. Frames taken while the
    // socket is not connected are dropped, not kept for the next connection.
    for (QByteArray packet = m_stream.takePacket(); !packet.isEmpty(); packet = m_stream.takePacket()) {
        if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
            m_socket->write(packet);
    }
}

void OctaveIODeviceWriter::onReadyRead()
{
    const QByteArray bytes = m_socket->readAll();
    if (!bytes.isEmpty())
        emit dataRead(bytes);
}

void OctaveIODeviceWriter::onSocketConnected()
{
    // What an earlier connection left goes: the reader's reset is queued ahead of every byte
    // of this one, and the frames not yet written are dropped before anyone hears of it.
    emit resetReader();
    m_stream.clear();
    m_state = m_socket->state();
    emit connected();
}

void OctaveIODeviceWriter::onStateChanged(QAbstractSocket::SocketState state)
{
    m_state = state;
}

void OctaveIODeviceWriter::onError(QAbstractSocket::SocketError code)
{
    setErrorString(m_socket->errorString());
    emit error(code);
}
