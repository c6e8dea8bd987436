#pragma once

#include "syncobject.h"

#include <QString>
#include <QtGlobal>

// One entry of a storage manager's sync log: which object (by local and server id), its title,
// what happened (the type code) and the text shown for it.
struct SyncLogRecord
{
    // Type codes as stored and shown; 3 (an id reserved by a placeholder) and 4 have no name.
    enum Type {
        INFO = 0,
        DOWNLOADED = 1,
        UPLOADED = 2,
        ID_RESERVED = 3,
        DELETED = 5,
        CONFLICT = 6,
        LOCAL_ERROR = 7,
        SERVER_ERROR = 8,
        SYNC_ERROR = 9,
    };

    SyncLogRecord() = default;
    // Without ids.
    SyncLogRecord(const QString &message, int type);
    // The ids of the sync record as they are at this moment.
    SyncLogRecord(const QString &message, int type, const SyncObject &record, const QString &title);
    // A local object without server id.
    SyncLogRecord(const QString &message, int type, qint64 localId, const QString &title);

    // "INFO", "DOWNLOADED", ...; empty for 3, 4 and every code without a name.
    QString typeName() const;
    static QString typeName(int type);

    qint64 serverId = -1;
    qint64 localId = -1;
    QString title;
    int type = INFO;
    QString message;
};
