#pragma once

#include "octavestreamwriter.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QMutex>
#include <QObject>

#include <atomic>

class QTcpSocket;

// Lives on the writer thread with the socket: writes the queued frames, reads what arrives
// and hands it on, and carries out the connection's requests on the socket.
class OctaveIODeviceWriter final : public QObject
{
    Q_OBJECT
public:
    explicit OctaveIODeviceWriter(QObject *parent = nullptr);

    // Any thread.
    void send(const OctaveAction &action) { m_stream.packAction(action); }
    void clear() { m_stream.clear(); }
    QAbstractSocket::SocketState state() const { return m_state.load(); }
    QString errorString() const;

signals:
    void dataRead(const QByteArray &bytes);
    // Delivered to the reader before the first bytes of a new connection.
    void resetReader();
    void connected();
    void disconnected();
    void error(QAbstractSocket::SocketError error);

public slots:
    // Writer thread only (the connection calls them blocking).
    void connectSocket(const QHostAddress &address, quint16 port);
    void disconnectSocket();
    void abortSocket(const QString &reason);
    void onNewPacketToSend();

private:
    void onReadyRead();
    void onSocketConnected();
    void onStateChanged(QAbstractSocket::SocketState state);
    void onError(QAbstractSocket::SocketError error);
    void setErrorString(const QString &text);

    QTcpSocket *m_socket = nullptr;
    OctaveStreamWriter m_stream;
    std::atomic<QAbstractSocket::SocketState> m_state{QAbstractSocket::UnconnectedState};
    mutable QMutex m_errorMutex;
    QString m_errorString;
};
