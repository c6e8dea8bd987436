#include "singleinstance.h"

#include "singleinstanceprivate.h"

#include <QCoreApplication>

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent), d(new SingleInstancePrivate)
{
    // Receivers of the wake-up always run in this object's thread, whoever noticed it.
    connect(d, &SingleInstancePrivate::raiseMainWindow, this, &SingleInstance::raiseMainWindow,
            Qt::QueuedConnection);
}

SingleInstance::~SingleInstance()
{
    delete d;
}

static void stopProcessWideGuard()
{
    SingleInstance::instance()->stop();
}

SingleInstance *SingleInstance::instance()
{
    static SingleInstance guard;
    // The socket and the lock are released while the application object still exists; a
    // static destroyed after it could not close them cleanly.
    static const bool stopRegistered = (qAddPostRoutine(stopProcessWideGuard), true);
    Q_UNUSED(stopRegistered)
    return &guard;
}

void SingleInstance::setLockFolder(const QString &folder)
{
    d->setFolder(folder);
}

QString SingleInstance::lockFolder() const
{
    return d->folder();
}

bool SingleInstance::start(const QString &name)
{
    return d->start(name);
}

void SingleInstance::stop()
{
    d->stop();
}

bool SingleInstance::isStarted() const
{
    return d->isStarted();
}

QString SingleInstance::lastError() const
{
    return d->lastError();
}
