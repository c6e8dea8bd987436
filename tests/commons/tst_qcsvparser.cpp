// The CSV dialect of the table import and the byte-array helpers beside it.

#include "bytearrayutils.h"
#include "qcsvparser.h"
#include "testhome.h"

#include <QApplication>
#include <QtTest>

using Rows = QList<QStringList>;

// The two helper tests have the same names as the free functions they call, which matters where
// those are called.
class TestQCsvParser : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void parsingAgainStartsAfresh();
    void tenMegabytesOfRows();
    void oneMegabyteField();

    void splitByteArray_data();
    void splitByteArray();
    void joinByteArrays_data();
    void joinByteArrays();
};

// A line feed ends a row and opens a new one, so the result normally ends with an empty row,
// whether or not the text has a final line feed. Rows with an unclosed quote are the exception.
void TestQCsvParser::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<Rows>("rows");
    const QChar comma(',');
    QTest::newRow("one line") << "a,b,c\n" << comma << Rows{{"a", "b", "c"}, {}};
    QTest::newRow("no final line feed") << "a,b,c" << comma << Rows{{"a", "b", "c"}, {}};
    QTest::newRow("empty middle field") << "a,,b" << comma << Rows{{"a", "", "b"}, {}};
    QTest::newRow("empty last field") << "a,\n" << comma << Rows{{"a", ""}, {}};
    // Blanks and tabs are dropped only before a field's first character: "  a  " becomes "a  ".
    QTest::newRow("leading blanks dropped, trailing kept")
        << "  a  ,\tb" << comma << Rows{{"a  ", "b"}, {}};
    QTest::newRow("separator and line feed in quotes")
        << "\"a,b\",\"c\nd\"\n" << comma << Rows{{"a,b", "c\nd"}, {}};
    // Inside quotes, two quotes stand for one, and a single one closes the field.
    QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\",x" << comma
                                   << Rows{{"say \"hi\"", "x"}, {}};
    QTest::newRow("spaces after closing quote ignored")
        << "\"q\"  ,b\n" << comma << Rows{{"q", "b"}, {}};
    // Whatever stands between a closing quote and the next separator or line feed is lost, as
    // "junk" and " x" are here.
    QTest::newRow("junk after closing quote ignored")
        << "\"q\"junk,b\n\"r\" x\n" << comma << Rows{{"q", "b"}, {"r"}, {}};
    // An empty line holds one empty field, {""}, unlike the closing row, which has no fields.
    QTest::newRow("empty line") << "a\n\nb\n" << comma << Rows{{"a"}, {""}, {"b"}, {}};
    // A carriage return is an ordinary character, so it stays in "b\r" and even forms a field of
    // its own after the comma. After a closing quote it is dropped like other junk, hence the
    // plain "q".
    QTest::newRow("crlf keeps the carriage return")
        << "a,b\r\n,\r\n\"q\"\r\n" << comma << Rows{{"a", "b\r"}, {"", "\r"}, {"q"}, {}};
    QTest::newRow("quote inside unquoted field") << "a\"b,c" << comma << Rows{{"a\"b", "c"}, {}};
    QTest::newRow("semicolon separator") << "a,b;c\n" << QChar(';') << Rows{{"a,b", "c"}, {}};
    QTest::newRow("empty text") << "" << comma << Rows{{}};
    QTest::newRow("lone quote") << "\"" << comma << Rows{{}};
    // The open field swallows the rest of the text and is thrown away. The fields finished before
    // it remain, so the last row is {"c"} and no empty row follows.
    QTest::newRow("quote never closed keeps rows before")
        << "a,b\nc,\"d,e\nf\n" << comma << Rows{{"a", "b"}, {"c"}};
    QTest::newRow("lines of only carriage returns")
        << "\r\n\r\n\r" << comma << Rows{{"\r"}, {"\r"}, {"\r"}, {}};
    QTest::newRow("only carriage returns") << "\r\r\r" << comma << Rows{{"\r\r\r"}, {}};
    // A space separator is skipped at the start of a field, so it never gives empty fields.
    QTest::newRow("space separator") << "a b  c\n" << QChar(' ') << Rows{{"a", "b", "c"}, {}};
    // After a closing quote the space counts as the separator and ends the field; it isn't skipped
    // as junk.
    QTest::newRow("space separator after quotes") << "\"a b\" c\n" << QChar(' ')
                                                  << Rows{{"a b", "c"}, {}};
    // The zero character is appended as a QChar because a plain string literal would be cut off at
    // it.
    QTest::newRow("zero character is ordinary") << QString("a") + QChar(0) + ",b" << comma
                                                << Rows{{QString("a") + QChar(0), "b"}, {}};
}

void TestQCsvParser::parse()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(Rows, rows);
    QCsvParser parser;
    parser.parse(text, separator);
    QCOMPARE(parser.rows(), rows);
}

void TestQCsvParser::parsingAgainStartsAfresh()
{
    QCsvParser parser;
    // Stops inside an open quote with "a" already stored. Any row, field or quote state left over
    // would show up in the second result.
    parser.parse("a,\"open", ',');
    parser.parse("x;y", ';');
    QCOMPARE(parser.rows(), (Rows{{"x", "y"}, {}}));
}

void TestQCsvParser::tenMegabytesOfRows()
{
    const QString line = QStringLiteral("12.5,\"a, \"\"quoted\"\" text\",  plain ,,last\n");
    // The line has 41 characters, so whole-number division gives 255750 lines, just under 10 MiB.
    // It is pure ASCII, so bytes and characters agree when the text is read back.
    const int lines = 10 * 1024 * 1024 / line.size();
    // Through a file, as the table import reads one.
    QTemporaryFile file;
    QVERIFY(file.open());
    QVERIFY(file.write(line.repeated(lines).toUtf8()) > 0);
    // Writing leaves the position at the end of the file, and reading from there would give
    // nothing.
    QVERIFY(file.seek(0));
    const QString text = QString::fromUtf8(file.readAll());
    QCOMPARE(text.size(), lines * line.size());
    QCsvParser parser;
    parser.parse(text, ',');
    const Rows rows = parser.rows();
    // One more than the lines written, for the empty row after the final line feed; the last full
    // row is therefore at lines - 1.
    QCOMPARE(rows.size(), lines + 1);
    const QStringList expected{"12.5", "a, \"quoted\" text", "plain ", "", "last"};
    QCOMPARE(rows.first(), expected);
    QCOMPARE(rows.at(lines - 1), expected);
    QVERIFY(rows.last().isEmpty());
}

void TestQCsvParser::oneMegabyteField()
{
    const QString big(1024 * 1024, QLatin1Char('x'));
    QCsvParser parser;
    // The same megabyte is given once in quotes and once without, so both ways of collecting a
    // field meet a long one.
    parser.parse("a,\"" + big + "\"," + big, ',');
    const Rows rows = parser.rows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.first().size(), 3);
    QCOMPARE(rows.first().at(1), big);
    QCOMPARE(rows.first().at(2), big);
}

void TestQCsvParser::splitByteArray_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("separator");
    QTest::addColumn<bool>("skipEmpty");
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::newRow("empty pieces dropped") << QByteArray("a  b") << QByteArray(" ") << true
                                          << QList<QByteArray>{"a", "b"};
    // Four spaces cut the text into five pieces, including the empty ones at both ends and between
    // the two adjacent spaces.
    QTest::newRow("empty pieces kept") << QByteArray(" a  b ") << QByteArray(" ") << false
                                       << QList<QByteArray>{"", "a", "", "b", ""};
    QTest::newRow("no separator") << QByteArray("abc") << QByteArray("\n") << true
                                  << QList<QByteArray>{"abc"};
    QTest::newRow("last piece to the end") << QByteArray("1 2\n3 4") << QByteArray("\n") << true
                                           << QList<QByteArray>{"1 2", "3 4"};
    QTest::newRow("empty input skipped") << QByteArray() << QByteArray(" ") << true
                                         << QList<QByteArray>{};
    QTest::newRow("empty input kept") << QByteArray() << QByteArray(" ") << false
                                      << QList<QByteArray>{""};
    QTest::newRow("only separators") << QByteArray("&&&") << QByteArray("&") << true
                                     << QList<QByteArray>{};
    // The lengths are given because a byte array built from a literal alone would stop at the zero
    // byte.
    QTest::newRow("zero byte separator") << QByteArray("a\0b", 3) << QByteArray("\0", 1) << true
                                         << QList<QByteArray>{"a", "b"};
    // The input can be split only by a separator of exactly one byte. An empty or longer one
    // returns it whole, so "a&&b" isn't cut even at "&&".
    QTest::newRow("empty separator") << QByteArray("a b") << QByteArray() << true
                                     << QList<QByteArray>{"a b"};
    QTest::newRow("separator longer than a byte") << QByteArray("a&&b") << QByteArray("&&") << true
                                                  << QList<QByteArray>{"a&&b"};
}

void TestQCsvParser::splitByteArray()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, separator);
    QFETCH(bool, skipEmpty);
    QFETCH(QList<QByteArray>, pieces);
    // The leading :: is needed because the test slot of the same name hides the free function
    // inside this class.
    QCOMPARE(::splitByteArray(bytes, separator, skipEmpty), pieces);
}

void TestQCsvParser::joinByteArrays_data()
{
    QTest::addColumn<QList<QByteArray>>("parts");
    QTest::addColumn<QByteArray>("separator");
    QTest::addColumn<QByteArray>("joined");
    QTest::newRow("two parts") << QList<QByteArray>{"a", "b"} << QByteArray("&") << QByteArray("a&b");
    QTest::newRow("one part") << QList<QByteArray>{"a=1"} << QByteArray("&") << QByteArray("a=1");
    QTest::newRow("empty list") << QList<QByteArray>{} << QByteArray("&") << QByteArray();
    // Separators go only between parts, so three empty parts give two of them.
    QTest::newRow("empty parts") << QList<QByteArray>{"", "", ""} << QByteArray(", ")
                                 << QByteArray(", , ");
    QTest::newRow("empty separator") << QList<QByteArray>{"a", "b"} << QByteArray() << QByteArray("ab");
}

void TestQCsvParser::joinByteArrays()
{
    QFETCH(QList<QByteArray>, parts);
    QFETCH(QByteArray, separator);
    QFETCH(QByteArray, joined);
    QCOMPARE(::joinByteArrays(parts, separator), joined);
}

LUMENHALL_TEST_MAIN(TestQCsvParser)

#include "tst_qcsvparser.moc"
