// Step timings written to the debug log, with marks taken at chosen times.

#include "benchmark.h"
#include "testhome.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QtTest>

namespace {

// Collects the debug lines written while it lives.
class DebugLines
{
public:
    // The captured lines are static and shared by all instances, so each new one starts by
    // clearing them. Create it right before the call under test, or other debug output would be
    // collected as well.
    DebugLines() { m_previous = qInstallMessageHandler(&DebugLines::handler); lines().clear(); }
    ~DebugLines() { qInstallMessageHandler(m_previous); }
    static QStringList &lines()
    {
        // The message handler is a plain function pointer and cannot carry an object, so the lines
        // live in a function's static variable.
        static QStringList captured;
        return captured;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        // Messages of other types are dropped and not passed on to the previous handler, so
        // warnings stay unseen while an instance lives.
        if (type == QtDebugMsg)
            lines().append(text);
    }
    QtMessageHandler m_previous;
};

// A clock that answers the given times in turn.
Benchmark::Clock clockOf(const QList<QDateTime> &times)
{
    // The position is held by a shared pointer, so copies of the clock continue one sequence.
    // After the last time it keeps answering that one: with four times, the fifth call gives the
    // fourth again. The list may be empty only if the clock is never read.
    auto next = std::make_shared<int>(0);
    return [times, next]() { return times.at(qMin((*next)++, times.size() - 1)); };
}

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

} // namespace

class TestBenchmark : public QObject
{
    Q_OBJECT
private slots:
    // The step tables are traces; the other cases switch them on.
    void init() { QLoggingCategory::setFilterRules(QStringLiteral("lumenhall.trace.debug=true")); }
    // Filter rules are global to the process, so they are taken back after each case and data row.
    void cleanup() { QLoggingCategory::setFilterRules(QString()); }

    void print_data();
    void print();
    void printIsSilentUnlessTracesAreOn();
    void printBeforeStartWritesNothing();
    void marksBeyondTheLabelsAreIgnored();
    void markBeforeStartIsIgnored();
    void startAgainForgetsTheMarks();
    void systemClockIsUtcToTheMillisecond();
};

void TestBenchmark::print_data()
{
    // A case has one mark more than it has finished steps, since the first mark is the start. The
    // expected lines are in QDebug's format, which puts quotes around a QString and a space
    // between items; that explains the double spaces.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<QDateTime>>("marks");
    QTest::addColumn<QStringList>("lines");
    const QDateTime t0 = utc(2016, 3, 1, 14, 5, 9);
    QTest::newRow("two steps 1.5 s apart")
        << QStringList{"load", "show"}
        << QList<QDateTime>{t0, t0.addMSecs(1500), t0.addMSecs(3000)}
        << QStringList{"Benchmark:  \"sync\"", "\"load\" :  \"1.500\"", "\"show\" :  \"1.500\""};
    // Two marks close only the first of the two steps, so "show" gets no line instead of a zero.
    QTest::newRow("step without its mark")
        << QStringList{"load", "show"} << QList<QDateTime>{t0, t0.addMSecs(20)}
        << QStringList{"Benchmark:  \"sync\"", "\"load\" :  \"0.020\""};
    QTest::newRow("no marks") << QStringList{"load"} << QList<QDateTime>{}
                              << QStringList{"Benchmark:  \"sync\""};
    QTest::newRow("start without steps") << QStringList{} << QList<QDateTime>{t0}
                                         << QStringList{"Benchmark:  \"sync\""};
    // Half a second is left before midnight and 1.250 s follow it, which makes 1.750 s.
    QTest::newRow("across midnight")
        << QStringList{"night"} << QList<QDateTime>{utc(2016, 3, 1, 23, 59, 59, 500), utc(2016, 3, 2, 0, 0, 1, 250)}
        << QStringList{"Benchmark:  \"sync\"", "\"night\" :  \"1.750\""};
    // 2016 is a leap year, so 29 February is followed by 1 March: 2 s before midnight and 2.001 s
    // after it.
    QTest::newRow("across a month end")
        << QStringList{"month"} << QList<QDateTime>{utc(2016, 2, 29, 23, 59, 58), utc(2016, 3, 1, 0, 0, 2, 1)}
        << QStringList{"Benchmark:  \"sync\"", "\"month\" :  \"4.001\""};
    // Two hours are still written as seconds, 2 x 3600 = 7200.
    QTest::newRow("across a year end")
        << QStringList{"year"} << QList<QDateTime>{utc(2016, 12, 31, 23, 0, 0), utc(2017, 1, 1, 1, 0, 0)}
        << QStringList{"Benchmark:  \"sync\"", "\"year\" :  \"7200.000\""};
    // A clock in local time is taken as the instant it names.
    QTest::newRow("local clock")
        << QStringList{"step"}
        << QList<QDateTime>{t0.toOffsetFromUtc(3600), t0.addMSecs(250).toOffsetFromUtc(-7200)}
        << QStringList{"Benchmark:  \"sync\"", "\"step\" :  \"0.250\""};
}

void TestBenchmark::print()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<QDateTime>, marks);
    QFETCH(QStringList, lines);
    Benchmark benchmark;
    benchmark.setClock(clockOf(marks));
    // start() has to come before the marks, as marks taken earlier are ignored.
    benchmark.start(QStringLiteral("sync"), steps);
    for (int i = 0; i < marks.size(); ++i)
        benchmark.mark();
    DebugLines debug;
    benchmark.print();
    QCOMPARE(DebugLines::lines(), lines);
}

// The marks are taken with traces on, as init() sets them, and only then are the rules removed.
// There is something to print, so the silence can come only from the category.
void TestBenchmark::printIsSilentUnlessTracesAreOn()
{
    const QDateTime t0 = utc(2016, 3, 1, 14, 5, 9);
    Benchmark benchmark;
    benchmark.setClock(clockOf({t0, t0.addMSecs(10)}));
    benchmark.start(QStringLiteral("sync"), {QStringLiteral("load")});
    benchmark.mark();
    benchmark.mark();
    // As a normal run has it: no rules.
    QLoggingCategory::setFilterRules(QString());
    DebugLines debug;
    benchmark.print();
    QVERIFY(DebugLines::lines().isEmpty());
}

void TestBenchmark::printBeforeStartWritesNothing()
{
    Benchmark benchmark;
    DebugLines debug;
    benchmark.print();
    QVERIFY(DebugLines::lines().isEmpty());
}

void TestBenchmark::marksBeyondTheLabelsAreIgnored()
{
    const QDateTime t0 = utc(2020, 1, 1, 0, 0, 0);
    Benchmark benchmark;
    benchmark.setClock(clockOf({t0, t0.addMSecs(100), t0.addMSecs(300), t0.addMSecs(600)}));
    benchmark.start(QStringLiteral("t"), {QStringLiteral("one")});
    // One label needs two marks, and the other 98 are ignored. The step therefore ends at 100 ms,
    // and the later times of the clock never show up in the output.
    for (int i = 0; i < 100; ++i)
        benchmark.mark();
    QCOMPARE(benchmark.count(), 2);
    DebugLines debug;
    benchmark.print();
    QCOMPARE(DebugLines::lines(), (QStringList{"Benchmark:  \"t\"", "\"one\" :  \"0.100\""}));
}

void TestBenchmark::markBeforeStartIsIgnored()
{
    Benchmark benchmark;
    benchmark.mark();
    benchmark.mark();
    QCOMPARE(benchmark.count(), 0);
    DebugLines debug;
    benchmark.print();
    QVERIFY(DebugLines::lines().isEmpty());
}

// The clock runs on across both starts: the first run uses 0 s and 1 s, the second 5 s and 7 s, so
// "b" lasts 2.000 s. Had an old mark survived, the time would differ. "c" has no closing mark and
// gets no line.
void TestBenchmark::startAgainForgetsTheMarks()
{
    const QDateTime t0 = utc(2020, 1, 1, 0, 0, 0);
    Benchmark benchmark;
    benchmark.setClock(clockOf({t0, t0.addSecs(1), t0.addSecs(5), t0.addSecs(7)}));
    benchmark.start(QStringLiteral("first"), {QStringLiteral("a")});
    benchmark.mark();
    benchmark.mark();
    benchmark.start(QStringLiteral("second"), {QStringLiteral("b"), QStringLiteral("c")});
    QCOMPARE(benchmark.count(), 0);
    benchmark.mark();
    benchmark.mark();
    DebugLines debug;
    benchmark.print();
    QCOMPARE(DebugLines::lines(), (QStringList{"Benchmark:  \"second\"", "\"b\" :  \"2.000\""}));
}

void TestBenchmark::systemClockIsUtcToTheMillisecond()
{
    // No clock is set, so the real one is used.
    Benchmark benchmark;
    benchmark.start(QStringLiteral("real"), {QStringLiteral("wait")});
    benchmark.mark();
    QTest::qSleep(30);
    benchmark.mark();
    DebugLines debug;
    benchmark.print();
    QCOMPARE(DebugLines::lines().size(), 2);
    const QString line = DebugLines::lines().at(1);
    // The pattern demands exactly three decimals. Only a lower bound is checked, as a sleep can
    // last longer than asked on a busy machine.
    const QRegularExpressionMatch match =
        QRegularExpression("^\"wait\" :  \"(\\d+\\.\\d{3})\"$").match(line);
    QVERIFY2(match.hasMatch(), qPrintable(line));
    QVERIFY2(match.captured(1).toDouble() >= 0.030, qPrintable(line));
}

LUMENHALL_TEST_MAIN(TestBenchmark)

#include "tst_benchmark.moc"
