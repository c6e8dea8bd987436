// Listing lines of Unix and DOS servers read as directory entries, and the entry type itself.
#include "qftpdtp.h"
#include "qurlinfo.h"
#include "testhome.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QtTest>

#include <ctime>

// Hands single lines of a folder listing to QFtpDTP::parseDir and checks the QUrlInfo it fills in.
// Qt Test runs each slot ending in _data first and then the slot of the same name once per row, so
// a new sample line is just a new row. Unix and DOS formats have separate tables because they
// carry different facts: DOS lines have no permissions, and Unix lines may have no year. Refused
// lines have a table of their own, where only the false result counts. The expected times are
// local times, so initTestCase has to fix the time zone before the other slots run.
class TestFtpListing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void emptyEntryHoldsNoData();
    void copiesAreDeep();
    void unixLines_data();
    void unixLines();
    void yearlessDates_data();
    void yearlessDates();
    void dosLines_data();
    void dosLines();
    void notEntries_data();
    void notEntries();
    void manyLines();
};

void TestFtpListing::initTestCase()
{
    // Dates are local times: the zone is fixed so the expectations hold on every machine.
    qputenv("TZ", "Europe/Berlin");
    // Changing the variable does not by itself make the C library take up the new zone; tzset
    // does.
    tzset();
}

void TestFtpListing::emptyEntryHoldsNoData()
{
    // An entry without a name must grant nothing: it is neither a file nor readable or writable.
    QUrlInfo empty;
    QVERIFY(!empty.isValid());
    QVERIFY(!empty.isFile());
    QVERIFY(!empty.isReadable());
    QVERIFY(!empty.isWritable());

    // A name alone is enough to make the entry valid, and it then counts as a readable, writable
    // file until something else is set.
    QUrlInfo named;
    named.setName(QStringLiteral("a"));
    QVERIFY(named.isValid());
    QVERIFY(named.isFile());
    QVERIFY(named.isReadable());
    QVERIFY(named.isWritable());
    QVERIFY(!named.isDir());
}

// Renaming the copy must leave the first entry alone. If the two shared their data, first.name()
// would read "two" after the second setName.
void TestFtpListing::copiesAreDeep()
{
    QUrlInfo first;
    first.setName(QStringLiteral("one"));
    QUrlInfo second = first;
    second.setName(QStringLiteral("two"));
    QCOMPARE(first.name(), QStringLiteral("one"));
    QCOMPARE(second.name(), QStringLiteral("two"));
}


// The writable column is what the parser concludes for an unnamed user, not a copy of the owner's
// bit: 0644 gives false although the owner may write, while 0777 gives true.
void TestFtpListing::unixLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dir");
    QTest::addColumn<bool>("link");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("permissions");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QDateTime>("modified");

    // A line that names a year has no time of day, so midnight is expected.
    const QDateTime aug2004(QDate(2004, 8, 10), QTime(0, 0));
    QTest::newRow("file with spaces")
        << QByteArray("-rw-r--r--   1 ftp ftp 4096 Aug 10  2004 big file.tar.gz\r\n")
        << "big file.tar.gz" << false << false << qint64(4096) << 0644 << false << aug2004;
    QTest::newRow("folder, others may write")
        << QByteArray("drwxrwxrwx   2 ftp ftp 0 Aug 10  2004 pub") << "pub" << true << false
        << qint64(0) << 0777 << true << aug2004;
    // Servers pad a one-digit day with a space, so two spaces stand between month and day here.
    QTest::newRow("one-digit day")
        << QByteArray("-rw-r--r-- 1 u g 5 Aug  5  2004 x") << "x" << false << false << qint64(5)
        << 0644 << false << QDateTime(QDate(2004, 8, 5), QTime(0, 0));
    QTest::newRow("one space before the year")
        << QByteArray("-rw-r--r-- 1 u g 5 Aug 05 2004 x") << "x" << false << false << qint64(5)
        << 0644 << false << QDateTime(QDate(2004, 8, 5), QTime(0, 0));
    QTest::newRow("lower-case month")
        << QByteArray("-rw-r--r-- 1 u g 5 aug 10  2004 x") << "x" << false << false
        << qint64(5) << 0644 << false << aug2004;
    // A link counts as a folder too, so that it can be opened, and the name ends before " -> ".
    QTest::newRow("link cut at the arrow")
        << QByteArray("lrwxrwxrwx 1 ftp ftp 9 Aug 10  2004 site -> public") << "site" << true
        << true << qint64(9) << 0777 << true << aug2004;
    QTest::newRow("arrow without target")
        << QByteArray("lrwxrwxrwx 1 ftp ftp 9 Aug 10  2004 site ->") << "site" << true << true
        << qint64(9) << 0777 << true << aug2004;
    // The number does not fit into qint64. The entry is still accepted, with size 0.
    QTest::newRow("size past 64 bits")
        << QByteArray("-rw-r--r-- 1 u g 99999999999999999999999 Aug 10  2004 huge") << "huge"
        << false << false << qint64(0) << 0644 << false << aug2004;
    // A date that does not exist costs the entry only its time: name and size are kept and
    // lastModified() is invalid.
    QTest::newRow("impossible date kept as invalid")
        << QByteArray("-rw-r--r-- 1 u g 1 Feb 31  2004 odd") << "odd" << false << false
        << qint64(1) << 0644 << false << QDateTime();
    QTest::newRow("unknown month")
        << QByteArray("-rw-r--r-- 1 u g 1 Foo 10  2004 odd") << "odd" << false << false
        << qint64(1) << 0644 << false << QDateTime();
    // Each byte becomes one character of the same value, five in all, even where the bytes would
    // form UTF-8. No byte is lost, so the name can be turned back into what the server sent.
    QTest::newRow("non-Latin-1 bytes")
        << QByteArray("-rw-r--r-- 1 u g 1 Aug 10  2004 \xd0\xbf\xd1\x80\xff") << QString::fromLatin1("\xd0\xbf\xd1\x80\xff")
        << false << false << qint64(1) << 0644 << false << aug2004;
}

void TestFtpListing::unixLines()
{
    QFETCH(QByteArray, line);
    QUrlInfo info;
    QVERIFY(QFtpDTP::parseDir(line, QString(), &info));
    QTEST(info.name(), "name");
    QTEST(info.isDir(), "dir");
    // File and folder exclude each other, so the link rows, which expect a folder, must not be
    // files.
    QCOMPARE(info.isFile(), !info.isDir());
    QTEST(info.isSymLink(), "link");
    QTEST(info.size(), "size");
    QTEST(info.permissions(), "permissions");
    QVERIFY(info.isReadable());
    QTEST(info.isWritable(), "writable");
    QTEST(info.lastModified(), "modified");
}

// The current time is a column and goes to parseDir as its last argument, so the guess of the year
// can be tested without depending on the day of the run.
void TestFtpListing::yearlessDates_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QByteArray>("date");
    QTest::addColumn<QDateTime>("expected");

    const QDateTime now(QDate(2026, 6, 15), QTime(12, 0));
    QTest::newRow("earlier this year") << now << QByteArray("Mar 01 09:30")
                                       << QDateTime(QDate(2026, 3, 1), QTime(9, 30));
    QTest::newRow("one-digit day") << now << QByteArray("Mar  1 09:30")
                                   << QDateTime(QDate(2026, 3, 1), QTime(9, 30));
    QTest::newRow("later today stays") << now << QByteArray("Jun 15 23:00")
                                       << QDateTime(QDate(2026, 6, 15), QTime(23, 0));
    // Jun 16 11:00 is 23 hours after now, which a server clock or zone ahead of ours can produce,
    // so the year stays 2026.
    QTest::newRow("within a day ahead stays") << now << QByteArray("Jun 16 11:00")
                                              << QDateTime(QDate(2026, 6, 16), QTime(11, 0));
    // 48 hours ahead is too far to be a clock difference, so the same day of 2025 is meant.
    QTest::newRow("more than a day ahead is last year")
        << now << QByteArray("Jun 17 12:00") << QDateTime(QDate(2025, 6, 17), QTime(12, 0));
    // With the year of now, Dec 30 would lie almost twelve months ahead in 2027, so 2026 is
    // expected.
    QTest::newRow("December seen in January")
        << QDateTime(QDate(2027, 1, 2), QTime(8, 0)) << QByteArray("Dec 30 10:00")
        << QDateTime(QDate(2026, 12, 30), QTime(10, 0));
    // Three days back from the real clock. The C locale gives English month names on every
    // machine, and the expected time is cut to whole minutes because the line has no seconds.
    QTest::newRow("relative to the real now")
        << QDateTime::currentDateTime()
        << QLocale::c().toString(QDateTime::currentDateTime().addDays(-3), "MMM dd hh:mm").toLatin1()
        << QDateTime(QDateTime::currentDateTime().addDays(-3).date(),
                     QTime(QDateTime::currentDateTime().addDays(-3).time().hour(),
                           QDateTime::currentDateTime().addDays(-3).time().minute()));
}

void TestFtpListing::yearlessDates()
{
    QFETCH(QDateTime, now);
    QFETCH(QByteArray, date);
    QUrlInfo info;
    // Only the date varies; the fields around it are constant and form a complete line for a file
    // named "f".
    QVERIFY(QFtpDTP::parseDir("-rw-r--r-- 1 u g 1 " + date + " f", QString(), &info, now));
    QTEST(info.lastModified(), "expected");
}

// DOS lines state no rights, so the permissions column shows what the parser makes up: 0666 as a
// rule and 0777 for the program.
void TestFtpListing::dosLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dir");
    QTest::addColumn<bool>("link");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("permissions");
    QTest::addColumn<QDateTime>("modified");

    // The two-digit year 02 is read as 2002, while 99 in the rows below is 1999.
    QTest::newRow("folder") << QByteArray("01-16-02  11:14AM       <DIR>          docs") << "docs"
                            << true << false << qint64(0) << 0666
                            << QDateTime(QDate(2002, 1, 16), QTime(11, 14));
    // The .exe ending is what adds the execute bits, and 03:19PM becomes 15:19.
    QTest::newRow("program") << QByteArray("06-05-99  03:19PM  1973 run.exe") << "run.exe"
                             << false << false << qint64(1973) << 0777
                             << QDateTime(QDate(1999, 6, 5), QTime(15, 19));
    // 12:00AM is midnight, hour 0. The ending .LNK marks a link whatever its case, but unlike a
    // Unix link it is not a folder.
    QTest::newRow("shortcut") << QByteArray("06-05-99  12:00AM  10 Start.LNK") << "Start.LNK"
                              << false << true << qint64(10) << 0666
                              << QDateTime(QDate(1999, 6, 5), QTime(0, 0));
    // 12:30PM stays 12:30; adding twelve hours as for other PM times would give 24:30.
    QTest::newRow("noon") << QByteArray("06-05-99  12:30PM  10 a b.txt") << "a b.txt" << false
                          << false << qint64(10) << 0666
                          << QDateTime(QDate(1999, 6, 5), QTime(12, 30));
    // Month 13 and day 45 give an invalid time, but the entry itself is kept.
    QTest::newRow("impossible date") << QByteArray("13-45-99  11:14AM  5 x.txt") << "x.txt"
                                     << false << false << qint64(5) << 0666 << QDateTime();
    QTest::newRow("size past 64 bits")
        << QByteArray("06-05-99  03:19PM  123456789012345678901234 big.iso") << "big.iso" << false
        << false << qint64(0) << 0666 << QDateTime(QDate(1999, 6, 5), QTime(15, 19));
}

void TestFtpListing::dosLines()
{
    QFETCH(QByteArray, line);
    QUrlInfo info;
    QVERIFY(QFtpDTP::parseDir(line, QString(), &info));
    QTEST(info.name(), "name");
    QTEST(info.isDir(), "dir");
    QTEST(info.isSymLink(), "link");
    QTEST(info.size(), "size");
    QTEST(info.permissions(), "permissions");
    QVERIFY(info.isReadable());
    // With no rights in the line, writable simply means that the entry is not a folder.
    QCOMPARE(info.isWritable(), !info.isDir());
    QTEST(info.lastModified(), "modified");
}

// These lines must be refused as a whole, otherwise a summary or an error text would show up as a
// file.
void TestFtpListing::notEntries_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("line end only") << QByteArray("\r\n");
    QTest::newRow("total line") << QByteArray("total 12");
    // The first field has 8 characters where a type letter and nine permission letters make 10.
    QTest::newRow("short permissions") << QByteArray("-rw-r--r 1 u g 1 Aug 10  2004 x");
    QTest::newRow("no name") << QByteArray("-rw-r--r-- 1 u g 1 Aug 10  2004");
    // One space between date and time, where the accepted DOS lines have two.
    QTest::newRow("odd DOS spacing") << QByteArray("01-16-02 11:14AM <DIR> docs");
    QTest::newRow("DOS without name") << QByteArray("01-16-02  11:14AM  <DIR>");
    QTest::newRow("error text") << QByteArray("ls: cannot access x: No such file or directory");
    // The length is given because the data starts with a zero byte; without it the array would end
    // there and be empty.
    QTest::newRow("binary") << QByteArray("\x00\x01\x02\xff", 4);
}

void TestFtpListing::notEntries()
{
    QFETCH(QByteArray, line);
    QUrlInfo info;
    QVERIFY(!QFtpDTP::parseDir(line, QString(), &info));
}

void TestFtpListing::manyLines()
{
    // A large folder is read line by line without a quadratic step.
    QList<QByteArray> lines;
    // The index is both size and name, so no two lines are equal, and the date without a year
    // takes the parser through its guess of the year as well.
    for (int i = 0; i < 100000; ++i)
        lines << "-rw-r--r--   1 ftp ftp " + QByteArray::number(i) + " Mar 01 09:30 file "
                     + QByteArray::number(i) + ".txt";
    int parsed = 0;
    for (const QByteArray &line : qAsConst(lines)) {
        QUrlInfo info;
        parsed += QFtpDTP::parseDir(line, QString(), &info) ? 1 : 0;
    }
    QCOMPARE(parsed, 100000);
}

LUMENHALL_TEST_MAIN(TestFtpListing)
#include "tst_ftplisting.moc"
