#pragma once

#include <QByteArray>
#include <QIcon>
#include <QString>

class QObject;

namespace QBrows {

// A file action a host offers in the file-system browser: the named slot of the receiver is
// invoked with the chosen files.
struct CustomAction
{
    CustomAction() = default;
    CustomAction(QObject *receiver, const QByteArray &slot, const QString &title,
                 const QIcon &icon = QIcon())
        : receiver(receiver), slot(slot), title(title), icon(icon)
    {
    }

    QObject *receiver = nullptr;   // not owned
    QByteArray slot;
    QString title;
    QIcon icon;
};

} // namespace QBrows
