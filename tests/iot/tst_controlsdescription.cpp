/*
 * Checks how controls descriptions are read from XML and JSON into a ControlsGroup tree, written
 * back as XML and copied. Texts come from fixture files or are built in place, go through
 * parseByName() or one of the parsers, and the result is compared with a tree put together by hand
 * or has to be refused. lampTree() is the shared reference: the readable fixtures must parse to
 * it, dumpXml() must print it and read back to it, and the copy test compares against a fresh one.
 * A change to it therefore has to be matched in the fixtures and in the expected dumps.
 */
#include "controlsdescription.h"
#include "testhome.h"

#include <QApplication>
#include <QFile>
#include <QtTest>

namespace {

// IOT_TEST_DATA is a string literal that the compiler joins with the slash. A missing file ends
// the run: as empty data it would be refused by the parser, and the tests of refused descriptions
// would pass without testing anything.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(IOT_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// Only the suffix counts, and whatever doesn't end in .json is read as XML. Rows with their data
// in place use names such as x.json just to choose the parser.
bool parseByName(const QString &name, const QByteArray &data, ControlsGroup &group)
{
    return name.endsWith(QLatin1String(".json")) ? ControlsDescription::parseJson(data, group)
                                                 : ControlsDescription::parseXml(data, group);
}

ControlParam param(const QByteArray &title, ControlParam::Type type, Qt::Orientation layout,
                   const QMap<QByteArray, QByteArray> &attributes)
{
    ControlParam p;
    p.title = title;
    p.type = type;
    p.layout = layout;
    p.attributes = attributes;
    return p;
}

// Returns a bare pointer that the caller has to hand on; the calls here pass it straight to a
// ControlsGroup::Element.
CommandControl *control(const QByteArray &title, const QByteArray &command, const QByteArray &button,
                        Qt::Orientation layout, const QList<ControlParam> &params)
{
    auto *c = new CommandControl;
    c->title = title;
    c->command = command;
    c->buttonText = button;
    c->layout = layout;
    c->params = params;
    return c;
}

// The tree every lamp fixture describes.
ControlsGroup lampTree()
{
    // The inner group is built first because the outer one takes a copy of it. Its layout is left
    // at the default, which the dump leaves out.
    ControlsGroup more;
    more.title = "More";
    more.elements.append(ControlsGroup::Element(control(
        "", "setLevel", "", Qt::Horizontal,
        {param("level", ControlParam::SLIDER, Qt::Horizontal, {{"min", "0"}, {"max", "100"}}),
         param("", ControlParam::HIDDEN, Qt::Vertical, {})})));
    ControlsGroup lamp;
    lamp.title = "Lamp";
    lamp.layout = Qt::Horizontal;
    lamp.elements.append(ControlsGroup::Element(control(
        "Power", "setPower", "Switch", Qt::Vertical,
        {param("on", ControlParam::CHECKBOX, Qt::Vertical, {{"onValue", "1"}, {"offValue", "0"}})})));
    // The element is given a heap copy, as the local group is gone when the function returns.
    lamp.elements.append(ControlsGroup::Element(new ControlsGroup(more)));
    return lamp;
}

// The depth counts the groups and not the root: nestedXml(2) is two groups, one in the other,
// inside controls.
QByteArray nestedXml(int depth)
{
    QByteArray xml("<controls>");
    for (int i = 0; i < depth; ++i)
        xml += "<group>";
    for (int i = 0; i < depth; ++i)
        xml += "</group>";
    return xml + "</controls>";
}

// Gives the same tree as nestedXml() for a depth of 1 or more. The innermost group is written on
// its own without elements, so the loops start at 1: for depth 2 they open and close one outer
// group around it.
QByteArray nestedJson(int depth)
{
    QByteArray json("{\"controls\": ");
    for (int i = 1; i < depth; ++i)
        json += "{\"element_type\": \"group\", \"elements\": [";
    json += "{\"element_type\": \"group\"}";
    for (int i = 1; i < depth; ++i)
        json += "]}";
    return json + "}";
}

} // namespace

class TestControlsDescription : public QObject
{
    Q_OBJECT
private slots:
    void paramTypeNames();
    void readDescription_data();
    void readDescription();
    void minimalLamp_data();
    void minimalLamp();
    void refusedDescriptions_data();
    void refusedDescriptions();
    void jsonLeniencies();
    void nesting_data();
    void nesting();
    void dumpXml_data();
    void dumpXml();
    void copiesAreDeep();
};

void TestControlsDescription::paramTypeNames()
{
    // The position in the list is the number of the enum value, so the order must follow
    // ControlParam::Type. Position 0 only fills the place and is skipped by the loop.
    const QByteArrayList names{"", "checkbox", "text_edit", "select", "slider", "dial", "radio", "hidden"};
    for (int i = 1; i < names.size(); ++i) {
        QCOMPARE(ControlParam::typeFromString(names.at(i)), ControlParam::Type(i));
        QCOMPARE(ControlParam::typeToString(ControlParam::Type(i)), names.at(i));
    }
    // Names are matched with their case, so only "slider" is a type.
    QCOMPARE(ControlParam::typeFromString("Slider"), ControlParam::BAD);
    QCOMPARE(ControlParam::typeFromString(""), ControlParam::BAD);
    QCOMPARE(ControlParam::typeToString(ControlParam::BAD), QByteArray());
    // hidden is 7, so 8 is the first number past the names; it must give an empty text and not
    // read beyond a table.
    QCOMPARE(ControlParam::typeToString(ControlParam::Type(8)), QByteArray());
}

void TestControlsDescription::readDescription_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"controls_long.xml", "controls_short.xml", "controls_long.json", "controls_short.json"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestControlsDescription::readDescription()
{
    QFETCH(QString, name);
    ControlsGroup group;
    QVERIFY(parseByName(name, fixture(name), group));
    // Long and short names, in XML and in JSON, all have to end in this one tree.
    QCOMPARE(group, lampTree());
}

void TestControlsDescription::minimalLamp_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::newRow("long") << QByteArray("<controls><group title=\"Lamp\"><control command=\"on\"/></group></controls>");
    QTest::newRow("short") << QByteArray("<cls><g t=\"Lamp\"><c c=\"on\"/></g></cls>");
    // The first group under the root is taken, while the unknown x before it and the second group
    // after it are passed over. The capital H gives the same tree as no layout at all.
    QTest::newRow("other root children ignored")
        << QByteArray("<controls><x/><group title=\"Lamp\" layout=\"H\"><control command=\"on\"/></group><group/></controls>");
}

void TestControlsDescription::minimalLamp()
{
    QFETCH(QByteArray, xml);
    ControlsGroup group;
    QVERIFY(ControlsDescription::parseXml(xml, group));
    ControlsGroup expected;
    expected.title = "Lamp";
    // Title, button text and layout are absent from the control in the XML: the texts become empty
    // and the layout vertical.
    expected.elements.append(ControlsGroup::Element(control("", "on", "", Qt::Vertical, {})));
    QCOMPARE(group, expected);
}

void TestControlsDescription::refusedDescriptions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data");
    const char *fixtures[] = {"controls_bad_param_type.xml", "controls_unknown_element.xml",
                              "controls_control_without_command.xml", "controls_no_group.xml",
                              "controls_doctype_entities.xml", "controls_param_without_title.json",
                              "controls_params_not_array.json", "controls_top_not_group.json",
                              "controls_unknown_element_type.json", "controls_short_root_long_names.json",
                              "controls_top_array.json"};
    // The fixtures are loaded while the table is filled, so a missing one stops the run before the
    // first row is tried.
    for (const char *name : fixtures)
        QTest::newRow(name) << QString::fromLatin1(name) << fixture(QString::fromLatin1(name));
    QTest::newRow("not xml") << "x.xml" << QByteArray("{}");
    QTest::newRow("not json") << "x.json" << QByteArray("<controls/>");
    QTest::newRow("empty xml") << "x.xml" << QByteArray();
    QTest::newRow("empty json") << "x.json" << QByteArray();
    // These rows need fixtures longer than 120 bytes, so that the cut falls before the end of the
    // description.
    QTest::newRow("truncated xml") << "x.xml" << fixture("controls_long.xml").left(120);
    QTest::newRow("truncated json") << "x.json" << fixture("controls_long.json").left(120);
    // The value of controls has to be a group object, not a list of them.
    QTest::newRow("json top not object") << "x.json" << QByteArray(R"({"controls": []})");
    QTest::newRow("json member not object") << "x.json" << QByteArray(R"({"controls": {"element_type": "group", "elements": [1]}})");
    QTest::newRow("json param not object") << "x.json" << QByteArray(R"({"controls": {"element_type": "group", "elements": [{"element_type": "control", "command": "c", "params": ["x"]}]}})");
    QTest::newRow("json bad param type") << "x.json" << QByteArray(R"({"controls": {"element_type": "group", "elements": [{"element_type": "control", "command": "c", "params": [{"title": "x", "type": "knob"}]}]}})");
    // A control takes no group inside it. Under the root a stray element is ignored, but here it
    // makes the whole description fail.
    QTest::newRow("xml element in control") << "x.xml" << QByteArray("<controls><group><control command='c'><group/></control></group></controls>");
    // A param has to name its type; there is no default for it.
    QTest::newRow("xml param type missing") << "x.xml" << QByteArray("<controls><group><control command='c'><param title='t'/></control></group></controls>");
}

void TestControlsDescription::refusedDescriptions()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    ControlsGroup group;
    // Only the result is checked. What a failed parse leaves in the group is not specified here,
    // so callers shouldn't use it.
    QVERIFY(!parseByName(name, data, group));
}

void TestControlsDescription::jsonLeniencies()
{
    ControlsGroup group;
    // Members that are not an array: a group without members.
    QVERIFY(ControlsDescription::parseJson(R"({"controls": {"element_type": "group", "title": "T", "elements": {"a": 1}}})", group));
    // The title shows that the group itself was still read when its elements were unusable.
    QCOMPARE(group.title, QByteArray("T"));
    QVERIFY(group.elements.isEmpty());
    // Attribute values of every JSON kind; attributes that are not an object give none.
    QVERIFY(ControlsDescription::parseJson(R"({"controls": {"element_type": "group", "elements": [
        {"element_type": "control", "command": "c", "params": [
            {"title": "a", "type": "dial", "attributes": {"t": true, "n": null, "x": [1], "o": {}, "big": 1234567, "half": 0.5}},
            {"title": "b", "type": "select", "attributes": [1, 2]}]}]}})", group));
    // control() points into the tree held by group, so it can be used only while that tree is
    // unchanged. The check for null comes before the first use, in case the element is no control.
    const CommandControl *c = group.elements.first().control();
    QVERIFY(c);
    QCOMPARE(c->params.size(), 2);
    // Keys stay even when their value has no text form: true, null, an array and an object all
    // become empty. Numbers keep six significant digits, so 1234567 turns into 1.23457e+06 and
    // loses its last digits.
    const QMap<QByteArray, QByteArray> expected{{"t", ""}, {"n", ""}, {"x", ""}, {"o", ""},
                                                {"big", "1.23457e+06"}, {"half", "0.5"}};
    QCOMPARE(c->params.at(0).attributes, expected);
    QVERIFY(c->params.at(1).attributes.isEmpty());
}

void TestControlsDescription::nesting_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("ok");
    // 64 groups, the outermost included, is the deepest that both parsers accept; 65 is the first
    // depth refused.
    QTest::newRow("64 deep") << 64 << true;
    QTest::newRow("65 deep") << 65 << false;
    QTest::newRow("100000 deep") << 100000 << false;
}

// Groups nested past the bound are refused instead of running the stack out.
void TestControlsDescription::nesting()
{
    QFETCH(int, depth);
    QFETCH(bool, ok);
    ControlsGroup fromXml, fromJson;
    QCOMPARE(ControlsDescription::parseXml(nestedXml(depth), fromXml), ok);
    QCOMPARE(ControlsDescription::parseJson(nestedJson(depth), fromJson), ok);
    // After a refusal there are no trees worth comparing.
    if (!ok)
        return;
    QCOMPARE(fromJson, fromXml);
    // The outermost group counts as level 1 and each step goes to the first element of the group,
    // so a depth of 64 takes 63 steps.
    int levels = 1;
    for (const ControlsGroup *g = &fromXml; !g->elements.isEmpty(); g = g->elements.first().group())
        ++levels;
    QCOMPARE(levels, depth);
}

void TestControlsDescription::dumpXml_data()
{
    QTest::addColumn<bool>("shortForm");
    QTest::addColumn<QByteArray>("xml");
    // The text fixes what the writer leaves out: a vertical layout and an empty button text. Empty
    // titles of controls and params are written. Attributes come in key order because they are
    // kept in a QMap, so offValue stands before onValue although lampTree() lists it second.
    QTest::newRow("long") << false << QByteArray(
        "<controls>\n"
        " <group title=\"Lamp\" layout=\"h\">\n"
        "  <control title=\"Power\" command=\"setPower\" button_text=\"Switch\">\n"
        "   <param title=\"on\" type=\"checkbox\">\n"
        "    <attributes offValue=\"0\" onValue=\"1\"/>\n"
        "   </param>\n"
        "  </control>\n"
        "  <group title=\"More\">\n"
        "   <control title=\"\" command=\"setLevel\" layout=\"h\">\n"
        "    <param title=\"level\" type=\"slider\" layout=\"h\">\n"
        "     <attributes max=\"100\" min=\"0\"/>\n"
        "    </param>\n"
        "    <param title=\"\" type=\"hidden\"/>\n"
        "   </control>\n"
        "  </group>\n"
        " </group>\n"
        "</controls>\n");
    // In a p element t is the type and the title is tl, while in g and c elements t is the title.
    QTest::newRow("short") << true << QByteArray(
        "<cls>\n"
        " <g t=\"Lamp\" l=\"h\">\n"
        "  <c t=\"Power\" c=\"setPower\" bt=\"Switch\">\n"
        "   <p tl=\"on\" t=\"checkbox\">\n"
        "    <a offValue=\"0\" onValue=\"1\"/>\n"
        "   </p>\n"
        "  </c>\n"
        "  <g t=\"More\">\n"
        "   <c t=\"\" c=\"setLevel\" l=\"h\">\n"
        "    <p tl=\"level\" t=\"slider\" l=\"h\">\n"
        "     <a max=\"100\" min=\"0\"/>\n"
        "    </p>\n"
        "    <p tl=\"\" t=\"hidden\"/>\n"
        "   </c>\n"
        "  </g>\n"
        " </g>\n"
        "</cls>\n");
}

void TestControlsDescription::dumpXml()
{
    QFETCH(bool, shortForm);
    QFETCH(QByteArray, xml);
    QByteArray out;
    ControlsDescription::dumpXml(out, lampTree(), shortForm);
    QCOMPARE(out, xml);
    // Reading the dump back proves that whatever was left out returns as the same default.
    ControlsGroup again;
    QVERIFY(ControlsDescription::parseXml(out, again));
    QCOMPARE(again, lampTree());
}

void TestControlsDescription::copiesAreDeep()
{
    ControlsGroup copy = lampTree();
    ControlsGroup other = copy;
    // The edits go through the pointers the elements hold. If a copied element shared its group or
    // control with the original, they would show up in copy as well.
    other.elements.last().group()->title = "Changed";
    other.elements.first().control()->params.first().attributes.clear();
    QCOMPARE(copy, lampTree());
    // Assigns over a tree that already has elements. Removing the last element of other afterwards
    // must not take the group away from copy, which still has both elements and the changed title.
    copy = other;
    other.elements.removeLast();
    QCOMPARE(copy.elements.size(), 2);
    QCOMPARE(copy.elements.last().group()->title, QByteArray("Changed"));
}

LUMENHALL_TEST_MAIN(TestControlsDescription)
#include "tst_controlsdescription.moc"
