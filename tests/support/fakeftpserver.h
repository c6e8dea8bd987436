#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A scripted FTP server on 127.0.0.1 for client tests. The script is a greeting and, for each
// line the client is expected to send, the exact bytes to answer with: replies may be split
// into several writes, several may go in one, and data may go over the passive data listener
// (also on 127.0.0.1), with pauses, silence and hang-ups between. A line that is not the next
// expected one is logged and answered "502 unexpected command".
//
// In reply bytes "{port}" stands for the data listener's port, "{p1}" and "{p2}" for its two
// PASV numbers.
class FakeFtpServer final : public QObject
{
    Q_OBJECT
public:
    explicit FakeFtpServer(QObject *parent = nullptr);
    ~FakeFtpServer() override;

    // Listens for the control connection (on the port given, or any) and opens the data
    // listener on a loopback address; false on failure.
    bool listen(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost),
                quint16 port = 0);
    quint16 port() const { return m_control.serverPort(); }
    quint16 dataPort() const;
    // The data listener's port as the last two numbers of a 227 reply ("p1,p2").
    QByteArray pasvPort() const;
    // Makes the data port one whose listen queue is full: connections to it never complete.
    bool useUnreachableDataPort();

    // Script building; every call after on() belongs to that line.
    FakeFtpServer &greet(const QByteArray &bytes);
    FakeFtpServer &on(const QByteArray &line);
    FakeFtpServer &reply(const QByteArray &bytes);
    FakeFtpServer &pause(int ms);
    FakeFtpServer &sendData(const QByteArray &bytes);
    FakeFtpServer &closeData();
    // Waits until the client has sent its data and closed the data connection.
    FakeFtpServer &receiveData();
    FakeFtpServer &hangUp();

    QList<QByteArray> receivedLines() const { return m_received; }
    QList<QByteArray> unexpectedLines() const { return m_unexpected; }
    QByteArray receivedData() const { return m_receivedData; }
    int dataConnections() const { return m_dataConnections; }
    QHostAddress lastDataPeer() const { return m_lastDataPeer; }
    bool controlConnected() const
    {
        return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
    }

signals:
    void lineReceived(const QByteArray &line);

private:
    struct Action
    {
        enum Kind { Reply, Pause, SendData, CloseData, ReceiveData, HangUp } kind;
        QByteArray bytes;
        int ms = 0;
    };
    struct Step
    {
        QByteArray line;   // empty for the greeting
        QList<Action> actions;
    };

    FakeFtpServer &add(Action action);
    QByteArray expand(QByteArray bytes) const;
    void newControlConnection();
    void newDataConnection();
    void readLines();
    void runActions();

    QTcpServer m_control;
    QTcpServer m_data;
    int m_stuckListener = -1;
    QList<int> m_stuckFillers;
    QPointer<QTcpSocket> m_socket;
    QPointer<QTcpSocket> m_dataSocket;
    QList<Step> m_steps;
    QList<Action> m_running;
    bool m_busy = false;
    bool m_waitingForData = false;
    bool m_dataClosed = false;
    QList<QByteArray> m_queuedLines;
    QList<QByteArray> m_received;
    QList<QByteArray> m_unexpected;
    QByteArray m_receivedData;
    int m_dataConnections = 0;
    QHostAddress m_lastDataPeer;
};
