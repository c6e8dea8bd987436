/*
 * Applies the same random inserts, updates and erases to IdSlotTable and to a QHash and compares
 * the two along the way. The data rows only change how densely the ids lie. The id -1 is kept out
 * of the random run and has a test of its own, since the table must ignore it.
 */
#include "idslottable.h"
#include "testhome.h"

#include <QApplication>
#include <QHash>
#include <QRandomGenerator>
#include <QtTest>

// The id-to-slot table of the folder sync store against QHash as the reference.
class TestIdSlotTable : public QObject
{
    Q_OBJECT
private slots:
    void matchesAReferenceMapThroughInsertsAndErases_data();
    void matchesAReferenceMapThroughInsertsAndErases();
    void nullIdIsNeverAKey();
};

void TestIdSlotTable::matchesAReferenceMapThroughInsertsAndErases_data()
{
    QTest::addColumn<qint64>("idRange");
    // A narrow range makes long probe runs and many erases inside them.
    QTest::newRow("crowded ids") << qint64(64);
    // Ids run from -2500 to 2499, so negative keys are covered too.
    QTest::newRow("consecutive ids") << qint64(5000);
    QTest::newRow("scattered ids") << std::numeric_limits<qint64>::max();
}

void TestIdSlotTable::matchesAReferenceMapThroughInsertsAndErases()
{
    QFETCH(qint64, idRange);
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    QRandomGenerator random(20240501);
    IdSlotTable table;
    QHash<qint64, int> reference;
    for (int step = 0; step < 20000; ++step) {
        // Centres the range on zero: 64 gives ids from -32 to 31.
        const qint64 id = qint64(random.generate64() % quint64(idRange)) - idRange / 2;
        if (id == -1)
            continue;
        // About one step in three erases, often an id that is absent, which must change nothing.
        if (random.bounded(3) == 0) {
            table.erase(id);
            reference.remove(id);
        } else if (int *slot = table.find(id)) {
            *slot = step;
            reference[id] = step;
        } else {
            table.insert(id, step);
            reference.insert(id, step);
        }
        // The full comparison is costly, so the large ranges get it only at steps 0, 997, 1994 and
        // so on.
        if (step % 997 == 0 || idRange < 100) {
            QCOMPARE(table.size(), reference.size());
            for (auto it = reference.cbegin(); it != reference.cend(); ++it) {
                const int *slot = table.find(it.key());
                QVERIFY2(slot, qPrintable(QString::number(it.key())));
                QCOMPARE(*slot, it.value());
            }
        }
    }
    // The reference loop finds lost keys only; this one also finds ids that should be gone, and -1
    // among them.
    for (qint64 id = -200; id < 200; ++id)
        QCOMPARE(table.find(id) != nullptr, reference.contains(id));
}

void TestIdSlotTable::nullIdIsNeverAKey()
{
    IdSlotTable table;
    table.insert(-1, 3);
    QCOMPARE(table.size(), 0);
    QVERIFY(!table.find(-1));
    table.insert(5, 1);
    // Erasing the null id must not disturb the real entry.
    table.erase(-1);
    QVERIFY(table.find(5));
    table.clear();
    QVERIFY(!table.find(5));
}

LUMENHALL_TEST_MAIN(TestIdSlotTable)
#include "tst_idslottable.moc"
