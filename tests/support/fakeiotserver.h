#pragma once

#include "message.h"
#include "streamparser.h"

#include <QByteArrayList>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTimer>

#include <functional>

class QTcpSocket;

// An IoT server on 127.0.0.1 for the client's tests, written from the protocol: TLS with the
// given key and chain (or a plain TCP peer, or one that never shakes hands), the device
// protocol's framing, scripted command handlers, notifications on demand and the server's
// keep-alive. Every message a client sends is recorded.
class FakeIotServer : public QTcpServer
{
    Q_OBJECT
public:
    enum Mode {
        Tls = 0,          // a TLS server
        PlainTcp = 1,     // answers in clear text, no TLS
        SilentTcp = 2,    // accepts and never says anything
        ClosingTcp = 3,   // closes the socket once the client's handshake starts
    };

    // Answers one command: callId is the call's id, args the command's arguments after it.
    using Handler = std::function<void(const QByteArray &callId, const QByteArrayList &args)>;

    FakeIotServer(const QSslKey &key, const QList<QSslCertificate> &chain, QObject *parent = nullptr);
    ~FakeIotServer() override;

    void setMode(Mode mode) { m_mode = mode; }
    bool start();   // listens on 127.0.0.1, a port the system chooses
    quint16 port() const { return serverPort(); }

    // Scripted answers; a handler replaces the built-in one of its command.
    void setHandler(const QByteArray &cmd, const Handler &handler) { m_handlers.insert(cmd, handler); }
    void removeHandler(const QByteArray &cmd) { m_handlers.remove(cmd); }

    // The built-in handlers' data.
    QMap<QByteArray, QPair<QByteArray, QByteArray>> users;   // name -> (password, user id text)
    QList<QByteArrayList> ttyRecords;
    QList<QByteArrayList> identifiedRecords;
    QByteArray serverId = "{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}";
    QByteArray serverName = "fake marrowgate";
    QMap<QByteArray, QByteArray> sensorsXml;        // device id text -> description
    QMap<QByteArray, QByteArray> controlsXml;
    QMap<QByteArray, QByteArrayList> deviceStates;
    QMap<QByteArray, QByteArray> deviceNames;
    QList<QByteArrayList> registeredVirtualDevices;

    // Fills identifiedRecords with n devices named "dev<i>", ids derived from i.
    void makeIdentifiedDevices(int n);
    static QByteArray deviceIdText(int i);

    // Keep-alive: a "sync" every ms milliseconds to each client; 0 sends none.
    void setSyncPeriod(int ms);

    // To the client whose message came last (else the newest client).
    void send(const Message &m);
    void sendRaw(const QByteArray &bytes);
    void reply(const QByteArray &title, const QByteArray &callId, const QByteArrayList &values = {});
    void replyLater(int ms, const QByteArray &title, const QByteArray &callId,
                    const QByteArrayList &values = {});
    // Sends a "cmdata" record for the call every ms milliseconds until the client goes.
    void streamEndlessly(const QByteArray &callId, int ms);
    void dropClients();   // closes every client's socket at once

    int clientCount() const { return m_clients.size(); }
    QList<Message> received() const { return m_received; }
    QList<Message> receivedWithTitle(const QByteArray &title) const;
    Message lastReceived(const QByteArray &title) const;
    void clearReceived() { m_received.clear(); }

    // ---- Storages, "apm", notices and failures ----
    // A command answered from a script instead of its built-in answer: the records as "cmdata",
    // then "ok" (or "err") with the values.
    void script(const QByteArray &cmd, const QList<QByteArrayList> &records,
                const QByteArrayList &okValues = {});
    void scriptError(const QByteArray &cmd, const QByteArrayList &errValues);
    void unscript(const QByteArray &cmd) { m_scripts.remove(cmd); }

    // The built-in storages: "list_storages" lists these eight-value records; "add_storage"
    // appends one (device name from deviceNames, values of newStorageType) and, when
    // announceNewStorages, sends its "storage_created" before the reply; "remove_storage"
    // takes it out and sends "storage_removed" before the reply.
    QList<QByteArrayList> storageRecords;
    bool announceNewStorages = true;
    QByteArray newStorageType = "f32_sv";
    QByteArray newStorageValuesType = "f32_sv_gt";
    // Values in their binary form for "get_samples_bin" and "get_samples_count", under
    // device + "|" + sensor, or device + "|" + sensor + "|" + session id.
    QMap<QByteArray, QByteArrayList> binaryValues;
    // "storage_set_attr" / "storage_get_attr", under device + "|" + sensor + "|" + key.
    QMap<QByteArray, QByteArray> storageAttrs;
    // "storage_add_data_export" / "storage_get_data_export" / "storage_get_data_export_list",
    // the "key:value" values under device + "|" + sensor + "|" + service id.
    QMap<QByteArray, QByteArrayList> dataExports;
    // "cindermoor_auth" adds (host, e-mail) here, "cindermoor_list" lists them.
    QList<QByteArrayList> serviceAccounts;
    static QByteArray storageKey(const QByteArray &device, const QByteArray &sensor)
    {
        return device + '|' + sensor;
    }

    void sendStorageCreated(const QByteArrayList &record) { send(Message("storage_created", record)); }
    void sendStorageRemoved(const QByteArray &device, const QByteArray &sensor)
    {
        send(Message("storage_removed", {device, sensor}));
    }
    void sendMeas(const QByteArray &device, const QByteArray &sensor, const QByteArrayList &values);
    // "server_ready" of this server, as its announcement datagram carries it.
    QByteArray announcement() const { return Message("server_ready", {serverId, serverName}).dump(); }

    // A server without "identify" answers it "err".
    void setIdentifyAnswered(bool answered) { m_identifyAnswered = answered; }
    // A silent server records commands and answers none (its keep-alive goes on).
    void setSilent(bool silent) { m_silent = silent; }
    // Drops every client's link when cmd comes, after sending the first `records` records of
    // the command's script.
    void dropLinkOn(const QByteArray &cmd, int records = 0) { m_dropOn.insert(cmd, records); }
    void clearDropLink() { m_dropOn.clear(); }

    // ---- The access policy family, "apm", answered from these data once apmFamily is set ----
    // ("user" "passwd" stays with the users map above.) An operation is named by its first two
    // arguments, as "dev list" or "grp list".
    bool apmFamily = false;
    QByteArrayList apmDevices;                        // "dev" "list": the values of its "ok"
    QMap<QByteArray, QList<QByteArrayList>> apmRules;  // device id text -> ("u" or "g", name, policy)
    QList<QByteArrayList> apmUsers;                   // "user" "list": (id, name)
    QList<QByteArrayList> apmGroups;                  // "grp" "list": (id, name, second id, members)
    QMap<QByteArray, QByteArray> apmOwners;           // device id text -> owner, set by "chown"
    QByteArray apmLoggedInUser = "alice";             // who takes a device by "chown" without a name
    // The arguments of every "set_rule" and "chown", as they came.
    QList<QByteArrayList> apmChanges;
    // Faults of one operation: answered "err" "access denied", never answered, answered "err"
    // after the first `records` records, or the link dropped when it comes.
    void apmRefuse(const QByteArray &op) { m_apmFaults.insert(op, {ApmRefuse, 0}); }
    void apmSilence(const QByteArray &op) { m_apmFaults.insert(op, {ApmSilence, 0}); }
    void apmFailAfter(const QByteArray &op, int records) { m_apmFaults.insert(op, {ApmFailAfter, records}); }
    void apmDropLink(const QByteArray &op) { m_apmFaults.insert(op, {ApmDropLink, 0}); }
    void clearApmFaults() { m_apmFaults.clear(); }
    // "set_rule" and "chown" received, each as its arguments after "apm".
    QList<QByteArrayList> apmSent() const;

    // ---- Virtual devices relayed between clients, as a real server does ----
    // Once on, a registered virtual device is asked "identify" through "vdev"; its "deviceinfo"
    // makes it an identified device announced to the other clients ("device_identified"), and
    // their "exec_command", "list_sensors", "list_controls" and "get_dev_state" for it go to
    // its client as "vdev" "call" messages whose "ok" or "err" answers the caller.
    void setVirtualDeviceRelay(bool on) { m_vdevRelay = on; }

signals:
    void messageReceived(const Message &m);
    void clientEncrypted();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    struct Client
    {
        QPointer<QTcpSocket> socket;
        StreamParser *parser = nullptr;
        QTimer *syncTimer = nullptr;
    };

    void onClientMessage(const Message &m);
    void startSync(Client &client);
    QTcpSocket *target() const;
    void builtInHandler(const QByteArray &cmd, const QByteArray &callId, const QByteArrayList &args);
    void sendRecords(const QByteArray &callId, const QList<QByteArrayList> &records);

    QSslKey m_key;
    QList<QSslCertificate> m_chain;
    Mode m_mode = Tls;
    QMap<QByteArray, Handler> m_handlers;
    QList<Client> m_clients;
    QList<Message> m_received;
    int m_syncPeriod = 0;
    QPointer<QTcpSocket> m_current;   // the client whose message came last

    struct Script
    {
        QList<QByteArrayList> records;
        bool ok = true;
        QByteArrayList values;
    };
    bool storageHandler(const QByteArray &cmd, const QByteArray &callId, const QByteArrayList &args);
    QMap<QByteArray, Script> m_scripts;
    QMap<QByteArray, int> m_dropOn;
    bool m_identifyAnswered = true;
    bool m_silent = false;

    enum ApmFaultKind { ApmRefuse, ApmSilence, ApmFailAfter, ApmDropLink };
    struct ApmFault
    {
        ApmFaultKind kind;
        int records;
    };
    bool apmHandler(const QByteArray &callId, const QByteArrayList &args);
    void apmAnswer(const QByteArray &op, const QByteArray &callId, const QList<QByteArrayList> &records,
                   const QByteArrayList &okValues = {});
    QMap<QByteArray, ApmFault> m_apmFaults;

    bool relayToVirtualDevice(const QByteArray &cmd, const QByteArray &callId, const QByteArrayList &args);
    void fromVirtualDevice(QTcpSocket *socket, const QByteArrayList &args);
    bool m_vdevRelay = false;
    QMap<QByteArray, QPointer<QTcpSocket>> m_vdevOwners;   // device id text -> its client
    struct RelayedCall
    {
        QPointer<QTcpSocket> caller;
        QByteArray callId;
    };
    QMap<QByteArray, RelayedCall> m_relayedCalls;   // id of the forwarded call -> the caller's call
    int m_relayCounter = 0;
};
