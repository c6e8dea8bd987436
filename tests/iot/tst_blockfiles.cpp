// The block files of the local storages, byte for byte: headers, appends, torn tails, and the
// records values are kept in; the global-time index and its search.
#include "blockfiles.h"
#include "gtimeindex.h"
#include "sensorstorage.h"
#include "testhome.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

// Lets QTest::addColumn and QFETCH carry this type inside a QVariant; noteSizes_data() has a
// column of it.
Q_DECLARE_METATYPE(std::vector<quint32>)

namespace {

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// Gives an empty array for a file that can't be opened as well as for an empty one, so a check
// against non-empty bytes also fails when the file is missing.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole file, so a loop can write the same path again. The QFile closes on return,
// and the bytes are on file before a driver opens it. A failure ends the run, since a QVERIFY in a
// helper would only leave the helper.
void writeAll(const QString &path, const QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        qFatal("can't write %s", qPrintable(path));
}

// Spells the bytes out independently of the host's byte order: le32(2) is 02 00 00 00.
QByteArray le32(quint32 v)
{
    QByteArray out(4, '\0');
    qToLittleEndian(v, out.data());
    return out;
}

// Takes a signed number because times can be negative; le64(1000) is e8 03 and six zero bytes.
QByteArray le64(qint64 v)
{
    QByteArray out(8, '\0');
    qToLittleEndian(v, out.data());
    return out;
}

// A fixed-blocks header as this system writes it, for the given note sizes.
QByteArray fixedHeader(const std::vector<quint32> &notes)
{
    // 8 bytes of magic, 4 of note count and 4 for each note size. With the 20 bytes of SHA-1 the
    // header for {8, 8} is 8 + 4 + 8 + 20 = 40 bytes long.
    QByteArray head = QByteArray("QvtnDBFB") + le32(quint32(notes.size()));
    for (quint32 n : notes)
        head += le32(n);
    // The digest covers everything before it, so a changed count or size shows even when the
    // digest itself is whole.
    return head + QCryptographicHash::hash(head, QCryptographicHash::Sha1);
}

SensorDef::Type typeOf(const char *text)
{
    SensorDef::Type type;
    if (!type.fromString(text))
        qFatal("bad type text in test: %s", text);
    return type;
}

// The arguments are texts in message order: the timestamp first if the type has one, then the
// elements. {"1000", "1.5"} for f32_sv_gt is time 1000 and element 1.5, while f32_sv_nt takes
// {"1"} alone.
std::unique_ptr<SensorValue> valueOf(const char *type, const QByteArrayList &args)
{
    std::unique_ptr<SensorValue> value(SensorValue::createSensorValue(typeOf(type)));
    if (!value || !value->parseMsgArgs(args))
        qFatal("bad value in test");
    return value;
}

} // namespace

// QtTest runs the private slots; a slot whose name ends in _data fills the table of the slot named
// without it, which then runs once for each row.
class TestBlockFiles : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function and again before every row of a table. Assigning the new
    // folder deletes the previous one with its files, which is why the tests can all use names
    // like f.db although create() refuses a file that exists.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void fixedBlocksLayout();
    void fixedBlocksRefusesDamagedHeaders_data();
    void fixedBlocksRefusesDamagedHeaders();
    void fixedBlocksTornTailOpensAndIsCut();
    void fixedBlocksBoundsAndSizes();
    void chainedBlocksLayout();
    void chainedBlocksCutTail_data();
    void chainedBlocksCutTail();
    void openNeverCreatesOrBlocks_data();
    void openNeverCreatesOrBlocks();
    void createRefusesExistingFile();

    void records_data();
    void records();
    void recordsThatDoNotParse_data();
    void recordsThatDoNotParse();
    void timestampRules();
    void textWithZeroByteIsNotStored();
    void noteSizes_data();
    void noteSizes();

    void indexSearch_data();
    void indexSearch();
    void indexPagesAndReopen();
    void indexEntryIsOneBlock();
    void indexRefusesOtherNotes();

private:
    QString path(const char *name) const { return m_dir->filePath(QLatin1String(name)); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestBlockFiles::fixedBlocksLayout()
{
    DBDriverFixedBlocks db;
    QVERIFY(db.create(path("f.db"), {8, 8}));
    QCOMPARE(db.headerSize(), 40u);
    // The header is on file as soon as create() returns, before the first block.
    QCOMPARE(readAll(path("f.db")), fixedHeader({8, 8}));
    // Block i holds the two notes i and 100 + i, 16 bytes in all. Three of them after the 40 bytes
    // of header make the 88 bytes checked below.
    for (int i = 0; i < 3; ++i)
        QVERIFY(db.appendBlock(le64(i) + le64(100 + i)));
    // Written through at once: another reader sees the blocks before close.
    QCOMPARE(readAll(path("f.db")).size(), 88);
    // After closing, the count and the note sizes have to come from the file and not from what the
    // object remembered.
    db.close();
    QVERIFY(db.open(path("f.db")));
    QCOMPARE(db.blocksCount(), quint64(3));
    QByteArray block;
    QVERIFY(db.readBlock(2, block));
    QCOMPARE(block, le64(2) + le64(102));
    qint64 note = 0;
    // Indexes start at 0: block 1 is the pair 1 and 101, and its note 1 is 101.
    QVERIFY(db.readNote(1, 1, &note));
    QCOMPARE(note, qint64(101));
    // Only the first 8 bytes of the last block may change; its other note must still be 102.
    QVERIFY(db.writeNoteInLastBlock(0, le64(7).constData()));
    QVERIFY(db.readBlock(2, block));
    QCOMPARE(block, le64(7) + le64(102));
}

void TestBlockFiles::fixedBlocksRefusesDamagedHeaders_data()
{
    QTest::addColumn<QByteArray>("file");
    // A valid file with one whole block. The rows made from it differ only by their damage, so
    // nothing else can be the cause of the refusal.
    const QByteArray good = fixedHeader({8, 8}) + QByteArray(16, 'x');
    QByteArray badMagic = good;
    badMagic[0] = 'X';
    QByteArray badSize = good;
    // Offset 12 is just past the magic (8) and the count (4): the low byte of the first note size,
    // which turns from 8 into 9.
    badSize[12] = 9;   // the digest no longer matches
    QByteArray badDigest = good;
    // The digest of a header with two notes starts at 8 + 4 + 2 * 4 = 20, so this flips one bit of
    // its first byte.
    badDigest[20] = char(badDigest[20] ^ 1);
    QTest::newRow("bad magic") << badMagic;
    QTest::newRow("note size changed") << badSize;
    QTest::newRow("bad digest") << badDigest;
    // The digest is right here, so the refusal has to come from the count itself. The same goes
    // for the notes of 0 bytes below.
    QTest::newRow("note count 0") << fixedHeader({});
    // 30 bytes are the 20 before the digest and half of the digest.
    QTest::newRow("cut in the digest") << good.left(30);
    QTest::newRow("magic only") << QByteArray("QvtnDBFB");
    QTest::newRow("empty") << QByteArray();
    // This count calls for 4 * 4294967295 bytes of sizes, which doesn't fit 32 bits, while only 24
    // bytes follow. The driver must refuse it without trusting the number.
    QTest::newRow("huge note count") << QByteArray("QvtnDBFB") + le32(0xFFFFFFFFu) + QByteArray(24, '\0');
    // Blocks would be 0 bytes long, and no number of blocks can be worked out from the file size.
    QTest::newRow("notes of 0 bytes") << fixedHeader({0, 0});
}

void TestBlockFiles::fixedBlocksRefusesDamagedHeaders()
{
    QFETCH(QByteArray, file);
    writeAll(path("f.db"), file);
    DBDriverFixedBlocks db;
    QVERIFY(!db.open(path("f.db")));
    QVERIFY(!db.isOpened());
    QCOMPARE(readAll(path("f.db")), file);   // nothing repaired
}

void TestBlockFiles::fixedBlocksTornTailOpensAndIsCut()
{
    // A stray byte or a block cut short: the whole blocks open, and the tail goes before the
    // next append so that the new block lands where it belongs.
    const QByteArray twoBlocks = fixedHeader({8, 4}) + QByteArray(12, 'a') + QByteArray(12, 'b');
    // Blocks are 8 + 4 = 12 bytes here, so tails of 1 and 11 bytes are the shortest and the
    // longest that are not a whole block.
    for (const QByteArray &tail : {QByteArray("s"), QByteArray(11, 'c')}) {
        writeAll(path("f.db"), twoBlocks + tail);
        DBDriverFixedBlocks db;
        QVERIFY(db.open(path("f.db")));
        QCOMPARE(db.blocksCount(), quint64(2));
        QByteArray block;
        // Block 2 would start in the torn bytes, so the read must fail and not return a short
        // block.
        QVERIFY(!db.readBlock(2, block));
        QCOMPARE(readAll(path("f.db")), twoBlocks + tail);   // open alone changes nothing
        // Without the cut the new block would start 1 or 11 bytes too late, and every later read
        // by index would mix two blocks.
        QVERIFY(db.appendBlock(QByteArray(12, 'd')));
        QCOMPARE(readAll(path("f.db")), twoBlocks + QByteArray(12, 'd'));
    }
}

void TestBlockFiles::fixedBlocksBoundsAndSizes()
{
    DBDriverFixedBlocks db;
    // A file without notes is refused, and no file may be left behind: the next line creates the
    // same path, and create() fails on an existing file.
    QVERIFY(!db.create(path("f.db"), {}));
    QVERIFY(db.create(path("f.db"), {4}));
    QVERIFY(!db.create(path("g.db"), {4}));   // already open
    // writeBlock() only replaces blocks that exist. The file is empty here, so even index 0 is out
    // of range, and further down there is no last block to write a note into.
    QVERIFY(!db.writeBlock(0, "abcd"));        // index = blocksCount
    QVERIFY(!db.appendBlock("abc"));           // one byte short
    QVERIFY(!db.writeNoteInLastBlock(0, "abcd"));
    // Appends the same 4 bytes three times, giving blocks 0 to 2.
    QVERIFY(db.appendBlocks(3, "abcd"));
    QCOMPARE(db.blocksCount(), quint64(3));
    QVERIFY(db.writeBlock(1, "wxyz"));
    QVERIFY(db.appendEmptyBlock());
    // The header for one note is 8 + 4 + 4 + 20 = 36 bytes. After it come the three blocks, the
    // middle one rewritten, and the empty block, which is stored as zero bytes of full block
    // length.
    QCOMPARE(readAll(path("f.db")).mid(36), QByteArray("abcdwxyzabcd") + QByteArray(4, '\0'));
    QVERIFY(!db.readNote(0, 1, nullptr));
    // The argument is the number of blocks to keep: 36 + 1 * 4 = 40 bytes remain.
    QVERIFY(db.truncate(1));
    QCOMPARE(readAll(path("f.db")).size(), 40);
}

void TestBlockFiles::chainedBlocksLayout()
{
    // The 8 bytes of magic are the whole header of a chained file: no note sizes, no digest. Alone
    // they are a valid file with 0 blocks.
    writeAll(path("c.db"), "QvtnDBCB");
    DBDriverChainedBlocks db;
    QVERIFY(db.open(path("c.db")));
    QCOMPARE(db.blocksCount(), quint64(0));
    // Each block is stored as a 4-byte little-endian length and then its data. "abc" takes 7
    // bytes, and the empty block takes the 4 bytes of its length.
    QVERIFY(db.appendBlock("abc"));
    QVERIFY(db.appendBlock(QByteArray()));
    QCOMPARE(readAll(path("c.db")), QByteArray("QvtnDBCB") + hex("03000000") + "abc" + hex("00000000"));
    db.close();
    QVERIFY(db.open(path("c.db")));
    QCOMPARE(db.blocksCount(), quint64(2));
    QByteArray block;
    QVERIFY(db.readBlock(0, block));
    QCOMPARE(block, QByteArray("abc"));
    // An empty block reads successfully as empty data, so only the returned bool tells it from an
    // index past the end.
    QVERIFY(db.readBlock(1, block));
    QCOMPARE(block, QByteArray());
    QVERIFY(!db.readBlock(2, block));
    // The last block is the empty one, so just its 4 length bytes go and "abc" stays untouched.
    QVERIFY(db.removeLastBlock());
    QCOMPARE(readAll(path("c.db")), QByteArray("QvtnDBCB") + hex("03000000") + "abc");
}

void TestBlockFiles::chainedBlocksCutTail_data()
{
    QTest::addColumn<QByteArray>("tail");
    // The length promises 5 bytes and 2 follow.
    QTest::newRow("data cut short") << hex("05000000") + "ab";
    QTest::newRow("length cut short") << hex("0500");
    // In 32 bits, 4294967295 plus the 4 bytes of the length field wraps round to 3, which would
    // seem to fit into the file. The end of the block has to be worked out in a wider type.
    QTest::newRow("length of 4 GB") << hex("ffffffff") + "tiny";
    QTest::newRow("zero length field alone is a whole block") << QByteArray();
}

void TestBlockFiles::chainedBlocksCutTail()
{
    QFETCH(QByteArray, tail);
    const QByteArray whole = QByteArray("QvtnDBCB") + hex("02000000") + "xy";
    writeAll(path("c.db"), whole + tail);
    DBDriverChainedBlocks db;
    QVERIFY(db.open(path("c.db")));
    QCOMPARE(db.blocksCount(), quint64(1));
    // Unlike the fixed blocks, which keep a torn tail until the next append, the chained file is
    // cut by open() itself.
    QCOMPARE(readAll(path("c.db")), whole);   // cut back to the last whole block
    // Reopening walks the lengths from the start. Had any of the tail been left, its bytes would
    // be taken for the length of the next block and "z" would not be found.
    QVERIFY(db.appendBlock("z"));
    db.close();
    QVERIFY(db.open(path("c.db")));
    QCOMPARE(db.blocksCount(), quint64(2));
    QByteArray block;
    QVERIFY(db.readBlock(1, block));
    QCOMPARE(block, QByteArray("z"));
}

void TestBlockFiles::openNeverCreatesOrBlocks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("folder") << "folder";
    QTest::newRow("fifo") << "fifo";
}

void TestBlockFiles::openNeverCreatesOrBlocks()
{
    QFETCH(QString, kind);
    const QString target = path("x.db");
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(target));
    // A plain open of a FIFO for reading waits until someone opens it for writing, so a driver
    // that doesn't check the kind of file first would hang here instead of failing.
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    DBDriverFixedBlocks fixed;
    QVERIFY(!fixed.open(target));
    DBDriverChainedBlocks chained;
    QVERIFY(!chained.open(target));
    DBDriverGTimeIndex index;
    QVERIFY(!index.open(target));
    // Opening a QFile for reading and writing creates a missing file, so a failed open() could
    // still leave an empty one behind.
    if (kind == QLatin1String("missing"))
        QVERIFY(!QFileInfo::exists(target));
}

void TestBlockFiles::createRefusesExistingFile()
{
    // The content is no valid header either; what counts is that a refused create() neither
    // truncates nor overwrites it.
    writeAll(path("e.db"), "keep");
    DBDriverFixedBlocks fixed;
    QVERIFY(!fixed.create(path("e.db"), {4}));
    DBDriverChainedBlocks chained;
    QVERIFY(!chained.create(path("e.db")));
    QCOMPARE(readAll(path("e.db")), QByteArray("keep"));
}

void TestBlockFiles::records_data()
{
    QTest::addColumn<QByteArray>("type");
    // The rule decides about the timestamp: 1 keeps the value's own, 3 stores none. Rule 2 is
    // tested in timestampRules().
    QTest::addColumn<int>("rule");
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<QByteArray>("record");
    // 1.5 as a 32-bit float is 3fc00000, reversed in the little-endian record. With the 8 bytes of
    // time it is 12 bytes long.
    QTest::newRow("f32 single kept time") << QByteArray("f32_sv_gt") << 1 << QByteArrayList{"1000", "1.5"}
                                          << le64(1000) + hex("0000c03f");
    // 258 is 0x0102 and is stored as 02 01; the time 9 appears nowhere in the record.
    QTest::newRow("u16 dim 2 time dropped") << QByteArray("u16_d2_sv_gt") << 3 << QByteArrayList{"9", "1", "258"}
                                            << hex("01000201");
    QTest::newRow("s8 packets no time") << QByteArray("s8_pv_nt") << 1 << QByteArrayList{"-1", "2", "3"}
                                        << hex("ff0203");
    // No packet count is stored. It follows from the length: (20 - 8) / 4 = 3.
    QTest::newRow("f32 3 packets") << QByteArray("f32_pv_gt") << 1 << QByteArrayList{"5", "0", "0", "0"}
                                   << le64(5) + QByteArray(12, '\0');
    // Every text element ends with a zero byte, an empty one being that byte alone. The length 3
    // is given because QByteArray would otherwise stop at the first zero.
    QTest::newRow("text dim 2 second empty") << QByteArray("txt_d2_sv_gt") << 1 << QByteArrayList{"77", "t", ""}
                                             << le64(77) + QByteArray("t\0\0", 3);
    QTest::newRow("text packets") << QByteArray("txt_pv_nt") << 1 << QByteArrayList{"ab", "c"}
                                  << QByteArray("ab\0c\0", 5);
}

void TestBlockFiles::records()
{
    QFETCH(QByteArray, type);
    QFETCH(int, rule);
    QFETCH(QByteArrayList, args);
    QFETCH(QByteArray, record);
    const std::unique_ptr<SensorValue> value = valueOf(type.constData(), args);
    const StoredValueCodec codec(rule);
    bool hasTime = false;
    qint64 time = 0;
    QCOMPARE(codec.toRecord(value.get(), hasTime, time), record);
    // The record doesn't say whether it starts with a time, so it must be read with the type the
    // rule leaves. Under rule 3 u16_d2_sv_gt is read without a timestamp: 4 bytes, not 12.
    const SensorDef::Type effective = effectiveValueType(value->type(), rule);
    const std::unique_ptr<SensorValue> back(StoredValueCodec::fromRecord(effective, record));
    QVERIFY(back);
    QCOMPARE(back->elementsAsText(), value->elementsAsText());
    if (effective.hasTimestamp())
        QCOMPARE(back->timestamp(), value->timestamp());
}

void TestBlockFiles::recordsThatDoNotParse_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("record");
    // The time and one f32 need 8 + 4 = 12 bytes.
    QTest::newRow("single one byte short") << QByteArray("f32_sv_gt") << QByteArray(11, '\0');
    // A u16 packet of one dimension is 2 bytes, and 3 is no multiple of it.
    QTest::newRow("packets not whole") << QByteArray("u16_pv_nt") << QByteArray(3, '\0');
    QTest::newRow("time cut") << QByteArray("txt_sv_gt") << QByteArray(5, 'a');
    // Two elements are expected, but only "a" is ended by a zero byte; "b" might be the start of a
    // longer text.
    QTest::newRow("text last element lacks its 0") << QByteArray("txt_d2_sv_nt") << QByteArray("a\0b", 3);
    QTest::newRow("text too many elements") << QByteArray("txt_sv_nt") << QByteArray("a\0b\0", 4);
}

void TestBlockFiles::recordsThatDoNotParse()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, record);
    // A null result is the refusal. The unique_ptr frees the value should one be returned after
    // all.
    QVERIFY(!std::unique_ptr<SensorValue>(StoredValueCodec::fromRecord(typeOf(type.constData()), record)));
}

void TestBlockFiles::timestampRules()
{
    const std::unique_ptr<SensorValue> local = valueOf("f32_sv_lt", {"5", "1"});
    bool hasTime = false;
    qint64 time = 0;
    // Taken before the call, so the time the codec puts in can't be earlier unless the clock is
    // set back.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    StoredValueCodec(2).timestampFor(local.get(), hasTime, time);
    QVERIFY(hasTime);
    QVERIFY(time >= before);   // a local time is replaced by this computer's time
    StoredValueCodec(1).timestampFor(local.get(), hasTime, time);
    QVERIFY(hasTime);
    QCOMPARE(time, qint64(5));
    // hasTime is still true from the call before, so this passes only if rule 3 sets it to false.
    StoredValueCodec(3).timestampFor(local.get(), hasTime, time);
    QVERIFY(!hasTime);
    const std::unique_ptr<SensorValue> global = valueOf("f32_sv_gt", {"6", "1"});
    // Rule 2 replaces local times only; a global time is kept as it is.
    StoredValueCodec(2).timestampFor(global.get(), hasTime, time);
    QCOMPARE(time, qint64(6));
    const std::unique_ptr<SensorValue> none = valueOf("f32_sv_nt", {"1"});
    StoredValueCodec(1).timestampFor(none.get(), hasTime, time);
    QVERIFY(!hasTime);
}

void TestBlockFiles::textWithZeroByteIsNotStored()
{
    // Its record would read back as two elements: the value is refused instead.
    const std::unique_ptr<SensorValue> value = valueOf("txt_sv_nt", {QByteArray("a\0b", 3)});
    bool hasTime = false;
    qint64 time = 0;
    // An empty record is the sign of refusal. With its final zero the text would be the 4 bytes
    // that recordsThatDoNotParse() has refused for this same type.
    QVERIFY(StoredValueCodec(1).toRecord(value.get(), hasTime, time).isEmpty());
}

void TestBlockFiles::noteSizes_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<std::vector<quint32>>("notes");
    // One note for the time if there is one, then one for each dimension.
    QTest::newRow("f32 d3 gt") << QByteArray("f32_d3_sv_gt") << std::vector<quint32>{8, 4, 4, 4};
    QTest::newRow("u8 nt") << QByteArray("u8_sv_nt") << std::vector<quint32>{1};
    QTest::newRow("f64 lt") << QByteArray("f64_sv_lt") << std::vector<quint32>{8, 8};
    // Packets and texts vary in length, so no fixed sizes exist and the list is empty.
    // DBDriverFixedBlocks::create() refuses such a list.
    QTest::newRow("packets") << QByteArray("f32_pv_gt") << std::vector<quint32>{};
    QTest::newRow("text") << QByteArray("txt_sv_gt") << std::vector<quint32>{};
}

void TestBlockFiles::noteSizes()
{
    QFETCH(QByteArray, type);
    QFETCH(std::vector<quint32>, notes);
    QCOMPARE(StoredValueCodec::fixedBlocksNoteSizes(typeOf(type.constData())), notes);
}

void TestBlockFiles::indexSearch_data()
{
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<qint64>("t");
    // The expected position is that of the last entry whose time is not after t: for 25 among 10,
    // 20, 30, 40 it is 1, the entry of 20.
    QTest::addColumn<quint64>("found");
    const QList<qint64> four{10, 20, 30, 40};
    QTest::newRow("between") << four << qint64(25) << quint64(1);
    QTest::newRow("last") << four << qint64(40) << quint64(3);
    QTest::newRow("past the last") << four << qint64(45) << quint64(3);
    // No entry is at or before 5, and the answer is still 0, as it is for an empty index. A caller
    // can't tell these from a real hit at 0 without looking at the count and the time.
    QTest::newRow("before the first") << four << qint64(5) << quint64(0);
    QTest::newRow("the first") << four << qint64(10) << quint64(0);
    QTest::newRow("an entry") << four << qint64(20) << quint64(1);
    QTest::newRow("two, past") << QList<qint64>{10, 20} << qint64(30) << quint64(1);
    QTest::newRow("two, last") << QList<qint64>{10, 20} << qint64(20) << quint64(1);
    QTest::newRow("one entry") << QList<qint64>{10} << qint64(99) << quint64(0);
    QTest::newRow("empty") << QList<qint64>{} << qint64(99) << quint64(0);
    // 20 is at positions 1, 2 and 3, so a search that stops at the first match would be wrong.
    QTest::newRow("equal times give the last of them") << QList<qint64>{10, 20, 20, 20, 30} << qint64(20) << quint64(3);
    // -15 lies between -20 and -10, and the earlier one, at position 1, is found.
    QTest::newRow("negative times") << QList<qint64>{-30, -20, -10} << qint64(-15) << quint64(1);
}

void TestBlockFiles::indexSearch()
{
    QFETCH(QList<qint64>, times);
    QFETCH(qint64, t);
    QFETCH(quint64, found);
    DBDriverGTimeIndex index;
    QVERIFY(index.create(path("i.db")));
    // The times go in ascending order, as the search needs, and each sample index equals its
    // position.
    for (int k = 0; k < times.size(); ++k)
        QVERIFY(index.append(times.at(k), quint64(k)));
    QCOMPARE(index.findByGlobalTime(t), found);
}

void TestBlockFiles::indexPagesAndReopen()
{
    DBDriverGTimeIndex index;
    QVERIFY(index.create(path("i.db")));
    // Times are 1000, 1002 and so on up to 3998, so an odd time always falls between two entries.
    for (int k = 0; k < 1500; ++k)
        QVERIFY(index.append(1000 + 2 * k, quint64(k)));
    index.close();
    QVERIFY(index.open(path("i.db")));
    QCOMPARE(index.count(), quint64(1500));
    for (quint64 k = 0; k < 1500; ++k) {
        QCOMPARE(index.timeAt(k), qint64(1000 + 2 * k));
        QCOMPARE(index.sampleIndexAt(k), k);
    }
    // 3401 lies between entry 1200 (3400) and entry 1201 (3402).
    QCOMPARE(index.findByGlobalTime(1000 + 2 * 1200 + 1), quint64(1200));
    QVERIFY(index.truncate(1025));
    // The time is far past them all, so the last remaining entry is found: 1024 of the 1025 kept.
    // An entry removed by truncate() must not turn up again.
    QCOMPARE(index.findByGlobalTime(1 << 30), quint64(1024));
    // The index has the 40-byte header of a file with two notes, and each entry takes 16 bytes.
    QCOMPARE(readAll(path("i.db")).size(), 40 + 16 * 1025);
}

void TestBlockFiles::indexEntryIsOneBlock()
{
    DBDriverGTimeIndex index;
    QVERIFY(index.create(path("i.db")));
    // All eight bytes of the time differ, so a wrong byte order or swapped notes would show.
    QVERIFY(index.append(0x1122334455667788LL, 5));
    QCOMPARE(readAll(path("i.db")), fixedHeader({8, 8}) + le64(0x1122334455667788LL) + le64(5));
}

void TestBlockFiles::indexRefusesOtherNotes()
{
    // Header and digest are valid and a block is 16 bytes, just like an index entry. Only the note
    // sizes differ from {8, 8}, so comparing block sizes would not be enough; the same holds for
    // the single note of 16 below.
    writeAll(path("i.db"), fixedHeader({8, 4, 4}) + QByteArray(16, '\0'));
    DBDriverGTimeIndex index;
    QVERIFY(!index.open(path("i.db")));
    QVERIFY(!index.isOpened());
    writeAll(path("j.db"), fixedHeader({16}) + QByteArray(16, '\0'));
    QVERIFY(!index.open(path("j.db")));
}

LUMENHALL_TEST_MAIN(TestBlockFiles)
#include "tst_blockfiles.moc"
