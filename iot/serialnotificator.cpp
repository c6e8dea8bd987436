/*
 * Turns changes in the "/dev" folder into checkSerialPorts, through one notificator made on first
 * use and owned by the application object.
 */
#include "serialnotificator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileSystemWatcher>
#include <QPointer>

SerialNotificator *SerialNotificator::instance()
{
    // Becomes null when the application object deletes the notificator, so no dangling pointer is
    // returned.
    static QPointer<SerialNotificator> notificator;
    if (!notificator)
        notificator = new SerialNotificator(QCoreApplication::instance());
    return notificator;
}

SerialNotificator::SerialNotificator(QObject *parent)
    : QObject(parent), m_watcher(new QFileSystemWatcher(this))
{
    if (QDir(QStringLiteral("/dev")).exists())
        m_watcher->addPath(QStringLiteral("/dev"));
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &SerialNotificator::checkSerialPorts);
}
