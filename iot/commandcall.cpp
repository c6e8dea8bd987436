/*
 * Carries one command from set-up to a single result. run() and failAtOnce() put the call in the
 * Running state, and every ending from there goes through finish(), which stores the outcome and
 * emits done(). wait() blocks its caller on that signal with a nested event loop. A device reset
 * either ends the call or sends it again, as set beforehand.
 */
#include "commandcall.h"

#include "message.h"
#include "realdevice.h"

#include <QEventLoop>
#include <QPointer>

const QByteArray CommandCall::timeoutError = QByteArrayLiteral("timeout");
const QByteArray CommandCall::disconnectedError = QByteArrayLiteral("device disconnected");
const QByteArray CommandCall::resetError = QByteArrayLiteral("device was reset");

CommandCall::CommandCall(const QByteArray &func, QObject *parent)
    : QObject(parent), m_func(func)
{
    // An interval of 0 means no time limit: the timer is started only when the interval differs
    // from 0.
    m_timer.setInterval(0);
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CommandCall::onTimeout, Qt::DirectConnection);
}

CommandCall *CommandCall::setArgs(const QByteArrayList &args)
{
    if (!isRunning())
        m_args = args;
    return this;
}

CommandCall *CommandCall::setTimeout(int ms)
{
    if (!isRunning()) {
        m_timer.setInterval(ms);
        m_timer.setSingleShot(true);
    }
    return this;
}

CommandCall *CommandCall::setUseCallMsg(bool use)
{
    if (!isRunning())
        m_useCallMsg = use;
    return this;
}

CommandCall *CommandCall::setRecallOnDevReset(bool recall)
{
    if (!isRunning())
        m_recallOnDevReset = recall;
    return this;
}

void CommandCall::send()
{
    if (!m_device)
        return;
    // Only the call form carries m_callId, ahead of the function name and the arguments. The plain
    // form uses the function name as the message title and sends no id.
    if (m_useCallMsg) {
        QByteArrayList args{m_callId, m_func};
        args.append(m_args);
        m_device->sendMessage(Message(DeviceTitles::call, args));
    } else {
        m_device->sendMessage(Message(m_func, m_args));
    }
}

void CommandCall::run(RealDevice *device, const QByteArray &callId)
{
    m_state = Running;
    m_device = device;
    m_callId = callId;
    if (m_timer.interval() != 0)
        m_timer.start();
    send();
}

void CommandCall::failAtOnce(RealDevice *device, const QByteArray &callId, const QByteArray &error)
{
    m_state = Running;
    m_device = device;
    m_callId = callId;
    // finish() ignores a call that is not Running, which is why the state is set above. done()
    // goes out before this method returns.
    finish(false, {error});
}

bool CommandCall::wait()
{
    if (m_state == NotStarted)
        return false;
    if (m_state == Running) {
        // Events handled by the nested loop may delete this call, so the guard is checked before
        // m_ok is read.
        QPointer<CommandCall> self(this);
        QEventLoop loop;
        connect(this, &CommandCall::done, &loop, &QEventLoop::quit);
        connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
        if (!self)
            return false;
    }
    return m_ok;
}

void CommandCall::finish(bool ok, const QByteArrayList &values)
{
    // The first ending wins: a reply that comes after the timeout finds the state Done and changes
    // nothing.
    if (m_state != Running)
        return;
    m_returnValue = values;
    m_ok = ok;
    m_state = Done;
    m_timer.stop();
    emit done();
}

void CommandCall::onOkMsg(const QByteArrayList &results)
{
    finish(true, results);
}

void CommandCall::onErrMsg(const QByteArrayList &errors)
{
    finish(false, errors);
}

void CommandCall::onDeviceDisconnected()
{
    finish(false, {disconnectedError});
}

void CommandCall::onDeviceDestroyed()
{
    m_device = nullptr;
    finish(false, {disconnectedError});
}

void CommandCall::onDeviceReset()
{
    if (m_state != Running)
        return;
    if (m_recallOnDevReset && m_device) {
        // The repeated call keeps its id and gets the full timeout anew: with 500 ms set and a
        // reset after 400 ms, it may run until 900 ms.
        if (m_timer.interval() != 0)
            m_timer.start();
        send();
        return;
    }
    finish(false, {resetError});
}

void CommandCall::onTimeout()
{
    finish(false, {timeoutError});
}
