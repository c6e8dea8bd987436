/*
 * Holds the reader of serialised attribute maps to Qt's own results and feeds it malformed bytes.
 * streamed() produces the input, through Qt's map operator in mapBytes() or field by field in
 * oneEntry() and dateTimeEntry(), and readMap() and attribsFromBytes() then read it. Valid bytes
 * must give what QDataStream gives; malformed ones must give an error and an empty map. The stream
 * version travels with the bytes, because the layout depends on it. The last two tests turn to INI
 * files, which CheckedIniFile examines before QSettings opens them.
 */
#include "attribbytes.h"
#include "descriptorio.h"
#include "inivalues.h"
#include "testhome.h"

#include <QApplication>
#include <QColor>
#include <QDataStream>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

#include <functional>

namespace {

using Writer = std::function<void(QDataStream &)>;

QByteArray streamed(int version, const Writer &write)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Has to come before the write, since the version decides how the values are laid out.
    stream.setVersion(version);
    write(stream);
    return bytes;
}

QByteArray mapBytes(int version, const QVariantMap &map)
{
    return streamed(version, [&map](QDataStream &s) { s << map; });
}

// One entry "k" whose value is written by hand: the type id, the null flag, the raw value.
QByteArray oneEntry(int version, quint32 type, const Writer &value)
{
    return streamed(version, [&](QDataStream &s) {
        s << quint32(1) << QStringLiteral("k") << type << qint8(0);
        value(s);
    });
}

// Everything but the spec is valid, 6 May 2020 at 3600000 ms, which is 01:00, so a refusal can be
// put down to the spec byte.
QByteArray dateTimeEntry(int version, qint8 spec)
{
    return oneEntry(version, QMetaType::QDateTime, [version, spec](QDataStream &s) {
        // From stream version 13 on a date is a 64-bit Julian day; before that it has 32 bits. The
        // wrong width would shift the time and the spec.
        if (version >= QDataStream::Qt_5_0)
            s << qint64(QDate(2020, 5, 6).toJulianDay());
        else
            s << quint32(QDate(2020, 5, 6).toJulianDay());
        s << quint32(3600000) << spec;
    });
}

} // namespace

class TestAttribBytes : public QObject
{
    Q_OBJECT
private slots:
    void readsWhatQtWrites_data();
    void readsWhatQtWrites();
    void hostileBytesAreRefused_data();
    void hostileBytesAreRefused();
    void everyTruncationIsRefused();
    void eitherKeyOrderReads();
    void refusedAttribsKeepTheRestOfTheDescriptor();
    void forgedIniValuesAreLeftOut_data();
    void forgedIniValuesAreLeftOut();
    void cleanIniFileIsReadInPlace();
};

void TestAttribBytes::readsWhatQtWrites_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QVariantMap>("map");
    // Includes values at the edges of their types: -(2^40) needs more than 32 bits and 2^63
    // doesn't fit a signed 64-bit number. The byte array is given its length because it starts
    // with a zero byte, which would otherwise end it.
    const QVariantMap all{
        {QStringLiteral("invalid"), QVariant()},
        {QStringLiteral("bool"), true},
        {QStringLiteral("int"), -7},
        {QStringLiteral("uint"), 7u},
        {QStringLiteral("long"), -(qint64(1) << 40)},
        {QStringLiteral("ulong"), quint64(1) << 63},
        {QStringLiteral("double"), 2.5},
        {QStringLiteral("string"), QStringLiteral("Grüße ✓")},
        {QStringLiteral("empty string"), QString()},
        {QStringLiteral("list"), QStringList{QStringLiteral("a"), QString()}},
        {QStringLiteral("bytes"), QByteArray("\0\1\2", 3)},
        {QStringLiteral("date"), QDate(1999, 12, 31)},
        {QStringLiteral("null date"), QDate()},
        {QStringLiteral("time"), QTime(23, 59, 59, 999)},
        {QStringLiteral("local"), QDateTime(QDate(2016, 1, 2), QTime(3, 4))},
        {QStringLiteral("utc"), QDateTime(QDate(2016, 1, 2), QTime(3, 4), Qt::UTC)},
        {QStringLiteral("null time"), QDateTime()},
        {QStringLiteral("colour"), QColor(10, 20, 30, 40)},
        {QStringLiteral("variants"), QVariantList{1, QStringLiteral("x")}},
        {QStringLiteral("nested"), QVariantMap{{QStringLiteral("in"), 1}}},
    };
    for (const int version : {int(QDataStream::Qt_4_8), int(QDataStream::Qt_5_0),
                              int(QDataStream::Qt_5_6)})
        QTest::addRow("all types, version %d", version) << version << all;
    // Kept to version 17, where these dates carry more after the spec byte: the offset its
    // seconds, here 7200, and the zone its name.
    QVariantMap zoned;
    zoned.insert(QStringLiteral("offset"),
                 QDateTime(QDate(2016, 1, 2), QTime(3, 4), Qt::OffsetFromUTC, 7200));
    // A July date, so Berlin is on summer time and the zone's rules matter, not just its standard
    // offset.
    zoned.insert(QStringLiteral("zone"),
                 QDateTime(QDate(2016, 7, 2), QTime(3, 4), QTimeZone("Europe/Berlin")));
    QTest::newRow("offsets and zones, version 17") << int(QDataStream::Qt_5_6) << zoned;
    QTest::newRow("empty map") << int(QDataStream::Qt_5_0) << QVariantMap();
}

void TestAttribBytes::readsWhatQtWrites()
{
    QFETCH(int, version);
    QFETCH(QVariantMap, map);
    const QByteArray bytes = mapBytes(version, map);
    // The expected value is what Qt reads back, not map itself, so the reader has to agree with Qt
    // even where a format doesn't keep a value exactly.
    QVariantMap byQt;
    QDataStream stream(bytes);
    stream.setVersion(version);
    stream >> byQt;

    QVariantMap read;
    QString error;
    QVERIFY2(AttribBytesReader::readMap(bytes, version, read, &error), qPrintable(error));
    QCOMPARE(read, byQt);
    // Checked against the map that was written, because the comparison above would also pass if
    // both readers dropped the same entry.
    QCOMPARE(read.keys(), map.keys());
    QCOMPARE(attribsFromBytes(bytes, version), byQt);
}

void TestAttribBytes::hostileBytesAreRefused_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QByteArray>("bytes");
    const int v12 = QDataStream::Qt_4_8;
    const int v13 = QDataStream::Qt_5_0;
    const int v17 = QDataStream::Qt_5_6;

    for (const int version : {v12, v13, v17}) {
        // 7 lies above and -100 below the Qt::TimeSpec values, which run from 0 to 3. The negative
        // one catches a check of the upper bound alone.
        QTest::addRow("time-spec 7, version %d", version) << version << dateTimeEntry(version, 7);
        QTest::addRow("time-spec -100, version %d", version)
            << version << dateTimeEntry(version, -100);
        // The count is followed by nothing. It must be refused as such, not used to reserve memory
        // or to loop.
        QTest::addRow("map count 2^31, version %d", version)
            << version << streamed(version, [](QDataStream &s) { s << quint32(0x7fffffff); });
        QTest::addRow("string list count 2^31, version %d", version)
            << version << oneEntry(version, QMetaType::QStringList, [](QDataStream &s) {
                   s << quint32(0x7fffffff);
               });
        QTest::addRow("variant list count 2^30, version %d", version)
            << version << oneEntry(version, QMetaType::QVariantList, [](QDataStream &s) {
                   s << quint32(0x40000000) << quint32(0);
               });
        QTest::addRow("string longer than the bytes, version %d", version)
            << version << oneEntry(version, QMetaType::QString, [](QDataStream &s) {
                   // The length counts bytes and is even, so it passes as whole UTF-16 units. What
                   // rules it out is that two bytes follow.
                   s << quint32(0x7ffffffe) << quint16('a');
               });
        QTest::addRow("odd string length, version %d", version)
            << version << oneEntry(version, QMetaType::QString, [](QDataStream &s) {
                   // Three bytes do follow, so the length fits the data; it is refused because
                   // UTF-16 units take two bytes each.
                   s << quint32(3) << quint16('a') << quint8(0);
               });
        QTest::addRow("byte array longer than the bytes, version %d", version)
            << version << oneEntry(version, QMetaType::QByteArray, [](QDataStream &s) {
                   // Read as a signed number this length is -16, which a plain "longer than the
                   // rest" test would let through. It also isn't 0xffffffff, the mark of a null
                   // byte array.
                   s << quint32(0xfffffff0) << quint32(0);
               });
        QTest::addRow("time past midnight, version %d", version)
            << version << oneEntry(version, QMetaType::QTime, [](QDataStream &s) {
                   // A day has 24 * 3600 * 1000 = 86400000 ms, so the last valid value is
                   // 86399999.
                   s << quint32(86400000);
               });
        QTest::addRow("image, version %d", version)
            << version << oneEntry(version, QMetaType::QImage, [](QDataStream &s) {
                   s << quint32(0) << quint32(0);
               });
        // Formats before version 13 write 127 for a user type, later ones the type's id. The name
        // of the type follows in both.
        QTest::addRow("user type, version %d", version)
            << version << oneEntry(version, version < v13 ? 127 : QMetaType::User,
                                   [](QDataStream &s) { s << QByteArray("QObject*"); });
        QTest::addRow("colour spec 9, version %d", version)
            << version << oneEntry(version, QMetaType::QColor, [](QDataStream &s) {
                   // A spec byte and five 16-bit channels are the full size of a colour, so the
                   // spec is the one thing wrong here.
                   s << qint8(9) << quint16(0) << quint16(0) << quint16(0) << quint16(0)
                     << quint16(0);
               });
    }
    // Left to version 13, because the number needs more than the 32 bits that the older date has.
    QTest::newRow("date far past any calendar")
        << v13 << oneEntry(v13, QMetaType::QDate, [](QDataStream &s) {
               s << qint64(784354017364LL);
           });
    QTest::newRow("offset of 30 hours")
        << v17 << oneEntry(v17, QMetaType::QDateTime, [](QDataStream &s) {
               // 30 * 3600 is 108000 seconds, more than a whole day, in a field that could hold
               // far larger numbers.
               s << qint64(QDate(2020, 1, 1).toJulianDay()) << quint32(0)
                 << qint8(Qt::OffsetFromUTC) << qint32(30 * 3600);
           });
    QTest::newRow("unknown zone")
        << v17 << oneEntry(v17, QMetaType::QDateTime, [](QDataStream &s) {
               // The name is well formed and complete, so the refusal depends on looking the zone
               // up.
               s << qint64(QDate(2020, 1, 1).toJulianDay()) << quint32(0)
                 << qint8(Qt::TimeZone) << QStringLiteral("Nowhere/Atlantis");
           });
    // Each round adds the type, the null flag and a count of 1, so the next round becomes the
    // single item of that list. A reader that calls itself for each level needs a limit on the
    // depth.
    QByteArray deep = streamed(v13, [](QDataStream &s) { s << quint32(1) << QStringLiteral("k"); });
    for (int i = 0; i < 100; ++i)
        deep += streamed(v13, [](QDataStream &s) {
            s << quint32(QMetaType::QVariantList) << qint8(0) << quint32(1);
        });
    QTest::newRow("lists nested 100 deep") << v13 << deep;
}

void TestAttribBytes::hostileBytesAreRefused()
{
    QFETCH(int, version);
    QFETCH(QByteArray, bytes);
    // Starts with an entry, so the test sees that a refused read empties the map and doesn't leave
    // the old content behind.
    QVariantMap map{{QStringLiteral("old"), 1}};
    QString error;
    QVERIFY(!AttribBytesReader::readMap(bytes, version, map, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(map, QVariantMap());
    QCOMPARE(attribsFromBytes(bytes, version), QVariantMap());
}

void TestAttribBytes::everyTruncationIsRefused()
{
    const QVariantMap map{{QStringLiteral("when"), QDateTime(QDate(2016, 1, 2), QTime(3, 4))},
                          {QStringLiteral("words"), QStringList{QStringLiteral("a")}},
                          {QStringLiteral("n"), 12}};
    for (const int version : {int(QDataStream::Qt_4_8), int(QDataStream::Qt_5_0),
                              int(QDataStream::Qt_5_6)}) {
        const QByteArray bytes = mapBytes(version, map);
        // Runs from 0 bytes to one short of the full size. Even the 0 is an error, since an empty
        // map still has its four-byte count.
        for (int size = 0; size < bytes.size(); ++size) {
            QVariantMap read;
            QVERIFY2(!AttribBytesReader::readMap(bytes.left(size), version, read),
                     qPrintable(QStringLiteral("%1 of %2 bytes").arg(size).arg(bytes.size())));
        }
    }
}

void TestAttribBytes::eitherKeyOrderReads()
{
    const int version = QDataStream::Qt_5_0;
    // Writes the entries in the order given, which a QVariantMap can't do because it sorts its
    // keys. Each value is the length of its key: "a" gives 1 and "bb" gives 2.
    const auto entries = [version](const QStringList &keys) {
        return streamed(version, [&keys](QDataStream &s) {
            s << quint32(keys.size());
            for (const QString &key : keys)
                s << key << QVariant(key.size());
        });
    };
    const QVariantMap expected{{QStringLiteral("a"), 1}, {QStringLiteral("bb"), 2}};
    QCOMPARE(attribsFromBytes(entries({QStringLiteral("a"), QStringLiteral("bb")}), version),
             expected);
    QCOMPARE(attribsFromBytes(entries({QStringLiteral("bb"), QStringLiteral("a")}), version),
             expected);
}

void TestAttribBytes::refusedAttribsKeepTheRestOfTheDescriptor()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.descr"));
    BaseDocumentDescr written;
    written.title = QStringLiteral("kept");
    written.createdAt = QDateTime(QDate(2020, 1, 2), QTime(3, 4));
    {
        QSettings settings(path, QSettings::IniFormat);
        QVERIFY(writeDocumentDescr(written, settings));
        // Comes after writeDocumentDescr() so that it replaces the attributes written there. The
        // end of the block destroys the QSettings, which saves the file before it is read again.
        settings.setValue(QStringLiteral("document/moreAttribs"),
                          dateTimeEntry(QDataStream::Qt_5_0, 7));
    }
    BaseDocumentDescr read;
    QSettings settings(path, QSettings::IniFormat);
    // Still a success: unreadable attributes cost the descriptor its moreAttribs and nothing else.
    QVERIFY(readDocumentDescr(read, settings));
    QCOMPARE(read.title, written.title);
    QCOMPARE(read.createdAt, written.createdAt);
    QCOMPARE(read.moreAttribs, QVariantMap());
}

void TestAttribBytes::forgedIniValuesAreLeftOut_data()
{
    QTest::addColumn<QByteArray>("value");
    // Qt's INI form of a date-time with spec byte 7 and of a string list claiming 2^31 items.
    QTest::newRow("date-time with time-spec 7")
        << QByteArray("@DateTime(\\0\\0\\0\\x10\\0\\0\\0\\0\\0\\0%\\x8e\\xd9\\x3\\xb2\\x9f\\xe8\\a)");
    QTest::newRow("string list counting 2^31")
        << QByteArray("@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)");
    // \x40 is the at-sign, and QSettings undoes such escapes before it looks for @Variant.
    // Searching the raw file for that word would miss this value.
    QTest::newRow("quoted and hex-escaped")
        << QByteArray("\"\\x40Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)\"");
    // D and a are escaped too because both are hex digits: left plain, they would be read as part
    // of the escape before them.
    QTest::newRow("no plain at-sign in the file")
        << QByteArray("\\x40\\x44\\x61teTime(\\0\\0\\0\\x10\\0\\0\\0\\0\\0\\0%\\x8e\\xd9\\x3\\xb2\\x9f\\xe8\\a)");
    // A comma makes the value a list whose items are decoded one by one, so looking at the start
    // of the value isn't enough.
    QTest::newRow("second item of a list")
        << QByteArray("a, @Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)");
    QTest::newRow("image") << QByteArray("@Variant(\\0\\0\\0\\x46\\0\\0\\0\\0)");
}

void TestAttribBytes::forgedIniValuesAreLeftOut()
{
    QFETCH(QByteArray, value);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("record.object"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Good entries surround the tested one. The date under "when" differs from the first data row
    // in its last byte alone, the spec, so the check has to judge values and not just drop dates.
    file.write("[General]\nbad=" + value + "\ntitle=kept\nwhen=@DateTime(\\0\\0\\0\\x10\\0\\0\\0\\0"
               "\\0\\0%\\x8e\\xd9\\x3\\xb2\\x9f\\xe8\\0)\n");
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!IniValues::check(file.readAll()).isEmpty());
    const CheckedIniFile checked(path);
    QVERIFY(!checked.refused().isEmpty());
    // Another path means that the file can't be read in place, so the settings below must open
    // checked.path(). As checked is declared first, it also outlives them.
    QVERIFY(checked.path() != path);
    const QSettings settings(checked.path(), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("title")).toString(), QStringLiteral("kept"));
    QVERIFY(settings.value(QStringLiteral("when")).toDateTime().isValid());
    const QVariant bad = settings.value(QStringLiteral("bad"));
    QVERIFY(!bad.toDateTime().isValid());
    // The key must still give text: a missing one would return an invalid QVariant and fail here.
    QVERIFY(bad.userType() == QMetaType::QString || bad.userType() == QMetaType::QStringList);
    // What is left can be written out again.
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream << bad << settings.value(QStringLiteral("when"));
    QCOMPARE(stream.status(), QDataStream::Ok);
}

void TestAttribBytes::cleanIniFileIsReadInPlace()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("attrs"));
    {
        // The block ends the QSettings and thereby writes the file before it is checked.
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(QStringLiteral("when"), QDateTime::currentDateTime());
        settings.setValue(QStringLiteral("day"), QDate(2020, 1, 1));
        settings.setValue(QStringLiteral("words"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
        // Eleven bytes with the text "@Variant(" inside them. As part of a byte array it is plain
        // data and must not get the file refused.
        settings.setValue(QStringLiteral("bytes"), QByteArray("\0\1@Variant(", 11));
        settings.setValue(QStringLiteral("attribs"), attribsToBytes({{QStringLiteral("k"), 1}}));
    }
    const CheckedIniFile checked(path);
    QCOMPARE(checked.refused(), QString());
    // The same path shows that no cleaned copy was put in the file's place.
    QCOMPARE(checked.path(), path);
}

LUMENHALL_TEST_MAIN(TestAttribBytes)
#include "tst_attribbytes.moc"
