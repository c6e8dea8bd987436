/*
 * Swallows chosen event types for one target object while blocking is on. The constructor does not
 * install the filter; the caller must do that on the target.
 */
#include "blockalleventsfilter.h"

BlockAllEventsFilter::BlockAllEventsFilter(QObject *target, bool blocking, QObject *parent)
    : QObject(parent), m_blocking(blocking), m_target(target)
{
}

bool BlockAllEventsFilter::blocksType(QEvent::Type type)
{
    // The ranges include both ends: type 14 is blocked, while 15 is in no range or case and
    // passes.
    const int t = int(type);
    if ((t >= 2 && t <= 14) || (t >= 17 && t <= 19) || (t >= 23 && t <= 27))
        return true;
    if ((t >= 60 && t <= 63) || (t >= 103 && t <= 105) || (t >= 109 && t <= 112))
        return true;
    if ((t >= 123 && t <= 129) || (t >= 173 && t <= 176) || (t >= 186 && t <= 189))
        return true;
    if ((t >= 194 && t <= 196) || (t >= 198 && t <= 200))
        return true;
    switch (t) {
    case 31: case 33: case 34: case 51:
    case 77: case 78: case 82: case 83: case 87:
    case 92: case 93: case 96: case 101:
    case 117: case 118:
    case 178: case 183:
    case 202: case 212:
        return true;
    default:
        return false;
    }
}

bool BlockAllEventsFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Once the target is destroyed the guarded pointer is null and nothing is blocked.
    if (!m_target || watched != m_target)
        return false;
    return m_blocking && blocksType(event->type());
}
