#include "fakeiotserver.h"

#include <QSslSocket>
#include <QUuid>

FakeIotServer::FakeIotServer(const QSslKey &key, const QList<QSslCertificate> &chain, QObject *parent)
    : QTcpServer(parent), m_key(key), m_chain(chain)
{
}

FakeIotServer::~FakeIotServer()
{
    for (Client &c : m_clients) {
        if (c.socket)
            c.socket->abort();
    }
}

bool FakeIotServer::start()
{
    return listen(QHostAddress::LocalHost, 0);
}

QByteArray FakeIotServer::deviceIdText(int i)
{
    return QUuid(uint(i + 1), 0x1234, 0x5678, 0x9a, 0xbc, 0xde, 0xf0, 0x12, 0x34, 0x56, 0x78).toByteArray();
}

void FakeIotServer::makeIdentifiedDevices(int n)
{
    identifiedRecords.clear();
    identifiedRecords.reserve(n);
    const QByteArray typeId = "{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}";
    for (int i = 0; i < n; ++i)
        identifiedRecords.append({deviceIdText(i), "dev" + QByteArray::number(i), typeId, "extra"});
}

void FakeIotServer::incomingConnection(qintptr socketDescriptor)
{
    QTcpSocket *socket = nullptr;
    if (m_mode == Tls) {
        auto *ssl = new QSslSocket(this);
        if (!ssl->setSocketDescriptor(socketDescriptor)) {
            delete ssl;
            return;
        }
        ssl->setPrivateKey(m_key);
        ssl->setLocalCertificateChain(m_chain);
        ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
        connect(ssl, &QSslSocket::encrypted, this, &FakeIotServer::clientEncrypted);
        ssl->startServerEncryption();
        socket = ssl;
    } else {
        socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(socketDescriptor)) {
            delete socket;
            return;
        }
    }
    if (m_mode == PlainTcp)
        socket->write("sync\nthis is no TLS server\n");
    Client client;
    client.socket = socket;
    client.parser = new StreamParser(socket);
    connect(client.parser, &StreamParser::newMessage, this, &FakeIotServer::onClientMessage);
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, parser = client.parser]() {
        const QByteArray data = socket->readAll();
        if (m_mode == ClosingTcp) {
            socket->abort();
            return;
        }
        if (m_mode == Tls)
            parser->pushData(data);
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket]() {
        for (int i = 0; i < m_clients.size(); ++i) {
            if (m_clients[i].socket == socket || !m_clients[i].socket)
                m_clients.removeAt(i--);
        }
        socket->deleteLater();
    });
    m_clients.append(client);
    startSync(m_clients.last());
}

void FakeIotServer::setSyncPeriod(int ms)
{
    m_syncPeriod = ms;
    for (Client &c : m_clients)
        startSync(c);
}

void FakeIotServer::startSync(Client &client)
{
    if (!client.socket || m_mode != Tls)
        return;
    if (!client.syncTimer) {
        client.syncTimer = new QTimer(client.socket);
        QPointer<QTcpSocket> socket = client.socket;
        connect(client.syncTimer, &QTimer::timeout, client.socket, [socket]() {
            if (socket)
                socket->write(Message("sync").dump());
        });
    }
    if (m_syncPeriod > 0)
        client.syncTimer->start(m_syncPeriod);
    else
        client.syncTimer->stop();
}

QTcpSocket *FakeIotServer::target() const
{
    if (m_current)
        return m_current;
    return m_clients.isEmpty() ? nullptr : m_clients.last().socket.data();
}

void FakeIotServer::sendRaw(const QByteArray &bytes)
{
    if (QTcpSocket *socket = target())
        socket->write(bytes);
}

void FakeIotServer::send(const Message &m)
{
    sendRaw(m.dump());
}

void FakeIotServer::reply(const QByteArray &title, const QByteArray &callId, const QByteArrayList &values)
{
    QByteArrayList args{callId};
    args += values;
    send(Message(title, args));
}

void FakeIotServer::replyLater(int ms, const QByteArray &title, const QByteArray &callId,
                               const QByteArrayList &values)
{
    QPointer<QTcpSocket> socket = target();
    QTimer::singleShot(ms, this, [socket, title, callId, values]() {
        QByteArrayList args{callId};
        args += values;
        if (socket)
            socket->write(Message(title, args).dump());
    });
}

void FakeIotServer::streamEndlessly(const QByteArray &callId, int ms)
{
    QPointer<QTcpSocket> socket = target();
    if (!socket)
        return;
    auto *timer = new QTimer(socket);
    int *counter = new int(0);
    connect(timer, &QTimer::destroyed, [counter]() { delete counter; });
    connect(timer, &QTimer::timeout, socket, [socket, callId, counter]() {
        if (socket)
            socket->write(Message("cmdata", {callId, QByteArray::number((*counter)++)}).dump());
    });
    timer->start(ms);
}

void FakeIotServer::dropClients()
{
    const QList<Client> clients = m_clients;
    for (const Client &c : clients) {
        if (c.socket)
            c.socket->abort();
    }
}

QList<Message> FakeIotServer::receivedWithTitle(const QByteArray &title) const
{
    QList<Message> out;
    for (const Message &m : m_received) {
        if (m.title == title)
            out.append(m);
    }
    return out;
}

Message FakeIotServer::lastReceived(const QByteArray &title) const
{
    for (int i = m_received.size() - 1; i >= 0; --i) {
        if (m_received[i].title == title)
            return m_received[i];
    }
    return {};
}

void FakeIotServer::onClientMessage(const Message &m)
{
    if (auto *parser = qobject_cast<StreamParser *>(sender()))
        m_current = qobject_cast<QTcpSocket *>(parser->parent());
    m_received.append(m);
    emit messageReceived(m);
    if (m.title == "vdev" && m_vdevRelay)
        fromVirtualDevice(m_current, m.args);
    if (m.title == "syncr" || m.title == "vdev" || m.args.isEmpty())
        return;
    const QByteArray callId = m.args.first();
    const QByteArrayList args = m.args.mid(1);
    if (m_vdevRelay && !m_silent && relayToVirtualDevice(m.title, callId, args))
        return;
    if (m.title == "apm" && apmFamily && !m_handlers.contains(m.title) && !m_scripts.contains(m.title) &&
        !m_dropOn.contains(m.title) && apmHandler(callId, args))
        return;
    const auto drop = m_dropOn.constFind(m.title);
    if (drop != m_dropOn.constEnd()) {
        const QList<QByteArrayList> records = m_scripts.value(m.title).records.mid(0, *drop);
        QByteArray bytes;
        for (const QByteArrayList &r : records)
            Message("cmdata", QByteArrayList{callId} + r).dumpTo(bytes);
        sendRaw(bytes);
        if (QTcpSocket *socket = target())
            socket->flush();
        dropClients();
        return;
    }
    if (m_silent)
        return;
    const auto script = m_scripts.constFind(m.title);
    if (script != m_scripts.constEnd()) {
        QByteArray bytes;
        for (const QByteArrayList &r : script->records)
            Message("cmdata", QByteArrayList{callId} + r).dumpTo(bytes);
        Message(script->ok ? "ok" : "err", QByteArrayList{callId} + script->values).dumpTo(bytes);
        sendRaw(bytes);
        return;
    }
    if (storageHandler(m.title, callId, args))
        return;
    const auto handler = m_handlers.constFind(m.title);
    if (handler != m_handlers.constEnd())
        (*handler)(callId, args);
    else
        builtInHandler(m.title, callId, args);
}

void FakeIotServer::sendRecords(const QByteArray &callId, const QList<QByteArrayList> &records)
{
    QByteArray bytes;
    for (const QByteArrayList &r : records) {
        QByteArrayList args{callId};
        args += r;
        Message("cmdata", args).dumpTo(bytes);
    }
    Message("ok", {callId}).dumpTo(bytes);
    sendRaw(bytes);
}

void FakeIotServer::builtInHandler(const QByteArray &cmd, const QByteArray &callId, const QByteArrayList &args)
{
    if (cmd == "authenticate") {
        const auto user = users.constFind(args.value(0));
        if (args.size() >= 2 && user != users.constEnd() && user->first == args[1])
            reply("ok", callId, {user->second});
        else
            reply("err", callId, {"authentication failed"});
    } else if (cmd == "identify") {
        reply("ok", callId, {serverId, serverName});
    } else if (cmd == "list_tty") {
        sendRecords(callId, ttyRecords);
    } else if (cmd == "list_identified") {
        sendRecords(callId, identifiedRecords);
    } else if (cmd == "list_sensors" || cmd == "list_controls") {
        const auto &map = cmd == "list_sensors" ? sensorsXml : controlsXml;
        if (map.contains(args.value(0)))
            reply("ok", callId, {map.value(args.value(0))});
        else
            reply("err", callId, {"no device"});
    } else if (cmd == "get_dev_state") {
        if (deviceStates.contains(args.value(0)))
            reply("ok", callId, deviceStates.value(args.value(0)));
        else
            reply("err", callId, {"no device"});
    } else if (cmd == "exec_command") {
        // Echoes the command's arguments; the command "fail" fails with them.
        if (args.value(1) == "fail")
            reply("err", callId, args.mid(2));
        else
            reply("ok", callId, args.mid(2));
    } else if (cmd == "dev_names") {
        QByteArrayList names;
        for (const QByteArray &id : args)
            names.append(deviceNames.value(id));
        reply("ok", callId, names);
    } else if (cmd == "register_virtual_device") {
        if (args.size() < 3) {
            reply("err", callId, {"invalid arguments"});
            return;
        }
        registeredVirtualDevices.append(args);
        reply("ok", callId);
        if (m_vdevRelay && target()) {
            m_vdevOwners.insert(args[0], target());
            send(Message("vdev", {args[0], "identify"}));
        }
    } else if (cmd == "identify_tty" || cmd == "identify_tcp" || cmd == "subscribe" || cmd == "unsubscribe") {
        reply("ok", callId);
    } else {
        reply("err", callId, {"unknown command"});
    }
}

void FakeIotServer::script(const QByteArray &cmd, const QList<QByteArrayList> &records,
                           const QByteArrayList &okValues)
{
    m_scripts.insert(cmd, Script{records, true, okValues});
}

void FakeIotServer::scriptError(const QByteArray &cmd, const QByteArrayList &errValues)
{
    m_scripts.insert(cmd, Script{{}, false, errValues});
}

void FakeIotServer::sendMeas(const QByteArray &device, const QByteArray &sensor, const QByteArrayList &values)
{
    send(Message("meas", QByteArrayList{device, sensor} + values));
}

bool FakeIotServer::storageHandler(const QByteArray &cmd, const QByteArray &callId, const QByteArrayList &args)
{
    if (m_handlers.contains(cmd))
        return false;
    if (cmd == "identify" && !m_identifyAnswered) {
        reply("err", callId, {"unknown command"});
    } else if (cmd == "list_storages") {
        sendRecords(callId, storageRecords);
    } else if (cmd == "add_storage") {
        if (args.size() < 4) {
            reply("err", callId, {"invalid arguments"});
            return true;
        }
        const QByteArrayList record{args[0], deviceNames.value(args[0]), args[1], newStorageType, "",
                                    args[2], args[3], newStorageValuesType};
        storageRecords.append(record);
        if (announceNewStorages)
            sendStorageCreated(record);
        reply("ok", callId);
    } else if (cmd == "remove_storage") {
        for (int i = 0; i < storageRecords.size(); ++i) {
            if (storageRecords[i].value(0) == args.value(0) && storageRecords[i].value(2) == args.value(1)) {
                storageRecords.removeAt(i);
                sendStorageRemoved(args.value(0), args.value(1));
                reply("ok", callId);
                return true;
            }
        }
        reply("err", callId, {"no storage"});
    } else if (cmd == "get_samples_count") {
        const QByteArray key = args.mid(0, 3).join('|');
        reply("ok", callId, {QByteArray::number(binaryValues.value(key).size())});
    } else if (cmd == "get_samples_bin") {
        if (args.size() != 5 && args.size() != 6) {
            reply("err", callId, {"invalid arguments"});
            return true;
        }
        const int n = args.size();
        const QByteArrayList &values = binaryValues[args.mid(0, n - 3).join('|')];
        const qint64 start = args[n - 3].toLongLong();
        const qint64 count = args[n - 2].toLongLong();
        const qint64 step = qMax<qint64>(1, args[n - 1].toLongLong());
        // Written straight into the reply, as a server streams from its storage: the
        // benchmarks time the client, not the building of record lists.
        QByteArray bytes;
        bytes.reserve(int(qMin<qint64>(count, values.size())) * 32 + 64);
        for (qint64 i = 0; i < count && start + i * step < values.size(); ++i) {
            bytes += "cmdata|";
            appendEscaped(bytes, callId);
            bytes += '|';
            appendEscaped(bytes, values[int(start + i * step)]);
            bytes += '\n';
        }
        Message("ok", {callId}).dumpTo(bytes);
        sendRaw(bytes);
    } else if (cmd == "storage_set_attr") {
        storageAttrs.insert(args.mid(0, 3).join('|'), args.value(3));
        reply("ok", callId);
    } else if (cmd == "storage_get_attr") {
        const QByteArray key = args.mid(0, 3).join('|');
        if (storageAttrs.contains(key))
            reply("ok", callId, {storageAttrs.value(key)});
        else
            reply("err", callId, {"no attribute"});
    } else if (cmd == "storage_add_data_export") {
        const QByteArray key = args.mid(0, 3).join('|');
        if (args.size() <= 3)
            dataExports.remove(key);
        else
            dataExports.insert(key, args.mid(3));
        reply("ok", callId);
    } else if (cmd == "storage_get_data_export") {
        const QByteArray key = args.mid(0, 3).join('|');
        if (dataExports.contains(key))
            reply("ok", callId, dataExports.value(key));
        else
            reply("err", callId, {"no export"});
    } else if (cmd == "storage_get_data_export_list") {
        const QByteArray prefix = args.mid(0, 2).join('|') + '|';
        QList<QByteArrayList> records;
        for (auto i = dataExports.constBegin(); i != dataExports.constEnd(); ++i) {
            if (i.key().startsWith(prefix))
                records.append({i.key().mid(prefix.size())});
        }
        sendRecords(callId, records);
    } else if (cmd == "cindermoor_auth") {
        if (args.size() != 3 || args[2].isEmpty()) {
            reply("err", callId, {"invalid arguments"});
            return true;
        }
        serviceAccounts.append({args[0], args[1]});
        reply("ok", callId);
    } else if (cmd == "cindermoor_list") {
        sendRecords(callId, serviceAccounts);
    } else if (cmd == "apm" && args.value(0) == "user" && args.value(1) == "passwd") {
        // The logged-in user is the one whose password matches the old one.
        for (auto i = users.begin(); i != users.end(); ++i) {
            if (args.size() == 4 && i->first == args[2]) {
                i->first = args[3];
                reply("ok", callId);
                return true;
            }
        }
        reply("err", callId, {"wrong password"});
    } else {
        return false;
    }
    return true;
}

QList<QByteArrayList> FakeIotServer::apmSent() const
{
    QList<QByteArrayList> out;
    for (const Message &m : m_received) {
        if (m.title == "apm" && m.args.size() >= 3 && (m.args[2] == "set_rule" || m.args[2] == "chown"))
            out.append(m.args.mid(1));
    }
    return out;
}

void FakeIotServer::apmAnswer(const QByteArray &op, const QByteArray &callId, const QList<QByteArrayList> &records,
                              const QByteArrayList &okValues)
{
    const auto fault = m_apmFaults.constFind(op);
    if (fault == m_apmFaults.constEnd()) {
        QByteArray bytes;
        for (const QByteArrayList &r : records)
            Message("cmdata", QByteArrayList{callId} + r).dumpTo(bytes);
        Message("ok", QByteArrayList{callId} + okValues).dumpTo(bytes);
        sendRaw(bytes);
        return;
    }
    switch (fault->kind) {
    case ApmRefuse:
        reply("err", callId, {"access denied"});
        break;
    case ApmSilence:
        break;
    case ApmFailAfter: {
        QByteArray bytes;
        for (const QByteArrayList &r : records.mid(0, fault->records))
            Message("cmdata", QByteArrayList{callId} + r).dumpTo(bytes);
        Message("err", {callId, "listing failed"}).dumpTo(bytes);
        sendRaw(bytes);
        break;
    }
    case ApmDropLink:
        if (QTcpSocket *socket = target())
            socket->flush();
        dropClients();
        break;
    }
}

bool FakeIotServer::apmHandler(const QByteArray &callId, const QByteArrayList &args)
{
    const QByteArray kind = args.value(0);
    const QByteArray operation = args.value(1);
    const QByteArray op = kind + ' ' + operation;
    if (op == "user passwd")
        return false;
    const QByteArray device = args.value(2);
    const auto fault = m_apmFaults.constFind(op);
    const bool changes = fault == m_apmFaults.constEnd() || fault->kind == ApmFailAfter;
    if (op == "dev list") {
        apmAnswer(op, callId, {}, apmDevices);
    } else if (op == "dev list_rules") {
        if (!apmDevices.contains(device) && changes)
            reply("err", callId, {"no device"});
        else
            apmAnswer(op, callId, apmRules.value(device));
    } else if (op == "dev set_rule") {
        if (args.size() != 6 || (args[3] != "u" && args[3] != "g") || args[4].isEmpty()) {
            reply("err", callId, {"invalid arguments"});
            return true;
        }
        if (!apmDevices.contains(device)) {
            reply("err", callId, {"no device"});
            return true;
        }
        apmChanges.append(args);
        if (changes) {
            QList<QByteArrayList> &rules = apmRules[device];
            int at = -1;
            for (int i = 0; i < rules.size(); ++i) {
                if (rules[i].value(0) == args[3] && rules[i].value(1) == args[4])
                    at = i;
            }
            if (args[5].isEmpty()) {
                if (at >= 0)
                    rules.removeAt(at);
            } else if (at >= 0) {
                rules[at] = args.mid(3);
            } else {
                rules.append(args.mid(3));
            }
        }
        apmAnswer(op, callId, {});
    } else if (op == "dev chown") {
        if ((args.size() != 3 && args.size() != 4) || !apmDevices.contains(device)) {
            reply("err", callId, {"invalid arguments"});
            return true;
        }
        apmChanges.append(args);
        if (changes)
            apmOwners.insert(device, args.size() == 4 ? args[3] : apmLoggedInUser);
        apmAnswer(op, callId, {});
    } else if (op == "user list") {
        apmAnswer(op, callId, apmUsers);
    } else if (op == "grp list") {
        apmAnswer(op, callId, apmGroups);
    } else {
        reply("err", callId, {"unknown command"});
    }
    return true;
}

bool FakeIotServer::relayToVirtualDevice(const QByteArray &cmd, const QByteArray &callId,
                                         const QByteArrayList &args)
{
    static const QMap<QByteArray, QByteArray> systemCommands{
        {"list_sensors", "#sensors"}, {"list_controls", "#controls"}, {"get_dev_state", "#state"}};
    QByteArray command;
    QByteArrayList commandArgs;
    if (cmd == "exec_command" && args.size() >= 2) {
        command = args[1];
        commandArgs = args.mid(2);
    } else if (systemCommands.contains(cmd) && !args.isEmpty()) {
        command = systemCommands.value(cmd);
    } else {
        return false;
    }
    const QByteArray device = args[0];
    const auto owner = m_vdevOwners.constFind(device);
    if (owner == m_vdevOwners.constEnd())
        return false;
    if (!*owner) {
        reply("err", callId, {"device disconnected"});
        return true;
    }
    const QByteArray relayId = "relay" + QByteArray::number(++m_relayCounter);
    m_relayedCalls.insert(relayId, RelayedCall{target(), callId});
    (*owner)->write(Message("vdev", QByteArrayList{device, "call", relayId, command} + commandArgs).dump());
    return true;
}

void FakeIotServer::fromVirtualDevice(QTcpSocket *socket, const QByteArrayList &args)
{
    if (args.size() < 2 || !socket || m_vdevOwners.value(args[0]) != socket)
        return;
    const QByteArray &device = args[0];
    const QByteArray &title = args[1];
    if (title == "deviceinfo" && args.size() >= 5) {
        bool known = false;
        for (const QByteArrayList &r : qAsConst(identifiedRecords))
            known = known || r.value(0) == device;
        if (!known)
            identifiedRecords.append({device, args[3], args[4], ""});
        deviceNames.insert(device, args[3]);
        const QByteArray notice = Message("device_identified", {device, args[3], args[4]}).dump();
        for (const Client &c : qAsConst(m_clients)) {
            if (c.socket && c.socket != socket)
                c.socket->write(notice);
        }
    } else if ((title == "ok" || title == "err") && args.size() >= 3) {
        const RelayedCall call = m_relayedCalls.take(args[2]);
        if (call.caller)
            call.caller->write(Message(title, QByteArrayList{call.callId} + args.mid(3)).dump());
    }
}
