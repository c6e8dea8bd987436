/*
 * Checks how SimpleElementHistory sorts reported addresses into a back list, a current address and
 * a forward list, and how it saves and restores them. A recording element closes the loop: the
 * history sends it to an address, it notes the visit and reports the address back through
 * onAddressChanged, and the history must take that report as its own move, not as a new address.
 * The tests feed other addresses straight to the history, so the element's visit list holds just
 * what the history asked for.
 */
#include "ibrowsableelement.h"
#include "simpleelementhistory.h"
#include "testhome.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

using namespace QBrows;

namespace {

// An element that records where its history sends it and reports the address back, as the
// file-system browser does.
class RecordingElement : public IBrowsableElement
{
public:
    QString address() const override { return m_address; }
    QString title() const override { return m_address; }
    void goToAddress(const QString &address) override
    {
        m_visits << address;
        m_address = address;
        // Null in the tests that never send the element anywhere; goBack and goForward have no
        // such check and need the history set first.
        if (history)
            history->onAddressChanged(address);
    }
    void stop() override {}
    void goBack() override { history->back(); }
    void goForward() override { history->forward(); }

    SimpleElementHistory *history = nullptr;
    QStringList m_visits;
    QString m_address;
};

} // namespace

// The address history of elements without one of their own.
class TestElementHistory : public QObject
{
    Q_OBJECT
private slots:
    void steps_data();
    void steps();
    void newAddressAfterBackCutsForward();
    void sameAddressChangesNothing();
    void saveAndRestore_data();
    void saveAndRestore();
    void damagedBytesKeepTheHistory();
};

// A script of reports ("r:X"), back ("b") and forward ("f") and the lists it leaves.
void TestElementHistory::steps_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("back");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("forward");
    QTest::addColumn<QStringList>("visits");

    QTest::newRow("first report") << QStringList{"r:A"} << QStringList{} << "A" << QStringList{}
                                  << QStringList{};
    QTest::newRow("three reports") << QStringList{"r:A", "r:B", "r:C"} << QStringList{"A", "B"}
                                   << "C" << QStringList{} << QStringList{};
    QTest::newRow("back once") << QStringList{"r:A", "r:B", "r:C", "b"} << QStringList{"A"}
                               << "B" << QStringList{"C"} << QStringList{"B"};
    // Back goes from C to B and on to A, and forward returns to B, so the visits are B, A, B,
    // while A stays behind B and C ahead of it.
    QTest::newRow("back twice, forward")
        << QStringList{"r:A", "r:B", "r:C", "b", "b", "f"} << QStringList{"A"} << "B"
        << QStringList{"C"} << QStringList{"B", "A", "B"};
    QTest::newRow("back at the start") << QStringList{"r:A", "b"} << QStringList{} << "A"
                                       << QStringList{} << QStringList{};
    QTest::newRow("forward at the end") << QStringList{"r:A", "r:B", "f"} << QStringList{"A"}
                                        << "B" << QStringList{} << QStringList{};
    QTest::newRow("nothing reported") << QStringList{"b", "f"} << QStringList{} << ""
                                      << QStringList{} << QStringList{};
}

void TestElementHistory::steps()
{
    QFETCH(QStringList, script);
    RecordingElement element;
    SimpleElementHistory history(&element);
    // Set before the first step, so that the element can report the addresses that back and
    // forward send it to.
    element.history = &history;
    for (const QString &step : script) {
        if (step.startsWith("r:"))
            history.onAddressChanged(step.mid(2));
        else if (step == "b")
            history.back();
        else
            history.forward();
    }
    QTEST(history.backList(), "back");
    QTEST(history.current(), "current");
    QTEST(history.forwardList(), "forward");
    QTEST(element.m_visits, "visits");
    QCOMPARE(history.canGoBack(), !history.backList().isEmpty());
    QCOMPARE(history.canGoForward(), !history.forwardList().isEmpty());
}

void TestElementHistory::newAddressAfterBackCutsForward()
{
    RecordingElement element;
    SimpleElementHistory history(&element);
    element.history = &history;
    for (const char *address : {"A", "B", "C"})
        history.onAddressChanged(address);
    // Created after the first three reports, so the count starts at zero with C as the current
    // address.
    QSignalSpy cleared(&history, &SimpleElementHistory::clearForwardHistory);
    history.back();
    QCOMPARE(cleared.count(), 0);   // the element's report of B was expected
    // B is current here with C ahead of it: the new address D pushes B onto the back list and
    // drops C, which is signalled once.
    history.onAddressChanged("D");
    QCOMPARE(history.backList(), (QStringList{"A", "B"}));
    QCOMPARE(history.current(), QString("D"));
    QVERIFY(history.forwardList().isEmpty());
    QCOMPARE(cleared.count(), 1);
    // The forward list is empty already, so clearing it again must not signal.
    history.clearForward();
    QCOMPARE(cleared.count(), 1);
}

void TestElementHistory::sameAddressChangesNothing()
{
    RecordingElement element;
    SimpleElementHistory history(&element);
    history.onAddressChanged("A");
    QSignalSpy cleared(&history, &SimpleElementHistory::clearForwardHistory);
    history.onAddressChanged("A");
    QCOMPARE(cleared.count(), 0);
    QVERIFY(history.backList().isEmpty());
    history.onAddressChanged("a");   // exact comparison
    QCOMPARE(history.backList(), QStringList{"A"});
}

void TestElementHistory::saveAndRestore_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("visits");
    // The "<" steps back, so the save holds back list A, current B and forward list C. The one
    // visit to B comes from restore, which sends the new element to the saved current address.
    QTest::newRow("with current") << QStringList{"A", "B", "C", "<"} << QStringList{"B"};
    QTest::newRow("empty history") << QStringList{} << QStringList{};
}

void TestElementHistory::saveAndRestore()
{
    QFETCH(QStringList, script);
    RecordingElement first;
    SimpleElementHistory saved(&first);
    first.history = &saved;
    for (const QString &step : script) {
        if (step == "<")
            saved.back();
        else
            saved.onAddressChanged(step);
    }
    // Filled beforehand to show that save replaces the old contents: if it appended, the back list
    // read from the front of the bytes would be wrong.
    QByteArray bytes = "left over";
    saved.save(bytes);
    {
        QDataStream check(bytes);
        QStringList back;
        check >> back;
        QCOMPARE(back, saved.backList());
    }

    RecordingElement second;
    SimpleElementHistory restored(&second);
    second.history = &restored;
    // Watches the restore itself: the element reports B back during it, and taking that for a new
    // address would cut C off the forward list.
    QSignalSpy cleared(&restored, &SimpleElementHistory::clearForwardHistory);
    restored.restore(bytes);
    QCOMPARE(restored.backList(), saved.backList());
    QCOMPARE(restored.forwardList(), saved.forwardList());
    QCOMPARE(restored.current(), saved.current());
    QTEST(second.m_visits, "visits");
    QCOMPARE(cleared.count(), 0);
}

void TestElementHistory::damagedBytesKeepTheHistory()
{
    RecordingElement element;
    SimpleElementHistory history(&element);
    history.onAddressChanged("A");
    history.onAddressChanged("B");
    QByteArray bytes;
    history.save(bytes);
    // Neither input is a whole save, one being cut to half its length and the other just four
    // bytes, so restore must refuse both and leave A and B as they are, without sending the
    // element anywhere.
    history.restore(bytes.left(bytes.size() / 2));
    history.restore(QByteArray("\xff\xff\xff\xff", 4));
    QCOMPARE(history.backList(), QStringList{"A"});
    QCOMPARE(history.current(), QString("B"));
    QVERIFY(element.m_visits.isEmpty());
}

LUMENHALL_TEST_MAIN(TestElementHistory)
#include "tst_elementhistory.moc"
