#include "octaveserverconnection.h"

#include "octaveiodevicereader.h"
#include "octaveiodevicewriter.h"

#include <QPointer>
#include <QThread>

OctaveServerConnection::OctaveServerConnection(const QHostAddress &address, quint16 port,
                                               QObject *parent)
    : QObject(parent), m_address(address), m_port(port), m_readerThread(new QThread(this)),
      m_writerThread(new QThread(this)), m_reader(new OctaveIODeviceReader),
      m_writer(new OctaveIODeviceWriter)
{
    qRegisterMetaType<QAbstractSocket::SocketError>("QAbstractSocket::SocketError");
    qRegisterMetaType<OctaveAction>("OctaveAction");
    m_reader->moveToThread(m_readerThread);
    m_writer->moveToThread(m_writerThread);
    // Each goes on its own thread as that thread ends.
    connect(m_readerThread, &QThread::finished, m_reader, &QObject::deleteLater);
    connect(m_writerThread, &QThread::finished, m_writer, &QObject::deleteLater);

    // Writer thread to reader thread: one queue, so the reset precedes the new bytes.
    connect(m_writer, &OctaveIODeviceWriter::resetReader, m_reader, &OctaveIODeviceReader::reset);
    connect(m_writer, &OctaveIODeviceWriter::dataRead, m_reader, &OctaveIODeviceReader::onDataReadyToRead);
    connect(m_writer, &OctaveIODeviceWriter::connected, this, &OctaveServerConnection::onSocketConnected);
    connect(m_writer, &OctaveIODeviceWriter::disconnected, this, &OctaveServerConnection::disconnected);
    connect(m_writer, &OctaveIODeviceWriter::error, this, &OctaveServerConnection::error);
    connect(m_reader, &OctaveIODeviceReader::protocolError, this, &OctaveServerConnection::onProtocolError);
    connect(m_reader, &OctaveIODeviceReader::actionsWaiting, this, &OctaveServerConnection::announceActions,
            Qt::QueuedConnection);

    const QThread::Priority priority = QThread::currentThread()->priority();
    m_readerThread->start(priority == QThread::InheritPriority ? QThread::InheritPriority : priority);
    m_writerThread->start(priority == QThread::InheritPriority ? QThread::InheritPriority : priority);
}

OctaveServerConnection::~OctaveServerConnection()
{
    // Never stopped by force: a thread ended mid-step could leave a queue locked.
    QMetaObject::invokeMethod(m_writer, "abortSocket", Qt::BlockingQueuedConnection,
                              Q_ARG(QString, QString()));
    m_readerThread->quit();
    m_writerThread->quit();
    m_readerThread->wait();
    m_writerThread->wait();
}

void OctaveServerConnection::setMaxBodyBytes(qint32 bytes)
{
    QMetaObject::invokeMethod(m_reader, "setMaxBodyBytes", Qt::BlockingQueuedConnection,
                              Q_ARG(qint32, bytes));
}

void OctaveServerConnection::connectToServer()
{
    if (isConnected())
        return;
    QMetaObject::invokeMethod(m_writer, "connectSocket", Qt::BlockingQueuedConnection,
                              Q_ARG(QHostAddress, m_address), Q_ARG(quint16, m_port));
}

void OctaveServerConnection::disconnectFromServer()
{
    QMetaObject::invokeMethod(m_writer, "disconnectSocket", Qt::BlockingQueuedConnection);
}

bool OctaveServerConnection::isConnecting() const
{
    const QAbstractSocket::SocketState state = m_writer->state();
    return state == QAbstractSocket::ConnectingState || state == QAbstractSocket::HostLookupState;
}

bool OctaveServerConnection::isConnected() const
{
    return m_writer->state() == QAbstractSocket::ConnectedState;
}

QString OctaveServerConnection::errorString() const
{
    return m_writer->errorString();
}

void OctaveServerConnection::onSocketConnected()
{
    emit connected();
}

void OctaveServerConnection::announceActions()
{
    // One signal per action, on this thread, so that each receiver takes exactly one. A
    // receiver may end the connection on the way.
    QPointer<OctaveServerConnection> self(this);
    for (int count = m_reader->takeUnannounced(); count > 0 && self; --count)
        emit m_reader->newPendingAction();
}

void OctaveServerConnection::onProtocolError(const QString &text)
{
    // A frame no server sends: the connection goes, and the editor shows why.
    QMetaObject::invokeMethod(m_writer, "abortSocket", Qt::BlockingQueuedConnection, Q_ARG(QString, text));
    emit error(QAbstractSocket::UnknownSocketError);
}
