#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>


// An Octave server scripted by the test, on 127.0.0.1 in the test's thread: it reads the
// client's frames with code of its own (so it checks the product's writer rather than sharing
// it), records them, can answer each through a handler, and writes whatever bytes the test
// gives it. One client at a time; a new one replaces the old.
class ScriptedOctaveServer final : public QObject
{
    Q_OBJECT
public:
    struct Frame
    {
        QByteArray command;
        QMap<QByteArray, QByteArray> params;
        QByteArray body;
    };
    // Called for every frame received; whatever it returns is written back.
    using Handler = std::function<QByteArray(const Frame &frame)>;

    explicit ScriptedOctaveServer(QObject *parent = nullptr);

    quint16 port() const { return m_server.serverPort(); }
    QTcpSocket *client() const { return m_client; }
    bool hasClient() const;
    int connectionCount() const { return m_connections; }

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    void write(const QByteArray &bytes);
    // Writes the bytes one at a time, each flushed on its own.
    void writeByteByByte(const QByteArray &bytes);
    void closeClient();

    QList<Frame> received() const { return m_received; }
    QList<QByteArray> receivedCommands() const;
    void clearReceived() { m_received.clear(); }

    static QByteArray lengths(qint32 header, qint32 body);
    static QByteArray frame(const QByteArray &header, const QByteArray &body = QByteArray());
    // A reply frame with its parameters written as the protocol does (percent-encoded, sorted).
    static QByteArray reply(const QByteArray &command, const QMap<QByteArray, QByteArray> &params = {},
                            const QByteArray &body = QByteArray());

private:
    void onNewConnection();
    void onReadyRead();

    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
    QByteArray m_input;
    QList<Frame> m_received;
    Handler m_handler;
    int m_connections = 0;
};
