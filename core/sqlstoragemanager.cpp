/*
 * Keeps sync records as rows of an SQLite table and finds, changes or deletes them by local or
 * server id. The calls that take an id check that the database is open and the id is set, then go
 * to one shared routine per operation, with a key telling which id column to use. Records enter a
 * statement through bind() and come back through fromRow(), which both rely on columns().
 * Statements for lookup, insert and update are prepared on first use and kept until close().
 * Writes commit one by one unless a batch is running.
 */
#include "sqlstoragemanager.h"

#include "basedescr.h"
#include "commonstranslator.h"
#include "sqlstoragedatabase.h"

#include <QDebug>
#include <QDir>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace {

// Column order of the table "objects"; rows are read by these positions.
enum Column {
    // Values follow columns(): LocalId is 0 and IsNewServer is 13. A new column goes at the same
    // place in both, and into bind() and fromRow() as well.
    LocalId, ServerId, LocalModified, ServerModified, LocalCounter, ServerCounter,
    IsModifiedLocalDescr, IsModifiedLocalData, IsModifiedServer, IsLocalOnly, IsDeletedLocal,
    IsDeletedServer, IsNewLocal, IsNewServer
};

const QStringList &columns()
{
    static const QStringList names = {
        QStringLiteral("localId"),          QStringLiteral("serverId"),
        QStringLiteral("localModified"),    QStringLiteral("serverModified"),
        QStringLiteral("localCounter"),     QStringLiteral("serverCounter"),
        QStringLiteral("isModifiedLocalDescr"), QStringLiteral("isModifiedLocalData"),
        QStringLiteral("isModifiedServer"), QStringLiteral("isLocalOnly"),
        QStringLiteral("isDeletedLocal"),   QStringLiteral("isDeletedServer"),
        QStringLiteral("isNewLocal"),       QStringLiteral("isNewServer")};
    return names;
}

// Turns "localId" into ":localId" and so on in the order of columns(), because insert and update
// pair column i with placeholder i.
const QStringList &placeholders()
{
    static const QStringList names = [] {
        QStringList list;
        for (const QString &c : columns())
            list << QLatin1Char(':') + c;
        return list;
    }();
    return names;
}

// The columns are named rather than "*" so that the positions hold whatever order an older
// table was created in.
QString selectStatement(const QString &where)
{
    // The condition brings its own leading space: " where localId=:localId" gives "... from
    // objects where localId=:localId;". An empty one selects the whole table.
    return QStringLiteral("select ") + columns().join(QLatin1Char(','))
        + QStringLiteral(" from objects") + where + QLatin1Char(';');
}

QString keyColumn(bool local)
{
    return local ? QStringLiteral("localId") : QStringLiteral("serverId");
}


// A default SyncObject converts two local times; copying a prepared one does not, and the
// stores make one per lookup.
const SyncObject &blankRecord()
{
    static const SyncObject blank;
    return blank;
}

} // namespace

SqlStorageManager::SqlStorageManager(QObject *parent) : ISyncObjectsStore(parent) {}

SqlStorageManager::~SqlStorageManager()
{
    // Commits a running batch and unregisters the connection, which destroying the members alone
    // would not do.
    close();
}

QString SqlStorageManager::translated(const char *text)
{
    return CommonsTranslator::text("SqlStorageManager", text);
}

void SqlStorageManager::close()
{
    // What a batch wrote is whole: it is kept, not dropped with the connection.
    endBatch();
    // The prepared queries depend on the connection and have to be gone before it is removed
    // below.
    m_findByLocalId.reset();
    m_findByServerId.reset();
    m_insert.reset();
    m_updateByLocalId.reset();
    m_updateByServerId.reset();
    // An empty name means that no connection is registered, so a repeated close() ends here.
    if (m_connectionName.isEmpty())
        return;
    SqlStorageDatabase::leaveWriteAheadLog(m_db, "SqlStorageManager::close:");
    m_db.close();
    // The member is itself a handle on the connection, and Qt wants none left when
    // removeDatabase() runs.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

bool SqlStorageManager::open(const QString &path)
{
    m_lastError.clear();
    m_path = path;
    close();
    // An empty path just closes: the result is true, yet isOpen() is false and later operations
    // fail in checkOpen().
    if (path.isEmpty())
        return true;

    QString databaseName = path;
    // SQLite takes ":memory:" as it is; another path is a folder, created with its missing
    // parents, so "/data/a" opens "/data/a/sync.sqlite".
    if (path != QLatin1String(":memory:")) {
        if (!QDir().mkpath(path))
            return fail(translated("can't create sync folder"));
        databaseName = path + QStringLiteral("/sync.sqlite");
    }

    // A fresh name on every open: a store being replaced may still hold the previous one.
    do {
        m_connectionName = QStringLiteral("SqlStorageManagerDB_") + path
            + QString::number(QRandomGenerator::global()->generate());
    } while (QSqlDatabase::contains(m_connectionName));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(databaseName);
    if (!m_db.open()) {
        // Copied before close(), which resets m_db and its error with it.
        const QString error = m_db.lastError().text();
        close();
        return fail(error);
    }

    QSqlQuery create(m_db);
    // SQLite reads the file only when a statement needs it, so a file that is no database can pass
    // open() and fail here. An existing table is left as it is, whatever its columns.
    if (!create.exec(QStringLiteral("create table if not exists objects(")
                     + columns().join(QLatin1Char(',')) + QStringLiteral(");"))) {
        // Not a database (or a damaged one): stay closed rather than write into it.
        const QString error = create.lastError().text();
        qDebug() << "SqlStorageManager::open:" << error;
        close();
        return fail(error);
    }
    // The indexes are not unique, since -1 stands in the column for each record without that id;
    // addSyncObject() looks for duplicates instead. A missing index is only logged, as lookups
    // still find the same rows, just more slowly.
    for (const QString &column : {keyColumn(true), keyColumn(false)}) {
        QSqlQuery index(m_db);
        if (!index.exec(QStringLiteral("create index if not exists objects_") + column
                        + QStringLiteral(" on objects(") + column + QStringLiteral(");")))
            qDebug() << "SqlStorageManager::open: no index on" << column << index.lastError().text();
    }
    SqlStorageDatabase::useWriteAheadLog(m_db, "SqlStorageManager::open:");
    return true;
}

// The text counts only while the slot is empty, so a slot belongs to one statement. It is filled
// after prepare() has succeeded, which lets a failed one be tried again. The slot keeps ownership,
// and the pointer is good until close().
QSqlQuery *SqlStorageManager::prepared(std::unique_ptr<QSqlQuery> &slot, const QString &statement)
{
    if (slot)
        return slot.get();
    auto q = std::make_unique<QSqlQuery>(m_db);
    if (!q->prepare(statement)) {
        fail(translated("internal error: ") + q->lastError().text());
        return nullptr;
    }
    slot = std::move(q);
    return slot.get();
}

// Also clears the error of the previous operation. find() and exec() do neither, so they rely on
// their callers having come through here.
bool SqlStorageManager::checkOpen()
{
    m_lastError.clear();
    if (!isOpen())
        return fail(translated("database not initialized"));
    return true;
}

bool SqlStorageManager::exec(QSqlQuery &query)
{
    if (query.exec())
        return true;
    return fail(translated("internal error: ") + query.lastError().text());
}

// Values go by placeholder name, so their order here is free, but the names must match columns().
// A missing id is written as -1, not as null.
void SqlStorageManager::bind(QSqlQuery &q, const SyncObject &o)
{
    q.bindValue(QStringLiteral(":localId"), o.localId);
    q.bindValue(QStringLiteral(":serverId"), o.serverId);
    q.bindValue(QStringLiteral(":localModified"), o.localModified);
    q.bindValue(QStringLiteral(":serverModified"), o.serverModified);
    q.bindValue(QStringLiteral(":localCounter"), o.localCounter);
    q.bindValue(QStringLiteral(":serverCounter"), o.serverCounter);
    q.bindValue(QStringLiteral(":isModifiedLocalDescr"), o.isModifiedLocalDescr);
    q.bindValue(QStringLiteral(":isModifiedLocalData"), o.isModifiedLocalData);
    q.bindValue(QStringLiteral(":isModifiedServer"), o.isModifiedServer);
    q.bindValue(QStringLiteral(":isLocalOnly"), o.isLocalOnly);
    q.bindValue(QStringLiteral(":isDeletedLocal"), o.isDeletedLocal);
    q.bindValue(QStringLiteral(":isDeletedServer"), o.isDeletedServer);
    q.bindValue(QStringLiteral(":isNewLocal"), o.isNewLocal);
    q.bindValue(QStringLiteral(":isNewServer"), o.isNewServer);
}

// Needs a query standing on a row, after next() returned true, whose select lists the columns in
// enum order.
SyncObject SqlStorageManager::fromRow(const QSqlQuery &q)
{
    SyncObject o = blankRecord();
    o.localId = q.value(LocalId).toLongLong();
    o.serverId = q.value(ServerId).toLongLong();
    o.localModified = q.value(LocalModified).toDateTime();
    o.serverModified = q.value(ServerModified).toDateTime();
    o.localCounter = q.value(LocalCounter).toULongLong();
    o.serverCounter = q.value(ServerCounter).toULongLong();
    o.isModifiedLocalDescr = q.value(IsModifiedLocalDescr).toBool();
    o.isModifiedLocalData = q.value(IsModifiedLocalData).toBool();
    o.isModifiedServer = q.value(IsModifiedServer).toBool();
    o.isLocalOnly = q.value(IsLocalOnly).toBool();
    o.isDeletedLocal = q.value(IsDeletedLocal).toBool();
    o.isDeletedServer = q.value(IsDeletedServer).toBool();
    o.isNewLocal = q.value(IsNewLocal).toBool();
    o.isNewServer = q.value(IsNewServer).toBool();
    return o;
}

// Callers reject a null id first. When the query fails, exists keeps its old value; when no row
// matches, found is left unchanged.
bool SqlStorageManager::find(Key key, qint64 id, SyncObject *found, bool &exists)
{
    const QString column = keyColumn(key == Key::Local);
    std::unique_ptr<QSqlQuery> &q = key == Key::Local ? m_findByLocalId : m_findByServerId;
    // Does not go through prepared(), because forward-only mode is set before the statement is
    // prepared. q refers to the slot itself, so the reset after a failure lets the next call try
    // again.
    if (!q) {
        q = std::make_unique<QSqlQuery>(m_db);
        q->setForwardOnly(true);
        if (!q->prepare(selectStatement(QStringLiteral(" where ") + column + QStringLiteral("=:")
                                        + column))) {
            const QString error = q->lastError().text();
            q.reset();
            return fail(translated("internal error: ") + error);
        }
    }
    q->bindValue(QLatin1Char(':') + column, id);
    if (!exec(*q))
        return false;
    exists = q->next();
    if (exists && found)
        *found = fromRow(*q);
    // Done with the statement: an open one would hold a read lock on the file.
    q->finish();
    return true;
}

bool SqlStorageManager::addSyncObject(const SyncObject &object)
{
    if (!checkOpen())
        return false;
    if (!object.hasLocalId() && !object.hasServerId())
        return fail(translated("can't add null sync object"));
    bool exists = false;
    // True for a failed lookup as well as for a duplicate; exists, false until a row is found,
    // tells them apart. A failed lookup returns plain false, so the error that find() stored is
    // not replaced.
    if (object.hasLocalId() && (!find(Key::Local, object.localId, nullptr, exists) || exists))
        return exists ? fail(translated("sync object already exists")) : false;
    if (object.hasServerId() && (!find(Key::Server, object.serverId, nullptr, exists) || exists))
        return exists ? fail(translated("sync object already exists")) : false;

    QSqlQuery *q = prepared(m_insert, QStringLiteral("insert into objects (")
                                          + columns().join(QLatin1Char(','))
                                          + QStringLiteral(")values(")
                                          + placeholders().join(QLatin1Char(','))
                                          + QStringLiteral(");"));
    if (!q)
        return false;
    bind(*q, object);
    return exec(*q);
}

// Rewrites the whole row, the other id included: updating by localId 5 with serverId 9 ties the
// two together. The result is true even when no row has the id.
bool SqlStorageManager::update(Key key, const SyncObject &object)
{
    if (!checkOpen())
        return false;
    const qint64 id = key == Key::Local ? object.localId : object.serverId;
    // "where localId=-1" would overwrite every record that has only the other id.
    if (isNullId(id))
        return fail(translated("null id"));
    const QString column = keyColumn(key == Key::Local);
    std::unique_ptr<QSqlQuery> &slot = key == Key::Local ? m_updateByLocalId : m_updateByServerId;
    QSqlQuery *q = slot.get();
    if (!q) {
        QStringList assignments;
        for (int i = 0; i < columns().size(); ++i)
            assignments << columns().at(i) + QLatin1Char('=') + placeholders().at(i);
        // The key has a placeholder of its own beside the one in the set list: "set
        // localId=:localId,... where localId=:localId2;". bind() does not fill it, so it is bound
        // separately.
        q = prepared(slot, QStringLiteral("update objects set ") + assignments.join(QLatin1Char(','))
                               + QStringLiteral(" where ") + column + QStringLiteral("=:") + column
                               + QStringLiteral("2;"));
        if (!q)
            return false;
    }
    bind(*q, object);
    q->bindValue(QLatin1Char(':') + column + QLatin1Char('2'), id);
    return exec(*q);
}

bool SqlStorageManager::updateSyncObjectByLocalId(const SyncObject &object)
{
    return update(Key::Local, object);
}

bool SqlStorageManager::updateSyncObjectByServerId(const SyncObject &object)
{
    return update(Key::Server, object);
}

bool SqlStorageManager::remove(Key key, qint64 id)
{
    if (!checkOpen())
        return false;
    if (isNullId(id))
        return fail(translated("null id"));
    const QString column = keyColumn(key == Key::Local);
    // Prepared anew for each call, unlike the statements kept in slots. Deleting an id that has no
    // row succeeds too.
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("delete from objects where ") + column + QStringLiteral("=:")
              + column + QLatin1Char(';'));
    q.bindValue(QLatin1Char(':') + column, id);
    return exec(q);
}

bool SqlStorageManager::removeSyncObjectByLocalId(qint64 localId)
{
    return remove(Key::Local, localId);
}

bool SqlStorageManager::removeSyncObjectByServerId(qint64 serverId)
{
    return remove(Key::Server, serverId);
}

// The object is input and output: its id in the key column selects the row, then the whole record
// is overwritten. A missing row is an error here, while the calls that ask for existence succeed
// with exists false.
bool SqlStorageManager::get(Key key, SyncObject &object)
{
    if (!checkOpen())
        return false;
    const qint64 id = key == Key::Local ? object.localId : object.serverId;
    if (isNullId(id))
        return fail(translated("null id"));
    bool exists = false;
    if (!find(key, id, &object, exists))
        return false;
    return exists || fail(translated("sync no note"));
}

bool SqlStorageManager::getSyncObjectByLocalId(SyncObject &object)
{
    return get(Key::Local, object);
}

bool SqlStorageManager::getSyncObjectByServerId(SyncObject &object)
{
    return get(Key::Server, object);
}

bool SqlStorageManager::hasSyncObjectByLocalId(qint64 localId, bool &exists)
{
    if (!checkOpen())
        return false;
    if (isNullId(localId))
        return fail(translated("null id"));
    return find(Key::Local, localId, nullptr, exists);
}

bool SqlStorageManager::hasSyncObjectByServerId(qint64 serverId, bool &exists)
{
    if (!checkOpen())
        return false;
    if (isNullId(serverId))
        return fail(translated("null id"));
    return find(Key::Server, serverId, nullptr, exists);
}

bool SqlStorageManager::localIdByServerId(qint64 &localId, qint64 serverId)
{
    SyncObject object = blankRecord();
    object.serverId = serverId;
    // A row with serverId 9 and localId -1 gives false without an error text, whereas a missing
    // row sets one. localId is written only on success.
    if (!get(Key::Server, object) || !object.hasLocalId())
        return false;
    localId = object.localId;
    return true;
}

bool SqlStorageManager::serverIdByLocalId(qint64 localId, qint64 &serverId)
{
    SyncObject object = blankRecord();
    object.localId = localId;
    if (!get(Key::Local, object) || !object.hasServerId())
        return false;
    serverId = object.serverId;
    return true;
}

void SqlStorageManager::beginBatch()
{
    // Batches are not counted: a second call changes nothing, and the first endBatch() ends the
    // batch for both.
    if (m_inBatch || !isOpen())
        return;
    // A batch that cannot start leaves each write committing on its own.
    m_inBatch = m_db.transaction();
    if (!m_inBatch)
        qDebug() << "SqlStorageManager::beginBatch:" << m_db.lastError().text();
}

bool SqlStorageManager::endBatch()
{
    if (!m_inBatch)
        return false;
    m_inBatch = false;
    // A failed write inside the batch undid only its own statement; the others are kept.
    if (!m_db.commit()) {
        qDebug() << "SqlStorageManager::endBatch:" << m_db.lastError().text();
        // A failed commit, for example on a locked file, can leave the transaction open; this ends
        // it, so later writes do not land inside it.
        m_db.rollback();
    }
    return true;
}

bool SqlStorageManager::listSyncObjects(QList<SyncObject> &list)
{
    // Cleared first, so a failed call leaves an empty list and not an old one.
    list.clear();
    if (!checkOpen())
        return false;
    QSqlQuery q(m_db);
    // The rows are read once from front to back, so the query need not cache them. Without "order
    // by" their order is not fixed.
    q.setForwardOnly(true);
    q.prepare(selectStatement(QString()));
    if (!exec(q))
        return false;
    while (q.next())
        list << fromRow(q);
    return true;
}
