#include "proxyserversdiscovery.h"

#include <QDebug>
#include <QNetworkDatagram>

ProxyServersDiscovery *ProxyServersDiscovery::instance()
{
    static ProxyServersDiscovery *discovery = new ProxyServersDiscovery;
    return discovery;
}

void ProxyServersDiscovery::start()
{
    if (started)
        return;
    if (!socket.bind(QHostAddress(QStringLiteral("0.0.0.0")), IotRemotePorts::discoveryPort()))
        qDebug().noquote() << "iot servers discovery: can't listen:" << socket.errorString();
    connect(&socket, &QUdpSocket::readyRead, this, &ProxyServersDiscovery::onSocketReadyRead,
            Qt::UniqueConnection);
    connect(&parser, &StreamParser::newMessage, this, &ProxyServersDiscovery::onNewMessage,
            Qt::UniqueConnection);
    started = true;
}

void ProxyServersDiscovery::resetForTest()
{
    ProxyServersDiscovery *d = instance();
    d->socket.close();
    d->parser.reset();
    d->servers.clear();
    d->heardOrder.clear();
    d->started = false;
}

void ProxyServersDiscovery::onSocketReadyRead()
{
    while (socket.hasPendingDatagrams()) {
        const qint64 size = socket.pendingDatagramSize();
        QByteArray data(int(qMax<qint64>(size, 0)), Qt::Uninitialized);
        QHostAddress from;
        const qint64 read = socket.readDatagram(data.data(), data.size(), &from);
        if (read < 0)
            continue;
        data.truncate(int(read));
        senderAddress = from;
        // Each datagram stands alone: a line it leaves unfinished is dropped, never joined to
        // the next sender's bytes.
        parser.reset();
        parser.pushData(data);
        parser.reset();
    }
}

void ProxyServersDiscovery::onNewMessage(const Message &m)
{
    if (m.title != DeviceTitles::serverReady || m.args.size() != 2)
        return;
    const QUuid id(m.args[0]);
    const QString name = QString::fromUtf8(m.args[1]);
    if (id.isNull() || name.isEmpty())
        return;
    QHostAddress address = senderAddress;
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4)
        address = QHostAddress(v4);   // "::ffff:127.0.0.1" reads as "127.0.0.1"
    heardOrder.removeOne(id);
    heardOrder.append(id);
    servers.insert(id, qMakePair(address.toString(), name));
    while (heardOrder.size() > maxServers)
        servers.remove(heardOrder.takeFirst());
}

void startDiscovery()
{
    ProxyServersDiscovery::instance()->start();
}

QMap<QUuid, QPair<QString, QString>> detectedServers()
{
    return ProxyServersDiscovery::instance()->detectedServers();
}
