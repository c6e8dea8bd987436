#include "iottiming.h"

#include <atomic>

namespace {
std::atomic<int> g_syncPeriod{IotTiming::defaultSyncPeriod};
}

int IotTiming::syncPeriod()
{
    return g_syncPeriod.load();
}

void IotTiming::setSyncPeriod(int ms)
{
    g_syncPeriod.store(ms > 0 ? ms : defaultSyncPeriod);
}
