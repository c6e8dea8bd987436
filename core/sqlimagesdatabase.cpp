/*
 * Keeps picture records in "images.sqlite" through one named Qt SQL connection that the object
 * owns from open to close. Opening drops the earlier connection, connects, brings the table up to
 * date and turns on the write-ahead log. The lookups and the delete go through run, which refuses
 * a closed database; setters go through update, because they bind two values. The find methods
 * keep "could not run" (the return value) apart from "no such row" (the found flag), while the
 * getters answer false for both. Output arguments for ids and values are written only on success.
 */
#include "sqlimagesdatabase.h"
#include "sqlstoragedatabase.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

const QString idPlaceholder = QStringLiteral(":id");

} // namespace

SqlImagesDatabase::~SqlImagesDatabase()
{
    close();
}

void SqlImagesDatabase::close()
{
    // The name, not isOpen(), tells whether there is something to undo: when the file could not be
    // opened, the connection is still registered under its name and has to be removed.
    if (m_connectionName.isEmpty())
        return;
    SqlStorageDatabase::leaveWriteAheadLog(m_db, "SqlImagesDatabase::close:");
    m_db.close();
    // removeDatabase needs every QSqlDatabase copy of the connection gone first, so the member is
    // replaced by an empty one before the name is removed.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
    m_folder.clear();
}

void SqlImagesDatabase::open(const QString &rootFolder)
{
    close();
    if (rootFolder.isEmpty())
        return;
    m_folder = QDir(rootFolder).absolutePath();
    // One name per folder; a second database on the same folder gets a numbered name, so that
    // it cannot take the connection away from the first.
    const QString base = QStringLiteral("imagesDB_") + m_folder;
    // For the folder "/a" the first object gets "imagesDB_/a", a second one "imagesDB_/a#2" and a
    // third "imagesDB_/a#3". A name is free again once its owner has closed.
    m_connectionName = base;
    for (int n = 2; QSqlDatabase::contains(m_connectionName); ++n)
        m_connectionName = base + QLatin1Char('#') + QString::number(n);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(m_folder + QStringLiteral("/images.sqlite"));
    // The failure is only logged. The object then stays closed, so its operations return false,
    // and the next open or the destructor removes the registered connection.
    if (!m_db.open()) {
        qDebug() << "SqlImagesDatabase::open:" << m_db.lastError().text();
        return;
    }
    migrate();
    SqlStorageDatabase::useWriteAheadLog(m_db, "SqlImagesDatabase::open:");
}

void SqlImagesDatabase::migrate()
{
    // Each step fails harmlessly on a table that has it already.
    QSqlQuery query(m_db);
    // A new table starts without refCount, which the last step adds; the two steps between only
    // matter for a table made with fewer columns.
    query.exec(QStringLiteral("create table if not exists tblImages(id integer primary key "
                              "autoincrement,serverId,modified,modifiedAt,serverUrl);"));
    query.exec(QStringLiteral("alter table tblImages add column serverId;"));
    query.exec(QStringLiteral("alter table tblImages add column serverUrl;"));
    // The fill runs only when the column was added just now. On later opens the alter fails
    // because the column exists, so counts stored since then are not reset to 1.
    if (query.exec(QStringLiteral("alter table tblImages add column refCount default 1;")))
        query.exec(QStringLiteral("update tblImages set refCount=1;"));
}

// On success the query stands before its first row, so a caller that wants a result still has to
// call next(). The query must have been built on m_db.
bool SqlImagesDatabase::run(QSqlQuery &query, const QString &statement,
                            const QString &placeholder, const QVariant &value)
{
    if (!m_db.isOpen())
        return false;
    if (!query.prepare(statement)) {
        qDebug() << "SqlImagesDatabase:" << query.lastError().text();
        return false;
    }
    query.bindValue(placeholder, value);
    if (!query.exec()) {
        qDebug() << "SqlImagesDatabase:" << query.lastError().text();
        return false;
    }
    return true;
}

// beforeCommit is called with the new row's id while the transaction is still open; if it returns
// false, the row is rolled back too. An empty function counts as agreement. The caller's id is
// assigned only after the commit, so on failure it keeps its old value.
bool SqlImagesDatabase::addImage(qint64 &id, const std::function<bool(qint64 id)> &beforeCommit,
                                 qint64 serverId, const QString &serverUrl)
{
    if (!m_db.isOpen())
        return false;
    // The row and what beforeCommit writes for it take effect together.
    m_db.transaction();
    QSqlQuery query(m_db);
    const auto undo = [this] {
        m_db.rollback();
        return false;
    };
    if (!query.prepare(QStringLiteral("insert into tblImages (serverId,modified,modifiedAt,"
                                      "serverUrl)values(:serverId,:modified,:modifiedAt,"
                                      ":serverUrl);")))
        return undo();
    query.bindValue(QStringLiteral(":serverId"), serverId);
    // A null text would be stored as NULL, which no lookup by URL finds again.
    query.bindValue(QStringLiteral(":serverUrl"),
                    serverUrl.isNull() ? QString(QLatin1String("")) : serverUrl);
    query.bindValue(QStringLiteral(":modified"), true);
    query.bindValue(QStringLiteral(":modifiedAt"), QDateTime::currentDateTime());
    if (!query.exec()) {
        qDebug() << "SqlImagesDatabase::addImage:" << query.lastError().text();
        return undo();
    }
    bool ok = false;
    const qint64 newId = query.lastInsertId().toLongLong(&ok);
    // The order matters: beforeCommit must not run without a valid id, because what it writes
    // belongs to that id.
    if (!ok || (beforeCommit && !beforeCommit(newId)))
        return undo();
    if (!m_db.commit()) {
        qDebug() << "SqlImagesDatabase::addImage:" << m_db.lastError().text();
        return undo();
    }
    id = newId;
    return true;
}

// True means that the statement ran, so removing an id that has no row also succeeds.
bool SqlImagesDatabase::removeImage(qint64 id)
{
    QSqlQuery query(m_db);
    return run(query, QStringLiteral("delete from tblImages where id=:id;"), idPlaceholder, id);
}

// The statement must contain :id besides the given placeholder. An id without a row changes
// nothing and still gives true.
bool SqlImagesDatabase::update(qint64 id, const QString &statement, const QString &placeholder,
                               const QVariant &value)
{
    if (!m_db.isOpen())
        return false;
    QSqlQuery query(m_db);
    if (!query.prepare(statement))
        return false;
    query.bindValue(placeholder, value);
    query.bindValue(idPlaceholder, id);
    return query.exec();
}

bool SqlImagesDatabase::setServerId(qint64 id, qint64 serverId)
{
    return update(id, QStringLiteral("update tblImages set serverId=:serverId where id=:id;"),
                  QStringLiteral(":serverId"), serverId);
}

bool SqlImagesDatabase::setServerUrl(qint64 id, const QString &url)
{
    // A null text would be stored as NULL, which no lookup by URL finds again.
    return update(id, QStringLiteral("update tblImages set serverUrl=:serverUrl where id=:id;"),
                  QStringLiteral(":serverUrl"), url.isNull() ? QString(QLatin1String("")) : url);
}

// The value is the first column of the first row, and it stays untouched when there is no row.
bool SqlImagesDatabase::selectValue(qint64 id, const QString &statement, QVariant &value)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!run(query, statement, idPlaceholder, id) || !query.next())
        return false;
    value = query.value(0);
    return true;
}

bool SqlImagesDatabase::getServerId(qint64 id, qint64 &serverId)
{
    QVariant value;
    if (!selectValue(id, QStringLiteral("select serverId from tblImages where id=:id;"), value))
        return false;
    // A NULL, as in rows that existed before the column was added, reads as 0, while a row added
    // without a server id holds -1.
    serverId = value.toLongLong();
    return true;
}

bool SqlImagesDatabase::getServerUrl(qint64 id, QString &url)
{
    QVariant value;
    if (!selectValue(id, QStringLiteral("select serverUrl from tblImages where id=:id;"), value))
        return false;
    url = value.toString();
    return true;
}

// With several matching rows the first one SQLite returns wins, as the statements set no order.
// When nothing matches, found is false, id is left alone and the result is still true.
bool SqlImagesDatabase::findId(const QString &statement, const QString &placeholder,
                               const QVariant &value, qint64 &id, bool &found)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!run(query, statement, placeholder, value))
        return false;
    found = query.next();
    if (found)
        id = query.value(0).toLongLong();
    return true;
}

bool SqlImagesDatabase::hasImage(qint64 id, bool &exists)
{
    qint64 ignored = -1;
    return findId(QStringLiteral("select id from tblImages where id=:id;"), idPlaceholder, id,
                  ignored, exists);
}

// Searching for -1 can match a picture added without a server id, because addImage stores that
// default as an ordinary value.
bool SqlImagesDatabase::findByServerId(qint64 serverId, qint64 &id, bool &found)
{
    return findId(QStringLiteral("select id from tblImages where serverId=:serverId;"),
                  QStringLiteral(":serverId"), serverId, id, found);
}

// A null URL is searched as empty text, the form in which addImage and setServerUrl store it,
// since an SQL comparison with NULL matches no row.
bool SqlImagesDatabase::findByServerUrl(const QString &url, qint64 &id, bool &found)
{
    return findId(QStringLiteral("select id from tblImages where serverUrl=:serverUrl;"),
                  QStringLiteral(":serverUrl"), url.isNull() ? QString(QLatin1String("")) : url,
                  id, found);
}
