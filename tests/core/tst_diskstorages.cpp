/*
 * Runs the two disk facades on temporary folders. For the shared checks, backend() wraps a facade
 * in functions that open a storage, make and change sample objects and make data;
 * ObjectsStorageSuite then runs the one check named by the current data row. The other tests build
 * facades directly and compare their answers with fixed values or with the back-end in use. init()
 * and cleanup() give each row a folder of its own, while m_types is handed by address to every
 * facade.
 */
#include "diskcategoriesstorage.h"
#include "diskfilesstorage.h"
#include "nosqlcategoriesstorage.h"
#include "nosqlfilesstorage.h"
#include "objectsstoragesuite.h"
#include "sqlcategoriesstorage.h"
#include "sqlfilesstorage.h"
#include "storagesamples.h"
#include "testhome.h"
#include "testtypesconfig.h"

#include <QApplication>
#include <QPointer>
#include <QtTest>

// The categories and files facades: the shared storage behaviour through each of them on both
// back-ends, and what the facades add: the switch between back-ends and the relayed signals.
class TestDiskStorages : public QObject
{
    Q_OBJECT
private:
    // Facade is one of the two traits structs below; its Interface picks the suite, its Storage
    // the class to construct.
    template <class Facade>
    typename ObjectsStorageSuite<typename Facade::Interface>::Backend backend(bool useSql);

    std::unique_ptr<QTemporaryDir> m_dir;
    // Facades are given a pointer to this object, so it has to outlive them; as a member of the
    // fixture it does.
    TestTypesConfig m_types;

private slots:
    void init();
    void cleanup();

    void categoriesOnSql_data() { ObjectsStorageSuite<ICategoriesStorage>::addRows(); }
    void categoriesOnSql();
    void categoriesOnFolders_data() { ObjectsStorageSuite<ICategoriesStorage>::addRows(); }
    void categoriesOnFolders();
    void filesOnSql_data() { ObjectsStorageSuite<IFilesStorage>::addRows(); }
    void filesOnSql();
    void filesOnFolders_data() { ObjectsStorageSuite<IFilesStorage>::addRows(); }
    void filesOnFolders();

    void neverOpenedFacadesAreUnopenedSqlStorages();
    void lastErrorIsTheBackendsText_data();
    void lastErrorIsTheBackendsText();
    void reopenedCategoriesFacadeRelaysEachSignalOnce_data();
    void reopenedCategoriesFacadeRelaysEachSignalOnce();
    void filePathComesFromTheBackend_data();
    void filePathComesFromTheBackend();
};

// The facades under the interface names the suite expects.
struct CategoriesFacade
{
    using Interface = ICategoriesStorage;
    using Storage = DiskCategoriesStorage;
};
// Differs from CategoriesFacade in its two types only, which is all that backend() needs to tell
// the cases apart.
struct FilesFacade
{
    using Interface = IFilesStorage;
    using Storage = DiskFilesStorage;
};

template <class Facade>
typename ObjectsStorageSuite<typename Facade::Interface>::Backend TestDiskStorages::backend(bool useSql)
{
    using Interface = typename Facade::Interface;
    using Descr = typename Interface::Descr;
    typename ObjectsStorageSuite<Interface>::Backend b;
    // Each call makes a new facade, so a check can open the same path again and see what was
    // really stored. The lambda captures this for m_types and must not be called after the fixture
    // is gone.
    b.open = [this, useSql](const QString &path) {
        auto storage = std::make_unique<typename Facade::Storage>(&m_types);
        storage->open(path, useSql);
        return std::unique_ptr<Interface>(std::move(storage));
    };
    // The branch has to be chosen at compile time: the sample functions have different descriptor
    // types, and the discarded assignments would not compile for the other interface.
    if constexpr (std::is_same<Descr, BaseCategoryDescr>::value) {
        b.sample = &sampleCategory;
        b.change = &changeCategory;
        b.makeData = [] { return std::make_unique<BaseData>(); };
    } else {
        b.sample = &sampleFile;
        b.change = &changeFile;
        b.makeData = [] { return std::make_unique<RawData>("three"); };
    }
    return b;
}

void TestDiskStorages::init()
{
    // QtTest calls init() before each data row, so ids and files of one row cannot leak into the
    // next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestDiskStorages::cleanup()
{
    // Destroying the QTemporaryDir deletes the folder. The facades are locals of the tests and are
    // already gone by now.
    m_dir.reset();
}

void TestDiskStorages::categoriesOnSql()
{
    QFETCH(QString, check);
    ObjectsStorageSuite<ICategoriesStorage>(backend<CategoriesFacade>(true)).run(check);
}

void TestDiskStorages::categoriesOnFolders()
{
    QFETCH(QString, check);
    ObjectsStorageSuite<ICategoriesStorage>(backend<CategoriesFacade>(false)).run(check);
}

void TestDiskStorages::filesOnSql()
{
    QFETCH(QString, check);
    ObjectsStorageSuite<IFilesStorage>(backend<FilesFacade>(true)).run(check);
}

void TestDiskStorages::filesOnFolders()
{
    QFETCH(QString, check);
    ObjectsStorageSuite<IFilesStorage>(backend<FilesFacade>(false)).run(check);
}

void TestDiskStorages::neverOpenedFacadesAreUnopenedSqlStorages()
{
    DiskCategoriesStorage categories(&m_types);
    DiskFilesStorage files(&m_types);
    QVERIFY(qobject_cast<SqlCategoriesStorage *>(categories.backend()));
    QVERIFY(qobject_cast<SqlFilesStorage *>(files.backend()));
    // The first pass asks facades that were never opened. The calls at its end open them with a
    // null path, and the second pass expects exactly the same refusals.
    for (int pass = 0; pass < 2; ++pass) {
        BaseCategoryDescr c = sampleCategory(1);
        QVERIFY(!categories.addObject(c));
        QCOMPARE(categories.lastError(), QStringLiteral("database not initialized"));
        QList<BaseFileDescr> list;
        QVERIFY(!files.getFilesOfDocument(1, list));
        QCOMPARE(files.lastError(), QStringLiteral("database not initialized"));
        categories.open(QString(), true);
        files.open(QString(), true);
    }
}

void TestDiskStorages::lastErrorIsTheBackendsText_data()
{
    QTest::addColumn<bool>("useSql");
    QTest::addColumn<QString>("missingCategory");
    QTest::addColumn<QString>("missingFile");
    // The SQL storages give one text for both kinds of object and the folder storages two, so the
    // text shows which back-end answered.
    QTest::newRow("SQL") << true << "no note" << "no note";
    QTest::newRow("folders") << false << "no category" << "no file";
}

void TestDiskStorages::lastErrorIsTheBackendsText()
{
    QFETCH(bool, useSql);
    QFETCH(QString, missingCategory);
    QFETCH(QString, missingFile);
    DiskCategoriesStorage categories(&m_types);
    categories.open(m_dir->filePath(QStringLiteral("Categories")), useSql);
    BaseCategoryDescr c;
    // Nothing has been added to the new folder, so 999 cannot exist.
    c.id = 999;
    QVERIFY(!categories.getObjectDescr(c));
    QCOMPARE(categories.lastError(), missingCategory);
    DiskFilesStorage files(&m_types);
    files.open(m_dir->filePath(QStringLiteral("Files")), useSql);
    BaseFileDescr f;
    f.id = 999;
    QVERIFY(!files.getObjectDescr(f));
    QCOMPARE(files.lastError(), missingFile);
    // Compared with the back-end as well, so the facade must pass the text on without adding to
    // it.
    QCOMPARE(files.lastError(), files.backend()->lastError());
}

void TestDiskStorages::reopenedCategoriesFacadeRelaysEachSignalOnce_data()
{
    QTest::addColumn<bool>("firstSql");
    QTest::addColumn<bool>("thenSql");
    QTest::newRow("folders to SQL") << false << true;
    QTest::newRow("SQL to folders") << true << false;
}

// Switches one facade between back-ends in both directions while the spies stay attached to the
// facade itself. Listeners must not have to reconnect after open().
void TestDiskStorages::reopenedCategoriesFacadeRelaysEachSignalOnce()
{
    QFETCH(bool, firstSql);
    QFETCH(bool, thenSql);
    DiskCategoriesStorage storage(&m_types);
    storage.open(m_dir->filePath(QStringLiteral("first")), firstSql);
    // QPointer turns null when its object is deleted, which makes the end of the first back-end
    // visible.
    QPointer<ICategoriesStorage> first = storage.backend();
    QSignalSpy created(&storage, &ICategoriesStorage::objectCreated);
    QSignalSpy deleted(&storage, &ICategoriesStorage::objectDeleted);
    BaseCategoryDescr before = sampleCategory(1);
    QVERIFY(storage.addObject(before));

    storage.open(m_dir->filePath(QStringLiteral("second")), thenSql);
    // open() must have deleted the old back-end by the time it returns; one left alive could still
    // send signals through the facade.
    QVERIFY(first.isNull());
    BaseCategoryDescr after = sampleCategory(2);
    QVERIFY(storage.addObject(after));
    // One signal from each back-end makes 2. A second connection to the new one would give 3, a
    // missing connection 1.
    QCOMPARE(created.count(), 2);
    QVERIFY(storage.deleteObject(after.id));
    QCOMPARE(deleted.count(), 1);
    QList<BaseCategoryDescr> list;
    // The second folder never held the first object, so after the deletion the list is empty; an
    // entry here would come from the first back-end.
    QVERIFY(storage.getRootObjects(list));
    QVERIFY(list.isEmpty());
}

void TestDiskStorages::filePathComesFromTheBackend_data()
{
    QTest::addColumn<bool>("useSql");
    QTest::newRow("SQL") << true;
    QTest::newRow("folders") << false;
}

void TestDiskStorages::filePathComesFromTheBackend()
{
    QFETCH(bool, useSql);
    DiskFilesStorage storage(&m_types);
    storage.open(m_dir->filePath(QStringLiteral("Files")), useSql);
    BaseFileDescr d = sampleFile(1);
    QVERIFY(storage.addObject(d));
    const QString path = storage.getFilePath(d);
    QCOMPARE(path, storage.backend()->getFilePath(d));
    QVERIFY(path.endsWith(QStringLiteral("/notes 1.txt")));
    // The file is there as soon as the object is added, before any data is set.
    QVERIFY(QFileInfo(path).isFile());
    RawData data("bytes");
    // Writing through the facade and reading through the path shows that both mean the same file.
    QVERIFY(storage.setObjectData(d, &data));
    QFile content(path);
    QVERIFY(content.open(QIODevice::ReadOnly));
    QCOMPARE(content.readAll(), QByteArray("bytes"));
}

// The test class is declared in a .cpp file, so the moc output for it has to be included below the
// class.
LUMENHALL_TEST_MAIN(TestDiskStorages)
#include "tst_diskstorages.moc"
