/*
 * Tests the folder storage through its interface and then looks past it, at the files it leaves on
 * disk. Each test gets a fresh temporary folder, opens a storage in its "Files" subfolder, changes
 * it through small helpers, and compares descriptors and content with a listing of the real
 * directory. Reopening the storage over the same folder separates what was saved from what was
 * only held in memory. Failure tests make one path read-only and expect the refused operation to
 * leave files, index and counter as they were. The behaviour shared with other storages runs
 * through a backend handed to the suite.
 */
#include "nosqlfilesstorage.h"
#include "objectsstoragesuite.h"
#include "readonlypath.h"
#include "storagesamples.h"
#include "testhome.h"
#include "testtypesconfig.h"

#include <QApplication>
#include <QDirIterator>
#include <QSettings>
#include <QtTest>

#include <limits>

namespace {

// Supplies a 5x5 icon for whatever type id is asked. The preview tests recognise a pixmap by its
// size alone, so this size must differ from the 4x4 picture saved as a real preview.
class FileIconTypesConfig : public TestTypesConfig
{
public:
    QPixmap fileTypeIcon(qint64) override
    {
        QPixmap icon(5, 5);
        icon.fill(Qt::yellow);
        return icon;
    }
};

} // namespace

// The folder files storage: the shared storage behaviour and its own folder layout, where each
// object's content is an ordinary file named by its title.
class TestNoSqlFilesStorage : public QObject
{
    Q_OBJECT
private:
    using Suite = ObjectsStorageSuite<IFilesStorage>;
    // Tells the shared suite how to open this storage and how to make and change its objects.
    Suite::Backend backend();

    QString folder() const { return m_dir->filePath(QStringLiteral("Files")); }
    // Builds a path inside an object's own folder: id 1 and "attrs" give "Files/Storage/1/attrs"
    // under the temporary folder. An empty name gives the object folder itself, with a trailing
    // slash.
    QString objectFile(qint64 id, const QString &name) const
    {
        return folder() + QStringLiteral("/Storage/") + QString::number(id) + QLatin1Char('/') + name;
    }
    // Opens another instance over the same folder. In "storage = openStorage()" the new instance
    // opens before the old one is destroyed, so it has to find everything already on disk.
    std::unique_ptr<NoSqlFilesStorage> openStorage();
    BaseFileDescr addFile(NoSqlFilesStorage &storage, const QString &title,
                          const QByteArray &content = QByteArray(), qint64 parentId = -1);
    // Returns a marker text when reading fails, so a comparison fails with a readable value
    // instead of matching an empty file.
    static QByteArray contentOf(NoSqlFilesStorage &storage, const BaseFileDescr &descr);
    BaseFileDescr stored(NoSqlFilesStorage &storage, qint64 id);
    // Lists the folder recursively with sorted relative paths, hidden entries included, so a
    // leftover temporary file would show up in the comparisons.
    QStringList entriesOnDisk() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    // Storages are given this object's address, so it is a member of the fixture and outlives the
    // ones local to a test.
    FileIconTypesConfig m_types;

private slots:
    void init();
    void cleanup();

    void sharedBehaviour_data() { Suite::addRows(); }
    void sharedBehaviour();

    void newFileObjectIsAnEmptyFileNamedByItsTitle();
    void titleThatIsNoPlainNameIsRefused_data();
    void titleThatIsNoPlainNameIsRefused();
    void renameFollowsTheTitle();
    void renameOntoAnotherFileIsRefused();
    void dataReplacesTheContentAndNeverRenames();
    void dataWriteRemovesPreviewAndPretext();
    void fileTimesComeFromTheFileItself();
    void failedDataWriteKeepsContentAndIndex_data();
    void failedDataWriteKeepsContentAndIndex();
    void deleteLeavesChildFilesInPlace();
    void deleteThatCannotMoveTheFolderKeepsTheFile();
    void filesOfADocument();
    void previewFallsBackToTheFileTypeIcon();
    void counterIsRaisedAsUnsigned64();
};

TestNoSqlFilesStorage::Suite::Backend TestNoSqlFilesStorage::backend()
{
    Suite::Backend b;
    // The suite chooses the path, so this opens there and not in folder(). The lambda captures the
    // fixture, which must therefore outlive the backend.
    b.open = [this](const QString &path) {
        auto storage = std::make_unique<NoSqlFilesStorage>(&m_types);
        storage->open(path);
        return std::unique_ptr<IFilesStorage>(std::move(storage));
    };
    b.sample = &sampleFile;
    b.change = &changeFile;
    b.makeData = [] { return std::make_unique<RawData>("three"); };
    return b;
}

void TestNoSqlFilesStorage::init()
{
    // Runs before each test and each data row, so ids start from 1 again and no files carry over.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestNoSqlFilesStorage::cleanup()
{
    // Destroying the QTemporaryDir deletes its tree. The storages are locals of the test functions
    // and are gone by this point.
    m_dir.reset();
}

std::unique_ptr<NoSqlFilesStorage> TestNoSqlFilesStorage::openStorage()
{
    auto storage = std::make_unique<NoSqlFilesStorage>(&m_types);
    storage->open(folder());
    return storage;
}

BaseFileDescr TestNoSqlFilesStorage::addFile(NoSqlFilesStorage &storage, const QString &title,
                                             const QByteArray &content, qint64 parentId)
{
    BaseFileDescr d;
    d.title = title;
    d.parentId = parentId;
    // QVERIFY returns without a value and cannot be used in a function that returns one. A failure
    // is logged here, and the caller's own checks then catch it.
    if (!storage.addObject(d))
        qWarning() << "addObject:" << storage.lastError();
    // With empty content no data write happens, so the object stays exactly as addObject() left
    // it.
    if (!content.isEmpty()) {
        RawData data(content);
        if (!storage.setObjectData(d, &data))
            qWarning() << "setObjectData:" << storage.lastError();
    }
    return d;
}

QByteArray TestNoSqlFilesStorage::contentOf(NoSqlFilesStorage &storage, const BaseFileDescr &descr)
{
    RawData data;
    if (!storage.getObjectData(descr, &data))
        return QByteArray("<unreadable>");
    return data.data;
}

BaseFileDescr TestNoSqlFilesStorage::stored(NoSqlFilesStorage &storage, qint64 id)
{
    BaseFileDescr d;
    d.id = id;
    if (!storage.getObjectDescr(d))
        qWarning() << "getObjectDescr:" << storage.lastError();
    return d;
}

QStringList TestNoSqlFilesStorage::entriesOnDisk() const
{
    QStringList entries;
    const QDir base(folder());
    QDirIterator it(folder(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << base.relativeFilePath(it.next());
    // QDirIterator promises no order, so the list is sorted to be comparable with a literal one.
    entries.sort();
    return entries;
}

void TestNoSqlFilesStorage::sharedBehaviour()
{
    // The row name chosen by addRows() arrives as text, and the suite runs the matching check on a
    // fresh backend.
    QFETCH(QString, check);
    Suite(backend()).run(check);
}

void TestNoSqlFilesStorage::newFileObjectIsAnEmptyFileNamedByItsTitle()
{
    auto storage = openStorage();
    const BaseFileDescr d = addFile(*storage, QStringLiteral("report.pdf"));
    QCOMPARE(d.id, qint64(1));
    // The complete listing is compared, so an unexpected extra file fails the test as surely as a
    // missing one.
    QCOMPARE(entriesOnDisk(), (QStringList{"Storage", "Storage/1", "Storage/1/attrs",
                                           "Storage/1/file", "Storage/1/file/report.pdf"}));
    QCOMPARE(QFileInfo(objectFile(1, QStringLiteral("file/report.pdf"))).size(), qint64(0));
    QCOMPARE(storage->getFilePath(d), QDir(folder()).absolutePath()
                                          + QStringLiteral("/Storage/1/file/report.pdf"));
    // Reads the attributes as a plain INI file, independently of the storage: one group, "file",
    // holding ten keys.
    QSettings attrs(objectFile(1, QStringLiteral("attrs")), QSettings::IniFormat);
    QCOMPARE(attrs.childGroups(), QStringList{"file"});
    attrs.beginGroup(QStringLiteral("file"));
    QCOMPARE(attrs.childKeys().size(), 10);

    // An empty title cannot name a file, so the storage substitutes one and writes it back into
    // the descriptor, which the next check reads.
    const BaseFileDescr untitled = addFile(*storage, QString());
    QCOMPARE(untitled.title, QStringLiteral("[Untitled]"));
    QVERIFY(QFile::exists(objectFile(untitled.id, QStringLiteral("file/[Untitled]"))));
    QVERIFY(storage->getFilePath(BaseFileDescr()).isEmpty());
}

void TestNoSqlFilesStorage::titleThatIsNoPlainNameIsRefused_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("slash") << "a/b";
    QTest::newRow("backslash") << "a\\b";
    QTest::newRow("dot") << ".";
    QTest::newRow("parent") << "..";
    // Taken literally from "Storage/1/file", this path would climb two levels and name
    // "Storage/attrs", outside the object's folder.
    QTest::newRow("up and out") << "../../attrs";
}

void TestNoSqlFilesStorage::titleThatIsNoPlainNameIsRefused()
{
    QFETCH(QString, title);
    auto storage = openStorage();
    BaseFileDescr refused;
    refused.title = title;
    QVERIFY(!storage->addObject(refused));
    QVERIFY(!storage->lastError().isEmpty());
    // A refused title must be caught before the object's folder is made, or at least leave none
    // behind: only the root "Storage" exists.
    QCOMPARE(entriesOnDisk(), QStringList{"Storage"});

    // The second half applies the same title to an existing object. Asking for its path gives an
    // empty string, and the rename fails without touching the disk or the stored title.
    BaseFileDescr d = addFile(*storage, QStringLiteral("plain.txt"), "bytes");
    const QStringList before = entriesOnDisk();
    d.title = title;
    QVERIFY(storage->getFilePath(d).isEmpty());
    QVERIFY(!storage->setObjectDescr(d));
    QCOMPARE(storage->lastError(), QStringLiteral("Can't rename file, check for invalid symbols"));
    QCOMPARE(entriesOnDisk(), before);
    QCOMPARE(stored(*storage, d.id).title, QStringLiteral("plain.txt"));
}

void TestNoSqlFilesStorage::renameFollowsTheTitle()
{
    auto storage = openStorage();
    BaseFileDescr d = addFile(*storage, QStringLiteral("old name.txt"), "content");
    d.title = QStringLiteral("new name.txt");
    QVERIFY(storage->setObjectDescr(d));
    QVERIFY(!QFile::exists(objectFile(d.id, QStringLiteral("file/old name.txt"))));
    QCOMPARE(contentOf(*storage, d), QByteArray("content"));
    // A second instance knows only what the rename saved, so this shows that the attributes and
    // the file name still agree.
    storage = openStorage();
    QCOMPARE(stored(*storage, d.id).title, QStringLiteral("new name.txt"));
    QCOMPARE(contentOf(*storage, d), QByteArray("content"));
}

void TestNoSqlFilesStorage::renameOntoAnotherFileIsRefused()
{
    auto storage = openStorage();
    BaseFileDescr d = addFile(*storage, QStringLiteral("mine.txt"), "mine");
    // The file is put there behind the storage's back, so only a look at the disk can reveal that
    // the name is taken.
    QFile other(objectFile(d.id, QStringLiteral("file/taken.txt")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("someone else's");
    other.close();
    d.title = QStringLiteral("taken.txt");
    QVERIFY(!storage->setObjectDescr(d));
    QCOMPARE(storage->lastError(), QStringLiteral("Can't rename file, check for invalid symbols"));
    QVERIFY(other.open(QIODevice::ReadOnly));
    QCOMPARE(other.readAll(), QByteArray("someone else's"));
    // d still carries the refused title, so the content is read through a freshly fetched
    // descriptor.
    QCOMPARE(contentOf(*storage, stored(*storage, d.id)), QByteArray("mine"));
}

void TestNoSqlFilesStorage::dataReplacesTheContentAndNeverRenames()
{
    auto storage = openStorage();
    BaseFileDescr d = addFile(*storage, QStringLiteral("kept.bin"), "first");
    // Taken after the first data write, so the next one must raise it by exactly one.
    const quint64 counter = d.counter;
    d.title = QStringLiteral("ignored.bin");
    // The length is passed explicitly because the first byte is zero: 1 + 6 letters + 1 = 8 bytes.
    // A constructor that stops at a null would give empty data and hide a text-mode write.
    RawData data(QByteArray("\0second\xff", 8));
    QVERIFY(storage->setObjectData(d, &data));
    // The write ignores the title passed in and puts the stored one back into the descriptor.
    QCOMPARE(d.title, QStringLiteral("kept.bin"));
    QCOMPARE(d.counter, counter + 1);
    QVERIFY(!QFile::exists(objectFile(d.id, QStringLiteral("file/ignored.bin"))));
    QCOMPARE(contentOf(*storage, d), data.data);
    QCOMPARE(entriesOnDisk(), (QStringList{"Storage", "Storage/1", "Storage/1/attrs",
                                           "Storage/1/file", "Storage/1/file/kept.bin"}));
    // The stored times are the file's.
    QCOMPARE(d.modifiedAt, QFileInfo(objectFile(d.id, QStringLiteral("file/kept.bin"))).lastModified());
    // Data of a type other than RawData is refused before the existing content is replaced.
    BaseData notRaw;
    QVERIFY(!storage->setObjectData(d, &notRaw));
    QCOMPARE(contentOf(*storage, d), data.data);
}

void TestNoSqlFilesStorage::dataWriteRemovesPreviewAndPretext()
{
    auto storage = openStorage();
    BaseFileDescr d = addFile(*storage, QStringLiteral("picture.png"));
    QPixmap picture(4, 4);
    picture.fill(Qt::red);
    // The preview and the excerpt are written directly into the object folder. The size 4x4 proves
    // that the saved picture was returned and not the 5x5 icon.
    QVERIFY(picture.save(objectFile(d.id, QStringLiteral("preview.jpg")), "jpg"));
    QFile pretext(objectFile(d.id, QStringLiteral("pretext.txt")));
    QVERIFY(pretext.open(QIODevice::WriteOnly));
    pretext.write("excerpt");
    pretext.close();
    QCOMPARE(storage->getPreview(d).size(), QSize(4, 4));
    QCOMPARE(storage->getPretext(d), QStringLiteral("excerpt"));
    RawData data("new");
    QVERIFY(storage->setObjectData(d, &data));
    // Both files describe the old content, so a data write has to drop them.
    QVERIFY(!QFile::exists(objectFile(d.id, QStringLiteral("preview.jpg"))));
    QVERIFY(!QFile::exists(objectFile(d.id, QStringLiteral("pretext.txt"))));
}

void TestNoSqlFilesStorage::fileTimesComeFromTheFileItself()
{
    auto storage = openStorage();
    const BaseFileDescr d = addFile(*storage, QStringLiteral("edited.txt"), "x");
    // An hour ahead cannot be confused with the time of the write itself.
    const QDateTime later = QDateTime::currentDateTime().addSecs(3600);
    QFile file(objectFile(d.id, QStringLiteral("file/edited.txt")));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(later, QFileDevice::FileModificationTime));
    file.close();

    // Fetching one descriptor looks at the file and reports its new time. Whole seconds are
    // compared because file systems differ in the precision they keep.
    QCOMPARE(stored(*storage, d.id).modifiedAt.toSecsSinceEpoch(), later.toSecsSinceEpoch());
    QList<BaseFileDescr> list;
    // Listing answers with the time known from the write, even after the single fetch above has
    // reported the later one.
    QVERIFY(storage->getObjects(list));
    QVERIFY(sameInstant(list.first().modifiedAt, d.modifiedAt));
}

void TestNoSqlFilesStorage::failedDataWriteKeepsContentAndIndex_data()
{
    QTest::addColumn<QString>("locked");
    // The rows are paths relative to the object's folder, each blocking a different step of the
    // write; "." is that folder itself.
    QTest::newRow("attributes unchangeable") << QStringLiteral("attrs");
    QTest::newRow("content file unchangeable") << QStringLiteral("file/kept.txt");
    QTest::newRow("folder unchangeable") << QStringLiteral(".");
}

void TestNoSqlFilesStorage::failedDataWriteKeepsContentAndIndex()
{
    QFETCH(QString, locked);
    auto storage = openStorage();
    const BaseFileDescr d = addFile(*storage, QStringLiteral("kept.txt"), "previous");
    const BaseFileDescr before = stored(*storage, d.id);
    const QStringList entries = entriesOnDisk();
    {
        ReadOnlyPath lock(objectFile(d.id, locked));
        if (!lock.isActive())
            QSKIP("cannot make a path read-only here");
        // setObjectData() may change its descriptor, so it gets a copy and d stays usable for the
        // checks that follow.
        BaseFileDescr attempt = d;
        RawData data("next");
        QVERIFY(!storage->setObjectData(attempt, &data));
        QVERIFY(!storage->lastError().isEmpty());
    }
    // Checked after the lock's scope has ended: the index in memory, the content and the file list
    // must all match the state before the attempt.
    QVERIFY(stored(*storage, d.id).equals(before));
    QCOMPARE(contentOf(*storage, d), QByteArray("previous"));
    QCOMPARE(entriesOnDisk(), entries);
    // Reopening rules out a half-finished write in which memory looks right but the attributes on
    // disk already hold a raised counter.
    storage = openStorage();
    QCOMPARE(stored(*storage, d.id).counter, before.counter);
    QCOMPARE(contentOf(*storage, d), QByteArray("previous"));
}

void TestNoSqlFilesStorage::deleteLeavesChildFilesInPlace()
{
    auto storage = openStorage();
    const BaseFileDescr parent = addFile(*storage, QStringLiteral("parent"));
    const BaseFileDescr child = addFile(*storage, QStringLiteral("child"), "c", parent.id);
    QSignalSpy deleted(storage.get(), &IFilesStorage::objectDeleted);
    QVERIFY(storage->deleteObject(parent.id));
    QCOMPARE(deleted.count(), 1);
    // The child keeps the id of a parent that no longer exists; deletion neither cascades nor
    // detaches children.
    QCOMPARE(stored(*storage, child.id).parentId, parent.id);
    QCOMPARE(contentOf(*storage, child), QByteArray("c"));
    // The empty name makes this the parent's whole folder, not just its content file.
    QVERIFY(!QFileInfo::exists(objectFile(parent.id, QString())));
    QVERIFY(!storage->deleteObject(parent.id));
    QCOMPARE(storage->lastError(), QStringLiteral("no document"));
}

void TestNoSqlFilesStorage::deleteThatCannotMoveTheFolderKeepsTheFile()
{
    auto storage = openStorage();
    const BaseFileDescr d = addFile(*storage, QStringLiteral("keep.txt"), "keep");
    const QStringList before = entriesOnDisk();
    {
        // The lock is on the folder that contains the object's folder, since taking an entry away
        // needs write access to its parent directory.
        ReadOnlyPath lock(folder() + QStringLiteral("/Storage"));
        if (!lock.isActive())
            QSKIP("cannot make a folder read-only here");
        QVERIFY(!storage->deleteObject(d.id));
        QCOMPARE(storage->lastError(), QStringLiteral("can't remove document from disk"));
    }
    QCOMPARE(entriesOnDisk(), before);
    QCOMPARE(contentOf(*storage, d), QByteArray("keep"));
}

void TestNoSqlFilesStorage::filesOfADocument()
{
    auto storage = openStorage();
    BaseFileDescr attached = sampleFile(1);
    // Document ids are set explicitly, so the result does not depend on what the samples contain.
    attached.documentId = 7;
    QVERIFY(storage->addObject(attached));
    BaseFileDescr loose = sampleFile(2);
    loose.documentId = -1;
    QVERIFY(storage->addObject(loose));
    QList<BaseFileDescr> list;
    QVERIFY(storage->getFilesOfDocument(7, list));
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().id, attached.id);
    // -1 selects files without a document. The list still holds the first answer, so a size of 1
    // also shows that the call replaces its content and does not append.
    QVERIFY(storage->getFilesOfDocument(-1, list));
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().id, loose.id);
}

void TestNoSqlFilesStorage::previewFallsBackToTheFileTypeIcon()
{
    auto storage = openStorage();
    const BaseFileDescr d = addFile(*storage, QStringLiteral("plain"));
    QCOMPARE(storage->getPreview(d).size(), QSize(5, 5));
    // A descriptor that names no object also gets the icon, not a null pixmap.
    QCOMPARE(storage->getPreview(BaseFileDescr()).size(), QSize(5, 5));
}

void TestNoSqlFilesStorage::counterIsRaisedAsUnsigned64()
{
    auto storage = openStorage();
    BaseFileDescr d = sampleFile(1);
    // Starts at 2147483647, the largest signed 32-bit value. The calls below must bring it to
    // 2147483649, which a signed 32-bit counter could not hold.
    d.counter = quint64(std::numeric_limits<qint32>::max());
    QVERIFY(storage->addObject(d));
    QVERIFY(storage->setObjectDescr(d));
    RawData data("x");
    QVERIFY(storage->setObjectData(d, &data));
    QCOMPARE(d.counter, quint64(std::numeric_limits<qint32>::max()) + 2);
    storage = openStorage();
    // The large value must also survive being written to the attributes and parsed again.
    QCOMPARE(stored(*storage, d.id).counter, d.counter);
}

// The include that follows brings in the moc code, needed here because the Q_OBJECT class is
// defined in a source file and not in a header.
LUMENHALL_TEST_MAIN(TestNoSqlFilesStorage)
#include "tst_nosqlfilesstorage.moc"
