/*
 * Sends one command and blocks its caller in a nested event loop until the call is over. call()
 * registers the call with the connection, which hands matching replies to takeReply; these, the
 * timer and the disconnect signal compete to end the wait. finished marks that an outcome has been
 * chosen and shuts out later ones, while done, set through setDone, is what lets the loop stop.
 */
#include "iotservercommandcall.h"

#include "iotserverconnection.h"
#include "iottiming.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>

namespace {

qint64 g_lastCallNumber = 0;

QByteArray listText(const QByteArrayList &list)
{
    return '[' + list.join(", ") + ']';
}

} // namespace

const QByteArray IotServerCommandCall::disconnectedError = QByteArrayLiteral("disconnected");
const QByteArray IotServerCommandCall::timeoutError = QByteArrayLiteral("timeout");
const QByteArray IotServerCommandCall::serverDisconnectedError = QByteArrayLiteral("server disconnected");

IotServerCommandCall::IotServerCommandCall(IotServerConnection *connection, const CmDataCallback &onCmData,
                                           const QByteArray &cmd, const QByteArrayList &args,
                                           QObject *parent)
    : QObject(parent), connection(connection), cmd(cmd), args(args), onCmData(onCmData),
      m_callId(newCallId())
{
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(IotTiming::queryTimeout());
    connect(&timer, &QTimer::timeout, this, &IotServerCommandCall::onTimeout, Qt::DirectConnection);
    if (connection) {
        // Queued, so endLink can go on taking the link down before the call reacts to the signal.
        connect(connection, &IotServerConnection::disconnected, this,
                &IotServerCommandCall::onDisconnected, Qt::QueuedConnection);
        // A connection destroyed during the wait ends the call like a lost link.
        connect(connection, &QObject::destroyed, this, &IotServerCommandCall::onDisconnected,
                Qt::DirectConnection);
    }
}

IotServerCommandCall::~IotServerCommandCall()
{
    // The QPointer is null once the connection is gone; otherwise the call leaves the connection's
    // list, so that no reply is handed to it after this.
    if (connection)
        connection->unregisterCall(m_callId, this);
}

QByteArray IotServerCommandCall::newCallId()
{
    return QByteArray::number(++g_lastCallNumber);
}

bool IotServerCommandCall::hidesArguments(const QByteArray &cmd, const QByteArrayList &args)
{
    // The export bindings carry the services' API keys.
    static const QByteArray hiddenAlways[] = {QByteArrayLiteral("authenticate"),
                                              QByteArrayLiteral("cindermoor_auth"),
                                              QByteArrayLiteral("storage_add_data_export")};
    for (const QByteArray &c : hiddenAlways) {
        if (cmd == c)
            return true;
    }
    // The size test comes first, as a shorter "apm" command has no args[1] to read.
    return cmd == "apm" && args.size() >= 2 && args[0] == "user" && args[1] == "passwd";
}

void IotServerCommandCall::call()
{
    if (!connection || !connection->isConnected()) {
        done = true;
        m_ok = false;
        retVal.append(disconnectedError);
        return;
    }
    // Started once: "cmdata" records do not restart it, so a whole listing must end within
    // queryTimeout().
    timer.start();
    if (hidesArguments(cmd, args))
        qDebug().noquote() << "Command to server: " + cmd + ":" + m_callId + ":";
    else
        qDebug().noquote() << "Command to server: " + cmd + ":" + m_callId + ":" + listText(args);
    QByteArrayList message{m_callId};
    message += args;
    // Replies come to the call through the connection's list of waiting calls.
    connection->registerCall(m_callId, this);
    if (!connection->writeMsg(Message(cmd, message))) {
        // done keeps the loop below from starting, and finished makes a later reply or timeout be
        // ignored.
        finished = true;
        done = true;
        retVal.append(disconnectedError);
    }
    // Code run by the loop may delete this call; self then turns null and no member may be
    // touched.
    QPointer<IotServerCommandCall> self(this);
    // A loop of its own, which setDone quits: a bare processEvents may go back to waiting
    // after it has dispatched the event that ended the call.
    QEventLoop loop;
    m_loop = &loop;
    while (self && !done)
        loop.exec(QEventLoop::AllEvents);
    if (!self)
        return;
    // The loop object dies with this function, so setDone must not find it afterwards.
    m_loop = nullptr;
    timer.stop();
    if (connection)
        connection->unregisterCall(m_callId, this);
    if (hidesResult(cmd))
        qDebug().noquote() << (m_ok ? "Command ok: " : "Command err: ") + m_callId + ":";
    else
        qDebug().noquote() << (m_ok ? "Command ok: " : "Command err: ") + m_callId + ":" + listText(retVal);
}

bool IotServerCommandCall::hidesResult(const QByteArray &cmd)
{
    return cmd == "storage_get_data_export";
}

void IotServerCommandCall::queueDone()
{
    // Set at once, while done follows from the event loop, so nothing that arrives in between
    // changes the outcome.
    finished = true;
    timer.stop();
    QMetaObject::invokeMethod(this, "setDone", Qt::QueuedConnection);
}

// A reply is handed over from the connection's handling of the data that brought it, inside
// the loop of the wait: the wait ends as soon as that handling is over, with no further pass.
void IotServerCommandCall::finishOnReply()
{
    finished = true;
    timer.stop();
    setDone();
}

void IotServerCommandCall::onMessage(const Message &m)
{
    if (finished || m.args.isEmpty() || m.args.first() != m_callId)
        return;
    // m belongs to the emitter here, so the list behind the call id is copied; takeReply can
    // shorten its message in place.
    handleReply(m.title, m.args.mid(1));
}

void IotServerCommandCall::takeReply(Message &m)
{
    if (finished || m.args.isEmpty() || m.args.first() != m_callId)
        return;
    m.args.removeFirst();
    handleReply(m.title, m.args);
}

void IotServerCommandCall::handleReply(const QByteArray &title, const QByteArrayList &values)
{
    static const QByteArray cmdata = QByteArrayLiteral("cmdata");
    if (title == DeviceTitles::ok) {
        m_ok = true;
        retVal = values;
        finishOnReply();
    } else if (title == DeviceTitles::err) {
        retVal = values;
        finishOnReply();
    } else if (title == cmdata && onCmData) {
        // A false from the callback ends the call as a failure, because m_ok is still false.
        // Without a callback the records are skipped.
        if (!onCmData(values))
            finishOnReply();
    }
}

void IotServerCommandCall::onTimeout()
{
    if (done || finished)
        return;
    retVal.append(timeoutError);
    queueDone();
}

void IotServerCommandCall::onDisconnected()
{
    if (done || finished)
        return;
    retVal.append(serverDisconnectedError);
    queueDone();
}

void IotServerCommandCall::setDone()
{
    // Enough by itself when the loop is not running, since call() tests done before it enters the
    // loop.
    done = true;
    if (m_loop)
        m_loop->quit();
}
