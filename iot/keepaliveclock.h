#pragma once

#include <QHash>
#include <QObject>
#include <QTimer>
#include <QVector>

class RealDevice;

// One keep-alive timer for many devices. A source with thousands of devices would otherwise
// run a precise timer per device, and the event loop looks through every running timer each
// time any timer stops. Each tick reaches every device on the clock, so a device still sends
// "sync" once a sync period and is dropped after one period without an answer.
class KeepAliveClock final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(KeepAliveClock)
public:
    explicit KeepAliveClock(QObject *parent = nullptr);
    ~KeepAliveClock() override;

    // A device added during a tick gets its first tick on the next one.
    void add(RealDevice *device);
    void remove(RealDevice *device);
    bool contains(const RealDevice *device) const { return m_index.contains(device); }
    int size() const { return m_index.size(); }

private:
    void tick();
    void compact();

    QTimer m_timer;
    QVector<RealDevice *> m_devices;   // in the order they were added; null where one left
    QHash<const RealDevice *, int> m_index;
    int m_removedDuringTick = 0;
    bool m_ticking = false;
};
