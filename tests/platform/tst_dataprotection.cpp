/*
 * Checks that DataProtection seals bytes so that they open again with the same entropy and key
 * file, and that it fails without damage in other cases. Its state is static, so init() resets it
 * and sets entropy and key folder before each test or row, and cleanup() resets it and removes the
 * folders. The key file comes into being with the first protect(), which is why tests seal
 * something before they look at the file. Calling reset() and setting both values again stands in
 * for a restart of the program.
 */
#include "dataprotection.h"
#include "testhome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// A file that cannot be opened gives the same empty result as an empty file. Compare with known
// content where the difference matters.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// lstat does not follow a symbolic link, so a link reports its own mode and not that of its
// target. The mask drops the file type and keeps the permission bits: 0100600 becomes 0600. A
// missing path gives 0.
mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

} // namespace

class TestDataProtection : public QObject
{
    Q_OBJECT
private:
    // One folder for the whole run. What a test leaves outside the two key folders stays until the
    // end.
    QTemporaryDir m_dir;
    // Stands outside the slots section because Qt Test would run a private slot without arguments
    // as a test.
    QString keyFolder(const QString &name = QStringLiteral("keys")) const
    {
        return m_dir.filePath(name);
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        DataProtection::reset();
        DataProtection::setEntropy("entropy-for-tests-0123456789");
        DataProtection::setKeyFolder(keyFolder());
    }
    // Removes both key folders, so the next row cannot pick up a key made by this one.
    void cleanup()
    {
        DataProtection::reset();
        QDir(keyFolder()).removeRecursively();
        QDir(keyFolder("other")).removeRecursively();
    }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("short") << QByteArray("secret");
        // The length is given because the data starts with a zero byte. Without it the array would
        // end there and be empty.
        QTest::newRow("binary") << QByteArray("\0\1\2\xff", 4);
        QTest::newRow("large") << QByteArray(100000, 'x');
    }
    void roundTrip()
    {
        QFETCH(QByteArray, plain);
        QByteArray sealed;
        QVERIFY(DataProtection::protect(plain, sealed));
        // Sealed data is longer than the input by a fixed amount, so empty input also gives a
        // nonce and a tag.
        QCOMPARE(sealed.size(), plain.size() + DataProtection::nonceSize + DataProtection::tagSize);
        // Each array contains the empty one, so this check would fail for the empty row.
        if (!plain.isEmpty())
            QVERIFY(!sealed.contains(plain));
        QByteArray back;
        QVERIFY(DataProtection::unprotect(sealed, back));
        QCOMPARE(back, plain);
    }

    // Equal input must not show as equal output. Both results have their own nonce, so the bytes
    // differ under the same key and entropy.
    void sameDataSealsDifferentlyEachTime()
    {
        QByteArray a, b;
        QVERIFY(DataProtection::protect("same", a));
        QVERIFY(DataProtection::protect("same", b));
        QVERIFY(a != b);
    }

    void keyIsPrivateToTheUser()
    {
        QByteArray sealed;
        QVERIFY(DataProtection::protect("x", sealed));
        QCOMPARE(DataProtection::keyFilePath(), keyFolder() + "/protection.key");
        QCOMPARE(modeOf(keyFolder()), mode_t(0700));
        QCOMPARE(modeOf(DataProtection::keyFilePath()), mode_t(0600));
        QCOMPARE(QFileInfo(DataProtection::keyFilePath()).size(), qint64(DataProtection::keySize));
        // Nothing but the key is left in the folder.
        QCOMPARE(QDir(keyFolder()).entryList(QDir::Files | QDir::Hidden), {"protection.key"});
    }

    void defaultFolderIsUnderTheApplicationData()
    {
        // An empty name selects the default folder. The test asks for the path and seals nothing.
        DataProtection::setKeyFolder(QString());
        QVERIFY(DataProtection::keyFolder().endsWith("/keys"));
        QVERIFY(DataProtection::keyFolder().startsWith(QDir::homePath()));
    }

    void refusesWithoutEntropy()
    {
        // Takes back the entropy that init() set. The reset concerns the key folder too, so it is
        // set again.
        DataProtection::reset();
        DataProtection::setKeyFolder(keyFolder());
        QVERIFY(!DataProtection::hasEntropy());
        QByteArray sealed;
        QString error;
        // The expected warning has to be announced before the call. The test also fails if the
        // warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no entropy"));
        QVERIFY(!DataProtection::protect("x", sealed, &error));
        QVERIFY(sealed.isEmpty());
        QVERIFY(error.contains("entropy"));
        // The refusal must come before a key is created, so a call that fails leaves no file
        // behind.
        QVERIFY(!QFileInfo::exists(DataProtection::keyFilePath()));
    }

    void wrongEntropyOrKeyFails_data()
    {
        QTest::addColumn<bool>("otherKey");
        QTest::addColumn<QByteArray>("entropy");
        QTest::newRow("other entropy") << false << QByteArray("another-entropy");
        QTest::newRow("empty entropy") << false << QByteArray();
        QTest::newRow("other user's key") << true << QByteArray("entropy-for-tests-0123456789");
    }
    void wrongEntropyOrKeyFails()
    {
        QFETCH(bool, otherKey);
        QFETCH(QByteArray, entropy);
        QByteArray sealed;
        QVERIFY(DataProtection::protect("secret", sealed));
        DataProtection::setEntropy(entropy);
        // The other folder holds no key that could open the data, whether or not one is created
        // there.
        if (otherKey)
            DataProtection::setKeyFolder(keyFolder("other"));
        QByteArray plain("unchanged");
        QString error;
        QVERIFY(!DataProtection::unprotect(sealed, plain, &error));
        // On failure the output keeps its former content, so a caller does not receive half opened
        // data.
        QCOMPARE(plain, QByteArray("unchanged"));
        QVERIFY(!error.isEmpty());
    }

    // Sealed data is laid out as nonce, ciphertext and tag. One position is picked in each part,
    // and a change in any of them must be detected.
    void alteredDataFails_data()
    {
        QTest::addColumn<int>("position");   // negative: from the end
        QTest::newRow("nonce") << 0;
        QTest::newRow("ciphertext") << DataProtection::nonceSize + 1;
        QTest::newRow("tag") << -1;
    }
    void alteredDataFails()
    {
        QFETCH(int, position);
        QByteArray sealed;
        QVERIFY(DataProtection::protect("secret!", sealed));
        const int at = position < 0 ? sealed.size() + position : position;
        // Flips the lowest bit, so the byte differs from before whatever its value was.
        sealed[at] = char(sealed.at(at) ^ 0x01);
        QByteArray plain;
        QVERIFY(!DataProtection::unprotect(sealed, plain));
        QVERIFY(plain.isEmpty());
    }

    void truncatedDataFails_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("nothing") << 0;
        QTest::newRow("nonce only") << DataProtection::nonceSize;
        // "abc" seals to nonce, tag and 3 bytes. Keeping 2 of the 3 leaves data that is long
        // enough to hold a nonce and a tag, so the length alone does not give it away.
        QTest::newRow("one short") << DataProtection::nonceSize + DataProtection::tagSize + 2;
    }
    void truncatedDataFails()
    {
        QFETCH(int, size);
        QByteArray sealed;
        QVERIFY(DataProtection::protect("abc", sealed));
        QByteArray plain;
        QVERIFY(!DataProtection::unprotect(sealed.left(size), plain));
    }

    void keySurvivesARestart()
    {
        QByteArray sealed;
        QVERIFY(DataProtection::protect("kept", sealed));
        const QByteArray key = fileBytes(DataProtection::keyFilePath());
        DataProtection::reset();
        DataProtection::setEntropy("entropy-for-tests-0123456789");
        DataProtection::setKeyFolder(keyFolder());
        QByteArray plain;
        QVERIFY(DataProtection::unprotect(sealed, plain));
        QCOMPARE(plain, QByteArray("kept"));
        // The key must be read again and not written anew, or data sealed before the restart would
        // be lost.
        QCOMPARE(fileBytes(DataProtection::keyFilePath()), key);
    }

    void badKeyFileIsRefusedAndKept_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("too short") << "short";
        QTest::newRow("too long") << "long";
        QTest::newRow("empty") << "empty";
        QTest::newRow("readable by others") << "open";
        QTest::newRow("symbolic link") << "link";
        QTest::newRow("a folder") << "folder";
    }
    void badKeyFileIsRefusedAndKept()
    {
        QFETCH(QString, kind);
        QVERIFY(QDir().mkpath(keyFolder()));
        const QString key = keyFolder() + "/protection.key";
        const QString target = m_dir.filePath("elsewhere.key");
        // Starts with the right length. The rows for open permissions and for the link keep it, so
        // they are refused for the mode or the link and not for their size.
        QByteArray content(DataProtection::keySize, 'k');
        if (kind == "short")
            content.chop(1);
        else if (kind == "long")
            content.append('k');
        else if (kind == "empty")
            content.clear();
        if (kind == "folder") {
            QVERIFY(QDir().mkpath(key));
        } else {
            QFile file(kind == "link" ? target : key);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
            file.close();
            // Set explicitly, because the mode of a new file depends on the umask. The open row
            // gets 0604, the others 0600.
            QFile::setPermissions(file.fileName(), kind == "open"
                                      ? QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther
                                      : QFile::ReadOwner | QFile::WriteOwner);
            if (kind == "link")
                QVERIFY(QFile::link(target, key));
        }
        // Taken before the call, so the comparison below shows whether the refusal changed the
        // mode.
        const mode_t mode = modeOf(key);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("DataProtection: .*refused"));
        QByteArray sealed;
        QString error;
        QVERIFY(!DataProtection::protect("secret", sealed, &error));
        QVERIFY(sealed.isEmpty());
        QVERIFY2(error.contains("refused"), qPrintable(error));
        // Never replaced: what it protected may still be recovered with it.
        QCOMPARE(modeOf(key), mode);
        if (kind == "link")
            QCOMPARE(QFileInfo(key).symLinkTarget(), target);
        if (kind != "folder")
            QCOMPARE(fileBytes(kind == "link" ? target : key), content);
        // Hidden and system entries are listed too, so a temporary file or a renamed copy of the
        // key would be noticed.
        QCOMPARE(QDir(keyFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                             | QDir::NoDotAndDotDot),
                 {"protection.key"});
    }
};

int main(int argc, char **argv)
{
    // A platform chosen by the caller is kept. Otherwise the offscreen one is set, so no display
    // is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created before the application and destroyed after it, so it is in place for as long as the
    // application runs.
    TestHome home;
    QCoreApplication app(argc, argv);
    TestDataProtection test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dataprotection.moc"
