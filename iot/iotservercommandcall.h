#pragma once

#include "message.h"

#include <QByteArrayList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class IotServerConnection;
class QEventLoop;

// One synchronous request to an IoT server: sends the command with a fresh call id and waits
// in a nested event loop for the final "ok" or "err", the loss of the link or the time limit,
// handing each "cmdata" record to the callback on the way.
class IotServerCommandCall : public QObject
{
    Q_OBJECT
public:
    using CmDataCallback = std::function<bool(const QByteArrayList &)>;

    IotServerCommandCall(IotServerConnection *connection, const CmDataCallback &onCmData,
                         const QByteArray &cmd, const QByteArrayList &args,
                         QObject *parent = nullptr);
    ~IotServerCommandCall() override;

    void call();
    QByteArrayList returnValue() const { return retVal; }
    bool ok() const { return m_ok; }
    QByteArray callId() const { return m_callId; }

    // The commands whose arguments never reach the log (they carry passwords).
    static bool hidesArguments(const QByteArray &cmd, const QByteArrayList &args);
    // A call id no other call of this process has, for a command sent without waiting.
    static QByteArray newCallId();
    // The commands whose results never reach the log (they carry API keys).
    static bool hidesResult(const QByteArray &cmd);

    static const QByteArray disconnectedError;         // "disconnected"
    static const QByteArray timeoutError;              // "timeout"
    static const QByteArray serverDisconnectedError;   // "server disconnected"

public slots:
    void onMessage(const Message &m);
    void onDisconnected();
    void onTimeout();
    Q_INVOKABLE void setDone();
    // A reply the connection matched to this call by its id; m is used up (its call id
    // taken off in place, so a record's values are not copied).
    void takeReply(Message &m);

private:
    void queueDone();
    void finishOnReply();
    void handleReply(const QByteArray &title, const QByteArrayList &values);

    QTimer timer;
    QPointer<IotServerConnection> connection;
    QByteArray cmd;
    QByteArrayList args;
    QByteArrayList retVal;
    CmDataCallback onCmData;
    QByteArray m_callId;
    bool done = false;
    bool m_ok = false;
    bool finished = false;   // a final reply, the time limit or the link's loss came
    QEventLoop *m_loop = nullptr;   // the wait's loop while call() waits
};
