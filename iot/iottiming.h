#pragma once

// The device library's timers all derive from one base period, the sync period (5000 ms by
// default). Tests lower it to run the same ratios quickly.
namespace IotTiming {

constexpr int defaultSyncPeriod = 5000;

int syncPeriod();                     // keep-alive interval
void setSyncPeriod(int ms);           // takes effect for timers started afterwards
inline int identifyTimeout() { return syncPeriod(); }
inline int identifyRetry() { return syncPeriod() * 2 / 5; }
inline int queryTimeout() { return syncPeriod() * 4; }

} // namespace IotTiming
