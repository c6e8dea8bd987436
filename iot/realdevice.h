#pragma once

#include "commandcall.h"
#include "controlsgroup.h"
#include "devicestate.h"
#include "message.h"
#include "sensordef.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QTimer>
#include <QUuid>

class HubDevice;
class KeepAliveClock;

// The base of every device object. Over whatever link a subclass gives it, it identifies the
// device, keeps it alive with "sync", runs command calls, caches the sensors, controls and
// state descriptions, follows "statechanged" and, for a hub, its children. Messages it does not
// consume go on through newMessageFromDevice.
class RealDevice : public QObject
{
    Q_OBJECT
public:
    enum IdentifyResult { IdentifyFailed = 0, Identified = 1, AnsweredWithoutIdentity = 2 };

    explicit RealDevice(QObject *parent = nullptr);
    ~RealDevice() override;

    QUuid id() const { return m_id; }
    QByteArray name() const { return m_name; }
    QUuid typeId() const { return m_typeId; }
    bool isHub() const { return m_isHub; }
    bool isConnected() const { return m_connected; }
    bool isReady() const { return m_connected && !m_id.isNull(); }
    bool isIdentifying() const;

    int identify();
    QSharedPointer<CommandCall> execCommand(const QByteArray &function, const QByteArrayList &args = {});
    QSharedPointer<CommandCall> execCommand(CommandCall *call);

    bool querySensors(QList<SensorDef> &sensors);
    bool queryControls(ControlsGroup &controls);
    bool queryState(DeviceState &state);
    // The state as the device last reported it, whether or not a query cached it.
    DeviceState currentState() const { return m_state; }

    void resetIdentification(const QUuid &id, const QByteArray &name, const QUuid &typeId = QUuid());

    // Takes the keep-alive ticks from a clock shared with other devices instead of a timer of
    // the device's own. The clock may go first; a running keep-alive ends with it.
    void setKeepAliveClock(KeepAliveClock *clock);

    HubDevice *childDevice(const QUuid &id) const { return m_children.value(id); }
    QList<QUuid> childDevices() const { return m_children.keys(); }

    virtual bool sendMessage(const Message &m) = 0;
    // Reads a device or child id: "{...}" text, or 32 hex digits of the 16 bytes in RFC 4122
    // order; null when it does not read.
    static QUuid parseDeviceId(const QByteArray &text);

signals:
    void disconnected();
    void connected();
    void newMessageFromDevice(const Message &m);
    void deviceWasReset();
    void identificationChanged(const QUuid &oldId, const QUuid &newId);
    void childDeviceIdentified(const QUuid &deviceId);
    void childDeviceLost(const QUuid &deviceId);
    void stateChanged(const QByteArrayList &args);
    // The end of an identification started by onConnectedWithoutWait, with identify's result.
    void identifyFinished(int result);

public slots:
    void onConnected();
    // onConnected that starts the identification without waiting for it, so that many devices
    // can be identified in one wait; identifyFinished tells its end.
    void onConnectedWithoutWait();
    void onDisconnected();
    void onDeviceReset();
    void onNewMessage(const Message &m);

protected:
    // Sets the identity without a signal and without starting the keep-alive.
    void setIdentityQuietly(const QUuid &id, const QByteArray &name);

protected slots:
    virtual void handleSyncFailed() {}

private slots:
    void onSyncTimer();
    void onChildDeviceSyncFailed();
    void onIdentifyTimer();
    void onCommandDone();

private:
    friend class KeepAliveClock;

    void startKeepAlive();
    void stopKeepAlive();
    bool keepAliveRunning() const;
    void connectDevice(bool waitForIdentity);
    bool beginIdentify();
    int completeIdentify();
    void onIdentifyCallDone();
    QSharedPointer<CommandCall> runQuery(const QByteArray &function, bool &ok);
    void onHubMessage(const Message &m);
    void identifyChild(const QUuid &id, const QByteArray &name);
    void applyStateChanged(const QByteArrayList &args);

    QUuid m_id;
    QByteArray m_name;
    QUuid m_typeId;
    bool m_isHub = false;
    QTimer m_syncTimer;
    QPointer<KeepAliveClock> m_keepAliveClock;
    bool m_syncAnswered = false;
    QTimer m_identifyTimer;
    QMap<QUuid, HubDevice *> m_children;
    QMap<QByteArray, QSharedPointer<CommandCall>> m_calls;
    CommandCall *m_identifyCall = nullptr;
    bool m_identifyUnwaited = false;   // the running identification ends in onIdentifyCallDone
    QList<SensorDef> m_sensors;
    ControlsGroup m_controls;
    DeviceState m_state;
    bool m_controlsCached = false;
    bool m_sensorsCached = false;
    bool m_stateCached = false;
    bool m_connected = false;
    quint64 m_callIdCounter = 0;
};
