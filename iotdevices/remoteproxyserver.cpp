#include "remoteproxyserver.h"

#include "iotservercommands.h"
#include "iotserverconnection.h"
#include "iotserverdevices.h"
#include "iotserverstoragesdatabase.h"
#include "proxyserversdiscovery.h"

RemoteProxyServer::RemoteProxyServer(const QString &address, const QString &user, const QString &password,
                                     bool storeConnection, QObject *parent)
    : QObject(parent), m_address(address), m_user(user), m_password(password),
      m_storeConnection(storeConnection)
{
    m_connection = new IotServerConnection(this);
    m_commands = new IotServerCommands(m_connection);
    m_devices = new IotServerDevices(m_connection, m_commands);
    m_storagesDb = new IotServerStoragesDatabase(m_connection, m_commands);
    connect(m_connection, &IotServerConnection::connected, this, &RemoteProxyServer::onSrvConnected);
    connect(m_connection, &IotServerConnection::disconnected, this, &RemoteProxyServer::disconnected);
    connect(m_connection, &IotServerConnection::connectionError, this, &RemoteProxyServer::connectionError);
    connect(m_connection, &IotServerConnection::needAuthentication, this,
            &RemoteProxyServer::onNeedAuthentication);
    connect(m_connection, &IotServerConnection::linkEnded, this, [this]() {
        if (m_reconnectPending) {
            m_reconnectPending = false;
            startLink();
        }
    });
    startLink();
}

RemoteProxyServer::~RemoteProxyServer()
{
    delete m_storagesDb;
    delete m_devices;
    delete m_commands;
    delete m_connection;
}

bool RemoteProxyServer::startLink()
{
    return m_connection->startConnectNet(m_address, IotRemotePorts::serverPort());
}

bool RemoteProxyServer::isConnected() const
{
    return m_connection->isConnected();
}

void RemoteProxyServer::reconnect()
{
    if (m_connection->isConnected())
        return;
    m_serverId = QUuid();
    m_serverName.clear();
    // A link that failed a moment ago may still be winding down: start again once it has ended.
    if (!startLink())
        m_reconnectPending = true;
}

void RemoteProxyServer::onNeedAuthentication()
{
    if (!m_connection->authenticate(m_user.toUtf8(), m_password.toUtf8()))
        emit authenticationFailed();
}

void RemoteProxyServer::onSrvConnected()
{
    QUuid id;
    QByteArray name;
    if (m_connection->identifyServer(id, name)) {
        m_serverId = id;
        m_serverName = name;
    }
    emit connected();
}
