/*
 * Answers the messages a server forwards to a virtual device. onMessage() replies to identify and
 * sync requests directly and passes calls to processCall(), which serves the built-in commands
 * from the stored descriptions and gives the rest to the command handler. Replies to calls start
 * with the call id so that the server can match them, and all replies leave through reply().
 */
#include "iotservervirtualdeviceclient.h"

#include "controlsdescription.h"
#include "iotserverconnection.h"

namespace {

// Every command of the tree, nested groups included, with one empty value per parameter.
void addCommandsState(const ControlsGroup &group, DeviceState &state)
{
    // Recurses into nested groups. Elements that are neither a group nor a command are skipped.
    for (const ControlsGroup::Element &e : group.elements) {
        if (const ControlsGroup *sub = e.group()) {
            addCommandsState(*sub, state);
        } else if (const CommandControl *control = e.control()) {
            // operator[] creates the entry, so a command without parameters is still listed. A
            // command found twice shares one entry: with one and three parameters it ends up with
            // keys 1 to 3.
            QMap<int, QByteArray> &params = state.commandParams[control->command];
            // Parameter keys start at 1, so two parameters give keys 1 and 2.
            for (int i = 1; i <= control->params.size(); ++i)
                params.insert(i, QByteArray());
        }
    }
}

} // namespace

IotServerVirtualDeviceClient::IotServerVirtualDeviceClient(IotServerConnection *connection, const QUuid &id,
                                                           const QByteArray &name, const QUuid &typeId,
                                                           const QList<SensorDef> &sensors,
                                                           const ControlsGroup &controls, QObject *parent)
    : QObject(parent), connection(connection), devId(id), devTypeId(typeId), devName(name), sensors(sensors),
      controls(controls)
{
    // Nothing later in this class changes the state, so state requests are answered with these
    // empty values.
    addCommandsState(this->controls, state);
}

void IotServerVirtualDeviceClient::reply(const QByteArray &title, const QByteArrayList &args)
{
    // Null once the connection object is destroyed; the reply is then dropped silently.
    if (connection)
        connection->sendVDevMsg(devId, Message(title, args));
}

void IotServerVirtualDeviceClient::onMessage(const Message &m)
{
    // Messages with any other title are ignored without a reply.
    if (m.title == DeviceTitles::identify)
        reply(DeviceTitles::deviceInfo, {devId.toByteArray(), devName, devTypeId.toByteArray()});
    else if (m.title == DeviceTitles::sync)
        reply(DeviceTitles::syncAnswer, {});
    else if (m.title == DeviceTitles::call)
        processCall(m.args);
}

void IotServerVirtualDeviceClient::processCall(const QByteArrayList &args)
{
    // The size is tested first, which keeps the two index accesses within range.
    if (args.size() < 2 || args[0].isEmpty() || args[1].isEmpty()) {
        reply(DeviceTitles::err, {QByteArray(), QByteArrayLiteral("No command or call id")});
        return;
    }
    // Copies, so the id stays usable after the handler returns, whatever happened to the message
    // meanwhile.
    const QByteArray callId = args[0];
    const QByteArray cmd = args[1];
    // Built-in commands are matched before the handler is considered, so a handler cannot replace
    // them.
    if (cmd == DeviceTitles::sensorsCommand) {
        QByteArray xml;
        SensorDef::dumpToXml(xml, sensors, false);
        reply(DeviceTitles::ok, {callId, xml});
    } else if (cmd == DeviceTitles::controlsCommand) {
        QByteArray xml;
        ControlsDescription::dumpXml(xml, controls, false);
        reply(DeviceTitles::ok, {callId, xml});
    } else if (cmd == DeviceTitles::stateCommand) {
        reply(DeviceTitles::ok, QByteArrayList{callId} + state.dumpToMsgArgs());
    } else if (cmd.startsWith('#')) {
        // Names starting with '#' are reserved: one not matched above is refused here and does not
        // reach the handler.
        reply(DeviceTitles::err, {callId, QByteArrayLiteral("bad system command")});
    } else if (!commandHandler) {
        // Also taken when a handler was set but has since been destroyed, because the QPointer is
        // then null.
        reply(DeviceTitles::err, {callId, QByteArrayLiteral("unknown command")});
    } else {
        QByteArrayList values;
        // A handler may wait in a nested event loop, where the link can go and this client
        // with it.
        QPointer<IotServerVirtualDeviceClient> self(this);
        // The handler does not see the call id: for the arguments 7, set, 1 it gets the command
        // "set" with the single argument 1, and the reply starts with 7.
        const bool ok = commandHandler->processCommand(cmd, args.mid(2), values);
        if (!self)
            return;
        // The handler's values are sent on failure too, so it can use them to describe the error.
        reply(ok ? DeviceTitles::ok : DeviceTitles::err, QByteArrayList{callId} + values);
    }
}
