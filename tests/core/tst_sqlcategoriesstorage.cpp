/*
 * Tests the SQL categories storage, and the variant that takes ids from the caller, on real files
 * and a real SQLite database in a temporary folder. The types configuration defined here lets a
 * test choose the next preview, excerpt or write failure, and the storage meets that choice when
 * it writes a category's data. init() makes the folder and resets the choices, then openStorage()
 * opens a storage on a folder beneath it. Results are read back through the storage, from the
 * files in the data folder, and by raw SQL on a second connection. backend() hands either storage
 * class to the shared suite.
 */
#include "descriptorio.h"
#include "objectsstoragesuite.h"
#include "readonlypath.h"
#include "sqlcategoriesstorage.h"
#include "sqlcategoriesstoragewithextids.h"
#include "storagesamples.h"
#include "testhome.h"
#include "testtypesconfig.h"

#include <QApplication>
#include <QDataStream>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Writes a real data file for each category (the application's table writes none), hands back
// the preview and excerpt the test asks for, and can refuse to write.
class CategoryFilesTypesConfig : public TestTypesConfig
{
public:
    // Preview and excerpt travel back through the reference parameters. On failure they stay as
    // the caller passed them, so the return value has to be looked at first.
    bool writeCategoryData(const BaseCategoryDescr &, BaseData *, QPixmap &preview,
                           QString &pretext, const QString &filePath) override
    {
        // Cleared on entry, so no message of an earlier refusal is left after a later success.
        m_lastError.clear();
        if (failWrites) {
            m_lastError = QStringLiteral("write refused");
            return false;
        }
        QFile file(filePath);
        // A failed open or write returns false without a message. On success the file is closed as
        // it goes out of scope at the return, so the storage finds the content on disk.
        if (!file.open(QIODevice::WriteOnly) || file.write("category data") < 0)
            return false;
        preview = nextPreview;
        pretext = nextPretext;
        return true;
    }

    // Reading succeeds exactly when the file exists. The content isn't parsed and the data object
    // isn't filled, so a test can't learn from this call what was stored.
    bool readCategoryData(const BaseCategoryDescr &, BaseData *, const QString &filePath) override
    {
        m_lastError.clear();
        return QFile::exists(filePath);
    }

    // The icon is 3 by 3 pixels and redPicture() is 8 by 6, so the size alone tells a fallback
    // icon from a stored preview.
    QPixmap categoryTypeIcon(qint64) override
    {
        QPixmap icon(3, 3);
        icon.fill(Qt::green);
        return icon;
    }
};

// A function and not a constant at namespace scope, because a QPixmap may only be made once the
// GUI application object exists.
QPixmap redPicture()
{
    QPixmap picture(8, 6);
    picture.fill(Qt::red);
    return picture;
}

} // namespace

// The SQL categories storage, its knowledge-database list variant and their files.
class TestSqlCategoriesStorage : public QObject
{
    Q_OBJECT
private:
    using Suite = ObjectsStorageSuite<ICategoriesStorage>;
    template <class Storage>
    Suite::Backend backend(bool callersIds);
    // Runs one statement on the storage's database through a connection of the test's own.
    QVariantList runOnDatabase(const QString &statement);

    // Lies below the temporary folder. Nothing is created here: a test that needs the folder
    // before a storage is opened has to make it.
    QString folder() const { return m_dir->filePath(QStringLiteral("Categories")); }
    // Id 7 with the suffix .zip gives Categories/Storage/7.zip. This is the default place, which a
    // storageDir entry in config.ini overrides.
    QString dataFile(qint64 id, const char *suffix) const
    {
        return folder() + QStringLiteral("/Storage/") + QString::number(id) + QLatin1String(suffix);
    }
    std::unique_ptr<SqlCategoriesStorage> openStorage();

    // Removed with all its content in cleanup(), by which time the storages that tests hold in
    // local variables are already destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Passed by address to the storages made here, so a test can change its fields between two
    // calls and steer the next data write of a storage that is already open.
    CategoryFilesTypesConfig m_types;

private slots:
    void init();
    void cleanup();

    // The rows must supply the text column "check" that the test function fetches and passes to
    // the suite's run().
    void sharedBehaviour_data() { Suite::addRows(); }
    void sharedBehaviour();
    void sharedBehaviourWithExtIds_data() { Suite::addRows(); }
    void sharedBehaviourWithExtIds();

    void emptyTitleIsRefused();
    void priorityTravelsInsideTheAttributes();
    void attributesOfEarlierVersionsReadBack();
    void backgroundKeepsItsAlpha_data();
    void backgroundKeepsItsAlpha();
    void keywordsAreSplitAtCommas();
    void deleteMovesChildrenToTheTop();
    void deleteOfAnUnknownIdSucceeds();
    void deleteKeepsTheCategoryWhenItsFilesCannotGo();
    void deleteRemovesEveryFileOfTheCategory();
    void failedDataWriteLeavesNoCategory();
    void dataWriteKeepsPreviewAndExcerpt();
    void previewFallsBackToTheTypeIcon();
    void configIniMovesTheDataFolder();
    void extIdsKeepTheCallersId();
    void extIdsAddOfAKnownIdUpdatesIt();
    void extIdsRefuseTheNullId();
};

// Bundles what the shared suite needs to exercise one storage class: opening it, making sample and
// changed descriptors, and making an empty data object. The open function holds this, so the
// result must not outlive the test object. With callersIds the samples bring their own id.
template <class Storage>
TestSqlCategoriesStorage::Suite::Backend TestSqlCategoriesStorage::backend(bool callersIds)
{
    Suite::Backend b;
    b.open = [this](const QString &path) {
        // open() is called through the concrete class, and the storage is then given away as the
        // interface, with ownership passing to the suite.
        auto storage = std::make_unique<Storage>(&m_types);
        storage->open(path);
        return std::unique_ptr<ICategoriesStorage>(std::move(storage));
    };
    b.sample = [callersIds](int n) {
        BaseCategoryDescr d = sampleCategory(n);
        // Sample 3 gets id 4003, so samples with different numbers don't collide.
        if (callersIds)
            d.id = 4000 + n;
        return d;
    };
    b.change = &changeCategory;
    b.makeData = [] { return std::make_unique<BaseData>(); };
    return b;
}

void TestSqlCategoriesStorage::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The configuration lives as long as the test object. Without this reset, a write refusal or a
    // preview left by one test would reach the next.
    m_types.failWrites = false;
    m_types.nextPreview = QPixmap();
    m_types.nextPretext.clear();
}

void TestSqlCategoriesStorage::cleanup()
{
    m_dir.reset();
}

// Calling it again in the same test opens the same folder anew, which shows what has really
// reached the disk. The outcome of open() isn't looked at here, so callers verify their first call
// on the storage.
std::unique_ptr<SqlCategoriesStorage> TestSqlCategoriesStorage::openStorage()
{
    auto storage = std::make_unique<SqlCategoriesStorage>(&m_types);
    storage->open(folder());
    return storage;
}

// Gives the first column of each result row. An update gives an empty list, and so does a failure,
// which is otherwise only a warning in the log.
QVariantList TestSqlCategoriesStorage::runOnDatabase(const QString &statement)
{
    QVariantList values;
    {
        // The inner block ends the life of db and q before removeDatabase(). Qt requires that no
        // connection object or query still uses a connection when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test"));
        db.setDatabaseName(folder() + QStringLiteral("/db.sqlite"));
        QSqlQuery q(db);
        if (!db.open() || !q.exec(statement))
            qWarning() << statement << q.lastError().text();
        // After a failed open or exec the query isn't active, so next() returns false and the list
        // stays empty.
        while (q.next())
            values << q.value(0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test"));
    return values;
}

void TestSqlCategoriesStorage::sharedBehaviour()
{
    QFETCH(QString, check);
    // With false the samples come without an id of their own; the storage assigns one and writes
    // it back into the descriptor.
    Suite(backend<SqlCategoriesStorage>(false)).run(check);
}

void TestSqlCategoriesStorage::sharedBehaviourWithExtIds()
{
    QFETCH(QString, check);
    // With true the samples bring ids, because this variant refuses a descriptor that has none.
    Suite(backend<SqlCategoriesStorageWithExtIds>(true)).run(check);
}

// A refused add must leave no trace: no objectCreated signal and no id in the listing.
void TestSqlCategoriesStorage::emptyTitleIsRefused()
{
    auto storage = openStorage();
    int created = 0;
    connect(storage.get(), &ICategoriesStorage::objectCreated, [&created] { ++created; });
    BaseCategoryDescr d = sampleCategory(1);
    d.title.clear();
    QVERIFY(!storage->addObject(d));
    QCOMPARE(storage->lastError(), QStringLiteral("invalid params"));
    QCOMPARE(created, 0);
    QList<qint64> ids;
    QVERIFY(storage->getObjectsIds(ids));
    QVERIFY(ids.isEmpty());
}

// The priority is stored as one more key of the attributes blob and taken out again on reading. On
// disk the map is a=1, priority=3; the descriptor read back has priority 3 and just a=1 in its
// attributes.
void TestSqlCategoriesStorage::priorityTravelsInsideTheAttributes()
{
    qint64 id;
    {
        // The block closes this storage before the raw read, and the id is copied out because the
        // descriptor ends with it.
        auto storage = openStorage();
        BaseCategoryDescr d = sampleCategory(1);
        d.priority = 3;
        d.moreAttribs = {{"a", 1}};
        QVERIFY(storage->addObject(d));
        id = d.id;
    }
    const QVariantList blob = runOnDatabase(
        QStringLiteral("select moreAttribs from tblCategories where id=%1;").arg(id));
    QCOMPARE(blob.size(), 1);
    // Qt_4_8 is stream version 12, the number the next test sets directly when it writes such a
    // blob by hand.
    QCOMPARE(attribsFromBytes(blob.first().toByteArray(), QDataStream::Qt_4_8),
             (QVariantMap{{"a", 1}, {"priority", 3}}));

    auto storage = openStorage();
    BaseCategoryDescr read;
    read.id = id;
    QVERIFY(storage->getObjectDescr(read));
    QCOMPARE(read.priority, 3);
    QCOMPARE(read.moreAttribs, (QVariantMap{{"a", 1}}));
}

void TestSqlCategoriesStorage::attributesOfEarlierVersionsReadBack()
{
    // Earlier versions wrote the map at stream version 12; a date-time in it is encoded
    // differently there than at later versions, so it must be read back at 12.
    const QVariantMap attribs{{"when", QDateTime(QDate(2019, 7, 1), QTime(8, 30))},
                              {"priority", 5}, {"label", "x"}};
    {
        // Adding a category the normal way gives a complete row, of which just the attributes are
        // replaced below, once this storage is closed.
        auto storage = openStorage();
        BaseCategoryDescr d = sampleCategory(1);
        QVERIFY(storage->addObject(d));
    }
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        // Must come before the map is written: a new stream starts with the default version of the
        // Qt in use, and the version decides how the date-time is encoded.
        stream.setVersion(12);
        stream << attribs;
    }
    // The bytes go in as an SQLite blob literal in hex. No where clause is needed, as the table
    // holds this one category.
    runOnDatabase(QStringLiteral("update tblCategories set moreAttribs=x'%1';")
                      .arg(QString::fromLatin1(bytes.toHex())));
    auto storage = openStorage();
    QList<BaseCategoryDescr> all;
    QVERIFY(storage->getObjects(all));
    QCOMPARE(all.size(), 1);
    QCOMPARE(all.first().priority, 5);
    // The priority has left the map for its own field, while the date-time and the label come back
    // unchanged.
    QCOMPARE(all.first().moreAttribs,
             (QVariantMap{{"when", QDateTime(QDate(2019, 7, 1), QTime(8, 30))}, {"label", "x"}}));
}

void TestSqlCategoriesStorage::backgroundKeepsItsAlpha_data()
{
    QTest::addColumn<QColor>("background");
    QTest::newRow("default, fully transparent") << BaseCategoryDescr().background;
    QTest::newRow("half transparent red") << QColor(255, 0, 0, 128);
    QTest::newRow("opaque blue") << QColor(0, 0, 255);
    // Alpha is 0 but the colour channels are 255. Storing all transparent colours as one value
    // would pass the other rows with visible colour and fail here.
    QTest::newRow("transparent white") << QColor(255, 255, 255, 0);
}

void TestSqlCategoriesStorage::backgroundKeepsItsAlpha()
{
    QFETCH(QColor, background);
    auto storage = openStorage();
    BaseCategoryDescr d = sampleCategory(1);
    d.background = background;
    QVERIFY(storage->addObject(d));
    BaseCategoryDescr read;
    read.id = d.id;
    QVERIFY(storage->getObjectDescr(read));
    QCOMPARE(read.background, background);
    QCOMPARE(read.background.alpha(), background.alpha());
    // The column holds the colour as an unsigned ARGB number. Half transparent red is 0x80ff0000,
    // or 2164195328, which is past the range of a signed 32-bit integer, so the comparison is made
    // in 64 bits.
    QCOMPARE(runOnDatabase(QStringLiteral("select background from tblCategories;"))
                 .value(0).toLongLong(),
             qint64(background.rgba()));
}

// Commas separate the entries, so an entry containing one comes back as two, and empty entries
// vanish. The list x, empty, y, "a,b" is read back as x, y, a, b.
void TestSqlCategoriesStorage::keywordsAreSplitAtCommas()
{
    auto storage = openStorage();
    BaseCategoryDescr d = sampleCategory(1);
    d.keywords = QStringList{"x", "", "y", "a,b"};
    d.hashtags = QStringList{"", "#t"};
    QVERIFY(storage->addObject(d));
    BaseCategoryDescr read;
    read.id = d.id;
    QVERIFY(storage->getObjectDescr(read));
    QCOMPARE(read.keywords, (QStringList{"x", "y", "a", "b"}));
    QCOMPARE(read.hashtags, QStringList{"#t"});
}

// Deleting a parent keeps its children: they move to parent -1, the top level, and are reported
// through objectDescrChanged.
void TestSqlCategoriesStorage::deleteMovesChildrenToTheTop()
{
    auto storage = openStorage();
    BaseCategoryDescr parent = sampleCategory(1);
    QVERIFY(storage->addObject(parent));
    BaseCategoryDescr a = sampleCategory(2);
    a.parentId = parent.id;
    BaseCategoryDescr b = sampleCategory(3);
    b.parentId = parent.id;
    QVERIFY(storage->addObject(a));
    QVERIFY(storage->addObject(b));

    QStringList events;
    connect(storage.get(), &ICategoriesStorage::objectDeleted,
            [&events](qint64 id) { events << QStringLiteral("deleted %1").arg(id); });
    connect(storage.get(), &ICategoriesStorage::objectDescrChanged,
            [&events](const BaseCategoryDescr &c) {
                events << QStringLiteral("changed %1 parent %2").arg(c.id).arg(c.parentId);
            });
    QVERIFY(storage->deleteObject(parent.id));
    // One deletion and two changes. The deletion must be reported first; the order of the two
    // children is left open, hence contains() below.
    QCOMPARE(events.size(), 3);
    QCOMPARE(events.first(), QStringLiteral("deleted %1").arg(parent.id));
    QVERIFY(events.contains(QStringLiteral("changed %1 parent -1").arg(a.id)));
    QVERIFY(events.contains(QStringLiteral("changed %1 parent -1").arg(b.id)));
    for (const BaseCategoryDescr &child : {a, b}) {
        BaseCategoryDescr read;
        read.id = child.id;
        QVERIFY(storage->getObjectDescr(read));
        QCOMPARE(read.parentId, qint64(-1));
        // child is a copy from before the delete. The move counts as one change of the descriptor,
        // so the stored counter is exactly one higher.
        QCOMPARE(read.counter, child.counter + 1);
    }
}

// Deleting an id that has no row still returns true and still sends objectDeleted, so a listener
// has to cope with ids it doesn't know.
void TestSqlCategoriesStorage::deleteOfAnUnknownIdSucceeds()
{
    auto storage = openStorage();
    QList<qint64> deleted;
    connect(storage.get(), &ICategoriesStorage::objectDeleted,
            [&deleted](qint64 id) { deleted << id; });
    QVERIFY(storage->deleteObject(777));
    QCOMPARE(deleted, QList<qint64>{777});
}

// The delete fails as a whole when the data file can't be removed: no signal is sent, and both the
// row and the file stay, so that it can be repeated later.
void TestSqlCategoriesStorage::deleteKeepsTheCategoryWhenItsFilesCannotGo()
{
    auto storage = openStorage();
    BaseCategoryDescr d = sampleCategory(1);
    QVERIFY(storage->addObject(d));
    QVERIFY(QFile::exists(dataFile(d.id, ".zip")));
    int deleted = 0;
    connect(storage.get(), &ICategoriesStorage::objectDeleted, [&deleted] { ++deleted; });
    {
        ReadOnlyPath readOnly(folder() + QStringLiteral("/Storage"));
        // Without the protection the delete would succeed and the next check would fail for an
        // unrelated reason, so the test is skipped.
        if (!readOnly.isActive())
            QSKIP("the data folder cannot be made read-only here");
        QVERIFY(!storage->deleteObject(d.id));
        QCOMPARE(storage->lastError(), QStringLiteral("Can't remove category file"));
    }
    QCOMPARE(deleted, 0);
    bool exists = false;
    QVERIFY(storage->hasObject(d.id, exists));
    QVERIFY(exists);
    QVERIFY(QFile::exists(dataFile(d.id, ".zip")));
    // Once the folder can be written again the delete goes through.
    QVERIFY(storage->deleteObject(d.id));
    QVERIFY(!QFile::exists(dataFile(d.id, ".zip")));
}

void TestSqlCategoriesStorage::deleteRemovesEveryFileOfTheCategory()
{
    auto storage = openStorage();
    BaseCategoryDescr d = sampleCategory(1);
    QVERIFY(storage->addObject(d));
    // Set before setObjectData(), so that the category has a preview and an excerpt file beside
    // its content when it is deleted.
    m_types.nextPreview = redPicture();
    m_types.nextPretext = QStringLiteral("excerpt");
    BaseData data;
    QVERIFY(storage->setObjectData(d, &data));
    QVERIFY(storage->deleteObject(d.id));
    // Hidden entries are listed too, so a temporary file left behind would also show.
    const QStringList left = QDir(folder() + QStringLiteral("/Storage"))
                                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(left, QStringList());
}

// Covers both moments a data write can fail: during an add, which must leave no category, and on
// an existing category, whose counter must not move.
void TestSqlCategoriesStorage::failedDataWriteLeavesNoCategory()
{
    auto storage = openStorage();
    m_types.failWrites = true;
    BaseCategoryDescr d = sampleCategory(1);
    QVERIFY(!storage->addObject(d));
    QCOMPARE(storage->lastError(), QStringLiteral("Can't write category file"));
    QList<qint64> ids;
    QVERIFY(storage->getObjectsIds(ids));
    QVERIFY(ids.isEmpty());

    // Writing has to be allowed for this add, because addObject() writes the data file as well.
    m_types.failWrites = false;
    BaseCategoryDescr kept = sampleCategory(2);
    QVERIFY(storage->addObject(kept));
    m_types.failWrites = true;
    BaseData data;
    QVERIFY(!storage->setObjectData(kept, &data));
    QCOMPARE(storage->lastError(), QStringLiteral("Can't write category file"));
    BaseCategoryDescr read;
    read.id = kept.id;
    QVERIFY(storage->getObjectDescr(read));
    QCOMPARE(read.counter, kept.counter);
}

void TestSqlCategoriesStorage::dataWriteKeepsPreviewAndExcerpt()
{
    auto storage = openStorage();
    BaseCategoryDescr d = sampleCategory(1);
    QVERIFY(storage->addObject(d));
    m_types.nextPreview = redPicture();
    m_types.nextPretext = QStringLiteral("first line\nsecond line");
    BaseData data;
    QVERIFY(storage->setObjectData(d, &data));
    // The excerpt is kept as a single line: the line break comes back as a space.
    QCOMPARE(storage->getPretext(d), QStringLiteral("first line second line"));
    QCOMPARE(storage->getPreview(d).size(), QSize(8, 6));
    QVERIFY(storage->getObjectData(d, &data));

    // A write that yields no preview and no excerpt must remove the files of the write before.
    // Otherwise the category would go on showing a picture and text of content that has been
    // replaced.
    m_types.nextPreview = QPixmap();
    m_types.nextPretext.clear();
    QVERIFY(storage->setObjectData(d, &data));
    QVERIFY(!QFile::exists(dataFile(d.id, ".preview")));
    QVERIFY(!QFile::exists(dataFile(d.id, ".pretext")));
    QCOMPARE(storage->getPretext(d), QString());
}

// The type icon answers in three situations: the data write gave no preview, the descriptor
// belongs to no stored category, and the storage was not opened. Callers thus get a picture to
// show even without a stored one.
void TestSqlCategoriesStorage::previewFallsBackToTheTypeIcon()
{
    auto storage = openStorage();
    BaseCategoryDescr d = sampleCategory(1);
    QVERIFY(storage->addObject(d));
    QCOMPARE(storage->getPreview(d).size(), QSize(3, 3));
    BaseCategoryDescr none;
    QCOMPARE(storage->getPreview(none).size(), QSize(3, 3));
    SqlCategoriesStorage closed(&m_types);
    QCOMPARE(closed.getPreview(d).size(), QSize(3, 3));
    QCOMPARE(closed.getPretext(d), QString());
}

void TestSqlCategoriesStorage::configIniMovesTheDataFolder()
{
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    // No storage has been opened yet, so the folder must be made by hand before config.ini can be
    // written into it.
    QVERIFY(QDir().mkpath(folder()));
    {
        // QSettings writes its changes at the latest when it is destroyed, so the block has to end
        // before the storage is opened and looks for the entry.
        QSettings config(folder() + QStringLiteral("/config.ini"), QSettings::IniFormat);
        config.setValue(QStringLiteral("storageDir"), elsewhere);
    }
    auto storage = openStorage();
    BaseCategoryDescr d = sampleCategory(1);
    QVERIFY(storage->addObject(d));
    QVERIFY(QFile::exists(elsewhere + QStringLiteral("/Storage/") + QString::number(d.id)
                          + QStringLiteral(".zip")));
    // The entry moves the data files but not the database, which stays in the folder given to
    // open().
    QVERIFY(QFile::exists(folder() + QStringLiteral("/db.sqlite")));
    QVERIFY(!QFile::exists(dataFile(d.id, ".zip")));
}

void TestSqlCategoriesStorage::extIdsKeepTheCallersId()
{
    SqlCategoriesStorageWithExtIds storage(&m_types);
    storage.open(folder());
    QList<qint64> created;
    connect(&storage, &ICategoriesStorage::objectCreated,
            [&created](const BaseCategoryDescr &c) { created << c.id; });
    BaseCategoryDescr d = sampleCategory(1);
    // More than 32 bits can hold, so an id cut to a plain int anywhere between the descriptor, the
    // signal and the file name would show.
    d.id = 987654321012;
    QVERIFY(storage.addObject(d));
    QCOMPARE(d.id, qint64(987654321012));
    QCOMPARE(created, QList<qint64>{987654321012});
    bool exists = false;
    QVERIFY(storage.hasObject(987654321012, exists));
    QVERIFY(exists);
    QVERIFY(QFile::exists(dataFile(d.id, ".zip")));
}

// Adding under an id that exists works as an update: the one row takes the new title, its counter
// goes up by one, and objectDescrChanged is sent instead of objectCreated.
void TestSqlCategoriesStorage::extIdsAddOfAKnownIdUpdatesIt()
{
    SqlCategoriesStorageWithExtIds storage(&m_types);
    storage.open(folder());
    BaseCategoryDescr d = sampleCategory(1);
    d.id = 42;
    QVERIFY(storage.addObject(d));
    QStringList events;
    connect(&storage, &ICategoriesStorage::objectCreated, [&events] { events << "created"; });
    connect(&storage, &ICategoriesStorage::objectDescrChanged, [&events] { events << "changed"; });
    BaseCategoryDescr again = sampleCategory(2);
    again.id = 42;
    QVERIFY(storage.addObject(again));
    QCOMPARE(events, QStringList{"changed"});
    QCOMPARE(again.counter, d.counter + 1);
    QList<BaseCategoryDescr> all;
    QVERIFY(storage.getObjects(all));
    QCOMPARE(all.size(), 1);
    QCOMPARE(all.first().title, again.title);
}

void TestSqlCategoriesStorage::extIdsRefuseTheNullId()
{
    SqlCategoriesStorageWithExtIds storage(&m_types);
    storage.open(folder());
    BaseCategoryDescr d = sampleCategory(1);
    QVERIFY(!storage.addObject(d));
    QCOMPARE(storage.lastError(), QStringLiteral("Can't add null object"));
    // Now the id is valid and the title is not, so each of the two messages has a single possible
    // cause.
    d.id = 5;
    d.title.clear();
    QVERIFY(!storage.addObject(d));
    QCOMPARE(storage.lastError(), QStringLiteral("invalid params"));
}

// The moc output is included below because the class with Q_OBJECT is defined in this source and
// not in a header.
LUMENHALL_TEST_MAIN(TestSqlCategoriesStorage)
#include "tst_sqlcategoriesstorage.moc"
