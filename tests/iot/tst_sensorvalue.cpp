/*
 * Checks how SensorValue objects, made by a factory from a short type text, take in decimal text
 * arguments or raw bytes and give them back. Most tests are pairs: a _data slot fills a table of
 * rows, and the slot of the same name runs once per row on a freshly made value. A row says
 * whether the input must be accepted and what the value must hold afterwards, also after a
 * refusal, when one packet of zeros is expected. No test depends on another; the locale test
 * changes process-wide settings and puts them back before it checks anything.
 */
#include "sensorvalue.h"
#include "testhome.h"

#include <QApplication>
#include <QLocale>
#include <QtTest>

#include <clocale>
#include <limits>
#include <memory>

namespace {

// A mistyped type text is an error in the test itself, so qFatal aborts the run instead of letting
// a half-read type reach the factory.
SensorDef::Type typeOf(const char *text)
{
    SensorDef::Type type;
    if (!type.fromString(text))
        qFatal("bad type text in test: %s", text);
    return type;
}

// The factory hands out a raw pointer that the caller must delete, hence the unique_ptr. It can
// also return null, as factoryRefuses() shows, and most callers here dereference the result
// unchecked, so pass only type texts the factory accepts.
std::unique_ptr<SensorValue> valueOf(const char *typeText)
{
    return std::unique_ptr<SensorValue>(SensorValue::createSensorValue(typeOf(typeText)));
}

// The rows split their hex into adjacent literals, one per field. The compiler joins them, so
// "0100" "ffff" arrives here as one string and gives four bytes.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// The decimal text one further from zero than the given one ("255" gives "256", "-128" gives
// "-129"), so that the number just beyond a limit is written even for 64-bit limits.
QByteArray oneFurther(const QByteArray &text)
{
    QByteArray digits = text;
    // Adds one by hand, as on paper: trailing nines become zeros and the carry moves left, so
    // "1299" turns to "1200" and i stops at the 2, which then becomes 3.
    int i = digits.size() - 1;
    for (; i >= 0 && digits.at(i) == '9'; --i)
        digits[i] = '0';
    // The carry ran off the digits, so a new leading 1 is needed, after the sign if there is one:
    // "99" became "00" and gives "100"; "-9" became "-0" and gives "-10".
    if (i < 0 || digits.at(i) == '-')
        digits.insert(i + 1, '1');
    else
        digits[i] = char(digits.at(i) + 1);
    return digits;
}

// The rows of one integer kind: its limits are taken and given back unchanged, the numbers
// just beyond them, signs and blanks are refused.
template<typename T>
void addIntegerRows(const char *kind)
{
    // For the 8-bit kinds T is a character type, but the argument is promoted to int, so number()
    // writes "-128" and not a single character.
    const QByteArray min = QByteArray::number(std::numeric_limits<T>::min());
    const QByteArray max = QByteArray::number(std::numeric_limits<T>::max());
    // Puts the kind before the row name, as in "s8 max+1", so the rows of the eight calls stay
    // distinct. The return type must be spelled out: deduction would drop the reference, and <<
    // has to fill the row that QtTest keeps.
    const auto row = [kind](const char *what) -> QTestData & {
        return QTest::newRow(QByteArray(kind).append(' ').append(what).constData());
    };
    row("min") << QByteArray(kind) << min << true;
    row("max") << QByteArray(kind) << max << true;
    row("zero") << QByteArray(kind) << QByteArray("0") << true;
    row("max+1") << QByteArray(kind) << oneFurther(max) << false;
    // An unsigned minimum is "0", and oneFurther("0") would be "1", a valid number. So "-1" stands
    // in as the number below the range, while s8 gets "-129".
    row("min-1") << QByteArray(kind) << (std::numeric_limits<T>::is_signed ? oneFurther(min) : QByteArray("-1")) << false;
    // Too large even for 64 bits, so the conversion must notice its own overflow; comparing an
    // already converted number with the limits of the kind would come too late.
    row("far beyond") << QByteArray(kind) << QByteArray("100000000000000000000000") << false;
    // From here on the rows pin down a grammar stricter than that of strtoll, which would skip
    // leading blanks, take a plus sign and stop quietly at trailing characters.
    row("plus") << QByteArray(kind) << QByteArray("+1") << false;
    row("minus alone") << QByteArray(kind) << QByteArray("-") << false;
    row("two minus") << QByteArray(kind) << QByteArray("--1") << false;
    row("leading blank") << QByteArray(kind) << " " + max << false;
    row("trailing blank") << QByteArray(kind) << max + " " << false;
    row("blank only") << QByteArray(kind) << QByteArray(" ") << false;
    row("trailing garbage") << QByteArray(kind) << QByteArray("12x") << false;
    row("decimal point") << QByteArray(kind) << QByteArray("1.0") << false;
    // The length 2 is needed: without it the constructor would stop at the NUL and the row would
    // hold a plain "1", which is valid.
    row("trailing nul") << QByteArray(kind) << QByteArray("1\0", 2) << false;
}

} // namespace

// QtTest runs each private slot as a test, except those ending in _data, which it calls first to
// fill the table for their namesake. The class has no fields, so nothing carries over from one row
// to the next.
class TestSensorValue : public QObject
{
    Q_OBJECT
private slots:
    void parseMsgArgs_data();
    void parseMsgArgs();
    void numberTexts_data();
    void numberTexts();
    void integerLimits_data();
    void integerLimits();
    void outOfRangeElementFailsValue();
    void parseBinary_data();
    void parseBinary();
    void textValues();
    void factoryRefuses_data();
    void factoryRefuses();
    void cloneIsIndependent();
    void germanLocaleChangesNothing();
};

// Argument counts one off for each packing and time kind, and the written form given back.
void TestSensorValue::parseMsgArgs_data()
{
    // In the type texts, d3 means three elements per packet, sv exactly one packet, pv any number
    // of packets including none, nt no time, and lt or gt a time as the first argument.
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<bool>("ok");
    // Refused rows expect 1 packet and time 0 even for pv types, so a failed parse must not leave
    // a partial packet count or the time it had already read.
    QTest::addColumn<int>("packets");
    QTest::addColumn<qint64>("timestamp");
    QTest::newRow("single") << QByteArray("u16_d3_sv_nt") << QByteArrayList{"1", "2", "3"} << true << 1 << qint64(0);
    QTest::newRow("single one short") << QByteArray("u16_d3_sv_nt") << QByteArrayList{"1", "2"} << false << 1 << qint64(0);
    QTest::newRow("single one long") << QByteArray("u16_d3_sv_nt") << QByteArrayList{"1", "2", "3", "4"} << false << 1 << qint64(0);
    // The time is a signed number: "-5" is taken from the front and the two remaining arguments
    // fill the single packet.
    QTest::newRow("single time") << QByteArray("s32_d2_sv_lt") << QByteArrayList{"-5", "1", "2"} << true << 1 << qint64(-5);
    QTest::newRow("single time one short") << QByteArray("s32_d2_sv_lt") << QByteArrayList{"5", "1"} << false << 1 << qint64(0);
    QTest::newRow("single time one long") << QByteArray("s32_d2_sv_gt") << QByteArrayList{"5", "1", "2", "3"} << false << 1 << qint64(0);
    // One time argument, then 4 elements at 2 per packet make 2 packets. The two rows below leave
    // 3 and 5 elements, which do not divide by 2.
    QTest::newRow("packets") << QByteArray("s32_d2_pv_gt") << QByteArrayList{"777", "1", "2", "3", "4"} << true << 2 << qint64(777);
    QTest::newRow("packets one short") << QByteArray("s32_d2_pv_gt") << QByteArrayList{"777", "1", "2", "3"} << false << 1 << qint64(0);
    QTest::newRow("packets one long") << QByteArray("s32_d2_pv_gt") << QByteArrayList{"777", "1", "2", "3", "4", "5"} << false << 1 << qint64(0);
    // A packet type may carry no packets at all, but its time is still mandatory: "777" alone is
    // accepted with 0 packets, while the empty list in the next row is refused.
    QTest::newRow("time only") << QByteArray("s32_d2_pv_gt") << QByteArrayList{"777"} << true << 0 << qint64(777);
    QTest::newRow("no time no args") << QByteArray("s32_d2_pv_gt") << QByteArrayList{} << false << 1 << qint64(0);
    QTest::newRow("packets no time") << QByteArray("f64_d2_pv_nt") << QByteArrayList{"1", "2", "3", "4", "5", "6"} << true << 3 << qint64(0);
    QTest::newRow("packets no time one long") << QByteArray("f64_d2_pv_nt") << QByteArrayList{"1", "2", "3"} << false << 1 << qint64(0);
    QTest::newRow("empty packet value") << QByteArray("f64_d2_pv_nt") << QByteArrayList{} << true << 0 << qint64(0);
    QTest::newRow("bad time") << QByteArray("u8_sv_lt") << QByteArrayList{"12x", "1"} << false << 1 << qint64(0);
    // This is 2 to the power of 63, one more than a qint64 can hold.
    QTest::newRow("time beyond 64 bits") << QByteArray("u8_sv_lt") << QByteArrayList{"9223372036854775808", "1"} << false << 1 << qint64(0);
    // The explicit length keeps the NUL inside the text. Text elements may hold any bytes and may
    // be empty, where a number element must not be.
    QTest::newRow("text with nul") << QByteArray("txt_d2_sv_nt") << QByteArrayList{QByteArray("a\0b", 3), ""} << true << 1 << qint64(0);
}

void TestSensorValue::parseMsgArgs()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArrayList, args);
    QFETCH(bool, ok);
    QFETCH(int, packets);
    QFETCH(qint64, timestamp);
    auto value = valueOf(type.constData());
    QVERIFY(value);
    QCOMPARE(value->parseMsgArgs(args), ok);
    // The count is unsigned and the column an int; QCOMPARE wants both sides to be of the same
    // type, hence the cast.
    QCOMPARE(int(value->packetCount()), packets);
    QCOMPARE(value->timestamp(), timestamp);
    if (ok) {
        QCOMPARE(value->isEmpty(), packets == 0);
        // Works only because the accepted rows write their numbers just as the value does. A text
        // such as "0.1" comes back with more digits and belongs in numberTexts_data().
        QCOMPARE(value->toMessageArgs(), args);
    }
}

void TestSensorValue::numberTexts_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    // What the element reads as afterwards. A refused text must leave "0", not the digits read so
    // far or a wrapped number.
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<double>("asDouble");
    // Stored in 8 bits, 300 would wrap to 44. In the next row 256 would wrap to 0, which looks
    // just like a refused element, so only the ok column tells the two apart.
    QTest::newRow("s8 300 refused") << QByteArray("s8") << QByteArray("300") << false << QByteArray("0") << 0.0;
    QTest::newRow("u8 256 refused") << QByteArray("u8") << QByteArray("256") << false << QByteArray("0") << 0.0;
    QTest::newRow("s8 -1") << QByteArray("s8") << QByteArray("-1") << true << QByteArray("-1") << -1.0;
    // Fits neither 8 nor 16 bits, so a detour through a 16-bit number would wrap it before a check
    // against the s8 limits could see it.
    QTest::newRow("s8 beyond 16 bits") << QByteArray("s8") << QByteArray("40000") << false << QByteArray("0") << 0.0;
    QTest::newRow("u8 255") << QByteArray("u8") << QByteArray("255") << true << QByteArray("255") << 255.0;
    QTest::newRow("u8 -1") << QByteArray("u8") << QByteArray("-1") << false << QByteArray("0") << 0.0;
    QTest::newRow("s16 min") << QByteArray("s16") << QByteArray("-32768") << true << QByteArray("-32768") << -32768.0;
    QTest::newRow("s16 beyond") << QByteArray("s16") << QByteArray("32768") << false << QByteArray("0") << 0.0;
    QTest::newRow("u16 beyond") << QByteArray("u16") << QByteArray("65536") << false << QByteArray("0") << 0.0;
    QTest::newRow("s32 beyond") << QByteArray("s32") << QByteArray("2147483648") << false << QByteArray("0") << 0.0;
    QTest::newRow("u32 max") << QByteArray("u32") << QByteArray("4294967295") << true << QByteArray("4294967295") << 4294967295.0;
    QTest::newRow("s64 min") << QByteArray("s64") << QByteArray("-9223372036854775808") << true << QByteArray("-9223372036854775808") << -9223372036854775808.0;
    // A double cannot hold this number; the literal rounds to 2 to the power of 64. The exact
    // digits are therefore checked by the written column alone.
    QTest::newRow("u64 max") << QByteArray("u64") << QByteArray("18446744073709551615") << true << QByteArray("18446744073709551615") << 18446744073709551615.0;
    QTest::newRow("u64 beyond") << QByteArray("u64") << QByteArray("18446744073709551616") << false << QByteArray("0") << 0.0;
    QTest::newRow("leading blank") << QByteArray("s32") << QByteArray(" 5") << false << QByteArray("0") << 0.0;
    QTest::newRow("trailing blank") << QByteArray("s32") << QByteArray("5 ") << false << QByteArray("0") << 0.0;
    QTest::newRow("plus") << QByteArray("s32") << QByteArray("+5") << false << QByteArray("0") << 0.0;
    QTest::newRow("hex") << QByteArray("u32") << QByteArray("0x10") << false << QByteArray("0") << 0.0;
    QTest::newRow("exponent") << QByteArray("s64") << QByteArray("1e3") << false << QByteArray("0") << 0.0;
    QTest::newRow("empty") << QByteArray("s16") << QByteArray("") << false << QByteArray("0") << 0.0;
    // The nearest float to 0.1 is widened to double and written with 17 significant digits, which
    // is why the error of the float shows. 17 digits are enough for a double to read back as the
    // same number.
    QTest::newRow("f32 0.1") << QByteArray("f32") << QByteArray("0.1") << true << QByteArray("0.10000000149011612") << double(0.1f);
    QTest::newRow("f64 0.1") << QByteArray("f64") << QByteArray("0.1") << true << QByteArray("0.10000000000000001") << 0.1;
    QTest::newRow("f64 exponent") << QByteArray("f64") << QByteArray("1e300") << true << QByteArray("1.0000000000000001e+300") << 1e300;
    QTest::newRow("f64 integer") << QByteArray("f64") << QByteArray("25") << true << QByteArray("25") << 25.0;
    QTest::newRow("f64 comma") << QByteArray("f64") << QByteArray("2,5") << false << QByteArray("0") << 0.0;
    // strtod would take "nan" and "inf" as numbers; here only finite numbers count.
    QTest::newRow("f64 nan") << QByteArray("f64") << QByteArray("nan") << false << QByteArray("0") << 0.0;
    QTest::newRow("f64 inf") << QByteArray("f64") << QByteArray("inf") << false << QByteArray("0") << 0.0;
    QTest::newRow("f64 1e999") << QByteArray("f64") << QByteArray("1e999") << false << QByteArray("0") << 0.0;
    // Fits a double but not a float, whose largest value is about 3.4e38, so the range check has
    // to be that of the element type.
    QTest::newRow("f32 1e39") << QByteArray("f32") << QByteArray("1e39") << false << QByteArray("0") << 0.0;
    QTest::newRow("f32 blank") << QByteArray("f32") << QByteArray(" 1") << false << QByteArray("0") << 0.0;
}

void TestSensorValue::numberTexts()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(QByteArray, written);
    QFETCH(double, asDouble);
    auto value = valueOf(type.constData());
    // Type texts without further parts take exactly one argument: one element, one packet, no
    // time.
    QCOMPARE(value->parseMsgArgs({text}), ok);
    // Read after a refusal too, so the value must still have a packet 0 with an element 0 in it.
    QCOMPARE(value->elementText(0, 0), written);
    // QCOMPARE on doubles allows a tiny relative difference, so the text comparison before it is
    // the stricter of the two.
    QCOMPARE(value->elementToDouble(0, 0), asDouble);
    QCOMPARE(value->elementsAsText(), QByteArrayList{written});
}

void TestSensorValue::integerLimits_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    // The template argument supplies the limits and the text picks the value's type. The two must
    // match, or the rows would test the limits of another kind.
    addIntegerRows<qint8>("s8");
    addIntegerRows<quint8>("u8");
    addIntegerRows<qint16>("s16");
    addIntegerRows<quint16>("u16");
    addIntegerRows<qint32>("s32");
    addIntegerRows<quint32>("u32");
    addIntegerRows<qint64>("s64");
    addIntegerRows<quint64>("u64");
}

// A number the element type cannot hold is refused, never stored wrapped; what is taken
// comes back as the same text and the same number.
void TestSensorValue::integerLimits()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    auto value = valueOf(type.constData());
    QCOMPARE(value->parseMsgArgs({text}), ok);
    if (ok) {
        QCOMPARE(value->toMessageArgs(), QByteArrayList{text});
        // For 64-bit limits both sides round: 9223372036854775807 becomes 2 to the power of 63 as
        // a double either way.
        QCOMPARE(value->elementToDouble(0, 0), text.toDouble());
    } else {
        QCOMPARE(value->elementText(0, 0), QByteArray("0"));
    }
}

// One element beyond its type's range fails the whole value, wherever it stands.
void TestSensorValue::outOfRangeElementFailsValue()
{
    auto value = valueOf("u8_d3_pv_lt");
    // "7" is the time, so six elements make two packets of three. 255 is the largest u8 and must
    // still pass.
    QVERIFY(value->parseMsgArgs({"7", "1", "2", "255", "4", "5", "6"}));
    QCOMPARE(value->packetCount(), 2u);
    // Reuses a value that holds good data, and puts the bad number in the middle of the second
    // packet, so a check of the first element or the first packet alone would miss it.
    QVERIFY(!value->parseMsgArgs({"7", "1", "2", "3", "4", "256", "6"}));
    auto signedValue = valueOf("s16_d2_sv_nt");
    QVERIFY(!signedValue->parseMsgArgs({"-32769", "0"}));
}

void TestSensorValue::parseBinary_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("packets");
    QTest::addColumn<QByteArrayList>("args");
    // Numbers are little-endian and the time takes the first 8 bytes: 09 01 and six zero bytes are
    // 0x0109, or 265; 01 00 is 1; ff ff is 65535.
    QTest::newRow("u16 with time") << QByteArray("u16_d2_sv_gt") << hex("0901000000000000" "0100" "ffff") << true << 1
                                   << QByteArrayList{"265", "1", "65535"};
    QTest::newRow("u16 one short") << QByteArray("u16_d2_sv_gt") << hex("0901000000000000" "0100" "ff") << false << 1 << QByteArrayList{};
    QTest::newRow("u16 one long") << QByteArray("u16_d2_sv_gt") << hex("0901000000000000" "0100" "ffff00") << false << 1 << QByteArrayList{};
    // Four bytes per float, lowest byte first: 00 00 80 3f is 0x3f800000, or 1. The 16 bytes at 8
    // per packet give 2 packets; the 12 bytes of the next row would give one and a half and are
    // refused.
    QTest::newRow("f32 packets") << QByteArray("f32_d2_pv_nt") << hex("0000803f" "00000040" "000040c0" "00000000") << true << 2
                                 << QByteArrayList{"1", "2", "-3", "0"};
    QTest::newRow("f32 packets 12 bytes") << QByteArray("f32_d2_pv_nt") << hex("0000803f" "00000040" "000040c0") << false << 1 << QByteArrayList{};
    QTest::newRow("f32 packets one long") << QByteArray("f32_d2_pv_nt") << hex("0000803f" "00000040" "00") << false << 1 << QByteArrayList{};
    // The 8 bytes read as a signed time of -2 and nothing follows, which is a packet type with 0
    // packets. One byte less and the time itself is incomplete.
    QTest::newRow("packets time only") << QByteArray("s8_d3_pv_lt") << hex("feffffffffffffff") << true << 0 << QByteArrayList{"-2"};
    QTest::newRow("packets time short") << QByteArray("s8_d3_pv_lt") << hex("feffffffffffff") << false << 1 << QByteArrayList{};
    QTest::newRow("s64") << QByteArray("s64") << hex("0000000000000080") << true << 1 << QByteArrayList{"-9223372036854775808"};
    QTest::newRow("s64 one short") << QByteArray("s64") << hex("00000000000000") << false << 1 << QByteArrayList{};
    // Text elements have no binary form, so the bytes are refused whatever they are, and so is
    // empty data in the next row.
    QTest::newRow("txt") << QByteArray("txt") << QByteArray("abc") << false << 1 << QByteArrayList{};
    QTest::newRow("txt empty") << QByteArray("txt_pv") << QByteArray() << false << 1 << QByteArrayList{};
}

void TestSensorValue::parseBinary()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, data);
    QFETCH(bool, ok);
    QFETCH(int, packets);
    QFETCH(QByteArrayList, args);
    auto value = valueOf(type.constData());
    QCOMPARE(value->parseBinary(data), ok);
    QCOMPARE(int(value->packetCount()), packets);
    // The args of refused rows are only fillers and must not be compared.
    if (!ok)
        return;
    QCOMPARE(value->toMessageArgs(), args);
    const int header = value->type().hasTimestamp() ? 8 : 0;
    // rawData() holds the elements without the 8-byte time, in the same byte order as the input.
    QCOMPARE(value->rawData(), data.mid(header));
    // And the text form reads back to the same value.
    auto again = valueOf(type.constData());
    QVERIFY(again->parseMsgArgs(args));
    QVERIFY(again->equals(*value));
}

void TestSensorValue::textValues()
{
    auto value = valueOf("txt_d2_pv_lt");
    // A time and then two packets of two texts. NUL, "|", a line end and an empty text are what a
    // line protocol with separators trips over; the value has to keep them as they are, with no
    // escaping of its own.
    const QByteArrayList args{"12", QByteArray("a\0b", 3), "|", "\n", ""};
    QVERIFY(value->parseMsgArgs(args));
    QCOMPARE(value->packetCount(), 2u);
    // textAt() belongs to the text class only, so the cast also proves that the factory chose that
    // class. The pointer is borrowed; value keeps ownership.
    auto *text = dynamic_cast<SensorValueText *>(value.get());
    QVERIFY(text);
    QCOMPARE(text->textAt(0, 0), QByteArray("a\0b", 3));
    QCOMPARE(text->textAt(1, 1), QByteArray(""));
    // Text counts as 0.0 and has no raw bytes, so callers that expect numbers get neutral results
    // instead of a failure.
    QCOMPARE(value->elementToDouble(0, 0), 0.0);
    QCOMPARE(value->rawData(), QByteArray());
    QCOMPARE(value->toMessageArgs(), args);
}

void TestSensorValue::factoryRefuses_data()
{
    QTest::addColumn<int>("numType");
    // These types are built field by field, so the columns can hold kinds and dimensions directly;
    // numType is an int to allow a 12 that is no element kind.
    QTest::addColumn<quint32>("dim");
    QTest::addColumn<bool>("made");
    QTest::newRow("no element type") << 0 << 1u << false;
    QTest::newRow("numType 12") << 12 << 1u << false;
    QTest::newRow("dimension 0") << int(SensorDef::F32) << 0u << false;
    // At 8 bytes per element this packet would take about 34 GB, so the size has to be judged
    // before memory is asked for.
    QTest::newRow("largest dimension") << int(SensorDef::F64) << 4294967295u << false;
    QTest::newRow("text of largest dimension") << int(SensorDef::TEXT) << 4294967295u << false;
    // The limit counts bytes, not elements, and 16 MiB itself is allowed. The next row has half as
    // many elements plus one, but at 2 bytes each they come to 16 MiB and 2 bytes.
    QTest::newRow("packet of 16 MiB") << int(SensorDef::U8) << 16u * 1024 * 1024 << true;
    QTest::newRow("packet over 16 MiB") << int(SensorDef::U16) << 8u * 1024 * 1024 + 1 << false;
}

void TestSensorValue::factoryRefuses()
{
    QFETCH(int, numType);
    QFETCH(quint32, dim);
    QFETCH(bool, made);
    SensorDef::Type type;
    type.numType = SensorDef::NumType(numType);
    type.dim = dim;
    // A refusal is a null pointer, which unique_ptr holds and deletes without harm.
    std::unique_ptr<SensorValue> value(SensorValue::createSensorValue(type));
    QCOMPARE(bool(value), made);
}

void TestSensorValue::cloneIsIndependent()
{
    auto value = valueOf("s16_d2_pv_gt");
    QVERIFY(value->parseMsgArgs({"9", "1", "2", "3", "4"}));
    // clone() hands its copy to the caller, who must delete it.
    std::unique_ptr<SensorValue> copy(value->clone());
    QVERIFY(copy->equals(*value));
    // Overwrites the original with other numbers and only one packet. A copy sharing its storage
    // would change too, in its numbers or in its packet count.
    QVERIFY(value->parseMsgArgs({"9", "5", "6"}));
    QVERIFY(!copy->equals(*value));
    // The parentheses keep the macro from splitting the braced list at its commas.
    QCOMPARE(copy->toMessageArgs(), (QByteArrayList{"9", "1", "2", "3", "4"}));
    QCOMPARE(copy->packetCount(), 2u);
}

// No number conversion follows the user's locale: a German default writes no decimal comma
// and reads none.
void TestSensorValue::germanLocaleChangesNothing()
{
    // A default-constructed QLocale is a copy of the current default, kept for putting it back.
    const QLocale oldDefault;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Copied into a QByteArray because the next setlocale() call may overwrite the text the
    // pointer refers to.
    const QByteArray oldNumeric = std::setlocale(LC_NUMERIC, nullptr);
    // Returns null and changes nothing if the system does not have this locale; the test then
    // still covers the Qt default.
    const bool haveCLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    auto value = valueOf("f64_d2_sv_gt");
    // Results are only collected here. A failing QVERIFY or QCOMPARE returns at once and would
    // leave the German locale on for the tests that follow.
    const bool parsedDot = value->parseMsgArgs({"1234567", "1.5", "-0.25"});
    const QByteArrayList written = value->toMessageArgs();
    const bool parsedComma = valueOf("f64")->parseMsgArgs({"1,5"});
    std::setlocale(LC_NUMERIC, oldNumeric.constData());
    QLocale::setDefault(oldDefault);
    QVERIFY(parsedDot);
    // The long time would show group separators, as in 1.234.567, and the elements a decimal
    // comma, if either locale took part in the writing.
    QCOMPARE(written, (QByteArrayList{"1234567", "1.5", "-0.25"}));
    QVERIFY(!parsedComma);
    if (!haveCLocale)
        qInfo("no de_DE C locale on this system: only the Qt default locale was German");
}

LUMENHALL_TEST_MAIN(TestSensorValue)
#include "tst_sensorvalue.moc"
