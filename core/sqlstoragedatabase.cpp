/*
 * Manages the connection to one storage folder's "db.sqlite", with its table, its data folder and
 * a cache of prepared statements. Opening closes what was open, finds the data folder through
 * "config.ini", connects, creates the table and turns on the write-ahead log. Closing goes the
 * other way: statements first, then the log, then the connection. Statements and transaction steps
 * share the cache in prepared(), so they all run on the same connection. The two write-ahead log
 * helpers are static and also serve SqlImagesDatabase.
 */
#include "sqlstoragedatabase.h"

#include "sqlcolumns.h"
#include "storagefiles.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSqlError>

SqlStorageDatabase::SqlStorageDatabase(const QString &connectionPrefix, const QString &table,
                                       const QStringList &columns)
    : m_connectionPrefix(connectionPrefix),
      m_table(table),
      m_columns(columns),
      m_insert(sqlInsertStatement(table, columns)),
      m_update(sqlUpdateStatement(table, columns)),
      m_updateCounter(QStringLiteral("update ") + table
                      + QStringLiteral(" set modifiedAt=:modifiedAt,counter=:counter where id=:id;"))
{
}

SqlStorageDatabase::~SqlStorageDatabase()
{
    close();
}

namespace {

// debugPrefix null: a failure is expected and not worth a line.
QString pragma(QSqlDatabase &db, const QString &statement, const char *debugPrefix)
{
    // Gives the first column of the first row. A failure and an empty result both give an empty
    // string, so callers compare with the mode they want.
    QSqlQuery q(db);
    if (!q.exec(statement)) {
        if (debugPrefix)
            qDebug() << debugPrefix << statement << q.lastError().text();
        return QString();
    }
    return q.next() ? q.value(0).toString() : QString();
}

} // namespace

void SqlStorageDatabase::useWriteAheadLog(QSqlDatabase &db, const char *debugPrefix)
{
    const QString mode = pragma(db, QStringLiteral("pragma journal_mode=wal;"), debugPrefix);
    if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0
        && mode.compare(QLatin1String("memory"), Qt::CaseInsensitive) != 0)
        qDebug() << debugPrefix << "no write-ahead log, journal mode" << mode;
    // With a write-ahead log, full syncs the log at each commit, so a committed transaction
    // survives a power loss; the normal level could lose the latest ones.
    pragma(db, QStringLiteral("pragma synchronous=full;"), debugPrefix);
}

void SqlStorageDatabase::leaveWriteAheadLog(QSqlDatabase &db, const char *debugPrefix)
{
    if (!db.isOpen())
        return;
    const QString mode = pragma(db, QStringLiteral("pragma journal_mode;"), debugPrefix);
    if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        return;
    // Another connection on the file would otherwise hold this one for the driver's whole busy
    // time-out; it folds the log in itself when it closes.
    pragma(db, QStringLiteral("pragma busy_timeout=0;"), debugPrefix);
    // Switching to delete mode folds the log into the database file and removes it, which needs
    // the file to itself. If another connection prevents that, the checkpoint moves over what it
    // can.
    if (pragma(db, QStringLiteral("pragma journal_mode=delete;"), nullptr)
            .compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        pragma(db, QStringLiteral("pragma wal_checkpoint(truncate);"), debugPrefix);
}

void SqlStorageDatabase::close()
{
    // The cached queries hold on to the connection, so they must be gone before the journal mode
    // changes and the connection is removed.
    m_statements.clear();
    if (m_connectionName.isEmpty())
        return;
    leaveWriteAheadLog(m_db, "SqlStorageDatabase::close:");
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

SqlStorageDatabase::OpenResult SqlStorageDatabase::open(const QString &path, Ids ids,
                                                        const char *createDebugPrefix)
{
    // The path is stored even if opening fails later, while the data folder and the driver error
    // start empty.
    close();
    m_path = path;
    m_dataDir.clear();
    m_driverError.clear();
    if (path.isEmpty())
        return OpenResult::NoPath;

    const QSettings config(path + QStringLiteral("/config.ini"), QSettings::IniFormat);
    // For the path "/a" without this setting the data folder is "/a/Storage/"; with storageDir
    // "/b" it is "/b/Storage/", and the database stays at "/a/db.sqlite".
    const QString storageDir = config.value(QStringLiteral("storageDir"), path).toString();
    const QString dataDir = storageDir + QStringLiteral("/Storage/");
    if (!QDir().mkpath(path) || !QDir().mkpath(dataDir))
        return OpenResult::FolderFailed;
    // The data folder serves the files of the objects (previews, backups) even when the
    // database itself cannot be opened.
    m_dataDir = dataDir;

    // The prefix keeps storages of different kinds on one path apart, because addDatabase replaces
    // an existing connection of the same name.
    m_connectionName = m_connectionPrefix + path;
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(path + QStringLiteral("/db.sqlite"));
    if (!m_db.open()) {
        // The error text is taken before close() drops the connection; close() leaves it and the
        // data folder in place for the caller.
        m_driverError = m_db.lastError().text();
        qDebug() << createDebugPrefix << m_driverError;
        close();
        return OpenResult::DatabaseFailed;
    }
    // Generated ids come from SQLite and are not reused after a delete; otherwise id is an
    // ordinary column that SQLite does not fill in.
    const QString idColumn = ids == Ids::Generated
        ? QStringLiteral("id integer primary key autoincrement,")
        : QStringLiteral("id,");
    QSqlQuery create(m_db);
    if (!create.exec(QStringLiteral("create table if not exists ") + m_table + QStringLiteral(" (")
                     + idColumn + m_columns.join(QLatin1Char(',')) + QStringLiteral(");"))) {
        m_driverError = create.lastError().text();
        qDebug() << createDebugPrefix << m_driverError;
        close();
        return OpenResult::DatabaseFailed;
    }
    useWriteAheadLog(m_db, createDebugPrefix);
    return OpenResult::Opened;
}

// Id 12 with ".preview" gives "12.preview" in the data folder. The folder already ends in a slash,
// so nothing is put between.
QString SqlStorageDatabase::dataPath(qint64 id, const char *suffix) const
{
    return m_dataDir + QString::number(id) + QLatin1String(suffix);
}

// There is one query per statement text, and the reference is valid until close(). Asking for the
// same text again resets the query, so its rows must not be in use at that moment. A failed
// prepare is not reported here; it shows when the caller executes.
QSqlQuery &SqlStorageDatabase::prepared(const QString &statement)
{
    std::shared_ptr<QSqlQuery> &query = m_statements[statement];
    if (!query) {
        query = std::make_shared<QSqlQuery>(m_db);
        query->setForwardOnly(true);
        query->prepare(statement);
    }
    query->finish();
    return *query;
}

// SQLite does not nest transactions, so this fails while one is open.
bool SqlStorageDatabase::begin()
{
    return prepared(QStringLiteral("begin;")).exec();
}

// A failed commit can leave the transaction open, for instance when the database is busy, so the
// caller still has to roll back.
bool SqlStorageDatabase::commit()
{
    QSqlQuery &q = prepared(QStringLiteral("commit;"));
    if (q.exec())
        return true;
    m_driverError = q.lastError().text();
    return false;
}

void SqlStorageDatabase::rollback()
{
    // The result is ignored, as SQLite may have rolled back by itself after an error, and then
    // there is nothing left to undo.
    prepared(QStringLiteral("rollback;")).exec();
}

// Stores the counter as given, without adding to it, and leaves the other columns alone. An id
// without a row still gives true; error may be null.
bool SqlStorageDatabase::updateCounter(qint64 id, const QDateTime &modifiedAt, quint64 counter,
                                       QString *error)
{
    QSqlQuery &q = prepared(m_updateCounter);
    q.bindValue(QStringLiteral(":modifiedAt"), modifiedAt);
    q.bindValue(QStringLiteral(":counter"), counter);
    q.bindValue(QStringLiteral(":id"), id);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    return true;
}
