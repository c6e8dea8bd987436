/*
 * Turns the parent's connected and disconnected signals and the child's presence flag into the
 * child's own onConnected and onDisconnected calls, and sends the child's messages through the
 * parent.
 */
#include "hubdevice.h"

HubDevice::HubDevice(const QUuid &id, const QByteArray &name, RealDevice *parent)
    : RealDevice(parent), m_parentDevice(parent)
{
    setIdentityQuietly(id, name);
    connect(parent, &RealDevice::disconnected, this, &HubDevice::onParentDisconnected, Qt::DirectConnection);
    connect(parent, &RealDevice::connected, this, &HubDevice::onParentConnected, Qt::DirectConnection);
}

void HubDevice::setSelfConnected(bool present)
{
    // Kept even while the parent is down: onParentConnected reads it later to bring the child up.
    m_selfConnected = present;
    if (!m_parentDevice->isConnected())
        return;
    if (present)
        onConnected();
    else
        onDisconnected();
}

void HubDevice::onParentConnected()
{
    if (m_selfConnected)
        onConnected();
}

void HubDevice::onParentDisconnected()
{
    onDisconnected();
}

bool HubDevice::sendMessage(const Message &m)
{
    QByteArrayList args{id().toRfc4122().toHex(), m.title};
    args.append(m.args);
    return m_parentDevice->sendMessage(Message(DeviceTitles::hub, args));
}

void HubDevice::handleSyncFailed()
{
    emit internalSyncFailed();
}
