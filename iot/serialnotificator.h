#pragma once

#include <QObject>

class QFileSystemWatcher;

// Watches "/dev" for every serial device of the process; a change asks each to check that its
// port still exists.
class SerialNotificator : public QObject
{
    Q_OBJECT
public:
    static SerialNotificator *instance();

signals:
    void checkSerialPorts();

private:
    explicit SerialNotificator(QObject *parent);
    QFileSystemWatcher *m_watcher;
};
