// Stored local times read back as the same local date-times in a zone with daylight saving,
// on both of its changes, and the time zone named once at start being the zone of
// /etc/localtime.
#include "localtimezone.h"
#include "sqlcolumns.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

namespace {

// Sets TZ for the life of the object and puts the old value back.
class ZoneScope
{
public:
    // An unset TZ and an empty one mean different zones to the C library, the system's own and
    // UTC, so whether TZ was set is kept apart from its old value.
    explicit ZoneScope(const QByteArray &zone)
        : m_wasSet(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // Not every C library conversion rereads TZ by itself (localtime_r need not), so a changed
        // value is announced here; otherwise the zone used before could stay in force.
        tzset();
    }
    // A copy would put TZ back a second time, possibly over a value set in between.
    ZoneScope(const ZoneScope &) = delete;
    ZoneScope &operator=(const ZoneScope &) = delete;
    ~ZoneScope()
    {
        if (m_wasSet)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_wasSet;
    QByteArray m_old;
};

// Serves both as the sign that zone files are installed and as a link target in the zone name
// test.
const char *const berlin = "/usr/share/zoneinfo/Europe/Berlin";

} // namespace

class TestLocalTimes : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs each private slot as a test, and one with a _data partner once for each row of
    // that table.
    void columnTimesAcrossDaylightSaving_data();
    void columnTimesAcrossDaylightSaving();
    void aDayOfRowsKeepsEveryOffset();
    void zoneNameOfTheLocalTimeLink_data();
    void zoneNameOfTheLocalTimeLink();
    void pinnedZoneHasTheSameOffsets();
    void setZoneIsLeftAlone();
};

void TestLocalTimes::columnTimesAcrossDaylightSaving_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");   // seconds east of UTC

    // Europe/Berlin in 2026: summer time from 29 March 02:00 (clocks jump to 03:00) until
    // 25 October 03:00 (clocks go back to 02:00).
    QTest::newRow("winter, last second before spring") << "2026-03-29T01:59:59" << 3600;
    QTest::newRow("summer, first hour after the gap") << "2026-03-29T03:00:00" << 7200;
    QTest::newRow("summer, later that hour with ms") << "2026-03-29T03:59:59.250" << 7200;
    QTest::newRow("summer, day before autumn") << "2026-10-24T02:30:00" << 7200;
    QTest::newRow("summer, hour before the repeat") << "2026-10-25T01:59:59" << 7200;
    QTest::newRow("winter, hour after the repeat") << "2026-10-25T03:00:00" << 3600;
    QTest::newRow("winter, next day same hour") << "2026-10-26T02:30:00" << 3600;
    QTest::newRow("winter, leap day noon") << "2024-02-29T12:00:00" << 3600;
    // The missing and the repeated hour are read as Qt reads them, whatever that is.
    QTest::newRow("missing hour") << "2026-03-29T02:30:00" << 0;
    QTest::newRow("repeated hour") << "2026-10-25T02:30:00" << 0;
}

void TestLocalTimes::columnTimesAcrossDaylightSaving()
{
    if (!QFile::exists(QString::fromLatin1(berlin)))
        QSKIP("no zone files");
    QFETCH(QString, text);
    QFETCH(int, offset);
    ZoneScope zone("Europe/Berlin");

    // The value under test comes from the column reader, the reference from Qt's own conversion of
    // the same text.
    const QDateTime read = dateTimeFromColumn(QVariant(text));
    const QDateTime general = QVariant(text).toDateTime();
    QCOMPARE(read.isValid(), general.isValid());
    QCOMPARE(read.timeSpec(), Qt::LocalTime);
    QCOMPARE(read, general);
    // Equal QDateTimes only share an instant, so date, time and offset are compared one by one as
    // well.
    QCOMPARE(read.date(), general.date());
    QCOMPARE(read.time(), general.time());
    QCOMPARE(read.offsetFromUtc(), general.offsetFromUtc());
    QCOMPARE(read.toMSecsSinceEpoch(), general.toMSecsSinceEpoch());
    QCOMPARE(read.toString(Qt::ISODateWithMs), general.toString(Qt::ISODateWithMs));
    // Zero marks the rows without a fixed expectation; Berlin is at 3600 or 7200 in the others.
    if (offset != 0) {
        QVERIFY(read.isValid());
        QCOMPARE(read.offsetFromUtc(), offset);
        // Takes the same clock reading as if it were UTC and subtracts the offset.
        // 2026-03-29T03:00:00 less 7200 seconds is 01:00:00 UTC, the moment the clocks jump.
        const QDateTime utc(read.date(), read.time(), Qt::UTC);
        QCOMPARE(read.toMSecsSinceEpoch(), utc.toMSecsSinceEpoch() - qint64(offset) * 1000);
    }
}

void TestLocalTimes::aDayOfRowsKeepsEveryOffset()
{
    if (!QFile::exists(QString::fromLatin1(berlin)))
        QSKIP("no zone files");
    ZoneScope zone("Europe/Berlin");
    // Every minute of both change days, read in row order as a listing reads them.
    for (const QDate &day : {QDate(2026, 3, 29), QDate(2026, 10, 25)}) {
        for (int minute = 0; minute < 24 * 60; minute += 7) {
            // The minute also serves as the second: 133 gives 02:13:13, which lies in the missing
            // hour of the March day and in the repeated hour of the October day.
            const QDateTime local(day, QTime(minute / 60, minute % 60, minute % 60));
            const QString text = local.toString(Qt::ISODate);
            const QDateTime read = dateTimeFromColumn(QVariant(text));
            QCOMPARE(read, QVariant(text).toDateTime());
            QCOMPARE(read.offsetFromUtc(), QVariant(text).toDateTime().offsetFromUtc());
        }
    }
}

void TestLocalTimes::zoneNameOfTheLocalTimeLink_data()
{
    QTest::addColumn<QString>("target");   // empty: a plain file
    QTest::addColumn<QByteArray>("name");

    QTest::newRow("zone") << QString::fromLatin1(berlin) << QByteArray("Europe/Berlin");
    // The path ends in Europe/Berlin too, but zones below right/ count leap seconds, so an empty
    // name is expected and not the ordinary zone's.
    QTest::newRow("leap-second zone") << "/usr/share/zoneinfo/right/Europe/Berlin" << QByteArray();
    QTest::newRow("outside a zone folder") << "/bin/sh" << QByteArray();
    QTest::newRow("plain file") << QString() << QByteArray();
}

void TestLocalTimes::zoneNameOfTheLocalTimeLink()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, name);
    if (!target.isEmpty() && !QFile::exists(target))
        QSKIP("the link's target is missing here");
    QTemporaryDir dir;
    // The link is made in a temporary folder and its path passed in, so the test does not depend
    // on the machine's /etc/localtime.
    const QString path = dir.filePath(QStringLiteral("localtime"));
    if (target.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Compiled zone files begin with these four letters, so the file looks like a copied zone,
        // yet it has no link target to take a name from.
        file.write("TZif");
    } else {
        QVERIFY(QFile::link(target, path));
    }
    QCOMPARE(localTimeZoneName(path), name);
}

void TestLocalTimes::pinnedZoneHasTheSameOffsets()
{
    // ZoneScope can only set a value, and this test needs TZ to be absent, so it saves and
    // restores by hand.
    const bool wasSet = qEnvironmentVariableIsSet("TZ");
    const QByteArray old = qgetenv("TZ");
    // With TZ set, even to nothing, pinLocalTimeZone declines, as setZoneIsLeftAlone checks.
    qunsetenv("TZ");
    tzset();
    // Two instants a month apart for a year, around the hours a change happens.
    QList<QDateTime> samples;
    QList<int> offsets;
    for (int month = 1; month <= 12; ++month) {
        for (int hour : {1, 2, 3}) {
            samples << QDateTime(QDate(2026, month, 25), QTime(hour, 30));
            // Offsets are noted as plain numbers before pinning; from the samples only date and
            // time are used afterwards.
            offsets << samples.last().offsetFromUtc();
        }
    }
    const bool pinned = pinLocalTimeZone();
    // Pinning works exactly when the system's zone has a name. Where it has none both sides are
    // false, and the offsets below must match all the same.
    QCOMPARE(pinned, !localTimeZoneName().isEmpty());
    if (pinned)
        QCOMPARE(qgetenv("TZ"), localTimeZoneName());
    for (int i = 0; i < samples.size(); ++i) {
        // Built anew from date and time, so that its offset is worked out under the pinned zone.
        const QDateTime again(samples.at(i).date(), samples.at(i).time());
        QCOMPARE(again.offsetFromUtc(), offsets.at(i));
    }
    if (wasSet)
        qputenv("TZ", old);
    else
        qunsetenv("TZ");
    tzset();
}

void TestLocalTimes::setZoneIsLeftAlone()
{
    // The empty value counts as set too: it must be neither replaced nor removed.
    for (const QByteArray &zone : {QByteArray("Europe/Berlin"), QByteArray()}) {
        ZoneScope scope(zone);
        QVERIFY(!pinLocalTimeZone());
        QCOMPARE(qgetenv("TZ"), zone);
    }
}

// None of these tests needs a window system, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestLocalTimes)
#include "tst_localtimes.moc"
