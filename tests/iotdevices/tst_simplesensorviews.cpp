// The last-value views (dial, LEDs, indicator, last number), the gradient bar's pixels, the small
// plot, the table and the text log over real storages and the formula storage, with the bad
// storages, values and settings they must survive.
#include "formulastorage.h"
#include "gradientprogressbar.h"
#include "rangeselectwithgdate.h"
#include "sensordatalastvalueviews.h"
#include "sensordataviewsimple.h"
#include "sensordataviewtable.h"
#include "sensordataviewtext.h"
#include "sensorviewgraphic.h"
#include "sensorviewstestkit.h"
#include "testhome.h"

#include <qwt_dial.h>
#include <qwt_plot_curve.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTextEdit>
#include <QtTest>

namespace {

// A one-dimensional storage whose newest value is v.
std::unique_ptr<FormulaStorage> holding(double v, const QByteArray &type = "f64_sv")
{
    // Four samples with indexes 0 to 3, so index 3 is the newest. The others are 0, and a view
    // that reads the wrong one shows a wrong value. The views get a plain pointer, so the caller
    // has to keep the result alive.
    auto storage = std::make_unique<FormulaStorage>(type, 4);
    storage->setElementOf([v](quint64 i, quint32) { return i == 3 ? v : 0.0; });
    return storage;
}

// Returns the y values in curve order, so first and last are the oldest and newest points drawn.
QList<double> ysOf(const QwtPlotCurve *curve)
{
    QList<double> ys;
    for (size_t i = 0; i < curve->dataSize(); ++i)
        ys.append(curve->sample(int(i)).y());
    return ys;
}

// The image starts transparent, and DrawChildren without DrawWindowBackground keeps the widget's
// background out of it. Pixels the widget does not paint itself therefore keep alpha 0, which the
// bar tests take as "not filled".
QImage rendered(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// QColor built from a QRgb ignores alpha, so an unpainted pixel has to be told apart by its alpha
// first. A colour without hue gives -1.
int hueAt(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y)).hsvHue();
}

} // namespace

// Two kinds of storage feed the views: FormulaStorage computes elements and times from the index,
// for exact or unreadable data, and the kit makes storages that are written to and followed. A
// storage is declared before the views on it, so it is destroyed after them unless a test removes
// it on purpose.
class TestSimpleSensorViews : public QObject
{
    Q_OBJECT
private slots:
    void leds_data();
    void leds();
    void ledsOfBadStorages();
    void indicatorValue_data();
    void indicatorValue();
    void indicatorWithEmptyRange();
    void gradientBarPixels_data();
    void gradientBarPixels();
    void dial_data();
    void dial();
    void lastNumber_data();
    void lastNumber();
    void lastValueViewsFollowWrites();
    void lastValueViewsOfBadStorages();
    void simplePlot_data();
    void simplePlot();
    void simplePlotCoalesces();
    void tableRows_data();
    void tableRows();
    void tableSpread();
    void tableCsv_data();
    void tableCsv();
    void tableOfBadStorages();
    void tableSessions();
    void textLog();
    void textOfBadStorages();
};

// An LED is lit when the value has reached its threshold, the threshold itself included: 20 lights
// 10 and 20. Reversed, it is lit when the value is not above the threshold, so 20 lights 20 and
// 30.
void TestSimpleSensorViews::leds_data()
{
    QTest::addColumn<QList<double>>("thresholds");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<double>("v");
    QTest::addColumn<QList<bool>>("lit");
    const QList<double> t{10, 20, 30};
    QTest::newRow("20") << t << false << 20.0 << QList<bool>{true, true, false};
    QTest::newRow("20 reversed") << t << true << 20.0 << QList<bool>{false, true, true};
    QTest::newRow("below all") << t << false << 5.0 << QList<bool>{false, false, false};
    QTest::newRow("NaN") << t << false << qQNaN() << QList<bool>{false, false, false};
    // NaN compares false with everything. A reversed test written as the negation of the plain one
    // would light all three LEDs here.
    QTest::newRow("NaN reversed") << t << true << qQNaN() << QList<bool>{false, false, false};
    QTest::newRow("infinite") << t << false << qInf() << QList<bool>{true, true, true};
    QTest::newRow("no thresholds") << QList<double>() << false << 20.0 << QList<bool>();
}

void TestSimpleSensorViews::leds()
{
    QFETCH(QList<double>, thresholds);
    QFETCH(bool, reversed);
    QFETCH(double, v);
    QFETCH(QList<bool>, lit);
    auto storage = holding(v);
    SensorDataViewLeds view(storage.get(), 32, true, false, thresholds, reversed);
    // QCOMPARE leaves the test when the sizes differ, so the indexing in the loop below stays in
    // range.
    QCOMPARE(view.ledLabels().size(), lit.size());
    QVERIFY(!view.redLed().isNull() && !view.grayLed().isNull());
    QCOMPARE(view.redLed().width(), 32);
    for (int i = 0; i < lit.size(); ++i) {
        QCOMPARE(view.isLit(i), lit.at(i));
        const QPixmap shown = view.ledLabels().at(i)->pixmap(Qt::ReturnByValue);
        // Copies of a QPixmap share its cache key, so equal keys prove that the label shows that
        // very pixmap without comparing pixels.
        QCOMPARE(shown.cacheKey(), (lit.at(i) ? view.redLed() : view.grayLed()).cacheKey());
        // The label is 4 pixels larger than the LED each way: 32 + 4 = 36.
        QCOMPARE(view.ledLabels().at(i)->size(), QSize(36, 36));
    }
    QCOMPARE(view.valueLabel()->text(), QString::fromUtf8(QByteArray::number(v, 'g', 6)));
}

void TestSimpleSensorViews::ledsOfBadStorages()
{
    // Packets: nothing is shown or followed.
    FormulaStorage packets("f64_pv", 3);
    SensorDataViewLeds packetView(&packets, 16, true, true, {1, 2}, false);
    QVERIFY(!packetView.storage());
    QVERIFY(packetView.ledLabels().isEmpty());
    // No samples: gray LEDs. Size 0 and a negative size: the default size.
    FormulaStorage empty("f64_sv", 0);
    // The third argument is false here, so no value label is made, and valueLabel returns null.
    for (int size : {0, -5}) {
        SensorDataViewLeds view(&empty, size, false, true, {1, 2}, false);
        QCOMPARE(view.grayLed().width(), 16);
        QVERIFY(!view.isLit(0) && !view.isLit(1));
        QVERIFY(!view.valueLabel());
    }
}

// The bar counts in thousandths of the range: (25 - 0) / (50 - 0) * 1000 = 500. The result is not
// held within 0 to 1000, so 60 gives 1200 and -1 gives -20.
void TestSimpleSensorViews::indicatorValue_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("bar");
    QTest::newRow("half") << 25.0 << 0.0 << 50.0 << 500;
    QTest::newRow("above") << 60.0 << 0.0 << 50.0 << 1200;
    QTest::newRow("below") << -1.0 << 0.0 << 50.0 << -20;
    // 0.0999 * 1000 is 99.9, and the fraction is cut off, not rounded.
    QTest::newRow("cut toward zero") << 0.0999 << 0.0 << 1.0 << 99;
    // Equal bounds would mean a division by zero, so the bar stays at 0.
    QTest::newRow("min equals max") << 5.0 << 3.0 << 3.0 << 0;
    QTest::newRow("min above max") << 25.0 << 50.0 << 0.0 << 500;
    QTest::newRow("NaN") << qQNaN() << 0.0 << 50.0 << 0;
    QTest::newRow("infinite") << qInf() << 0.0 << 50.0 << 0;
    // Converting a double that does not fit an int is undefined in C++, so huge results are capped
    // at 1000000000 before the conversion. An infinite value gives 0 instead of the cap.
    QTest::newRow("huge") << 1e300 << 0.0 << 1.0 << 1000000000;
}

void TestSimpleSensorViews::indicatorValue()
{
    QFETCH(double, v);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, bar);
    auto storage = holding(v);
    SensorDataViewIndicator view(storage.get(), min, max, false, true);
    // value() may lie outside minimum and maximum; the bar keeps the number as given and limits
    // the fill when it paints.
    QCOMPARE(view.bar()->value(), bar);
    QCOMPARE(view.bar()->minimum(), 0);
    QCOMPARE(view.bar()->maximum(), 1000);
}

void TestSimpleSensorViews::indicatorWithEmptyRange()
{
    auto storage = holding(5);
    // Bounds 3 and 3 give the value 0, so no fill may be drawn.
    SensorDataViewIndicator view(storage.get(), 3, 3, true, false);
    // 104 pixels leave 100 after two at either end, which are rows 2 to 101 of the loop. Column 15
    // is the middle of the 30.
    view.bar()->resize(30, 104);
    const QImage image = rendered(view.bar());
    for (int y = 2; y < 102; ++y)
        QCOMPARE(qAlpha(image.pixel(15, y)), 0);
}

// filled is the number of pixels out of 100 that must be coloured: 500 of 1000 gives 50, 1200 is
// limited to 100 and -20 to 0.
void TestSimpleSensorViews::gradientBarPixels_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("filled");
    QTest::newRow("vertical half") << true << 500 << 50;
    QTest::newRow("horizontal half") << false << 500 << 50;
    QTest::newRow("vertical full") << true << 1200 << 100;
    QTest::newRow("horizontal empty") << false << -20 << 0;
    // 2000000000 fits an int, but its product with a length of 100 pixels does not. The fill must
    // be limited or computed in a wider type, or the overflow would spoil it.
    QTest::newRow("far beyond") << true << 2000000000 << 100;
    QTest::newRow("far below") << false << -2000000000 << 0;
}

void TestSimpleSensorViews::gradientBarPixels()
{
    QFETCH(bool, vertical);
    QFETCH(int, value);
    QFETCH(int, filled);
    GradientProgressBar bar;
    bar.setRange(0, 1000);
    bar.setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    bar.setValue(value);
    bar.resize(vertical ? QSize(30, 104) : QSize(104, 30));   // 100 pixels long
    const QImage image = rendered(&bar);
    // g counts from the low end: the bottom row, or the left column. The frame covers the two
    // outermost rows of either end.
    auto at = [&](int g) { return vertical ? QPoint(15, 2 + 99 - g) : QPoint(2 + g, 15); };
    for (int g = 2; g < 98; ++g) {
        const QPoint p = at(g);
        if (g < filled) {
            QCOMPARE(qAlpha(image.pixel(p)), 255);
            // The hue runs from green at the low end to red at the high end and depends on the
            // place in the whole bar, not in the filled part. A half-full bar therefore stops at
            // yellow instead of squeezing in the full gradient.
            QCOMPARE(hueAt(image, p.x(), p.y()), 120 * (99 - g) / 100);
        } else {
            QCOMPARE(qAlpha(image.pixel(p)), 0);
        }
    }
    // Fixed numbers next to the formula above: 120 * 97 / 100 is 116 in integers at g = 2, and 120
    // * 50 / 100 is 60 at g = 49, the last filled pixel.
    if (filled == 50) {
        QCOMPARE(hueAt(image, at(2).x(), at(2).y()), 116);
        QCOMPARE(hueAt(image, at(49).x(), at(49).y()), 60);
    }
}

// Reversed bounds are swapped and equal ones widened by one, 5 to 5 becoming 5 to 6, the same rule
// the configuration dialog applies.
void TestSimpleSensorViews::dial_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::newRow("plain") << 0.0 << 100.0 << 0.0 << 100.0;
    QTest::newRow("min above max") << 100.0 << 0.0 << 0.0 << 100.0;
    QTest::newRow("equal") << 5.0 << 5.0 << 5.0 << 6.0;
}

void TestSimpleSensorViews::dial()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, lower);
    QFETCH(double, upper);
    auto storage = holding(21.5);
    SensorDataViewDial view(storage.get(), min, max, true);
    QCOMPARE(view.dial()->lowerBound(), lower);
    QCOMPARE(view.dial()->upperBound(), upper);
    QVERIFY(view.dial()->isReadOnly());
    QCOMPARE(view.valueLabel()->text(), QStringLiteral("21.5"));
    // The checks above read state without painting. Waiting until the window is exposed lets the
    // dial be laid out and drawn on a real window too.
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
}

// Numbers are printed with six significant digits in the 'g' format: a million switches to the
// exponent form, and a third ends after six digits.
void TestSimpleSensorViews::lastNumber_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<QString>("text");
    QTest::newRow("21.5") << 21.5 << "T=21.5°C";
    QTest::newRow("a million") << 1e6 << "T=1e+06°C";
    QTest::newRow("a third") << 1.0 / 3 << "T=0.333333°C";
    // The expected text comes from the same conversion, so the row does not depend on how NaN is
    // spelled.
    QTest::newRow("NaN") << qQNaN() << "T=" + QString::fromUtf8(QByteArray::number(qQNaN(), 'g', 6)) + "°C";
}

void TestSimpleSensorViews::lastNumber()
{
    QFETCH(double, v);
    QFETCH(QString, text);
    auto storage = holding(v);
    SensorDataViewLastNumber view(storage.get(), "T=", QString::fromUtf8("°C"));
    QCOMPARE(view.lineEdit()->text(), text);
    QVERIFY(view.lineEdit()->isReadOnly());
}

void TestSimpleSensorViews::lastValueViewsFollowWrites()
{
    SensorViewsTestKit kit;
    // The storage holds five values and the loop writes four, so placeholders remain in the ring
    // to the end, and the views must still show the value written last.
    ISensorStorage *storage = kit.makeStorage("f32_sv_gt", SensorStorageTypes::LAST_N_VALUES, false, 5);
    QVERIFY(storage);
    SensorDataViewLastNumber number(storage, QString(), QString());
    SensorDataViewLeds leds(storage, 16, false, false, {3}, false);
    // With a range of 0 to 10 one unit is 100 steps of the bar, so value i must give i * 100. The
    // single LED threshold of 3 is reached on the third write.
    SensorDataViewIndicator indicator(storage, 0, 10, false, false);
    // The ring's placeholders (time 0, element 0) stand until values come.
    QCOMPARE(number.lineEdit()->text(), QStringLiteral("0"));
    QVERIFY(!leds.isLit(0));
    QCOMPARE(indicator.bar()->value(), 0);
    for (int i = 1; i <= 4; ++i) {
        QVERIFY(SensorViewsTestKit::fill(storage, i, 1));
        QCOMPARE(number.lineEdit()->text(), QString::number(i));   // at once, no timer
        QCOMPARE(leds.isLit(0), i >= 3);
        QCOMPARE(indicator.bar()->value(), i * 100);
    }
}

void TestSimpleSensorViews::lastValueViewsOfBadStorages()
{
    // Packets, an empty storage and a newest sample that does not read change nothing.
    FormulaStorage packets("f64_pv", 3);
    FormulaStorage empty("f64_sv", 0);
    FormulaStorage unreadable("f64_sv", 5);
    // Index 4 is the newest of five samples. When it cannot be read, the views must stay empty and
    // not fall back to index 3.
    unreadable.failAt(4);
    FormulaStorage noDimension("f64_d0_sv", 5);   // a type no value can have
    for (FormulaStorage *storage : {&packets, &empty, &unreadable, &noDimension}) {
        // Without a value the prefix and suffix are left out too: the text is empty, not "ps".
        SensorDataViewLastNumber number(storage, "p", "s");
        QCOMPARE(number.lineEdit()->text(), QString());
        SensorDataViewIndicator indicator(storage, 0, 10, true, true);
        QCOMPARE(indicator.bar()->value(), 0);
        QCOMPARE(indicator.valueLabel()->text(), QString());
        SensorDataViewDial dial(storage, 0, 10, true);
        QCOMPARE(dial.valueLabel()->text(), QString());
    }
    // A storage that goes away leaves the last value and follows nothing more.
    auto storage = holding(7);
    SensorDataViewLastNumber number(storage.get(), QString(), QString());
    storage.reset();
    // Called by hand because a destroyed storage sends no more signals. The view must notice that
    // the storage is gone and not read through the old pointer.
    number.onNewValue();
    QCOMPARE(number.lineEdit()->text(), QStringLiteral("7"));
}

// The plot holds at most the newest 100 samples. Values equal their index, so 250 samples give 100
// points starting at 250 - 100 = 150.
void TestSimpleSensorViews::simplePlot_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("points");
    QTest::addColumn<double>("first");
    QTest::newRow("empty") << 0 << 0 << 0.0;
    QTest::newRow("one") << 1 << 1 << 0.0;
    QTest::newRow("short") << 30 << 30 << 0.0;
    QTest::newRow("exactly 100") << 100 << 100 << 0.0;
    QTest::newRow("long") << 250 << 100 << 150.0;
}

void TestSimpleSensorViews::simplePlot()
{
    QFETCH(int, count);
    QFETCH(int, points);
    QFETCH(double, first);
    SensorViewsTestKit kit;
    ISensorStorage *storage = kit.makeStorage("f32_sv_lt");
    QVERIFY(SensorViewsTestKit::fill(storage, 0, count));
    SensorDataViewSimple view(storage, true);
    // With no samples there is no curve at all, so the checks on the first curve are left out.
    if (points == 0) {
        QVERIFY(view.graphic()->curves().isEmpty());
        return;
    }
    const QList<double> ys = ysOf(view.graphic()->curves().first());
    QCOMPARE(ys.size(), points);
    QCOMPARE(ys.first(), first);
    QCOMPARE(ys.last(), double(count - 1));
    QVERIFY(view.graphic()->curves().first()->title().text().isEmpty());
}

void TestSimpleSensorViews::simplePlotCoalesces()
{
    SensorViewsTestKit kit;
    ISensorStorage *storage = kit.makeStorage("f32_sv_lt");
    QVERIFY(SensorViewsTestKit::fill(storage, 0, 10));
    SensorDataViewSimple view(storage, false);
    // Building the view may already have loaded data, so reloads are counted from here.
    const int before = view.reloadCount();
    // Ten writes in a row must lead to a single reload, run later by the timer. The plot then has
    // 10 + 10 = 20 points, still under the limit of 100.
    QVERIFY(SensorViewsTestKit::fill(storage, 10, 10));
    QTRY_COMPARE_WITH_TIMEOUT(view.reloadCount(), before + 1, 5000);
    QCOMPARE(ysOf(view.graphic()->curves().first()).size(), 20);
    // Once the timer is idle and pending events are handled, no further reload can be waiting, so
    // the count checked next is final and not just an early reading.
    QTRY_VERIFY(!view.findChild<QTimer *>()->isActive());
    QCoreApplication::processEvents();
    QCOMPARE(view.reloadCount(), before + 1);
    // Packets: nothing is built.
    FormulaStorage packets("f64_pv", 3);
    SensorDataViewSimple packetView(&packets, true);
    QVERIFY(!packetView.graphic());
}

// The column count is the two dimensions plus one for the time, if the type has one. fill stamps
// value i with 1000 + i milliseconds, so row 3 has the time 1003.
void TestSimpleSensorViews::tableRows_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("timeText");
    QTest::newRow("local time") << QByteArray("f32_d2_sv_lt") << 3 << "1003";
    // Global time is shown as a date in the local time zone, so the text is computed here; a fixed
    // one would fail in other zones.
    QTest::newRow("global time") << QByteArray("f32_d2_sv_gt") << 3
                                 << QDateTime::fromMSecsSinceEpoch(1003).toString(Qt::TextDate);
    QTest::newRow("no time") << QByteArray("f32_d2_sv") << 2 << QString();
}

void TestSimpleSensorViews::tableRows()
{
    QFETCH(QByteArray, type);
    QFETCH(int, columns);
    QFETCH(QString, timeText);
    SensorViewsTestKit kit;
    ISensorStorage *storage = kit.makeStorage(type);
    QVERIFY(SensorViewsTestKit::fill(storage, 0, 5));
    SensorDataViewTable view(storage);
    QCOMPARE(view.table()->rowCount(), 5);
    QCOMPARE(view.table()->columnCount(), columns);
    if (!timeText.isEmpty())
        QCOMPARE(view.table()->item(3, 0)->text(), timeText);
    // The last column is a value column for all three types, and fill writes the index as the
    // value.
    QCOMPARE(view.table()->item(3, columns - 1)->text(), QStringLiteral("3"));
}

void TestSimpleSensorViews::tableSpread()
{
    SensorViewsTestKit kit;
    ISensorStorage *storage = kit.makeStorage("f32_sv");
    QVERIFY(SensorViewsTestKit::fill(storage, 0, 2500));
    SensorDataViewTable view(storage);
    // 2500 values are too many to list, so the table takes one in three: rows 0 to 833 show 0, 3,
    // 6 and so on up to 833 * 3 = 2499.
    QCOMPARE(view.table()->rowCount(), 834);
    QCOMPARE(view.table()->item(1, 0)->text(), QStringLiteral("3"));
    QCOMPARE(view.table()->item(833, 0)->text(), QStringLiteral("2499"));
    // New values are coalesced and follow the end.
    const int before = view.reloadCount();
    QVERIFY(SensorViewsTestKit::fill(storage, 2500, 5));
    QTRY_COMPARE_WITH_TIMEOUT(view.reloadCount(), before + 1, 5000);
    // The newest value must be in the last row even though 2504 is not a multiple of 3.
    QCOMPARE(view.table()->item(view.table()->rowCount() - 1, 0)->text(), QStringLiteral("2504"));
}

// Local time leads the line, as 1000 for the first sample. For global time the line has just the
// two values, although the table on screen shows a time column.
void TestSimpleSensorViews::tableCsv_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("firstLine");
    QTest::newRow("local time") << QByteArray("f32_d2_sv_lt") << QByteArray("1000,0,0");
    QTest::newRow("global time") << QByteArray("f32_d2_sv_gt") << QByteArray("0,0");
    QTest::newRow("no time") << QByteArray("f32_sv") << QByteArray("0");
}

void TestSimpleSensorViews::tableCsv()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, firstLine);
    SensorViewsTestKit kit;
    ISensorStorage *storage = kit.makeStorage(type);
    // 1200 values are more than the table lists in full, so an export taken from the visible rows
    // would be too short.
    QVERIFY(SensorViewsTestKit::fill(storage, 0, 1200));
    SensorDataViewTable view(storage);
    // Has to come before the click, which needs the chosen name. The name is given without a
    // suffix and the file is read back with .csv.
    kit.chooseFile("table");
    QTest::mouseClick(view.exportCsvButton(), Qt::LeftButton);
    const QByteArrayList lines = SensorViewsTestKit::readFile(kit.path("table.csv")).split('\n');
    // 1200 lines, each closed by a newline, split into 1201 parts, the last one empty. The final
    // line of data is therefore part 1199.
    QCOMPARE(lines.size(), 1201);   // the whole range, not its first thousand
    QCOMPARE(lines.first(), firstLine);
    QVERIFY(lines.at(1199).endsWith("1199"));
}

void TestSimpleSensorViews::tableOfBadStorages()
{
    FormulaStorage packets("f64_pv", 3);
    SensorDataViewTable packetView(&packets);
    QVERIFY(!packetView.table());
    FormulaStorage empty("f64_sv_gt", 0);
    SensorDataViewTable emptyView(&empty);
    QCOMPARE(emptyView.table()->rowCount(), 0);
    FormulaStorage noDimension("f64_d0_sv", 5);
    // The storage reports five samples, but a type without dimensions has nothing to show, so
    // there are no rows and, in the plot, no curves.
    SensorDataViewTable noDimensionView(&noDimension);
    QCOMPARE(noDimensionView.table()->rowCount(), 0);
    SensorDataViewSimple noDimensionPlot(&noDimension, true);
    QVERIFY(noDimensionPlot.graphic()->curves().isEmpty());
    // Odd time stamps give rows, with an empty date where there is none.
    FormulaStorage odd("f64_sv_gt", 3);
    // The three stamps are the lowest 64-bit value, a moment five seconds before 1970, and one far
    // beyond the year 9999. None may cost its sample a row.
    odd.setTimeOf([](quint64 i) {
        return i == 0 ? std::numeric_limits<qint64>::min() : i == 1 ? qint64(-5000) : qint64(400000000000000LL);
    });
    SensorDataViewTable oddView(&odd);
    QCOMPARE(oddView.table()->rowCount(), 3);
    QCOMPARE(oddView.table()->item(2, 1)->text(), QStringLiteral("2"));
    // A storage that goes away empties the table.
    SensorViewsTestKit kit;
    ISensorStorage *storage = kit.makeStorage("f32_sv_lt");
    QVERIFY(SensorViewsTestKit::fill(storage, 0, 5));
    SensorDataViewTable view(storage);
    // The storage is removed while the view still shows it. The view has to clear itself, and its
    // export button is disabled since nothing is left to write.
    QVERIFY(kit.db()->removeStorage(storage->id()));
    QCOMPARE(view.table()->rowCount(), 0);
    QVERIFY(!view.exportCsvButton()->isEnabled());
}

void TestSimpleSensorViews::tableSessions()
{
    SensorViewsTestKit kit;
    auto *storage = dynamic_cast<ISessionSensorStorage *>(
        kit.makeStorage("f32_sv_lt", SensorStorageTypes::AUTO_SESSIONS));
    QVERIFY(storage);
    QUuid id;
    // createSession fills in id, so it must run first; && keeps that order and skips the start if
    // creation fails. The session must be running before values are written to it.
    QVERIFY(storage->createSession("only", id) && storage->startSession(id));
    QVERIFY(SensorViewsTestKit::fill(storage, 0, 4));
    QVERIFY(storage->stopSession());
    SensorDataViewTable view(storage);
    QCOMPARE(view.sessionSelect()->count(), 1);
    QCOMPARE(view.table()->rowCount(), 4);
    // Index -1 means no session is chosen: the rows go away, and choosing the session again loads
    // them afresh.
    view.sessionSelect()->setCurrentIndex(-1);
    QCOMPARE(view.table()->rowCount(), 0);
    view.sessionSelect()->setCurrentIndex(0);
    QCOMPARE(view.table()->rowCount(), 4);
}

void TestSimpleSensorViews::textLog()
{
    SensorViewsTestKit kit;
    ISensorStorage *storage = kit.makeStorage("txt_d2_sv_lt");
    // For a type with time the first string is the time stamp and the rest are the elements.
    QVERIFY(storage->writeSample(SensorViewsTestKit::value("txt_d2_sv_lt", {"1500", "a", "b"}).get()));
    SensorDataViewText view(storage);
    QCOMPARE(view.textEdit()->toPlainText(), QStringLiteral("1500: a|b"));
    // Markup in a value stays text; every new value is shown at once.
    QVERIFY(storage->writeSample(SensorViewsTestKit::value("txt_d2_sv_lt", {"1600", "<b>x</b>", ""}).get()));
    // An empty element keeps its separator, hence the "|" at the end of the second line.
    QCOMPARE(view.textEdit()->toPlainText(), QStringLiteral("1500: a|b\n1600: <b>x</b>|"));
    // Each value makes one block of the document, so two blocks show that neither the markup nor
    // the append added a paragraph.
    QCOMPARE(view.textEdit()->document()->blockCount(), 2);
    // Global time and no time.
    ISensorStorage *global = kit.makeStorage("txt_sv_gt");
    QVERIFY(global->writeSample(SensorViewsTestKit::value("txt_sv_gt", {"1003", "z"}).get()));
    SensorDataViewText globalView(global);
    QCOMPARE(globalView.textEdit()->toPlainText(),
             QDateTime::fromMSecsSinceEpoch(1003).toString(Qt::TextDate) + ": z");
    ISensorStorage *untimed = kit.makeStorage("txt_sv");
    QVERIFY(untimed->writeSample(SensorViewsTestKit::value("txt_sv", {"plain"}).get()));
    // Without time the line has no prefix, not even the colon.
    SensorDataViewText untimedView(untimed);
    QCOMPARE(untimedView.textEdit()->toPlainText(), QStringLiteral("plain"));
}

void TestSimpleSensorViews::textOfBadStorages()
{
    // The log takes text alone. For a numeric type the view keeps no storage and builds no editor,
    // as the other views do for packets.
    FormulaStorage numbers("f64_sv", 3);
    SensorDataViewText numberView(&numbers);
    QVERIFY(!numberView.storage());
    QVERIFY(!numberView.textEdit());
    SensorViewsTestKit kit;
    auto *storage = dynamic_cast<ISessionSensorStorage *>(
        kit.makeStorage("txt_sv_lt", SensorStorageTypes::MANUAL_SESSIONS));
    QUuid id;
    // The session is left running while the view is built, so its values must show before it is
    // stopped.
    QVERIFY(storage->createSession("s", id) && storage->startSession(id));
    QVERIFY(storage->writeSample(SensorViewsTestKit::value("txt_sv_lt", {"5", "x"}).get()));
    SensorDataViewText view(storage);
    QCOMPARE(view.textEdit()->toPlainText(), QStringLiteral("5: x"));
    view.sessionSelect()->setCurrentIndex(-1);
    QCOMPARE(view.textEdit()->toPlainText(), QString());
    QVERIFY(storage->stopSession());
    // The storage goes away while no session is chosen. The view must outlive it and its text must
    // stay empty.
    QVERIFY(kit.db()->removeStorage(storage->id()));
    QCOMPARE(view.textEdit()->toPlainText(), QString());
}

LUMENHALL_TEST_MAIN(TestSimpleSensorViews)
#include "tst_simplesensorviews.moc"
