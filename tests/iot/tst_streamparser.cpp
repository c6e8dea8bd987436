/*
 * Pushes byte streams into a StreamParser and compares the messages and resets it signals with the
 * expected ones. A Collector has to be attached before the first push, since it sees signals and
 * not the parser's state. The parse rows are used twice, pushed whole and cut at each position, so
 * the result must not depend on where a push ends. Message::dump() is held to be the inverse of
 * parsing, first on fixed rows and then on random messages. The remaining tests cover resets, the
 * line size limit and the event and meta types.
 */
#include "message.h"
#include "streamparser.h"
#include "testhome.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

// QTest::addColumn and QFETCH carry the expected list in a QVariant, which needs the type known to
// the meta-type system.
Q_DECLARE_METATYPE(QList<Message>)

namespace {

// Collects what a parser emits, resets included, in order.
struct Collector
{
    // Both lambdas capture this and have no context object, so the collector must stay at its
    // address and outlive the last push. The tests declare it after the parser and do not copy it.
    explicit Collector(StreamParser &parser)
    {
        QObject::connect(&parser, &StreamParser::newMessage,
                         [this](const Message &m) { messages.append(m); });
        QObject::connect(&parser, &StreamParser::streamWasReset, [this] { ++resets; });
    }
    QList<Message> messages;
    int resets = 0;
};

// Takes the size explicitly, because a QByteArray made from a plain C string ends at the first
// NUL.
QByteArray bytes(const char *text, int size) { return QByteArray(text, size); }

} // namespace

class TestStreamParser : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void splitAtEveryByteGivesTheSameMessages_data() { parse_data(); }
    void splitAtEveryByteGivesTheSameMessages();
    void nulResetsInEveryState_data();
    void nulResetsInEveryState();
    void escapeAtTheEndOfAPushGoesOn_data();
    void escapeAtTheEndOfAPushGoesOn();
    void resetDropsThePartialMessage();
    void dump_data();
    void dump();
    void randomRoundTrip();
    void oversizedLineIsDroppedUpToItsNewline();
    void oversizedLineEndsAtAnUnescapedNewlineOnly();
    void metaTypeAndEventType();
};

void TestStreamParser::parse_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QList<Message>>("messages");
    QTest::newRow("meas") << QByteArray("meas|t1|25\n")
                          << QList<Message>{Message("meas", {"t1", "25"})};
    // A line whose title is empty gives no message, even when arguments follow the bar as in the
    // next row.
    QTest::newRow("empty line") << QByteArray("\n") << QList<Message>{};
    QTest::newRow("leading bar") << QByteArray("|a|b\n") << QList<Message>{};
    QTest::newRow("only bars") << QByteArray("|||\n") << QList<Message>{};
    // A bar opens an argument even if nothing follows: "ok|5|" has two arguments, "ok|5" would
    // have one.
    QTest::newRow("trailing bar") << QByteArray("ok|5|\n") << QList<Message>{Message("ok", {"5", ""})};
    QTest::newRow("title only") << QByteArray("sync\n") << QList<Message>{Message("sync")};
    QTest::newRow("escaped bar") << QByteArray("t|a\\|b\n") << QList<Message>{Message("t", {"a|b"})};
    QTest::newRow("escaped n") << QByteArray("t|a\\nb\n") << QList<Message>{Message("t", {"a\nb"})};
    QTest::newRow("escaped 0") << QByteArray("t|a\\0b\n")
                               << QList<Message>{Message("t", {bytes("a\0b", 3)})};
    QTest::newRow("escaped backslash") << QByteArray("t|a\\\\b\n") << QList<Message>{Message("t", {"a\\b"})};
    // Hex digits count in either case: 41 gives A, 7a gives z, and fF gives the byte 255.
    QTest::newRow("hex") << QByteArray("t|\\x41\\x7a\\xfF\n")
                         << QList<Message>{Message("t", {"Az\xff"})};
    // A bad hex escape still uses up its two characters and yields nothing, so a, \xZZ, b becomes
    // "ab".
    QTest::newRow("bad hex") << QByteArray("t|a\\xZZb\n") << QList<Message>{Message("t", {"ab"})};
    QTest::newRow("other escape") << QByteArray("t|\\q\n") << QList<Message>{Message("t", {"q"})};
    // After a backslash a real newline is data and does not end the line.
    QTest::newRow("escaped raw newline") << QByteArray("t|a\\\nb\n")
                                         << QList<Message>{Message("t", {"a\nb"})};
    // The newline stands where the second digit is expected and is consumed as such. The line
    // therefore goes on to the next newline, and the argument is "ab".
    QTest::newRow("newline as hex digit") << QByteArray("t|a\\x4\nb\n")
                                          << QList<Message>{Message("t", {"ab"})};
    // The bar and the 4 are taken as the two digits, so no second argument starts.
    QTest::newRow("bar as hex digit") << QByteArray("t|a\\x|4b\n")
                                      << QList<Message>{Message("t", {"ab"})};
    // Only the newline ends a line; the carriage return stays at the end of the last argument.
    QTest::newRow("cr lf") << QByteArray("meas|t1|25\r\n")
                           << QList<Message>{Message("meas", {"t1", "25\r"})};
    QTest::newRow("high bytes") << QByteArray("t\xe9|\x80\xff\n")
                                << QList<Message>{Message("t\xe9", {"\x80\xff"})};
    // The NUL drops "meas|t1". The "|x" after it then counts as a new line with an empty title, so
    // it gives nothing either. The size 16 includes the NUL.
    QTest::newRow("nul drops the line") << bytes("meas|t1\0|x\nok|1\n", 16)
                                        << QList<Message>{Message("ok", {"1"})};
    QTest::newRow("two lines") << QByteArray("a|1\nb|2\n")
                               << QList<Message>{Message("a", {"1"}), Message("b", {"2"})};
    QTest::newRow("unfinished line") << QByteArray("a|1\nb|2") << QList<Message>{Message("a", {"1"})};
}

void TestStreamParser::parse()
{
    QFETCH(QByteArray, stream);
    QFETCH(QList<Message>, messages);
    StreamParser parser;
    Collector got(parser);
    // An empty push must neither emit anything nor disturb the start state.
    parser.pushData(QByteArray());
    parser.pushData(stream);
    QCOMPARE(got.messages, messages);
    // One reset is due for each raw NUL. The "escaped 0" row holds a backslash and the digit 0, so
    // it counts none.
    QCOMPARE(got.resets, stream.count('\0'));
}

void TestStreamParser::splitAtEveryByteGivesTheSameMessages()
{
    QFETCH(QByteArray, stream);
    QFETCH(QList<Message>, messages);
    StreamParser parser;
    Collector got(parser);
    // With one byte per push, whatever the parser knows about a line or an escape has to survive
    // between calls.
    for (char c : stream)
        parser.pushData(QByteArray(1, c));
    QCOMPARE(got.messages, messages);

    // And every split in two.
    for (int at = 0; at <= stream.size(); ++at) {
        // A new parser for each cut, because a row such as "unfinished line" leaves text behind.
        // At the first and last cut one half is empty.
        StreamParser halves;
        Collector two(halves);
        halves.pushData(stream.left(at));
        halves.pushData(stream.mid(at));
        QCOMPARE(two.messages, messages);
    }
}

void TestStreamParser::nulResetsInEveryState_data()
{
    // Each row stops the parser at a different point of a line, the last one with nothing pending
    // at all.
    QTest::addColumn<QByteArray>("before");
    QTest::newRow("in title") << QByteArray("mea");
    QTest::newRow("in argument") << QByteArray("meas|1");
    QTest::newRow("after backslash") << QByteArray("meas|\\");
    QTest::newRow("after \\x") << QByteArray("meas|\\x");
    QTest::newRow("after first digit") << QByteArray("meas|\\x4");
    QTest::newRow("line start") << QByteArray();
}

void TestStreamParser::nulResetsInEveryState()
{
    QFETCH(QByteArray, before);
    StreamParser parser;
    Collector got(parser);
    parser.pushData(before);
    parser.pushData(QByteArray(1, '\0'));
    QCOMPARE(got.resets, 1);
    // The next bytes start a new title: no escape state survives the reset.
    parser.pushData("x41|n\n");
    // Had the state after the backslash survived, x41 would have been decoded to A inside the old
    // line.
    QCOMPARE(got.messages, QList<Message>{Message("x41", {"n"})});
}

void TestStreamParser::escapeAtTheEndOfAPushGoesOn_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QByteArray>("argument");
    QTest::newRow("backslash") << QByteArray("t|a\\") << QByteArray("|b\n") << QByteArray("a|b");
    QTest::newRow("\\x") << QByteArray("t|a\\x") << QByteArray("41\n") << QByteArray("aA");
    // The first digit must be kept across the push: 4 and then 1 make 0x41, the letter A.
    QTest::newRow("\\x4") << QByteArray("t|a\\x4") << QByteArray("1\n") << QByteArray("aA");
}

void TestStreamParser::escapeAtTheEndOfAPushGoesOn()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QByteArray, argument);
    StreamParser parser;
    Collector got(parser);
    parser.pushData(first);
    QVERIFY(got.messages.isEmpty());
    parser.pushData(second);
    QCOMPARE(got.messages, QList<Message>{Message("t", {argument})});
}

void TestStreamParser::resetDropsThePartialMessage()
{
    StreamParser parser;
    Collector got(parser);
    // Stops inside a hex escape, so that the 41 pushed next would become A if reset() left the
    // escape state alone.
    parser.pushData("meas|t1|\\x");
    parser.reset();
    parser.pushData("41\n");
    QCOMPARE(got.messages, QList<Message>{Message("41")});
    // A reset asked for by the caller is not signalled, unlike one caused by a NUL or by an
    // oversized line.
    QCOMPARE(got.resets, 0);
}

void TestStreamParser::dump_data()
{
    QTest::addColumn<Message>("message");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("plain") << Message("meas", {"t1", "25"}) << QByteArray("meas|t1|25\n");
    QTest::newRow("no args") << Message("sync") << QByteArray("sync\n");
    QTest::newRow("empty args") << Message("ok", {"5", ""}) << QByteArray("ok|5|\n");
    // The title is escaped like an argument. The nine bytes include one NUL, which is written as a
    // backslash and the digit 0.
    QTest::newRow("specials") << Message("t|x", {bytes("a|b\nc\\d\0e", 9)})
                              << QByteArray("t\\|x|a\\|b\\nc\\\\d\\0e\n");
    QTest::newRow("cr and high bytes kept") << Message("t", {"\r\x80\xff"})
                                            << QByteArray("t|\r\x80\xff\n");
}

void TestStreamParser::dump()
{
    QFETCH(Message, message);
    QFETCH(QByteArray, line);
    QCOMPARE(message.dump(), line);
    StreamParser parser;
    Collector got(parser);
    parser.pushData(line);
    QCOMPARE(got.messages, QList<Message>{message});
}

// Messages full of the bytes the line form must escape, written, then pushed into one parser
// in random pieces (also inside escapes): the same messages come back, in order.
void TestStreamParser::randomRoundTrip()
{
    // The fixed seed makes every run draw the same messages and cuts, so a failure can be
    // repeated.
    QRandomGenerator random(20261228);
    // The size 7 keeps the NUL in the literal. The letters x, 0 and n matter because they look
    // like escapes when they follow a backslash that was not itself escaped.
    const QByteArray alphabet = QByteArray("|\n\\\r\0ab", 7) + "\x80\xa5\xff" + "x0n";
    auto randomText = [&](int maxSize) {
        QByteArray text;
        // The upper bound of bounded() is exclusive, so the added 1 lets a text reach maxSize;
        // size 0 occurs too.
        const int size = int(random.bounded(maxSize + 1));
        for (int i = 0; i < size; ++i)
            text.append(alphabet.at(int(random.bounded(alphabet.size()))));
        return text;
    };
    QList<Message> sent;
    QByteArray stream;
    for (int i = 0; i < 2000; ++i) {
        // A message with an empty title would not come back from the parser, and the two lists
        // would differ.
        Message m(randomText(6) + 't');   // never empty
        const int argCount = int(random.bounded(5));
        for (int a = 0; a < argCount; ++a)
            m.args.append(randomText(12));
        sent.append(m);
        stream += m.dump();
    }
    // A raw NUL in the written form would reset the parser and lose a message.
    QVERIFY(!stream.contains('\0'));
    StreamParser parser;
    Collector got(parser);
    // Pieces are 1 to 40 bytes long; mid() shortens the last one to what is left.
    for (int at = 0; at < stream.size();) {
        const int size = 1 + int(random.bounded(40));
        parser.pushData(stream.mid(at, size));
        at += size;
    }
    QCOMPARE(got.resets, 0);
    QCOMPARE(got.messages.size(), sent.size());
    QCOMPARE(got.messages, sent);
}

void TestStreamParser::oversizedLineIsDroppedUpToItsNewline()
{
    StreamParser parser;
    Collector got(parser);
    // The complete line before the long one must still be delivered.
    parser.pushData("ok|1\nmeas|");
    const QByteArray piece(1 << 20, 'a');
    // The comparison includes equality, so the total ends above the limit: for a limit of n whole
    // pieces, n + 1 are pushed.
    for (qint64 sent = 0; sent <= StreamParser::maxLineSize; sent += piece.size())
        parser.pushData(piece);
    QCOMPARE(got.resets, 1);
    // More of the same line costs nothing and is not announced again.
    parser.pushData(piece);
    parser.pushData("|tail\nmeas|t1|25\n");
    QCOMPARE(got.resets, 1);
    QCOMPARE(got.messages, (QList<Message>{Message("ok", {"1"}), Message("meas", {"t1", "25"})}));
}

void TestStreamParser::oversizedLineEndsAtAnUnescapedNewlineOnly()
{
    StreamParser parser;
    Collector got(parser);
    // One byte over the limit in a single push is enough for the reset.
    parser.pushData(QByteArray(int(StreamParser::maxLineSize) + 1, 'a'));
    QCOMPARE(got.resets, 1);
    // The escaped newline still belongs to the long line, so "sync" does too.
    parser.pushData("b\\\nsync\nok|2\n");
    QCOMPARE(got.messages, QList<Message>{Message("ok", {"2"})});
}

void TestStreamParser::metaTypeAndEventType()
{
    QCOMPARE(Message::registerMetaType(), Message::registerMetaType());
    QCOMPARE(QMetaType::type("Message"), Message::registerMetaType());
    // Qt reserves the numbers below QEvent::User for its own events.
    QVERIFY(messageEventType() >= QEvent::User && messageEventType() <= QEvent::MaxUser);
    QCOMPARE(messageEventType(), messageEventType());
    const MessageEvent event(Message("info", {"hello"}));
    QCOMPARE(int(event.type()), messageEventType());
    QCOMPARE(event.message(), Message("info", {"hello"}));

    // Queued signals carry a message.
    StreamParser parser;
    QList<Message> queued;
    QObject receiver;
    // A queued connection copies the argument into an event, which works only for a type
    // registered with the meta-type system.
    connect(&parser, &StreamParser::newMessage, &receiver,
            [&](const Message &m) { queued.append(m); }, Qt::QueuedConnection);
    parser.pushData("info|x\n");
    QVERIFY(queued.isEmpty());
    // The event loop runs inside this macro, and that is when the queued call is delivered.
    QTRY_COMPARE(queued, QList<Message>{Message("info", {"x"})});
}

LUMENHALL_TEST_MAIN(TestStreamParser)
#include "tst_streamparser.moc"
