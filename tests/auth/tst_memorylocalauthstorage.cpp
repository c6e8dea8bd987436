/*
 * Sets out the rules of MemoryLocalAuthStorage for its three kinds of account: service logins
 * found by host and login, local users found by name and external folders found by path. Each slot
 * builds its own store, so the slots do not depend on one another. Where a method hands data out
 * through a reference argument, the bool it returns tells whether there was something to hand out,
 * and the checks cover both.
 */
#include "memorylocalauthstorage.h"
#include "testhome.h"

#include <QApplication>
#include <QtTest>

class TestMemoryLocalAuthStorage : public QObject
{
    Q_OBJECT
private slots:
    void newStoreIsEmpty()
    {
        MemoryLocalAuthStorage store;
        // The junk entry shows that the list is replaced rather than added to. An empty store
        // still counts as success for hosts() and localUsers().
        QStringList list{"junk"};
        QVERIFY(store.hosts(list));
        QVERIFY(list.isEmpty());
        list = QStringList{"junk"};
        QVERIFY(store.localUsers(list));
        QVERIFY(list.isEmpty());
        // Unlike the two lists above, asking for the logins of an unknown host fails. An unknown
        // user's id reads as 0.
        QVERIFY(!store.logins("https://h/", list));
        QCOMPARE(store.userId("https://h/", "ann"), quint64(0));
        QVERIFY(store.externalUsers().isEmpty());
        QVERIFY(store.lastError().isEmpty());
    }

    void offlineLoginNeedsTheStoredPassword_data()
    {
        QTest::addColumn<bool>("savePassword");
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("stored, right") << true << "pw" << true;
        QTest::newRow("stored, wrong") << true << "px" << false;
        QTest::newRow("stored, empty given") << true << "" << false;
        // The decisive row: a password that was not stored reads back empty, so merely comparing
        // it with the empty one given would match. The login must be refused all the same.
        QTest::newRow("not stored, empty given") << false << "" << false;
        QTest::newRow("not stored, any given") << false << "pw" << false;
    }
    void offlineLoginNeedsTheStoredPassword()
    {
        QFETCH(bool, savePassword);
        QFETCH(QString, given);
        QFETCH(bool, accepted);
        MemoryLocalAuthStorage store;
        // Through this reference the overloads are looked up in ILocalAuthStorage. The one with a
        // password remembers it, the one without leaves savePassword() false.
        ILocalAuthStorage &iface = store;
        if (savePassword)
            iface.storeToDatabase("https://h/", "ann", "pw", 17);
        else
            iface.storeToDatabase("https://h/", "ann", 17);
        QCOMPARE(store.savePassword("https://h/", "ann"), savePassword);
        QCOMPARE(store.password("https://h/", "ann"), savePassword ? QString("pw") : QString());
        quint64 uid = 0;
        QCOMPARE(store.tryAuth("https://h/", "ann", given, uid), accepted);
        // uid starts at 0 and must still be 0 after a refused login, so a caller cannot pick up
        // the id 17 without the password.
        QCOMPARE(uid, accepted ? quint64(17) : quint64(0));
    }

    void localUserWithoutPasswordNeverLogsIn()
    {
        MemoryLocalAuthStorage store;
        store.storeLocalUserToDatabase("bob", QString(), 3, true);
        quint64 uid = 0;
        // The empty password given equals the empty one stored, and is refused even so. Storing
        // "bob" again with the same id sets a password, after which the login works.
        QVERIFY(!store.tryLocalAuth("bob", QString(), uid));
        store.storeLocalUserToDatabase("bob", "pass", 3, true);
        QVERIFY(store.tryLocalAuth("bob", "pass", uid));
        QCOMPARE(uid, quint64(3));
    }

    void storeFindsTheRecordByUid()
    {
        MemoryLocalAuthStorage store;
        // Both calls carry the id 0, so the second finds the first one's record and overwrites it:
        // the host ends up with the single login "second".
        store.storeToDatabase("https://h/", "first", "a", 0, true);
        store.storeToDatabase("https://h/", "second", "b", 0, true);
        QStringList logins;
        QVERIFY(store.logins("https://h/", logins));
        QCOMPARE(logins, QStringList{"second"});

        store.storeToDatabase("https://h/", "carl", "c", 5, true);
        QVERIFY(store.setHidden("https://h/", "carl", true));
        QVERIFY(store.hidden("https://h/", "carl"));
        // Storing a record again also makes it visible: "carl" was hidden just before and no
        // longer is.
        store.storeToDatabase("https://h/", "carl", "c", 5, true);
        QVERIFY(!store.hidden("https://h/", "carl"));
        QVERIFY(!store.setHidden("https://h/", "nobody", true));
    }

    void lookupsTakeTheHostFirst()
    {
        MemoryLocalAuthStorage store;
        store.storeToDatabase("https://h/", "ann", "pw", 17, true);
        QVERIFY(store.hasUser("https://h/", "ann"));
        // Host and login are both strings, so the compiler accepts them swapped. These checks pin
        // the order, and swapped arguments simply find nothing.
        QVERIFY(!store.hasUser("ann", "https://h/"));
        QVERIFY(store.password("ann", "https://h/").isEmpty());
        QCOMPARE(store.userId("ann", "https://h/"), quint64(0));
        QStringList hosts;
        QVERIFY(store.hosts(hosts));
        QCOMPARE(hosts, QStringList{"https://h/"});
    }

    void localUsersGetIncreasingIds()
    {
        MemoryLocalAuthStorage store;
        quint64 uid = 0;
        QVERIFY(store.addLocalUser("ann", "pass", uid, false));
        QCOMPARE(uid, quint64(1));
        QVERIFY(store.addLocalUser("bob", "pass", uid, true));
        QCOMPARE(uid, quint64(2));
        // A taken name is refused even with a different password, and the first password stays, as
        // localPassword() shows below.
        QVERIFY(!store.addLocalUser("ann", "other", uid, false));
        QStringList users;
        QVERIFY(store.localUsers(users));
        QCOMPARE(users, (QStringList{"ann", "bob"}));
        QCOMPARE(store.localPassword("ann"), QStringLiteral("pass"));
        // Reads back the last argument of addLocalUser(), which was true for "bob".
        QVERIFY(store.dontAskPassword("bob"));
        QVERIFY(store.setLocalHidden("bob", true));
        QVERIFY(store.isLocalHidden("bob"));
        // Hiding an unknown user fails instead of creating a record.
        QVERIFY(!store.setLocalHidden("carl", true));
    }

    void externalFoldersRegisterOnce()
    {
        MemoryLocalAuthStorage store;
        QVERIFY(store.addExternalUser("/data/u1"));
        QVERIFY(!store.addExternalUser("/data/u1"));
        QVERIFY(store.addExternalUser("/data/u0"));
        // Ids follow the order of registration, and the refused duplicate uses none up: "/data/u1"
        // got 1 and "/data/u0" got 2, not 3. The list below is in path order instead, so a
        // position in it says nothing about the id.
        QCOMPARE(store.externalUserId("/data/u1"), quint64(1));
        QCOMPARE(store.externalUserId("/data/u0"), quint64(2));
        QCOMPARE(store.externalUsers(), (QStringList{"/data/u0", "/data/u1"}));
        quint64 uid = 0;
        QVERIFY(store.tryExternalAuth("/data/u0", uid));
        QCOMPARE(uid, quint64(2));
        QVERIFY(!store.tryExternalAuth("/data/u2", uid));
        QVERIFY(store.setExternalHidden("/data/u0", true));
        QVERIFY(store.isExternalHidden("/data/u0"));
        QVERIFY(!store.setExternalHidden("/data/u2", true));
    }
};

LUMENHALL_TEST_MAIN(TestMemoryLocalAuthStorage)
#include "tst_memorylocalauthstorage.moc"
