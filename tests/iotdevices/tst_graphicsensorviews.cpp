// The plot, the full graphic view and the packet view over real storages and the formula storage:
// curves read back from the plot, the spread of the plotted samples with the range's last one,
// new values coalesced to one reload, the CSV export and "Save math doc" of the whole range, bad
// values and times, sessions, and storages that go away under the view.
#include "dialoganswerer.h"
#include "formulastorage.h"
#include "rangeselectwithgdate.h"
#include "sensordataviewpacket.h"
#include "sensordataviewsingle.h"
#include "sensorviewgraphic.h"
#include "sensorviewstestkit.h"
#include "testhome.h"

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_draw.h>

#include <QComboBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QtTest>

#include <cmath>


namespace {

// Copies the curve's samples out in plotting order, so the result stays valid when the view later
// rebuilds its curves. The tests fetch the curves again after each change instead of keeping curve
// pointers.
QVector<QPointF> pointsOf(const QwtPlotCurve *curve)
{
    QVector<QPointF> points;
    // dataSize() is a size_t while sample() takes an int, hence the cast. The plotted curves are
    // thinned to about a thousand points, far below the int limit.
    for (size_t i = 0; i < curve->dataSize(); ++i)
        points.append(curve->sample(int(i)));
    return points;
}

QList<double> ysOf(const QwtPlotCurve *curve)
{
    QList<double> ys;
    for (const QPointF &p : pointsOf(curve))
        ys.append(p.y());
    return ys;
}

// Sends a real mouse click, so a disabled button does not react as it would to a direct slot call.
// The click is synchronous: whatever the button starts, dialogs included, has ended when this
// returns, which is why answers and file names are set up before it.
void click(QPushButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// QtTest runs the private slots in the order of declaration and feeds a test from the slot of the
// same name with _data, once per row. Because the class with Q_OBJECT lives in a .cpp, its moc
// file has to be included at the end of this one.
class TestGraphicSensorViews : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the tests. QSignalSpy stores signal arguments as QVariant, so GraphicData
    // must be a registered type before a spy on saveMathDocument can record it.
    void initTestCase() { qRegisterMetaType<GraphicData>(); }
    void curvesOfDimensions_data();
    void curvesOfDimensions();
    void spreadKeepsTheLastSample_data();
    void spreadKeepsTheLastSample();
    void hugeStorage();
    void unreadableSampleEndsTheCurve();
    void notFiniteElementsLeftOut();
    void oddTimestamps_data();
    void oddTimestamps();
    void burstGivesOneReload();
    void csvOfTheWholeRange_data();
    void csvOfTheWholeRange();
    void csvFailureKeepsTheOldFile();
    void csvCancelledKeepsTheOldFile();
    void viewClosedDuringExport();
    void mathDocOfTheRange_data();
    void mathDocOfTheRange();
    void emptyStorage();
    void storageRemovedWhileOpen();
    void storageClosedWhileOpen();
    void sessions();
    void packetsRefusedBySingle();
    void packetView();
    void packetSliderFollowsNewPackets();
    void blockReadsMatchSingleReads();
};

// The hue step is 360 divided by the number of dimensions in the type: three give 0, 120, 240 and
// two give 0, 180. Legend entries go to the curves in order; missing ones leave an empty title and
// surplus ones are dropped.
void TestGraphicSensorViews::curvesOfDimensions_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<int>("dimAsX");
    QTest::addColumn<QStringList>("legend");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<int>>("hues");
    QTest::addColumn<bool>("xIsTime");
    QTest::newRow("three over time") << QByteArray("f32_d3_sv_lt") << -1 << QStringList{"a", "b", "c"}
                                     << QStringList{"a", "b", "c"} << QList<int>{0, 120, 240} << true;
    QTest::newRow("short legend") << QByteArray("f32_d3_sv_lt") << -1 << QStringList{"a"}
                                  << QStringList{"a", "", ""} << QList<int>{0, 120, 240} << true;
    QTest::newRow("long legend") << QByteArray("f32_d2_sv_lt") << -1 << QStringList{"a", "b", "c", "d"}
                                 << QStringList{"a", "b"} << QList<int>{0, 180} << true;
    // Dimension 1 becomes the x axis, so two curves remain of three dimensions. The hue step is
    // still 360 / 3, and the hue follows the curve's position: the second curve gets 120, although
    // it shows dimension 2.
    QTest::newRow("dim 1 as x") << QByteArray("f32_d3_sv_lt") << 1 << QStringList{"a", "b"}
                                << QStringList{"a", "b"} << QList<int>{0, 120} << false;
    QTest::newRow("dim beyond ignored") << QByteArray("f32_d3_sv_lt") << 5 << QStringList()
                                        << QStringList{"", "", ""} << QList<int>{0, 120, 240} << true;
    QTest::newRow("negative dim ignored") << QByteArray("f32_d2_sv_lt") << -7 << QStringList()
                                          << QStringList{"", ""} << QList<int>{0, 180} << true;
    // With its one dimension used as x there is nothing left to plot, so no curve is expected and
    // the loop over the curves does not run; xIsTime has no effect in this row.
    QTest::newRow("only dim as x") << QByteArray("f32_sv_lt") << 0 << QStringList() << QStringList()
                                   << QList<int>() << false;
    // A type without time falls back to the sample's index as x, so sample 4 is expected at x = 4.
    QTest::newRow("no time") << QByteArray("f32_d2_sv") << -1 << QStringList() << QStringList{"", ""}
                             << QList<int>{0, 180} << false;
}

void TestGraphicSensorViews::curvesOfDimensions()
{
    QFETCH(QByteArray, type);
    QFETCH(int, dimAsX);
    QFETCH(QStringList, legend);
    QFETCH(QStringList, titles);
    QFETCH(QList<int>, hues);
    QFETCH(bool, xIsTime);
    // The kit is declared before the view and so is destroyed after it; the storage it made is
    // still there while the view is torn down.
    SensorViewsTestKit kit;
    ISensorStorage *storage = kit.makeStorage(type);
    QVERIFY(SensorViewsTestKit::fill(storage, 0, 5));
    SensorDataViewSingle view(storage);
    view.setDimAsX(dimAsX);
    view.setLegend(legend);
    // The list is taken after setDimAsX() and setLegend(), since both change which curves exist or
    // how they are titled.
    const QList<QwtPlotCurve *> &curves = view.graphic()->curves();
    QCOMPARE(curves.size(), titles.size());
    for (int k = 0; k < curves.size(); ++k) {
        QCOMPARE(curves.at(k)->title().text(), titles.at(k));
        QCOMPARE(curves.at(k)->pen().color(), QColor::fromHsv(hues.at(k), 200, 230, 255));
        QCOMPARE(curves.at(k)->pen().width(), 2);
        QCOMPARE(curves.at(k)->plot(), view.graphic()->plot());
        const QVector<QPointF> points = pointsOf(curves.at(k));
        QCOMPARE(points.size(), 5);
        // Every element of sample i is i; time stamps are 1000 + i.
        QCOMPARE(points.at(4).y(), 4.0);
        // In the rows without time, x is either the index or the element chosen as x. Both are 4
        // for the last of five samples, so one expected value covers both cases.
        QCOMPARE(points.at(4).x(), xIsTime ? 1004.0 : 4.0);
    }
}

// The step is the count divided by 1000, rounded up: 1000 samples give 1, 1001 give 2, 2500 give
// 3. The range's last sample is added when the steps miss it, so a plot has at most 1001 points.
void TestGraphicSensorViews::spreadKeepsTheLastSample_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("step");
    QTest::newRow("one") << 1 << 1 << 1;
    QTest::newRow("999") << 999 << 999 << 1;
    QTest::newRow("1000") << 1000 << 1000 << 1;
    QTest::newRow("1001") << 1001 << 501 << 2;   // 0, 2, .., 1000
    QTest::newRow("1500") << 1500 << 751 << 2;   // 0, 2, .., 1498 and 1499
    QTest::newRow("2500") << 2500 << 834 << 3;   // 0, 3, .., 2499
}

void TestGraphicSensorViews::spreadKeepsTheLastSample()
{
    QFETCH(int, count);
    QFETCH(int, points);
    QFETCH(int, step);
    SensorViewsTestKit kit;
    ISensorStorage *storage = kit.makeStorage("f32_sv_lt");
    QVERIFY(SensorViewsTestKit::fill(storage, 0, count));
    SensorDataViewSingle view(storage);
    QCOMPARE(view.range()->endIndex(), quint64(count - 1));
    QCOMPARE(view.graphic()->curves().size(), 1);
    const QList<double> ys = ysOf(view.graphic()->curves().first());
    QCOMPARE(ys.size(), points);
    QCOMPARE(ys.first(), 0.0);
    QCOMPARE(ys.last(), double(count - 1));
    // The last gap is left out of the check because it may be shorter than the step: with 1500
    // samples it runs from 1498 to 1499. With a single sample the loop does not run at all.
    for (int i = 1; i + 1 < ys.size(); ++i)
        QCOMPARE(ys.at(i) - ys.at(i - 1), double(step));
}

// Plots a storage whose indices do not fit in an int. Its values are computed from the index, so
// the first and last y tell exactly which samples were read; a double holds these whole numbers
// without rounding.
void TestGraphicSensorViews::hugeStorage()
{
    FormulaStorage storage;
    SensorDataViewSingle view(&storage);
    QCOMPARE(view.range()->endIndex(), FormulaStorage::defaultCount - 1);
    const QVector<QPointF> points = pointsOf(view.graphic()->curves().first());
    // At most 1000 stepped points plus the range's last sample.
    QVERIFY(points.size() <= 1001);
    QCOMPARE(points.last().y(), double(FormulaStorage::defaultCount - 1));
    QCOMPARE(points.last().x(), double(FormulaStorage::defaultTime(FormulaStorage::defaultCount - 1)));
    QVERIFY(storage.readCount() < 3000);   // the dates and the plot, never the range
    // A range at the top: every index beyond 2^31.
    view.range()->startSlider()->setValue(RangeSelectWithGDate::resolution - 10);
    // The start is read back instead of being computed here: the slider has fewer positions than
    // the storage has samples, so a position stands for a scaled index.
    const quint64 start = view.range()->startIndex();
    QVERIFY(start > quint64(1) << 31);
    const QVector<QPointF> upper = pointsOf(view.graphic()->curves().first());
    QCOMPARE(upper.first().y(), double(start));
    QCOMPARE(upper.last().y(), double(FormulaStorage::defaultCount - 1));
}

// A sample that cannot be read ends the curve there and is not skipped: samples 0 to 499 stay, 501
// to 799 are not plotted. With 800 samples the step is 1, so the plot is sure to reach index 500.
void TestGraphicSensorViews::unreadableSampleEndsTheCurve()
{
    FormulaStorage storage("f64_sv_gt", 800);
    storage.failAt(500);
    SensorDataViewSingle view(&storage);
    const QList<double> ys = ysOf(view.graphic()->curves().first());
    QCOMPARE(ys.size(), 500);
    QCOMPARE(ys.last(), 499.0);
}

void TestGraphicSensorViews::notFiniteElementsLeftOut()
{
    FormulaStorage storage("f64_d2_sv_lt", 6);
    // Each bad element sits in one dimension of its sample while the other dimension stays finite.
    // This shows whether a point is dropped from its own curve or from both.
    storage.setElementOf([](quint64 i, quint32 d) {
        if (d == 0 && i == 1)
            return qQNaN();
        if (d == 1 && i == 2)
            return qInf();
        if (d == 1 && i == 4)
            return -qInf();
        return double(i);
    });
    SensorDataViewSingle view(&storage);
    QCOMPARE(view.graphic()->curves().size(), 2);
    // Curve 0 loses only sample 1 and curve 1 loses samples 2 and 4; sample 1 is still on curve 1.
    QCOMPARE(ysOf(view.graphic()->curves().at(0)), (QList<double>{0, 2, 3, 4, 5}));
    QCOMPARE(ysOf(view.graphic()->curves().at(1)), (QList<double>{0, 1, 3, 5}));

    SensorViewsTestKit kit;
    kit.chooseFile("values.csv");
    click(view.exportCsvButton());
    const QByteArrayList lines = SensorViewsTestKit::readFile(kit.path("values.csv")).split('\n');
    // The CSV keeps what the plot leaves out: the line is written with the element as
    // QByteArray::number() spells it, so line k still belongs to sample k of the range.
    QCOMPARE(lines.at(1), QByteArray("1700000001000,") + QByteArray::number(qQNaN(), 'g', 17) + ",1");
    QCOMPARE(lines.at(2), QByteArray("1700000002000,2,") + QByteArray::number(qInf(), 'g', 17));
}

void TestGraphicSensorViews::oddTimestamps_data()
{
    QTest::addColumn<qint64>("time");
    QTest::newRow("zero") << qint64(0);
    QTest::newRow("negative") << qint64(-86400000);
    QTest::newRow("beyond 9999") << qint64(400000000000000LL);
    QTest::newRow("largest") << std::numeric_limits<qint64>::max();
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min();
}

void TestGraphicSensorViews::oddTimestamps()
{
    QFETCH(qint64, time);
    FormulaStorage storage("f64_sv_gt", 3);
    // The odd time is given to the middle sample, so the range's first and last samples keep
    // ordinary times and the x values may run backwards.
    storage.setTimeOf([time](quint64 i) { return i == 1 ? time : FormulaStorage::defaultTime(i); });
    SensorDataViewSingle view(&storage);
    view.resize(600, 400);
    view.show();
    // Waiting for the window makes the plot really paint, so the axis labels are drawn for these
    // times too.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(ysOf(view.graphic()->curves().first()), (QList<double>{0, 1, 2}));
    QSignalSpy saved(&view, &SensorDataViewSingle::saveMathDocument);
    click(view.saveMathDocButton());
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.first().first().value<GraphicData>().rows.size(), 3);
    // For so few samples a slider position equals the index, so the odd sample now starts the
    // range and its time is the one shown for it. repaint() draws at once, without waiting for the
    // event loop.
    view.range()->startSlider()->setValue(1);
    view.repaint();
}

void TestGraphicSensorViews::burstGivesOneReload()
{
    SensorViewsTestKit kit;
    ISensorStorage *storage = kit.makeStorage("f32_sv_gt", SensorStorageTypes::CONTINUOUS, true);
    QVERIFY(SensorViewsTestKit::fill(storage, 0, 5));
    SensorDataViewSingle view(storage);
    // Taken after construction, so the view's own first loading is not counted.
    const int before = view.reloadCount();
    QElapsedTimer clock;
    clock.start();
    // Ten values written without the event loop running in between: one burst.
    QVERIFY(SensorViewsTestKit::fill(storage, 5, 10));
    // Writing alone must not reload: the new values merely start the wait, and the reload comes
    // from the event loop.
    QCOMPARE(view.reloadCount(), before);
    QTRY_COMPARE_WITH_TIMEOUT(view.reloadCount(), before + 1, 5000);
    // The clock started before the first write, so this proves that the view waited and did not
    // reload on the first pass of the event loop.
    QVERIFY(clock.elapsed() >= 95);
    // 5 old and 10 new values: the range's end has moved along with the storage.
    QCOMPARE(ysOf(view.graphic()->curves().first()).size(), 15);
    QCOMPARE(ysOf(view.graphic()->curves().first()).last(), 14.0);
    // The timer is spent: nothing more follows without new values.
    QTRY_VERIFY(!view.findChild<QTimer *>()->isActive());
    QCoreApplication::processEvents();
    QCOMPARE(view.reloadCount(), before + 1);
}

void TestGraphicSensorViews::csvOfTheWholeRange_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("one sample") << 10 << 4 << 4 << "one";
    QTest::newRow("2500 samples") << 2500 << 0 << 2499 << "all.csv";
    // The suffix check is case sensitive, so "inner.CSV" is written as "inner.CSV.csv". The range
    // of 1200 samples is longer than a plot's thousand, so an export of the thinned points would
    // show up here.
    QTest::newRow("inner range") << 1500 << 200 << 1399 << "inner.CSV";
}

void TestGraphicSensorViews::csvOfTheWholeRange()
{
    QFETCH(int, count);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, chosen);
    SensorViewsTestKit kit;
    ISensorStorage *storage = kit.makeStorage("f32_d2_sv_lt");
    QVERIFY(SensorViewsTestKit::fill(storage, 0, count));
    SensorDataViewSingle view(storage);
    view.range()->endSlider()->setValue(end);
    view.range()->startSlider()->setValue(start);
    kit.chooseFile(chosen);
    DialogAnswerer answerer;
    click(view.exportCsvButton());
    QCOMPARE(answerer.unexpectedCount(), 0);
    // Mirrors the naming rule of the export: "one" becomes "one.csv" and "all.csv" stays.
    const QString written = chosen.endsWith(".csv") ? chosen : chosen + ".csv";
    QByteArray expected;
    for (int i = start; i <= end; ++i)
        expected += QByteArray::number(1000 + i) + ',' + QByteArray::number(i) + ',' + QByteArray::number(i) + '\n';
    QCOMPARE(SensorViewsTestKit::readFile(kit.path(written)), expected);
}

void TestGraphicSensorViews::csvFailureKeepsTheOldFile()
{
    SensorViewsTestKit kit;
    ISensorStorage *storage = kit.makeStorage("f32_sv_lt");
    QVERIFY(SensorViewsTestKit::fill(storage, 0, 3));
    SensorDataViewSingle view(storage);
    // A folder in the way of the file's name: nothing can be opened there.
    QVERIFY(QDir(kit.path(QString())).mkpath("taken.csv"));
    kit.chooseFile("taken.csv");
    DialogAnswerer answerer;
    // The warning is modal and blocks the click, so its answer has to be arranged first.
    answerer.pressButton(QMessageBox::Ok);
    click(view.exportCsvButton());
    QVERIFY(answerer.waitUntilAnswered());
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("Warning!"));
    QVERIFY(answerer.lastSeen().text.contains("taken.csv"));
    QVERIFY(QFileInfo(kit.path("taken.csv")).isDir());
}

void TestGraphicSensorViews::csvCancelledKeepsTheOldFile()
{
    FormulaStorage storage;
    SensorDataViewSingle view(&storage);
    view.show();
    SensorViewsTestKit kit;
    QVERIFY(SensorViewsTestKit::writeFile(kit.path("old.csv"), "old lines\n"));
    kit.chooseFile("old.csv");
    // The range holds 3,000,000,000 samples: the progress dialog comes, and is cancelled.
    bool cancelled = false;
    DialogAnswerer answerer;
    // QVERIFY inside the lambda only leaves the lambda. The flag set after it lets the test itself
    // notice that no dialog, or another kind of dialog, came.
    answerer.handle([&cancelled](QDialog *dialog) {
        auto *progress = qobject_cast<QProgressDialog *>(dialog);
        QVERIFY(progress);
        cancelled = true;
        progress->cancel();
    });
    click(view.exportCsvButton());
    QVERIFY(cancelled);
    QCOMPARE(answerer.unexpectedCount(), 0);
    QCOMPARE(SensorViewsTestKit::readFile(kit.path("old.csv")), QByteArray("old lines\n"));
    // The cancelled export must leave no partial or temporary file beside the old one.
    QCOMPARE(QDir(kit.path(QString())).entryList(QDir::Files), QStringList{"old.csv"});
}

void TestGraphicSensorViews::viewClosedDuringExport()
{
    FormulaStorage storage;
    // On the heap, because the dialog handler deletes it in the middle of its own export.
    auto *view = new SensorDataViewSingle(&storage);
    view->show();
    QPointer<SensorDataViewSingle> watched(view);
    SensorViewsTestKit kit;
    QVERIFY(SensorViewsTestKit::writeFile(kit.path("old.csv"), "old lines\n"));
    kit.chooseFile("old.csv");
    QSignalSpy saved(view, &SensorDataViewSingle::saveMathDocument);
    DialogAnswerer answerer;
    // The view goes while its progress dialog waits, once during each export.
    answerer.handle([view](QDialog *) { delete view; });
    // The click is posted to the event loop instead of using click(): the button is deleted during
    // the export, and QTest::mouseClick() would still be working with it.
    QTimer::singleShot(0, view->exportCsvButton(), &QPushButton::click);
    QTRY_VERIFY_WITH_TIMEOUT(!watched, 10000);
    QCOMPARE(SensorViewsTestKit::readFile(kit.path("old.csv")), QByteArray("old lines\n"));

    auto *other = new SensorDataViewSingle(&storage);
    other->show();
    QPointer<SensorDataViewSingle> otherWatched(other);
    QSignalSpy otherSaved(other, &SensorDataViewSingle::saveMathDocument);
    answerer.handle([other](QDialog *) { delete other; });
    QTimer::singleShot(0, other->saveMathDocButton(), &QPushButton::click);
    QTRY_VERIFY_WITH_TIMEOUT(!otherWatched, 10000);
    // The spy outlives its sender and keeps its count. A view deleted while it gathers the rows
    // must not emit a half-filled document.
    QCOMPARE(otherSaved.count(), 0);
    QCOMPARE(answerer.unexpectedCount(), 0);
}

void TestGraphicSensorViews::mathDocOfTheRange_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<qint32>>("types");
    // A global time becomes a DATETIME column in front of the values; a local time gets no column,
    // so the rows then hold the values alone.
    QTest::newRow("global time") << QByteArray("f32_d2_sv_gt")
                                 << QStringList{"global time", "value 1", "value 2"}
                                 << QList<qint32>{GraphicData::DATETIME, GraphicData::REAL, GraphicData::REAL};
    QTest::newRow("local time") << QByteArray("f32_d2_sv_lt") << QStringList{"value 1", "value 2"}
                                << QList<qint32>{GraphicData::REAL, GraphicData::REAL};
}

void TestGraphicSensorViews::mathDocOfTheRange()
{
    QFETCH(QByteArray, type);
    QFETCH(QStringList, titles);
    QFETCH(QList<qint32>, types);
    SensorViewsTestKit kit;
    ISensorStorage *storage = kit.makeStorage(type);
    QVERIFY(SensorViewsTestKit::fill(storage, 0, 1800));
    SensorDataViewSingle view(storage);
    view.range()->startSlider()->setValue(100);
    QSignalSpy saved(&view, &SensorDataViewSingle::saveMathDocument);
    click(view.saveMathDocButton());
    QCOMPARE(saved.count(), 1);
    const GraphicData data = saved.first().first().value<GraphicData>();
    QVERIFY(data.id.isEmpty() && data.title.isEmpty());
    QCOMPARE(data.columnTitles, titles);
    QCOMPARE(data.columnTypes, types);
    QCOMPARE(data.rows.size(), 1700);   // the whole range, not its first thousand
    const QVariantList last = data.rows.last();
    QCOMPARE(last.size(), titles.size());
    if (types.first() == GraphicData::DATETIME)
        QCOMPARE(last.first().toDateTime(), QDateTime::fromMSecsSinceEpoch(1000 + 1799));
    // The start is at 100 of 1800 samples, which leaves indices 100 to 1799. The last column is a
    // value in both types, so it can be checked without a case for the time.
    QCOMPARE(last.last().toDouble(), 1799.0);
}

void TestGraphicSensorViews::emptyStorage()
{
    FormulaStorage noDimension("f64_d0_sv_gt", 5);   // a type no value can have
    SensorDataViewSingle noDimensionView(&noDimension);
    QVERIFY(noDimensionView.graphic()->curves().isEmpty());

    SensorViewsTestKit kit;
    ISensorStorage *storage = kit.makeStorage("f32_sv_gt", SensorStorageTypes::CONTINUOUS, true);
    SensorDataViewSingle view(storage);
    QVERIFY(view.graphic()->curves().isEmpty());
    QSignalSpy saved(&view, &SensorDataViewSingle::saveMathDocument);
    click(view.saveMathDocButton());
    // The two exports differ on an empty range: no math document is emitted, but the CSV file is
    // still created.
    QCOMPARE(saved.count(), 0);
    kit.chooseFile("empty.csv");
    click(view.exportCsvButton());
    QCOMPARE(SensorViewsTestKit::readFile(kit.path("empty.csv")), QByteArray());
    // Empty contents alone would not tell an empty file from one that was never written.
    QVERIFY(QFile::exists(kit.path("empty.csv")));
}

void TestGraphicSensorViews::storageRemovedWhileOpen()
{
    SensorViewsTestKit kit;
    ISensorStorage *storage = kit.makeStorage("f32_sv_gt", SensorStorageTypes::CONTINUOUS, true);
    QVERIFY(SensorViewsTestKit::fill(storage, 0, 20));
    SensorDataViewSingle view(storage);
    QVERIFY(SensorViewsTestKit::fill(storage, 20, 1));   // a reload is pending
    QVERIFY(kit.db()->removeStorage(storage->id()));
    // The view drops its storage pointer during removeStorage(), without the event loop running;
    // the test does not touch the storage after this either.
    QVERIFY(!view.storage());
    QVERIFY(view.graphic()->curves().isEmpty());
    QVERIFY(!view.exportCsvButton()->isEnabled());
    QVERIFY(!view.saveMathDocButton()->isEnabled());
    QVERIFY(!view.findChild<QTimer *>()->isActive());   // the pending reload is dropped
    // An explicit reload without a storage has to be harmless and leave the plot empty.
    view.reloadView();
    QVERIFY(view.graphic()->curves().isEmpty());
}

void TestGraphicSensorViews::storageClosedWhileOpen()
{
    SensorViewsTestKit kit;
    ISensorStorage *storage = kit.makeStorage("f32_sv_gt", SensorStorageTypes::CONTINUOUS, true);
    QVERIFY(SensorViewsTestKit::fill(storage, 0, 20));
    SensorDataViewSingle view(storage);
    storage->close();
    // Moving the slider makes the view read again. The storage object still exists but is closed,
    // so the failed read must clear the curves instead of leaving the old ones.
    view.range()->startSlider()->setValue(3);
    QVERIFY(view.graphic()->curves().isEmpty());
    QSignalSpy saved(&view, &SensorDataViewSingle::saveMathDocument);
    click(view.saveMathDocButton());
    QCOMPARE(saved.count(), 0);
}

void TestGraphicSensorViews::sessions()
{
    SensorViewsTestKit kit;
    // makeStorage() returns the general interface; the cast gives null if the storage has no
    // sessions, which the next check catches.
    auto *storage = dynamic_cast<ISessionSensorStorage *>(
        kit.makeStorage("f32_sv_gt", SensorStorageTypes::MANUAL_SESSIONS, true));
    QVERIFY(storage);
    QUuid first, second;
    QVERIFY(storage->createSession("first", first) && storage->startSession(first));
    // Values go into the session that is running. The lengths 3 and 7 differ on purpose for the
    // checks below: the number of points tells which session is plotted.
    QVERIFY(SensorViewsTestKit::fill(storage, 0, 3));
    QVERIFY(storage->stopSession());
    QVERIFY(storage->createSession("second", second) && storage->startSession(second));
    QVERIFY(SensorViewsTestKit::fill(storage, 100, 7));
    QVERIFY(storage->stopSession());

    SensorDataViewSingle view(storage);
    QVERIFY(view.sessionSelect());
    QCOMPARE(view.sessionSelect()->count(), 2);
    // The rows are looked up by title, so the test does not depend on the order in which the
    // sessions are listed.
    const int firstRow = view.sessionSelect()->findText("first");
    const int secondRow = view.sessionSelect()->findText("second");
    QVERIFY(firstRow >= 0 && secondRow >= 0);
    view.sessionSelect()->setCurrentIndex(firstRow);
    QCOMPARE(ysOf(view.graphic()->curves().first()), (QList<double>{0, 1, 2}));
    view.sessionSelect()->setCurrentIndex(secondRow);
    QCOMPARE(ysOf(view.graphic()->curves().first()).size(), 7);
    // Indices count within the session: its seven samples are 0 to 6, although their values start
    // at 100.
    QCOMPARE(view.range()->endIndex(), quint64(6));

    // The empty entry: nothing is plotted.
    view.sessionSelect()->setCurrentIndex(-1);
    QVERIFY(view.graphic()->curves().isEmpty());

    // Sessions added and removed under the view.
    QUuid third;
    QVERIFY(storage->createSession("third", third));
    // The row numbers found earlier are used again, so adding or removing the third session must
    // not shift the first two.
    view.sessionSelect()->setCurrentIndex(firstRow);
    QCOMPARE(ysOf(view.graphic()->curves().first()).size(), 3);
    QVERIFY(storage->removeSession(third));
    view.reloadView();
    QCOMPARE(ysOf(view.graphic()->curves().first()).size(), 3);
    view.sessionSelect()->setCurrentIndex(secondRow);
    QCOMPARE(ysOf(view.graphic()->curves().first()).size(), 7);
}

// The single view takes no packet types. It is still constructed, but storage, graphic and range
// are all null, so callers have to check before using them.
void TestGraphicSensorViews::packetsRefusedBySingle()
{
    SensorViewsTestKit kit;
    ISensorStorage *storage = kit.makeStorage("f32_d2_pv_lt");
    SensorDataViewSingle view(storage);
    QVERIFY(!view.storage());
    QVERIFY(!view.graphic());
    QVERIFY(!view.range());
}

void TestGraphicSensorViews::packetView()
{
    SensorViewsTestKit kit;
    ISensorStorage *storage = kit.makeStorage("f32_d2_pv_lt");
    QByteArrayList args{"77"};
    // After the time 77 the elements are interleaved by dimension: 0, 0, 1, -1, 2, -2 and so on.
    // Curve 0 thus shows j and curve 1 shows -j.
    for (int j = 0; j < 10; ++j)
        args << QByteArray::number(j) << QByteArray::number(-j);
    QVERIFY(storage->writeSample(SensorViewsTestKit::value("f32_d2_pv_lt", args).get()));
    SensorDataViewPacket view(storage);
    const QList<QwtPlotCurve *> &curves = view.graphic()->curves();
    QCOMPARE(curves.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(curves.at(i)->style(), QwtPlotCurve::Dots);
        QCOMPARE(curves.at(i)->pen().color(), QColor::fromHsv(180 * i, 200, 230, 255));
        const QVector<QPointF> points = pointsOf(curves.at(i));
        QCOMPARE(points.size(), 10);
        // Within a packet x is the element's position, not the packet's time of 77; the CSV lines
        // carry no time either.
        QCOMPARE(points.first().x(), 0.0);
        QCOMPARE(points.last().x(), 9.0);
        QCOMPARE(points.last().y(), i == 0 ? 9.0 : -9.0);
    }
    kit.chooseFile("packet.csv");
    click(view.exportCsvButton());
    const QByteArrayList lines = SensorViewsTestKit::readFile(kit.path("packet.csv")).split('\n');
    QCOMPARE(lines.size(), 11);   // ten lines and the empty rest after the last "\n"
    QCOMPARE(lines.at(3), QByteArray("3,-3"));
}

void TestGraphicSensorViews::packetSliderFollowsNewPackets()
{
    SensorViewsTestKit kit;
    ISensorStorage *storage = kit.makeStorage("f32_pv");
    // Packet n has n elements, so the number of points on the curve tells which packet is shown.
    for (int n = 1; n <= 3; ++n) {
        QByteArrayList args;
        for (int j = 0; j < n; ++j)
            args << QByteArray::number(n);
        QVERIFY(storage->writeSample(SensorViewsTestKit::value("f32_pv", args).get()));
    }
    SensorDataViewPacket view(storage);
    QCOMPARE(view.packetSlider()->maximum(), 2);
    QCOMPARE(view.packetSlider()->value(), 2);
    QCOMPARE(pointsOf(view.graphic()->curves().first()).size(), 3);
    QVERIFY(storage->writeSample(SensorViewsTestKit::value("f32_pv", {"4", "4", "4", "4"}).get()));
    // Checked without waiting: this view follows a new packet at once, unlike the single view,
    // which gathers new values before it reloads.
    QCOMPARE(view.packetSlider()->value(), 3);
    QCOMPARE(pointsOf(view.graphic()->curves().first()).size(), 4);
    view.packetSlider()->setValue(0);
    QCOMPARE(pointsOf(view.graphic()->curves().first()).size(), 1);
    QVERIFY(kit.db()->removeStorage(storage->id()));
    QVERIFY(view.graphic()->curves().isEmpty());
    QVERIFY(!view.exportCsvButton()->isEnabled());
}

// The exports read consecutive samples of a continuous storage many blocks at a time: the same
// values as one by one, across the blocks' chunks, up to the end.
void TestGraphicSensorViews::blockReadsMatchSingleReads()
{
    SensorViewsTestKit kit;
    ISensorStorage *storage = kit.makeStorage("f32_d2_sv_gt", SensorStorageTypes::CONTINUOUS, true);
    QVERIFY(SensorViewsTestKit::fill(storage, 0, 2100));
    PagedPointerArray<SensorValue> out;
    // Asks for more than there is: from index 3 on, 2100 samples leave 2097, and the read succeeds
    // with those.
    QVERIFY(storage->readSamples(3, 5000, 1, out));
    QCOMPARE(out.count(), quint64(2097));
    for (quint64 i = 0; i < out.count(); i += 97) {
        std::unique_ptr<SensorValue> single(storage->sampleAt(3 + i));
        QVERIFY(single && out.at(i)->equals(*single));
    }
    // The stride of 97 stops at 2037, so the last element, sample 3 + 2096 = 2099, is compared
    // separately. sampleAt() hands over its result, hence the unique_ptr.
    QVERIFY(out.at(out.count() - 1)->equals(*std::unique_ptr<SensorValue>(storage->sampleAt(2099))));
    // Index 2100 is the first beyond the end: the read still succeeds, and it empties the array
    // that held the earlier 2097 values.
    QVERIFY(storage->readSamples(2100, 5, 1, out));
    QCOMPARE(out.count(), quint64(0));
}

LUMENHALL_TEST_MAIN(TestGraphicSensorViews)
#include "tst_graphicsensorviews.moc"
