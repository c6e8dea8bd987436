// The log view offscreen, with the time zone pinned so the local time stamp is known.

#include "logview.h"
#include "testhome.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>

#include <ctime>

namespace {

// Three hours east of UTC, written so that no time zone database is needed.
const char pinnedZone[] = "XYZ-3";

struct Fragment
{
    QString text;
    QColor colour;
};

// Walks the format runs of the block in order. Neighbouring characters with the same format share
// one fragment, and text without a colour of its own reads as black, the colour of a default
// brush.
QList<Fragment> fragmentsOf(const QTextBlock &block)
{
    QList<Fragment> fragments;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        fragments.append({f.text(), f.charFormat().foreground().color()});
    }
    return fragments;
}

// The colour of the character at a position of the block.
QColor colourAt(const QTextBlock &block, int position)
{
    for (const Fragment &f : fragmentsOf(block)) {
        // On each miss the position is made relative to the next fragment. With runs of 26 and 9
        // characters, position 27 misses the first, becomes 1 and lands in the second.
        if (position < f.text.size())
            return f.colour;
        position -= f.text.size();
    }
    // Past the end the result is an invalid colour, which equals none of the expected ones, not
    // even black.
    return QColor();
}

// Adds the fixed offset of the pinned zone by hand, so the expected text does not depend on a
// local time conversion: 22:30 UTC gives 01:30 of the next day.
QString stamp(const QDateTime &utc)
{
    return utc.addSecs(3 * 3600).toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
}

} // namespace

class TestLogView : public QObject
{
    Q_OBJECT
private slots:
    void lineHasColouredPrefix_data();
    void lineHasColouredPrefix();
    void messageIsShownAsTyped_data();
    void messageIsShownAsTyped();
    void oldestLinesGo();
    void lowerLevelsAreNotWritten();
    void newestLineIsInView();
};

void TestLogView::lineHasColouredPrefix_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("word");
    // The level number also indexes the writers array in the test, so the rows and that array must
    // keep the same order.
    QTest::newRow("debug") << 0 << "#000000" << "DEBUG ";
    QTest::newRow("info") << 1 << "#00cc00" << "INFO ";
    QTest::newRow("warning") << 2 << "#0000aa" << "WARN: ";
    QTest::newRow("error") << 3 << "#0000ff" << "ERROR: ";
    QTest::newRow("critical") << 4 << "#bb0000" << "CRIT: ";
    QTest::newRow("fatal") << 5 << "#ff0000" << "FATAL: ";
}

void TestLogView::lineHasColouredPrefix()
{
    QFETCH(int, level);
    QFETCH(QString, colour);
    QFETCH(QString, word);
    LogView view;
    const char *writers[] = {"writeDebug", "writeInfo", "writeWarning", "writeError", "writeCritical", "writeFatal"};
    // The clock may reach the next second during the call, so the stamp taken before and the one
    // taken after are both accepted.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    // Called by name, so the writers must stay known to the meta-object system; invokeMethod()
    // returns false if the name or the argument does not match.
    QVERIFY(QMetaObject::invokeMethod(&view, writers[level], Q_ARG(QString, QStringLiteral("disk full"))));
    const QDateTime after = QDateTime::currentDateTimeUtc();

    QCOMPARE(view.document()->blockCount(), 2);
    const QTextBlock line = view.document()->firstBlock();
    const QString prefix = line.text().left(line.text().size() - QStringLiteral("disk full").size());
    QVERIFY2(prefix == word + stamp(before) + ": " || prefix == word + stamp(after) + ": ", qPrintable(line.text()));
    QVERIFY(line.text().endsWith("disk full"));
    QCOMPARE(colourAt(line, 0), QColor(colour));
    // For "INFO " the prefix has 5 + 19 + 2 = 26 characters: index 25 is the last coloured one and
    // index 26 starts the message.
    QCOMPARE(colourAt(line, prefix.size() - 1), QColor(colour));
    QCOMPARE(colourAt(line, prefix.size()), QColor(Qt::black));
    // The prefix went in as HTML: its colour is a character format, not text.
    QVERIFY(view.document()->toHtml().contains("color:" + colour));
    QVERIFY(view.document()->lastBlock().text().isEmpty());
}

void TestLogView::messageIsShownAsTyped_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("markup") << QStringLiteral("<b>bold</b> &amp; <font color=\"red\">x</font>");
    QTest::newRow("zero character") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    QTest::newRow("empty") << QString();
}

void TestLogView::messageIsShownAsTyped()
{
    QFETCH(QString, message);
    LogView view;
    view.writeWarning(message);
    const QString line = view.document()->firstBlock().text();
    QVERIFY2(line.endsWith(": " + message), qPrintable(line));
    QVERIFY(line.startsWith("WARN: "));
    const QList<Fragment> fragments = fragmentsOf(view.document()->firstBlock());
    // Fragment 0 belongs to the coloured prefix, so the check for black starts behind it.
    for (int i = 1; i < fragments.size(); ++i)
        QCOMPARE(fragments.at(i).colour, QColor(Qt::black));
}

void TestLogView::oldestLinesGo()
{
    LogView view;
    for (int i = 1; i <= 1500; ++i)
        view.writeInfo(QString::number(i));
    QTextDocument *doc = view.document();
    // These are 998 lines and the empty last block, so the oldest line left is 1500 - 998 + 1 =
    // 503.
    QCOMPARE(doc->blockCount(), 999);
    QVERIFY(doc->firstBlock().text().endsWith(": 503"));
    QVERIFY(doc->lastBlock().previous().text().endsWith(": 1500"));
    QVERIFY(doc->lastBlock().text().isEmpty());
    int n = 503;
    for (QTextBlock b = doc->firstBlock(); b != doc->lastBlock(); b = b.next(), ++n) {
        QVERIFY(b.text().startsWith("INFO "));
        QVERIFY(b.text().endsWith(": " + QString::number(n)));
    }
    QCOMPARE(n, 1501);
    // An undo history would hold on to the text of the lines that were dropped.
    QVERIFY(!doc->isUndoAvailable());
}

void TestLogView::lowerLevelsAreNotWritten()
{
    LogView view;
    view.setMinLevel(LogView::Error);
    view.writeDebug("d");
    view.writeInfo("i");
    view.writeWarning("w");
    view.writeError("e");
    view.writeCritical("c");
    // A level above the highest one still lets fatal lines through, while critical ones are held
    // back.
    view.setMinLevel(99);
    view.writeCritical("hidden");
    view.writeFatal("f");
    QStringList lines;
    // The piece after the last ": " is the message. The empty block at the end of the document
    // adds the final "" to the list.
    for (QTextBlock b = view.document()->firstBlock(); b.isValid(); b = b.next())
        lines.append(b.text().section(": ", -1));
    QCOMPARE(lines, (QStringList{"e", "c", "f", ""}));
}

void TestLogView::newestLineIsInView()
{
    LogView view;
    view.resize(300, 120);
    view.show();
    for (int i = 0; i < 200; ++i)
        view.writeInfo(QString::number(i));
    // characterCount() includes the closing block separator, so the last cursor position is one
    // less.
    QCOMPARE(view.textCursor().position(), view.document()->characterCount() - 1);
    QApplication::processEvents();
    QVERIFY(view.verticalScrollBar()->maximum() > 0);
    QVERIFY(view.viewport()->rect().contains(view.cursorRect()));
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", pinnedZone);
    // Makes the C library read TZ again. This has to come before the first stamp is written.
    tzset();
    TestHome home;
    QApplication app(argc, argv);
    TestLogView test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_logview.moc"
