/*
 * Keeps the attributes of a folder's items in three SQLite tables: Files gives a name its id,
 * Attributes holds key and value rows that point to that id, and StorageAttr holds keys of the
 * storage itself, such as its UID. A successful open or create has to come first; while the
 * database is closed, reads answer null or empty and changes do nothing. The public methods that
 * change entries begin, commit and roll back a transaction, while removeKey, renameEntry and
 * removeEntries only run statements inside it, so a change of several rows happens whole or not at
 * all.
 */
#include "sqldiskstorage.h"

#include "diskstoragepaths.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

// This spelling is part of the stored format: storages are looked for under exactly this name, so
// with another one the existing databases would no longer be found.
const QString SqlDiskStorage::databaseName = QStringLiteral(".strorage.db");

namespace {

const char *const driver = "QSQLITE";

// Every statement is prepared and its values bound, so no name or value changes the SQL.
struct Statement
{
    // A statement that can't be prepared is logged here and remembered, so the chained bind calls
    // need no check and run answers false.
    Statement(const QSqlDatabase &database, const QString &sql) : query(database)
    {
        prepared = query.prepare(sql);
        if (!prepared)
            qDebug() << "SqlDiskStorage: can't prepare" << sql << query.lastError().text();
    }
    // Returns the statement itself, so a temporary can be prepared, bound and run in one
    // expression; it lives until that expression ends.
    Statement &bind(const QString &placeholder, const QVariant &value)
    {
        query.bindValue(placeholder, value);
        return *this;
    }
    bool run()
    {
        if (!prepared)
            return false;
        if (query.exec())
            return true;
        qDebug() << "SqlDiskStorage:" << query.lastQuery() << query.lastError().text();
        return false;
    }

    QSqlQuery query;
    bool prepared = false;
};

// The rows of a name's entry and everything below it: the name itself, or a name that
// begins with the name and "/". The prefix is compared as text, so "_" and "%" in a folder
// name match only themselves.
const char *const entryAndBelow =
    "(fileName = :name OR substr(fileName, 1, length(:below)) = :below)";

// Brings "docs/" and "docs" to the one form entries are stored under, "docs". A name of slashes
// alone becomes empty.
QString folderName(QString name)
{
    while (name.endsWith(QLatin1Char('/')))
        name.chop(1);
    return name;
}

} // namespace

// Qt keeps connections in a list by name, and adding one under a used name replaces the older. The
// UUID keeps the storages of a process, and the probes of findRoot, on separate connections.
SqlDiskStorage::SqlDiskStorage(QObject *parent)
    : IDiskStorage(parent),
      m_connectionName(QStringLiteral("storageDB_") + QUuid::createUuid().toString())
{
    m_database = QSqlDatabase::addDatabase(QLatin1String(driver), m_connectionName);
}

SqlDiskStorage::~SqlDiskStorage()
{
    close();
    // removeDatabase expects no QSqlDatabase object to refer to the connection any more, so the
    // member lets go of it first.
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

// Leaves m_root alone, because removeStorage still builds the path of the file from it after
// closing.
void SqlDiskStorage::close()
{
    if (m_database.isOpen())
        m_database.close();
}

bool SqlDiskStorage::hasDatabaseFile(const QString &folder)
{
    QString root = folder;
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    // A folder or a FIFO of that name is no database, and opening a FIFO would block.
    return QFileInfo(root + databaseName).isFile();
}

// The path is fully encoded because in a URI a plain "?" or "#" would end it: a folder "a#b" is
// passed as "a%23b", and only the appended "?mode=rw" is read as a parameter.
bool SqlDiskStorage::openDatabase(const QString &file)
{
    // The driver would make a missing file, so it is opened as a URI that only opens an
    // existing one: looking for a storage never leaves a database behind.
    m_database.setDatabaseName(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)
                               + QStringLiteral("?mode=rw"));
    // The option only counts when set before open(); without it SQLite would take the whole URI
    // for a file name.
    m_database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    if (m_database.open())
        return true;
    qDebug() << "SqlDiskStorage: can't open" << file << m_database.lastError().text();
    return false;
}

QString SqlDiskStorage::findRoot(const QString &path)
{
    // Walked by name, so that a folder that is gone still leads to the storage above it.
    QString folder = DiskStoragePaths::folderOf(path);
    for (;;) {
        if (hasDatabaseFile(folder)) {
            // A separate object tests the folder, so the storage open in this one stays open. A
            // file that proves to be no storage doesn't end the walk; the parents are still tried.
            SqlDiskStorage probe;
            if (probe.open(folder))
                return probe.rootPath();
        }
        if (folder == QLatin1String("/"))
            return QString();
        // One step up, keeping the ending "/": "/home/a/" becomes "/home/a", its last "/" is at 5,
        // and truncating to 6 leaves "/home/". A relative "a/" has no "/" left after the chop, so
        // -1 + 1 empties it and the walk ends.
        folder.chop(1);
        folder.truncate(folder.lastIndexOf(QLatin1Char('/')) + 1);
        if (folder.isEmpty())
            return QString();
    }
}

// The storage open so far is closed first, so it is gone even when the new folder turns out to be
// none. Success means that the three tables exist and a valid UID could be read.
bool SqlDiskStorage::open(const QString &rootFolder)
{
    close();
    m_root.clear();
    if (rootFolder.isEmpty() || !QFileInfo(rootFolder).isDir())
        return false;
    m_root = DiskStoragePaths::withSlash(rootFolder);
    if (!hasDatabaseFile(m_root) || !openDatabase(m_root + databaseName))
        return false;
    // Only reading until the file has proved to be a storage: anything else is left as it is.
    const QStringList tables = m_database.tables();
    for (const char *table : {"Files", "Attributes", "StorageAttr"}) {
        if (!tables.contains(QLatin1String(table))) {
            qDebug() << "SqlDiskStorage:" << m_root + databaseName << "is no storage database";
            close();
            m_root.clear();
            return false;
        }
    }
    // The tables alone are not enough: without a readable UID the storage would have no identity,
    // so it is refused.
    if (uid().isNull()) {
        close();
        m_root.clear();
        return false;
    }
    return true;
}

bool SqlDiskStorage::isOpen()
{
    return m_database.isOpen();
}

QUuid SqlDiskStorage::uid()
{
    if (!isOpen())
        return QUuid();
    Statement select(m_database,
                     QStringLiteral("SELECT attrValue FROM StorageAttr WHERE attrKey=:attrKey;"));
    select.bind(QStringLiteral(":attrKey"), QStringLiteral("UID"));
    if (!select.run() || !select.query.next())
        return QUuid();
    // Text that is no UUID gives a null QUuid, which open treats like a missing row.
    return QUuid(select.query.value(0).toString());
}

// Works in two stages: an empty file is made and filled with the tables and a new UID in one
// transaction, then open checks the result like any other storage.
bool SqlDiskStorage::create(const QString &rootFolder)
{
    if (rootFolder.isEmpty() || !QFileInfo(rootFolder).isDir())
        return false;
    const QString root = DiskStoragePaths::withSlash(rootFolder);
    const QString file = root + databaseName;
    // Whatever has the name already (a database, a broken link, a folder) is not replaced.
    if (QFileInfo(file).exists() || QFileInfo(file).isSymLink())
        return open(rootFolder);
    close();
    m_root.clear();
    {
        // The leading dot hides it from ordinary listings.
        QFile empty(file);
        // The file has to be made here because openDatabase opens only existing ones; SQLite takes
        // an empty file for an empty database. NewOnly fails if the name has been taken since the
        // check above, so a file made meanwhile is not overwritten. The enclosing block closes the
        // file before SQLite opens it.
        if (!empty.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            qDebug() << "SqlDiskStorage: can't create" << file << empty.errorString();
            return false;
        }
    }
    // From here on ok carries the first failure along: later steps are skipped by the
    // short-circuit and the cleanup below runs once for all of them.
    bool ok = openDatabase(file) && m_database.transaction();
    // Attributes.fileId holds a Files.id, but no foreign key is declared, so SQLite doesn't remove
    // the attributes of a deleted name; the code that deletes names has to do it.
    for (const char *sql : {"CREATE TABLE Files (id INTEGER PRIMARY KEY,fileName TEXT);",
                            "CREATE TABLE Attributes (id INTEGER PRIMARY KEY,fileId,attrKey,"
                            "attrValue);",
                            "CREATE TABLE StorageAttr (id INTEGER PRIMARY KEY,attrKey,attrValue);"}) {
        ok = ok && Statement(m_database, QLatin1String(sql)).run();
    }
    ok = ok
         && Statement(m_database,
                      QStringLiteral("INSERT INTO StorageAttr (attrKey,attrValue)VALUES(:attrKey,"
                                     ":attrValue)"))
                .bind(QStringLiteral(":attrKey"), QStringLiteral("UID"))
                .bind(QStringLiteral(":attrValue"), QUuid::createUuid().toString())
                .run();
    ok = ok && m_database.commit();
    if (!ok) {
        // A half-made database would look like a storage that is none.
        qDebug() << "SqlDiskStorage: can't set up" << file << m_database.lastError().text();
        // The transaction is ended and the connection closed before the file is deleted, so
        // nothing still uses it. Only the file made above can be removed here, as an existing one
        // has already led to open.
        m_database.rollback();
        close();
        QFile::remove(file);
        return false;
    }
    return open(rootFolder);
}

bool SqlDiskStorage::removeStorage()
{
    if (!isOpen())
        return false;
    close();
    if (!QFile::remove(m_root + databaseName))
        return false;
    m_root.clear();
    return true;
}

// Compares the whole name exactly, letter case included. -1 stands for both a missing name and a
// failed query.
qint64 SqlDiskStorage::fileId(const QString &name)
{
    Statement select(m_database, QStringLiteral("SELECT id FROM Files WHERE fileName = :fileName"));
    select.bind(QStringLiteral(":fileName"), name);
    if (!select.run() || !select.query.next())
        return -1;
    return select.query.value(0).toLongLong();
}

// Deletes one attribute of a name inside the caller's transaction. A name without an entry counts
// as success, since the key is absent already, which lets setAttribute call this for new names
// too.
bool SqlDiskStorage::removeKey(const QString &name, const QString &key)
{
    const qint64 id = fileId(name);
    if (id < 0)
        return true;
    if (!Statement(m_database,
                   QStringLiteral("DELETE FROM Attributes WHERE fileId=:fileId AND attrKey=:attrKey"))
             .bind(QStringLiteral(":fileId"), id)
             .bind(QStringLiteral(":attrKey"), key)
             .run())
        return false;
    Statement left(m_database, QStringLiteral("SELECT id FROM Attributes WHERE fileId=:fileId"));
    left.bind(QStringLiteral(":fileId"), id);
    if (!left.run())
        return false;
    if (left.query.next())
        return true;
    // A name without attributes keeps no row.
    return Statement(m_database, QStringLiteral("DELETE FROM Files WHERE id=:id"))
        .bind(QStringLiteral(":id"), id)
        .run();
}

// Replaces a value by deleting its row and inserting a new one, so a key has one row per name.
// Both happen in one transaction, so if the insert fails the old value comes back. An empty value
// that is not null is stored.
void SqlDiskStorage::setAttribute(const QString &name, const QString &key, const QString &value)
{
    if (!isOpen() || !m_database.transaction())
        return;
    bool ok = removeKey(name, key);
    if (ok && !value.isNull()) {
        // The id is looked up only now because removeKey may have deleted the row: if the key was
        // the name's only attribute, its Files row went with it and a new one is inserted below.
        qint64 id = fileId(name);
        if (id < 0) {
            ok = Statement(m_database,
                           QStringLiteral("INSERT INTO Files(fileName) VALUES (:fileName)"))
                     .bind(QStringLiteral(":fileName"), name)
                     .run();
            id = ok ? fileId(name) : -1;
        }
        // The key was removed above, so the value always goes in as a new row.
        ok = id >= 0
             && Statement(m_database,
                          QStringLiteral("INSERT INTO Attributes(fileId,attrKey,attrValue) VALUES "
                                         "(:fileId, :attrKey, :attrValue)"))
                    .bind(QStringLiteral(":fileId"), id)
                    .bind(QStringLiteral(":attrKey"), key)
                    .bind(QStringLiteral(":attrValue"), value)
                    .run();
    }
    if (!ok || !m_database.commit())
        m_database.rollback();
}

QString SqlDiskStorage::attribute(const QString &name, const QString &key)
{
    if (!isOpen())
        return QString();
    const qint64 id = fileId(name);
    if (id < 0)
        return QString();
    Statement select(m_database, QStringLiteral("SELECT attrValue FROM Attributes WHERE fileId = "
                                                ":id AND attrKey= :key;"));
    select.bind(QStringLiteral(":id"), id).bind(QStringLiteral(":key"), key);
    if (!select.run() || !select.query.next())
        return QString();
    // An empty value is stored as such and read back empty, not null.
    const QVariant value = select.query.value(0);
    return value.isNull() ? QString() : value.toString();
}

QStringList SqlDiskStorage::attributeKeys(const QString &name)
{
    QStringList keys;
    for (const auto &pair : attributes(name))
        keys.append(pair.first);
    return keys;
}

// The pairs come in whatever order SQLite returns them, as the query sets none. An unknown name
// and a failed query both give an empty list.
QList<QPair<QString, QString>> SqlDiskStorage::attributes(const QString &name)
{
    QList<QPair<QString, QString>> result;
    if (!isOpen())
        return result;
    const qint64 id = fileId(name);
    if (id < 0)
        return result;
    Statement select(m_database,
                     QStringLiteral("SELECT attrKey,attrValue FROM Attributes WHERE fileId=:fileId;"));
    select.bind(QStringLiteral(":fileId"), id);
    if (!select.run())
        return result;
    while (select.query.next())
        result.append({select.query.value(0).toString(), select.query.value(1).toString()});
    return result;
}

bool SqlDiskStorage::removeEntries(const QString &name, bool withOwnEntry)
{
    const QString own = withOwnEntry ? name : QString();
    const QString below = name + QLatin1Char('/');
    const QString where = QLatin1String(entryAndBelow);
    // The attributes go first because the subquery finds their ids through the Files rows; once
    // those were deleted, it would match nothing and the attributes would stay behind without a
    // name. With the name "a" and the prefix "a/", "a" and "a/x" go, while "ab" stays.
    bool ok = Statement(m_database,
                        QStringLiteral("DELETE FROM Attributes WHERE fileId IN (SELECT id FROM "
                                       "Files WHERE %1)")
                            .arg(where))
                  .bind(QStringLiteral(":name"), own)
                  .bind(QStringLiteral(":below"), below)
                  .run();
    ok = ok
         && Statement(m_database, QStringLiteral("DELETE FROM Files WHERE %1").arg(where))
                .bind(QStringLiteral(":name"), own)
                .bind(QStringLiteral(":below"), below)
                .run();
    return ok;
}

bool SqlDiskStorage::removePath(const QString &name)
{
    if (!isOpen())
        return false;
    // A folder is recognised in this storage, not relative to the process's current folder,
    // and everything below it goes with it, but no neighbour that merely begins alike.
    const bool folder = name.endsWith(QLatin1Char('/')) || QFileInfo(m_root + name).isDir();
    const QString base = folderName(name);
    // Only a name that is neither a folder nor has entries is reported as a failure. A folder
    // without any attributes passes and the deletes simply match no rows.
    if (!folder && fileId(base) < 0 && namesFrom(base).isEmpty())
        return false;
    if (!m_database.transaction())
        return false;
    if (!removeEntries(base, true) || !m_database.commit()) {
        m_database.rollback();
        return false;
    }
    return true;
}

// Moves the attributes of one name to another inside the caller's transaction. A name without an
// entry has nothing to move and counts as success, so files without attributes can be renamed too.
bool SqlDiskStorage::renameEntry(const QString &oldName, const QString &newName)
{
    // Without this test both ids below would be the same, and the first DELETE of the merge would
    // remove all attributes of the name.
    if (oldName == newName)
        return true;
    const qint64 oldId = fileId(oldName);
    if (oldId < 0)
        return true;
    const qint64 newId = fileId(newName);
    if (newId < 0) {
        return Statement(m_database, QStringLiteral("UPDATE Files SET fileName=:fileName WHERE id = :id"))
            .bind(QStringLiteral(":fileName"), newName)
            .bind(QStringLiteral(":id"), oldId)
            .run();
    }
    // The new name has an entry already: the moved keys replace its keys of the same name,
    // its other keys stay, and one row is left for the name.
    return Statement(m_database,
                     QStringLiteral("DELETE FROM Attributes WHERE fileId=:newId AND attrKey IN "
                                    "(SELECT attrKey FROM Attributes WHERE fileId=:oldId)"))
               .bind(QStringLiteral(":newId"), newId)
               .bind(QStringLiteral(":oldId"), oldId)
               .run()
           && Statement(m_database,
                        QStringLiteral("UPDATE Attributes SET fileId=:newId WHERE fileId=:oldId"))
                  .bind(QStringLiteral(":newId"), newId)
                  .bind(QStringLiteral(":oldId"), oldId)
                  .run()
           && Statement(m_database, QStringLiteral("DELETE FROM Files WHERE id=:id"))
                  .bind(QStringLiteral(":id"), oldId)
                  .run();
}

bool SqlDiskStorage::renameFile(const QString &oldName, const QString &newName)
{
    if (!isOpen() || !m_database.transaction())
        return false;
    if (!renameEntry(oldName, newName) || !m_database.commit()) {
        m_database.rollback();
        return false;
    }
    return true;
}

// Moves only what lies below the folder: for "docs/" the first five characters of the entry "docs"
// are "docs", not "docs/", so the folder's own entry stays and takes a renameFile of its own.
bool SqlDiskStorage::renameDirectory(const QString &oldFolder, const QString &newFolder)
{
    if (!isOpen())
        return false;
    const QString from = folderName(oldFolder) + QLatin1Char('/');
    const QString to = folderName(newFolder) + QLatin1Char('/');
    if (from == to)
        return true;
    Statement select(m_database, QStringLiteral("SELECT fileName FROM Files WHERE "
                                                "substr(fileName, 1, length(:below)) = :below"));
    select.bind(QStringLiteral(":below"), from);
    if (!select.run())
        return false;
    // The names are read completely before the first rename, so the updates can't change the rows
    // the query is still walking through.
    QStringList names;
    while (select.query.next())
        names.append(select.query.value(0).toString());
    if (!m_database.transaction())
        return false;
    for (const QString &name : qAsConst(names)) {
        // The old prefix is cut off by its length: from "docs/" to "papers/", "docs/a/b.txt" keeps
        // "a/b.txt" from position 5 and becomes "papers/a/b.txt". One failed entry undoes the
        // renames before it.
        if (!renameEntry(name, to + name.mid(from.size()))) {
            m_database.rollback();
            return false;
        }
    }
    if (!m_database.commit()) {
        m_database.rollback();
        return false;
    }
    return true;
}

QStringList SqlDiskStorage::namesFrom(const QString &name)
{
    QStringList names;
    if (!isOpen())
        return names;
    const QString base = folderName(name);
    // The comparison gives 0 for the name's own entry and 1 for the others, so ascending order
    // puts it first and the rest follow by id.
    Statement select(m_database, QStringLiteral("SELECT fileName FROM Files WHERE %1 ORDER BY "
                                                "fileName <> :name, id")
                                     .arg(QLatin1String(entryAndBelow)));
    select.bind(QStringLiteral(":name"), base).bind(QStringLiteral(":below"), base + QLatin1Char('/'));
    if (!select.run())
        return names;
    while (select.query.next())
        names.append(select.query.value(0).toString());
    return names;
}

// SQLite doesn't reorder the tables of a CROSS JOIN, so it goes through Attributes and looks up
// the name of a match by the primary key of Files. A path appears twice when two of its attributes
// match.
QStringList SqlDiskStorage::search(const QString &text)
{
    QStringList paths;
    if (!isOpen())
        return paths;
    // One row per matching attribute, in the order of the attributes, as one query.
    Statement select(m_database,
                     QStringLiteral("SELECT Files.fileName FROM Attributes CROSS JOIN Files ON "
                                    "Files.id = Attributes.fileId WHERE Attributes.attrValue LIKE "
                                    ":query;"));
    // An empty text gives "%%", which matches every value that is not null.
    select.bind(QStringLiteral(":query"), QLatin1Char('%') + text + QLatin1Char('%'));
    if (!select.run())
        return paths;
    while (select.query.next())
        paths.append(m_root + select.query.value(0).toString());
    return paths;
}
