/*
 * Mirrors the devices a server reports as local device objects and registers the program's own
 * virtual devices with that server. The connection's signals drive both: when the link comes up
 * the server's list is fetched and identified and the remembered virtual devices are announced;
 * when it goes, devices and clients are dropped but the registrations stay. A message sent to a
 * device is posted to the device itself, then answered from local data or by a command over the
 * link. Several of these steps wait in nested event loops where objects may be deleted and the
 * maps changed, so the code looks again at its QPointers and map entries after a wait.
 */
#include "iotserverdevices.h"

#include "iotservercommands.h"
#include "iotserverconnection.h"
#include "iotservervirtualdeviceclient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSet>
#include <QDebug>

IotServerDevice::IotServerDevice(IotServerConnection *connection, IotServerCommands *commands,
                                 const QUuid &id, const QByteArray &name, const QUuid &typeId,
                                 QObject *parent)
    : RealDevice(parent), connection(connection), commands(commands), devId(id), devName(name),
      devTypeId(typeId)
{
}

// True means only that the message was queued. It is handled from the event loop, so an answer
// reaches the caller after this method has returned, and none comes if the link drops before then.
bool IotServerDevice::sendMessage(const Message &m)
{
    if (!isConnected())
        return false;
    QCoreApplication::postEvent(this, new MessageEvent(m), Qt::NormalEventPriority);
    return true;
}

bool IotServerDevice::event(QEvent *e)
{
    if (e->type() == messageEventType()) {
        processMessage(static_cast<MessageEvent *>(e)->message());
        return true;
    }
    return RealDevice::event(e);
}

void IotServerDevice::processMessage(const Message &m)
{
    if (!isConnected())
        return;
    if (m.title == DeviceTitles::identify) {
        onNewMessage(Message(DeviceTitles::deviceInfo,
                             {devId.toByteArray(), devName, devTypeId.toByteArray()}));
    } else if (m.title == DeviceTitles::call) {
        // A call carries its id, the command name and then the arguments: {"7", "setOn", "1"} runs
        // setOn with {"1"}, and success is answered with ok {"7", results...}. Fewer than two
        // entries leave no command to run.
        if (m.args.size() < 2) {
            onNewMessage(Message(DeviceTitles::err, {QByteArrayLiteral("invalid arguments")}));
            return;
        }
        const QByteArray callId = m.args[0];
        QByteArrayList retVal;
        bool ok = false;
        if (commands) {
            // The command waits in a nested event loop, where this device may be dropped.
            QPointer<IotServerDevice> self(this);
            ok = commands->devices()->execDeviceCommand(devId.toByteArray(), m.args[1], m.args.mid(2), retVal);
            // Nobody is left to receive the reply when the device was deleted or disconnected
            // during the wait, and touching a member of a deleted device would crash.
            if (!self || !isConnected())
                return;
        } else {
            retVal.append(QByteArrayLiteral("server disconnected"));
        }
        // The call id goes first, in ok and err replies alike, so that the caller can match the
        // answer to its call.
        QByteArrayList reply{callId};
        reply += retVal;
        onNewMessage(Message(ok ? DeviceTitles::ok : DeviceTitles::err, reply));
    } else if (m.title == DeviceTitles::sync) {
        onNewMessage(Message(DeviceTitles::syncAnswer));
    }
}

IotServerDevices::IotServerDevices(IotServerConnection *connection, IotServerCommands *commands)
    : IotServerIDevicesSource(commands), commands(commands), connection(connection)
{
    // Direct connections run the slots inside the connection's emit, so the waits of
    // onServerConnected nest within the preconnected signal.
    connect(connection, &IotServerConnection::preconnected, this, &IotServerDevices::onServerConnected,
            Qt::DirectConnection);
    connect(connection, &IotServerConnection::disconnected, this, &IotServerDevices::onServerDisconnected,
            Qt::DirectConnection);
    connect(connection, &IotServerConnection::deviceIdentified, this,
            &IotServerDevices::onDeviceIdentifiedFromServer, Qt::DirectConnection);
    connect(connection, &IotServerConnection::deviceLost, this, &IotServerDevices::onDeviceLostFromServer,
            Qt::DirectConnection);
    connect(connection, &IotServerConnection::deviceStateChanged, this,
            &IotServerDevices::onDeviceStateChanged, Qt::DirectConnection);
    connect(connection, &IotServerConnection::vdevMsg, this, &IotServerDevices::onVDevMsg,
            Qt::DirectConnection);
}

IotServerDevices::~IotServerDevices()
{
    // The map is emptied before any device is told, so code reached from onDisconnected finds no
    // device here. Cutting the signals first keeps deviceLost from being emitted by an object
    // under destruction.
    const auto all = devices;
    devices.clear();
    for (IotServerDevice *dev : all) {
        disconnect(dev, nullptr, this, nullptr);
        dev->onDisconnected();
    }
}

QList<IotServerTtyPortDescr> IotServerDevices::listTty()
{
    QList<IotServerTtyPortDescr> list;
    commands->devices()->listTty(list);
    return list;
}

bool IotServerDevices::identifyTty(const QByteArray &portName)
{
    return commands->devices()->identifyTty(portName);
}

bool IotServerDevices::identifyTcp(const QByteArray &host)
{
    return commands->devices()->identifyTcp(host);
}

// Includes devices whose identification is still running, since they enter the map before it
// starts.
QList<QUuid> IotServerDevices::identifiedDevices()
{
    return devices.keys();
}

RealDevice *IotServerDevices::device(const QUuid &id)
{
    return devices.value(id);
}

RealDevice *IotServerDevices::findDevice(const QByteArray &idOrName)
{
    // Text that is not a UUID gives a null id and is then compared with the names. Text that does
    // parse as one is looked up by id alone, so a device named like a UUID is not found by that
    // name.
    const QUuid id(idOrName);
    if (!id.isNull())
        return device(id);
    for (IotServerDevice *dev : qAsConst(devices)) {
        if (dev->name() == idOrName)
            return dev;
    }
    return nullptr;
}

void IotServerDevices::onServerConnected()
{
    qDebug() << "IotServerDevices::onServerConnected";
    QPointer<IotServerDevices> self(this);
    QList<IotServerIdentifiedDeviceDescr> list;
    commands->devices()->listIdentified(list);
    if (!self || !connection || !connection->isConnected())
        return;
    addListedDevices(list);
    if (!self)
        return;
    // A copy of the keys, because startVirtualDevice removes a refused id from the map while this
    // loop runs.
    const QList<QUuid> ids = registeredVirtualDevices.keys();
    for (const QUuid &id : ids) {
        // Each registration waits; the link may go meanwhile, and the rest waits for the next one.
        if (!self || !connection || !connection->isConnected())
            return;
        // An id may already have its client when registerVirtualDevice was called during one of
        // the waits above.
        if (!virtualDevices.contains(id))
            startVirtualDevice(id);
    }
}

// Without a link, true means the device is remembered and will be announced on the next
// connection. With a link the server's answer decides. A null or already registered id is refused.
bool IotServerDevices::registerVirtualDevice(const QUuid &id, const IotServerVirtualDeviceDescr &descr)
{
    if (id.isNull() || registeredVirtualDevices.contains(id))
        return false;
    registeredVirtualDevices.insert(id, descr);
    if (!connection || !connection->isConnected())
        return true;
    return startVirtualDevice(id);
}

bool IotServerDevices::startVirtualDevice(const QUuid &id)
{
    // Copied, as the map may change during the wait below.
    const IotServerVirtualDeviceDescr descr = registeredVirtualDevices.value(id);
    // The client is there before the registration: the server may forward to it at once.
    QPointer<IotServerVirtualDeviceClient> client = new IotServerVirtualDeviceClient(
        connection, id, descr.name, descr.typeId, descr.sensors, descr.controls, this);
    client->setCommandHandler(virtualDeviceHandlers.value(id));
    virtualDevices.insert(id, client);
    QPointer<IotServerDevices> self(this);
    const bool ok = commands->devices()->registerVirtualDevice(id, descr.name, descr.typeId);
    if (!self)
        return false;
    // After a quick reconnect the map may hold a newer client for the same id; this older attempt
    // must leave that one alone.
    if (!client || virtualDevices.value(id) != client) {
        // The link went during the wait: the entry stays for the next connection.
        return false;
    }
    if (ok)
        return true;
    qDebug() << "IotServerDevices: virtual device" << id << "refused";
    // A refusal undoes everything, the handler included, so the same id can be registered afresh.
    virtualDevices.remove(id);
    client->deleteLater();
    registeredVirtualDevices.remove(id);
    virtualDeviceHandlers.remove(id);
    return false;
}

// The device must be registered first; a handler for an unknown id is ignored. It is stored as
// well as passed on, because each new link creates a new client that takes its handler from the
// map.
void IotServerDevices::setVirtualDeviceCommandHandler(const QUuid &id, IotServerVirtualDeviceCallback *handler)
{
    if (!registeredVirtualDevices.contains(id))
        return;
    virtualDeviceHandlers.insert(id, handler);
    if (IotServerVirtualDeviceClient *client = virtualDevices.value(id))
        client->setCommandHandler(handler);
}

void IotServerDevices::onVDevMsg(const QUuid &id, const Message &m)
{
    if (IotServerVirtualDeviceClient *client = virtualDevices.value(id))
        client->onMessage(m);
}

// The caller takes the device out of the map first. Even with announce set, a device still being
// identified goes silently, because its signals are connected only afterwards.
void IotServerDevices::dropDevice(IotServerDevice *dev, bool announce)
{
    if (!announce)
        disconnect(dev, nullptr, this, nullptr);
    // Ends the device's own calls; its disconnected signal announces the loss.
    dev->onDisconnected();
    // The device may be inside its own wait; it goes once control is back in the loop.
    dev->deleteLater();
}

void IotServerDevices::onServerDisconnected()
{
    const auto all = devices;
    // Code resuming from a wait compares its device or client with these maps, so clearing them is
    // what tells it that the link went.
    devices.clear();
    for (IotServerDevice *dev : all)
        dropDevice(dev, false);
    // A client may be inside its handler's wait; the registrations stay for the next link.
    const auto clients = virtualDevices;
    virtualDevices.clear();
    for (IotServerVirtualDeviceClient *client : clients)
        client->deleteLater();
}

void IotServerDevices::addListedDevices(const QList<IotServerIdentifiedDeviceDescr> &list)
{
    // Every new device starts its identification, then one wait covers them all: a server
    // with many devices is not identified one wait after another.
    QPointer<IotServerDevices> self(this);
    QEventLoop loop;
    QSet<QObject *> identifying;
    // Runs on both the end of identification and destruction, and the set makes the second call
    // harmless. With A and B pending, A's end leaves B, B's end quits the loop, and B's later
    // destruction removes nothing.
    auto finished = [&identifying, &loop](QObject *dev) {
        if (identifying.remove(dev) && identifying.isEmpty())
            loop.quit();
    };
    QList<QPair<QPointer<IotServerDevice>, QByteArray>> started;
    started.reserve(list.size());
    for (const IotServerIdentifiedDeviceDescr &d : list) {
        if (IotServerDevice *dev = devices.value(d.id)) {
            dev->setServerName(d.name);
            started.append({dev, d.name});
            continue;
        }
        auto *dev = new IotServerDevice(connection, commands, d.id, d.name, d.typeId, this);
        dev->setKeepAliveClock(&keepAliveClock);
        devices.insert(d.id, dev);
        // The loop is the context object, so these connections end with it and the lambdas cannot
        // outlive the local set they refer to.
        connect(dev, &RealDevice::identifyFinished, &loop, [finished, dev]() { finished(dev); });
        connect(dev, &QObject::destroyed, &loop, [finished, dev]() { finished(dev); });
        // Inserted before the start, so that an identification ending at once is counted too.
        identifying.insert(dev);
        started.append({dev, d.name});
        dev->onConnectedWithoutWait();
        if (!self)
            return;
        // Covers a device that is not identifying after the start and might send no signal to end
        // the wait.
        if (!dev->isIdentifying())
            identifying.remove(dev);
    }
    // The link may go, or this source be deleted, meanwhile: the devices' calls then end and
    // the loop with them.
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    // A quit before exec has no effect, so entering the loop with nothing pending could wait
    // forever.
    if (!identifying.isEmpty())
        loop.exec();
    if (!self)
        return;
    for (const auto &entry : qAsConst(started)) {
        IotServerDevice *dev = entry.first;
        // Skips devices deleted, lost or replaced under the same id during the wait.
        if (!dev || devices.value(dev->serverId()) != dev)
            continue;
        // Devices known before this list are already connected; a second connection would emit
        // each signal twice.
        if (!dev->signalsConnected()) {
            connectDeviceSignals(dev);
        }
        emit deviceIdentified(dev->serverId(), entry.second);
        if (!self)
            return;
    }
}

// Called after identification, so a connected signal raised during it is not reported here; the
// callers emit deviceIdentified themselves.
void IotServerDevices::connectDeviceSignals(IotServerDevice *dev)
{
    dev->setSignalsConnected();
    connect(dev, &RealDevice::connected, this, &IotServerDevices::onDeviceConnected);
    connect(dev, &RealDevice::disconnected, this, &IotServerDevices::onDeviceDisconnected);
}

void IotServerDevices::onDeviceIdentifiedFromServer(const QUuid &id, const QByteArray &name,
                                                    const QUuid &typeId)
{
    if (IotServerDevice *dev = devices.value(id)) {
        dev->setServerName(name);
        emit deviceIdentified(id, name);
        return;
    }
    QPointer<IotServerDevice> dev = new IotServerDevice(connection, commands, id, name, typeId, this);
    dev->setKeepAliveClock(&keepAliveClock);
    // Inserted before the wait, so a repeated report finds this device instead of creating a
    // second one, and a loss can remove it.
    devices.insert(id, dev);
    // Identification waits in a nested loop, where the device may be reported again or lost.
    QPointer<IotServerDevices> self(this);
    dev->onConnected();
    if (!self || !dev || devices.value(id) != dev)
        return;
    connectDeviceSignals(dev);
    emit deviceIdentified(id, name);
}

void IotServerDevices::onDeviceLostFromServer(const QUuid &id)
{
    // Taken out first, so a receiver of deviceLost no longer finds the device by its id.
    IotServerDevice *dev = devices.take(id);
    if (dev)
        dropDevice(dev, true);
}

void IotServerDevices::onDeviceStateChanged(const QUuid &id, const QByteArrayList &args)
{
    // The change is fed in as if the device had sent it; one for an unknown id is ignored.
    if (IotServerDevice *dev = devices.value(id))
        dev->onNewMessage(Message(DeviceTitles::stateChanged, args));
}

void IotServerDevices::onDeviceConnected()
{
    if (auto *dev = qobject_cast<RealDevice *>(sender()))
        emit deviceIdentified(dev->id(), dev->name());
}

void IotServerDevices::onDeviceDisconnected()
{
    // The device still exists while deviceLost is emitted, as dropDevice schedules its deletion
    // only afterwards.
    if (auto *dev = qobject_cast<RealDevice *>(sender()))
        emit deviceLost(dev->id());
}
