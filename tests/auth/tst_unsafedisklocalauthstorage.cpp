#include "dataprotection.h"
#include "messagecapture.h"
#include "testhome.h"
#include "unsafedisklocalauthstorage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs statements on the database file through a connection of the test's own.
QVariantList column(const QString &file, const QString &statement,
                    const QStringList &setup = QStringList())
{
    QVariantList values;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "inspect");
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery query(db);
            for (const QString &s : setup)
                query.exec(s);
            if (query.exec(statement)) {
                while (query.next())
                    values << query.value(0);
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("inspect");
    return values;
}

} // namespace

class TestUnsafeDiskLocalAuthStorage : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString folder() const { return m_dir->filePath("user/MeteoServers/Auth"); }
    QString dbFile() const { return folder() + "/accounts.sqlite"; }
    static void useKeys(const QString &keyFolder)
    {
        DataProtection::reset();
        DataProtection::setEntropy("TestEntropy4Accounts0123456");
        DataProtection::setKeyFolder(keyFolder);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        useKeys(m_dir->filePath("keys"));
    }
    void cleanup()
    {
        DataProtection::reset();
        m_dir.reset();
    }

    void closedStoreSaysSo()
    {
        UnsafeDiskLocalAuthStorage store;
        store.open(QString());
        QVERIFY(!store.isOpen());
        QStringList list;
        QVERIFY(!store.hosts(list));
        QCOMPARE(store.lastError(), QString("database not opened"));
        QVERIFY(!store.hasUser("h", "ann"));
        QCOMPARE(store.lastError(), QString("database not opened or host not set"));
        quint64 uid = 0;
        QVERIFY(!store.addLocalUser("ann", "pass", uid, false));
        store.storeToDatabase("h", "ann", "pw", 1);
        QVERIFY(store.password("h", "ann").isEmpty());
    }

    void memoryStoreWorksAndKeepsNothing()
    {
        {
            UnsafeDiskLocalAuthStorage store;
            store.open(":memory:");
            store.storeToDatabase("https://m/", "ann", "pw1", 0);
            QCOMPARE(store.password("https://m/", "ann"), QString("pw1"));
        }
        UnsafeDiskLocalAuthStorage store;
        store.open(":memory:");
        QStringList hosts{"junk"};
        QVERIFY(store.hosts(hosts));
        QVERIFY(hosts.isEmpty());
        QVERIFY(!QFile::exists(":memory:/accounts.sqlite"));
    }

    void accountsSurviveARestartWithProtectedPasswords()
    {
        {
            UnsafeDiskLocalAuthStorage store;
            store.open(folder());   // the folder is created
            store.storeToDatabase("https://m/", "ann", "annsecret1", 0);
            quint64 uid = 0;
            QVERIFY(store.addLocalUser("bob", "bobsecret2", uid, true));
            QCOMPARE(uid, quint64(1));
            QVERIFY(store.addExternalUser("/data/u1"));
        }
        QVERIFY(QFile::exists(dbFile()));
        const QVariantList psw = column(dbFile(), "select psw from tblAuth union all "
                                                  "select psw from tblLocalAuth");
        QCOMPARE(psw.size(), 2);
        for (const QVariant &v : psw)
            QVERIFY(v.toString().startsWith("!crypted!:"));
        const QByteArray bytes = fileBytes(dbFile());
        QVERIFY(!bytes.contains("annsecret1"));
        QVERIFY(!bytes.contains("bobsecret2"));

        UnsafeDiskLocalAuthStorage store;
        store.open(folder());
        QStringList list;
        QVERIFY(store.logins("https://m/", list));
        QCOMPARE(list, QStringList{"ann"});
        QCOMPARE(store.password("https://m/", "ann"), QString("annsecret1"));
        quint64 uid = 0;
        QVERIFY(store.tryLocalAuth("bob", "bobsecret2", uid));
        QCOMPARE(uid, quint64(1));
        QVERIFY(store.dontAskPassword("bob"));
        QVERIFY(store.tryExternalAuth("/data/u1", uid));

        // Another user's key: the values are there but cannot be read.
        useKeys(m_dir->filePath("other-keys"));
        QVERIFY(store.password("https://m/", "ann").isEmpty());
        QVERIFY(!store.tryLocalAuth("bob", "bobsecret2", uid));
    }

    void storedRowsFollowTheirUid()
    {
        UnsafeDiskLocalAuthStorage store;
        store.open(folder());
        store.storeToDatabase("https://m/", "first", "a1", 0);
        store.storeToDatabase("https://m/", "second", "b2", 0);
        QStringList list;
        QVERIFY(store.logins("https://m/", list));
        QCOMPARE(list, QStringList{"second"});
        QVERIFY(store.setHidden("https://m/", "second", true));
        store.storeToDatabase("https://m/", "second", "b3", 0);
        QVERIFY(store.hidden("https://m/", "second"));
        QVERIFY(!store.setHidden("https://m/", "nobody", true));

        store.storeLocalUserToDatabase("ghost", "pass", 42, false);
        QVERIFY(!store.hasLocalUser("ghost"));
        QVERIFY(store.addExternalUser("/data/u1"));
        QVERIFY(store.addExternalUser("/data/u1"));
        QCOMPARE(store.externalUsers(), (QStringList{"/data/u1", "/data/u1"}));
    }

    void emptyOrUnreadablePasswordsNeverMatch_data()
    {
        QTest::addColumn<QString>("psw");
        QTest::addColumn<QString>("given");
        QTest::newRow("empty, empty given") << "" << "";
        QTest::newRow("null, empty given") << "null" << "";
        QTest::newRow("garbage protected, empty given") << "!crypted!:Z2FyYmFnZQ==" << "";
        QTest::newRow("garbage protected, its text given") << "!crypted!:Z2FyYmFnZQ==" << "garbage";
        QTest::newRow("broken base64") << "!crypted!:%%%" << "";
        QTest::newRow("bare prefix") << "!crypted!:" << "";
    }
    void emptyOrUnreadablePasswordsNeverMatch()
    {
        QFETCH(QString, psw);
        QFETCH(QString, given);
        {
            UnsafeDiskLocalAuthStorage store;
            store.open(folder());
        }
        const QString value = psw == "null" ? "null" : "'" + psw + "'";
        column(dbFile(), "select 1", {"insert into tblAuth (uid,psw,log,host,save_pwd) values "
                                      "(3," + value + ",'ann','https://m/',1)",
                                      "insert into tblLocalAuth (psw,log) values (" + value
                                          + ",'bob')"});
        UnsafeDiskLocalAuthStorage store;
        store.open(folder());
        quint64 uid = 0;
        QVERIFY(store.hasUser("https://m/", "ann"));
        QVERIFY(!store.tryAuth("https://m/", "ann", given, uid));
        QVERIFY(!store.tryLocalAuth("bob", given, uid));
        QCOMPARE(uid, quint64(0));
        QVERIFY(store.password("https://m/", "ann").isEmpty());
        QVERIFY(store.localPassword("bob").isEmpty());
    }

    void clearPasswordIsReadAndProtectedWhenStored()
    {
        {
            UnsafeDiskLocalAuthStorage store;
            store.open(folder());
        }
        // Ids are kept as Qt binds unsigned 64-bit values: as text.
        column(dbFile(), "select 1", {"insert into tblAuth (uid,psw,log,host,save_pwd) values "
                                      "('0','oldclear','ann','https://m/',1)"});
        UnsafeDiskLocalAuthStorage store;
        store.open(folder());
        quint64 uid = 7;
        QVERIFY(store.tryAuth("https://m/", "ann", "oldclear", uid));
        QCOMPARE(uid, quint64(0));
        QCOMPARE(store.password("https://m/", "ann"), QString("oldclear"));
        store.storeToDatabase("https://m/", "ann", "oldclear", 0);
        const QVariantList psw = column(dbFile(), "select psw from tblAuth");
        QCOMPARE(psw.size(), 1);
        QVERIFY(psw.first().toString().startsWith("!crypted!:"));
        QCOMPARE(store.password("https://m/", "ann"), QString("oldclear"));
    }

    void olderLayoutGainsItsColumns()
    {
        QVERIFY(QDir().mkpath(folder()));
        column(dbFile(), "select 1",
               {"create table tblAuth (uid,psw,log,host,save_pwd)",
                "create table tblLocalAuth (uid integer primary key autoincrement,psw,log)",
                "create table tblExtUsers (uid integer primary key autoincrement,path)",
                "insert into tblLocalAuth (psw,log) values ('abcd','old')",
                "insert into tblExtUsers (path) values ('/data/old')"});
        UnsafeDiskLocalAuthStorage store;
        store.open(folder());
        QVERIFY(store.hasLocalUser("old"));
        QVERIFY(!store.isLocalHidden("old"));
        QVERIFY(!store.dontAskPassword("old"));
        QVERIFY(!store.isExternalHidden("/data/old"));
        QVERIFY(store.setLocalHidden("old", true));
        QVERIFY(store.isLocalHidden("old"));
        const QByteArray before = fileBytes(dbFile());
        store.open(folder());   // opening a current file again changes nothing
        QCOMPARE(fileBytes(dbFile()), before);
    }

    void fileThatIsNoDatabaseIsLeftAlone()
    {
        QVERIFY(QDir().mkpath(folder()));
        const QByteArray junk = QByteArray("This is not a database at all. ").repeated(64);
        {
            QFile file(dbFile());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(junk);
        }
        UnsafeDiskLocalAuthStorage store;
        store.open(folder());
        QStringList list;
        QVERIFY(!store.hosts(list));
        QVERIFY2(store.lastError().startsWith("internal error: "), qPrintable(store.lastError()));
        quint64 uid = 0;
        QVERIFY(!store.tryAuth("https://m/", "ann", "pw", uid));
        QVERIFY(store.lastError().startsWith("internal error: "));
        store.storeToDatabase("https://m/", "ann", "pw", 0);
        QVERIFY(!store.addLocalUser("bob", "pass", uid, false));
        QVERIFY(!store.addExternalUser("/x"));
        QCOMPARE(fileBytes(dbFile()), junk);
        QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), {"accounts.sqlite"});
    }

    void everyInstanceHasItsOwnConnection()
    {
        auto first = std::make_unique<UnsafeDiskLocalAuthStorage>();
        QCOMPARE(first->connectionName(), QString("zadeAuthDBUnsafe"));
        first->open(folder());
        first->storeToDatabase("https://m/", "ann", "pw1", 0);
        {
            UnsafeDiskLocalAuthStorage second;
            QCOMPARE(second.connectionName(), QString("zadeAuthDBUnsafe_2"));
            second.open(m_dir->filePath("elsewhere"));
        }
        // The second one's end did not take the first one's connection away.
        QVERIFY(first->isOpen());
        QCOMPARE(first->password("https://m/", "ann"), QString("pw1"));
        first.reset();
        QVERIFY(!QSqlDatabase::contains("zadeAuthDBUnsafe"));
    }

    void refusedProtectionStoresNothing()
    {
        UnsafeDiskLocalAuthStorage store;
        store.open(folder());
        store.storeToDatabase("https://m/", "ann", "earlier1", 0);
        const QVariantList before = column(dbFile(), "select psw from tblAuth");
        DataProtection::reset();   // no entropy: the layer refuses
        MessageCapture log;
        store.storeToDatabase("https://m/", "ann", "newsecret9", 0);
        store.storeToDatabase("https://m/", "carl", "carlsecret", 5);
        quint64 uid = 0;
        QVERIFY(!store.addLocalUser("bob", "bobsecret2", uid, false));
        QCOMPARE(column(dbFile(), "select psw from tblAuth"), before);
        QVERIFY(column(dbFile(), "select psw from tblLocalAuth").isEmpty());
        QVERIFY(log.all().contains("protection refused"));
        for (const char *secret : {"newsecret9", "carlsecret", "bobsecret2"}) {
            QVERIFY(!log.all().contains(secret));
            QVERIFY(!fileBytes(dbFile()).contains(secret));
        }
        useKeys(m_dir->filePath("keys"));
        QCOMPARE(store.password("https://m/", "ann"), QString("earlier1"));
    }
};

LUMENHALL_TEST_MAIN(TestUnsafeDiskLocalAuthStorage)
#include "tst_unsafedisklocalauthstorage.moc"
