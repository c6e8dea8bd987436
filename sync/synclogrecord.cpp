/*
 * Fills sync log entries and turns their type codes into fixed, untranslated names. Ids that a
 * constructor does not receive keep the default of -1, so an entry made from a message and a type
 * alone has -1 for both.
 */
#include "synclogrecord.h"

SyncLogRecord::SyncLogRecord(const QString &message, int type) : type(type), message(message) {}

SyncLogRecord::SyncLogRecord(const QString &message, int type, const SyncObject &record,
                             const QString &title)
    : serverId(record.serverId), localId(record.localId), title(title), type(type), message(message)
{
}

SyncLogRecord::SyncLogRecord(const QString &message, int type, qint64 localId, const QString &title)
    : localId(localId), title(title), type(type), message(message)
{
}

QString SyncLogRecord::typeName() const
{
    return typeName(type);
}

QString SyncLogRecord::typeName(int type)
{
    switch (type) {
    case INFO:
        return QStringLiteral("INFO");
    case DOWNLOADED:
        return QStringLiteral("DOWNLOADED");
    case UPLOADED:
        return QStringLiteral("UPLOADED");
    case DELETED:
        return QStringLiteral("DELETED");
    case CONFLICT:
        return QStringLiteral("CONFLICT");
    case LOCAL_ERROR:
        return QStringLiteral("LOCAL_ERROR");
    case SERVER_ERROR:
        return QStringLiteral("SERVER_ERROR");
    case SYNC_ERROR:
        return QStringLiteral("SYNC_ERROR");
    // ID_RESERVED (3) ends up here too, as does any number outside the enum, which is possible
    // because type is a plain int.
    default:
        return QString();
    }
}
