#pragma once

#include "octaveaction.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QObject>

class OctaveIODeviceReader;
class OctaveIODeviceWriter;
class QThread;

// The link of one math editor to an Octave server: actions are cut from the received bytes
// on a reader thread and written on a writer thread, which owns the socket. Connecting,
// disconnecting and the state asked for here are done on the writer thread before the call
// returns.
class OctaveServerConnection final : public QObject
{
    Q_OBJECT
public:
    OctaveServerConnection(const QHostAddress &address, quint16 port, QObject *parent = nullptr);
    ~OctaveServerConnection() override;

    // The largest body a received frame may announce (default 256 MiB).
    void setMaxBodyBytes(qint32 bytes);

    void connectToServer();
    void disconnectFromServer();
    bool isConnecting() const;
    bool isConnected() const;
    QString errorString() const;

    OctaveIODeviceReader *reader() const { return m_reader; }
    OctaveIODeviceWriter *writer() const { return m_writer; }

signals:
    void connected();
    void disconnected();
    void error(QAbstractSocket::SocketError error);

public slots:
    void onSocketConnected();

private:
    void onProtocolError(const QString &text);
    void announceActions();

    QHostAddress m_address;
    quint16 m_port;
    QThread *m_readerThread;
    QThread *m_writerThread;
    OctaveIODeviceReader *m_reader;
    OctaveIODeviceWriter *m_writer;
};
