#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUuid>

class IotServerCommands;
class IotServerConnection;
class IotServerDevices;
class IotServerStoragesDatabase;

// One remote IoT server: the TLS link to it, its command families, the devices it feeds and
// the storages it keeps. Connects as soon as it is made and logs in when the server asks.
class RemoteProxyServer : public QObject
{
    Q_OBJECT
public:
    RemoteProxyServer(const QString &address, const QString &user, const QString &password,
                      bool storeConnection, QObject *parent = nullptr);
    ~RemoteProxyServer() override;

    // Starts the link again unless it is up; the server's id and name are learnt anew.
    void reconnect();

    IotServerCommands *commands() const { return m_commands; }
    IotServerDevices *devices() const { return m_devices; }
    IotServerStoragesDatabase *storagesDb() const { return m_storagesDb; }
    IotServerConnection *connection() const { return m_connection; }
    QUuid serverId() const { return m_serverId; }
    QString serverName() const { return QString::fromUtf8(m_serverName); }
    bool isConnected() const;
    bool storeConnection() const { return m_storeConnection; }
    QString address() const { return m_address; }
    QString user() const { return m_user; }
    QString password() const { return m_password; }

signals:
    void errorMessage(const QByteArray &msg);
    void infoMessage(const QByteArray &msg);
    void connected();
    void disconnected();
    void connectionError();
    void authenticationFailed();

private slots:
    void onSrvConnected();
    void onNeedAuthentication();

private:
    bool startLink();

    QString m_address;
    QString m_user;
    QString m_password;
    bool m_storeConnection;
    bool m_reconnectPending = false;
    QUuid m_serverId;
    QByteArray m_serverName;
    IotServerConnection *m_connection;
    IotServerCommands *m_commands;
    IotServerDevices *m_devices;
    IotServerStoragesDatabase *m_storagesDb;
};
