#include "dataprotection.h"
#include "messagecapture.h"
#include "protectedtext.h"
#include "readonlypath.h"
#include "testhome.h"
#include "zadestorediotservers.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

const QByteArray testEntropy = "TestEntropy4IotServers01234";

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

bool operator==(const StoredIotServerConnection &a, const StoredIotServerConnection &b)
{
    return a.address == b.address && a.user == b.user && a.password == b.password;
}

namespace QTest {
template <>
char *toString(const StoredIotServerConnection &c)
{
    return qstrdup(qPrintable(c.address + '|' + c.user + " [" + c.password + ']'));
}
} // namespace QTest

class TestZADEStoredIotServers : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString folder() const { return m_dir->filePath("settings"); }
    QString filePath() const { return folder() + "/storediotconnections.ini"; }
    void useKeys(const QString &keyFolder, const QByteArray &entropy = testEntropy)
    {
        DataProtection::reset();
        DataProtection::setEntropy(entropy);
        DataProtection::setKeyFolder(keyFolder);
    }
    // Writes raw entries through a settings object of its own, as another program would.
    void writeRaw(const QString &key, const QVariant &value)
    {
        QSettings raw(filePath(), QSettings::IniFormat);
        raw.setValue(key, value);
    }
    QByteArray protectedText(const QString &password)
    {
        QByteArray text;
        [&] { QVERIFY(ProtectedText::protect(password.toUtf8(), text)); }();
        return text;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir().mkpath(folder()));
        useKeys(m_dir->filePath("keys"));
    }
    void cleanup()
    {
        DataProtection::reset();
        m_dir.reset();
    }

    void storesAndListsBack()
    {
        ZADEStoredIotServers store(folder());
        QVERIFY(store.list().isEmpty());
        store.store({"192.168.1.5:4083", "ann", "s3cret pässword"});
        store.store({"iot.example:4083", "bob", ""});
        QVERIFY(store.lastError().isEmpty());
        ZADEStoredIotServers again(folder());
        const auto list = again.list();
        QCOMPARE(list.size(), 2);
        QVERIFY(list.contains({"192.168.1.5:4083", "ann", "s3cret pässword"}));
        QVERIFY(list.contains({"iot.example:4083", "bob", ""}));
    }

    void passwordNeverInTheClear()
    {
        const QString password = "Hunter2 and more/=+ü";
        ZADEStoredIotServers store(folder());
        store.store({"10.0.0.1", "ann", password});
        const QByteArray raw = fileBytes(filePath());
        QVERIFY(raw.contains("10.0.0.1%7Cann="));
        QVERIFY(raw.contains("@ByteArray(!crypted!:"));
        QVERIFY(!raw.contains(password.toUtf8()));
        QVERIFY(!raw.contains(QByteArray(reinterpret_cast<const char *>(password.utf16()),
                                         password.size() * 2)));
        QVERIFY(!raw.contains(QUrl::toPercentEncoding(password)));
        QVERIFY(!raw.contains("Hunter2"));
    }

    void storeReplacesAndRemoveIgnoresPassword()
    {
        ZADEStoredIotServers store(folder());
        store.store({"h", "ann", "one"});
        store.store({"h", "ann", "two"});
        QCOMPARE(store.list(), (QList<StoredIotServerConnection>{{"h", "ann", "two"}}));
        store.store({"h", "bob", "x"});
        store.remove({"h", "ann", "not the password"});
        QCOMPARE(store.list(), (QList<StoredIotServerConnection>{{"h", "bob", "x"}}));
        QCOMPARE(ZADEStoredIotServers(folder()).list().size(), 1);
    }

    void specialAddressesListBackExactly_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("user");
        QTest::newRow("slash") << "host/path" << "ann";
        QTest::newRow("double and outer slashes") << "/tcp://host//x/" << "a/b";
        QTest::newRow("backslash") << "C:\\iot\\server" << "DOMAIN\\ann";
        QTest::newRow("brackets") << "[::1]:4083" << "[ann]";
        QTest::newRow("percent") << "h%2Fx%25" << "100%";
        QTest::newRow("non-ASCII") << "сервер.пример" << "Jürgen 李";
        QTest::newRow("equals and semicolon") << "a=b;c" << "#user";
    }
    void specialAddressesListBackExactly()
    {
        QFETCH(QString, address);
        QFETCH(QString, user);
        {
            ZADEStoredIotServers store(folder());
            store.store({address, user, "pw"});
            QVERIFY(store.lastError().isEmpty());
        }
        ZADEStoredIotServers store(folder());
        QCOMPARE(store.list(), (QList<StoredIotServerConnection>{{address, user, "pw"}}));
        store.remove({address, user, QString()});
        QVERIFY(store.list().isEmpty());
        QVERIFY(ZADEStoredIotServers(folder()).list().isEmpty());
    }

    void unlistableConnectionIsRefused_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("user");
        QTest::newRow("bar in user") << "h" << "a|b";
        QTest::newRow("bar in address") << "h|x" << "ann";
        QTest::newRow("empty address") << "" << "ann";
        QTest::newRow("empty user") << "h" << "";
    }
    void unlistableConnectionIsRefused()
    {
        QFETCH(QString, address);
        QFETCH(QString, user);
        ZADEStoredIotServers store(folder());
        store.store({"kept", "ann", "pw"});
        const QByteArray before = fileBytes(filePath());
        MessageCapture log;
        store.store({address, user, "pw"});
        QVERIFY(!store.lastError().isEmpty());
        QVERIFY(log.all().contains("refusing"));
        QCOMPARE(fileBytes(filePath()), before);
        QCOMPARE(store.list().size(), 1);
    }

    void failedProtectionWritesNothing()
    {
        ZADEStoredIotServers store(folder());
        store.store({"h", "ann", "first"});
        const QByteArray before = fileBytes(filePath());
        DataProtection::reset();   // no entropy: the layer refuses
        MessageCapture log;
        store.store({"h", "ann", "second"});
        store.store({"h", "bob", "third"});
        QVERIFY(log.all().contains("can't protect the password of h|bob"));
        QVERIFY(!log.all().contains("third"));
        QCOMPARE(fileBytes(filePath()), before);
        QVERIFY(!fileBytes(filePath()).contains("\"!crypted!:\""));
        useKeys(m_dir->filePath("keys"));
        QCOMPARE(ZADEStoredIotServers(folder()).list(),
                 (QList<StoredIotServerConnection>{{"h", "ann", "first"}}));
    }

    void badEntriesAreSkipped_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("listed");
        QTest::newRow("no bar") << "justahost" << QByteArray("!crypted!:AAAA") << false;
        QTest::newRow("two bars") << "h|ann|x" << QByteArray("!crypted!:AAAA") << false;
        QTest::newRow("empty address") << "|ann" << QByteArray("!crypted!:AAAA") << false;
        QTest::newRow("empty user") << "h|" << QByteArray("!crypted!:AAAA") << false;
        QTest::newRow("no prefix") << "h|ann" << QByteArray("plain password") << true;
        QTest::newRow("broken Base64") << "h|ann" << QByteArray("!crypted!:@@@***") << true;
        QTest::newRow("too short") << "h|ann" << QByteArray("!crypted!:AAAA") << true;
        QTest::newRow("prefix alone") << "h|ann" << QByteArray("!crypted!:") << true;
    }
    void badEntriesAreSkipped()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(bool, listed);
        writeRaw("good|one", protectedText("pw1"));
        writeRaw(key, value);
        MessageCapture log;
        ZADEStoredIotServers store(folder());
        const auto list = store.list();
        QVERIFY(list.contains({"good", "one", "pw1"}));
        QCOMPARE(list.size(), listed ? 2 : 1);
        if (listed)
            QVERIFY(list.contains({"h", "ann", ""}));
        QVERIFY(!log.lines().isEmpty());
        QVERIFY(!log.all().contains("plain password"));
        // Listing alone never rewrites the file.
        QVERIFY(fileBytes(filePath()).contains("good%7Cone"));
    }

    void otherKeyOrEntropyReadsBackEmpty_data()
    {
        QTest::addColumn<bool>("otherKey");
        QTest::newRow("another user's key") << true;
        QTest::newRow("another entropy") << false;
    }
    void otherKeyOrEntropyReadsBackEmpty()
    {
        QFETCH(bool, otherKey);
        if (otherKey)
            useKeys(m_dir->filePath("other-keys"));
        else
            useKeys(m_dir->filePath("keys"), "AnotherProgramsEntropy00000");
        ZADEStoredIotServers(folder()).store({"h", "ann", "secret"});
        useKeys(m_dir->filePath("keys"));
        ZADEStoredIotServers store(folder());
        QCOMPARE(store.list(), (QList<StoredIotServerConnection>{{"h", "ann", ""}}));
    }

    void unwritableFolderKeepsTheFile()
    {
        ZADEStoredIotServers store(folder());
        store.store({"h", "ann", "first"});
        const QByteArray before = fileBytes(filePath());
        {
            ReadOnlyPath lockFolder(folder());
            ReadOnlyPath lockFile(filePath());
            if (!lockFolder.isActive() || !lockFile.isActive())
                QSKIP("can't make the folder unwritable here");
            MessageCapture log;
            store.store({"h", "bob", "second"});
            QVERIFY(store.lastError().contains("can't write"));
            QVERIFY(log.all().contains("can't write"));
            store.remove({"h", "ann", QString()});
            QVERIFY(!store.lastError().isEmpty());
            QCOMPARE(store.list(), (QList<StoredIotServerConnection>{{"h", "ann", "first"}}));
        }
        QCOMPARE(fileBytes(filePath()), before);
        store.store({"h", "bob", "second"});
        QVERIFY2(store.lastError().isEmpty(), qPrintable(store.lastError()));
        QCOMPARE(ZADEStoredIotServers(folder()).list().size(), 2);
    }
};

LUMENHALL_TEST_MAIN(TestZADEStoredIotServers)
#include "tst_zadestorediotservers.moc"
