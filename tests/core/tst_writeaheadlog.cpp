#include "sqlcategoriesstorage.h"
#include "sqldocumentsstorage.h"
#include "sqlfilesstorage.h"
#include "sqlimagesdatabase.h"
#include "sqlstoragemanager.h"
#include "testhome.h"
#include "testtypesconfig.h"

#include <QApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

// The SQLite files of the storages, record stores and images database use a write-ahead log
// while open, keep full syncs, and are one plain database file again once closed.
class TestWriteAheadLog : public QObject
{
    Q_OBJECT
private slots:
    void openFileUsesTheLogAndClosedFileIsOnePlainFile_data();
    void openFileUsesTheLogAndClosedFileIsOnePlainFile();
    void secondConnectionOnTheFileDoesNotHoldTheClose();

private:
    // The order matters: openAndWrite() switches on the plain numbers 0 to 3 and takes anything
    // else for Images, so a new or moved value has to be matched there.
    enum Kind { Documents, Categories, Files, Records, Images };
};

namespace {

// Opens the kind's store on the folder and writes one object; the returned object closes it.
std::shared_ptr<QObject> openAndWrite(int kind, const QString &folder, TestTypesConfig *types,
                                      QString &file, QString &table)
{
    // Fills in file and table for the caller only on success; a failed write gives a null pointer.
    // The shared pointer remembers the concrete type, so resetting it as a QObject pointer still
    // destroys the right store.
    switch (kind) {
    case 0: {
        auto s = std::make_shared<SqlDocumentsStorage>(types);
        s->open(folder);
        BaseDocumentDescr d;
        d.title = QStringLiteral("doc");
        if (!s->addObject(d))
            return {};
        file = QStringLiteral("db.sqlite");
        table = QStringLiteral("tblDocuments");
        return s;
    }
    case 1: {
        auto s = std::make_shared<SqlCategoriesStorage>(types);
        s->open(folder);
        BaseCategoryDescr d;
        d.title = QStringLiteral("cat");
        if (!s->addObject(d))
            return {};
        file = QStringLiteral("db.sqlite");
        table = QStringLiteral("tblCategories");
        return s;
    }
    case 2: {
        auto s = std::make_shared<SqlFilesStorage>(types);
        s->open(folder);
        BaseFileDescr d;
        d.title = QStringLiteral("file.txt");
        if (!s->addObject(d))
            return {};
        file = QStringLiteral("db.sqlite");
        table = QStringLiteral("tblFiles");
        return s;
    }
    case 3: {
        auto s = std::make_shared<SqlStorageManager>();
        SyncObject r;
        r.localId = 1;
        r.serverId = 2;
        if (!s->open(folder) || !s->addSyncObject(r))
            return {};
        file = QStringLiteral("sync.sqlite");
        table = QStringLiteral("objects");
        return s;
    }
    default: {
        // Not a QObject: held through a small owner.
        struct Owner : QObject
        {
            SqlImagesDatabase db;
        };
        // Nothing is added to this store, which is why the test makes no row count for images.
        auto s = std::make_shared<Owner>();
        s->db.open(folder);
        file = QStringLiteral("images.sqlite");
        table = QStringLiteral("tblImages");
        return s;
    }
    }
}

QString connectionOn(const QString &path)
{
    // The stores pick their own connection names, so the search goes by file. Paths are cleaned
    // first, so that "dir//db.sqlite" and "dir/db.sqlite" match. The false argument keeps Qt from
    // opening a closed connection as a side effect.
    for (const QString &name : QSqlDatabase::connectionNames()) {
        if (QDir::cleanPath(QSqlDatabase::database(name, false).databaseName())
            == QDir::cleanPath(path))
            return name;
    }
    return QString();
}

QVariant pragmaValue(const QString &connection, const QString &statement)
{
    QSqlQuery q(QSqlDatabase::database(connection, false));
    // An invalid value turns into an empty string or 0, which matches none of the values expected
    // by the callers.
    if (!q.exec(statement) || !q.next())
        return QVariant();
    return q.value(0);
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

void TestWriteAheadLog::openFileUsesTheLogAndClosedFileIsOnePlainFile_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("documents") << int(Documents);
    QTest::newRow("categories") << int(Categories);
    QTest::newRow("files") << int(Files);
    QTest::newRow("sync records") << int(Records);
    QTest::newRow("images") << int(Images);
}

void TestWriteAheadLog::openFileUsesTheLogAndClosedFileIsOnePlainFile()
{
    QFETCH(int, kind);
    QTemporaryDir dir;
    TestTypesConfig types;
    QString file, table;
    std::shared_ptr<QObject> store = openAndWrite(kind, dir.path(), &types, file, table);
    QVERIFY(store);
    const QString path = dir.filePath(file);
    const QString own = connectionOn(path);
    QVERIFY2(!own.isEmpty(), qPrintable(path));
    QCOMPARE(pragmaValue(own, QStringLiteral("pragma journal_mode;")).toString(),
             QStringLiteral("wal"));
    // This setting belongs to a connection, not to the file, so it must be asked on the store's
    // own connection.
    QCOMPARE(pragmaValue(own, QStringLiteral("pragma synchronous;")).toInt(), 2);   // FULL
    if (kind != Images)   // its only writes so far came before the switch
        QVERIFY(filesIn(dir.path()).contains(file + QStringLiteral("-wal")));

    // Drops the only owner, which closes the store. The connection must also be gone from Qt's
    // list, not just closed.
    store.reset();
    QVERIFY(connectionOn(path).isEmpty());
    const QStringList left = filesIn(dir.path());
    QVERIFY2(!left.contains(file + QStringLiteral("-wal")) && !left.contains(file + QStringLiteral("-shm")),
             qPrintable(left.join(QLatin1Char(' '))));
    {
        // Kept in a block so the handle is gone before removeDatabase().
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        // Write-ahead mode is recorded in the database file and would still read "wal" on a new
        // connection. "delete" shows that the store switched the file back before closing.
        QCOMPARE(pragmaValue(QStringLiteral("check"), QStringLiteral("pragma journal_mode;")).toString(),
                 QStringLiteral("delete"));
        if (kind != Images) {
            // The one row written must have moved from the log into the main file.
            QCOMPARE(pragmaValue(QStringLiteral("check"),
                                 QStringLiteral("select count(*) from ") + table).toInt(), 1);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

void TestWriteAheadLog::secondConnectionOnTheFileDoesNotHoldTheClose()
{
    QTemporaryDir dir;
    TestTypesConfig types;
    QString file, table;
    std::shared_ptr<QObject> first = openAndWrite(Documents, dir.path(), &types, file, table);
    QVERIFY(first);
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(dir.filePath(file));
        QVERIFY(other.open());
        // SQLite touches the file only when it is first used, so this query makes the second
        // connection really take part. It is finished on return and holds no read lock.
        QCOMPARE(pragmaValue(QStringLiteral("other"), QStringLiteral("select count(*) from ") + table)
                     .toInt(), 1);
        QElapsedTimer timer;
        timer.start();
        // Leaving write-ahead mode needs the file to itself, which the second connection prevents.
        first.reset();
        // The driver's busy time-out is seconds; the close must not wait for it.
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    // Looked at only after the second connection has closed: SQLite folds the log in and deletes
    // it when the last connection goes.
    const QStringList left = filesIn(dir.path());
    QVERIFY2(!left.contains(file + QStringLiteral("-wal")), qPrintable(left.join(QLatin1Char(' '))));
}

LUMENHALL_TEST_MAIN(TestWriteAheadLog)
#include "tst_writeaheadlog.moc"
