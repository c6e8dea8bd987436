/*
 * Runs a file storage against a real SQLite database and real files, in a temporary folder made
 * afresh for every test. A test usually opens a storage, adds files through it, and then changes
 * things by one of three routes: the storage itself, the files on disk, or a second connection to
 * the same database. It then reads back descriptors, contents, signals and the list of files on
 * disk, and expects them to agree. Content lies at Files/Storage/<id>/<title> below the temporary
 * folder, beside Files/db.sqlite. Checks that hold for any object storage come from a shared
 * suite, and the rest cover titles, file times, deletion and older tables.
 */
#include "objectsstoragesuite.h"
#include "readonlypath.h"
#include "sqlfilesstorage.h"
#include "storagesamples.h"
#include "testhome.h"
#include "testtypesconfig.h"

#include <QApplication>
#include <QDataStream>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// The SQL files storage: rows in "tblFiles", each file's content in a folder of its own.
class TestSqlFilesStorage : public QObject
{
    Q_OBJECT
private:
    using Suite = ObjectsStorageSuite<IFilesStorage>;
    Suite::Backend backend();
    bool runOnDatabase(const QString &statement);

    // Valid only between init() and cleanup(), while m_dir is set. The storage sits one level
    // below the temporary folder, so a path that climbs out of it by a few steps still lands where
    // filesOnDisk() looks.
    QString folder() const { return m_dir->filePath(QStringLiteral("Files")); }
    QString dataFolder() const { return folder() + QStringLiteral("/Storage"); }
    std::unique_ptr<SqlFilesStorage> openStorage();
    BaseFileDescr addFile(SqlFilesStorage &storage, const QString &title,
                          const QByteArray &content = QByteArray(), qint64 parentId = -1);
    static QByteArray contentOf(SqlFilesStorage &storage, const BaseFileDescr &descr);
    // Everything below the data folder and beside the storage folder, as relative paths.
    QStringList filesOnDisk() const;

    // Held by pointer so that init() can replace it for every test, data rows included. Destroying
    // it deletes the folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Storages receive its address, so it has to outlive them. Unlike m_dir it is not rebuilt
    // between tests.
    TestTypesConfig m_types;

private slots:
    void init();
    void cleanup();

    void sharedBehaviour_data() { Suite::addRows(); }
    void sharedBehaviour();

    void addCreatesAnEmptyContentFile_data();
    void addCreatesAnEmptyContentFile();
    void titleThatIsNoPlainNameIsRefused_data();
    void titleThatIsNoPlainNameIsRefused();
    void storedTitleThatIsNoPlainNameNeverFormsAPath();
    void renameFollowsTheTitle();
    void renameWithoutContentFileFails();
    void renameOntoAnotherFileFails();
    void dataRoundTripTakesTheFileTimes();
    void dataWriteNeverRenames();
    void failedDataWriteKeepsThePreviousContent();
    void fileTimesAreReconciledWithTheRow();
    void creationTimeFallsBackToModification();
    void deleteRemovesTheFolderAndTheChildren();
    void deleteOfAnUnknownIdFails();
    void deleteKeepsTheFileWhenItsFolderCannotGo();
    void rowOlderThanTheDocumentColumnReadsNoDocument();
    void attributesAreKeptAtStreamVersion12();
    void filesOfADocument();
    void changedFileUpdatesItsObject();
    void changeReportsOutsideTheDataFolderAreIgnored_data();
    void changeReportsOutsideTheDataFolderAreIgnored();
};

// Tells the shared suite how to open a storage and make test objects. The open function captures
// this for m_types, so the result must not outlive the test object.
TestSqlFilesStorage::Suite::Backend TestSqlFilesStorage::backend()
{
    Suite::Backend b;
    b.open = [this](const QString &path) {
        auto storage = std::make_unique<SqlFilesStorage>(&m_types);
        storage->open(path);
        // The suite works through the interface, so the pointer is converted to the base type
        // here.
        return std::unique_ptr<IFilesStorage>(std::move(storage));
    };
    b.sample = &sampleFile;
    b.change = &changeFile;
    b.makeData = [] { return std::make_unique<RawData>("three"); };
    return b;
}

void TestSqlFilesStorage::init()
{
    // Qt Test calls init() before every test function and data row, and does not run the test if
    // the check below fails.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSqlFilesStorage::cleanup()
{
    // The storages are locals of the test functions, so they are already destroyed when the folder
    // is removed here.
    m_dir.reset();
}

std::unique_ptr<SqlFilesStorage> TestSqlFilesStorage::openStorage()
{
    auto storage = std::make_unique<SqlFilesStorage>(&m_types);
    storage->open(folder());
    return storage;
}

// Returns the descriptor as the storage left it, with the id, the final title and the counter
// filled in. Failures are just logged, so they show up in the checks of the calling test. The
// default parentId of -1 makes a file without a parent.
BaseFileDescr TestSqlFilesStorage::addFile(SqlFilesStorage &storage, const QString &title,
                                           const QByteArray &content, qint64 parentId)
{
    BaseFileDescr d = sampleFile(1);
    d.title = title;
    d.parentId = parentId;
    if (!storage.addObject(d))
        qWarning() << "addObject:" << storage.lastError();
    RawData data(content);
    // Empty content skips the write: addObject() has already created an empty file, and a write
    // would raise the counter once more.
    if (!content.isEmpty() && !storage.setObjectData(d, &data))
        qWarning() << "setObjectData:" << storage.lastError();
    return d;
}

QByteArray TestSqlFilesStorage::contentOf(SqlFilesStorage &storage, const BaseFileDescr &descr)
{
    RawData data;
    // The marker text keeps a failed read apart from an empty file when the result is compared.
    if (!storage.getObjectData(descr, &data))
        return "(unreadable)";
    return data.data;
}

// Lists files but no folders, so an empty folder left behind does not show here. The search starts
// at the temporary folder, above the storage: from Files/Storage/1, the title "../../../escaped"
// would end up as "escaped" at the top and be listed.
QStringList TestSqlFilesStorage::filesOnDisk() const
{
    QStringList found;
    const QDir root(m_dir->path());
    QDirIterator it(m_dir->path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = root.relativeFilePath(it.next());
        // The database and SQLite's own files beside it (its write-ahead log and index).
        if (!QFileInfo(path).fileName().startsWith(QLatin1String("db.sqlite")))
            found << path;
    }
    // QDirIterator promises no order, and the tests compare whole lists.
    found.sort();
    return found;
}

// Runs one statement past the storage, which may be open at the same time, to set up rows the
// storage would not write itself. SQLite creates a missing database file but not its folder, so
// the folder has to exist.
bool TestSqlFilesStorage::runOnDatabase(const QString &statement)
{
    bool ok;
    {
        // The inner block destroys db and q before removeDatabase(). Qt requires that no database
        // or query object still uses a connection when it is removed. It also frees the name
        // "test" for the next call.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test"));
        db.setDatabaseName(folder() + QStringLiteral("/db.sqlite"));
        QSqlQuery q(db);
        ok = db.open() && q.exec(statement);
        if (!ok)
            qWarning() << statement << q.lastError().text();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test"));
    return ok;
}

void TestSqlFilesStorage::sharedBehaviour()
{
    QFETCH(QString, check);
    // Each data row names one check of the suite, which is run against a backend built for it.
    Suite(backend()).run(check);
}

void TestSqlFilesStorage::addCreatesAnEmptyContentFile_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("plain name") << "report.pdf" << "report.pdf";
    QTest::newRow("empty title") << "" << "[Untitled]";
    // Dots are refused only when they are the whole name, "." or "..", so these two rows must be
    // accepted.
    QTest::newRow("dots inside") << "a..b" << "a..b";
    QTest::newRow("leading dot") << ".hidden" << ".hidden";
}

void TestSqlFilesStorage::addCreatesAnEmptyContentFile()
{
    QFETCH(QString, title);
    QFETCH(QString, fileName);
    auto storage = openStorage();
    BaseFileDescr d = addFile(*storage, title);
    QVERIFY(!d.isNull());
    // The storage writes the title it chose back into the descriptor: an empty title comes back as
    // "[Untitled]".
    QCOMPARE(d.title, fileName);
    const QString path = storage->getFilePath(d);
    // For id 1 and "report.pdf" this is the absolute form of Files/Storage/1/report.pdf.
    QCOMPARE(path, QDir(dataFolder()).absolutePath() + QLatin1Char('/') + QString::number(d.id)
                       + QLatin1Char('/') + fileName);
    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(QFileInfo(path).size(), qint64(0));
}

void TestSqlFilesStorage::titleThatIsNoPlainNameIsRefused_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("slash") << "a/b";
    QTest::newRow("backslash") << "a\\b";
    QTest::newRow("parent folder") << "..";
    QTest::newRow("this folder") << ".";
    QTest::newRow("climbing out") << "../../escaped";
    QTest::newRow("absolute path") << "/tmp/escaped";
    // Built from pieces because a plain C string would end at the NUL and give the valid title
    // "a".
    QTest::newRow("nul character") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
}

// Tries the same bad title twice, first for a new file and then as a rename. Both must fail
// without leaving a trace in the rows or on disk, which is why one good file is stored first and a
// snapshot taken.
void TestSqlFilesStorage::titleThatIsNoPlainNameIsRefused()
{
    QFETCH(QString, title);
    auto storage = openStorage();
    const BaseFileDescr kept = addFile(*storage, QStringLiteral("kept.txt"), "kept");
    const QStringList before = filesOnDisk();

    BaseFileDescr added = sampleFile(2);
    added.title = title;
    QVERIFY(!storage->addObject(added));
    QVERIFY(!storage->lastError().isEmpty());
    QList<qint64> ids;
    QVERIFY(storage->getObjectsIds(ids));
    // A refused add must not leave a row behind: the one id is that of the good file.
    QCOMPARE(ids, QList<qint64>{kept.id});

    // A copy is renamed, so kept still holds the stored title and counter for the comparisons
    // below.
    BaseFileDescr renamed = kept;
    renamed.title = title;
    QVERIFY(!storage->setObjectDescr(renamed));
    QCOMPARE(storage->lastError(), QStringLiteral("Can't rename file, check for invalid symbols"));
    QCOMPARE(storage->getFilePath(renamed), QString());

    BaseFileDescr read;
    read.id = kept.id;
    QVERIFY(storage->getObjectDescr(read));
    QCOMPARE(read.title, QStringLiteral("kept.txt"));
    // An unchanged counter shows that the refused rename did not touch the row.
    QCOMPARE(read.counter, kept.counter);
    QCOMPARE(contentOf(*storage, read), QByteArray("kept"));
    QCOMPARE(filesOnDisk(), before);
}

// Covers a bad title that arrives from the database rather than from a caller. It is reported as
// stored, but gives an empty path, and reads, writes and renames fail.
void TestSqlFilesStorage::storedTitleThatIsNoPlainNameNeverFormsAPath()
{
    auto storage = openStorage();
    BaseFileDescr d = addFile(*storage, QStringLiteral("plain.txt"), "plain");
    const QStringList before = filesOnDisk();
    // A damaged or hostile database may hold any title.
    QVERIFY(runOnDatabase(QStringLiteral("update tblFiles set title='../../../escaped';")));
    BaseFileDescr read;
    read.id = d.id;
    QVERIFY(storage->getObjectDescr(read));
    QCOMPARE(read.title, QStringLiteral("../../../escaped"));
    QCOMPARE(storage->getFilePath(read), QString());
    RawData data("new content");
    QVERIFY(!storage->setObjectData(read, &data));
    QVERIFY(!storage->lastError().isEmpty());
    QVERIFY(!storage->getObjectData(read, &data));
    // Even a plain new title is refused as long as the row holds the bad one.
    read.title = QStringLiteral("back.txt");
    QVERIFY(!storage->setObjectDescr(read));
    QCOMPARE(filesOnDisk(), before);
    // Deletion must still work, or such a row could never be removed. The content file, still
    // named plain.txt, goes with it.
    QVERIFY(storage->deleteObject(d.id));
    QCOMPARE(filesOnDisk(), QStringList());
}

void TestSqlFilesStorage::renameFollowsTheTitle()
{
    auto storage = openStorage();
    BaseFileDescr d = addFile(*storage, QStringLiteral("old.txt"), "content");
    const QString oldPath = storage->getFilePath(d);
    d.title = QStringLiteral("new name.txt");
    QVERIFY2(storage->setObjectDescr(d), qPrintable(storage->lastError()));
    // The file has to move, not be copied: the old path is gone and the content is read under the
    // new title.
    QVERIFY(!QFile::exists(oldPath));
    QCOMPARE(contentOf(*storage, d), QByteArray("content"));
    BaseFileDescr read;
    read.id = d.id;
    QVERIFY(storage->getObjectDescr(read));
    QCOMPARE(read.title, QStringLiteral("new name.txt"));
}

void TestSqlFilesStorage::renameWithoutContentFileFails()
{
    auto storage = openStorage();
    BaseFileDescr d = addFile(*storage, QStringLiteral("old.txt"));
    // addFile() without content still leaves an empty file on disk, so there is something to
    // remove.
    QVERIFY(QFile::remove(storage->getFilePath(d)));
    BaseFileDescr renamed = d;
    renamed.title = QStringLiteral("new.txt");
    QVERIFY(!storage->setObjectDescr(renamed));
    QCOMPARE(storage->lastError(), QStringLiteral("Can't rename file, check for invalid symbols"));
    // The caller's descriptor must not be counted up by a failed rename, and the row read below
    // keeps the old title.
    QCOMPARE(renamed.counter, d.counter);
    BaseFileDescr read;
    read.id = d.id;
    QVERIFY(storage->getObjectDescr(read));
    QCOMPARE(read.title, QStringLiteral("old.txt"));
}

void TestSqlFilesStorage::renameOntoAnotherFileFails()
{
    auto storage = openStorage();
    BaseFileDescr d = addFile(*storage, QStringLiteral("a.txt"), "a");
    // Placed straight into the object's own folder, without a row, so that the rename target is
    // already taken on disk. The rename must fail rather than overwrite it.
    QFile other(storage->fileFolderPath(d.id) + QStringLiteral("/b.txt"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("b");
    other.close();
    d.title = QStringLiteral("b.txt");
    QVERIFY(!storage->setObjectDescr(d));
    QVERIFY(other.open(QIODevice::ReadOnly));
    QCOMPARE(other.readAll(), QByteArray("b"));
    // Gives d the stored title again, so that it describes the row when its content is read.
    d.title = QStringLiteral("a.txt");
    QCOMPARE(contentOf(*storage, d), QByteArray("a"));
}

void TestSqlFilesStorage::dataRoundTripTakesTheFileTimes()
{
    auto storage = openStorage();
    BaseFileDescr d = addFile(*storage, QStringLiteral("three.bin"));
    const quint64 counter = d.counter;
    RawData data("abc");
    QVERIFY(storage->setObjectData(d, &data));
    QCOMPARE(d.counter, counter + 1);
    // Created after the write, because QFileInfo caches what it reads. Both time comparisons below
    // therefore use the same value.
    const QFileInfo file(storage->getFilePath(d));
    QCOMPARE(d.modifiedAt, file.lastModified());
    QCOMPARE(contentOf(*storage, d), QByteArray("abc"));
    BaseFileDescr read;
    read.id = d.id;
    QVERIFY(storage->getObjectDescr(read));
    QCOMPARE(read.counter, counter + 1);
    QCOMPARE(read.modifiedAt, file.lastModified());
    // The content is replaced, not appended to, and no temporary file stays behind.
    data.data = "z";
    // Going from three bytes to one exposes a wrong write mode: appending would give "abcz", and
    // overwriting without truncation "zbc".
    QVERIFY(storage->setObjectData(d, &data));
    QCOMPARE(contentOf(*storage, d), QByteArray("z"));
    QCOMPARE(filesOnDisk(), QStringList{"Files/Storage/" + QString::number(d.id) + "/three.bin"});
}

void TestSqlFilesStorage::dataWriteNeverRenames()
{
    auto storage = openStorage();
    BaseFileDescr d = addFile(*storage, QStringLiteral("stored.txt"));
    BaseFileDescr changed = d;
    changed.title = QStringLiteral("other.txt");
    RawData data("bytes");
    QVERIFY(storage->setObjectData(changed, &data));
    // The write goes to the stored name, and the descriptor passed in is set back to that name.
    // Renaming is left to setObjectDescr().
    QCOMPARE(changed.title, QStringLiteral("stored.txt"));
    QCOMPARE(contentOf(*storage, d), QByteArray("bytes"));
    QVERIFY(!QFile::exists(storage->fileFolderPath(d.id) + QStringLiteral("/other.txt")));
}

void TestSqlFilesStorage::failedDataWriteKeepsThePreviousContent()
{
    auto storage = openStorage();
    BaseFileDescr d = addFile(*storage, QStringLiteral("kept.txt"), "previous");
    const quint64 counter = d.counter;
    {
        // The block limits how long the file stays read-only, so the checks after it run with
        // normal access. The signal handler refers to the local variable changed, so later writes
        // on this storage belong inside the block too.
        ReadOnlyPath readOnly(storage->getFilePath(d));
        if (!readOnly.isActive())
            QSKIP("the content file cannot be made read-only here");
        RawData data("next");
        int changed = 0;
        connect(storage.get(), &IFilesStorage::objectDataChanged, [&changed] { ++changed; });
        QVERIFY(!storage->setObjectData(d, &data));
        QVERIFY(!storage->lastError().isEmpty());
        QCOMPARE(changed, 0);
    }
    QCOMPARE(contentOf(*storage, d), QByteArray("previous"));
    BaseFileDescr read;
    read.id = d.id;
    QVERIFY(storage->getObjectDescr(read));
    // The failed write must leave the row's counter alone as well as the bytes, and the file list
    // below shows that no temporary file remains.
    QCOMPARE(read.counter, counter);
    QCOMPARE(filesOnDisk(), QStringList{"Files/Storage/" + QString::number(d.id) + "/kept.txt"});
}

void TestSqlFilesStorage::fileTimesAreReconciledWithTheRow()
{
    auto storage = openStorage();
    BaseFileDescr d = addFile(*storage, QStringLiteral("timed.txt"), "x");
    const QString path = storage->getFilePath(d);
    // All times in this test are offsets from 12:00:00. The file is set to 12:01:00 and stays
    // there, while the row is moved around it.
    const QDateTime rowTime = QDateTime(QDate(2022, 6, 1), QTime(12, 0));

    // The file changed a minute after the row: the file's time is reported.
    QVERIFY(runOnDatabase(QStringLiteral("update tblFiles set modifiedAt='%1';")
                              .arg(rowTime.toString(Qt::ISODateWithMs))));
    QFile file(path);
    // ReadWrite opens the file without truncating it, and Qt needs an open file to set its time.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(rowTime.addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    BaseFileDescr read;
    read.id = d.id;
    QVERIFY(storage->getObjectDescr(read));
    QCOMPARE(read.modifiedAt, rowTime.addSecs(60));

    // The row is two seconds later than the file: the row wins; within a second the file does.
    QVERIFY(runOnDatabase(QStringLiteral("update tblFiles set modifiedAt='%1';")
                              .arg(rowTime.addSecs(62).toString(Qt::ISODateWithMs))));
    // The row says 12:01:02 and the file 12:01:00. Two seconds is beyond the tolerance, so the
    // row's time is returned.
    QVERIFY(storage->getObjectDescr(read));
    QCOMPARE(read.modifiedAt, rowTime.addSecs(62));
    QVERIFY(runOnDatabase(QStringLiteral("update tblFiles set modifiedAt='%1';")
                              .arg(rowTime.addMSecs(60500).toString(Qt::ISODateWithMs))));
    // The row now says 12:01:00.500, half a second after the file, so 12:01:00 is returned. The
    // milliseconds survive because the statements format the time with ISODateWithMs.
    QVERIFY(storage->getObjectDescr(read));
    QCOMPARE(read.modifiedAt, rowTime.addSecs(60));

    // The lists report the row as it is.
    QList<BaseFileDescr> all;
    QVERIFY(storage->getObjects(all));
    // Still 12:01:00.500, which also shows that the reconciled read above did not write the file's
    // time back to the row.
    QCOMPARE(all.first().modifiedAt, rowTime.addMSecs(60500));
}

void TestSqlFilesStorage::creationTimeFallsBackToModification()
{
    auto storage = openStorage();
    BaseFileDescr d = addFile(*storage, QStringLiteral("born.txt"), "x");
    // A date far in the past makes sure that the value read below comes from the file and not from
    // the row.
    QVERIFY(runOnDatabase(QStringLiteral("update tblFiles set createdAt='2000-01-01T00:00:00.000';")));
    const QFileInfo file(storage->getFilePath(d));
    BaseFileDescr read;
    read.id = d.id;
    QVERIFY(storage->getObjectDescr(read));
    // The creation time is the file's birth time where the file system keeps one, and its last
    // modification where it does not: never a null time.
    QVERIFY(read.createdAt.isValid());
    QCOMPARE(read.createdAt, file.birthTime().isValid() ? file.birthTime() : file.lastModified());
}

void TestSqlFilesStorage::deleteRemovesTheFolderAndTheChildren()
{
    auto storage = openStorage();
    const BaseFileDescr parent = addFile(*storage, QStringLiteral("parent.txt"), "p");
    const BaseFileDescr child = addFile(*storage, QStringLiteral("child.txt"), "c", parent.id);
    // A third level shows that deletion follows the whole chain and not just the direct children.
    const BaseFileDescr grandchild = addFile(*storage, QStringLiteral("g.txt"), "g", child.id);
    const BaseFileDescr other = addFile(*storage, QStringLiteral("other.txt"), "o");
    QList<qint64> deleted;
    connect(storage.get(), &IFilesStorage::objectDeleted, [&deleted](qint64 id) { deleted << id; });
    QVERIFY(storage->deleteObject(parent.id));
    // The order is part of the check: the parent is reported first, then its child, then the
    // grandchild.
    QCOMPARE(deleted, (QList<qint64>{parent.id, child.id, grandchild.id}));
    QCOMPARE(filesOnDisk(), QStringList{"Files/Storage/" + QString::number(other.id) + "/other.txt"});
    // Looks at the folders themselves, since filesOnDisk() would not show an empty one left
    // behind.
    QCOMPARE(QDir(dataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QString::number(other.id)});
}

void TestSqlFilesStorage::deleteOfAnUnknownIdFails()
{
    auto storage = openStorage();
    int deleted = 0;
    connect(storage.get(), &IFilesStorage::objectDeleted, [&deleted] { ++deleted; });
    // The database is new and nothing was added, so no row has this id. The call must report an
    // error instead of quietly succeeding.
    QVERIFY(!storage->deleteObject(777));
    QCOMPARE(storage->lastError(), QStringLiteral("no note"));
    QCOMPARE(deleted, 0);
}

void TestSqlFilesStorage::deleteKeepsTheFileWhenItsFolderCannotGo()
{
    auto storage = openStorage();
    const BaseFileDescr d = addFile(*storage, QStringLiteral("kept.txt"), "kept");
    // Declared outside the block because the successful deletion at the end emits the signal
    // again.
    int deleted = 0;
    connect(storage.get(), &IFilesStorage::objectDeleted, [&deleted] { ++deleted; });
    {
        // Removing an entry needs write access to the folder that holds it. The object's own
        // folder stays writable, so the test would notice if the content were deleted before the
        // folder turned out to be stuck.
        ReadOnlyPath readOnly(dataFolder());
        if (!readOnly.isActive())
            QSKIP("the data folder cannot be made read-only here");
        QVERIFY(!storage->deleteObject(d.id));
        QVERIFY(!storage->lastError().isEmpty());
    }
    QCOMPARE(deleted, 0);
    bool exists = false;
    QVERIFY(storage->hasObject(d.id, exists));
    QVERIFY(exists);
    QCOMPARE(contentOf(*storage, d), QByteArray("kept"));
    // With access restored the same deletion succeeds, so the failed attempt left the object in a
    // usable state.
    QVERIFY(storage->deleteObject(d.id));
    QCOMPARE(filesOnDisk(), QStringList());
}

void TestSqlFilesStorage::rowOlderThanTheDocumentColumnReadsNoDocument()
{
    // The table has to exist before the storage is opened, so the folder is made by hand for
    // runOnDatabase().
    QVERIFY(QDir().mkpath(folder()));
    QVERIFY(runOnDatabase(QStringLiteral(
        "create table tblFiles (id integer primary key autoincrement,type,parentId,title,"
        "modifiedAt,createdAt,counter,categories,description,keywords,access,moreAttribs);")));
    QVERIFY(runOnDatabase(QStringLiteral(
        "insert into tblFiles (type,parentId,title,counter) values (0,-1,'old.txt',3);")));
    auto storage = openStorage();
    QList<BaseFileDescr> all;
    QVERIFY(storage->getObjects(all));
    QCOMPARE(all.size(), 1);
    // The old row was written without any document, which reads as -1, while its other values,
    // such as the counter of 3, stay as they were.
    QCOMPARE(all.first().documentId, qint64(-1));
    QCOMPARE(all.first().counter, quint64(3));
    BaseFileDescr added = sampleFile(1);
    // A new file must be accepted in the same old table and give back its document id, so opening
    // has to make room for that value.
    QVERIFY2(storage->addObject(added), qPrintable(storage->lastError()));
    BaseFileDescr read;
    read.id = added.id;
    QVERIFY(storage->getObjectDescr(read));
    QCOMPARE(read.documentId, added.documentId);
}

void TestSqlFilesStorage::attributesAreKeptAtStreamVersion12()
{
    auto storage = openStorage();
    BaseFileDescr d = sampleFile(1);
    QVERIFY(storage->addObject(d));
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        // QDataStream writes a QDateTime differently in some versions, so a reader set to another
        // version could get a different value or fail. Changing the storage's version would make
        // attributes already saved unreadable in the same way.
        stream.setVersion(12);
        stream << QVariantMap{{"when", QDateTime(QDate(2019, 7, 1), QTime(8, 30))}};
    }
    // The bytes go in as an SQLite blob literal, two hex digits per byte: 00 and 0c would be
    // written x'000c'.
    QVERIFY(runOnDatabase(QStringLiteral("update tblFiles set moreAttribs=x'%1';")
                              .arg(QString::fromLatin1(bytes.toHex()))));
    BaseFileDescr read;
    read.id = d.id;
    QVERIFY(storage->getObjectDescr(read));
    QCOMPARE(read.moreAttribs,
             (QVariantMap{{"when", QDateTime(QDate(2019, 7, 1), QTime(8, 30))}}));
}

void TestSqlFilesStorage::filesOfADocument()
{
    auto storage = openStorage();
    BaseFileDescr attached = sampleFile(1);
    attached.documentId = 5;
    BaseFileDescr loose = sampleFile(2);
    loose.documentId = -1;
    QVERIFY(storage->addObject(attached));
    QVERIFY(storage->addObject(loose));
    QList<BaseFileDescr> files;
    QVERIFY(storage->getFilesOfDocument(5, files));
    QCOMPARE(files.size(), 1);
    QCOMPARE(files.first().id, attached.id);
    // Here -1 works as an ordinary search value and finds the files without a document. The list
    // is reused, so a size of 1 also shows that the call replaces its contents; appending would
    // give 2.
    QVERIFY(storage->getFilesOfDocument(-1, files));
    QCOMPARE(files.size(), 1);
    QCOMPARE(files.first().id, loose.id);
}

void TestSqlFilesStorage::changedFileUpdatesItsObject()
{
    auto storage = openStorage();
    const BaseFileDescr d = addFile(*storage, QStringLiteral("watched.txt"), "x");
    const QString path = storage->getFilePath(d);
    // An hour ahead is far beyond the one-second tolerance between file and row.
    const QDateTime later = QDateTime::currentDateTime().addSecs(3600);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(later, QFileDevice::FileModificationTime));
    file.close();
    QList<BaseFileDescr> changed;
    connect(storage.get(), &IFilesStorage::objectDescrChanged,
            [&changed](const BaseFileDescr &c) { changed << c; });
    // Called directly, so the test does not depend on a file system watcher or an event loop.
    storage->onFileChanged(path);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().counter, d.counter + 1);
    QList<BaseFileDescr> all;
    // getObjects() reports the row as it is, so this proves that the new time was stored.
    // getObjectDescr() would return the file's time even if the row had not changed.
    QVERIFY(storage->getObjects(all));
    // Compared with the time on disk rather than with later, as a file system may store times less
    // precisely.
    QCOMPARE(all.first().modifiedAt, QFileInfo(path).lastModified());
    QCOMPARE(all.first().counter, d.counter + 1);
}

void TestSqlFilesStorage::changeReportsOutsideTheDataFolderAreIgnored_data()
{
    QTest::addColumn<QString>("relativePath");
    // These paths need not exist; just their shape is judged. This one has the right folder number
    // and file name but the wrong root.
    QTest::newRow("outside the data folder") << "elsewhere/1/watched.txt";
    QTest::newRow("folder that is no number") << "Files/Storage/x1/watched.txt";
    QTest::newRow("the data folder itself") << "Files/Storage/watched.txt";
    QTest::newRow("one level too deep") << "Files/Storage/1/sub/watched.txt";
    QTest::newRow("unknown object") << "Files/Storage/999/watched.txt";
}

void TestSqlFilesStorage::changeReportsOutsideTheDataFolderAreIgnored()
{
    QFETCH(QString, relativePath);
    auto storage = openStorage();
    const BaseFileDescr d = addFile(*storage, QStringLiteral("watched.txt"), "x");
    // The data rows spell out folder 1, so they test what they claim only if the first file in a
    // new database gets that id.
    QCOMPARE(d.id, qint64(1));
    int changed = 0;
    connect(storage.get(), &IFilesStorage::objectDescrChanged, [&changed] { ++changed; });
    storage->onFileChanged(m_dir->filePath(relativePath));
    QCOMPARE(changed, 0);
    BaseFileDescr read;
    read.id = d.id;
    QVERIFY(storage->getObjectDescr(read));
    // Besides sending no signal, an ignored report must leave the stored counter as it was.
    QCOMPARE(read.counter, d.counter);
}

// The class uses Q_OBJECT inside a .cpp file, so its moc output has to be included below, after
// the class definition.
LUMENHALL_TEST_MAIN(TestSqlFilesStorage)
#include "tst_sqlfilesstorage.moc"
