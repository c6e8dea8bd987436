#include "dataprotection.h"
#include "messagecapture.h"
#include "protectedtext.h"
#include "readonlypath.h"
#include "testhome.h"
#include "win32localauthstorage2.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <unistd.h>

namespace {

const QStringList allSuffixes{"", ".local", ".external", ".hidden", ".local.hidden",
                              ".external.hidden"};

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile::remove(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QByteArray flipByte(const QByteArray &text, int position)
{
    QByteArray sealed = QByteArray::fromBase64(text.mid(ProtectedText::prefix.size()));
    const int at = position < 0 ? sealed.size() + position : position;
    sealed[at] = char(sealed.at(at) ^ 0x40);
    return QByteArray("!crypted!:") + sealed.toBase64();
}

QByteArray protectedStream(const std::function<void(QDataStream &)> &write, int version)
{
    QByteArray plain;
    QDataStream stream(&plain, QIODevice::WriteOnly);
    stream.setVersion(version);
    write(stream);
    QByteArray text;
    if (!ProtectedText::protect(plain, text))
        return QByteArray();
    return text;
}

} // namespace

class TestWin32LocalAuthStorage2 : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString folder() const { return m_dir->filePath("settings/ZADEAuth"); }
    QString file(const QString &suffix) const { return folder() + "/accounts.dat" + suffix; }
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> files;
        for (const QString &suffix : allSuffixes)
            files.insert(suffix, fileBytes(file(suffix)));
        return files;
    }
    static void useKeys(const QString &keyFolder)
    {
        DataProtection::reset();
        DataProtection::setEntropy("TestEntropy4Accounts0123456");
        DataProtection::setKeyFolder(keyFolder);
    }
    // An account of each kind, with passwords.
    void fill(Win32LocalAuthStorage2 &store)
    {
        store.storeToDatabase("https://h/", "ann", "annsecret1", 17);
        quint64 uid = 0;
        QVERIFY(store.addLocalUser("bob", "bobsecret2", uid, true));
        QVERIFY(store.addExternalUser("/data/u1"));
        QVERIFY(store.setHidden("https://h/", "ann", true));
        QVERIFY(store.setLocalHidden("bob", true));
        QVERIFY(store.setExternalHidden("/data/u1", true));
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

    void unopenedStoreFailsEverything_data()
    {
        QTest::addColumn<bool>("openEmpty");
        QTest::newRow("never opened") << false;
        QTest::newRow("opened with no folder") << true;
    }
    void unopenedStoreFailsEverything()
    {
        QFETCH(bool, openEmpty);
        Win32LocalAuthStorage2 store;
        if (openEmpty)
            QVERIFY(!store.open(QString()));
        QStringList list;
        QVERIFY(!store.hosts(list));
        QVERIFY(!store.localUsers(list));
        QVERIFY(store.externalUsers().isEmpty());
        store.storeToDatabase("https://h/", "ann", "pw", 1);
        quint64 uid = 0;
        QVERIFY(!store.addLocalUser("bob", "pass", uid, false));
        QVERIFY(!store.addExternalUser("/x"));
        QVERIFY(!store.setHidden("https://h/", "ann", true));
        QVERIFY(!store.setLocalHidden("bob", true));
        QVERIFY(!store.setExternalHidden("/x", true));
        QVERIFY(!store.hasUser("https://h/", "ann"));
        // Nothing lands beside the working folder.
        for (const QString &suffix : allSuffixes)
            QVERIFY(!QFile::exists("accounts.dat" + suffix));
        QVERIFY(store.lastError().isEmpty());
    }

    void openCreatesTheFolderAndTheFiles()
    {
        Win32LocalAuthStorage2 store;
        QVERIFY(!QFileInfo::exists(folder()));
        QVERIFY(store.open(folder()));
        for (const QString &suffix : allSuffixes)
            QVERIFY2(QFileInfo(file(suffix)).isFile(), qPrintable(suffix));
        for (const QString suffix : {"", ".local", ".external"})
            QVERIFY(fileBytes(file(suffix)).startsWith("!crypted!:"));
        QStringList list{"junk"};
        QVERIFY(store.hosts(list));
        QVERIFY(list.isEmpty());
        QVERIFY(store.logins("https://absent/", list));
        QVERIFY(list.isEmpty());
        // Accounts added on a first start are kept.
        fill(store);
        Win32LocalAuthStorage2 again;
        QVERIFY(again.open(folder()));
        QCOMPARE(again.password("https://h/", "ann"), QString("annsecret1"));
        QVERIFY(again.hidden("https://h/", "ann"));
    }

    void operationsAfterARestart()
    {
        {
            Win32LocalAuthStorage2 store;
            QVERIFY(store.open(folder()));
            fill(store);
            store.storeToDatabase("https://h/", "carl", "ignored", 9, false);
            store.storeToDatabase("https://g/", "dora", "dorapw", 4);
        }
        Win32LocalAuthStorage2 store;
        QVERIFY(store.open(folder()));
        QStringList list;
        QVERIFY(store.hosts(list));
        QCOMPARE(list, (QStringList{"https://g/", "https://h/"}));
        QVERIFY(store.logins("https://h/", list));
        QCOMPARE(list, (QStringList{"ann", "carl"}));
        quint64 uid = 0;
        QVERIFY(store.tryAuth("https://h/", "ann", "annsecret1", uid));
        QCOMPARE(uid, quint64(17));
        QVERIFY(!store.tryAuth("https://h/", "ann", "wrong", uid));
        QVERIFY(store.savePassword("https://h/", "ann"));
        QVERIFY(!store.savePassword("https://h/", "carl"));
        QVERIFY(store.password("https://h/", "carl").isEmpty());
        QCOMPARE(store.userId("https://h/", "carl"), quint64(9));
        QVERIFY(store.tryLocalAuth("bob", "bobsecret2", uid));
        QCOMPARE(uid, quint64(1));
        QVERIFY(store.dontAskPassword("bob"));
        QVERIFY(store.isLocalHidden("bob"));
        QVERIFY(store.tryExternalAuth("/data/u1", uid));
        QCOMPARE(uid, quint64(1));
        QVERIFY(store.isExternalHidden("/data/u1"));
        QCOMPARE(store.externalUsers(), QStringList{"/data/u1"});
        QVERIFY(!store.addExternalUser("/data/u1"));
        QVERIFY(store.addExternalUser("/data/u0"));
        QCOMPARE(store.externalUserId("/data/u0"), quint64(2));
        // Storing an account or a local user leaves the hidden flags alone.
        store.storeToDatabase("https://h/", "ann", "newsecret", 17);
        store.storeLocalUserToDatabase("bob", "bobsecret3", 1, false);
        QVERIFY(store.hidden("https://h/", "ann"));
        QVERIFY(store.isLocalHidden("bob"));
        QVERIFY(!store.dontAskPassword("bob"));
        QCOMPARE(store.localPassword("bob"), QString("bobsecret3"));
        QVERIFY(store.lastError().isEmpty());
    }

    void localUsersNeedFourCharactersAndGetIncreasingIds()
    {
        Win32LocalAuthStorage2 store;
        QVERIFY(store.open(folder()));
        quint64 uid = 0;
        QVERIFY(!store.addLocalUser("ann", "abc", uid, false));
        QVERIFY(store.addLocalUser("ann", "abcd", uid, false));
        QCOMPARE(uid, quint64(1));
        QVERIFY(store.addLocalUser("bob", "abcd", uid, false));
        QCOMPARE(uid, quint64(2));
        QVERIFY(!store.addLocalUser("ann", "other", uid, false));
    }

    void emptyStoredPasswordNeverMatches()
    {
        Win32LocalAuthStorage2 store;
        QVERIFY(store.open(folder()));
        store.storeToDatabase("https://h/", "ann", 3);
        store.storeLocalUserToDatabase("bob", QString(), 4, true);
        quint64 uid = 0;
        QVERIFY(store.hasUser("https://h/", "ann"));
        QVERIFY(!store.tryAuth("https://h/", "ann", QString(), uid));
        QVERIFY(store.hasLocalUser("bob"));
        QVERIFY(!store.tryLocalAuth("bob", QString(), uid));
        QCOMPARE(uid, quint64(0));
    }

    void flagsForUnknownEntriesAreKept()
    {
        Win32LocalAuthStorage2 store;
        QVERIFY(store.open(folder()));
        QVERIFY(store.setHidden("https://h/", "nobody", true));
        QVERIFY(store.hidden("https://h/", "nobody"));
        QVERIFY(!store.hasUser("https://h/", "nobody"));
    }

    void noPasswordInTheClearOnDisk()
    {
        Win32LocalAuthStorage2 store;
        QVERIFY(store.open(folder()));
        fill(store);
        for (const QString &suffix : allSuffixes) {
            const QByteArray bytes = fileBytes(file(suffix));
            for (const QString secret : {"annsecret1", "bobsecret2"}) {
                QVERIFY(!bytes.contains(secret.toUtf8()));
                QVERIFY(!bytes.contains(QByteArray(reinterpret_cast<const char *>(secret.utf16()),
                                                   secret.size() * 2)));
                QByteArray utf16be;
                for (QChar c : secret)
                    utf16be.append('\0').append(char(c.unicode()));
                QVERIFY(!bytes.contains(utf16be));
            }
        }
        // Nothing else is left in the folder (no temporary files).
        QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden).size(), 6);
    }

    void damagedProtectedFileIsNeverReplaced_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("damage");
        for (const QString suffix : {"", ".local", ".external"}) {
            for (const QString damage :
                 {"empty", "truncated", "random", "broken base64", "base64 of garbage",
                  "nonce altered", "tag altered", "no prefix", "bare prefix", "folder",
                  "unreadable", "dangling link", "other user's key", "other entropy", "forged count"})
                QTest::newRow(qPrintable("accounts.dat" + suffix + ": " + damage))
                    << suffix << damage;
        }
    }
    void damagedProtectedFileIsNeverReplaced()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, damage);
        {
            Win32LocalAuthStorage2 store;
            QVERIFY(store.open(folder()));
            fill(store);
        }
        const QString path = file(suffix);
        const QByteArray good = fileBytes(path);
        QRandomGenerator random(7);
        QByteArray garbage(200, Qt::Uninitialized);
        for (char &c : garbage)
            c = char(random.bounded(256));
        std::unique_ptr<ReadOnlyPath> lock;
        if (damage == "empty")
            writeBytes(path, QByteArray());
        else if (damage == "truncated")
            writeBytes(path, good.left(good.size() / 2));
        else if (damage == "random")
            writeBytes(path, garbage);
        else if (damage == "broken base64")
            writeBytes(path, "!crypted!:%%%not*base64%%%");
        else if (damage == "base64 of garbage")
            writeBytes(path, "!crypted!:" + garbage.toBase64());
        else if (damage == "nonce altered")
            writeBytes(path, flipByte(good, 0));
        else if (damage == "tag altered")
            writeBytes(path, flipByte(good, -1));
        else if (damage == "no prefix")
            writeBytes(path, good.mid(ProtectedText::prefix.size()));
        else if (damage == "bare prefix")
            writeBytes(path, "!crypted!:");
        else if (damage == "folder") {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkpath(path));
        } else if (damage == "unreadable") {
            if (::geteuid() == 0)
                QSKIP("root reads every file");
            QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
        } else if (damage == "dangling link") {
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::link(m_dir->filePath("nowhere"), path));
        } else if (damage == "other user's key") {
            // Written by another account: its own key, same program.
            useKeys(m_dir->filePath("other-user-keys"));
            Win32LocalAuthStorage2 other;
            QVERIFY(other.open(m_dir->filePath("other")));
            fill(other);
            writeBytes(path, fileBytes(m_dir->filePath("other/accounts.dat") + suffix));
            useKeys(m_dir->filePath("keys"));
        } else if (damage == "other entropy") {
            DataProtection::setEntropy("AnotherProgramsEntropy00000");
            writeBytes(path, protectedStream([](QDataStream &s) { s << QMap<QString, QString>(); }, 12));
            DataProtection::setEntropy("TestEntropy4Accounts0123456");
        } else if (damage == "forged count") {
            writeBytes(path, protectedStream([](QDataStream &s) { s << quint32(0x80000000u); }, 12));
        }
        const QMap<QString, QByteArray> before = snapshot();

        QElapsedTimer timer;
        timer.start();
        Win32LocalAuthStorage2 store;
        store.open(folder());
        store.open(folder());
        QStringList list;
        quint64 uid = 0;
        if (suffix.isEmpty()) {
            QVERIFY(!store.hosts(list));
            QVERIFY(!store.logins("https://h/", list));
            QVERIFY(!store.hasUser("https://h/", "ann"));
            QVERIFY(!store.savePassword("https://h/", "ann"));
            QVERIFY(store.password("https://h/", "ann").isEmpty());
            QCOMPARE(store.userId("https://h/", "ann"), quint64(0));
            QVERIFY(!store.tryAuth("https://h/", "ann", "annsecret1", uid));
        } else if (suffix == ".local") {
            QVERIFY(!store.localUsers(list));
            QVERIFY(!store.hasLocalUser("bob"));
            QVERIFY(store.localPassword("bob").isEmpty());
            QVERIFY(!store.dontAskPassword("bob"));
            QVERIFY(!store.tryLocalAuth("bob", "bobsecret2", uid));
            QVERIFY(!store.addLocalUser("carl", "carlpass", uid, false));
        } else {
            QVERIFY(store.externalUsers().isEmpty());
            QCOMPARE(store.externalUserId("/data/u1"), quint64(0));
            QVERIFY(!store.tryExternalAuth("/data/u1", uid));
            QVERIFY(!store.addExternalUser("/data/u2"));
        }
        QCOMPARE(uid, quint64(0));
        // The four changing operations leave the damaged file alone.
        store.storeToDatabase("https://h/", "ann", "changed", 17);
        store.storeLocalUserToDatabase("bob", "changed", 1, false);
        store.addLocalUser("carl", "carlpass", uid, false);
        store.addExternalUser("/data/u2");
        QCOMPARE(fileBytes(path), before.value(suffix));
        if (damage == "dangling link")
            QVERIFY(!QFileInfo::exists(m_dir->filePath("nowhere")));
        QVERIFY(timer.elapsed() < 10000);
        QVERIFY(store.lastError().isEmpty());
    }

    void damagedFlagFileReadsEmptyAndIsKept_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("content");
        QByteArray forged;
        {
            QDataStream s(&forged, QIODevice::WriteOnly);
            s << quint32(0x80000000u) << QString("x") << true;
        }
        for (const QString suffix : {".hidden", ".local.hidden", ".external.hidden"}) {
            QTest::newRow(qPrintable(suffix + " empty")) << suffix << QByteArray();
            QTest::newRow(qPrintable(suffix + " truncated")) << suffix << QByteArray("\0\0\0\2\0", 5);
            QTest::newRow(qPrintable(suffix + " random")) << suffix << QByteArray("\x13\x99\xfe junk");
            QTest::newRow(qPrintable(suffix + " forged 2^31 entries")) << suffix << forged;
        }
    }
    void damagedFlagFileReadsEmptyAndIsKept()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, content);
        Win32LocalAuthStorage2 store;
        QVERIFY(store.open(folder()));
        fill(store);
        writeBytes(file(suffix), content);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!store.hidden("https://h/", "ann") || suffix != ".hidden");
        QVERIFY(!store.isLocalHidden("bob") || suffix != ".local.hidden");
        QVERIFY(!store.isExternalHidden("/data/u1") || suffix != ".external.hidden");
        // A damaged file is not replaced by one holding a single flag.
        if (suffix == ".hidden")
            QVERIFY(!store.setHidden("https://h/", "ann", false));
        else if (suffix == ".local.hidden")
            QVERIFY(!store.setLocalHidden("bob", false));
        else
            QVERIFY(!store.setExternalHidden("/data/u1", false));
        QVERIFY(timer.elapsed() < 10000);
        QCOMPARE(fileBytes(file(suffix)), content);
        // The accounts themselves are unaffected.
        QCOMPARE(store.password("https://h/", "ann"), QString("annsecret1"));
    }

    void failedWriteKeepsThePreviousFile()
    {
        Win32LocalAuthStorage2 store;
        QVERIFY(store.open(folder()));
        fill(store);
        const QMap<QString, QByteArray> before = snapshot();
        ReadOnlyPath lock(folder());
        if (!lock.isActive())
            QSKIP("can't make the folder read-only here");
        store.storeToDatabase("https://h/", "ann", "changed", 17);
        quint64 uid = 0;
        QVERIFY(!store.addLocalUser("carl", "carlpass", uid, false));
        QVERIFY(!store.addExternalUser("/data/u2"));
        QVERIFY(!store.setHidden("https://h/", "ann", false));
        QCOMPARE(snapshot(), before);
        QCOMPARE(store.password("https://h/", "ann"), QString("annsecret1"));
    }

    void refusedProtectionStoresNothing()
    {
        DataProtection::reset();   // no entropy: the layer refuses
        DataProtection::setKeyFolder(m_dir->filePath("keys"));
        MessageCapture log;
        Win32LocalAuthStorage2 store;
        QVERIFY(!store.open(folder()));
        // Neither clear text nor a bare prefix: the protected files are not written at all.
        for (const QString suffix : {"", ".local", ".external"})
            QVERIFY(!QFileInfo::exists(file(suffix)));
        QVERIFY(log.all().contains("protection refused"));

        useKeys(m_dir->filePath("keys"));
        QVERIFY(store.open(folder()));
        fill(store);
        const QMap<QString, QByteArray> before = snapshot();
        DataProtection::setKeyFolder(m_dir->filePath("keys-broken"));
        QVERIFY(QDir().mkpath(m_dir->filePath("keys-broken")));
        writeBytes(m_dir->filePath("keys-broken/protection.key"), "short");
        log.clear();
        store.storeToDatabase("https://h/", "ann", "newsecret9", 17);
        quint64 uid = 0;
        QVERIFY(!store.addLocalUser("carl", "carlsecret", uid, false));
        QCOMPARE(snapshot(), before);
        QVERIFY(log.all().contains("refused"));
        QVERIFY(!log.all().contains("newsecret9"));
        QVERIFY(!log.all().contains("carlsecret"));
    }
};

LUMENHALL_TEST_MAIN(TestWin32LocalAuthStorage2)
#include "tst_win32localauthstorage2.moc"
