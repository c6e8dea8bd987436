/*
 * Checks SensorDef from the outside: reading type texts, reading sensor lists from XML and JSON,
 * and writing lists back as XML. Most tests compare against sensors built in code by sensor() and
 * expectedSensors(), or send written XML through the XML reader again and expect an equal list.
 * Description files come in through fixture(), and parseByName() picks the reader, so one test
 * body can serve both formats. The readers append to the list they are given, so each comparison
 * needs a list that starts out empty or has known contents.
 */
#include "sensordef.h"
#include "testhome.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QtTest>

#include <clocale>

namespace {

// Stops the whole run when the file can't be opened. Returning empty data instead would let the
// refusal tests pass for the wrong reason, since both readers must also refuse empty input.
QByteArray fixture(const QString &name)
{
    // The macro has to expand to a string literal, because it is joined to "/" at compile time.
    QFile file(QStringLiteral(IOT_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// Only the ending of the name counts: ".json" selects the JSON reader and anything else the XML
// reader. Rows with inline data can therefore use names such as "x.json" that belong to no file.
bool parseByName(const QString &name, const QByteArray &data, QList<SensorDef> &sensors)
{
    return name.endsWith(QLatin1String(".json")) ? SensorDef::parseJsonDescription(data, sensors)
                                                 : SensorDef::parseXmlDescription(data, sensors);
}

// Builds an expected sensor. The result of fromString() is not checked here, so pass only type
// texts that it accepts.
SensorDef sensor(const QByteArray &name, const char *type, const QByteArray &title = {},
                 const QByteArray &unit = {}, const QMap<QByteArray, QByteArray> &attributes = {})
{
    SensorDef s;
    s.name = name;
    s.type.fromString(type);
    s.title = title;
    s.unit = unit;
    s.attributes = attributes;
    return s;
}

QList<SensorDef> expectedSensors()
{
    // The unit literal is split before the C because C is a hex digit and would otherwise be taken
    // into the \xb0 escape.
    return {sensor("temp", "f32", "Temperature", "\xc2\xb0" "C", {{"max", "85"}, {"min", "-40"}}),
            sensor("acc", "s16_d3_pv_gt")};
}

} // namespace

// QtTest finds the tests through the private slots. It runs a slot whose name ends in _data before
// the slot it is named after, which then runs once for each row.
class TestSensorDef : public QObject
{
    Q_OBJECT
private slots:
    void typeFromString_data();
    void typeFromString();
    void typeProperties();
    void readDescription_data();
    void readDescription();
    void readingAppends();
    void refusedDescriptions_data();
    void refusedDescriptions();
    void hostileButReadable_data();
    void hostileButReadable();
    void jsonAttributeValues();
    void bothJsonRootsTakeTheLongOne();
    void hugeDescription();
    void dumpToXml_data();
    void dumpToXml();
    void metaType();
    void germanLocaleChangesNothing();
};

void TestSensorDef::typeFromString_data()
{
    // The type of each streamed value must match its column, hence the explicit QByteArray(...)
    // and the u suffix on the dimensions. In rows where ok is false, written and dim are only
    // fillers: the test returns before comparing them.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<quint32>("dim");
    QTest::newRow("full") << QByteArray("s16_d3_pv_gt") << true << QByteArray("s16_d3_pv_gt") << 3u;
    QTest::newRow("any order") << QByteArray("gt_pv_d3_s16") << true << QByteArray("s16_d3_pv_gt") << 3u;
    QTest::newRow("d1 dropped") << QByteArray("f32_d1_sv_nt") << true << QByteArray("f32_sv_nt") << 1u;
    QTest::newRow("element type alone") << QByteArray("f32") << true << QByteArray("f32_sv_nt") << 1u;
    QTest::newRow("local time text") << QByteArray("txt_lt") << true << QByteArray("txt_sv_lt") << 1u;
    QTest::newRow("repeated parts: the last wins") << QByteArray("f32_u8_pv_sv_gt_nt_d2_d5") << true
                                                    << QByteArray("u8_d5_sv_nt") << 5u;
    // 4294967295 is the largest value 32 bits can hold; the row "dimension just beyond" uses the
    // next number and must be refused rather than wrap to 0.
    QTest::newRow("largest dimension") << QByteArray("u8_d4294967295") << true
                                       << QByteArray("u8_d4294967295_sv_nt") << 4294967295u;
    // Zero is accepted as text but gives an invalid type: fromString() returns true, while
    // isValid() is false and toString() is empty.
    QTest::newRow("dimension 0 reads, writes empty") << QByteArray("d0_u8") << true << QByteArray() << 0u;
    QTest::newRow("empty") << QByteArray() << false << QByteArray() << 0u;
    QTest::newRow("bar") << QByteArray("_") << false << QByteArray() << 0u;
    QTest::newRow("trailing bar") << QByteArray("f32_") << false << QByteArray() << 0u;
    QTest::newRow("empty part") << QByteArray("f32__sv") << false << QByteArray() << 0u;
    QTest::newRow("no element type") << QByteArray("sv_nt") << false << QByteArray() << 0u;
    QTest::newRow("upper case") << QByteArray("F32_SV_NT") << false << QByteArray() << 0u;
    QTest::newRow("unknown part") << QByteArray("f32_x") << false << QByteArray() << 0u;
    QTest::newRow("d alone") << QByteArray("f32_d") << false << QByteArray() << 0u;
    QTest::newRow("dimension beyond 32 bits") << QByteArray("d99999999999_f32") << false << QByteArray() << 0u;
    QTest::newRow("dimension just beyond") << QByteArray("d4294967296_f32") << false << QByteArray() << 0u;
    QTest::newRow("signed dimension") << QByteArray("d+3_f32") << false << QByteArray() << 0u;
    QTest::newRow("negative dimension") << QByteArray("d-3_f32") << false << QByteArray() << 0u;
}

void TestSensorDef::typeFromString()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(QByteArray, written);
    QFETCH(quint32, dim);
    SensorDef::Type type;
    // Starts from a type in which every part differs from the defaults. A successful read must
    // reset the parts its text leaves out: "f32" has to give f32_sv_nt with dimension 1, with
    // nothing left of d7, pv or lt.
    type.fromString("f64_d7_pv_lt");
    const SensorDef::Type before = type;
    QCOMPARE(type.fromString(text), ok);
    if (!ok) {
        QVERIFY(type == before);   // a failed text leaves the type as it was
        return;
    }
    QCOMPARE(type.toString(), written);
    QCOMPARE(type.dim, dim);
    QCOMPARE(type.isValid(), dim != 0);
}

void TestSensorDef::typeProperties()
{
    SensorDef::Type type;
    QVERIFY(!type.isValid());
    QCOMPARE(type.toString(), QByteArray());
    QVERIFY(type.fromString("u16_d2_sv_gt"));
    // The size is that of one element: u16 gives 2 even though the dimension is 2.
    QCOMPARE(type.valueSizeInBytes(), 2u);
    QVERIFY(type.hasFixedSize());
    QVERIFY(type.fromString("u16_pv"));
    // The same element type loses its fixed size once sv becomes pv, while txt has none even with
    // the default sv.
    QVERIFY(!type.hasFixedSize());
    QVERIFY(type.fromString("txt"));
    QVERIFY(!type.hasFixedSize());
    QCOMPARE(type.valueSizeInBytes(), 0u);
    SensorDef::Type other = type;
    QVERIFY(other == type);
    // "txt" reads as nt, so this changes exactly one part and shows that comparison takes tsType
    // into account.
    other.tsType = SensorDef::LOCAL_TIME;
    QVERIFY(other != type);
}

void TestSensorDef::readDescription_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"sensors_long.xml", "sensors_short.xml", "sensors_long.json", "sensors_short.json"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestSensorDef::readDescription()
{
    // All four descriptions must give the same list, so neither the format nor the long or short
    // spelling may show in the result.
    QFETCH(QString, name);
    QList<SensorDef> sensors;
    QVERIFY(parseByName(name, fixture(name), sensors));
    QCOMPARE(sensors, expectedSensors());
}

void TestSensorDef::readingAppends()
{
    QList<SensorDef> sensors{sensor("old", "u8")};
    QVERIFY(SensorDef::parseXmlDescription(fixture("sensors_long.xml"), sensors));
    // One sensor was there already and the description adds two. The empty roots below are valid
    // in both formats and leave the count at 3.
    QCOMPARE(sensors.size(), 3);
    QCOMPARE(sensors.first().name, QByteArray("old"));
    QVERIFY(SensorDef::parseXmlDescription("<sensors/>", sensors));
    QVERIFY(SensorDef::parseJsonDescription(R"({"sl": []})", sensors));
    QCOMPARE(sensors.size(), 3);
}

void TestSensorDef::refusedDescriptions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data");
    const char *fixtures[] = {"sensors_comment_beside_sensors.xml", "sensors_short_root_long_names.xml",
                              "sensors_short_root_long_names.json", "sensors_doctype_entities.xml",
                              "sensors_without_name.xml", "sensors_without_name.json",
                              "sensors_bad_type.json", "sensors_top_array.json",
                              "sensors_list_not_array.json", "sensors_text_in_root.xml"};
    // The fixture name also serves as the row name, and its ending selects the reader.
    for (const char *name : fixtures)
        QTest::newRow(name) << QString::fromLatin1(name) << fixture(QString::fromLatin1(name));
    QTest::newRow("not xml") << "x.xml" << QByteArray("{\"sensors\": []}");
    QTest::newRow("not json") << "x.json" << QByteArray("<sensors/>");
    QTest::newRow("empty xml") << "x.xml" << QByteArray();
    QTest::newRow("empty json") << "x.json" << QByteArray();
    QTest::newRow("other xml root") << "x.xml" << QByteArray("<controls/>");
    QTest::newRow("other json root") << "x.json" << QByteArray("{\"controls\": []}");
    // Forty bytes are too few for the two sensors that the whole fixture yields, so the text
    // breaks off before its root is closed.
    QTest::newRow("truncated xml") << "x.xml" << fixture("sensors_long.xml").left(40);
    QTest::newRow("truncated json") << "x.json" << fixture("sensors_long.json").left(40);
    // The first sensor is well formed; the unknown element after it must still make the whole read
    // fail.
    QTest::newRow("xml other element") << "x.xml" << QByteArray("<sensors><sensor name='a' type='f32'/><x/></sensors>");
    QTest::newRow("json sensor not object") << "x.json" << QByteArray("{\"sensors\": [\"temp\"]}");
    QTest::newRow("undeclared entity") << "x.xml" << QByteArray("<sensors><sensor name='&x;' type='f32'/></sensors>");
}

// The sensors before the fault may stay in the list; the reader says false and nothing crashes.
void TestSensorDef::refusedDescriptions()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    QList<SensorDef> sensors;
    QVERIFY(!parseByName(name, data, sensors));
}

void TestSensorDef::hostileButReadable_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("invalid utf-8 json") << "sensors_invalid_utf8.json";
    QTest::newRow("invalid utf-8 xml") << "sensors_invalid_utf8.xml";
}

// Invalid UTF-8 is either refused or read with replacement characters; what is read writes out.
void TestSensorDef::hostileButReadable()
{
    QFETCH(QString, name);
    QList<SensorDef> sensors;
    if (parseByName(name, fixture(name), sensors)) {
        QCOMPARE(sensors.size(), 1);
        QVERIFY(!sensors.first().name.isEmpty());
        // Whatever text the reader settled on must survive writing and a second read unchanged.
        QByteArray out;
        SensorDef::dumpToXml(out, sensors, false);
        QList<SensorDef> again;
        QVERIFY(SensorDef::parseXmlDescription(out, again));
        QCOMPARE(again, sensors);
    }
}

void TestSensorDef::jsonAttributeValues()
{
    QList<SensorDef> sensors;
    QVERIFY(SensorDef::parseJsonDescription(fixture("sensors_attribute_values.json"), sensors));
    QCOMPARE(sensors.size(), 1);
    // Comparing whole maps means that keys with an empty value must be present, not left out.
    // Numbers carry six significant digits: 1234567, for instance, would become 1.23457e+06.
    const QMap<QByteArray, QByteArray> expected{{"a", "2.5"}, {"b", "1.23457e+06"}, {"c", ""},
                                                {"d", ""}, {"e", ""}, {"f", "text"}, {"g", ""}};
    QCOMPARE(sensors.first().attributes, expected);
}

void TestSensorDef::bothJsonRootsTakeTheLongOne()
{
    QList<SensorDef> sensors;
    // The short root comes first in the text and still loses. The size of 1 also shows that the
    // two lists are not merged.
    QVERIFY(SensorDef::parseJsonDescription(
        R"({"sl": [{"n": "short", "t": "u8"}], "sensors": [{"name": "long", "type": "u8"}]})", sensors));
    QCOMPARE(sensors.size(), 1);
    QCOMPARE(sensors.first().name, QByteArray("long"));
}

void TestSensorDef::hugeDescription()
{
    QByteArray xml("<sensors>");
    QByteArray json("{\"sensors\": [");
    const int count = 100000;
    for (int i = 0; i < count; ++i) {
        // The padding makes each name 87 to 91 bytes long, which brings the XML to about 11.9
        // million bytes, above the minimum checked below.
        const QByteArray name = "sensor" + QByteArray::number(i) + QByteArray(80, 'x');
        xml += "<sensor name=\"" + name + "\" type=\"f32\"/>";
        json += (i ? ",{\"name\": \"" : "{\"name\": \"") + name + "\", \"type\": \"f32\"}";
    }
    xml += "</sensors>";
    json += "]}";
    QVERIFY(xml.size() > 10 * 1000 * 1000);
    QList<SensorDef> fromXml, fromJson;
    QVERIFY(SensorDef::parseXmlDescription(xml, fromXml));
    QVERIFY(SensorDef::parseJsonDescription(json, fromJson));
    QCOMPARE(fromXml.size(), count);
    QCOMPARE(fromJson, fromXml);
}

void TestSensorDef::dumpToXml_data()
{
    QTest::addColumn<bool>("shortStrings");
    QTest::addColumn<QByteArray>("xml");
    // The expected text fixes the layout byte for byte. Types are written in full, so "f32"
    // appears as f32_sv_nt; empty titles and units are left out; a sensor without attributes
    // closes itself; and attributes follow the key order of the QMap, max before min.
    QTest::newRow("long") << false
                          << QByteArray("<sensors>\n"
                                        " <sensor name=\"temp\" type=\"f32_sv_nt\" title=\"Temperature\" unit=\"\xc2\xb0" "C\">\n"
                                        "  <attributes max=\"85\" min=\"-40\"/>\n"
                                        " </sensor>\n"
                                        " <sensor name=\"acc\" type=\"s16_d3_pv_gt\"/>\n"
                                        "</sensors>\n");
    QTest::newRow("short") << true
                           << QByteArray("<sl>\n"
                                         " <s n=\"temp\" t=\"f32_sv_nt\" tl=\"Temperature\" u=\"\xc2\xb0" "C\">\n"
                                         "  <a max=\"85\" min=\"-40\"/>\n"
                                         " </s>\n"
                                         " <s n=\"acc\" t=\"s16_d3_pv_gt\"/>\n"
                                         "</sl>\n");
}

void TestSensorDef::dumpToXml()
{
    QFETCH(bool, shortStrings);
    QFETCH(QByteArray, xml);
    QByteArray out;
    SensorDef::dumpToXml(out, expectedSensors(), shortStrings);
    QCOMPARE(out, xml);
    QList<SensorDef> again;
    QVERIFY(SensorDef::parseXmlDescription(out, again));
    QCOMPARE(again, expectedSensors());

    // Texts the XML must escape come back unchanged.
    const QList<SensorDef> awkward{sensor("a<b>&\"'", "u8", "line\nbreak\ttab", "  ", {{"k", "v\"<&"}})};
    // The buffer still holds the previous document, so this passes only if dumpToXml() replaces
    // the contents. The line break and tab in the title need character references, because an XML
    // parser turns raw ones inside an attribute value into spaces.
    SensorDef::dumpToXml(out, awkward, shortStrings);
    // Without this the reader would append to the two sensors from the first round.
    again.clear();
    QVERIFY(SensorDef::parseXmlDescription(out, again));
    QCOMPARE(again, awkward);
}

void TestSensorDef::metaType()
{
    // The id found under the textual name must be the one that registration returns.
    QCOMPARE(QMetaType::type("SensorDef::Type"), SensorDef::Type::registerMetaType());
    SensorDef::Type type;
    type.fromString("u8_d3_pv_lt");
    const QVariant carried = QVariant::fromValue(type);
    QVERIFY(carried.value<SensorDef::Type>() == type);
}

void TestSensorDef::germanLocaleChangesNothing()
{
    const QLocale oldDefault;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Passing a null pointer only queries the locale. The returned string may be overwritten by
    // the next setlocale() call, so it is copied into a QByteArray first.
    const QByteArray oldNumeric = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    QList<SensorDef> sensors;
    const bool read = SensorDef::parseJsonDescription(fixture("sensors_attribute_values.json"), sensors);
    SensorDef::Type type;
    // A dimension of 1000 is large enough for a German group separator, as in 1.000, just as 2.5
    // would show a decimal comma.
    const bool typeRead = type.fromString("u8_d1000_pv");
    // Both settings apply to the whole process, and a failing QVERIFY or QCOMPARE returns at once.
    // The results are therefore kept in variables and checked only after the old locale is back,
    // so that a failure can't affect later tests.
    std::setlocale(LC_NUMERIC, oldNumeric.constData());
    QLocale::setDefault(oldDefault);
    QVERIFY(read);
    QCOMPARE(sensors.first().attributes.value("a"), QByteArray("2.5"));
    QCOMPARE(sensors.first().attributes.value("b"), QByteArray("1.23457e+06"));
    QVERIFY(typeRead);
    QCOMPARE(type.toString(), QByteArray("u8_d1000_pv_nt"));
}

LUMENHALL_TEST_MAIN(TestSensorDef)
#include "tst_sensordef.moc"
