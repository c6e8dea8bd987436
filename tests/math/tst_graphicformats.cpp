/*
 * Checks the readers and writers of GraphicData and MathData against three kinds of input: bytes
 * their own writers made, bytes assembled here as another program would make them, and bytes that
 * are cut short or malformed. typedTable() gives the common table, Stream builds binary input
 * field by field, and zipOf() and binaryOf() make the archives and the valid table bytes that go
 * into them. A slot with a _data twin runs once for each row of that twin and fetches the row's
 * columns by name. The slots hold no common fields; what they share is the process time zone,
 * which initTestCase() sets before the others run.
 */
#include "graphicformats.h"

#include "testhome.h"

#include <KZip>

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QtTest>

#include <ctime>


namespace {

// The macro has to expand to a string literal, because QStringLiteral takes its text at compile
// time. It names a directory; the archive test adds "/" and the file name.
const QString fixtures = QStringLiteral(LUMENHALL_MATH_DATA);

// A table with every column type and one cell of each kind a table may hold.
GraphicData typedTable()
{
    GraphicData data;
    data.id = QStringLiteral("sensor-7");
    data.title = QStringLiteral("Garden");
    data.columnTypes = {GraphicData::REAL, GraphicData::INT32, GraphicData::INT64,
                        GraphicData::DATETIME, GraphicData::STRING};
    data.columnTitles = QStringList{"t", "n", "big", "at", "note"};
    // On this day clocks in Europe/Berlin, the zone set by initTestCase(), went from 02:00
    // straight to 03:00, so 02:30:15 falls into the hour that was left out. The 250 ms show
    // whether a format keeps milliseconds.
    const QDateTime at(QDate(2024, 3, 31), QTime(2, 30, 15, 250));
    // Every cell matches its column's type. 1 << 40 needs more than 32 bits, so a cell squeezed
    // through a qint32 would come back changed; the Cyrillic text does the same for a narrow text
    // encoding.
    data.rows.append(QVariantList{1.5, qint32(-7), qint64(1) << 40, at, QStringLiteral("первый")});
    // Empty cells: a null QVariant in the REAL column, a null date-time and a null string, next to
    // a plain 0 and a -1.
    data.rows.append(QVariantList{QVariant(), qint32(0), qint64(-1), QDateTime(), QString()});
    // Cells whose kind differs from their column: text under REAL, raw bytes under INT32, a double
    // under INT64. The "|" in the last one is also the separator of the XML type and title lists.
    data.rows.append(QVariantList{QStringLiteral("2.25"), QVariant(QByteArray("raw")), 3.0,
                                  at.addDays(200), QStringLiteral("a|b")});
    return data;
}

// A format 2 stream written field by field, as an older writer or a hostile peer could.
struct Stream
{
    QByteArray bytes;
    // Writes straight into bytes through a pointer, so bytes must be declared first and nothing
    // has to be flushed before it is read.
    QDataStream out{&bytes, QIODevice::WriteOnly};
    // The version decides how QVariant, QString and QDateTime are laid out. It must be set before
    // the first field is written, or the reader would meet another layout.
    Stream() { out.setVersion(QDataStream::Qt_4_6); }
};

// Entries are written in list order, so a caller decides which of two entries comes first in the
// archive.
QByteArray zipOf(const QList<QPair<QString, QByteArray>> &entries)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    KZip zip(&buffer);
    zip.open(QIODevice::WriteOnly);
    for (const auto &entry : entries)
        zip.writeFile(entry.first, entry.second);
    // close() writes the zip's central directory. It has to run before bytes is returned, since a
    // reader finds the entries through that directory.
    zip.close();
    return bytes;
}

// The writer's result is not looked at here; binaryRoundTripKeepsEveryCellType() checks it for the
// same table.
QByteArray binaryOf(const GraphicData &data)
{
    QByteArray bytes;
    writeGraphicBinary(data, bytes);
    return bytes;
}

} // namespace

// The table's forms outside memory: each read back from what its writer made, from bytes of
// other writers and from damaged or hostile bytes, which fail without hanging or crashing.
class TestGraphicFormats : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Streams of version 12 keep date-times in local time: fix the zone.
        qputenv("TZ", "Europe/Berlin");
        // Makes the C library take up the new TZ value; a zone it had already loaded could
        // otherwise stay in use.
        tzset();
    }

    void binaryRoundTripKeepsEveryCellType()
    {
        const GraphicData data = typedTable();
        QByteArray bytes;
        QVERIFY(writeGraphicBinary(data, bytes));
        GraphicData back;
        QVERIFY(readGraphicBinary(back, bytes));
        QCOMPARE(back, data);
        // Kinds are checked apart from equality: "2.25" under REAL must come back as text and
        // "raw" under INT32 as bytes, not cast to the column's type.
        QCOMPARE(back.rows.at(2).at(0).userType(), int(QMetaType::QString));
        QCOMPARE(back.rows.at(2).at(1).userType(), int(QMetaType::QByteArray));
        // A null cell in a REAL column must stay null; read as 0.0 it would look like a measured
        // value.
        QVERIFY(back.rows.at(1).at(0).isNull());
    }

    void binaryStreamsOfOtherWriters()
    {
        // Ends right after the rows: every column is "[untitled]".
        Stream short2;
        // Field order of format 2: format number, id, title, count of types, the types (here 0 and
        // 1), count of rows (here 2). The rows follow, then the titles, which this stream leaves
        // out.
        short2.out << qint32(2) << QString("i") << QString("t") << qint32(2) << qint32(0)
                   << qint32(1) << qint32(2);
        // Each row begins with its own cell count, which is how the reader can tell that the
        // second row, with 3 cells for 2 columns, does not belong.
        short2.out << qint32(2) << QVariant(1.0) << QVariant(qint32(4));
        // a row with one cell too many is dropped; the next one reads
        short2.out << qint32(3) << QVariant(1.0) << QVariant(qint32(4)) << QVariant(5);
        GraphicData data;
        QVERIFY(readGraphicBinary(data, short2.bytes));
        // Two rows were announced and one is kept, yet the read succeeds: a row of the wrong width
        // is no failure in this format.
        QCOMPARE(data.rows.size(), 1);
        QCOMPARE(data.columnTitles, (QStringList{"[untitled]", "[untitled]"}));

        Stream format1;
        const QDateTime at(QDate(2020, 1, 2), QTime(3, 4, 5));
        // Format 1 has a third string after id and title, which the reader drops, then a count of
        // pairs. A pair is a bare date-time and a bare double, with no QVariant around them and no
        // list of types.
        format1.out << qint32(1) << QString("old") << QString("Old") << QString("dropped")
                    << qint32(2) << at << 1.25 << at.addSecs(60) << -3.5;
        // Reads into the table filled above, so the checks that follow also show that the earlier
        // id, types, titles and row are replaced.
        QVERIFY(readGraphicBinary(data, format1.bytes));
        QCOMPARE(data.id, QStringLiteral("old"));
        QCOMPARE(data.columnTypes, (QList<qint32>{GraphicData::DATETIME, GraphicData::REAL}));
        // Format 1 columns get empty titles, unlike the "[untitled]" that a format 2 stream
        // without titles gets.
        QCOMPARE(data.columnTitles, (QStringList{QString(), QString()}));
        QCOMPARE(data.rows.size(), 2);
        QCOMPARE(data.rows.at(1).at(0).toDateTime(), at.addSecs(60));
        QCOMPARE(data.rows.at(1).at(1).toDouble(), -3.5);
    }

    void damagedBinaryStreamsFail_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        Stream format3;
        // A format number other than 1 and 2, followed by an id and a title that would read well.
        // The number alone must make the read fail.
        format3.out << qint32(3) << QString() << QString();
        QTest::newRow("format 3") << format3.bytes;
        // Counts that claim far more than the bytes hold end at the data's end, at once.
        Stream rows;
        // 0x7fffffff is 2,147,483,647, the largest qint32, and no row follows it. A reader that
        // reserved room or looped by this count would use up memory or time before noticing the
        // end.
        rows.out << qint32(2) << QString() << QString() << qint32(1) << qint32(0)
                 << qint32(0x7fffffff);
        QTest::newRow("2^31 rows") << rows.bytes;
        Stream pairs;
        // The same claim in format 1, where three strings instead of two stand before the count.
        pairs.out << qint32(1) << QString() << QString() << QString() << qint32(0x7fffffff);
        QTest::newRow("2^31 pairs") << pairs.bytes;
        Stream negative;
        // Taken as "no rows", -4 would let the stream pass as an empty table, so a negative count
        // has to be an error of its own.
        negative.out << qint32(2) << QString() << QString() << qint32(1) << qint32(0) << qint32(-4);
        QTest::newRow("negative rows") << negative.bytes;
        Stream negativeTypes;
        // The 0 after the type count of -1 would read as a row count of zero if the -1 were
        // skipped, giving an empty table; the read must fail at the -1.
        negativeTypes.out << qint32(2) << QString() << QString() << qint32(-1) << qint32(0);
        QTest::newRow("negative types") << negativeTypes.bytes;
        // Cells of kinds no table holds are refused before they are built.
        const QList<QVariant> foreign{QVariant(QVariantList{1, 2}), QVariant(QImage(2, 2, QImage::Format_RGB32)),
                                      QVariant(QStringList{"a"}), QVariant(QVariantMap{{"k", 1}})};
        for (const QVariant &cell : foreign) {
            Stream s;
            // The smallest table around the cell: one column of type 0, one row, one cell.
            // Whatever makes the read fail is therefore the cell itself.
            s.out << qint32(2) << QString() << QString() << qint32(1) << qint32(0) << qint32(1)
                  << qint32(1) << cell;
            QTest::addRow("cell of type %s", cell.typeName()) << s.bytes;
        }
        // A list nested 100,000 deep would overflow the stack inside Qt's own reader.
        Stream deep;
        deep.out << qint32(2) << QString() << QString() << qint32(1) << qint32(0) << qint32(1)
                 << qint32(1);
        // Each turn writes one list in QVariant's own layout: type id, null flag, length 1. The
        // next turn's header is that list's single element, so a level costs 9 bytes and the whole
        // nest about 900,000. The innermost list has no element; the stream just ends there.
        for (int i = 0; i < 100000; ++i)
            deep.out << quint32(QMetaType::QVariantList) << qint8(0) << quint32(1);
        QTest::newRow("nested lists") << deep.bytes;
        // A user type by name.
        Stream user;
        // For a user type the stream holds the general user type id, the null flag and then the
        // type's name, by which Qt would look up a registered type to build.
        user.out << qint32(2) << QString() << QString() << qint32(1) << qint32(0) << qint32(1)
                 << qint32(1) << quint32(127) << qint8(0) << QByteArray("GraphicData");
        QTest::newRow("user type") << user.bytes;
    }
    void damagedBinaryStreamsFail()
    {
        QFETCH(QByteArray, bytes);
        GraphicData data;
        // Only the result is checked; what data holds after a failed binary read is left open
        // here.
        QVERIFY(!readGraphicBinary(data, bytes));
    }

    // Tries every proper prefix, from no bytes to all but the last one, so each field is cut at
    // each of its bytes. Most of what is checked is that the call returns at all.
    void binaryStreamCutAnywhereNeverCrashes()
    {
        const QByteArray whole = binaryOf(typedTable());
        for (int n = 0; n < whole.size(); ++n) {
            // A new table for each cut, so that rows of an earlier read can't count toward the
            // limit of 3, the number of rows in typedTable().
            GraphicData data;
            const bool read = readGraphicBinary(data, whole.left(n));
            // Only a cut inside the title list or the last row can leave a whole table.
            if (read)
                QVERIFY(data.rows.size() <= 3);
        }
    }

    void sensorXmlVersion2()
    {
        // NOPE is no known type and its column disappears: REAL and INT32 become columns 0 and 1,
        // and value1 belongs to INT32. The gap between the two bars in the titles disappears as
        // well, leaving x and y.
        const QByteArray xml = "<sensor id=\"s\" title=\"T\" version=\"2\" types=\"REAL|NOPE|INT32\""
                               " titles=\"x||y\"><item value0=\"1.5\" value1=\"7\"/>"
                               "<item value0=\"2\"/><other value0=\"9\"/><item value1=\"\"/></sensor>";
        GraphicData data;
        QVERIFY(readSensorXml(data, xml));
        QCOMPARE(data.id, QStringLiteral("s"));
        QCOMPARE(data.columnTypes, (QList<qint32>{GraphicData::REAL, GraphicData::INT32}));
        QCOMPARE(data.columnTitles, (QStringList{"x", "y"}));
        // Three items make three rows; the element named other between them is passed over without
        // failing the read.
        QCOMPARE(data.rows.size(), 3);
        // Cells stay texts; a missing one takes its type's empty value, an empty one stays text.
        QCOMPARE(data.rows.at(0).at(0).userType(), int(QMetaType::QString));
        QCOMPARE(data.rows.at(0).at(1).toString(), QStringLiteral("7"));
        QCOMPARE(data.rows.at(1).at(1), QVariant(qint32(0)));
        // The third item has no value0. The empty value of its REAL column compares equal to an
        // integer 0.
        QCOMPARE(data.rows.at(2).at(0), QVariant(qint32(0)));
        // Here value1 is present and empty, so the cell is the text "" and not the 0 that an
        // absent attribute would give.
        QCOMPARE(data.rows.at(2).at(1), QVariant(QString("")));
    }

    void sensorXmlVersion1()
    {
        // Without a version attribute the document is read as version 1: there is no type list,
        // and each item has just a date and a value.
        const QByteArray xml = "<sensor id=\"a\" title=\"b\"><item date=\"2021-05-06T07:08:09\" value=\"3.5\"/>"
                               "<item date=\"no date\" value=\"x\"/></sensor>";
        GraphicData data;
        QVERIFY(readSensorXml(data, xml));
        QCOMPARE(data.columnTypes, (QList<qint32>{GraphicData::DATETIME, GraphicData::REAL}));
        QCOMPARE(data.rows.size(), 2);
        QCOMPARE(data.rows.at(0).at(0).toDateTime(), QDateTime(QDate(2021, 5, 6), QTime(7, 8, 9)));
        QCOMPARE(data.rows.at(0).at(1).toDouble(), 3.5);
        // Unreadable cells don't cost the row: it is kept with an invalid date-time.
        QVERIFY(!data.rows.at(1).at(0).toDateTime().isValid());
        QCOMPARE(data.rows.at(1).at(1).toDouble(), 0.0);
    }

    void sensorXmlWrittenAndReadBack()
    {
        const GraphicData data = typedTable();
        QByteArray xml;
        QVERIFY(writeSensorXml(data, xml));
        // The text starts with the root element, with no XML declaration before it. If that
        // changes, the failure message shows the first 40 bytes.
        QVERIFY2(xml.startsWith("<sensor "), xml.left(40).constData());
        // Each item stands on a line of its own, indented by one space.
        QVERIFY(xml.contains("\n <item "));
        QVERIFY(xml.contains("types=\"REAL|INT32|INT64|DATETIME|STRING\""));
        GraphicData back;
        QVERIFY(readSensorXml(back, xml));
        QCOMPARE(back.columnTypes, data.columnTypes);
        // The tables are not compared as a whole, because cells come back from XML as texts. The
        // checks below convert single cells instead.
        QCOMPARE(back.rows.size(), 3);
        QCOMPARE(back.rows.at(0).at(4).toString(), QStringLiteral("первый"));
        // The date-time has to survive as text with its 250 ms, or this comparison fails.
        QCOMPARE(back.rows.at(0).at(3).toDateTime(), data.rows.at(0).at(3).toDateTime());
        QCOMPARE(back.rows.at(0).at(2).toLongLong(), qint64(1) << 40);
        // A title holding "|" is split: the format has no escape for it.
        GraphicData barred;
        barred.columnTypes = {GraphicData::REAL};
        barred.columnTitles = QStringList{"a|b"};
        // Reuses xml, which still holds the first document. The writer has to replace it: with a
        // second root element behind the first, the read below would fail.
        QVERIFY(writeSensorXml(barred, xml));
        QVERIFY(readSensorXml(back, xml));
        // One column ends up with two titles, so the number of titles read from XML can differ
        // from the number of types.
        QCOMPARE(back.columnTitles, (QStringList{"a", "b"}));
    }

    void badSensorXmlKeepsTheTable_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not xml") << QByteArray("cells, not markup");
        // The item is complete but the root is never closed. The error shows up only after a row
        // has been read, so rows can't go into the caller's table as they come.
        QTest::newRow("cut") << QByteArray("<sensor version=\"2\" types=\"REAL\"><item value0=\"1\"/>");
        // The version is a known one; the name of the root element alone must refuse the document.
        QTest::newRow("other root") << QByteArray("<graphic version=\"2\"/>");
        // A newer service document is refused, never stored as an empty table.
        QTest::newRow("version 7") << QByteArray("<sensor version=\"7\" types=\"REAL\"/>");
        // A version that is present but no number must not fall back to version 1, as an absent
        // one does.
        QTest::newRow("version text") << QByteArray("<sensor version=\"two\"/>");
        // Each entity repeats the one before it eight times: 10 characters become 80, 640 and
        // 5,120, and the cell uses the last one four times, 20,480 in all. A few more levels would
        // fill the memory, so the document is refused.
        QTest::newRow("entities") << QByteArray(
            "<!DOCTYPE sensor [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
            "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
            "<sensor version=\"2\" types=\"STRING\"><item value0=\"&d;&d;&d;&d;\"/></sensor>");
    }
    void badSensorXmlKeepsTheTable()
    {
        QFETCH(QByteArray, xml);
        // Starts from a filled table, so the comparison at the end shows that a failed read leaves
        // the caller's table as it was; an empty one could not show that.
        GraphicData data = typedTable();
        QVERIFY(!readSensorXml(data, xml));
        QCOMPARE(data, typedTable());
    }

    void mathArchiveRoundTrip()
    {
        MathData math;
        math.items.append(MathDataItem(typedTable(), QStringLiteral("table one")));
        math.items.append(MathDataItem(QStringLiteral("x = 1:10;\nplot(x)"), QStringLiteral("code")));
        // An item that is neither table nor source. It stands last, so that the two before it can
        // be compared with what is read back.
        math.items.append(MathDataItem());
        math.comment = QStringLiteral("комментарий");
        QByteArray zip;
        QVERIFY(writeMathZip(math, zip));
        MathData back;
        QVERIFY(readMathZip(back, zip));
        // The empty item has no data entry, so the list ends before it.
        QCOMPARE(back.items.size(), 2);
        QCOMPARE(back.items.at(0), math.items.at(0));
        QCOMPARE(back.items.at(1), math.items.at(1));
        QCOMPARE(back.comment, math.comment);
    }

    void mathArchivesOfOtherWriters_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("stored") << QStringLiteral("python_stored.zip");
        QTest::newRow("deflated") << QStringLiteral("python_deflated.zip");
    }
    void mathArchivesOfOtherWriters()
    {
        // Item 0 a table, item 1 missing, item 2 source: the gap ends the list.
        QFETCH(QString, file);
        // Both archives have to pass the same checks, so the way their entries are compressed must
        // make no difference to the reader.
        QFile in(fixtures + QLatin1Char('/') + file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        MathData math;
        QVERIFY(readMathZip(math, in.readAll()));
        QCOMPARE(math.items.size(), 1);
        QVERIFY(math.items.at(0).isGraphic());
        QCOMPARE(math.items.at(0).title, QStringLiteral("plot"));
        QCOMPARE(math.items.at(0).graphic().rows.size(), 2);
        QCOMPARE(math.comment, QStringLiteral("from elsewhere"));
    }

    void mathArchiveEdges()
    {
        GraphicData table = typedTable();
        // Valid table bytes for a "0.grf" entry. The number in an entry's name is the item's
        // place; .oct entries hold source text and .title entries the item's title.
        const QByteArray grf = binaryOf(table);
        MathData math;
        // Both entries for one number: the table wins.
        QVERIFY(readMathZip(math, zipOf({{"0.grf", grf}, {"0.oct", "disp(1)"}, {"0.title", "both"}})));
        QCOMPARE(math.items.size(), 1);
        QVERIFY(math.items.at(0).isGraphic());
        // The archive has no comment entry; that is no error and leaves the comment empty.
        QCOMPARE(math.comment, QString());
        // A table that does not read fails the read; the items before it stay.
        QVERIFY(!readMathZip(math, zipOf({{"0.oct", "a = 1"}, {"1.grf", "not a stream"}})));
        // math still held a table from the read before. Now it holds the source item "0.oct", so a
        // failing read has already replaced the old list, unlike the XML reader, which leaves its
        // target alone.
        QCOMPARE(math.items.size(), 1);
        QVERIFY(math.items.at(0).isSource());
        // Begins with the letters PK, as real zip files do, so looking at the first two bytes is
        // not enough.
        QVERIFY(!readMathZip(math, "PK not a zip at all"));
        QVERIFY(!readMathZip(math, QByteArray()));
    }

    void csvConversion_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QList<qint32>>("types");
        // How a DATETIME cell is read, as the rows below use it: 0 for ISO text, 1 for the format
        // passed in, 2 for a count of seconds, 3 for a count of milliseconds.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("ok");
        // Checked for failing conversions too: rows converted before the bad one stay in the
        // table.
        QTest::addColumn<int>("rowCount");
        const QList<qint32> reals{GraphicData::REAL, GraphicData::REAL};
        const QList<qint32> dates{GraphicData::DATETIME};
        // The row of two empty cells gives no row. In the next one the blanks around 1.5 are
        // trimmed, and "x" becomes a null cell without failing the conversion.
        QTest::newRow("empty row skipped, bad number null")
            << QList<QStringList>{{"", ""}, {" 1.5 ", "x"}} << reals << 0 << true << 1;
        // The first row is converted, then the one with a single cell stops the conversion: false,
        // with 1 row left.
        QTest::newRow("row of another length")
            << QList<QStringList>{{"1", "2"}, {"3"}} << reals << 0 << false << 1;
        // A bad date fails the conversion, whereas a bad number only gives a null cell.
        QTest::newRow("month 13") << QList<QStringList>{{"2020-13-01T00:00:00"}} << dates << 0 << false << 0;
        QTest::newRow("iso") << QList<QStringList>{{"2020-12-01T10:00:00"}} << dates << 0 << true << 1;
        QTest::newRow("custom") << QList<QStringList>{{"01.12.2020 10:00"}} << dates << 1 << true << 1;
        QTest::newRow("custom bad") << QList<QStringList>{{"2020-12-01"}} << dates << 1 << false << 0;
        QTest::newRow("seconds") << QList<QStringList>{{"1600000000"}} << dates << 2 << true << 1;
        // Negative seconds are refused, while the milliseconds row below accepts -1000.
        QTest::newRow("seconds negative") << QList<QStringList>{{"-5"}} << dates << 2 << false << 0;
        // This is 2^64 - 1; turning it into milliseconds would overflow 64 bits and wrap to a date
        // that looks valid.
        QTest::newRow("seconds out of range")
            << QList<QStringList>{{"18446744073709551615"}} << dates << 2 << false << 0;
        QTest::newRow("milliseconds") << QList<QStringList>{{"-1000"}} << dates << 3 << true << 1;
        // This is 2^63 - 1, which still fits a qint64, so parsing it succeeds and the range has to
        // be checked separately.
        QTest::newRow("milliseconds out of range")
            << QList<QStringList>{{"9223372036854775807"}} << dates << 3 << false << 0;
        QTest::newRow("unknown type") << QList<QStringList>{{"1"}} << QList<qint32>{9} << 0 << false << 0;
    }
    void csvConversion()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QList<qint32>, types);
        QFETCH(int, mode);
        QFETCH(bool, ok);
        QFETCH(int, rowCount);
        GraphicData data;
        QStringList titles;
        for (int i = 0; i < types.size(); ++i)
            titles << QStringLiteral("c%1").arg(i);
        QCOMPARE(graphicDataFromCsv(data, rows, types, titles, mode, QStringLiteral("dd.MM.yyyy hh:mm")), ok);
        QCOMPARE(data.rows.size(), rowCount);
        // The titles are set even when the conversion fails.
        QCOMPARE(data.columnTitles, titles);
        // Only this row has cell values to check; others may have no rows at all, where at(0)
        // would be out of range.
        if (QByteArray(QTest::currentDataTag()).startsWith("empty row")) {
            QCOMPARE(data.rows.at(0).at(0), QVariant(1.5));
            QVERIFY(data.rows.at(0).at(1).isNull());
        }
    }

    void octaveValue_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QList<qint32>>("types");
        QTest::addColumn<bool>("ok");
        const QList<qint32> reals{GraphicData::REAL, GraphicData::REAL};
        // The text begins with a newline and pads its cells with several blanks, so both have to
        // be skipped before cells are counted.
        const QByteArray twoByTwo = "\n   1   2\n   3   4\n";
        QTest::newRow("2 x 2") << twoByTwo << 2 << 2 << reals << true;
        // The numbers would fit; a STRING column in a table of several cells is what gets refused.
        QTest::newRow("string column") << twoByTwo << 2 << 2
                                       << QList<qint32>{GraphicData::REAL, GraphicData::STRING} << false;
        QTest::newRow("lines one off") << twoByTwo << 3 << 2 << reals << false;
        QTest::newRow("cells one off") << QByteArray("\n 1 2 3\n 4 5 6\n") << 2 << 2 << reals << false;
        QTest::newRow("complex") << QByteArray("\n 1+2i 3\n 4 5\n") << 2 << 2 << reals << false;
        QTest::newRow("types one off") << twoByTwo << 2 << 2 << QList<qint32>{GraphicData::REAL} << false;
        // 1500.9 under DATETIME becomes 1500 ms since the epoch: the fraction is cut off, not
        // rounded.
        QTest::newRow("dates and ints") << QByteArray("\n 1000 7\n 1500.9 -2\n") << 2 << 2
                                        << QList<qint32>{GraphicData::DATETIME, GraphicData::INT64} << true;
        QTest::newRow("empty") << QByteArray() << 2 << 2 << reals << false;
    }
    void octaveValue()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(QList<qint32>, types);
        QFETCH(bool, ok);
        GraphicData data;
        QCOMPARE(graphicDataFromOctaveValue(data, text, rows, columns, types), ok);
        if (!ok)
            return;
        QCOMPARE(data.rows.size(), rows);
        // Octave's text has no titles, so each column gets the same placeholder.
        QCOMPARE(data.columnTitles, QVector<QString>(columns, QStringLiteral("[untitled]")).toList());
        // Two data rows reach this point, "2 x 2" and "dates and ints"; the else branch belongs to
        // the second.
        if (QByteArray(QTest::currentDataTag()) == "2 x 2") {
            QCOMPARE(data.rows.at(1), (QVariantList{3.0, 4.0}));
        } else {
            QCOMPARE(data.rows.at(1).at(0).toDateTime().toMSecsSinceEpoch(), qint64(1500));
            QCOMPARE(data.rows.at(1).at(1), QVariant(qint64(-2)));
        }
    }

    // The shape check counts exactly what the conversion splits: whenever a table of all-real
    // columns reads, the shape fits, and a shape that does not fit never reads.
    void octaveShape_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("fits");
        QTest::newRow("2 x 2") << QByteArray("\n   1   2\n   3   4\n") << 2 << 2 << true;
        QTest::newRow("lines one off") << QByteArray("\n1 2\n3 4\n") << 3 << 2 << false;
        QTest::newRow("cells one off") << QByteArray("\n1 2 3\n4 5 6\n") << 2 << 2 << false;
        // A blank before the newline makes the line unfit, although the next row shows that blanks
        // before and between cells do no harm.
        QTest::newRow("trailing blank") << QByteArray("\n1 2 \n3 4\n") << 2 << 2 << false;
        QTest::newRow("repeated separators") << QByteArray("\n\n\n 1  2\n\n3 4\n") << 2 << 2 << true;
        // Three lines are there, but each holds one cell and not 100,000,000. The answer must come
        // from the text, without making room for the claimed size.
        QTest::newRow("huge claim, short body") << QByteArray("\n7\n8\n9\n") << 3 << 100000000 << false;
        QTest::newRow("many lines claimed") << QByteArray("\n7\n") << 100000000 << 1 << false;
        // A single value takes the whole text as its cell, so there is nothing to count.
        QTest::newRow("1 x 1 always") << QByteArray("anything at all") << 1 << 1 << true;
        QTest::newRow("no rows") << QByteArray("\n\n") << 0 << 0 << false;
        QTest::newRow("empty") << QByteArray() << 2 << 2 << false;
        QTest::newRow("one character") << QByteArray("x") << 1 << 2 << false;
        QTest::newRow("negative") << QByteArray("\n1\n") << -1 << 1 << false;
    }
    void octaveShape()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(bool, fits);
        QCOMPARE(octaveValueHasShape(text, rows, columns), fits);
        // The second half is left out where it would build a list of 100,000,000 types or pass a
        // negative count, and for 1 x 1, where the shape fits whatever the text says.
        if (columns > 16 || rows > 16 || rows < 0 || (rows == 1 && columns == 1))
            return;
        GraphicData data;
        const QList<qint32> reals = QVector<qint32>(columns, GraphicData::REAL).toList();
        // Holds in one direction only: a text may fit and still not read, for instance when a cell
        // is no number.
        if (graphicDataFromOctaveValue(data, text, rows, columns, reals))
            QVERIFY(fits);
    }

    void octaveSingleValues()
    {
        GraphicData data;
        // A single STRING cell keeps the whole text, blank included, and is stored as bytes, not
        // as a QString.
        QVERIFY(graphicDataFromOctaveValue(data, "hello world", 1, 1, {GraphicData::STRING}));
        QCOMPARE(data.columnTypes, (QList<qint32>{GraphicData::STRING}));
        QCOMPARE(data.rows.at(0).at(0), QVariant(QByteArray("hello world")));
        // Without a type list the single value is read as a number, with the white space around it
        // ignored.
        QVERIFY(graphicDataFromOctaveValue(data, " 2.5\n", 1, 1, {}));
        QCOMPARE(data.rows.at(0).at(0), QVariant(2.5));
        QCOMPARE(data.columnTitles, QStringList{"[untitled]"});
        QVERIFY(!graphicDataFromOctaveValue(data, "1 + 2i", 1, 1, {GraphicData::REAL}));
    }

    void octaveLiteral_data()
    {
        // Columns to write, in the order in which they should appear; first and last below are row
        // numbers, both included.
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<bool>("forceReal");
        QTest::addColumn<QByteArray>("literal");
        // Reals go in full: Octave computes on the numbers the table holds.
        QTest::newRow("typed") << QList<int>{0, 1} << 0 << 5 << false
                               << QByteArray("[1.23456789,int32(7);123456789,int32(8)]");
        // A first row of -3 is moved up to 0, so rows 0 and 1 are written. Forcing reals drops the
        // int32() around the integers.
        QTest::newRow("force real") << QList<int>{0, 1} << -3 << 1 << true
                                    << QByteArray("[1.23456789,7;123456789,8]");
        // Column 9 does not exist and is passed over, while columns 1 and 0 keep the order asked
        // for.
        QTest::newRow("one row, column order") << QList<int>{1, 9, 0} << 1 << 1 << false
                                               << QByteArray("[int32(8),123456789]");
        // The table has rows 0 and 1, so a range from 2 to 5 selects nothing; that gives an empty
        // matrix, not a failure.
        QTest::newRow("first beyond last") << QList<int>{0} << 2 << 5 << false << QByteArray("[]");
        QTest::newRow("empty range") << QList<int>{0} << 1 << 0 << false << QByteArray("[]");
    }
    void octaveLiteral()
    {
        QFETCH(QList<int>, columns);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(bool, forceReal);
        QFETCH(QByteArray, literal);
        GraphicData data;
        data.columnTypes = {GraphicData::REAL, GraphicData::INT32};
        // Nine digits, where Qt's default number formatting keeps six: the value below would turn
        // into 1.23457e+08.
        data.rows.append(QVariantList{1.23456789, qint32(7)});
        data.rows.append(QVariantList{123456789.0, qint32(8)});
        QByteArray out;
        QVERIFY(graphicDataToOctaveMatrix(data, columns, first, last, forceReal, out));
        QCOMPARE(out, literal);
    }

    void octaveLiteralOfOtherKinds()
    {
        GraphicData data;
        data.columnTypes = {GraphicData::DATETIME, GraphicData::INT64, GraphicData::STRING, GraphicData::REAL};
        // The last cell is text under a REAL column and has to come out as the number 0.1. The
        // date-time goes out as its milliseconds, int64(1234), and the STRING cell as 0, which
        // keeps the columns in place.
        data.rows.append(QVariantList{QDateTime::fromMSecsSinceEpoch(1234, Qt::UTC), qint64(-9),
                                      QStringLiteral("x"), QStringLiteral("0.1")});
        QByteArray out;
        QVERIFY(graphicDataToOctaveMatrix(data, {0, 1, 2, 3}, 0, 0, false, out));
        QCOMPARE(out, QByteArray("[int64(1234),int64(-9),0,0.1]"));
        // A row with one cell for four columns. The call fails although column 0, the only one
        // asked for, is present in it.
        data.rows.append(QVariantList{1.0});
        QVERIFY(!graphicDataToOctaveMatrix(data, {0}, 0, 1, false, out));
    }
};

// The Q_OBJECT class is defined in this source, so its generated moc code has to be included here,
// behind the class.
LUMENHALL_TEST_MAIN(TestGraphicFormats)
#include "tst_graphicformats.moc"
