// The range selection of the sensor views: the end following new samples, the sliders dragging
// each other, a drag reported once, slider positions over more samples than a slider has, and
// the date editors over real and formula storages.
#include "formulastorage.h"
#include "rangeselectwithgdate.h"
#include "sensorviewstestkit.h"
#include "testhome.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

// Drives RangeSelectWithGDate through its sliders and date editors, over storages filled by the
// kit and over FormulaStorage, which is not filled here. The kit or the storage is declared before
// the widget, so the widget is destroyed first and does not outlive what it reads from. The spies
// are created after the preparing moves, so they count just the signals of the steps under test.
class TestRangeSelect : public QObject
{
    Q_OBJECT
private slots:
    void emptyStorage();
    void endFollowsNewSamples_data();
    void endFollowsNewSamples();
    void slidersDragEachOther();
    void keyboardMovesTheEnd();
    void dragReportedOnRelease();
    void hugeCountMapping_data();
    void hugeCountMapping();
    void datesOfRealStorage();
    void typedDates_data();
    void typedDates();
    void storageRemoved();
};

void TestRangeSelect::emptyStorage()
{
    SensorViewsTestKit kit;
    ISensorStorage *storage = kit.makeStorage("f32_sv_gt", SensorStorageTypes::CONTINUOUS, true);
    QVERIFY(storage);
    RangeSelectWithGDate range(storage);
    QVERIFY(range.startDateEdit());
    QSignalSpy changed(&range, &RangeSelectWithGDate::rangeChanged);
    range.updateFromStorage();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(range.startIndex(), quint64(0));
    // Zero also stands for "no samples", so the indices alone do not tell an empty storage from
    // one whose first sample is chosen.
    QCOMPARE(range.endIndex(), quint64(0));
    QCOMPARE(range.startDateEdit()->dateTime(), QDateTime::fromMSecsSinceEpoch(0));
}

void TestRangeSelect::endFollowsNewSamples_data()
{
    QTest::addColumn<int>("endPosition");
    QTest::addColumn<quint64>("endAfter");
    // Ten samples have the indices 0 to 9. An end resting on 9 moves on to 10 with the eleventh
    // sample; an end set to 5 is a chosen place and stays.
    QTest::newRow("at its end") << 9 << quint64(10);
    QTest::newRow("elsewhere") << 5 << quint64(5);
}

void TestRangeSelect::endFollowsNewSamples()
{
    QFETCH(int, endPosition);
    QFETCH(quint64, endAfter);
    SensorViewsTestKit kit;
    ISensorStorage *storage = kit.makeStorage("f32_sv_lt");
    QVERIFY(SensorViewsTestKit::fill(storage, 0, 10));
    RangeSelectWithGDate range(storage);
    QVERIFY(!range.startDateEdit());   // no time index, no dates
    range.updateFromStorage();
    range.endSlider()->setValue(endPosition);
    QSignalSpy changed(&range, &RangeSelectWithGDate::rangeChanged);
    QVERIFY(SensorViewsTestKit::fill(storage, 10, 1));
    range.updateFromStorage();
    // The slider's maximum changes, and in one row its value too, yet the update is reported once.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(range.endSlider()->maximum(), 10);
    QCOMPARE(range.endIndex(), endAfter);
}

void TestRangeSelect::slidersDragEachOther()
{
    SensorViewsTestKit kit;
    ISensorStorage *storage = kit.makeStorage("f32_sv_lt");
    QVERIFY(SensorViewsTestKit::fill(storage, 0, 20));
    RangeSelectWithGDate range(storage);
    range.updateFromStorage();
    range.endSlider()->setValue(8);
    QSignalSpy changed(&range, &RangeSelectWithGDate::rangeChanged);
    // The start passes the end at 8 and takes it along to 12. Further down, the end going to 3
    // pulls the start back in the same way. Either move shifts two sliders but is reported once,
    // which makes 2 signals.
    range.startSlider()->setValue(12);
    QCOMPARE(range.startIndex(), quint64(12));
    QCOMPARE(range.endIndex(), quint64(12));
    QCOMPARE(range.startIndexLabel()->text(), QStringLiteral("12"));
    QCOMPARE(range.endIndexLabel()->text(), QStringLiteral("12"));
    range.endSlider()->setValue(3);
    QCOMPARE(range.startIndex(), quint64(3));
    QCOMPARE(range.endIndex(), quint64(3));
    QCOMPARE(changed.count(), 2);
}

void TestRangeSelect::keyboardMovesTheEnd()
{
    SensorViewsTestKit kit;
    ISensorStorage *storage = kit.makeStorage("f32_sv_lt");
    QVERIFY(SensorViewsTestKit::fill(storage, 0, 20));
    RangeSelectWithGDate range(storage);
    range.show();
    QVERIFY(QTest::qWaitForWindowExposed(&range));
    range.updateFromStorage();
    QSignalSpy changed(&range, &RangeSelectWithGDate::rangeChanged);
    range.startSlider()->setFocus();
    QTest::keyClick(range.startSlider(), Qt::Key_End);
    QCOMPARE(range.startIndex(), quint64(19));
    QCOMPARE(range.endIndex(), quint64(19));
    // Home takes the end to 0, and the start, now at 19, has to follow.
    QTest::keyClick(range.endSlider(), Qt::Key_Home);
    QCOMPARE(range.startIndex(), quint64(0));
    QCOMPARE(changed.count(), 2);
}

void TestRangeSelect::dragReportedOnRelease()
{
    SensorViewsTestKit kit;
    ISensorStorage *storage = kit.makeStorage("f32_sv_lt");
    QVERIFY(SensorViewsTestKit::fill(storage, 0, 20));
    RangeSelectWithGDate range(storage);
    range.updateFromStorage();
    QSignalSpy changed(&range, &RangeSelectWithGDate::rangeChanged);
    // setSliderDown() stands in for pressing and releasing the mouse. While the slider is down the
    // values 4 and 6 go unreported; the release sends one signal, with 6 in place.
    range.startSlider()->setSliderDown(true);
    range.startSlider()->setValue(4);
    range.startSlider()->setValue(6);
    QCOMPARE(changed.count(), 0);
    range.startSlider()->setSliderDown(false);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(range.startIndex(), quint64(6));
}

void TestRangeSelect::hugeCountMapping_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<quint64>("index");
    QTest::newRow("first") << 0 << quint64(0);
    QTest::newRow("last") << RangeSelectWithGDate::resolution << FormulaStorage::defaultCount - 1;
    // The index is (count - 1) * position / resolution, in 64 bits. Multiplying first keeps the
    // precision: with a count of 1060 and a resolution of 100, position 50 gives 1059 * 50 / 100 =
    // 529, while dividing first would give 10 * 50 = 500.
    QTest::newRow("middle") << RangeSelectWithGDate::resolution / 2
                            << (FormulaStorage::defaultCount - 1) * quint64(RangeSelectWithGDate::resolution / 2)
                                   / quint64(RangeSelectWithGDate::resolution);
}

void TestRangeSelect::hugeCountMapping()
{
    QFETCH(int, position);
    QFETCH(quint64, index);
    FormulaStorage storage;
    RangeSelectWithGDate range(&storage);
    range.updateFromStorage();
    QCOMPARE(range.count(), FormulaStorage::defaultCount);
    // A slider position is an int, so for a count this large the slider spans 0 to resolution and
    // the index comes from scaling. With few samples the position is the index itself.
    QCOMPARE(range.endSlider()->maximum(), RangeSelectWithGDate::resolution);
    range.endSlider()->setValue(position);
    QCOMPARE(range.endIndex(), index);
    QCOMPARE(range.endDateEdit()->dateTime(),
             QDateTime::fromMSecsSinceEpoch(FormulaStorage::defaultTime(index)));
}

void TestRangeSelect::datesOfRealStorage()
{
    SensorViewsTestKit kit;
    ISensorStorage *storage = kit.makeStorage("f32_sv_gt", SensorStorageTypes::CONTINUOUS, true);
    QVERIFY(SensorViewsTestKit::fill(storage, 0, 100));   // times 1000 .. 1099 ms
    RangeSelectWithGDate range(storage);
    range.updateFromStorage();
    QCOMPARE(range.endDateEdit()->dateTime(), QDateTime::fromMSecsSinceEpoch(1099));
    // Sample i has the time 1000 + i, so index 40 shows 1040.
    range.startSlider()->setValue(40);
    QCOMPARE(range.startDateEdit()->dateTime(), QDateTime::fromMSecsSinceEpoch(1040));
}

void TestRangeSelect::typedDates_data()
{
    QTest::addColumn<bool>("start");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<quint64>("startAfter");
    QTest::addColumn<quint64>("endAfter");
    // There is one sample per 1000 ms, so t0 + 300000 is index 300. t0 + 5000000 would be index
    // 5000, past the last of the 1000 samples, and is held at 999; a day (86400000 ms) before t0
    // is held at 0. A typed time that passes the other end takes that end along, as a slider does.
    const qint64 t0 = FormulaStorage::defaultStartTime;
    const quint64 last = 999;
    // The sliders start at 100 .. 200.
    QTest::newRow("start before the first") << true << t0 - 86400000 << quint64(0) << quint64(200);
    QTest::newRow("start after the last") << true << t0 + 5000000 << last << last;
    QTest::newRow("start after the end") << true << t0 + 300000 << quint64(300) << quint64(300);
    QTest::newRow("end after the last") << false << t0 + 5000000 << quint64(100) << last;
    QTest::newRow("end before the start") << false << t0 + 50000 << quint64(50) << quint64(50);
    QTest::newRow("end before the first") << false << t0 - 86400000 << quint64(0) << quint64(0);
}

void TestRangeSelect::typedDates()
{
    QFETCH(bool, start);
    QFETCH(qint64, time);
    QFETCH(quint64, startAfter);
    QFETCH(quint64, endAfter);
    FormulaStorage storage("f64_sv_gt", 1000);
    RangeSelectWithGDate range(&storage);
    range.updateFromStorage();
    range.endSlider()->setValue(200);
    range.startSlider()->setValue(100);
    QSignalSpy changed(&range, &RangeSelectWithGDate::rangeChanged);
    QDateTimeEdit *edit = start ? range.startDateEdit() : range.endDateEdit();
    edit->setDateTime(QDateTime::fromMSecsSinceEpoch(time));
    QCOMPARE(range.startIndex(), startAfter);
    QCOMPARE(range.endIndex(), endAfter);
    // Setting a date from code moves the indices at once but emits no rangeChanged.
    QCOMPARE(changed.count(), 0);
}

void TestRangeSelect::storageRemoved()
{
    SensorViewsTestKit kit;
    ISensorStorage *storage = kit.makeStorage("f32_sv_gt", SensorStorageTypes::CONTINUOUS, true);
    QVERIFY(SensorViewsTestKit::fill(storage, 0, 10));
    RangeSelectWithGDate range(storage);
    range.updateFromStorage();
    // Nothing here tells the widget of the removal; its next updateFromStorage() has to notice and
    // fall back to an empty range. The test itself does not use storage after this line.
    QVERIFY(kit.db()->removeStorage(storage->id()));
    QSignalSpy changed(&range, &RangeSelectWithGDate::rangeChanged);
    range.updateFromStorage();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(range.count(), quint64(0));
    QCOMPARE(range.endIndex(), quint64(0));
    // No checks follow: with the storage gone, moving a slider or setting a date just has to
    // return without a crash.
    range.startSlider()->setValue(0);
    range.startDateEdit()->setDateTime(QDateTime::fromMSecsSinceEpoch(5000));
}

LUMENHALL_TEST_MAIN(TestRangeSelect)
#include "tst_rangeselect.moc"
