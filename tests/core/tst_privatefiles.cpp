/*
 * Checks that folders end up with mode 0700 and files with 0600 while the process starts from mask
 * 022. One test writes through several storages and a settings file under one root, then walks the
 * tree with firstOpenEntry; the others call PrivateFiles on an existing folder and on missing
 * paths. The mask belongs to the whole process, so init sets it before each test and cleanup
 * restores it.
 */
#include "imagesdatabase.h"
#include "nosqldocumentsstorage.h"
#include "nosqlstoragemanager.h"
#include "privatefiles.h"
#include "sqldocumentsstorage.h"
#include "syncobject.h"
#include "testhome.h"
#include "testtypesconfig.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Uses lstat, so a link reports its own mode. The result keeps the setuid, setgid and sticky bits:
// a folder with 02700 does not equal 0700. A failed call gives 0, which matches neither wanted
// mode.
mode_t modeOf(const QString &path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

// Every folder below root 0700 and every file 0600; the first one that is not, or empty.
QString firstOpenEntry(const QString &root)
{
    // The iterator below does not return root itself, so it is checked first.
    if (modeOf(root) != 0700)
        return root;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const mode_t wanted = info.isDir() ? 0700 : 0600;
        // Links are skipped because their own mode, usually 0777 on Linux, does not control access
        // to the target.
        if (!info.isSymLink() && modeOf(path) != wanted)
            return QStringLiteral("%1 has mode %2").arg(path).arg(modeOf(path), 4, 8, QLatin1Char('0'));
    }
    return QString();
}

} // namespace

// Under the usual mask 022 the program's folders and files are the user's alone.
class TestPrivateFiles : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void storagesMakePrivateFilesUnderMask022();
    void existingFolderIsTightened();
    void missingParentsAreMadePrivate();

private:
    mode_t m_mask = 022;
};

void TestPrivateFiles::init()
{
    m_mask = ::umask(022);
}

void TestPrivateFiles::cleanup()
{
    ::umask(m_mask);
}

void TestPrivateFiles::storagesMakePrivateFilesUnderMask022()
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("settings"));
    // Runs before any storage creates a file. Under mask 022 a file asked for with 0666 would get
    // 0644 and fail the walk.
    PrivateFiles::restrictNewFiles();
    QVERIFY(PrivateFiles::makePrivateFolder(root));
    TestTypesConfig types;

    {
        SqlDocumentsStorage sql(&types);
        sql.open(root + QStringLiteral("/sql"));
        BaseDocumentDescr d;
        d.title = QStringLiteral("d");
        QVERIFY(sql.addObject(d));
        RawData data("content");
        QVERIFY(sql.setObjectData(d, &data));
        DocumentBackup backup;
        QVERIFY(sql.makeBackup(backup, d, BackupData("old")));
    }
    {
        NoSqlDocumentsStorage folders(&types);
        folders.open(root + QStringLiteral("/folders"));
        BaseDocumentDescr d;
        d.title = QStringLiteral("d");
        QVERIFY(folders.addObject(d));
        RawData data("content");
        QVERIFY(folders.setObjectData(d, &data));
    }
    {
        NoSqlStorageManager records;
        QVERIFY(records.open(root + QStringLiteral("/records")));
        SyncObject object;
        object.localId = 1;
        object.serverId = 2;
        QVERIFY(records.addSyncObject(object));
    }
    {
        ImagesDatabase pictures;
        pictures.open(root + QStringLiteral("/pictures"), false);
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        qint64 id = -1;
        QVERIFY(pictures.addImage(id, QPixmap::fromImage(image), QPixmap::fromImage(image)));
    }
    {
        // Leaving the block destroys the object, and QSettings then writes its pending values, so
        // the ini file is there before the walk.
        QSettings settings(root + QStringLiteral("/ZADEAuth/config.ini"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("online"), true);
    }
    const QString open = firstOpenEntry(root);
    QVERIFY2(open.isEmpty(), qPrintable(open));
}

void TestPrivateFiles::existingFolderIsTightened()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("old"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/inner")));
    QFile file(folder + QStringLiteral("/accounts.dat"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // chmod ignores the mask, unlike open: under 022 a new file could not get the group write bit
    // of 0664.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(file.fileName()).constData(), 0664) == 0);

    QVERIFY(PrivateFiles::tightenFolder(folder));
    QCOMPARE(modeOf(folder), mode_t(0700));
    QCOMPARE(modeOf(file.fileName()), mode_t(0600));
    QVERIFY(PrivateFiles::makePrivateFolder(folder));
    // A missing folder counts as a failure and must not be created as a side effect.
    QVERIFY(!PrivateFiles::tightenFolder(dir.filePath(QStringLiteral("missing"))));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

void TestPrivateFiles::missingParentsAreMadePrivate()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("a/b/c"));
    QVERIFY(PrivateFiles::makePrivateFolder(folder));
    // The parents are checked as well as the last folder, since a plain mkpath under mask 022
    // would leave each at 0755.
    for (const char *part : {"a", "a/b", "a/b/c"})
        QCOMPARE(modeOf(dir.filePath(QLatin1String(part))), mode_t(0700));
    // The mask of the process is left as it was.
    const mode_t mask = ::umask(022);
    // The mask can only be read by setting it. The call above returns the earlier value, which has
    // to be the 022 from init.
    QCOMPARE(mask, mode_t(022));
}

LUMENHALL_TEST_MAIN(TestPrivateFiles)
#include "tst_privatefiles.moc"
