/*
 * Exercises attribute storages, each an SQLite file in its root folder that keeps attributes under
 * names relative to that root. SqlDiskStorage is tested directly for creating, opening and row
 * handling, and DiskStorageManager for finding the right storage from an absolute path and for
 * copying, moving and removing attributes. Each test works in its own temporary folder with a
 * fresh manager instance, since the manager is shared by the process. DatabaseLook opens a
 * separate connection to the same file, so checks see what reached the disk and not what the
 * storage remembers.
 */
#include "diskstoragemanager.h"
#include "readonlypath.h"
#include "sqldiskstorage.h"
#include "testhome.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A second connection to a storage's database, to see what was really stored.
class DatabaseLook
{
public:
    // Qt keeps connections in a process-wide table by name, and adding a name twice replaces the
    // first, so each look gets a random one. SQLite creates a missing file once something is
    // written, which badDatabaseIsNoStorage() uses to build its faulty databases.
    explicit DatabaseLook(const QString &file)
        : m_name(QStringLiteral("look_") + QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        db.open();
    }
    // A connection should be removed only when no QSqlDatabase or query on it is left. Objects
    // taken from database() must therefore go out of scope before the look does.
    ~DatabaseLook() { QSqlDatabase::removeDatabase(m_name); }

    // Values are bound in order to the question marks in the statement. A failing statement only
    // prints a warning and gives an empty list, so an error looks like "no rows" to the caller.
    QList<QVariantList> rows(const QString &sql, const QVariantList &values = {})
    {
        QList<QVariantList> result;
        QSqlQuery query(QSqlDatabase::database(m_name));
        if (!query.prepare(sql))
            qWarning() << query.lastError().text();
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (!query.exec())
            qWarning() << sql << query.lastError().text();
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row.append(query.value(i));
            result.append(row);
        }
        return result;
    }
    // The nested value(0) calls turn a missing result into 0, so a missing table counts as empty.
    // The table name is pasted into the statement and must be a plain literal.
    int count(const QString &table) { return rows("SELECT count(*) FROM " + table).value(0).value(0).toInt(); }
    bool exec(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        return query.exec(sql);
    }
    QSqlDatabase database() { return QSqlDatabase::database(m_name); }

private:
    QString m_name;
};

// The hash shows changed content and the modification time shows a rewrite with the same content.
// Only for regular files: reading a pipe here would block.
QByteArray fingerprint(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "unreadable";
    QFileInfo info(path);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex() + ' '
           + QByteArray::number(info.lastModified().toMSecsSinceEpoch());
}

QStringList storageFilesBelow(const QString &folder)
{
    QStringList found;
    // The database name starts with a dot, so Hidden is needed to see it. Dirs and System are
    // there so that a folder, a pipe or a dangling link of that name is found as well.
    QDirIterator it(folder, {SqlDiskStorage::databaseName},
                    QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    return found;
}

} // namespace

class TestDiskStorages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void createMakesHiddenDatabaseWithUid();
    void createOnExistingStorageKeepsUid();
    void rootsWithUnusualNames_data();
    void rootsWithUnusualNames();
    void createInReadOnlyFolderLeavesNothing();
    void badDatabaseIsNoStorage_data();
    void badDatabaseIsNoStorage();
    void browsingCreatesNoDatabase();
    void oneStorageUnderManySpellings_data();
    void oneStorageUnderManySpellings();
    void setAttributeRows();
    void namesAreStoredAsTheyAre_data();
    void namesAreStoredAsTheyAre();
    void idsBeyondSixteenBits();
    void removePathTakesFolderAndItsContentsOnly_data();
    void removePathTakesFolderAndItsContentsOnly();
    void renameFileKeepsAttributes();
    void renameDirectoryComparesPrefixes();
    void searchIsLikeWithWildcards();
    void storageForPathTakesLongestRoot();
    void storageForPathOpensUnlistedStorageOnce();
    void attributesByAbsolutePath();
    void copyAttributesWithinOneStorage();
    void moveFolderCarriesItsContents();
    void moveFolderAcrossStorages();
    void removeStorageKeepsFiles();
    void removeAttributesOfFolder();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString mkdir(const QString &name)
    {
        QDir().mkpath(path(name));
        return path(name);
    }
    void touch(const QString &name)
    {
        QFile file(path(name));
        file.open(QIODevice::WriteOnly);
    }
    DiskStorageManager *manager() { return DiskStorageManager::instance(); }
    // A storage made and listed by the manager.
    SqlDiskStorage *makeStorage(const QString &name)
    {
        // The manager knows a storage by its canonical root with a closing "/", so the lookup has
        // to resolve links in the temporary path first. The pointer stays with the manager: tests
        // don't delete it and must not use it after resetInstance() or removeStorage().
        mkdir(name);
        if (!manager()->createStorage(path(name)))
            return nullptr;
        return manager()->storageByRoot(QFileInfo(path(name)).canonicalFilePath() + "/");
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDiskStorages::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    DiskStorageManager::resetInstance();
}

void TestDiskStorages::cleanup()
{
    // The manager goes before the folder, so that no listed storage is left holding a database
    // whose file has been deleted.
    DiskStorageManager::resetInstance();
    m_dir.reset();
}

void TestDiskStorages::createMakesHiddenDatabaseWithUid()
{
    mkdir("store");
    SqlDiskStorage storage;
    QVERIFY(storage.create(path("store")));
    QVERIFY(storage.isOpen());
    const QString root = QFileInfo(path("store")).canonicalFilePath() + "/";
    QCOMPARE(storage.rootPath(), root);
    const QString file = root + ".strorage.db";
    QVERIFY(QFileInfo(file).isFile());
    QVERIFY(QFileInfo(file).isHidden());
    DatabaseLook look(file);
    const QStringList tables = look.database().tables();
    // Compared as sets, because the order in which tables are reported carries no meaning here.
    QCOMPARE(QSet<QString>(tables.begin(), tables.end()),
             (QSet<QString>{"Files", "Attributes", "StorageAttr"}));
    const auto uidRows = look.rows("SELECT attrKey, attrValue FROM StorageAttr");
    QCOMPARE(uidRows.size(), 1);
    QCOMPARE(uidRows[0][0].toString(), QString("UID"));
    const QString text = uidRows[0][1].toString();
    // The UID is checked as a value and then as text, since QUuid would also accept other
    // spellings, such as upper case, which may not be written.
    QCOMPARE(QUuid(text), storage.uid());
    QVERIFY(!storage.uid().isNull());
    QCOMPARE(text, storage.uid().toString());   // braced, lower case
    QCOMPARE(text, text.toLower());
}

void TestDiskStorages::createOnExistingStorageKeepsUid()
{
    mkdir("store");
    QUuid uid;
    {
        // The inner block destroys the first storage before the next one opens the file, so the
        // UID has to come from the disk. create() on an existing storage opens it and makes no new
        // one, with or without a closing slash.
        SqlDiskStorage first;
        QVERIFY(first.create(path("store")));
        uid = first.uid();
    }
    SqlDiskStorage second;
    QVERIFY(second.create(path("store") + "/"));
    QCOMPARE(second.uid(), uid);
    SqlDiskStorage third;
    QVERIFY(third.open(path("store")));
    QCOMPARE(third.uid(), uid);
}

void TestDiskStorages::rootsWithUnusualNames_data()
{
    QTest::addColumn<QString>("folder");
    // In a file URI, "%" starts an escape, "#" a fragment and "?" the parameters. A path put into
    // one without escaping would lead to another file, for instance one named "50% ".
    QTest::newRow("percent, hash, question mark") << "50% #1?x=y";
    QTest::newRow("blanks") << "my files";
    QTest::newRow("non-ascii") << QString::fromUtf8("Документы 年");
    QTest::newRow("quote and semicolon") << "it's; here";
}

void TestDiskStorages::rootsWithUnusualNames()
{
    QFETCH(QString, folder);
    mkdir(folder);
    QUuid uid;
    {
        SqlDiskStorage storage;
        QVERIFY(storage.create(path(folder)));
        uid = storage.uid();
        storage.setAttribute("a.txt", "descr", "kept");
    }
    QVERIFY(QFileInfo(path(folder) + "/.strorage.db").isFile());
    // Nothing was made under a name the address of the database could be mistaken for.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{folder});
    SqlDiskStorage again;
    QVERIFY(again.open(path(folder)));
    QCOMPARE(again.uid(), uid);
    QCOMPARE(again.attribute("a.txt", "descr"), QString("kept"));
    // The manager has not met this storage yet, so it has to find and open it from the path of a
    // file that doesn't exist.
    QCOMPARE(manager()->storageForPath(path(folder) + "/a.txt")->uid(), uid);
}

void TestDiskStorages::createInReadOnlyFolderLeavesNothing()
{
    mkdir("locked");
    ReadOnlyPath locked(path("locked"));
    // Where write access can't be taken away, creating would succeed and the test would prove
    // nothing.
    if (!locked.isActive())
        QSKIP("can't make a folder read-only here");
    SqlDiskStorage storage;
    QVERIFY(!storage.create(path("locked")));
    // A failed attempt must leave no trace in either place: no entry in the manager's list and no
    // half-made database in the folder.
    QVERIFY(!manager()->createStorage(path("locked")));
    QVERIFY(manager()->storages().isEmpty());
    QCOMPARE(QDir(path("locked")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void TestDiskStorages::badDatabaseIsNoStorage_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("not sqlite") << "text";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("table missing") << "noAttributes";
    QTest::newRow("no uid row") << "noUid";
    QTest::newRow("malformed uid") << "badUid";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a fifo") << "fifo";
    QTest::newRow("dangling link") << "dangling";
}

// Places one kind of faulty database in the folder, then tries every way of opening or creating a
// storage there. All must refuse, report nothing through storagesChanged, and leave the file
// exactly as it was; create() in particular may not replace it.
void TestDiskStorages::badDatabaseIsNoStorage()
{
    QFETCH(QString, kind);
    const QString folder = mkdir("store");
    const QString file = folder + "/.strorage.db";
    if (kind == "text") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("This is a note, not a database.\n");
    } else if (kind == "empty") {
        touch("store/.strorage.db");
    } else if (kind == "folder") {
        QVERIFY(QDir().mkdir(file));
    } else if (kind == "fifo") {
        QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else if (kind == "dangling") {
        QVERIFY(QFile::link(path("nowhere"), file));
    } else {
        // The look creates the file itself, and its block ends before the storage tries to open
        // it. In the noUid row all three tables are there and only the UID row is absent.
        DatabaseLook look(file);
        QVERIFY(look.exec("CREATE TABLE Files (id INTEGER PRIMARY KEY,fileName TEXT);"));
        if (kind != "noAttributes")
            QVERIFY(look.exec("CREATE TABLE Attributes (id INTEGER PRIMARY KEY,fileId,attrKey,attrValue);"));
        QVERIFY(look.exec("CREATE TABLE StorageAttr (id INTEGER PRIMARY KEY,attrKey,attrValue);"));
        if (kind == "badUid")
            QVERIFY(look.exec("INSERT INTO StorageAttr (attrKey,attrValue) VALUES ('UID','{not-a-uuid}')"));
    }
    // Only regular files get a fingerprint; reading the pipe would block. The empty file matters
    // most here, because SQLite takes a file of zero length for a new database and would fill it
    // on the first write.
    const QByteArray before = QFileInfo(file).isFile() ? fingerprint(file) : QByteArray();
    QSignalSpy changed(manager(), &DiskStorageManager::storagesChanged);

    SqlDiskStorage storage;
    QVERIFY(!storage.open(folder));
    QVERIFY(!storage.isOpen());
    QVERIFY(storage.uid().isNull());
    QVERIFY(storage.findRoot(folder + "/a.txt").isEmpty());
    QVERIFY(!storage.create(folder));
    QVERIFY(!manager()->openStorage(folder));
    QVERIFY(!manager()->createStorage(folder));
    QVERIFY(!manager()->storageForPath(folder + "/a.txt"));
    QVERIFY(manager()->storages().isEmpty());
    QCOMPARE(changed.count(), 0);
    if (!before.isEmpty())
        QCOMPARE(fingerprint(file), before);
    if (kind == "folder")
        QVERIFY(QFileInfo(file).isDir());
    // Opening the database through the dangling link could create its target, so the target is
    // checked as well.
    if (kind == "dangling")
        QVERIFY(!QFileInfo::exists(path("nowhere")));
    // Nothing was left beside it either.
    QVERIFY(!QFileInfo::exists(file + "-journal"));
}

void TestDiskStorages::browsingCreatesNoDatabase()
{
    mkdir("tree/a/b");
    touch("tree/a/b/file.txt");
    // A folder, a file, a missing file, a closing slash and a path whose parents don't exist.
    // Without a storage above it, reading gives null, setting is dropped silently, and removing
    // returns false.
    for (const QString &p : {path("tree"), path("tree/a/b/file.txt"), path("tree/a/b/missing.txt"),
                             path("tree/a/"), path("nothing/here")}) {
        QVERIFY(!manager()->storageForPath(p));
        QVERIFY(manager()->attribute(p, "keywords").isNull());
        manager()->setAttribute(p, "keywords", "x");
        QVERIFY(!manager()->removeAttributes(p));
        SqlDiskStorage storage;
        QVERIFY(storage.findRoot(p).isEmpty());
        QVERIFY(!storage.open(p));
    }
    QVERIFY(!manager()->openStorage(path("tree/a")));
    // The names are looked up on disk, so a database created by any of the calls above is found
    // wherever in the tree it was put.
    QCOMPARE(storageFilesBelow(m_dir->path()), QStringList());
    QVERIFY(manager()->storages().isEmpty());
}

void TestDiskStorages::oneStorageUnderManySpellings_data()
{
    QTest::addColumn<QString>("spelling");
    QTest::newRow("through a link") << "link";
    QTest::newRow("double slash") << "real//";
    QTest::newRow("dot segment") << "real/./";
    QTest::newRow("parent segment") << "real/sub/..";
}

void TestDiskStorages::oneStorageUnderManySpellings()
{
    QFETCH(QString, spelling);
    // The sub folder has to exist, since "real/sub/.." can only be resolved on disk through a real
    // folder.
    mkdir("real/sub");
    QVERIFY(QFile::link(path("real"), path("link")));
    SqlDiskStorage *storage = makeStorage("real");
    QVERIFY(storage);
    QSignalSpy changed(manager(), &DiskStorageManager::storagesChanged);
    const QString other = m_dir->path() + "/" + spelling;
    QCOMPARE(manager()->openStorage(other), storage);
    QVERIFY(manager()->createStorage(other));
    // The file x.txt doesn't exist, so the path can't be resolved as a whole; its existing part
    // must lead to the same root for each spelling.
    QCOMPARE(manager()->storageForPath(other + "/sub/x.txt"), storage);
    QCOMPARE(manager()->storages().size(), 1);
    // The storage was listed before the spy was set up, so opening or creating it again by another
    // spelling is no change and sends no signal.
    QCOMPARE(changed.count(), 0);
    // Written by one spelling, then read by the plain path and by the name relative to the root.
    // All three must meet in the same row, stored as "sub/x.txt".
    manager()->setAttribute(other + "/sub/x.txt", "keywords", "k");
    QCOMPARE(manager()->attribute(path("real/sub/x.txt"), "keywords"), QString("k"));
    QCOMPARE(storage->attribute("sub/x.txt", "keywords"), QString("k"));

    // A fresh manager that first meets the storage by the other spelling lists it once too.
    DiskStorageManager::resetInstance();
    QVERIFY(manager()->storageForPath(other + "/sub/x.txt"));
    QVERIFY(manager()->openStorage(path("real")));
    QCOMPARE(manager()->storages().size(), 1);
}

// Follows the rows behind setAttribute(): one row in Files per name, one in Attributes per name
// and key. Setting a key again updates its row instead of adding a second.
void TestDiskStorages::setAttributeRows()
{
    SqlDiskStorage *storage = makeStorage("store");
    QVERIFY(storage);
    DatabaseLook look(storage->rootPath() + ".strorage.db");
    storage->setAttribute("docs/report.txt", "keywords", "annual,report");
    QCOMPARE(look.count("Files"), 1);
    QCOMPARE(look.count("Attributes"), 1);
    QCOMPARE(look.rows("SELECT fileName FROM Files")[0][0].toString(), QString("docs/report.txt"));
    storage->setAttribute("docs/report.txt", "keywords", "changed");
    QCOMPARE(look.count("Attributes"), 1);
    QCOMPARE(storage->attribute("docs/report.txt", "keywords"), QString("changed"));
    // An empty string is a value and gets a row; a null QString means the key is not set. Reading
    // must keep the two apart, so callers test with isNull().
    storage->setAttribute("docs/report.txt", "descr", "");
    QCOMPARE(look.count("Attributes"), 2);
    QVERIFY(!storage->attribute("docs/report.txt", "descr").isNull());
    QVERIFY(storage->attribute("docs/report.txt", "descr").isEmpty());
    QVERIFY(storage->attribute("docs/report.txt", "other").isNull());
    QCOMPARE(storage->attributeKeys("docs/report.txt"), (QStringList{"keywords", "descr"}));
    // Setting null deletes the key. When the last key goes, the row in Files goes with it, so no
    // names without attributes pile up.
    storage->setAttribute("docs/report.txt", "keywords", QString());
    storage->setAttribute("docs/report.txt", "descr", QString());
    QCOMPARE(look.count("Files"), 0);
    QCOMPARE(look.count("Attributes"), 0);
    QVERIFY(storage->attributeKeys("docs/report.txt").isEmpty());
    // Renaming a name without attributes succeeds, as there is nothing to carry over, and must not
    // create a row for the new name.
    QVERIFY(storage->renameFile("never/was", "there"));
    QCOMPARE(look.count("Files"), 0);
}

void TestDiskStorages::namesAreStoredAsTheyAre_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("quote") << "it's/o'clock.txt" << "l'été";
    QTest::newRow("percent") << "100%/50% off.txt" << "50% sure";
    QTest::newRow("underscore") << "a_b/c_d.txt" << "snake_case";
    QTest::newRow("newline") << "two\nlines.txt" << "first\nsecond";
    QTest::newRow("non-ascii") << QString::fromUtf8("Документы/отчёт 年.txt")
                               << QString::fromUtf8("годовой отчёт");
    // Put into a statement as text, this name would end the quoted string and run what follows.
    // Bound as a value it is an ordinary name, and both tables are still there to be read below.
    QTest::newRow("sql-ish") << "x'); DROP TABLE Files;--" << "'; DELETE FROM Attributes;--";
}

void TestDiskStorages::namesAreStoredAsTheyAre()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    SqlDiskStorage *storage = makeStorage("store");
    QVERIFY(storage);
    storage->setAttribute(name, "descr", value);
    QCOMPARE(storage->attribute(name, "descr"), value);
    DatabaseLook look(storage->rootPath() + ".strorage.db");
    QCOMPARE(look.rows("SELECT fileName FROM Files")[0][0].toString(), name);
    QCOMPARE(look.rows("SELECT attrValue FROM Attributes")[0][0].toString(), value);
    // The value is used as a search pattern for itself. Its "%" and "_" act as wildcards there,
    // but each also matches its own character, so the entry is still found.
    QCOMPARE(storage->search(value), QStringList{storage->rootPath() + name});
    // Through the manager by absolute path, for names that are paths on this system.
    if (!name.contains('\n')) {
        QCOMPARE(manager()->attribute(storage->rootPath() + name, "descr"), value);
    }
}

void TestDiskStorages::idsBeyondSixteenBits()
{
    SqlDiskStorage *storage = makeStorage("store");
    QVERIFY(storage);
    // More ids than a signed 16-bit number can hold. Ids are set equal to the number in the name,
    // so a mix-up shows at once: id 40000 folded by 32768 would land on f7232.
    const int count = 40000;
    {
        DatabaseLook look(storage->rootPath() + ".strorage.db");
        QSqlDatabase db = look.database();
        // One transaction for all 80000 inserts; otherwise SQLite would commit each one to disk by
        // itself. It is committed and the look closed before the storage reads.
        QVERIFY(db.transaction());
        QSqlQuery files(db);
        QVERIFY(files.prepare("INSERT INTO Files(id, fileName) VALUES (?, ?)"));
        QSqlQuery attrs(db);
        QVERIFY(attrs.prepare("INSERT INTO Attributes(fileId, attrKey, attrValue) VALUES (?, 'descr', ?)"));
        for (int i = 1; i <= count; ++i) {
            files.addBindValue(i);
            files.addBindValue(QString("f%1").arg(i));
            QVERIFY(files.exec());
            attrs.addBindValue(i);
            attrs.addBindValue(QString("v%1").arg(i));
            QVERIFY(attrs.exec());
        }
        QVERIFY(db.commit());
    }
    // 32,768 and 65,536 apart are what 16 bits would fold together.
    for (int i : {1, 7232, 32767, 32768, 32769, 39999, 40000}) {
        QCOMPARE(storage->attribute(QString("f%1").arg(i), "descr"), QString("v%1").arg(i));
        QCOMPARE(storage->attributes(QString("f%1").arg(i)).size(), 1);
    }
    // Each change is followed by a look at the entry 32768 below. Setting a key on f40000 must not
    // show on f7232, and removing f39999 must leave f7231.
    storage->setAttribute("f40000", "keywords", "late");
    QVERIFY(storage->attribute("f7232", "keywords").isNull());
    QCOMPARE(storage->attribute("f40000", "keywords"), QString("late"));
    // SQLite gives a new row the highest id plus one, here 40001, whose partner 32768 below is
    // f7233.
    storage->setAttribute("new one", "descr", "newest");
    QCOMPARE(storage->attribute("new one", "descr"), QString("newest"));
    QCOMPARE(storage->attribute("f7233", "descr"), QString("v7233"));
    QCOMPARE(storage->search("newest"), QStringList{storage->rootPath() + "new one"});
    QCOMPARE(storage->search("v39999"), QStringList{storage->rootPath() + "f39999"});
    QVERIFY(storage->removePath("f39999"));
    QCOMPARE(storage->attribute("f7231", "descr"), QString("v7231"));
    QVERIFY(storage->renameFile("f40000", "renamed"));
    QCOMPARE(storage->attribute("renamed", "keywords"), QString("late"));
    QCOMPARE(storage->attribute("f7232", "descr"), QString("v7232"));
}

void TestDiskStorages::removePathTakesFolderAndItsContentsOnly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("left");
    // Each of these contains "docs" but lies outside the folder: a longer file name, a longer
    // folder name, and an entry of that name in another folder.
    const QStringList neighbours{"docs.txt", "docsextra/x", "other/docs"};
    QTest::newRow("existing folder") << "docs" << neighbours;
    QTest::newRow("trailing slash") << "docs/" << neighbours;
    // This folder never exists on disk, yet its entry and the one inside it must go. Whether a
    // name stands for a folder therefore can't depend on finding it there.
    QTest::newRow("folder that is gone") << "gone" << (QStringList{"docs", "docs.txt", "docs/a.txt",
                                                                   "docs/sub/b.txt", "docsextra/x",
                                                                   "other/docs"});
}

void TestDiskStorages::removePathTakesFolderAndItsContentsOnly()
{
    QFETCH(QString, name);
    QFETCH(QStringList, left);
    SqlDiskStorage *storage = makeStorage("store");
    QVERIFY(storage);
    mkdir("store/docs/sub");
    // The process works elsewhere, where "docs" is a file: that must not matter.
    mkdir("cwd");
    touch("cwd/docs");
    const QString oldCwd = QDir::currentPath();
    QDir::setCurrent(path("cwd"));
    // The check below walks this list in the same order, so the expected lists have to keep it,
    // with the two "gone" entries last.
    const QStringList all{"docs", "docs.txt", "docs/a.txt", "docs/sub/b.txt", "docsextra/x",
                          "other/docs", "gone", "gone/inside"};
    for (const QString &entry : all)
        storage->setAttribute(entry, "keywords", entry);
    QVERIFY(storage->removePath(name));
    QDir::setCurrent(oldCwd);
    QStringList present;
    for (const QString &entry : all) {
        if (!storage->attribute(entry, "keywords").isNull())
            present.append(entry);
    }
    // The data rows for "docs" list only the neighbours, so the untouched "gone" entries are added
    // here. The "gone" row already lists all that stays.
    if (name == "gone")
        QCOMPARE(present, left);
    else
        QCOMPARE(present, (left + QStringList{"gone", "gone/inside"}));
    // The result tells whether anything was removed: a name without entries gives false.
    QVERIFY(!storage->removePath("never-there"));
}

void TestDiskStorages::renameFileKeepsAttributes()
{
    SqlDiskStorage *storage = makeStorage("store");
    storage->setAttribute("a.txt", "keywords", "one");
    storage->setAttribute("a.txt", "descr", "from a");
    storage->setAttribute("b.txt", "descr", "old b");
    storage->setAttribute("b.txt", "other", "kept");
    QVERIFY(storage->renameFile("a.txt", "c.txt"));
    QVERIFY(storage->attributes("a.txt").isEmpty());
    QCOMPARE(storage->attribute("c.txt", "descr"), QString("from a"));
    // Onto a name with an entry: its keys of the same name are replaced, the rest stay.
    QVERIFY(storage->renameFile("c.txt", "b.txt"));
    QCOMPARE(storage->attribute("b.txt", "descr"), QString("from a"));
    QCOMPARE(storage->attribute("b.txt", "keywords"), QString("one"));
    QCOMPARE(storage->attribute("b.txt", "other"), QString("kept"));
    DatabaseLook look(storage->rootPath() + ".strorage.db");
    // Both renames have to clear the row of the old name, so a.txt and c.txt are gone and the
    // merged b.txt is the one row left.
    QCOMPARE(look.count("Files"), 1);
}

// The folder prefix must be compared character by character. With LIKE, "_" would let a_b/ match
// axb/3, "%" would let 50%/ match 50x/6, and ignoring case would take in A_B/7. The closing slash
// keeps a_bc/4 out.
void TestDiskStorages::renameDirectoryComparesPrefixes()
{
    SqlDiskStorage *storage = makeStorage("store");
    const QStringList names{"a_b/1", "a_b/sub/2", "axb/3", "a_bc/4", "50%/5", "50x/6", "A_B/7"};
    for (const QString &name : names)
        storage->setAttribute(name, "descr", name);
    QVERIFY(storage->renameDirectory("a_b/", "new/"));
    QVERIFY(storage->renameDirectory("50%/", "half/"));
    QCOMPARE(storage->attribute("new/1", "descr"), QString("a_b/1"));
    QCOMPARE(storage->attribute("new/sub/2", "descr"), QString("a_b/sub/2"));
    QCOMPARE(storage->attribute("half/5", "descr"), QString("50%/5"));
    for (const char *untouched : {"axb/3", "a_bc/4", "50x/6", "A_B/7"})
        QCOMPARE(storage->attribute(untouched, "descr"), QString(untouched));
    QVERIFY(storage->attributes("a_b/1").isEmpty());
}

// search() looks for the text anywhere in a value, ignores case for these words, and lets "%" and
// "_" through as wildcards. Results are absolute paths, made of the root and the stored name.
void TestDiskStorages::searchIsLikeWithWildcards()
{
    SqlDiskStorage *storage = makeStorage("store");
    storage->setAttribute("price.txt", "descr", "costs 500");
    storage->setAttribute("report.txt", "descr", "Annual Report");
    storage->setAttribute("report.txt", "keywords", "report,annual");
    storage->setAttribute("plain.txt", "descr", "nothing");
    const QString root = storage->rootPath();
    // The "%" matches any run of characters, so "50%" finds "costs 500" although that value holds
    // no percent sign.
    QCOMPARE(storage->search("50%"), QStringList{root + "price.txt"});
    QCOMPARE(storage->search("annual report"), QStringList{root + "report.txt"});
    // One result per matching attribute.
    QCOMPARE(storage->search("ANNUAL"), (QStringList{root + "report.txt", root + "report.txt"}));
    QCOMPARE(storage->search("n_thing"), QStringList{root + "plain.txt"});
    QVERIFY(storage->search("absent").isEmpty());
}

void TestDiskStorages::storageForPathTakesLongestRoot()
{
    SqlDiskStorage *outer = makeStorage("data");
    // Creating a storage inside another makes a second one instead of returning the outer one.
    SqlDiskStorage *inner = makeStorage("data/photos");
    QVERIFY(outer && inner && outer != inner);
    mkdir("data/photos/2019");
    touch("data/photos/2019/a.jpg");
    QCOMPARE(manager()->storageForPath(path("data/photos/2019/a.jpg")), inner);
    // The inner root itself, without a closing slash, already belongs to the inner storage.
    QCOMPARE(manager()->storageForPath(path("data/photos")), inner);
    // "photosx" starts with the letters of the inner root but is another folder, so roots have to
    // be compared up to a "/". This file and its folder don't exist; the outer storage is found
    // from the path alone.
    QCOMPARE(manager()->storageForPath(path("data/photosx/b.jpg")), outer);
    QCOMPARE(manager()->storageForPath(path("data/x.txt")), outer);
    QVERIFY(!manager()->storageForPath(path("elsewhere.txt")));
}

void TestDiskStorages::storageForPathOpensUnlistedStorageOnce()
{
    mkdir("store/a/b");
    touch("store/a/b/file.txt");
    QUuid uid;
    {
        // The storage is made behind the manager's back and closed again, so the manager can learn
        // of it only by climbing from the file up to the folder "store".
        SqlDiskStorage maker;
        QVERIFY(maker.create(path("store")));
        uid = maker.uid();
    }
    QSignalSpy changed(manager(), &DiskStorageManager::storagesChanged);
    SqlDiskStorage *found = manager()->storageForPath(path("store/a/b/file.txt"));
    QVERIFY(found);
    QCOMPARE(found->uid(), uid);
    // Finding it lists it, which is one change. The second lookup must return the same object and
    // send nothing.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(manager()->storageForPath(path("store/a")), found);
    QCOMPARE(changed.count(), 1);
    // A path below a folder that is gone still finds the storage above it.
    DiskStorageManager::resetInstance();
    QVERIFY(manager()->storageForPath(path("store/gone/deeper/file.txt")));
    QCOMPARE(manager()->storageForPath(path("store/gone/deeper/file.txt"))->uid(), uid);
    found = manager()->storageByUid(uid);
    QVERIFY(found);
    QCOMPARE(manager()->storageByRoot(found->rootPath()), found);
    QVERIFY(!manager()->storageByRoot(path("store")));   // exact, with the trailing "/"
}

void TestDiskStorages::attributesByAbsolutePath()
{
    SqlDiskStorage *storage = makeStorage("store");
    mkdir("store/docs");
    manager()->setAttribute(path("store/docs"), "descr", "folder");
    manager()->setAttribute(path("store/docs/a.txt"), "descr", "file");
    // The manager cuts the root off the absolute path, so the folder is stored as "docs", without
    // a closing slash, and its file as "docs/a.txt".
    QCOMPARE(storage->attribute("docs", "descr"), QString("folder"));
    QCOMPARE(storage->attribute("docs/a.txt", "descr"), QString("file"));
    QCOMPARE(manager()->attribute(path("store/docs/a.txt"), "descr"), QString("file"));
    // The root itself lies in no storage of its own folder.
    manager()->setAttribute(path("store"), "descr", "root");
    QVERIFY(manager()->attribute(path("store"), "descr").isNull());
}

void TestDiskStorages::copyAttributesWithinOneStorage()
{
    SqlDiskStorage *storage = makeStorage("store");
    mkdir("store/into");
    storage->setAttribute("a.txt", "keywords", "k");
    storage->setAttribute("a.txt", "descr", "d");
    storage->setAttribute("b.txt", "other", "stays");
    storage->setAttribute("b.txt", "descr", "replaced");
    // Copying merges: keys of the source replace those of the same name in the target, and
    // "other", which the source doesn't have, stays.
    QVERIFY(manager()->copyAttributes(path("store/a.txt"), path("store/b.txt")));
    // A target that ends in "/" is a folder to copy into, and the source's file name is added:
    // a.txt goes to into/a.txt.
    QVERIFY(manager()->copyAttributes(path("store/a.txt"), path("store/into/")));
    QCOMPARE(storage->attribute("a.txt", "descr"), QString("d"));
    QCOMPARE(storage->attribute("b.txt", "descr"), QString("d"));
    QCOMPARE(storage->attribute("b.txt", "keywords"), QString("k"));
    QCOMPARE(storage->attribute("b.txt", "other"), QString("stays"));
    QCOMPARE(storage->attribute("into/a.txt", "keywords"), QString("k"));
}

void TestDiskStorages::moveFolderCarriesItsContents()
{
    SqlDiskStorage *storage = makeStorage("store");
    mkdir("store/old/sub");
    storage->setAttribute("old", "descr", "the folder");
    storage->setAttribute("old/a.txt", "descr", "a");
    storage->setAttribute("old/sub/b.txt", "descr", "b");
    // This name begins with "old" too, and must not be taken along as if it lay in the folder.
    storage->setAttribute("older.txt", "descr", "neighbour");
    QVERIFY(QDir(path("store")).rename("old", "new"));
    // The folder has already been renamed on disk, so moveAttributes() must work although its
    // source path no longer exists. Order matters for callers: move the files first, then the
    // attributes.
    QVERIFY(manager()->moveAttributes(path("store/old"), path("store/new")));
    QCOMPARE(storage->attribute("new", "descr"), QString("the folder"));
    QCOMPARE(storage->attribute("new/a.txt", "descr"), QString("a"));
    QCOMPARE(storage->attribute("new/sub/b.txt", "descr"), QString("b"));
    QCOMPARE(storage->attribute("older.txt", "descr"), QString("neighbour"));
    for (const char *old : {"old", "old/a.txt", "old/sub/b.txt"})
        QVERIFY(storage->attributes(old).isEmpty());
    // A new folder of the old name inherits nothing.
    mkdir("store/old");
    QVERIFY(manager()->attribute(path("store/old/a.txt"), "descr").isNull());
}

void TestDiskStorages::moveFolderAcrossStorages()
{
    SqlDiskStorage *from = makeStorage("one");
    SqlDiskStorage *to = makeStorage("two");
    mkdir("one/folder/sub");
    from->setAttribute("folder", "descr", "f");
    from->setAttribute("folder/sub/x.txt", "keywords", "x");
    from->setAttribute("folderx", "descr", "neighbour");
    QVERIFY(QDir().rename(path("one/folder"), path("two/folder")));
    // The closing slash puts the folder into the other root under its own name, as two/folder. The
    // entries of the folder and all below it change databases, and the first storage must keep
    // none of them.
    QVERIFY(manager()->moveAttributes(path("one/folder"), path("two/")));
    QCOMPARE(to->attribute("folder", "descr"), QString("f"));
    QCOMPARE(to->attribute("folder/sub/x.txt", "keywords"), QString("x"));
    QVERIFY(from->attributes("folder").isEmpty());
    QVERIFY(from->attributes("folder/sub/x.txt").isEmpty());
    QCOMPARE(from->attribute("folderx", "descr"), QString("neighbour"));
}

void TestDiskStorages::removeStorageKeepsFiles()
{
    SqlDiskStorage *storage = makeStorage("store");
    touch("store/keep.txt");
    // Copied before the removal, because the storage object must not be used once the manager has
    // dropped it.
    const QUuid uid = storage->uid();
    QSignalSpy changed(manager(), &DiskStorageManager::storagesChanged);
    QVERIFY(!manager()->removeStorage(QUuid::createUuid()));
    QVERIFY(manager()->removeStorage(uid));
    // A single signal for both calls: the unknown UID returns false and counts as no change.
    QCOMPARE(changed.count(), 1);
    QVERIFY(manager()->storages().isEmpty());
    // Removing a storage deletes its database file and nothing else in the root folder.
    QVERIFY(QFileInfo::exists(path("store/keep.txt")));
    QVERIFY(!QFileInfo::exists(path("store/.strorage.db")));
    QVERIFY(QFileInfo(path("store")).isDir());
}

void TestDiskStorages::removeAttributesOfFolder()
{
    SqlDiskStorage *storage = makeStorage("store");
    mkdir("store/docs/sub");
    storage->setAttribute("docs", "descr", "own");
    storage->setAttribute("docs/a", "descr", "a");
    storage->setAttribute("docs/sub/b", "descr", "b");
    storage->setAttribute("docs.txt", "descr", "neighbour");
    // One call clears the folder's own entry and everything below it, at any depth. docs.txt only
    // shares the first letters and keeps its attribute.
    QVERIFY(manager()->removeAttributes(path("store/docs")));
    QVERIFY(storage->attributes("docs/a").isEmpty());
    QVERIFY(storage->attributes("docs/sub/b").isEmpty());
    QVERIFY(storage->attributes("docs").isEmpty());
    QCOMPARE(storage->attribute("docs.txt", "descr"), QString("neighbour"));
}

LUMENHALL_TEST_MAIN(TestDiskStorages)
#include "tst_sqldiskstorages.moc"
