#include "readonlypath.h"
#include "storagefiles.h"
#include "testhome.h"

#include <QApplication>
#include <QFile>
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

private:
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
    QVERIFY(QFile::link(outside, root + QStringLiteral("/dirlink")));
    QVERIFY(QFile::link(outside + QStringLiteral("/precious"), root + QStringLiteral("/filelink")));
    QVERIFY(QFile::link(tmp.filePath(QStringLiteral("nowhere")), root + QStringLiteral("/broken")));

    QVERIFY(removeDirRecursively(QDir(root)));
    QVERIFY(!QFileInfo::exists(root));
    QVERIFY(QFileInfo::exists(outside + QStringLiteral("/precious")));
}

void TestStorageFiles::unremovableEntryKeepsFolder()
{
    QTemporaryDir tmp;
    const QString root = tmp.filePath(QStringLiteral("root"));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/locked")));
    touch(root + QStringLiteral("/locked/file"));
    {
        ReadOnlyPath locked(root + QStringLiteral("/locked"));
        if (!locked.isActive())
            QSKIP("cannot make a folder read-only here");
        QVERIFY(!removeDirRecursively(QDir(root)));
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/locked/file")));
    }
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
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("content")});
}

LUMENHALL_TEST_MAIN(TestStorageFiles)
#include "tst_storagefiles.moc"
