#include "startlogoutevent.h"

#include "startauthevent.h"

StartLogoutEvent::StartLogoutEvent(const QString &host) : QEvent(eventType()), host(host) {}

QEvent::Type StartLogoutEvent::eventType()
{
    // The sign-in type is registered first, whichever event is made first.
    static const QEvent::Type type =
        (StartAuthEvent::eventType(), QEvent::Type(QEvent::registerEventType()));
    return type;
}
