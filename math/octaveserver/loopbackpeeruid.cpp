#include "loopbackpeeruid.h"

#include <QFile>
#include <QList>

#include <cstring>

namespace {

// The kernel prints each 32-bit word of an address as it lies in memory, read as a native
// integer: written back to memory natively, the words give the address bytes in network order.
bool hexWords(const QByteArray &hex, quint8 *bytes, int words)
{
    if (hex.size() != words * 8)
        return false;
    for (int i = 0; i < words; ++i) {
        bool ok = false;
        const quint32 word = hex.mid(i * 8, 8).toUInt(&ok, 16);
        if (!ok)
            return false;
        std::memcpy(bytes + 4 * i, &word, 4);
    }
    return true;
}

bool sameEndpoint(const QHostAddress &a, quint16 aPort, const QHostAddress &b, quint16 bPort)
{
    return aPort == bPort && a.isEqual(b, QHostAddress::ConvertV4MappedToIPv4);
}

} // namespace

bool LoopbackPeerUid::parseEndpoint(const QByteArray &field, QHostAddress &address, quint16 &port)
{
    const int colon = field.indexOf(':');
    if (colon < 0 || field.size() - colon - 1 != 4)
        return false;
    bool ok = false;
    const uint number = field.mid(colon + 1).toUInt(&ok, 16);
    if (!ok || number > 0xffff)
        return false;
    const QByteArray hex = field.left(colon);
    quint8 bytes[16];
    if (hex.size() == 8) {
        if (!hexWords(hex, bytes, 1))
            return false;
        quint32 ipv4 = 0;
        for (int i = 0; i < 4; ++i)
            ipv4 = (ipv4 << 8) | bytes[i];
        address = QHostAddress(ipv4);
    } else if (hex.size() == 32) {
        if (!hexWords(hex, bytes, 4))
            return false;
        address = QHostAddress(bytes);
    } else {
        return false;
    }
    port = quint16(number);
    return true;
}

bool LoopbackPeerUid::findInTable(const QByteArray &table, const QHostAddress &localAddress,
                                  quint16 localPort, const QHostAddress &peerAddress,
                                  quint16 peerPort, uint &uid)
{
    // "sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode"
    const QList<QByteArray> lines = table.split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).simplified().split(' ');
        if (fields.size() < 10)
            continue;
        QHostAddress ownAddress;
        QHostAddress remoteAddress;
        quint16 ownPort = 0;
        quint16 remotePort = 0;
        if (!parseEndpoint(fields.at(1), ownAddress, ownPort)
            || !parseEndpoint(fields.at(2), remoteAddress, remotePort))
            continue;
        // The peer's socket: its own end is the peer, its far end is us.
        if (!sameEndpoint(ownAddress, ownPort, peerAddress, peerPort)
            || !sameEndpoint(remoteAddress, remotePort, localAddress, localPort))
            continue;
        // Only an established socket with an inode has an owner: a socket in TIME_WAIT (or
        // one already orphaned) shows uid 0, which must never pass for root's.
        bool ok = false;
        const uint state = fields.at(3).toUInt(&ok, 16);
        if (!ok || state != 0x01)
            continue;
        const qulonglong inode = fields.at(9).toULongLong(&ok);
        if (!ok || inode == 0)
            continue;
        const uint owner = fields.at(7).toUInt(&ok);
        if (!ok)
            continue;
        uid = owner;
        return true;
    }
    return false;
}

bool LoopbackPeerUid::lookup(const QHostAddress &localAddress, quint16 localPort,
                             const QHostAddress &peerAddress, quint16 peerPort, uint &uid)
{
    // A client on an IPv6 socket reaches an IPv4 listener through a mapped address; its
    // socket is then listed in the IPv6 table.
    for (const char *path : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (findInTable(file.readAll(), localAddress, localPort, peerAddress, peerPort, uid))
            return true;
    }
    return false;
}
