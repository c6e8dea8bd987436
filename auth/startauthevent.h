#pragma once

#include <QEvent>
#include <QString>

// A posted sign-in, carried out when the event loop delivers it to the sign-in manager.
class StartAuthEvent final : public QEvent
{
public:
    StartAuthEvent(const QString &host, const QString &login, const QString &password);

    static QEvent::Type eventType();

    const QString host;
    const QString login;
    const QString password;
};
