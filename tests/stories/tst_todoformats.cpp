/*
 * Pins down the XML form of two kinds of to-do data, a plain list with reports and notes and a day
 * plan with timed and untimed items. Writing is compared byte by byte, round trips show which
 * texts survive, and hand-written documents show what the readers accept, skip or refuse. The
 * readers fill an object passed in by the caller, so the tests load it with old values first to
 * see whether these are replaced, kept or cleared.
 */
#include "testhome.h"
#include "todoformats.h"
#include "todonotimeddata.h"
#include "todotimeddata.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QtTest>

// Lets QTest carry the type in data columns and QFETCH.
Q_DECLARE_METATYPE(TodoItems)

namespace {

using TimedItems = QMap<QTime, TodoItems>;

QTime at(int h, int m, int s = 0)
{
    return QTime(h, m, s);
}

// Ten levels of ten-fold entities: a few hundred bytes that would expand to gigabytes.
QByteArray entityBomb()
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE todo-list [\n<!ENTITY a \"aaaaaaaaaa\">\n";
    // Each entity repeats the one before it ten times: a stands for 10 characters, b for 100, and
    // k, ten steps on, for 10^11.
    for (char c = 'b'; c <= 'k'; ++c) {
        const QByteArray previous = "&" + QByteArray(1, char(c - 1)) + ";";
        xml += "<!ENTITY " + QByteArray(1, c) + " \"" + previous.repeated(10) + "\">\n";
    }
    // The last entity is used both directly under the root and inside notime, so the list reader
    // and the plan reader each meet it in a place they read.
    return xml + "]>\n<todo-list><todo done=\"0\">&k;</todo><notime><todo>&k;</todo></notime></todo-list>";
}

// Builds a new object on every call, so a test can change its own copy and compare it with a fresh
// one. The texts include markup characters and Cyrillic letters to exercise escaping and encoding.
TodoNoTimedData sampleList()
{
    TodoNoTimedData data;
    data.todos = {{"buy milk", false}, {QString::fromUtf8("\u043f\u043e\u0437\u0432\u043e\u043d\u0438\u0442\u044c & <ask>"), true}};
    data.reports = "done: 1 of 2";
    data.notes = "a <b>note</b> & more";
    return data;
}

} // namespace

Q_DECLARE_METATYPE(TimedItems)

class TestTodoFormats : public QObject
{
    Q_OBJECT
private slots:
    void listIsWrittenInItsForm();
    void planIsWrittenInItsForm();
    void emptyPlanIsARootWithAnEmptyNotime();
    void listRoundTrip_data();
    void listRoundTrip();
    void planRoundTrip_data();
    void planRoundTrip();
    void readList_data();
    void readList();
    void readPlan_data();
    void readPlan();
    void badInputLeavesDataUnchanged_data();
    void badInputLeavesDataUnchanged();
    void otherRootEmptiesItemsOnly();
    void entityBombFailsFast();
    void controlCharactersDoNotSpoilTheFile();
};

// Fixes the exact bytes: no XML declaration, one space of indent per level, items before reports
// and notes, and letters written as UTF-8 instead of character references.
void TestTodoFormats::listIsWrittenInItsForm()
{
    QByteArray xml;
    QVERIFY(writeTodoNoTimedData(sampleList(), xml));
    const QByteArray expected = QString::fromUtf8(
        "<todo-list>\n"
        " <todo done=\"0\">buy milk</todo>\n"
        " <todo done=\"1\">\u043f\u043e\u0437\u0432\u043e\u043d\u0438\u0442\u044c &amp; &lt;ask&gt;</todo>\n"
        " <reports>done: 1 of 2</reports>\n"
        " <notes>a &lt;b&gt;note&lt;/b&gt; &amp; more</notes>\n"
        "</todo-list>\n").toUtf8();
    QCOMPARE(xml, expected);
}

void TestTodoFormats::planIsWrittenInItsForm()
{
    TodoTimedData data;
    // The times are inserted out of order on purpose: QMap sorts by key, so 09:05 is written
    // before 14:30. Seconds are always written, and a time without items still gets an empty
    // element.
    data.timed.insert(at(14, 30), {{"call", true}});
    data.timed.insert(at(9, 5), {{"wake", false}, {"run", true}});
    data.timed.insert(at(20, 0), {});
    data.untimed = {{"read", false}};
    QByteArray xml;
    QVERIFY(writeTodoTimedData(data, xml));
    QCOMPARE(xml, QByteArray(
        "<todo-list>\n"
        " <time time=\"09:05:00\">\n"
        "  <todo done=\"0\">wake</todo>\n"
        "  <todo done=\"1\">run</todo>\n"
        " </time>\n"
        " <time time=\"14:30:00\">\n"
        "  <todo done=\"1\">call</todo>\n"
        " </time>\n"
        " <time time=\"20:00:00\"/>\n"
        " <notime>\n"
        "  <todo done=\"0\">read</todo>\n"
        " </notime>\n"
        "</todo-list>\n"));
}

void TestTodoFormats::emptyPlanIsARootWithAnEmptyNotime()
{
    QByteArray xml;
    QVERIFY(writeTodoTimedData(TodoTimedData(), xml));
    // An empty plan still has its notime element, whereas no time elements are written.
    QCOMPARE(xml, QByteArray("<todo-list>\n <notime/>\n</todo-list>\n"));
    TodoTimedData read;
    // Reading an empty plan is a success and has to clear the old item, unlike a failed read of
    // malformed input.
    read.untimed = {{"old", false}};
    QVERIFY(readTodoTimedData(read, xml));
    QVERIFY(read.untimed.isEmpty());
    QVERIFY(read.timed.isEmpty());
}

void TestTodoFormats::listRoundTrip_data()
{
    QTest::addColumn<TodoItems>("todos");
    QTest::addColumn<QString>("reports");
    QTest::addColumn<QString>("notes");
    // The last character lies outside the basic plane and takes two QChars, so the writer must not
    // treat the halves as separate characters.
    const QString letters = QString::fromUtf8("\u00e9l\u00e8ve \u65e5\u672c \U0001F600");

    QTest::newRow("empty") << TodoItems{} << QString() << QString();
    QTest::newRow("sample") << sampleList().todos << sampleList().reports << sampleList().notes;
    // The text "&amp;" is meant literally here. Its ampersand has to be escaped again on writing,
    // or it would come back as a bare "&".
    QTest::newRow("markup and letters")
        << TodoItems{{"a & b < c > d \"e\" 'f'", false}, {letters, true}}
        << "&amp; stays" << letters;
    // Blank texts count as content: an item holding a single space must come back, while a truly
    // empty item is dropped by the reader.
    QTest::newRow("blank texts")
        << TodoItems{{" ", false}, {"  \t ", true}} << "   " << "\n";
    QTest::newRow("surrounding blanks")
        << TodoItems{{"  padded  ", false}} << " r " << "\n n \n";
    QTest::newRow("multi-line") << TodoItems{{"one\ntwo", false}} << "a\nb" << "c\n\nd";
    // XML parsers turn a raw carriage return, alone or before a line feed, into a line feed. These
    // texts only survive if the writer puts them down as character references.
    QTest::newRow("carriage returns") << TodoItems{{"one\r\ntwo\r", false}, {"\r", true}}
        << "a\rb" << "\r\n";
}

void TestTodoFormats::listRoundTrip()
{
    QFETCH(TodoItems, todos);
    QFETCH(QString, reports);
    QFETCH(QString, notes);
    TodoNoTimedData data;
    data.todos = todos;
    data.reports = reports;
    data.notes = notes;
    QByteArray xml;
    QVERIFY(writeTodoNoTimedData(data, xml));

    TodoNoTimedData read;
    // Old values show that reading replaces the items and reports instead of adding to them.
    read.todos = {{"old", true}};
    read.reports = "old reports";
    QVERIFY(readTodoNoTimedData(read, xml));
    QCOMPARE(read.todos, todos);
    QCOMPARE(read.reports, reports);
    QCOMPARE(read.notes, notes);
}

void TestTodoFormats::planRoundTrip_data()
{
    QTest::addColumn<TimedItems>("timed");
    QTest::addColumn<TodoItems>("untimed");
    QTest::newRow("empty") << TimedItems{} << TodoItems{};
    // Midnight is a valid time and must not be taken for a missing one, and 23:59:59 shows that
    // seconds are kept.
    QTest::newRow("times and untimed")
        << TimedItems{{at(0, 0), {{"midnight", false}}}, {at(23, 59, 59), {{"late", true}, {"later", false}}}}
        << TodoItems{{"any time", false}};
    QTest::newRow("blank items") << TimedItems{{at(8, 0), {{" ", true}}}} << TodoItems{{"  ", false}};
}

void TestTodoFormats::planRoundTrip()
{
    QFETCH(TimedItems, timed);
    QFETCH(TodoItems, untimed);
    TodoTimedData data;
    data.timed = timed;
    data.untimed = untimed;
    QByteArray xml;
    QVERIFY(writeTodoTimedData(data, xml));
    TodoTimedData read;
    // Uses a time that occurs in no row, so an entry left over from before the read would show up
    // in the comparison.
    read.timed.insert(at(1, 1), {{"old", false}});
    QVERIFY(readTodoTimedData(read, xml));
    QCOMPARE(read.timed, timed);
    QCOMPARE(read.untimed, untimed);
}

void TestTodoFormats::readList_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<TodoItems>("todos");
    QTest::addColumn<QString>("reports");
    QTest::addColumn<QString>("notes");

    QTest::newRow("root without children") << QByteArray("<todo-list/>") << TodoItems{} << "" << "";
    // Only the exact value "1" marks an item as done; "true", an empty value and a missing
    // attribute all leave it open.
    QTest::newRow("done holding true is open")
        << QByteArray("<todo-list><todo done=\"true\">a</todo><todo>b</todo><todo done=\"\">c</todo>"
                      "<todo done=\"1\">d</todo></todo-list>")
        << TodoItems{{"a", false}, {"b", false}, {"c", false}, {"d", true}} << "" << "";
    // An item without text is dropped even when it is marked as done.
    QTest::newRow("empty items dropped")
        << QByteArray("<todo-list><todo done=\"1\"></todo><todo/><todo>x</todo></todo-list>")
        << TodoItems{{"x", false}} << "" << "";
    // The pieces are joined without a separator, also when another element stands between them.
    QTest::newRow("several reports concatenated")
        << QByteArray("<todo-list><reports>one</reports><notes>n</notes><reports>two</reports></todo-list>")
        << TodoItems{} << "onetwo" << "n";
    // The text of nested elements and CDATA sections is joined in document order: "a", "b" and
    // "<c>" give "ab<c>".
    QTest::newRow("text content of nested elements")
        << QByteArray("<todo-list><todo>a<b>b</b><![CDATA[<c>]]></todo></todo-list>")
        << TodoItems{{"ab<c>", false}} << "" << "";
    QTest::newRow("other elements ignored")
        << QByteArray("<todo-list>text<other>x</other><!-- c --><?pi x?><todo>t</todo></todo-list>")
        << TodoItems{{"t", false}} << "" << "";
    // The single byte E9 is not valid UTF-8 at this place, so the letter only comes out right if
    // the declared encoding is followed.
    QTest::newRow("declared encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><todo-list><todo>\xe9</todo></todo-list>")
        << TodoItems{{QString::fromUtf8("\u00e9"), false}} << "" << "";
    // Entities as such are allowed, so a guard against huge expansions must not refuse every
    // document that declares one.
    QTest::newRow("small internal entity expanded")
        << QByteArray("<!DOCTYPE todo-list [<!ENTITY who \"Bob\">]><todo-list><todo>call &who;</todo></todo-list>")
        << TodoItems{{"call Bob", false}} << "" << "";
    // The reference yields no text and no error: the read succeeds with the "a" that stands before
    // it.
    QTest::newRow("external entity never fetched")
        << QByteArray("<!DOCTYPE todo-list [<!ENTITY x SYSTEM \"secret.txt\">]><todo-list><todo>a&x;</todo></todo-list>")
        << TodoItems{{"a", false}} << "" << "";
    QTest::newRow("namespace prefix is part of the name")
        << QByteArray("<todo-list xmlns:x=\"u\"><x:todo>no</x:todo><todo>yes</todo></todo-list>")
        << TodoItems{{"yes", false}} << "" << "";
}

void TestTodoFormats::readList()
{
    QFETCH(QByteArray, xml);
    QFETCH(TodoItems, todos);
    QFETCH(QString, reports);
    QFETCH(QString, notes);
    // Starts from filled data, so rows that expect empty reports or notes also prove that the old
    // texts are cleared.
    TodoNoTimedData data = sampleList();
    QVERIFY(readTodoNoTimedData(data, xml));
    QCOMPARE(data.todos, todos);
    QCOMPARE(data.reports, reports);
    QCOMPARE(data.notes, notes);
}

void TestTodoFormats::readPlan_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<TimedItems>("timed");
    QTest::addColumn<TodoItems>("untimed");

    // The seconds may be left out on reading, although the writer always adds them.
    QTest::newRow("hours and minutes accepted")
        << QByteArray("<todo-list><time time=\"09:05\"><todo>a</todo></time></todo-list>")
        << TimedItems{{at(9, 5), {{"a", false}}}} << TodoItems{};
    // Items under an unusable or missing time are dropped together with it and do not move to the
    // untimed ones. The read still succeeds.
    QTest::newRow("invalid times skipped")
        << QByteArray("<todo-list><time time=\"25:00\"><todo>a</todo></time>"
                      "<time time=\"9\"><todo>b</todo></time><time><todo>c</todo></time>"
                      "<time time=\"\"><todo>d</todo></time><time time=\"xx:yy\"><todo>e</todo></time>"
                      "</todo-list>")
        << TimedItems{} << TodoItems{};
    // For a repeated time the later element replaces the earlier items instead of joining them, so
    // "third" stands alone. The last element holds only an empty item, counts as having none and
    // therefore replaces nothing.
    QTest::newRow("later non-empty time wins")
        << QByteArray("<todo-list><time time=\"10:00:00\"><todo>first</todo><todo>second</todo></time>"
                      "<time time=\"10:00:00\"><todo>third</todo></time>"
                      "<time time=\"10:00:00\"><todo></todo></time></todo-list>")
        << TimedItems{{at(10, 0), {{"third", false}}}} << TodoItems{};
    // This differs from the writer, which does put down times without items: such an entry is gone
    // after reading, so the round trip rows contain none.
    QTest::newRow("time without items leaves no entry")
        << QByteArray("<todo-list><time time=\"11:00:00\"/><time time=\"12:00:00\"><other>x</other></time></todo-list>")
        << TimedItems{} << TodoItems{};
    // Unlike repeated times, several notime elements add up in document order.
    QTest::newRow("several notime accumulate")
        << QByteArray("<todo-list><notime><todo>a</todo></notime><notime><todo done=\"1\">b</todo>"
                      "<todo/></notime></todo-list>")
        << TimedItems{} << TodoItems{{"a", false}, {"b", true}};
    // The list form keeps its items directly under the root, the plan form only inside time or
    // notime, so a list read as a plan gives no items.
    QTest::newRow("todo under the root ignored")
        << QByteArray("<todo-list><todo>stray</todo><notime><todo>kept</todo></notime></todo-list>")
        << TimedItems{} << TodoItems{{"kept", false}};
    QTest::newRow("done holding true is open")
        << QByteArray("<todo-list><time time=\"07:00:00\"><todo done=\"true\">x</todo></time></todo-list>")
        << TimedItems{{at(7, 0), {{"x", false}}}} << TodoItems{};
}

void TestTodoFormats::readPlan()
{
    QFETCH(QByteArray, xml);
    QFETCH(TimedItems, timed);
    QFETCH(TodoItems, untimed);
    TodoTimedData data;
    data.timed.insert(at(1, 0), {{"old", false}});
    data.untimed = {{"old", false}};
    QVERIFY(readTodoTimedData(data, xml));
    QCOMPARE(data.timed, timed);
    QCOMPARE(data.untimed, untimed);
}

// None of these rows is a complete, well-formed document. A reader may only touch the caller's
// data once the whole input has been parsed, since "cut short" and "unclosed at the end" begin
// like valid files and fail at their end.
void TestTodoFormats::badInputLeavesDataUnchanged_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not xml") << QByteArray("todo: buy milk");
    QTest::newRow("cut short") << QByteArray("<todo-list><todo done=\"0\">buy");
    QTest::newRow("unclosed at the end") << QByteArray("<todo-list><todo>a</todo>");
    QTest::newRow("bad nesting") << QByteArray("<todo-list><todo>a</notes></todo-list>");
    QTest::newRow("two roots") << QByteArray("<todo-list/><todo-list/>");
    QTest::newRow("undeclared entity") << QByteArray("<todo-list><todo>&nope;</todo></todo-list>");
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end: 3 bytes plus the 12 of the element make 15.
    QTest::newRow("binary") << QByteArray("\x00\x01\x02<todo-list/>", 15);
    QTest::newRow("comment only") << QByteArray("<!-- nothing -->");
}

void TestTodoFormats::badInputLeavesDataUnchanged()
{
    QFETCH(QByteArray, xml);
    TodoNoTimedData list = sampleList();
    QVERIFY(!readTodoNoTimedData(list, xml));
    QCOMPARE(list.todos, sampleList().todos);
    QCOMPARE(list.reports, sampleList().reports);

    TodoTimedData plan;
    plan.timed.insert(at(8, 0), {{"kept", false}});
    plan.untimed = {{"kept too", true}};
    QVERIFY(!readTodoTimedData(plan, xml));
    QCOMPARE(plan.timed.size(), 1);
    QCOMPARE(plan.untimed.size(), 1);
}

// Well-formed XML with a foreign root is a separate case: the read reports failure, yet the items
// are already cleared while reports and notes keep their old texts. A caller can therefore not
// take false to mean that nothing has changed.
void TestTodoFormats::otherRootEmptiesItemsOnly()
{
    const QByteArray xml = "<html><todo>x</todo><reports>r</reports></html>";
    TodoNoTimedData list = sampleList();
    QVERIFY(!readTodoNoTimedData(list, xml));
    QVERIFY(list.todos.isEmpty());
    QCOMPARE(list.reports, sampleList().reports);
    QCOMPARE(list.notes, sampleList().notes);

    TodoTimedData plan;
    plan.timed.insert(at(8, 0), {{"gone", false}});
    plan.untimed = {{"gone too", true}};
    QVERIFY(!readTodoTimedData(plan, xml));
    QVERIFY(plan.timed.isEmpty());
    QVERIFY(plan.untimed.isEmpty());
}

void TestTodoFormats::entityBombFailsFast()
{
    QElapsedTimer timer;
    // One timer covers both readers. The limit is generous for a slow machine, yet far below what
    // a full expansion would take.
    timer.start();
    TodoNoTimedData list = sampleList();
    QVERIFY(!readTodoNoTimedData(list, entityBomb()));
    // Refusing the document counts as a parse failure, so the old items must still be there.
    QCOMPARE(list.todos, sampleList().todos);
    TodoTimedData plan;
    QVERIFY(!readTodoTimedData(plan, entityBomb()));
    // A reader that expanded the entities would take minutes and gigabytes, not this.
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
}

void TestTodoFormats::controlCharactersDoNotSpoilTheFile()
{
    TodoNoTimedData data;
    // The zero character is appended as a QChar because fromUtf8() would stop at one inside the
    // literal.
    data.todos = {{QString::fromUtf8("bell\x07 and nul") + QChar(0) + QStringLiteral("end"), false},
                  {QStringLiteral("tab\tkept"), true}};
    // The literal is split because "feed" consists of hex digits, which would otherwise become
    // part of the \x escape.
    data.reports = QStringLiteral("form\x0c" "feed");
    QByteArray xml;
    QVERIFY(writeTodoNoTimedData(data, xml));
    TodoNoTimedData read;
    QVERIFY2(readTodoNoTimedData(read, xml), xml.constData());
    // XML 1.0 has no way to represent these control characters, so the writer leaves them out and
    // keeps the tab, which is allowed. The outer parentheses keep the commas in the braces from
    // being read as separate macro arguments.
    QCOMPARE(read.todos, (TodoItems{{"bell and nulend", false}, {"tab\tkept", true}}));
    QCOMPARE(read.reports, QStringLiteral("formfeed"));
}

LUMENHALL_TEST_MAIN(TestTodoFormats)
#include "tst_todoformats.moc"
