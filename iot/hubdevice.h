#pragma once

#include "realdevice.h"

// A child device behind a hub: its messages travel through the hub wrapped in "#hub" with the
// child id. It is connected while the hub is and reports the child present.
class HubDevice : public RealDevice
{
    Q_OBJECT
public:
    HubDevice(const QUuid &id, const QByteArray &name, RealDevice *parent);

    void setSelfConnected(bool present);
    bool isSelfConnected() const { return m_selfConnected; }
    bool sendMessage(const Message &m) override;
    virtual QByteArray deviceKind() const { return QByteArrayLiteral("hub"); }

signals:
    void internalSyncFailed();

public slots:
    void onParentConnected();
    void onParentDisconnected();

protected slots:
    void handleSyncFailed() override;

private:
    RealDevice *m_parentDevice;
    bool m_selfConnected = false;
};
