#include "keepaliveclock.h"

#include "iottiming.h"
#include "realdevice.h"

#include <QPointer>

KeepAliveClock::KeepAliveClock(QObject *parent) : QObject(parent)
{
    // As the devices' own timers: a coarse timer may fire early and shorten the answer's time.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &KeepAliveClock::tick, Qt::QueuedConnection);
}

KeepAliveClock::~KeepAliveClock() = default;

void KeepAliveClock::add(RealDevice *device)
{
    if (!device || m_index.contains(device))
        return;
    m_index.insert(device, m_devices.size());
    m_devices.append(device);
    if (!m_timer.isActive())
        m_timer.start(IotTiming::syncPeriod());
}

void KeepAliveClock::remove(RealDevice *device)
{
    const auto found = m_index.find(device);
    if (found == m_index.end())
        return;
    const int at = found.value();
    m_index.erase(found);
    if (m_ticking) {
        // The tick walks the list by position: the place stays, empty, until the tick ends.
        m_devices[at] = nullptr;
        ++m_removedDuringTick;
        return;
    }
    RealDevice *last = m_devices.takeLast();
    if (last != device) {
        m_devices[at] = last;
        m_index[last] = at;
    }
    if (m_devices.isEmpty())
        m_timer.stop();
}

void KeepAliveClock::tick()
{
    // Whoever follows a device's disconnection may wait in a nested event loop, where the
    // timer fires again: the devices after it get their tick when the wait is over, never two
    // close together (the second would find the first one's answer not yet in).
    if (m_ticking)
        return;
    // A device's tick may disconnect it, and whoever follows it may delete this clock or any
    // device, which then leaves the clock through remove.
    QPointer<KeepAliveClock> self(this);
    m_ticking = true;
    const int count = m_devices.size();
    for (int i = 0; i < count; ++i) {
        if (RealDevice *device = m_devices.at(i)) {
            device->onSyncTimer();
            if (!self)
                return;
        }
    }
    m_ticking = false;
    compact();
}

void KeepAliveClock::compact()
{
    if (m_removedDuringTick == 0)
        return;
    m_removedDuringTick = 0;
    QVector<RealDevice *> kept;
    kept.reserve(m_index.size());
    for (RealDevice *device : qAsConst(m_devices)) {
        if (device) {
            m_index[device] = kept.size();
            kept.append(device);
        }
    }
    m_devices.swap(kept);
    if (m_devices.isEmpty())
        m_timer.stop();
}
