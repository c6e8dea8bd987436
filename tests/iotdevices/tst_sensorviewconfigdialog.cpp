// The view configuration dialog: maps loaded with setConfig and read back with config, the
// form they show, and the LED list's own buttons.

#include "sensorviewconfigdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

using ConfigMap = QMap<QByteArray, QByteArray>;
// The macro takes a single argument, and the preprocessor would split a bare QMap<QByteArray,
// QByteArray> at its comma, hence the alias. addColumn and QFETCH pass the maps through Qt's
// meta-type system.
Q_DECLARE_METATYPE(ConfigMap)

namespace {

// Row order is kept, so a comparison with the result checks the sorting of the list as well as its
// contents.
QStringList listTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

} // namespace

// A slot named with _data fills the table for the slot of the same name, which then runs once per
// row. Each test builds its own dialog, so no state passes from one to the next.
class TestSensorViewConfigDialog : public QObject
{
    Q_OBJECT
private slots:
    void form();
    void roundTrip_data();
    void roundTrip();
    void shownForm_data();
    void shownForm();
    void loadedTwiceKeepsNothingOfTheFirstMap();
    void ledValuesAddedRemovedAndResorted();
    void simpleGraphicSwitchesTheLegendAndGrid();
};

// Pins what a new dialog shows before setConfig is called. Widgets are looked up by object name,
// so a name changed in the form has to change here too.
void TestSensorViewConfigDialog::form()
{
    SensorViewConfigDialog dialog;
    QCOMPARE(dialog.size(), QSize(563, 486));
    QVERIFY(dialog.windowTitle().isEmpty());
    QVERIFY(dialog.findChild<QRadioButton *>("viewGraphicBtn")->isChecked());
    auto *pages = dialog.findChild<QStackedWidget *>("configWidget");
    QCOMPARE(pages->count(), 6);
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("graphicOptionsWidget"));
    auto *sizes = dialog.findChild<QComboBox *>("ledsSizeSelect");
    // The sign between the numbers is the Cyrillic letter U+0445, not a Latin x. The literal is
    // cut in two because a hex escape takes in all hex digits after it, and "128" would become
    // part of \x85.
    QCOMPARE(sizes->itemText(3), QString::fromUtf8("128\xd1\x85" "128"));
    QCOMPARE(dialog.findChild<QDoubleSpinBox *>("indicatorMaxEdit")->value(), 1.0);
    QCOMPARE(dialog.findChild<QSpinBox *>("graphicUseDimAsXEdit")->value(), -1);
    QVERIFY(dialog.findChild<QCheckBox *>("ledsVerticalCheck")->isChecked());

    // Each mode button shows its own page.
    const QList<QPair<const char *, const char *>> pairs = {
        {"viewDialBtn", "viewDialOptionsWidget"},         {"viewIndicatorBtn", "viewIndicatorOptionsWidget"},
        {"viewLedsBtn", "viewLedsOptionsWidget"},         {"viewLastNumberBtn", "viewLastNumberOptionsWidget"},
        {"viewTableBtn", "viewTableOptionsWidget"},       {"viewGraphicBtn", "graphicOptionsWidget"}};
    // The graphic page is the one shown at the start, so its pair stands last: by then the table
    // page is showing, and the click has to bring about a real change.
    for (const auto &pair : pairs) {
        QTest::mouseClick(dialog.findChild<QRadioButton *>(pair.first), Qt::LeftButton);
        QCOMPARE(pages->currentWidget()->objectName(), QString::fromLatin1(pair.second));
    }
}

// Each row pairs a loaded map with the map config must return. The second one is also loaded again
// by roundTrip, so it has to be in the dialog's final form: bounds ordered, thresholds sorted,
// size one of those offered.
void TestSensorViewConfigDialog::roundTrip_data()
{
    QTest::addColumn<ConfigMap>("in");
    QTest::addColumn<ConfigMap>("out");
    // The full graphic is marked by the absence of cm_graphic_simple, while the dimension and the
    // legend are written even at their defaults.
    const ConfigMap graphicDefault{{"cm_viewmode", "graphic"}, {"cm_graphic_dim_as_x", "-1"},
                                   {"cm_graphic_legend", ""}};
    QTest::newRow("empty") << ConfigMap() << graphicDefault;
    QTest::newRow("unknown mode") << ConfigMap{{"cm_viewmode", "spiral"}} << graphicDefault;
    // Text that is no number and, in the next row, a number below -1 both end at -1.
    QTest::newRow("dimension abc") << ConfigMap{{"cm_graphic_dim_as_x", "abc"}} << graphicDefault;
    QTest::newRow("dimension below -1")
        << ConfigMap{{"cm_graphic_dim_as_x", "-7"}} << graphicDefault;
    // One map serves three rows. Streaming it into a row stores a copy, so changing the simple key
    // to "1" and later removing it leaves the earlier rows as they were.
    ConfigMap simple = graphicDefault;
    simple.insert("cm_graphic_dim_as_x", "2");
    simple.insert("cm_graphic_simple", "2");
    // The blank line in the middle and the newline at the end both have to survive the way through
    // the text editor.
    simple.insert("cm_graphic_legend", "a\n\nb\n");
    QTest::newRow("simple with grid, legend with empty lines")
        << ConfigMap{{"cm_viewmode", "graphic"}, {"cm_graphic_simple", "2"}, {"cm_graphic_dim_as_x", "2"},
                     {"cm_graphic_legend", "a\n\nb\n"}}
        << simple;
    simple.insert("cm_graphic_simple", "1");
    QTest::newRow("simple")
        << ConfigMap{{"cm_graphic_simple", "1"}, {"cm_graphic_dim_as_x", "2"}, {"cm_graphic_legend", "a\n\nb\n"}}
        << simple;
    // 3 is neither 1 nor 2, so the key is dropped, while the dimension and the legend stay.
    simple.remove("cm_graphic_simple");
    QTest::newRow("simple 3 is the full graphic")
        << ConfigMap{{"cm_graphic_simple", "3"}, {"cm_graphic_dim_as_x", "2"}, {"cm_graphic_legend", "a\n\nb\n"}}
        << simple;

    // An empty range is widened by raising the upper bound by one: 5 to 5 becomes 5 to 6. The
    // absent show-value key comes back as "0".
    QTest::newRow("dial min equal to max")
        << ConfigMap{{"cm_viewmode", "dial"}, {"cm_dial_min", "5"}, {"cm_dial_max", "5"}}
        << ConfigMap{{"cm_viewmode", "dial"}, {"cm_dial_min", "5"}, {"cm_dial_max", "6"},
                     {"cm_show_value_on_element", "0"}};
    // Bounds in the wrong order are swapped, so 7.25 and -2 are stored as -2 and 7.25.
    QTest::newRow("dial reversed, shown value")
        << ConfigMap{{"cm_viewmode", "dial"}, {"cm_dial_min", "7.25"}, {"cm_dial_max", "-2"},
                     {"cm_show_value_on_element", "1"}}
        << ConfigMap{{"cm_viewmode", "dial"}, {"cm_dial_min", "-2"}, {"cm_dial_max", "7.25"},
                     {"cm_show_value_on_element", "1"}};
    QTest::newRow("dial bounds that are no numbers")
        << ConfigMap{{"cm_viewmode", "dial"}, {"cm_dial_min", "x"}, {"cm_dial_max", "nan"}}
        << ConfigMap{{"cm_viewmode", "dial"}, {"cm_dial_min", "0"}, {"cm_dial_max", "1"},
                     {"cm_show_value_on_element", "0"}};
    QTest::newRow("indicator")
        << ConfigMap{{"cm_viewmode", "indicator"}, {"cm_indicator_min", "10"}, {"cm_indicator_max", "10"},
                     {"cm_indicator_vertical", "1"}}
        << ConfigMap{{"cm_viewmode", "indicator"}, {"cm_indicator_min", "10"}, {"cm_indicator_max", "11"},
                     {"cm_indicator_vertical", "1"}, {"cm_show_value_on_element", "0"}};

    // Builds the expected LED map with both switches off. A new dialog has the vertical box
    // checked, yet a loaded map without that key must give "0": absent means off, not the form's
    // default.
    auto leds = [](const QByteArray &values, const QByteArray &size) {
        return ConfigMap{{"cm_viewmode", "leds"}, {"cm_leds_values", values}, {"cm_leds_size", size},
                         {"cm_show_value_on_element", "0"}, {"cm_leds_vertical", "0"}};
    };
    // A size that is not offered goes up to the next one that is: 8 gives 16 and 48 gives 64.
    // Above the largest it stays at 128.
    QTest::newRow("leds size 8") << ConfigMap{{"cm_viewmode", "leds"}, {"cm_leds_size", "8"}} << leds("", "16");
    QTest::newRow("leds size 1000")
        << ConfigMap{{"cm_viewmode", "leds"}, {"cm_leds_size", "1000"}} << leds("", "128");
    // A negative size ends at the largest entry, whereas a missing one ends at 16; rounding up
    // alone would give 16 for both.
    QTest::newRow("leds size -5") << ConfigMap{{"cm_viewmode", "leds"}, {"cm_leds_size", "-5"}} << leds("", "128");
    QTest::newRow("leds size absent") << ConfigMap{{"cm_viewmode", "leds"}} << leds("", "16");
    QTest::newRow("leds size 48") << ConfigMap{{"cm_viewmode", "leds"}, {"cm_leds_size", "48"}} << leds("", "64");
    // The text is split at the semicolons, "x" is dropped as no number, and the rest is sorted
    // upwards.
    QTest::newRow("leds thresholds 3;x;1")
        << ConfigMap{{"cm_viewmode", "leds"}, {"cm_leds_values", "3;x;1"}, {"cm_leds_size", "32"}}
        << leds("1;3", "32");
    // Starts from the plain map and overwrites two of its "0" values. The reversed key is added
    // here because, unlike the other switches, it is left out when off. The empty parts of
    // "0.125;;3;1;" vanish and the rest is sorted downwards.
    ConfigMap reversed = leds("3;1;0.125", "16");
    reversed.insert("cm_leds_reversed", "1");
    reversed.insert("cm_leds_vertical", "1");
    reversed.insert("cm_show_value_on_element", "1");
    QTest::newRow("leds reversed")
        << ConfigMap{{"cm_viewmode", "leds"}, {"cm_leds_values", "0.125;;3;1;"}, {"cm_leds_reversed", "1"},
                     {"cm_leds_vertical", "1"}, {"cm_show_value_on_element", "1"}}
        << reversed;

    // The spaces at the inner ends of both texts must be kept. The suffix literal is split before
    // "C" because C is a hex digit and would be read into the escape.
    QTest::newRow("last number, UTF-8")
        << ConfigMap{{"cm_viewmode", "last_number"}, {"cm_lastnum_prefix", "\xd0\xa2 = "},
                     {"cm_lastnum_suffix", " \xc2\xb0" "C"}}
        << ConfigMap{{"cm_viewmode", "last_number"}, {"cm_lastnum_prefix", "\xd0\xa2 = "},
                     {"cm_lastnum_suffix", " \xc2\xb0" "C"}};
    // The table mode has no settings of its own, and config writes just the keys of the chosen
    // mode, so the dial bound is lost.
    QTest::newRow("table, other keys dropped")
        << ConfigMap{{"cm_viewmode", "table"}, {"cm_dial_min", "4"}} << ConfigMap{{"cm_viewmode", "table"}};
}

void TestSensorViewConfigDialog::roundTrip()
{
    QFETCH(ConfigMap, in);
    QFETCH(ConfigMap, out);
    SensorViewConfigDialog dialog;
    dialog.setConfig(in);
    QCOMPARE(dialog.config(), out);
    // What the dialog stores reads back the same.
    SensorViewConfigDialog again;
    // A second dialog, so that nothing left over from the first load can help. A dial of 5 to 5
    // came back as 5 to 6 and must now stay 5 to 6 instead of growing again.
    again.setConfig(out);
    QCOMPARE(again.config(), out);
}

// These rows look at the widgets instead of the returned map: the visible page and the order of
// the thresholds in the list.
void TestSensorViewConfigDialog::shownForm_data()
{
    QTest::addColumn<ConfigMap>("in");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("leds");
    QTest::newRow("thresholds 3;x;1") << ConfigMap{{"cm_viewmode", "leds"}, {"cm_leds_values", "3;x;1"}}
                                      << "viewLedsOptionsWidget" << QStringList{"1", "3"};
    QTest::newRow("reversed") << ConfigMap{{"cm_viewmode", "leds"}, {"cm_leds_values", "3;x;1"},
                                           {"cm_leds_reversed", "1"}}
                              << "viewLedsOptionsWidget" << QStringList{"3", "1"};
    QTest::newRow("dial") << ConfigMap{{"cm_viewmode", "dial"}} << "viewDialOptionsWidget" << QStringList();
    // Mode names are case-sensitive, so "DIAL" is as unknown as any other word and the graphic
    // page is shown.
    QTest::newRow("unknown") << ConfigMap{{"cm_viewmode", "DIAL"}} << "graphicOptionsWidget" << QStringList();
}

void TestSensorViewConfigDialog::shownForm()
{
    QFETCH(ConfigMap, in);
    QFETCH(QString, page);
    QFETCH(QStringList, leds);
    SensorViewConfigDialog dialog;
    dialog.setConfig(in);
    QCOMPARE(dialog.findChild<QStackedWidget *>("configWidget")->currentWidget()->objectName(), page);
    QCOMPARE(listTexts(dialog.findChild<QListWidget *>("ledsValuesList")), leds);
}

void TestSensorViewConfigDialog::loadedTwiceKeepsNothingOfTheFirstMap()
{
    SensorViewConfigDialog dialog;
    dialog.setConfig({{"cm_viewmode", "leds"}, {"cm_leds_values", "1;2"}});
    // This map names no mode and no thresholds, so both must go back to their defaults instead of
    // keeping "leds" and "1;2".
    dialog.setConfig({{"cm_dial_min", "5"}, {"cm_dial_max", "5"}});
    QVERIFY(dialog.findChild<QRadioButton *>("viewGraphicBtn")->isChecked());
    QCOMPARE(dialog.config().value("cm_viewmode"), QByteArray("graphic"));
    QVERIFY(dialog.ledsValues().isEmpty());
    // Read from the spin boxes without a call to config in between, which shows that setConfig
    // itself corrects 5 to 5 into 5 to 6.
    dialog.setConfig({{"cm_viewmode", "dial"}, {"cm_dial_min", "5"}, {"cm_dial_max", "5"}});
    QCOMPARE(dialog.findChild<QDoubleSpinBox *>("dialMinEdit")->value(), 5.0);
    QCOMPARE(dialog.findChild<QDoubleSpinBox *>("dialMaxEdit")->value(), 6.0);
}

void TestSensorViewConfigDialog::ledValuesAddedRemovedAndResorted()
{
    SensorViewConfigDialog dialog;
    QTest::mouseClick(dialog.findChild<QRadioButton *>("viewLedsBtn"), Qt::LeftButton);
    auto *select = dialog.findChild<QDoubleSpinBox *>("addLedValueSelect");
    auto *add = dialog.findChild<QToolButton *>("addLedValueBtn");
    auto *remove = dialog.findChild<QToolButton *>("removeLedsValueBtn");
    auto *list = dialog.findChild<QListWidget *>("ledsValuesList");
    // The values are entered out of order and the list sorts itself on each add. Whole numbers
    // appear without decimals.
    for (double v : {5.5, -1.0, 2.0}) {
        select->setValue(v);
        QTest::mouseClick(add, Qt::LeftButton);
    }
    QCOMPARE(listTexts(list), (QStringList{"-1", "2", "5.5"}));

    // No current item: "-" removes nothing.
    list->setCurrentRow(-1);
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(list->count(), 3);
    // Row 1 holds "2", so its removal must leave both neighbours in place and in order.
    list->setCurrentRow(1);
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(listTexts(list), (QStringList{"-1", "5.5"}));

    // Changing the direction re-sorts the entries already in the list, and config then joins them
    // in the order shown.
    QTest::mouseClick(dialog.findChild<QCheckBox *>("ledsReversedCheck"), Qt::LeftButton);
    QCOMPARE(listTexts(list), (QStringList{"5.5", "-1"}));
    const ConfigMap config = dialog.config();
    QCOMPARE(config.value("cm_leds_values"), QByteArray("5.5;-1"));
    QCOMPARE(config.value("cm_leds_reversed"), QByteArray("1"));
    // No map was loaded here, so the box keeps the checked state of a new form.
    QCOMPARE(config.value("cm_leds_vertical"), QByteArray("1"));
}

void TestSensorViewConfigDialog::simpleGraphicSwitchesTheLegendAndGrid()
{
    SensorViewConfigDialog dialog;
    // "2" stands for simple with grid, "1" for simple without it.
    dialog.setConfig({{"cm_graphic_simple", "2"}});
    auto *simple = dialog.findChild<QCheckBox *>("graphicSimpleCheck");
    auto *grid = dialog.findChild<QCheckBox *>("graphicSimpleWithGridCheck");
    auto *legend = dialog.findChild<QTextEdit *>("graphicLegendEdit");
    QVERIFY(simple->isChecked() && grid->isChecked() && grid->isEnabled() && !legend->isEnabled());
    // Leaving the simple mode clears the grid box as well as disabling it, and gives the legend
    // back.
    QTest::mouseClick(simple, Qt::LeftButton);
    QVERIFY(!simple->isChecked() && !grid->isChecked() && !grid->isEnabled() && legend->isEnabled());
    QVERIFY(!dialog.config().contains("cm_graphic_simple"));
    // Coming back enables the grid box but does not restore its check, so the stored value is "1"
    // and not the "2" loaded at first.
    QTest::mouseClick(simple, Qt::LeftButton);
    QVERIFY(grid->isEnabled() && !grid->isChecked());
    QCOMPARE(dialog.config().value("cm_graphic_simple"), QByteArray("1"));
}

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after it.
QTEST_MAIN(TestSensorViewConfigDialog)
#include "tst_sensorviewconfigdialog.moc"
