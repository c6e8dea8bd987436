// The typed-address history and its file: addresses kept most recent first without their
// passwords, suggestions, and a file that is truncated, odd, lies about a length, holds null
// strings or too many entries, or is a folder, read up to what is whole; a failed write keeps
// the old file.

#include "readonlypath.h"
#include "testhome.h"
#include "urlhistory.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <QtTest>

using QBrows::UrlHistory;

namespace {

QByteArray entry(const QString &text)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(12);
    out << text;
    return bytes;
}

QByteArray lengthOnly(quint32 length)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(length, reinterpret_cast<uchar *>(bytes.data()));
    return bytes;
}

} // namespace

class TestUrlHistory : public QObject
{
    Q_OBJECT
private slots:
    void addKeepsOrderAndDropsTheOldest();
    void passwordsNeverEnterTheList_data();
    void passwordsNeverEnterTheList();
    void suggestionsIgnoreCaseAndStopAtTwenty();
    void badFilesGiveWhatIsWhole_data();
    void badFilesGiveWhatIsWhole();
    void aFolderIsNoHistory();
    void saveRoundTripsThroughTheFileFormat();
    void failedWriteKeepsTheOldFile();
};

void TestUrlHistory::addKeepsOrderAndDropsTheOldest()
{
    UrlHistory history;
    history.add(QStringLiteral("a"));
    history.add(QStringLiteral("b"));
    history.add(QStringLiteral("a"));
    history.add(QString());
    QCOMPARE(history.entries(), (QStringList{"b", "a"}));
    for (int i = 0; i < UrlHistory::MaxEntries; ++i)
        history.add(QStringLiteral("http://site/%1").arg(i));
    QCOMPARE(history.entries().size(), UrlHistory::MaxEntries);
    QCOMPARE(history.entries().first(), QStringLiteral("http://site/1023"));
    QVERIFY(!history.entries().contains(QStringLiteral("a")));
    QVERIFY(!history.entries().contains(QStringLiteral("b")));
}

void TestUrlHistory::passwordsNeverEnterTheList_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("ftp with password") << "ftp://user:pass@host/dir" << "ftp://user@host/dir";
    QTest::newRow("http with password") << "http://a:s3cret@127.0.0.1:8080/x?y=1"
                                        << "http://a@127.0.0.1:8080/x?y=1";
    QTest::newRow("user only stays") << "ftp://user@host/" << "ftp://user@host/";
    QTest::newRow("plain address stays") << "example.org/a b" << "example.org/a b";
    QTest::newRow("folder stays") << "/tmp/a:b@c" << "/tmp/a:b@c";
    // Addresses the URL parser refuses keep what was typed, but never the password.
    QTest::newRow("port out of range") << "ftp://user:s3cret@host:99999/dir"
                                       << "ftp://user@host:99999/dir";
    QTest::newRow("blank in the host") << "http://user:s3cret@ho st/" << "http://user@ho st/";
    QTest::newRow("broken bracket") << "ftp://user:s3cret@[bad/" << "ftp://user@[bad/";
    QTest::newRow("at sign in the password") << "ftp://user:s3c@ret@[bad/" << "ftp://user@[bad/";
    QTest::newRow("slash in the password") << "ftp://user:s3c/ret@host:99999/" << "";
    QTest::newRow("question mark in the password") << "http://user:s3c?ret@ho st/" << "";
}

void TestUrlHistory::passwordsNeverEnterTheList()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    UrlHistory history;
    history.add(typed);
    QCOMPARE(history.entries(), kept.isEmpty() ? QStringList() : QStringList{kept});
    const QString file = QDir::home().filePath(QStringLiteral("pw.dat"));
    QVERIFY(history.save(file));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    for (const char *secret : {"pass", "s3cret", "s3c", "ret"})
        QVERIFY(!bytes.contains(entry(QString::fromLatin1(secret)).mid(4)));
}

void TestUrlHistory::suggestionsIgnoreCaseAndStopAtTwenty()
{
    UrlHistory history;
    for (int i = 0; i < 30; ++i)
        history.add(QStringLiteral("http://Example.org/%1").arg(i));
    history.add(QStringLiteral("ftp://other"));
    const QStringList found = history.suggestions(QStringLiteral("EXAMPLE"));
    QCOMPARE(found.size(), UrlHistory::MaxSuggestions);
    QCOMPARE(found.first(), QStringLiteral("http://Example.org/29"));
    QVERIFY(history.suggestions(QString()).isEmpty());
    QCOMPARE(history.suggestions(QStringLiteral("OTHER")), QStringList{"ftp://other"});
}

void TestUrlHistory::badFilesGiveWhatIsWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");
    const QByteArray ab = entry("a") + entry("b");
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("whole") << ab << QStringList{"a", "b"};
    QTest::newRow("truncated string") << ab + entry("cdef").left(9) << QStringList{"a", "b"};
    QTest::newRow("truncated length") << ab + QByteArray(3, '\0') << QStringList{"a", "b"};
    QTest::newRow("odd length") << ab + lengthOnly(3) + QByteArray("xyz") + entry("c")
                                << QStringList{"a", "b"};
    QTest::newRow("length beyond the end") << ab + lengthOnly(0x80000000u) + QByteArray(16, 'x')
                                           << QStringList{"a", "b"};
    QTest::newRow("largest length") << lengthOnly(0xFFFFFFFEu) << QStringList{};
    QTest::newRow("null and empty strings skipped")
        << entry(QString()) + entry("a") + entry(QStringLiteral("")) + entry("b")
        << QStringList{"a", "b"};
    QByteArray many;
    QStringList first;
    for (int i = 0; i < 5000; ++i) {
        const QString text = QStringLiteral("http://host/%1").arg(i);
        many += entry(text);
        if (i < UrlHistory::MaxEntries)
            first << text;
    }
    QTest::newRow("5000 entries") << many << first;
}

void TestUrlHistory::badFilesGiveWhatIsWhole()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    const QString path = QDir::home().filePath(QStringLiteral("urlHistory.dat"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    UrlHistory history;
    history.load(path);
    QCOMPARE(history.entries(), expected);
}

void TestUrlHistory::aFolderIsNoHistory()
{
    const QString path = QDir::home().filePath(QStringLiteral("folderHistory.dat"));
    QVERIFY(QDir().mkpath(path));
    UrlHistory history;
    QVERIFY(!history.load(path));
    QVERIFY(history.entries().isEmpty());
    QVERIFY(!history.load(QDir::home().filePath(QStringLiteral("missing.dat"))));
}

void TestUrlHistory::saveRoundTripsThroughTheFileFormat()
{
    UrlHistory::resetInstance();
    QDir().mkpath(QDir::homePath() + QStringLiteral("/.QBrows"));
    QFile seed(UrlHistory::defaultPath());
    QVERIFY(seed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    seed.write(entry("http://b/") + entry(QStringLiteral("file:///tmp/\u00e9")));
    seed.close();
    UrlHistory &shared = UrlHistory::instance();
    QCOMPARE(shared.entries(), (QStringList{"http://b/", QStringLiteral("file:///tmp/\u00e9")}));
    shared.add(QStringLiteral("ftp://127.0.0.1:2121/"));
    QVERIFY(shared.save());
    QFile saved(UrlHistory::defaultPath());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), entry("ftp://127.0.0.1:2121/") + entry("http://b/")
                                  + entry(QStringLiteral("file:///tmp/\u00e9")));
    UrlHistory::resetInstance();
}

void TestUrlHistory::failedWriteKeepsTheOldFile()
{
    const QString folder = QDir::home().filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/urlHistory.dat");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(entry("http://old/"));
    old.close();
    UrlHistory history;
    history.add(QStringLiteral("http://new/"));
    {
        ReadOnlyPath lock(folder);
        if (!lock.isActive())
            QSKIP("the folder can't be made unwritable here");
        QVERIFY(!history.save(path));
    }
    UrlHistory back;
    back.load(path);
    QCOMPARE(back.entries(), QStringList{"http://old/"});
}

LUMENHALL_TEST_MAIN(TestUrlHistory)
#include "tst_urlhistory.moc"
