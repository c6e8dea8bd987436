/*
 * Runs FileSearchManager over small trees built in a temporary folder and compares the names it
 * lists. Each test lays out files with touch(), may add attributes through DiskStorageManager,
 * then calls find(), which searches from a base folder and returns the entry names.
 * DiskStorageManager is one instance shared with the search, so init() and cleanup() reset it
 * around every test, and a storage has to be created before a search can match attributes in it.
 */
#include "diskstoragemanager.h"
#include "filesearchmanager.h"
#include "testhome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using QBrows::FileSearchManager;
using QBrows::FSEntry;

class TestFileSearch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void namesAreCaseSensitiveAttributesAreNot();
    void foundTwiceIsListedOnce();
    void resultsSortedByPath();
    void hiddenAndFoldersAreNotMatchedByName();
    void wildcardsKeepTheirMeaning();
    void storageSearchedOnlyAtItsListedRoot();
    void linksAreNotEntered();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    void touch(const QString &name)
    {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile file(path(name));
        file.open(QIODevice::WriteOnly);
    }
    static QStringList names(const QList<FSEntry> &entries)
    {
        QStringList result;
        for (const FSEntry &entry : entries)
            result.append(entry.name);
        return result;
    }
    // A new manager serves each call, so two searches in one test share nothing but the
    // DiskStorageManager instance. The names come back relative to `base`, as in "a/z.txt".
    QStringList find(const QString &base, const QString &text)
    {
        FileSearchManager search;
        search.search(QDir(path(base)), text);
        return names(search.results());
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFileSearch::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    DiskStorageManager::resetInstance();
}

void TestFileSearch::cleanup()
{
    // The instance goes first, while the folder holding its storages still exists; m_dir.reset()
    // then deletes that folder.
    DiskStorageManager::resetInstance();
    m_dir.reset();
}

void TestFileSearch::namesAreCaseSensitiveAttributesAreNot()
{
    touch("tree/report.txt");
    touch("tree/Report-2020.txt");
    QCOMPARE(find("tree", "Report"), QStringList{"Report-2020.txt"});
    QVERIFY(DiskStorageManager::instance()->createStorage(path("tree")));
    DiskStorageManager::instance()->setAttribute(path("tree/report.txt"), "descr", "annual report");
    // The file name "report.txt" still fails the case-sensitive match; it is listed now because
    // its "descr" value "annual report" matches "Report" with case ignored.
    QCOMPARE(find("tree", "Report"), (QStringList{"Report-2020.txt", "report.txt"}));
    FileSearchManager search;
    search.search(QDir(path("tree")), "Report");
    QCOMPARE(search.results().last().info.absoluteFilePath(),
             QFileInfo(path("tree/report.txt")).absoluteFilePath());
}

void TestFileSearch::foundTwiceIsListedOnce()
{
    touch("tree/annual.txt");
    QVERIFY(DiskStorageManager::instance()->createStorage(path("tree")));
    DiskStorageManager::instance()->setAttribute(path("tree/annual.txt"), "descr", "annual");
    DiskStorageManager::instance()->setAttribute(path("tree/annual.txt"), "keywords", "annual");
    QCOMPARE(find("tree", "annual"), QStringList{"annual.txt"});
}

void TestFileSearch::resultsSortedByPath()
{
    for (const char *name : {"tree/b.txt", "tree/a/z.txt", "tree/c/a.txt", "tree/a.txt"})
        touch(name);
    // The order is that of the path strings: '.' (0x2E) sorts before '/' (0x2F), so "a.txt"
    // precedes "a/z.txt".
    QCOMPARE(find("tree", "."), (QStringList{"a.txt", "a/z.txt", "b.txt", "c/a.txt"}));
}

void TestFileSearch::hiddenAndFoldersAreNotMatchedByName()
{
    touch("tree/.hidden-match");
    touch("tree/.hid/visible-match");
    touch("tree/match-folder/x");
    touch("tree/match.txt");
    QCOMPARE(find("tree", "match"), QStringList{"match.txt"});
}

void TestFileSearch::wildcardsKeepTheirMeaning()
{
    touch("tree/abc.txt");
    touch("tree/axxc.txt");
    touch("tree/a.c");
    // The '?' takes exactly one character, a dot included: "a.c" and the "abc" of "abc.txt" fit,
    // while "axxc" has two between.
    QCOMPARE(find("tree", "a?c"), (QStringList{"a.c", "abc.txt"}));
    QCOMPARE(find("tree", "a*c."), (QStringList{"abc.txt", "axxc.txt"}));
    QCOMPARE(find("tree", "[ab].c"), QStringList{"a.c"});
}

void TestFileSearch::storageSearchedOnlyAtItsListedRoot()
{
    touch("tree/store/docs/a.txt");
    QVERIFY(DiskStorageManager::instance()->createStorage(path("tree/store")));
    DiskStorageManager::instance()->setAttribute(path("tree/store/docs/a.txt"), "descr", "secret");
    DiskStorageManager::instance()->setAttribute(path("tree/store/docs"), "descr", "secret folder");
    QCOMPARE(find("tree", "secret"), (QStringList{"store/docs", "store/docs/a.txt"}));
    // Started below the root, the storage is not searched by attributes.
    QCOMPARE(find("tree/store/docs", "secret"), QStringList());
    // A storage that is not listed is not opened by a search.
    DiskStorageManager::resetInstance();
    // The same query found two entries before the reset; now the manager lists no storage, and
    // neither name contains "secret".
    QCOMPARE(find("tree", "secret"), QStringList());
    QVERIFY(DiskStorageManager::instance()->storages().isEmpty());
}

void TestFileSearch::linksAreNotEntered()
{
    touch("tree/sub/match-inside.txt");
    touch("outside/match-outside.txt");
    QVERIFY(QFile::link(path("tree"), path("tree/sub/up")));
    QVERIFY(QFile::link(path("outside"), path("tree/out")));
    // This link's own name contains "match", yet it is not listed, since its target does not
    // exist.
    QVERIFY(QFile::link(path("tree/nowhere"), path("tree/match-dangling")));
    QCOMPARE(find("tree", "match"), QStringList{"sub/match-inside.txt"});
}

LUMENHALL_TEST_MAIN(TestFileSearch)
#include "tst_filesearch.moc"
