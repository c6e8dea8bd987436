/*
 * Keeps the registered manager in a QPointer, which becomes null when the manager is destroyed, so
 * registered() then answers null.
 */
#include "idiskstoragemanager.h"

#include <QPointer>

namespace {

QPointer<IDiskStorageManager> &registeredManager()
{
    static QPointer<IDiskStorageManager> manager;
    return manager;
}

} // namespace

IDiskStorageManager::~IDiskStorageManager() = default;

IDiskStorageManager *IDiskStorageManager::registered()
{
    return registeredManager().data();
}

void IDiskStorageManager::setRegistered(IDiskStorageManager *manager)
{
    registeredManager() = manager;
}
