/*
 * Accepts loopback connections and cuts the incoming bytes into frames: two little-endian 32-bit
 * lengths, a header text such as command?key=value&key=value, then a body. Input gathers in one
 * buffer until a whole frame is there; the frame is then recorded and given to the handler, whose
 * result goes back through write(). The static builders put frames together in the same layout.
 */
#include "scriptedoctaveserver.h"

#include <QTcpSocket>
#include <QtEndian>

ScriptedOctaveServer::ScriptedOctaveServer(QObject *parent) : QObject(parent)
{
    // No port is given, so the system picks a free one and port() tells which.
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedOctaveServer::onNewConnection);
}

bool ScriptedOctaveServer::hasClient() const
{
    return m_client && m_client->state() == QAbstractSocket::ConnectedState;
}

void ScriptedOctaveServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        if (m_client)
            m_client->deleteLater();
        m_client = socket;
        // Half a frame left by the previous client must not end up in front of the new client's
        // bytes.
        m_input.clear();
        ++m_connections;
        connect(socket, &QTcpSocket::readyRead, this, &ScriptedOctaveServer::onReadyRead);
    }
}

void ScriptedOctaveServer::onReadyRead()
{
    auto *socket = qobject_cast<QTcpSocket *>(sender());
    // A replaced socket lives on until its deferred deletion and may still signal; its bytes are
    // ignored.
    if (socket != m_client)
        return;
    m_input += socket->readAll();
    // One signal can bring several frames or only part of one, so this runs until the rest is too
    // short.
    for (;;) {
        if (m_input.size() < 8)
            return;
        const qint32 header = qFromLittleEndian<qint32>(m_input.constData());
        const qint32 body = qFromLittleEndian<qint32>(m_input.constData() + 4);
        // After a negative length the start of the next frame can't be found, so all buffered
        // input is dropped; the connection stays open.
        if (header < 0 || body < 0) {
            m_input.clear();
            return;
        }
        if (m_input.size() < 8 + header + body)
            return;
        Frame frame;
        const QByteArray text = m_input.mid(8, header);
        frame.body = m_input.mid(8 + header, body);
        m_input.remove(0, 8 + header + body);
        // "open?id=7&flag" gives the command "open", id with "7" and flag with an empty value.
        // Splitting comes before percent-decoding, so an encoded '&' or '=' stays inside its
        // value.
        const int question = text.indexOf('?');
        frame.command = question < 0 ? text : text.left(question);
        if (question >= 0) {
            for (const QByteArray &piece : text.mid(question + 1).split('&')) {
                if (piece.isEmpty())
                    continue;
                const int equals = piece.indexOf('=');
                frame.params.insert(QByteArray::fromPercentEncoding(equals < 0 ? piece : piece.left(equals)),
                                    equals < 0 ? QByteArray()
                                               : QByteArray::fromPercentEncoding(piece.mid(equals + 1)));
            }
        }
        m_received.append(frame);
        if (m_handler) {
            const QByteArray answer = m_handler(frame);
            if (!answer.isEmpty())
                write(answer);
        }
    }
}

void ScriptedOctaveServer::write(const QByteArray &bytes)
{
    if (!m_client)
        return;
    m_client->write(bytes);
    m_client->flush();
}

void ScriptedOctaveServer::writeByteByByte(const QByteArray &bytes)
{
    for (char byte : bytes)
        write(QByteArray(1, byte));
}

void ScriptedOctaveServer::closeClient()
{
    if (m_client)
        m_client->disconnectFromHost();
}

QList<QByteArray> ScriptedOctaveServer::receivedCommands() const
{
    QList<QByteArray> commands;
    for (const Frame &frame : m_received)
        commands.append(frame.command);
    return commands;
}

QByteArray ScriptedOctaveServer::lengths(qint32 header, qint32 body)
{
    QByteArray bytes(8, '\0');
    // lengths(5, 3) gives 05 00 00 00 03 00 00 00. The numbers aren't checked against any content,
    // so a test can announce lengths that don't match what follows.
    qToLittleEndian<qint32>(header, bytes.data());
    qToLittleEndian<qint32>(body, bytes.data() + 4);
    return bytes;
}

QByteArray ScriptedOctaveServer::frame(const QByteArray &header, const QByteArray &body)
{
    return lengths(header.size(), body.size()) + header + body;
}

QByteArray ScriptedOctaveServer::reply(const QByteArray &command,
                                       const QMap<QByteArray, QByteArray> &params,
                                       const QByteArray &body)
{
    // The '?' is written even without parameters. The map runs in key order and an empty value
    // drops its '=': b="x y" and an empty a give "command?a&b=x%20y".
    QByteArray header = command + '?';
    QList<QByteArray> pieces;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QByteArray value = it.value().toPercentEncoding();
        pieces.append(it.key().toPercentEncoding() + (value.isEmpty() ? QByteArray() : '=' + value));
    }
    return frame(header + pieces.join('&'), body);
}
