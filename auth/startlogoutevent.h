#pragma once

#include <QEvent>
#include <QString>

// A posted sign-out, carried out when the event loop delivers it to the sign-in manager.
class StartLogoutEvent final : public QEvent
{
public:
    explicit StartLogoutEvent(const QString &host);

    static QEvent::Type eventType();

    const QString host;
};
