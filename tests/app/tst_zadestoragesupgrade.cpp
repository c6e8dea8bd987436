#include "descriptorio.h"
#include "testhome.h"
#include "zadestoragesupgrade.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString fixtureConnection = QStringLiteral("upgrade_fixture");

// Runs statements on one database file and closes it again, so that the upgrade finds the
// file free.
QVariantList exec(const QString &file, const QStringList &statements)
{
    QVariantList lastRow;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), fixtureConnection);
        db.setDatabaseName(file);
        if (!db.open())
            qWarning() << "can't open" << file;
        for (const QString &statement : statements) {
            QSqlQuery q(db);
            if (!q.exec(statement))
                qWarning() << statement << q.lastError().text();
            while (q.next()) {
                lastRow.clear();
                for (int i = 0; i < q.record().count(); ++i)
                    lastRow << q.value(i);
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(fixtureConnection);
    return lastRow;
}

QString attribsLiteral(const QStringList &keywords)
{
    QVariantMap attribs{{QStringLiteral("publicKeywords"), keywords},
                        {QStringLiteral("editedAt"), QDateTime(QDate(2019, 5, 1), QTime(9, 0))}};
    return QStringLiteral("x'") + QString::fromLatin1(attribsToBytes(attribs, 12).toHex())
        + QStringLiteral("'");
}

} // namespace

// The upgrade of storage folders written by older versions: the SQLite steps on an old
// folder, the version count, folders of the current layout (no old file is ever made), steps
// cut short, and the folder-per-object steps.
class TestZADEStoragesUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void oldSqlFolderReachesCurrentLayout();
    void versionCount_data();
    void versionCount();
    void currentLayoutGetsNoOldFiles_data();
    void currentLayoutGetsNoOldFiles();
    void interruptedStepIsFinished();
    void emptyCurrentDatabaseGivesWayToOldOne();
    void currentDatabaseWithObjectsIsNeverOverwritten();
    void objectFoldersGetHashtags();
    void forgedAttrsFileIsLeftAsItIs();

private:
    // The old layout: both databases named "documents.sqlite" with tblDocuments, and
    // "files.sqlite".
    void makeOldSqlFolder();
    QString path(const QString &name) const { return m_folder + name; }
    QStringList columns(const QString &file, const QString &table);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
};

void TestZADEStoragesUpgrade::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->path() + QStringLiteral("/user/");
    QVERIFY(QDir().mkpath(m_folder));
}

void TestZADEStoragesUpgrade::cleanup()
{
    m_dir.reset();
}

void TestZADEStoragesUpgrade::makeOldSqlFolder()
{
    for (const char *sub : {"Documents", "Categories", "Files"})
        QVERIFY(QDir(m_folder).mkpath(QLatin1String(sub)));
    exec(path("Documents/documents.sqlite"),
         {"create table tblDocuments(id integer primary key, title, createdAt, moreAttribs)",
          "insert into tblDocuments values(1, 'tagged', '2020-01-02T03:04:05', "
              + attribsLiteral({"x", "y"}) + ")",
          "insert into tblDocuments values(2, 'plain', '2020-02-02T03:04:05', null)",
          "insert into tblDocuments values(3, 'empty list', '2020-03-02T03:04:05', "
              + attribsLiteral({}) + ")"});
    exec(path("Categories/documents.sqlite"),
         {"create table tblDocuments(id integer primary key, title, moreAttribs)",
          "insert into tblDocuments values(5, 'travel', " + attribsLiteral({"trip"}) + ")"});
    exec(path("Files/files.sqlite"),
         {"create table tblFiles(id integer primary key, title)",
          "insert into tblFiles values(9, 'a.txt')"});
}

QStringList TestZADEStoragesUpgrade::columns(const QString &file, const QString &table)
{
    QStringList names;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), fixtureConnection);
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("pragma table_info(%1)").arg(table));
        while (q.next())
            names << q.value(1).toString();
        db.close();
    }
    QSqlDatabase::removeDatabase(fixtureConnection);
    return names;
}

void TestZADEStoragesUpgrade::oldSqlFolderReachesCurrentLayout()
{
    makeOldSqlFolder();
    ZADEStoragesUpgrade upgrade;
    upgrade.upgrade(m_folder, true);

    QCOMPARE(ZADEStoragesUpgrade::appliedSteps(m_folder), 2);
    QFile version(path("db_version.txt"));
    QVERIFY(version.open(QIODevice::ReadOnly));
    QCOMPARE(version.readAll(), QByteArray("2"));

    for (const char *old : {"Documents/documents.sqlite", "Categories/documents.sqlite", "Files/files.sqlite"})
        QVERIFY2(!QFile::exists(path(old)), old);
    const QString documents = path("Documents/db.sqlite");
    QVERIFY(columns(documents, "tblDocuments").contains("language"));
    QCOMPARE(exec(documents, {"select language, realCreatedAt, hashtags from tblDocuments where id=1"}),
             (QVariantList{"en", "2020-01-02T03:04:05", "#x,#y"}));
    QVERIFY(exec(documents, {"select hashtags from tblDocuments where id=2"}).first().isNull());
    QVERIFY(exec(documents, {"select hashtags from tblDocuments where id=3"}).first().isNull());

    const QString categories = path("Categories/db.sqlite");
    QCOMPARE(exec(categories, {"select title, hashtags from tblCategories where id=5"}),
             (QVariantList{"travel", "#trip"}));
    QCOMPARE(exec(path("Files/db.sqlite"), {"select title from tblFiles where id=9"}),
             QVariantList{"a.txt"});
}

void TestZADEStoragesUpgrade::versionCount_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("documentsColumnsAdded");
    QTest::addColumn<bool>("filesRenamed");
    QTest::newRow("one step done") << QByteArray("1") << false << true;
    QTest::newRow("all done") << QByteArray("2") << false << false;
    QTest::newRow("more than known") << QByteArray("7") << false << false;
    QTest::newRow("not a number") << QByteArray("two") << true << true;
}

void TestZADEStoragesUpgrade::versionCount()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, documentsColumnsAdded);
    QFETCH(bool, filesRenamed);

    makeOldSqlFolder();
    QFile version(path("db_version.txt"));
    QVERIFY(version.open(QIODevice::WriteOnly));
    version.write(stored);
    version.close();

    ZADEStoragesUpgrade upgrade;
    upgrade.upgrade(m_folder, true);
    const QString documents = QFile::exists(path("Documents/db.sqlite")) ? path("Documents/db.sqlite")
                                                                         : path("Documents/documents.sqlite");
    QCOMPARE(columns(documents, "tblDocuments").contains("realCreatedAt"), documentsColumnsAdded);
    QCOMPARE(QFile::exists(path("Files/db.sqlite")), filesRenamed);
    QCOMPARE(QFile::exists(path("Files/files.sqlite")), !filesRenamed);
}

void TestZADEStoragesUpgrade::currentLayoutGetsNoOldFiles_data()
{
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<bool>("strayOldFile");
    QTest::newRow("current databases") << true << false;
    QTest::newRow("folder not made yet") << false << false;
    // An earlier version opened the missing old file and so left an empty one behind.
    QTest::newRow("stray empty old file") << true << true;
}

void TestZADEStoragesUpgrade::currentLayoutGetsNoOldFiles()
{
    QFETCH(bool, folderExists);
    QFETCH(bool, strayOldFile);

    if (folderExists) {
        for (const char *sub : {"Documents", "Categories", "Files"})
            QVERIFY(QDir(m_folder).mkpath(QLatin1String(sub)));
        exec(path("Documents/db.sqlite"), {"create table tblDocuments(id integer primary key, title)",
                                           "insert into tblDocuments values(1, 'kept')"});
        if (strayOldFile) {
            QFile stray(path("Documents/documents.sqlite"));
            QVERIFY(stray.open(QIODevice::WriteOnly));
        }
    } else {
        QVERIFY(QDir(m_folder).removeRecursively());
    }

    ZADEStoragesUpgrade upgrade;
    upgrade.upgrade(m_folder, true);
    QCOMPARE(ZADEStoragesUpgrade::appliedSteps(m_folder), 2);
    QCOMPARE(QFile::exists(path("Documents/documents.sqlite")), strayOldFile);
    QVERIFY(!QFile::exists(path("Categories/documents.sqlite")));
    QVERIFY(!QFile::exists(path("Files/files.sqlite")));
    if (folderExists)
        QCOMPARE(exec(path("Documents/db.sqlite"), {"select title from tblDocuments"}), QVariantList{"kept"});
    else
        QCOMPARE(QDir(m_folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{"db_version.txt"});
}

void TestZADEStoragesUpgrade::interruptedStepIsFinished()
{
    // The first step had added its columns (hashtags too) when the program ended, before the
    // count was written; the second had renamed the categories table.
    makeOldSqlFolder();
    exec(path("Documents/documents.sqlite"),
         {"alter table tblDocuments add column language default 'en'",
          "alter table tblDocuments add column realCreatedAt",
          "alter table tblDocuments add column hashtags"});
    exec(path("Categories/documents.sqlite"), {"alter table tblDocuments rename to tblCategories"});

    ZADEStoragesUpgrade upgrade;
    upgrade.upgrade(m_folder, true);
    QCOMPARE(ZADEStoragesUpgrade::appliedSteps(m_folder), 2);
    QCOMPARE(exec(path("Documents/db.sqlite"), {"select hashtags from tblDocuments where id=1"}),
             QVariantList{"#x,#y"});
    QCOMPARE(exec(path("Categories/db.sqlite"), {"select hashtags from tblCategories where id=5"}),
             QVariantList{"#trip"});
}

void TestZADEStoragesUpgrade::emptyCurrentDatabaseGivesWayToOldOne()
{
    // A failed upgrade still lets the storages open the folder, which makes empty current
    // databases beside the old ones.
    makeOldSqlFolder();
    exec(path("Documents/db.sqlite"), {"create table tblDocuments(id integer primary key, title)"});

    ZADEStoragesUpgrade upgrade;
    upgrade.upgrade(m_folder, true);
    QCOMPARE(ZADEStoragesUpgrade::appliedSteps(m_folder), 2);
    QCOMPARE(exec(path("Documents/db.sqlite"), {"select title from tblDocuments where id=1"}),
             QVariantList{"tagged"});
}

void TestZADEStoragesUpgrade::currentDatabaseWithObjectsIsNeverOverwritten()
{
    makeOldSqlFolder();
    exec(path("Documents/db.sqlite"), {"create table tblDocuments(id integer primary key, title)",
                                       "insert into tblDocuments values(1, 'newer')"});

    ZADEStoragesUpgrade upgrade;
    upgrade.upgrade(m_folder, true);
    QCOMPARE(ZADEStoragesUpgrade::appliedSteps(m_folder), 1);
    QCOMPARE(exec(path("Documents/db.sqlite"), {"select title from tblDocuments"}), QVariantList{"newer"});
    QVERIFY(QFile::exists(path("Documents/documents.sqlite")));
}

void TestZADEStoragesUpgrade::objectFoldersGetHashtags()
{
    const QString storage = path("Documents/Storage/");
    for (const char *sub : {"abc", "42", "43", "44", "45"})
        QVERIFY(QDir().mkpath(storage + QLatin1String(sub)));
    const QVariantMap tagged{{"publicKeywords", QStringList{"a", "b"}}};
    {
        QSettings abc(storage + "abc/attrs", QSettings::IniFormat);
        abc.setValue("moreAttribs", attribsToBytes(tagged));
        QSettings plain(storage + "42/attrs", QSettings::IniFormat);
        plain.setValue("title", "no keywords");
        QSettings top(storage + "43/attrs", QSettings::IniFormat);
        top.setValue("moreAttribs", attribsToBytes(tagged));
        // 44 has no descriptor at all.
        QSettings grouped(storage + "45/attrs", QSettings::IniFormat);
        grouped.setValue("document/title", "written before hashtags");
        grouped.setValue("document/moreAttribs", attribsToBytes(tagged));
    }

    ZADEStoragesUpgrade upgrade;
    upgrade.upgrade(m_folder, false);
    QCOMPARE(ZADEStoragesUpgrade::appliedSteps(m_folder), 2);

    QVERIFY(!QSettings(storage + "abc/attrs", QSettings::IniFormat).contains("hashtags"));
    QSettings plain(storage + "42/attrs", QSettings::IniFormat);
    QVERIFY(plain.contains("hashtags"));
    QCOMPARE(plain.value("hashtags").toStringList(), QStringList{});
    QCOMPARE(QSettings(storage + "43/attrs", QSettings::IniFormat).value("hashtags").toStringList(),
             (QStringList{"#a", "#b"}));
    QVERIFY(!QFile::exists(storage + "44/attrs"));
    QCOMPARE(QSettings(storage + "45/attrs", QSettings::IniFormat).value("document/hashtags").toStringList(),
             (QStringList{"#a", "#b"}));
}

void TestZADEStoragesUpgrade::forgedAttrsFileIsLeftAsItIs()
{
    const QString storage = path("Documents/Storage/");
    QVERIFY(QDir().mkpath(storage + "46"));
    // A date-time with time-spec byte 7, which Qt reads but crashes on when writing it back.
    const QByteArray forged = "[document]\ntitle=forged\ncreatedAt=@DateTime(\\0\\0\\0\\x10\\0\\0\\0"
                              "\\0\\0\\0%\\x8e\\xd9\\x3\\xb2\\x9f\\xe8\\a)\n";
    QFile file(storage + "46/attrs");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(forged);
    file.close();

    ZADEStoragesUpgrade upgrade;
    upgrade.upgrade(m_folder, false);
    QCOMPARE(ZADEStoragesUpgrade::appliedSteps(m_folder), 2);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), forged);
}

LUMENHALL_TEST_MAIN(TestZADEStoragesUpgrade)
#include "tst_zadestoragesupgrade.moc"
