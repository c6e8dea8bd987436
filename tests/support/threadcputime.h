#pragma once

#include <QtGlobal>

#include <pthread.h>
#include <time.h>

// CPU time consumed so far by a running thread (its Qt::HANDLE, a pthread_t on Linux), in
// nanoseconds; -1 when it cannot be read.
inline qint64 threadCpuTimeNs(Qt::HANDLE thread)
{
    clockid_t clock;
    if (!thread || pthread_getcpuclockid(reinterpret_cast<pthread_t>(thread), &clock) != 0)
        return -1;
    timespec t;
    if (clock_gettime(clock, &t) != 0)
        return -1;
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}
