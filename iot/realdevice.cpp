/*
 * Carries one device through connection, identification, keep-alive and disconnection, with
 * command calls running in between. Incoming traffic enters at onNewMessage, which hands answers
 * to the waiting CommandCall by call id, hub traffic to the children and state changes to m_state.
 * identify and the query methods wait in an event loop, and slots run by a signal may destroy the
 * device, so code that follows either one checks a QPointer to this before touching members. The
 * cached flags fall on reset, disconnection and a new identity, which makes the next query ask the
 * device again.
 */
#include "realdevice.h"

#include "controlsdescription.h"
#include "hubdevice.h"
#include "iottiming.h"
#include "keepaliveclock.h"

#include <QPointer>
#include <QThread>

namespace {

bool isHexDigits(const QByteArray &text)
{
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

// The last holder of a call may let go from inside one of the call's own signals or timers;
// inside an event loop the call then goes from the loop, outside one (at exit) at once.
void releaseCall(CommandCall *call)
{
    if (QThread::currentThread()->loopLevel() > 0)
        call->deleteLater();
    else
        delete call;
}

} // namespace

RealDevice::RealDevice(QObject *parent) : QObject(parent)
{
    Message::registerMetaType();
    // Coarse timers may fire 5 % early, which would shorten the time a device has to answer.
    m_syncTimer.setSingleShot(false);
    m_syncTimer.setTimerType(Qt::PreciseTimer);
    m_identifyTimer.setSingleShot(false);
    m_identifyTimer.setTimerType(Qt::PreciseTimer);
    // Queued, so the slot runs after the timer has finished emitting; a failed sync may end in the
    // destruction of the device, and the timer is a member of it.
    connect(&m_syncTimer, &QTimer::timeout, this, &RealDevice::onSyncTimer, Qt::QueuedConnection);
    connect(&m_identifyTimer, &QTimer::timeout, this, &RealDevice::onIdentifyTimer, Qt::QueuedConnection);
    m_identifyCall = new CommandCall(DeviceTitles::identify, this);
    m_identifyCall->setTimeout(IotTiming::identifyTimeout())->setUseCallMsg(false)->setRecallOnDevReset(true);
    connect(m_identifyCall, &CommandCall::done, this, &RealDevice::onIdentifyCallDone, Qt::DirectConnection);
}

RealDevice::~RealDevice()
{
    // The clock must not keep a pointer to a device that is gone. The QPointer is null if the
    // clock went first.
    if (m_keepAliveClock)
        m_keepAliveClock->remove(this);
    // Cleared before the identify call is ended below: should that emit done, onIdentifyCallDone
    // returns at once instead of completing an identification inside the destructor.
    m_identifyUnwaited = false;
    // The copy holds a reference to each call while it is told, and the emptied map leaves nothing
    // to find for code that runs in between.
    const auto calls = m_calls;
    m_calls.clear();
    for (const auto &call : calls)
        call->onDeviceDestroyed();
    if (m_identifyCall->isRunning())
        m_identifyCall->onDeviceDestroyed();
}

// A braced id must have exactly 38 characters: 32 digits, four dashes and two braces. The digits
// of the plain form are checked first because QByteArray::fromHex skips characters that are not
// hex instead of failing.
QUuid RealDevice::parseDeviceId(const QByteArray &text)
{
    if (text.startsWith('{'))
        return text.size() == 38 ? QUuid::fromString(QLatin1String(text)) : QUuid();
    if (text.size() != 32 || !isHexDigits(text))
        return QUuid();
    return QUuid::fromRfc4122(QByteArray::fromHex(text));
}

void RealDevice::setIdentityQuietly(const QUuid &id, const QByteArray &name)
{
    m_id = id;
    m_name = name;
}

// Everything cached described the previous identity, so it goes before the signal tells anyone
// about the new one. A null id is accepted but starts no keep-alive.
void RealDevice::resetIdentification(const QUuid &id, const QByteArray &name, const QUuid &typeId)
{
    m_controlsCached = m_sensorsCached = m_stateCached = false;
    const QUuid previous = m_id;
    m_id = id;
    m_name = name;
    m_typeId = typeId;
    QPointer<RealDevice> self(this);
    emit identificationChanged(previous, id);
    if (!self)
        return;
    if (!m_id.isNull() && !keepAliveRunning()) {
        // Counts as an answer already received, so the first tick sends a sync; with false it
        // would take the silence for a dead device.
        m_syncAnswered = true;
        startKeepAlive();
    }
}

bool RealDevice::isIdentifying() const
{
    return m_identifyCall->isRunning();
}

int RealDevice::identify()
{
    if (!beginIdentify())
        return IdentifyFailed;
    // The wait runs the event loop: the device (its source or hub) may be destroyed in it.
    QPointer<RealDevice> self(this);
    m_identifyCall->wait();
    if (!self)
        return IdentifyFailed;
    return completeIdentify();
}

// Fails without side effects when the link is down or an identification is running. Otherwise the
// old identity is cleared, so isReady stays false until an answer has been accepted.
bool RealDevice::beginIdentify()
{
    if (!m_connected || m_identifyCall->isRunning())
        return false;
    m_identifyTimer.stop();
    m_id = QUuid();
    m_name.clear();
    m_identifyCall->setTimeout(IotTiming::identifyTimeout());
    // The id "0" cannot clash with a call from execCommand, whose counter is raised before use and
    // so starts at 1. The answer comes as a device info message, which onNewMessage passes on
    // without any id lookup.
    m_identifyCall->run(this, QByteArrayLiteral("0"));
    return true;
}

// Reads an answer of the form id, name and optional type id, with the hub title in front for a
// hub. A failed or too short answer is tried again later while connected; a complete one with an
// empty name or unreadable id is not, and gives AnsweredWithoutIdentity.
int RealDevice::completeIdentify()
{
    const bool ok = m_identifyCall->isOk();
    QByteArrayList results = m_identifyCall->returnValue();
    auto retryLater = [this]() {
        if (m_connected)
            m_identifyTimer.start(IotTiming::identifyRetry());
        return IdentifyFailed;
    };
    if (!ok || results.size() < 2)
        return retryLater();
    const bool hub = results.first() == DeviceTitles::hub;
    if (hub) {
        results.removeFirst();
        // Counted again because the hub title has been taken off: hub title plus id makes two
        // entries, but only one is left here and the name is missing.
        if (results.size() < 2)
            return retryLater();
    }
    m_isHub = hub;
    if (results[1].isEmpty())
        return AnsweredWithoutIdentity;
    const QUuid id = parseDeviceId(results[0]);
    if (id.isNull())
        return AnsweredWithoutIdentity;
    const QUuid typeId = results.size() > 2 ? parseDeviceId(results[2]) : QUuid();
    // The signal sent from here may destroy the device, so nothing after it uses a member.
    resetIdentification(id, results[1], typeId);
    return Identified;
}

// Runs at the end of waited identifications too, but leaves those to identify, which reads the
// result itself once its wait returns.
void RealDevice::onIdentifyCallDone()
{
    if (!m_identifyUnwaited)
        return;
    m_identifyUnwaited = false;
    QPointer<RealDevice> self(this);
    const int result = completeIdentify();
    if (self)
        emit identifyFinished(result);
}

QSharedPointer<CommandCall> RealDevice::execCommand(const QByteArray &function, const QByteArrayList &args)
{
    auto *call = new CommandCall(function);
    call->setArgs(args);
    return execCommand(call);
}

// Takes ownership of the call, which must come from new and have no other owner. The map shares it
// with the caller until onCommandDone, so a caller may drop the returned pointer and the command
// still runs.
QSharedPointer<CommandCall> RealDevice::execCommand(CommandCall *call)
{
    ++m_callIdCounter;
    const QByteArray callId = QByteArray::number(m_callIdCounter);
    QSharedPointer<CommandCall> shared(call, &releaseCall);
    // Entered before the call runs, because an answer may arrive from inside the sending and
    // onNewMessage finds the call only through this map.
    m_calls.insert(callId, shared);
    // Queued, so the map lets go of the call only after the call has finished emitting done.
    connect(call, &CommandCall::done, this, &RealDevice::onCommandDone, Qt::QueuedConnection);
    if (m_connected)
        call->run(this, callId);
    else
        call->failAtOnce(this, callId, CommandCall::disconnectedError);
    return shared;
}

void RealDevice::onCommandDone()
{
    auto *call = qobject_cast<CommandCall *>(sender());
    if (!call)
        return;
    const auto it = m_calls.find(call->callId());
    if (it != m_calls.end() && it.value().data() == call)
        m_calls.erase(it);
}

// Only locals are used after the wait, since the device may be gone by then. The returned pointer
// keeps the call and its answer alive even so; callers still have to check the device before they
// use a member.
QSharedPointer<CommandCall> RealDevice::runQuery(const QByteArray &function, bool &ok)
{
    auto *call = new CommandCall(function);
    call->setTimeout(IotTiming::queryTimeout());
    QSharedPointer<CommandCall> shared = execCommand(call);
    ok = shared->wait();
    return shared;
}

bool RealDevice::querySensors(QList<SensorDef> &sensors)
{
    if (m_sensorsCached) {
        sensors = m_sensors;
        return true;
    }
    QPointer<RealDevice> self(this);
    bool ok = false;
    const auto call = runQuery(DeviceTitles::sensorsCommand, ok);
    if (!self || !ok || call->returnValue().isEmpty())
        return false;
    // The first character after trimming picks the format: "{" means JSON, anything else is read
    // as XML.
    const QByteArray text = call->returnValue().first().trimmed();
    // Parsed into a local list, so a description that breaks off halfway changes neither the cache
    // nor the caller's list.
    QList<SensorDef> parsed;
    const bool read = text.startsWith('{') ? SensorDef::parseJsonDescription(text, parsed)
                                            : SensorDef::parseXmlDescription(text, parsed);
    if (!read)
        return false;
    m_sensors = parsed;
    m_sensorsCached = true;
    sensors = parsed;
    return true;
}

bool RealDevice::queryControls(ControlsGroup &controls)
{
    if (m_controlsCached) {
        controls = m_controls;
        return true;
    }
    QPointer<RealDevice> self(this);
    bool ok = false;
    const auto call = runQuery(DeviceTitles::controlsCommand, ok);
    if (!self || !ok || call->returnValue().isEmpty())
        return false;
    const QByteArray text = call->returnValue().first().trimmed();
    ControlsGroup parsed;
    const bool read = text.startsWith('{') ? ControlsDescription::parseJson(text, parsed)
                                            : ControlsDescription::parseXml(text, parsed);
    if (!read)
        return false;
    m_controls = parsed;
    m_controlsCached = true;
    controls = parsed;
    return true;
}

bool RealDevice::queryState(DeviceState &state)
{
    if (m_stateCached) {
        state = m_state;
        return true;
    }
    QPointer<RealDevice> self(this);
    bool ok = false;
    const auto call = runQuery(DeviceTitles::stateCommand, ok);
    if (!self || !ok)
        return false;
    // Read straight into m_state, the same object that applyStateChanged updates, so a cached
    // state follows later changes without a new query.
    if (!m_state.parseMsgArgs(call->returnValue()))
        return false;
    m_stateCached = true;
    state = m_state;
    return true;
}

void RealDevice::onConnected()
{
    connectDevice(true);
}

void RealDevice::onConnectedWithoutWait()
{
    connectDevice(false);
}

void RealDevice::connectDevice(bool waitForIdentity)
{
    m_connected = true;
    QPointer<RealDevice> self(this);
    emit connected();
    if (!self)
        return;
    // A fresh link counts as a device reset: the caches are dropped and calls still running are
    // told.
    onDeviceReset();
    if (!self || !m_connected)
        return;
    // The id survives a disconnection, so a device that was identified before goes straight to the
    // keep-alive.
    if (m_id.isNull() && waitForIdentity) {
        identify();
    } else if (m_id.isNull()) {
        // Set first: a device may answer from inside the sending.
        m_identifyUnwaited = true;
        if (!beginIdentify()) {
            m_identifyUnwaited = false;
            emit identifyFinished(IdentifyFailed);
        }
    } else {
        m_syncAnswered = true;
        startKeepAlive();
    }
}

void RealDevice::onDeviceReset()
{
    m_controlsCached = m_sensorsCached = m_stateCached = false;
    // Iterates over a copy because the handlers run here may add or remove calls in m_calls.
    const auto calls = m_calls;
    for (const auto &call : calls)
        call->onDeviceReset();
    if (m_identifyCall->isRunning())
        m_identifyCall->onDeviceReset();
    emit deviceWasReset();
}

void RealDevice::onDisconnected()
{
    // A missed keep-alive reaches this twice (the subclass's reaction, then the base's own
    // step); the second time there is nothing left to do and nothing to announce.
    if (!m_connected)
        return;
    m_controlsCached = m_sensorsCached = m_stateCached = false;
    // Set before the calls are told, so that an identification failing because of it finds the
    // link down in completeIdentify and starts no retry timer.
    m_connected = false;
    m_syncAnswered = false;
    m_identifyTimer.stop();
    stopKeepAlive();
    const auto calls = m_calls;
    for (const auto &call : calls)
        call->onDeviceDisconnected();
    // An identification waiting for an answer ends now too, not at its time-out.
    if (m_identifyCall->isRunning())
        m_identifyCall->onDeviceDisconnected();
    emit disconnected();
}

void RealDevice::setKeepAliveClock(KeepAliveClock *clock)
{
    // Asked and stopped while the old clock is still set, since both steps act on whatever source
    // m_keepAliveClock names at that moment.
    const bool running = keepAliveRunning();
    stopKeepAlive();
    m_keepAliveClock = clock;
    if (running)
        startKeepAlive();
}

void RealDevice::startKeepAlive()
{
    if (m_keepAliveClock)
        m_keepAliveClock->add(this);
    else
        m_syncTimer.start(IotTiming::syncPeriod());
}

void RealDevice::stopKeepAlive()
{
    if (m_keepAliveClock)
        m_keepAliveClock->remove(this);
    m_syncTimer.stop();
}

// Once a shared clock has been destroyed the pointer is null and the device's own stopped timer is
// asked, so the answer is false.
bool RealDevice::keepAliveRunning() const
{
    return m_keepAliveClock ? m_keepAliveClock->contains(this)
                            : m_syncTimer.isActive();
}

// Each tick judges the sync sent by the one before. If tick 1 sends a sync and no answer sets
// m_syncAnswered before tick 2, tick 2 lets the subclass react and then disconnects; the device
// thus has one full period to answer.
void RealDevice::onSyncTimer()
{
    if (m_syncAnswered) {
        m_syncAnswered = false;
        sendMessage(Message(DeviceTitles::sync));
        return;
    }
    QPointer<RealDevice> self(this);
    handleSyncFailed();
    if (self)
        onDisconnected();
}

// Retries wait for the answer even when onConnectedWithoutWait began the first attempt.
// m_identifyUnwaited is false by then, so they do not emit identifyFinished.
void RealDevice::onIdentifyTimer()
{
    identify();
}

void RealDevice::onNewMessage(const Message &m)
{
    if (m_isHub && m.title == DeviceTitles::hub) {
        onHubMessage(m);
    } else if (m.title == DeviceTitles::syncAnswer) {
        m_syncAnswered = true;
    } else if (m.title == DeviceTitles::deviceInfo) {
        m_identifyCall->onOkMsg(m.args);
    } else if (m.title == DeviceTitles::ok || m.title == DeviceTitles::err) {
        if (m.args.isEmpty())
            return;
        // The first argument is the call id and the rest is the result. Holding a shared pointer
        // keeps the call alive while it handles the answer; an id no longer in the map, as for a
        // late answer, is ignored.
        const QSharedPointer<CommandCall> call = m_calls.value(m.args.first());
        if (!call)
            return;
        if (m.title == DeviceTitles::ok)
            call->onOkMsg(m.args.mid(1));
        else
            call->onErrMsg(m.args.mid(1));
    } else if (m.title != DeviceTitles::stateChanged) {
        emit newMessageFromDevice(m);
    } else {
        applyStateChanged(m.args);
    }
}

// The arguments come in threes: command, index, value. With "set", "2", "10", "#", "mode", "on",
// index 2 of command "set" becomes "10" and the additional attribute "mode" becomes "on". A list
// not divisible by three is dropped whole; a triple with an empty command or unusable index is
// skipped, though the signal still carries all arguments.
void RealDevice::applyStateChanged(const QByteArrayList &args)
{
    if (args.size() % 3 != 0)
        return;
    for (int i = 0; i < args.size(); i += 3) {
        const QByteArray &command = args[i];
        const QByteArray &index = args[i + 1];
        if (command.isEmpty())
            continue;
        if (command == "#") {
            if (!index.isEmpty())
                m_state.additionalAttributes[index] = args[i + 2];
            continue;
        }
        const int n = DeviceStateText::parseIndex(index);
        if (n > 0)
            m_state.commandParams[command][n] = args[i + 2];
    }
    emit stateChanged(args);
}

// The arguments are the child id, a title and that title's own arguments. Titles not handled here
// go to a known child with the first two removed, so the child reads them as if it had its own
// link.
void RealDevice::onHubMessage(const Message &m)
{
    const QByteArrayList &a = m.args;
    if (a.size() < 2)
        return;
    const QUuid childId = parseDeviceId(a[0]);
    if (childId.isNull() || a[1].isEmpty())
        return;
    HubDevice *child = m_children.value(childId);
    if (a[1] == DeviceTitles::deviceIdentified) {
        if (a.size() >= 3)
            identifyChild(childId, a[2]);
    } else if (a[1] == DeviceTitles::deviceLost) {
        // The child object stays in m_children while lost, and identifyChild connects the same
        // object again when the device returns.
        if (child) {
            QPointer<RealDevice> self(this);
            child->setSelfConnected(false);
            if (self)
                emit childDeviceLost(childId);
        }
    } else if (a[1] == DeviceTitles::deviceInfo) {
        if (a.size() >= 4)
            identifyChild(childId, a[3]);
    } else if (child) {
        child->onNewMessage(Message(a[1], a.mid(2)));
    }
}

void RealDevice::identifyChild(const QUuid &id, const QByteArray &name)
{
    HubDevice *child = m_children.value(id);
    QPointer<RealDevice> self(this);
    if (child) {
        // A hub may announce a child repeatedly; one that is connected with both descriptions
        // cached needs nothing more.
        if (child->isConnected() && child->m_sensorsCached && child->m_controlsCached)
            return;
        child->setSelfConnected(true);
        if (self)
            emit childDeviceIdentified(id);
        return;
    }
    child = new HubDevice(id, name, this);
    // Entered before it is connected, so slots that run during setSelfConnected already find it
    // through childDevice.
    m_children.insert(id, child);
    connect(child, &HubDevice::internalSyncFailed, this, &RealDevice::onChildDeviceSyncFailed);
    child->setSelfConnected(true);
    if (self)
        emit childDeviceIdentified(id);
}

void RealDevice::onChildDeviceSyncFailed()
{
    auto *child = qobject_cast<HubDevice *>(sender());
    if (!child || m_children.value(child->id()) != child)
        return;
    // Copied first, because the slots run by the disconnection might destroy the child before its
    // id is announced.
    const QUuid id = child->id();
    QPointer<RealDevice> self(this);
    child->setSelfConnected(false);
    if (self)
        emit childDeviceLost(id);
}
