/*
 * Checks a categories storage that keeps each category in a numbered folder, by calling it and
 * then looking at the files it left. The shared checks reach it through a Backend of callbacks,
 * while the other tests open it themselves on the Categories folder inside m_dir. The types table
 * it is given stands between storage and test: the next... fields decide what gets written,
 * failWrites makes a write fail, and lastRead shows what was read back. Several tests open a
 * second storage on the same folder, so that the values compared come from disk and not from the
 * memory of the first. The temporary folder and the table's settings are renewed before each test
 * or row.
 */
#include "descriptorio.h"
#include "nosqlcategoriesstorage.h"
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

// Writes a real data file for each category (the application's table writes none), hands back
// the preview and excerpt the test asks for, and can refuse to write.
class CategoryDataTypesConfig : public TestTypesConfig
{
public:
    // Stands in for the step that turns category data into a file. It ignores the data object and
    // writes nextData; preview and pretext are filled in only once the file is written, so a
    // failure leaves both as the caller passed them.
    bool writeCategoryData(const BaseCategoryDescr &, BaseData *, QPixmap &preview,
                           QString &pretext, const QString &filePath) override
    {
        m_lastError.clear();
        // Refuses before the file is opened, so nothing at filePath is created or truncated by
        // this writer.
        if (failWrites) {
            m_lastError = QStringLiteral("write refused");
            return false;
        }
        QFile file(filePath);
        // The write is tried only if opening worked; a negative count from QFile means an error,
        // while zero bytes for empty data is fine.
        if (!file.open(QIODevice::WriteOnly) || file.write(nextData) < 0) {
            m_lastError = file.errorString();
            return false;
        }
        preview = nextPreview;
        pretext = nextPretext;
        return true;
    }

    // Puts the bytes into lastRead and leaves the data object alone, so tests compare lastRead.
    // After a failed read lastRead still holds the bytes of the read before.
    bool readCategoryData(const BaseCategoryDescr &, BaseData *, const QString &filePath) override
    {
        m_lastError.clear();
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly)) {
            // A fixed text instead of the system's wording, so that a test can compare the
            // storage's whole message.
            m_lastError = QStringLiteral("no data file");
            return false;
        }
        lastRead = file.readAll();
        return true;
    }

    QPixmap categoryTypeIcon(qint64) override
    {
        // The size is the mark of this icon: 3 by 3 tells it from the 8 by 6 picture saved as a
        // preview in another test.
        QPixmap icon(3, 3);
        icon.fill(Qt::green);
        return icon;
    }

    QByteArray nextData = "category data";
    QByteArray lastRead;
};

} // namespace

// The folder categories storage: the shared storage behaviour and its own folder layout.
class TestNoSqlCategoriesStorage : public QObject
{
    Q_OBJECT
private:
    using Suite = ObjectsStorageSuite<ICategoriesStorage>;
    Suite::Backend backend();

    // Only names the folder. It does not exist at first: open creates it, or a test does so
    // beforehand by laying out files for the storage to find.
    QString folder() const { return m_dir->filePath(QStringLiteral("Categories")); }
    // Builds paths such as Categories/Storage/5/attrs; an empty name gives the category's folder
    // with a slash at its end.
    QString objectFile(qint64 id, const QString &name) const
    {
        return folder() + QStringLiteral("/Storage/") + QString::number(id) + QLatin1Char('/') + name;
    }
    std::unique_ptr<NoSqlCategoriesStorage> openStorage(ITypesConfig *types = nullptr);
    BaseCategoryDescr stored(NoSqlCategoriesStorage &storage, qint64 id);
    QStringList entriesOnDisk() const;

    // Held by pointer so that init can replace it; destroying a QTemporaryDir also removes the
    // folder and its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Storages get a pointer to this table, so a change to its fields takes effect on a storage
    // that is already open.
    CategoryDataTypesConfig m_types;

private slots:
    void init();
    void cleanup();

    // The rows come from the suite; each names one check, which sharedBehaviour passes on to run.
    void sharedBehaviour_data() { Suite::addRows(); }
    void sharedBehaviour();

    void categoryLaysOutItsFolder();
    void backgroundKeepsItsAlpha_data();
    void backgroundKeepsItsAlpha();
    void olderBackgroundFormsStillRead_data();
    void olderBackgroundFormsStillRead();
    void priorityHasAKeyOfItsOwn();
    void otherGroupsOfTheAttributesStay();
    void attributesOfAnotherKindAreLeftOut();
    void applicationTableWritesNoDataFile();
    void dataRoundTripWithPreviewAndPretext();
    void previewFallsBackToTheTypeIcon();
    void deleteLeavesSubCategoriesInPlace();
    void deleteThatCannotMoveTheFolderKeepsTheCategory();
    void failedWritesLeaveIndexAndFiles_data();
    void failedWritesLeaveIndexAndFiles();
    void counterIsRaisedAsUnsigned64();
};

TestNoSqlCategoriesStorage::Suite::Backend TestNoSqlCategoriesStorage::backend()
{
    Suite::Backend b;
    // The storage is opened while its concrete type is still known, then handed over as the
    // interface. The callback captures this test object for its types table, so it must not be
    // used after the object is gone.
    b.open = [this](const QString &path) {
        auto storage = std::make_unique<NoSqlCategoriesStorage>(&m_types);
        storage->open(path);
        return std::unique_ptr<ICategoriesStorage>(std::move(storage));
    };
    b.sample = &sampleCategory;
    b.change = &changeCategory;
    // A plain BaseData will do, because the types table above never looks into it.
    b.makeData = [] { return std::make_unique<BaseData>(); };
    return b;
}

// Qt Test calls this before each test and before each row of a table. A check that fails returns
// from its test at once, so settings such as failWrites have to be reset here and not only where
// they were changed.
void TestNoSqlCategoriesStorage::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_types.failWrites = false;
    m_types.nextPreview = QPixmap();
    m_types.nextPretext.clear();
    m_types.nextData = "category data";
}

void TestNoSqlCategoriesStorage::cleanup()
{
    m_dir.reset();
}

// Without an argument the test's own table is used. The result of open is not checked here: a test
// that expects complaints looks at lastError itself.
std::unique_ptr<NoSqlCategoriesStorage> TestNoSqlCategoriesStorage::openStorage(ITypesConfig *types)
{
    auto storage = std::make_unique<NoSqlCategoriesStorage>(types ? types : &m_types);
    storage->open(folder());
    return storage;
}

// A failed lookup only logs a warning and still returns a descriptor, with little more than the id
// filled in, so the caller's comparison is what fails the test.
BaseCategoryDescr TestNoSqlCategoriesStorage::stored(NoSqlCategoriesStorage &storage, qint64 id)
{
    BaseCategoryDescr d;
    d.id = id;
    if (!storage.getObjectDescr(d))
        qWarning() << "getObjectDescr:" << storage.lastError();
    return d;
}

// Lists everything below the Categories folder, hidden entries included, so a forgotten working
// file shows up as well. Paths are relative and sorted, since the iterator promises no order and
// the temporary folder's name changes with each run.
QStringList TestNoSqlCategoriesStorage::entriesOnDisk() const
{
    QStringList entries;
    const QDir base(folder());
    QDirIterator it(folder(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << base.relativeFilePath(it.next());
    entries.sort();
    return entries;
}

void TestNoSqlCategoriesStorage::sharedBehaviour()
{
    QFETCH(QString, check);
    Suite(backend()).run(check);
}

void TestNoSqlCategoriesStorage::categoryLaysOutItsFolder()
{
    auto storage = openStorage();
    BaseCategoryDescr d = sampleCategory(1);
    QVERIFY(storage->addObject(d));
    QCOMPARE(d.id, qint64(1));
    // data.bin is there although no data was passed, as the writer of this table is called on
    // adding too. There is no preview or pretext file because init left both empty.
    QCOMPARE(entriesOnDisk(), (QStringList{"Storage", "Storage/1", "Storage/1/attrs",
                                           "Storage/1/data.bin"}));
    QSettings attrs(objectFile(1, QStringLiteral("attrs")), QSettings::IniFormat);
    QCOMPARE(attrs.childGroups(), QStringList{"category"});
    attrs.beginGroup(QStringLiteral("category"));
    // A field added to or dropped from the stored attributes changes this count and has to be
    // matched here. The id is not among them: the folder's name carries it.
    QCOMPARE(attrs.childKeys().size(), 13);
    QVERIFY(!attrs.contains(QStringLiteral("id")));
    QCOMPARE(attrs.value(QStringLiteral("title")).toString(), d.title);
}

void TestNoSqlCategoriesStorage::backgroundKeepsItsAlpha_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QString>("written");
    QTest::newRow("default transparent") << QColor(Qt::transparent) << "#00000000";
    QTest::newRow("opaque red") << QColor(Qt::red) << "#ffff0000";
    // The alpha comes first in the text: 128 is 80, then 200, 100 and 50 are c8, 64 and 32.
    QTest::newRow("half transparent") << QColor(200, 100, 50, 128) << "#80c86432";
    // An invalid colour is written as empty text and must come back invalid, not as black.
    QTest::newRow("no colour") << QColor() << "";
}

void TestNoSqlCategoriesStorage::backgroundKeepsItsAlpha()
{
    QFETCH(QColor, background);
    QFETCH(QString, written);
    {
        // This storage is gone at the end of the block, so the checks below read what is on disk.
        auto storage = openStorage();
        BaseCategoryDescr d;
        d.background = background;
        QVERIFY(storage->addObject(d));
    }
    QSettings attrs(objectFile(1, QStringLiteral("attrs")), QSettings::IniFormat);
    QCOMPARE(attrs.value(QStringLiteral("category/background")).toString(), written);
    auto storage = openStorage();
    const BaseCategoryDescr read = stored(*storage, 1);
    QCOMPARE(read.background.isValid(), background.isValid());
    // Compares the 8-bit channels with alpha; QColor's own equality would also look at the colour
    // model.
    if (background.isValid())
        QCOMPARE(read.background.rgba(), background.rgba());
}

void TestNoSqlCategoriesStorage::olderBackgroundFormsStillRead_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("#RRGGBB of older versions is opaque") << "#ff0000" << QColor(255, 0, 0, 255);
    QTest::newRow("#AARRGGBB") << "#40ff0000" << QColor(255, 0, 0, 64);
    // A null string stands for a key that is not written at all, which has to read as an invalid
    // colour.
    QTest::newRow("missing key") << QString() << QColor();
}

void TestNoSqlCategoriesStorage::olderBackgroundFormsStillRead()
{
    QFETCH(QString, written);
    QFETCH(QColor, expected);
    // The files are laid out by hand under id 5 before any storage is opened, as if found on disk.
    QDir().mkpath(objectFile(5, QString()));
    {
        // The settings object saves the file when it is destroyed, so the block must end before
        // the storage is opened.
        QSettings attrs(objectFile(5, QStringLiteral("attrs")), QSettings::IniFormat);
        attrs.setValue(QStringLiteral("category/title"), QStringLiteral("old"));
        if (!written.isNull())
            attrs.setValue(QStringLiteral("category/background"), written);
    }
    auto storage = openStorage();
    const BaseCategoryDescr read = stored(*storage, 5);
    QCOMPARE(read.title, QStringLiteral("old"));
    QCOMPARE(read.background.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(read.background.rgba(), expected.rgba());
}

void TestNoSqlCategoriesStorage::priorityHasAKeyOfItsOwn()
{
    auto storage = openStorage();
    BaseCategoryDescr d = sampleCategory(1);
    d.priority = 42;
    QVERIFY(storage->addObject(d));
    QSettings attrs(objectFile(d.id, QStringLiteral("attrs")), QSettings::IniFormat);
    QCOMPARE(attrs.value(QStringLiteral("category/priority")).toInt(), 42);
    // Looks into the packed map of further attributes as well, since a second copy of the priority
    // there could disagree with the key.
    const QVariantMap attribs =
        attribsFromBytes(attrs.value(QStringLiteral("category/moreAttribs")).toByteArray());
    QVERIFY(!attribs.contains(QStringLiteral("priority")));
    attrs.remove(QStringLiteral("category/priority"));
    // attrs lives on to the end of the test, so the removal has to be pushed to the file before
    // the next storage reads it.
    attrs.sync();

    // The new storage is opened first, and only then does the assignment destroy the old one. The
    // missing key must read as 0 and not as the earlier 42.
    storage = openStorage();
    QCOMPARE(stored(*storage, d.id).priority, 0);
}

void TestNoSqlCategoriesStorage::otherGroupsOfTheAttributesStay()
{
    auto storage = openStorage();
    BaseCategoryDescr d = sampleCategory(1);
    QVERIFY(storage->addObject(d));
    {
        QSettings attrs(objectFile(d.id, QStringLiteral("attrs")), QSettings::IniFormat);
        // A foreign group in the same file: a write that rebuilt the file from the descriptor
        // alone would lose it.
        attrs.setValue(QStringLiteral("elsewhere/kept"), QStringLiteral("yes"));
    }
    d.title = QStringLiteral("changed");
    QVERIFY(storage->setObjectDescr(d));
    // Both ways of writing are tried, as storing data writes the attributes too.
    QVERIFY(storage->setObjectData(d, nullptr));
    QSettings attrs(objectFile(d.id, QStringLiteral("attrs")), QSettings::IniFormat);
    QCOMPARE(attrs.value(QStringLiteral("elsewhere/kept")).toString(), QStringLiteral("yes"));
    QCOMPARE(attrs.value(QStringLiteral("category/title")).toString(), QStringLiteral("changed"));
}

void TestNoSqlCategoriesStorage::attributesOfAnotherKindAreLeftOut()
{
    QDir().mkpath(objectFile(4, QString()));
    {
        QSettings attrs(objectFile(4, QStringLiteral("attrs")), QSettings::IniFormat);
        // The file is intact but describes a document, so it lacks the group a category is read
        // from.
        writeDocumentDescr(BaseDocumentDescr(), attrs);
    }
    auto storage = openStorage();
    // Opening goes on past the folder and leaves its number in the error text for the caller.
    QVERIFY(storage->lastError().contains(QStringLiteral("4")));
    QList<qint64> ids;
    QVERIFY(storage->getObjectsIds(ids));
    QVERIFY(ids.isEmpty());
    BaseCategoryDescr d;
    QVERIFY(storage->addObject(d));
    // Folder 4 is not listed but still holds its number, so the next id is 5; handing out 4 would
    // write into a folder already in use.
    QCOMPARE(d.id, qint64(5));
}

void TestNoSqlCategoriesStorage::applicationTableWritesNoDataFile()
{
    TestTypesConfig application;   // the application's category data: nothing is written
    auto storage = openStorage(&application);
    BaseCategoryDescr d = sampleCategory(1);
    QVERIFY(storage->addObject(d));
    QVERIFY(!QFile::exists(objectFile(d.id, QStringLiteral("data.bin"))));
    QPixmap picture(4, 4);
    picture.fill(Qt::red);
    // Preview and pretext are put there by hand. This table supplies neither on the next write, so
    // setObjectData has to clear both away.
    QVERIFY(picture.save(objectFile(d.id, QStringLiteral("preview.jpg")), "jpg"));
    QFile pretext(objectFile(d.id, QStringLiteral("pretext.txt")));
    QVERIFY(pretext.open(QIODevice::WriteOnly));
    pretext.close();
    BaseData data;
    QVERIFY(storage->setObjectData(d, &data));
    QCOMPARE(entriesOnDisk(), (QStringList{"Storage", "Storage/1", "Storage/1/attrs"}));
    // Having no data file is normal with this table, so reading must succeed without one.
    QVERIFY(storage->getObjectData(d, &data));
}

void TestNoSqlCategoriesStorage::dataRoundTripWithPreviewAndPretext()
{
    auto storage = openStorage();
    BaseCategoryDescr d = sampleCategory(1);
    QVERIFY(storage->addObject(d));
    m_types.nextData = "second data";
    QPixmap picture(8, 6);
    picture.fill(Qt::red);
    m_types.nextPreview = picture;
    m_types.nextPretext = QStringLiteral("line one\nline two");
    BaseData data;
    QVERIFY2(storage->setObjectData(d, &data), qPrintable(storage->lastError()));
    QVERIFY(storage->getObjectData(d, &data));
    QCOMPARE(m_types.lastRead, QByteArray("second data"));
    // Only the size is compared, since the preview is stored as a JPEG, which does not keep exact
    // pixels.
    QCOMPARE(storage->getPreview(d).size(), QSize(8, 6));
    // The line break is turned into a space when the pretext is stored.
    QCOMPARE(storage->getPretext(d), QStringLiteral("line one line two"));

    BaseCategoryDescr missing;
    missing.id = 99;
    QVERIFY(!storage->getObjectData(missing, &data));
    // The end of the message is the table's own text, so the reader was asked even for an id that
    // does not exist.
    QCOMPARE(storage->lastError(), QStringLiteral("Can't read category file: no data file"));
}

void TestNoSqlCategoriesStorage::previewFallsBackToTheTypeIcon()
{
    auto storage = openStorage();
    BaseCategoryDescr d = sampleCategory(1);
    QVERIFY(storage->addObject(d));
    QCOMPARE(storage->getPreview(d).size(), QSize(3, 3));
    // A descriptor that was never stored gets the icon as well, instead of an empty picture.
    QCOMPARE(storage->getPreview(BaseCategoryDescr()).size(), QSize(3, 3));
    QVERIFY(storage->getPretext(d).isEmpty());
}

void TestNoSqlCategoriesStorage::deleteLeavesSubCategoriesInPlace()
{
    auto storage = openStorage();
    BaseCategoryDescr parent = sampleCategory(1);
    QVERIFY(storage->addObject(parent));
    BaseCategoryDescr child = sampleCategory(2);
    child.parentId = parent.id;
    QVERIFY(storage->addObject(child));
    QList<qint64> deleted;
    connect(storage.get(), &ICategoriesStorage::objectDeleted, [&deleted](qint64 id) { deleted << id; });
    // The child must not be rewritten when its parent goes, hence no change signal: it keeps a
    // parentId that no longer names a category.
    QSignalSpy changed(storage.get(), &ICategoriesStorage::objectDescrChanged);
    QVERIFY(storage->deleteObject(parent.id));
    QCOMPARE(deleted, QList<qint64>{parent.id});
    QCOMPARE(changed.count(), 0);
    QCOMPARE(stored(*storage, child.id).parentId, parent.id);
    QCOMPARE(entriesOnDisk(), (QStringList{"Storage", "Storage/2", "Storage/2/attrs",
                                           "Storage/2/data.bin"}));
    QVERIFY(!storage->deleteObject(parent.id));
    QCOMPARE(storage->lastError(), QStringLiteral("no category"));
}

void TestNoSqlCategoriesStorage::deleteThatCannotMoveTheFolderKeepsTheCategory()
{
    auto storage = openStorage();
    BaseCategoryDescr d = sampleCategory(1);
    QVERIFY(storage->addObject(d));
    const QStringList before = entriesOnDisk();
    {
        // Moving a folder away changes its parent folder, so it is Storage that gets locked and
        // not Storage/1.
        ReadOnlyPath lock(folder() + QStringLiteral("/Storage"));
        if (!lock.isActive())
            QSKIP("cannot make a folder read-only here");
        QVERIFY(!storage->deleteObject(d.id));
        // The lock ends with this block, before the remaining checks and before the temporary
        // folder has to be removed.
        QCOMPARE(storage->lastError(), QStringLiteral("can't remove category from disk"));
    }
    bool exists = false;
    QVERIFY(storage->hasObject(d.id, exists));
    QVERIFY(exists);
    QCOMPARE(entriesOnDisk(), before);
}

void TestNoSqlCategoriesStorage::failedWritesLeaveIndexAndFiles_data()
{
    QTest::addColumn<QString>("locked");   // made unchangeable; empty: the writer refuses
    QTest::addColumn<bool>("data");        // setObjectData rather than setObjectDescr
    QTest::newRow("data refused") << QString() << true;
    QTest::newRow("data: attributes unchangeable") << QStringLiteral("attrs") << true;
    QTest::newRow("data: data file unchangeable") << QStringLiteral("data.bin") << true;
    QTest::newRow("descriptor: attributes unchangeable") << QStringLiteral("attrs") << false;
    // The dot stands for the category's folder itself, where no file can then be added or
    // replaced.
    QTest::newRow("descriptor: folder unchangeable") << QStringLiteral(".") << false;
}

void TestNoSqlCategoriesStorage::failedWritesLeaveIndexAndFiles()
{
    QFETCH(QString, locked);
    QFETCH(bool, data);
    auto storage = openStorage();
    BaseCategoryDescr d = sampleCategory(1);
    QVERIFY(storage->addObject(d));
    const BaseCategoryDescr before = stored(*storage, d.id);
    const QStringList entries = entriesOnDisk();
    QSignalSpy changed(storage.get(), &ICategoriesStorage::objectDescrChanged);
    {
        // A pointer, because only some rows need a lock; the block's end releases it.
        std::unique_ptr<ReadOnlyPath> lock;
        if (locked.isEmpty()) {
            m_types.failWrites = true;
        } else {
            lock = std::make_unique<ReadOnlyPath>(objectFile(d.id, locked));
            if (!lock->isActive())
                QSKIP("cannot make a path read-only here");
        }
        // The change is made on a copy, so d goes on describing the stored category.
        BaseCategoryDescr attempt = d;
        attempt.title = QStringLiteral("changed");
        // Differs from the content first stored, so that a write which slipped through would show
        // in the last comparison.
        m_types.nextData = "changed data";
        BaseData content;
        QVERIFY(data ? !storage->setObjectData(attempt, &content) : !storage->setObjectDescr(attempt));
        QVERIFY(!storage->lastError().isEmpty());
        m_types.failWrites = false;
    }
    QCOMPARE(changed.count(), 0);
    QVERIFY(stored(*storage, d.id).equals(before));
    QCOMPARE(entriesOnDisk(), entries);
    // The first comparisons used the storage that saw the failure; from here the same is asked of
    // what is on disk.
    storage = openStorage();
    QVERIFY(stored(*storage, d.id).equals(before));
    BaseData content;
    QVERIFY(storage->getObjectData(d, &content));
    QCOMPARE(m_types.lastRead, QByteArray("category data"));
}

void TestNoSqlCategoriesStorage::counterIsRaisedAsUnsigned64()
{
    auto storage = openStorage();
    BaseCategoryDescr d = sampleCategory(1);
    // Starts at 2147483647. Adding keeps the value, and each of the two writes raises it by one in
    // the caller's descriptor, giving 2147483649, more than a signed 32-bit number holds.
    d.counter = quint64(std::numeric_limits<qint32>::max());
    QVERIFY(storage->addObject(d));
    QVERIFY(storage->setObjectDescr(d));
    BaseData data;
    QVERIFY(storage->setObjectData(d, &data));
    QCOMPARE(d.counter, quint64(std::numeric_limits<qint32>::max()) + 2);
    storage = openStorage();
    QCOMPARE(stored(*storage, d.id).counter, d.counter);
}

LUMENHALL_TEST_MAIN(TestNoSqlCategoriesStorage)
#include "tst_nosqlcategoriesstorage.moc"
