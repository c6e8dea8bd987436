#pragma once

#include <QDateTime>
#include <QtGlobal>

// Synchronisation state of one object: its local and server ids, what was last seen of each
// side and what changed since.
struct SyncObject
{
    qint64 localId = -1;
    qint64 serverId = -1;
    QDateTime localModified = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    QDateTime serverModified = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    quint64 serverCounter = 0;
    quint64 localCounter = 0;
    bool isModifiedLocalDescr = false;
    bool isModifiedLocalData = false;
    bool isModifiedServer = false;
    bool isLocalOnly = false;
    bool isDeletedLocal = false;
    bool isDeletedServer = false;
    bool isNewLocal = false;
    bool isNewServer = false;

    bool hasLocalId() const { return localId != -1; }
    bool hasServerId() const { return serverId != -1; }
};
