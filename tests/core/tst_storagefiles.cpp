/*
 * Tests the helpers that remove, write, swap and tidy up files, mostly on real files in temporary
 * folders that each test makes for itself. Pending files carry an object id and a counter in their
 * names: pendingPath() builds such a name, pendingFiles() reads it back, and commitPendingFile()
 * puts the file in its final place. Failures are provoked by making a folder read-only for the
 * length of a scope, after which the test checks that the old state is still there.
 */
#include "pendingfiles.h"
#include "readonlypath.h"
#include "storagefiles.h"
#include "testhome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestStorageFiles : public QObject
{
    Q_OBJECT
private slots:
    void removesNestedFoldersAndHiddenFiles();
    void linksAreUnlinkedNotFollowed();
    void unremovableEntryKeepsFolder();
    void failedAtomicWriteKeepsPreviousContent();
    void temporarySiblingIsHidden();
    void pendingFilesSayObjectAndCounter_data();
    void pendingFilesSayObjectAndCounter();
    void emptyPendingSideFileRemovesTheFile();
    void swappedFolderTakesThePlaceOfTheOld();
    void hiddenLeftoversGoOthersStay();

private:
    // Replaces existing contents; the parent folder must exist. A failing QVERIFY marks the test
    // as failed but returns only from this helper, so the calling test runs on.
    static void touch(const QString &path, const QByteArray &bytes = "x")
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

void TestStorageFiles::removesNestedFoldersAndHiddenFiles()
{
    QTemporaryDir tmp;
    const QString root = tmp.filePath(QStringLiteral("root"));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/a/b")));
    // A folder listing leaves out dot files unless asked for them; a remover that missed this one
    // could not delete the root, which would not be empty.
    touch(root + QStringLiteral("/.hidden"));
    touch(root + QStringLiteral("/a/b/file"));
    QVERIFY(removeDirRecursively(QDir(root)));
    QVERIFY(!QFileInfo::exists(root));
}

void TestStorageFiles::linksAreUnlinkedNotFollowed()
{
    QTemporaryDir tmp;
    const QString outside = tmp.filePath(QStringLiteral("outside"));
    const QString root = tmp.filePath(QStringLiteral("root"));
    QVERIFY(QDir().mkpath(outside));
    QVERIFY(QDir().mkpath(root));
    touch(outside + QStringLiteral("/precious"));
    // One link to a folder, one to a file and one to nothing. The last needs care because
    // QFileInfo::exists() is false for a broken link: a remover that checks existence first would
    // skip it and then fail on the root.
    QVERIFY(QFile::link(outside, root + QStringLiteral("/dirlink")));
    QVERIFY(QFile::link(outside + QStringLiteral("/precious"), root + QStringLiteral("/filelink")));
    QVERIFY(QFile::link(tmp.filePath(QStringLiteral("nowhere")), root + QStringLiteral("/broken")));

    QVERIFY(removeDirRecursively(QDir(root)));
    QVERIFY(!QFileInfo::exists(root));
    // Following the folder link would have deleted this file.
    QVERIFY(QFileInfo::exists(outside + QStringLiteral("/precious")));
}

void TestStorageFiles::unremovableEntryKeepsFolder()
{
    QTemporaryDir tmp;
    const QString root = tmp.filePath(QStringLiteral("root"));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/locked")));
    touch(root + QStringLiteral("/locked/file"));
    {
        // Without write permission on the folder its entries cannot be unlinked. The guard lasts
        // until the end of the block, and the test is skipped where it has no effect.
        ReadOnlyPath locked(root + QStringLiteral("/locked"));
        if (!locked.isActive())
            QSKIP("cannot make a folder read-only here");
        QVERIFY(!removeDirRecursively(QDir(root)));
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/locked/file")));
    }
    // The folder is writable again, and a second call finishes the job, so a failed removal can
    // simply be repeated.
    QVERIFY(removeDirRecursively(QDir(root)));
}

void TestStorageFiles::failedAtomicWriteKeepsPreviousContent()
{
    QTemporaryDir tmp;
    const QString dir = tmp.filePath(QStringLiteral("d"));
    QVERIFY(QDir().mkpath(dir));
    const QString file = dir + QStringLiteral("/content");
    QVERIFY(writeFileAtomically(file, "old"));
    {
        // A read-only folder stops new entries but not writes into a file that is already there. A
        // writer that opened the target directly would therefore succeed here and fail the test.
        ReadOnlyPath locked(dir);
        if (!locked.isActive())
            QSKIP("cannot make a folder read-only here");
        QString error;
        QVERIFY(!writeFileAtomically(file, "new", &error));
        QVERIFY(!error.isEmpty());
    }
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old"));
    // Hidden files are listed too, so a temporary file left behind by either write would show up.
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("content")});
}

void TestStorageFiles::temporarySiblingIsHidden()
{
    const QString temp = temporarySibling(QStringLiteral("/data/Storage/12.zip"));
    // The temporary file sits in the target's own folder, which keeps the final rename within one
    // file system. The dot, the full old name and ".tmp-" are fixed; what follows is left open.
    QVERIFY2(temp.startsWith(QStringLiteral("/data/Storage/.12.zip.tmp-")), qPrintable(temp));
}

void TestStorageFiles::pendingFilesSayObjectAndCounter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<quint64>("counter");
    QTest::addColumn<QString>("suffix");
    // Id 12, counter 5, and the suffix with its dot.
    QTest::newRow("content") << ".pending-12-5.zip" << qint64(12) << quint64(5) << ".zip";
    // The suffix starts at the first dot after the counter, so ".preview.png" stays whole.
    QTest::newRow("two dots") << ".pending-3-0.preview.png" << qint64(3) << quint64(0) << ".preview.png";
    // A name that does not fit the pattern is still listed, but with id -1.
    QTest::newRow("no counter") << ".pending-3.zip" << qint64(-1) << quint64(0) << "";
    // The second minus is not read as a sign: the id is -1 for "does not fit", not -3.
    QTest::newRow("sign") << ".pending--3-1.zip" << qint64(-1) << quint64(0) << "";
}

void TestStorageFiles::pendingFilesSayObjectAndCounter()
{
    QFETCH(QString, name);
    QFETCH(qint64, id);
    QFETCH(quint64, counter);
    QFETCH(QString, suffix);
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    touch(folder + name);
    touch(folder + QStringLiteral("12.zip"));
    const QList<PendingFile> files = pendingFiles(folder);
    // "12.zip" lacks the pending prefix and must not be listed.
    QCOMPARE(files.size(), 1);
    QCOMPARE(files.first().path, folder + name);
    QCOMPARE(files.first().id, id);
    // Counter and suffix are checked only for names that could be read; for those pendingPath()
    // must give back exactly the same path.
    if (id != -1) {
        QCOMPARE(files.first().counter, counter);
        QCOMPARE(files.first().suffix, suffix);
        QCOMPARE(pendingPath(folder, id, counter, suffix), folder + name);
    }
}

void TestStorageFiles::emptyPendingSideFileRemovesTheFile()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("5.pretext"));
    const QString pending = dir.filePath(QStringLiteral(".pending-5-2.pretext"));
    touch(target, "old");
    touch(pending, "");
    // The last argument lets an empty pending file mean "none": the target is removed and the
    // pending file goes with it.
    QVERIFY(commitPendingFile(pending, target, true));
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(!QFileInfo::exists(pending));
    // Content is never taken for "none", even when empty.
    touch(target, "old");
    touch(pending, "");
    QVERIFY(commitPendingFile(pending, target, false));
    QVERIFY(QFileInfo::exists(target));
    QCOMPARE(QFileInfo(target).size(), qint64(0));
}

void TestStorageFiles::swappedFolderTakesThePlaceOfTheOld()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("backup"));
    const QString staging = dir.filePath(QStringLiteral(".staging"));
    QVERIFY(QDir().mkpath(target));
    QVERIFY(QDir().mkpath(staging));
    touch(target + QStringLiteral("/data"), "old");
    touch(staging + QStringLiteral("/data"), "new");
    // The two folders change places, so the old data is not lost by the swap itself.
    QVERIFY(swapFolderInto(staging, target));
    QFile now(target + QStringLiteral("/data"));
    QVERIFY(now.open(QIODevice::ReadOnly));
    QCOMPARE(now.readAll(), QByteArray("new"));
    // The old folder waits at the staging place, for the caller to remove.
    QFile old(staging + QStringLiteral("/data"));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
    // Without a folder in place the staging folder simply moves in.
    QVERIFY(removeDirRecursively(QDir(target)));
    // The staging folder still holds the old data from the first swap and is used again here; this
    // time nothing comes back in exchange.
    QVERIFY(swapFolderInto(staging, target));
    QVERIFY(!QFileInfo::exists(staging));
}

void TestStorageFiles::hiddenLeftoversGoOthersStay()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    touch(folder + QStringLiteral(".12.object.tmp-1f2e"));
    touch(folder + QStringLiteral(".backup-3-abc"));
    touch(folder + QStringLiteral(".directory"));
    touch(folder + QStringLiteral("12.zip"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral(".backup-4-def/inside")));
    // Two rules are at work: the first name goes for its ".tmp-" part, without being passed in,
    // and the ".backup-" names go for the given prefix, be they files or folders with contents.
    // ".directory" is hidden but fits neither rule, and "12.zip" is not hidden.
    removeHiddenLeftovers(folder, {QStringLiteral(".backup-")});
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral(".12.object.tmp-1f2e")));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral(".backup-3-abc")));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral(".backup-4-def")));
    QVERIFY(QFileInfo::exists(folder + QStringLiteral(".directory")));
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("12.zip")));
}

LUMENHALL_TEST_MAIN(TestStorageFiles)
#include "tst_storagefiles.moc"
