#pragma once

#include <QObject>
#include <QString>

class SingleInstancePrivate;

// Lets one process of the program run per name and user: a later start wakes the first
// process (which emits raiseMainWindow in the GUI thread) and learns that it is not the first.
class SingleInstance final : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // The process-wide guard, created on first use; it gives up its name when the
    // application object goes away.
    static SingleInstance *instance();

    // Folder of the lock file and the wake-up socket. Unless set, the user's runtime folder,
    // which is local to the machine even when the home folder is shared.
    void setLockFolder(const QString &folder);
    QString lockFolder() const;

    // True when this process is the first under that name. A guard that cannot create its
    // lock logs why and answers true: the program then runs as the only instance rather than
    // not at all. A second call while started answers false and changes nothing.
    bool start(const QString &name);

    // Gives up the name (lock and socket) and returns to the state before start.
    void stop();

    bool isStarted() const;
    QString lastError() const;

signals:
    void raiseMainWindow();

private:
    SingleInstancePrivate *d;
};
