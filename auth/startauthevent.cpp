#include "startauthevent.h"

StartAuthEvent::StartAuthEvent(const QString &host, const QString &login, const QString &password)
    : QEvent(eventType()), host(host), login(login), password(password)
{
}

QEvent::Type StartAuthEvent::eventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}
