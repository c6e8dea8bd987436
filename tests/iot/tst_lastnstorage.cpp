// Last-N storages: the ring on disk (fixed blocks and slot files) against N and the values
// written, also after reopening; the bound on N; damaged "db.index", "database.ini", slot files
// and data files; writes that fail; the in-memory ring; and the storage behaviour suite.
#include "fsstoragesdatabase.h"
#include "lastnvaluesstorage.h"
#include "sensorstoragesuite.h"
#include "testhome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Together with the sensor name "s" this id determines the folder that folder() looks in.
const QUuid device1("{0000000b-0000-0000-0000-000000000001}");

// The name is the same for every type, because folder() and reopened() look the storage up by "s".
SensorDef sensorOf(const QByteArray &type)
{
    SensorDef sensor;
    sensor.name = "s";
    sensor.type.fromString(type);
    return sensor;
}

// Value v of a type: every element v, time 100 v when the type has one; packets of v % 3 + 1.
std::unique_ptr<SensorValue> valueOf(const QByteArray &type, int v)
{
    // The message arguments are the time, if the type has one, and then the elements. With a time
    // and two dimensions, v = 7 gives 700, 7, 7. For packets the length changes with v: 5 % 3 + 1
    // makes three packets, so neighbouring slot files differ in size.
    const SensorDef sensor = sensorOf(type);
    std::unique_ptr<SensorValue> value(SensorValue::createSensorValue(sensor.type));
    QByteArrayList args;
    if (sensor.type.hasTimestamp())
        args << QByteArray::number(100 * v);
    const int packets = sensor.type.packType == SensorDef::PACKET ? v % 3 + 1 : 1;
    for (int i = 0; i < packets * int(sensor.type.dim); ++i)
        args << QByteArray::number(v);
    value->parseMsgArgs(args);
    return value;
}

// The value a position reads as: its first element, or -1 for none.
int valueIn(ISensorStorage *storage, quint64 position)
{
    // The tests write values from 1 up, which keeps three cases apart: -1 is a position that gives
    // no value, 0 a placeholder never written to, and anything else a written value. The caller
    // owns what sampleAt() returns, hence the unique_ptr.
    const std::unique_ptr<SensorValue> value(storage->sampleAt(position));
    return value ? int(value->elementText(0, 0).toDouble()) : -1;
}

// Position 0 is the oldest, so the list runs from the oldest to the newest value.
QList<int> positions(ISensorStorage *storage)
{
    QList<int> values;
    for (quint64 i = 0; i < storage->sampleCount(); ++i)
        values << valueIn(storage, i);
    return values;
}

// A file that is missing or can't be opened reads as empty, the same as an empty file.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed check here returns from this helper only; the test that called it is marked as failed
// but goes on.
void writeAll(const QString &path, const QByteArray &data)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(data), qint64(data.size()));
}

} // namespace

// Each test function works on its own temporary folder with one storage in it. Most write through
// the storage, close it, change the files, and open the folder again with a new database object.
class TestLastNStorage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void ring_data();
    void ring();
    void nOfZeroKeepsOne();
    void boundOnN_data();
    void boundOnN();
    void badPositionFailsOpen_data();
    void badPositionFailsOpen();
    void badStoredCount_data();
    void badStoredCount();
    void damagedSlots_data();
    void damagedSlots();
    void shortDataFileIsFilledUp();
    void failedWriteLeavesTheRing_data();
    void failedWriteLeavesTheRing();
    void recordLeftBesideItsSlot_data();
    void recordLeftBesideItsSlot();
    void inMemory();

private:
    // The result is null when no storage was created and also when it is of another class, so
    // checking the pointer covers both.
    LastNValuesStorage *make(const QByteArray &type, int n)
    {
        return dynamic_cast<LastNValuesStorage *>(m_db->createStorage(
            device1, "dev", SensorStorageTypes::LAST_N_VALUES, sensorOf(type), 1, n, false));
    }
    QString folder() const
    {
        return m_dir->path() + '/' + FSStoragesDatabase::storageFolderName(device1, "s");
    }
    // The storage as the next start of the program finds it.
    ISensorStorage *reopened()
    {
        // The assignment destroys the old database before open() is called on the new one, so two
        // of them never have the folder open at once. Callers go on with the pointer returned
        // here, not with one from the old database. Null stands for any failed step.
        m_db = std::make_unique<FSStoragesDatabase>();
        if (!m_db->open(m_dir->path()))
            return nullptr;
        ISensorStorage *storage = m_db->storage({device1, "s"});
        return storage && storage->open() ? storage : nullptr;
    }

    // Declared before the database so that the folder is destroyed after it; cleanup() keeps the
    // same order.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FSStoragesDatabase> m_db;
};

void TestLastNStorage::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_db = std::make_unique<FSStoragesDatabase>();
    QVERIFY(m_db->open(m_dir->path()));
}

void TestLastNStorage::cleanup()
{
    // The database goes first: its files must be closed before the folder that holds them is
    // removed.
    m_db.reset();
    m_dir.reset();
}

void TestLastNStorage::ring_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<int>>("written");
    QTest::addColumn<QList<int>>("expected");   // positions 0 ... N-1, 0 for a placeholder
    // The k-th value, counted from 1, goes to slot (k - 1) % N, and "db.index" holds the slot to
    // be written next. Position p is therefore read from slot (index + p) % N.
    QTest::addColumn<QList<int>>("slotValues");      // what each slot holds
    QTest::addColumn<QByteArray>("index");
    QTest::newRow("fixed, new") << QByteArray("f32_sv_nt") << 3 << QList<int>{}
                                << QList<int>{0, 0, 0} << QList<int>{0, 0, 0} << QByteArray("0");
    // With index 2, positions 0, 1 and 2 read slots 2, 0 and 1. The slot never written comes
    // first, as the oldest.
    QTest::newRow("fixed, two") << QByteArray("f32_sv_nt") << 3 << QList<int>{1, 2}
                                << QList<int>{0, 1, 2} << QList<int>{1, 2, 0} << QByteArray("2");
    // The fourth value goes to slot 0 over the first one and leaves index 1. Reading slots 1, 2
    // and 0 gives 2, 3, 4.
    QTest::newRow("fixed, wrapped") << QByteArray("f32_sv_nt") << 3 << QList<int>{1, 2, 3, 4}
                                    << QList<int>{2, 3, 4} << QList<int>{4, 2, 3} << QByteArray("1");
    QTest::newRow("fixed, round twice") << QByteArray("f32_sv_nt") << 3 << QList<int>{1, 2, 3, 4, 5, 6}
                                        << QList<int>{4, 5, 6} << QList<int>{4, 5, 6} << QByteArray("0");
    // With a single slot the index is 0 before and after every write.
    QTest::newRow("fixed, N 1") << QByteArray("u16_d2_sv_gt") << 1 << QList<int>{7, 8}
                                << QList<int>{8} << QList<int>{8} << QByteArray("0");
    QTest::newRow("files, new") << QByteArray("f32_pv_gt") << 2 << QList<int>{}
                                << QList<int>{0, 0} << QList<int>{0, 0} << QByteArray("0");
    QTest::newRow("files, wrapped") << QByteArray("f32_pv_gt") << 2 << QList<int>{1, 2, 3}
                                    << QList<int>{2, 3} << QList<int>{3, 2} << QByteArray("1");
    QTest::newRow("text files") << QByteArray("txt_sv_nt") << 4 << QList<int>{5, 6, 7, 8, 9}
                                << QList<int>{6, 7, 8, 9} << QList<int>{9, 6, 7, 8} << QByteArray("1");
}

void TestLastNStorage::ring()
{
    QFETCH(QByteArray, type);
    QFETCH(int, n);
    QFETCH(QList<int>, written);
    QFETCH(QList<int>, expected);
    QFETCH(QList<int>, slotValues);
    QFETCH(QByteArray, index);
    LastNValuesStorage *storage = make(type, n);
    QVERIFY(storage);
    QCOMPARE(storage->metaObject()->className(), "LastNValuesStorage");
    // The value type alone decides the layout: values of a fixed size share "data.db", all others
    // get one file per slot.
    const bool fixed = sensorOf(type).type.hasFixedSize();
    QCOMPARE(storage->dbKind(), fixed ? int(LastNValuesStorage::FIXED_BLOCKS) : int(LastNValuesStorage::FILES));
    QSettings ini(folder() + "/database.ini", QSettings::IniFormat);
    QCOMPARE(ini.value("stored_count").toString(), QString::number(n));
    QCOMPARE(ini.value("db_type").toString(), fixed ? QString("fixed_blocks") : QString("files"));
    for (int v : written)
        QVERIFY(storage->writeSample(valueOf(type, v).get()));
    QCOMPARE(positions(storage), expected);
    // The count is N from the start, since slots not yet written count as placeholders; position N
    // is the first one out of range.
    QCOMPARE(storage->sampleCount(), quint64(n));
    QVERIFY(!std::unique_ptr<SensorValue>(storage->sampleAt(quint64(n))));
    // A failed check inside the lambda leaves just the lambda, so the test asks
    // currentTestFailed() after the first call. The lambda holds the storage pointer by reference
    // and uses it for the value type.
    const auto checkFiles = [&] {
        QCOMPARE(readAll(folder() + "/db.index"), index);
        QList<int> inSlots;
        if (fixed) {
            DBDriverFixedBlocks db;
            QVERIFY(db.open(folder() + "/data.db"));
            // The file has all its blocks even when nothing was written.
            QCOMPARE(db.blocksCount(), quint64(n));
            QByteArray block;
            for (int s = 0; s < n; ++s) {
                QVERIFY(db.readBlock(quint64(s), block));
                // Records are decoded with the type the storage really keeps, which need not be
                // the type of the sensor.
                const std::unique_ptr<SensorValue> v(StoredValueCodec::fromRecord(storage->effectiveValueType(), block));
                inSlots << int(v->elementText(0, 0).toDouble());
            }
        } else {
            // There is a file for each slot from the beginning, placeholders included.
            QCOMPARE(QDir(folder()).entryList({"*.data"}).size(), n);
            for (int s = 0; s < n; ++s) {
                const std::unique_ptr<SensorValue> v(StoredValueCodec::fromRecord(
                    storage->effectiveValueType(), readAll(folder() + '/' + QString::number(s) + ".data")));
                QVERIFY(v);
                inSlots << int(v->elementText(0, 0).toDouble());
            }
        }
        QCOMPARE(inSlots, slotValues);
        // A finished write leaves no temporary file behind.
        QCOMPARE(QDir(folder()).entryList({"*.new"}), QStringList());
    };
    checkFiles();
    if (QTest::currentTestFailed())
        return;
    // With fewer values than slots, position 0 is a placeholder and its time is 0. In the full
    // rings it is a normal value, so its time is not checked.
    const std::unique_ptr<SensorValue> placeholder(storage->sampleAt(0));
    if (written.size() < n)
        QCOMPARE(placeholder->timestamp(), qint64(0));
    ISensorStorage *again = reopened();
    QVERIFY(again);
    // Needed for the second checkFiles(): the lambda reads this variable, and the old pointer
    // belongs to a database that is gone.
    storage = dynamic_cast<LastNValuesStorage *>(again);
    QCOMPARE(positions(again), expected);
    if (!written.isEmpty()) {
        // positions() looks at the first element only. This compares the complete newest value,
        // with its time and all its packets.
        const std::unique_ptr<SensorValue> newest(again->sampleAt(quint64(n - 1)));
        QVERIFY(newest->equals(*valueOf(type, written.last())));
    }
    checkFiles();
}

void TestLastNStorage::nOfZeroKeepsOne()
{
    ISensorStorage *storage = make("f32_sv_nt", 0);
    QVERIFY(storage);
    QCOMPARE(storage->sampleCount(), quint64(1));
    // The corrected count is stored too, so the next start finds 1 and not 0.
    QCOMPARE(QSettings(folder() + "/database.ini", QSettings::IniFormat).value("stored_count").toString(),
             QString("1"));
    QVERIFY(!storage->hasGlobalTimeIndex());
    // Without a time in the type there is nothing to search, and the answer is position 0.
    QCOMPARE(storage->findByGlobalTime(100), quint64(0));
}

void TestLastNStorage::boundOnN_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("made");
    const int bound = SensorStorageTypes::maxStoredValuesCount;
    // The bound holds for both modes, although the one in memory keeps no values on disk.
    for (int mode : {int(SensorStorageTypes::LAST_N_VALUES), int(SensorStorageTypes::MEMORY)}) {
        const QByteArray m = mode == SensorStorageTypes::MEMORY ? " in memory" : "";
        QTest::newRow("the bound" + m) << mode << bound << true;
        QTest::newRow("one more" + m) << mode << bound + 1 << false;
        QTest::newRow("int max" + m) << mode << 2147483647 << false;
        QTest::newRow("negative" + m) << mode << -5 << false;
    }
}

void TestLastNStorage::boundOnN()
{
    QFETCH(int, mode);
    QFETCH(int, n);
    QFETCH(bool, made);
    ISensorStorage *storage = m_db->createStorage(device1, "dev", mode, sensorOf("f32_sv_nt"), 1, n, false);
    QCOMPARE(bool(storage), made);
    // A refused creation must leave nothing behind: neither the storage's folder nor, by the next
    // check, any other entry in the database folder, hidden ones included.
    QCOMPARE(QFileInfo::exists(folder()), made);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
             made ? 1 : 0);
    if (!made)
        return;
    QCOMPARE(storage->sampleCount(), quint64(n));
    // A "database.ini" that says more than the bound does not open; the storage stays listed
    // and can be removed.
    storage->close();
    QSettings ini(folder() + "/database.ini", QSettings::IniFormat);
    // Only the rows at the bound get this far, so n + 1 is the smallest count that is too large.
    ini.setValue("stored_count", QString::number(n + 1));
    // Writes the change to disk now; the new database reads the file while this object still
    // exists.
    ini.sync();
    m_db = std::make_unique<FSStoragesDatabase>();
    QVERIFY(m_db->open(m_dir->path()));
    storage = m_db->storage({device1, "s"});
    QVERIFY(storage);
    QVERIFY(!storage->open());
    QVERIFY(m_db->removeStorage({device1, "s"}));
    QVERIFY(!QFileInfo::exists(folder()));
}

void TestLastNStorage::badPositionFailsOpen_data()
{
    QTest::addColumn<QByteArray>("type");
    // The file must hold nothing but a number from 0 to N - 1. With N = 3, "3" is already out of
    // range.
    QTest::addColumn<QByteArray>("index");   // "db.index", or "missing"
    QTest::addColumn<bool>("opens");
    for (const QByteArray &type : {QByteArray("f32_sv_nt"), QByteArray("f32_pv_nt")}) {
        QTest::newRow(type + " empty") << type << QByteArray("") << false;
        QTest::newRow(type + " -1") << type << QByteArray("-1") << false;
        QTest::newRow(type + " 3x") << type << QByteArray("3x") << false;
        QTest::newRow(type + " N") << type << QByteArray("3") << false;
        // The value would be 1, which is in range; the row is refused for its length.
        QTest::newRow(type + " twenty digits") << type << QByteArray("00000000000000000001") << false;
        // Even a line end after a valid number makes the file invalid, so one saved by a text
        // editor may no longer open.
        QTest::newRow(type + " line end") << type << QByteArray("1\n") << false;
        QTest::newRow(type + " missing") << type << QByteArray("missing") << false;
        // The only row that opens. Three writes left 1, 2, 3 in the slots and index 0; with index
        // 2 the positions read slots 2, 0 and 1, which gives 3, 1, 2.
        QTest::newRow(type + " N - 1") << type << QByteArray("2") << true;
    }
}

void TestLastNStorage::badPositionFailsOpen()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, index);
    QFETCH(bool, opens);
    ISensorStorage *storage = make(type, 3);
    QVERIFY(storage);
    for (int v = 1; v <= 3; ++v)
        QVERIFY(storage->writeSample(valueOf(type, v).get()));
    storage->close();
    if (index == "missing")
        QVERIFY(QFile::remove(folder() + "/db.index"));
    else
        writeAll(folder() + "/db.index", index);
    // In the "missing" row this is the only position left in the folder, and it holds a valid
    // number. It still must not be taken in place of "db.index".
    writeAll(folder() + "/db.index.new", "2");   // a leftover of a write that never ended
    // Listed after the leftover was made, so the later comparison also shows that a failed open
    // does not remove it.
    QStringList before = QDir(folder()).entryList(QDir::Files);
    QByteArrayList contents;
    for (const QString &name : before)
        contents << readAll(folder() + '/' + name);
    m_db = std::make_unique<FSStoragesDatabase>();
    QVERIFY(m_db->open(m_dir->path()));
    storage = m_db->storage({device1, "s"});
    QVERIFY(storage);
    QCOMPARE(storage->open(), opens);
    if (opens) {
        QCOMPARE(positions(storage), (QList<int>{3, 1, 2}));
        return;
    }
    // A storage that did not open reports no samples, not N unreadable ones.
    QCOMPARE(storage->sampleCount(), quint64(0));
    QByteArrayList after;
    for (const QString &name : before)
        after << readAll(folder() + '/' + name);
    QCOMPARE(after, contents);   // nothing stored is touched
    QVERIFY(m_db->removeStorage({device1, "s"}));
}

void TestLastNStorage::badStoredCount_data()
{
    QTest::addColumn<QByteArray>("count");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QList<int>>("expected");
    // As at creation, 0 is taken as 1. The index is 0 after three writes into three slots, so the
    // one position reads slot 0, which holds 1.
    QTest::newRow("0 is 1") << QByteArray("0") << true << QList<int>{1};
    QTest::newRow("text") << QByteArray("three") << false << QList<int>{};
    QTest::newRow("negative") << QByteArray("-3") << false << QList<int>{};
    // A null array stands for removing the key altogether.
    QTest::newRow("missing") << QByteArray() << false << QList<int>{};
    QTest::newRow("beyond the bound") << QByteArray("100001") << false << QList<int>{};
    // This is 2^32 + 3. Cut to 32 bits it would be 3, the correct count, and the error would go
    // unnoticed.
    QTest::newRow("beyond 32 bits") << QByteArray("4294967299") << false << QList<int>{};
    // The ring grows to five: slots 3 and 4 are added as placeholders, and with index 0 they come
    // after the written values.
    QTest::newRow("more than the file") << QByteArray("5") << true << QList<int>{1, 2, 3, 0, 0};
}

void TestLastNStorage::badStoredCount()
{
    QFETCH(QByteArray, count);
    QFETCH(bool, opens);
    QFETCH(QList<int>, expected);
    ISensorStorage *storage = make("f32_sv_nt", 3);
    for (int v = 1; v <= 3; ++v)
        QVERIFY(storage->writeSample(valueOf("f32_sv_nt", v).get()));
    storage->close();
    {
        // The block ends the life of the settings object, which writes the change to disk before
        // the new database reads it.
        QSettings ini(folder() + "/database.ini", QSettings::IniFormat);
        if (count.isNull())
            ini.remove("stored_count");
        else
            ini.setValue("stored_count", QString::fromLatin1(count));
    }
    m_db = std::make_unique<FSStoragesDatabase>();
    QVERIFY(m_db->open(m_dir->path()));
    storage = m_db->storage({device1, "s"});
    QVERIFY(storage);
    QCOMPARE(storage->open(), opens);
    if (opens)
        QCOMPARE(positions(storage), expected);
}

void TestLastNStorage::damagedSlots_data()
{
    // Damage to one slot file must cost that one value and nothing else. The "missing" row needs
    // no step of its own, because the file is removed before the others are made.
    QTest::addColumn<QByteArray>("damage");
    QTest::newRow("missing") << QByteArray("missing");
    QTest::newRow("empty") << QByteArray("empty");
    QTest::newRow("too long") << QByteArray("too long");
    QTest::newRow("a folder") << QByteArray("folder");
    QTest::newRow("does not parse") << QByteArray("garbage");
}

void TestLastNStorage::damagedSlots()
{
    QFETCH(QByteArray, damage);
    ISensorStorage *storage = make("f32_pv_nt", 3);
    for (int v = 1; v <= 3; ++v)
        QVERIFY(storage->writeSample(valueOf("f32_pv_nt", v).get()));
    storage->close();
    const QString slot = folder() + "/1.data";   // value 2, position 1
    QVERIFY(QFile::remove(slot));
    if (damage == "empty")
        writeAll(slot, QByteArray());
    else if (damage == "too long")
    {
        writeAll(slot, "x");
        // Growing the file by resize() takes it beyond the limit without writing out all that
        // data.
        QVERIFY(QFile::resize(slot, LastNValuesStorage::maxSlotBytes + 4));
    }
    else if (damage == "folder")
        QVERIFY(QDir().mkdir(slot));
    else if (damage == "garbage")
        writeAll(slot, "abc");
    storage = reopened();
    QVERIFY(storage);
    // The index is 0 after three writes, so positions and slots are the same here. Opening
    // succeeds, and just the damaged one gives no value.
    QCOMPARE(positions(storage), (QList<int>{1, -1, 3}));
    // A folder in the place of the slot file can't simply be written over, so this row ends here.
    if (damage == "folder")
        return;
    // Written over, the slot holds a value again.
    QVERIFY(storage->writeSample(valueOf("f32_pv_nt", 4).get()));   // slot 0
    // Now the slots hold 4, 5, 3 and the index is 2, so the positions read 3, 4, 5.
    QVERIFY(storage->writeSample(valueOf("f32_pv_nt", 5).get()));   // slot 1
    QCOMPARE(positions(reopened()), (QList<int>{3, 4, 5}));
}

void TestLastNStorage::shortDataFileIsFilledUp()
{
    ISensorStorage *storage = make("f32_sv_nt", 4);
    for (int v = 1; v <= 2; ++v)
        QVERIFY(storage->writeSample(valueOf("f32_sv_nt", v).get()));   // slots 0 and 1
    storage->close();
    {
        // A scope of its own closes the file before the storage opens it again.
        DBDriverFixedBlocks db;
        QVERIFY(db.open(folder() + "/data.db"));
        // Cuts off slots 2 and 3, which held nothing but placeholders, so no written value is
        // lost.
        QVERIFY(db.truncate(2));
    }
    storage = reopened();
    QVERIFY(storage);
    // Opening adds the two blocks again as placeholders. The index is still 2, so the order is
    // slots 2, 3, 0, 1.
    QCOMPARE(positions(storage), (QList<int>{0, 0, 1, 2}));
    QVERIFY(storage->writeSample(valueOf("f32_sv_nt", 3).get()));
    QVERIFY(storage->writeSample(valueOf("f32_sv_nt", 4).get()));
    // The values 3 and 4 went into the restored blocks, and the index wrapped to 0.
    QCOMPARE(positions(reopened()), (QList<int>{1, 2, 3, 4}));
}

void TestLastNStorage::failedWriteLeavesTheRing_data()
{
    QTest::addColumn<QByteArray>("type");
    // A folder of that name can't be opened as a file for writing, which makes exactly that step
    // of writeSample() fail.
    QTest::addColumn<QByteArray>("blocked");   // the temporary file made a folder
    QTest::newRow("fixed, db.index") << QByteArray("f32_sv_nt") << QByteArray("db.index.new");
    QTest::newRow("files, db.index") << QByteArray("f32_pv_nt") << QByteArray("db.index.new");
    QTest::newRow("files, slot") << QByteArray("f32_pv_nt") << QByteArray("1.data.new");
    // Fixed blocks also put the new record into a file beside the slot first, so blocking
    // "1.data.new" stops them as well.
    QTest::newRow("fixed, slot") << QByteArray("f32_sv_nt") << QByteArray("1.data.new");
}

void TestLastNStorage::failedWriteLeavesTheRing()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, blocked);
    ISensorStorage *storage = make(type, 3);
    // Fills slot 0 and moves the index to 1, so the next write is the one that needs "1.data.new".
    QVERIFY(storage->writeSample(valueOf(type, 1).get()));
    QVERIFY(QDir().mkdir(folder() + '/' + blocked));
    // Only files are listed, so the blocking folder is left out and every name can be read.
    QStringList names = QDir(folder()).entryList(QDir::Files);
    QByteArrayList before;
    for (const QString &name : names)
        before << readAll(folder() + '/' + name);
    QVERIFY(!storage->writeSample(valueOf(type, 2).get()));
    // The index has to be 1 still: slots 1, 2 and 0 give two placeholders and then the value 1.
    QCOMPARE(positions(storage), (QList<int>{0, 0, 1}));
    QByteArrayList after;
    for (const QString &name : names)
        after << readAll(folder() + '/' + name);
    QCOMPARE(after, before);
    QVERIFY(QDir().rmdir(folder() + '/' + blocked));
    // The same write succeeds once the way is free, so the failure left no state behind that
    // blocks the storage.
    QVERIFY(storage->writeSample(valueOf(type, 2).get()));
    QCOMPARE(positions(reopened()), (QList<int>{0, 1, 2}));
}

void TestLastNStorage::recordLeftBesideItsSlot_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<int>>("written");     // the last one is cut off
    // This decides the outcome. A write puts its record beside the slot, moves "db.index", and
    // then fills the slot. On opening, a record whose index has moved is put in; one whose index
    // has not moved is dropped.
    QTest::addColumn<bool>("positionMoved");     // before its slot was filled
    QTest::addColumn<QList<int>>("expected");
    for (const QByteArray &type : {QByteArray("f32_sv_nt"), QByteArray("f32_pv_gt")}) {
        // Four finished writes leave the slots 4, 2, 3 and index 1, and the fifth was meant for
        // slot 1. With the index still 1 the record is dropped and the ring reads 2, 3, 4.
        QTest::newRow(type + " before the move") << type << 3 << QList<int>{1, 2, 3, 4, 5} << false
                                                 << QList<int>{2, 3, 4};
        // Here the index is 2 already, so 5 goes into slot 1 and slots 2, 0, 1 read 3, 4, 5.
        // Without the record, the oldest value 2 would stand as the newest.
        QTest::newRow(type + " after the move") << type << 3 << QList<int>{1, 2, 3, 4, 5} << true
                                                << QList<int>{3, 4, 5};
        QTest::newRow(type + " first write") << type << 3 << QList<int>{1} << true
                                             << QList<int>{0, 0, 1};
        // A ring of one slot has no move to tell whether the write got that far.
        QTest::newRow(type + " N 1") << type << 1 << QList<int>{1, 2} << true << QList<int>{1};
    }
}

void TestLastNStorage::recordLeftBesideItsSlot()
{
    QFETCH(QByteArray, type);
    QFETCH(int, n);
    QFETCH(QList<int>, written);
    QFETCH(bool, positionMoved);
    QFETCH(QList<int>, expected);
    const bool fixed = sensorOf(type).type.hasFixedSize();
    // Gives the raw bytes of a slot in either layout, so the same comparisons serve both. It is
    // empty when the slot can't be read.
    const auto slotRecord = [&](int slot) {
        if (!fixed)
            return readAll(folder() + '/' + QString::number(slot) + ".data");
        DBDriverFixedBlocks db;
        QByteArray block;
        return db.open(folder() + "/data.db") && db.readBlock(quint64(slot), block) ? block : QByteArray();
    };
    LastNValuesStorage *storage = make(type, n);
    QVERIFY(storage);
    for (int i = 0; i + 1 < written.size(); ++i)
        QVERIFY(storage->writeSample(valueOf(type, written.at(i)).get()));
    // Before a write, position() is the slot that the write will fill.
    const int slot = int(storage->position());
    const QByteArray before = slotRecord(slot);
    // The last write is let through in full to get its real record and the moved position; the
    // steps below then turn the files back to the middle of that write.
    QVERIFY(storage->writeSample(valueOf(type, written.last()).get()));
    const QByteArray cutOff = slotRecord(slot);
    const int moved = int(storage->position());
    // Closed first, so that the storage does not hold the files while they are changed.
    storage->close();
    // As the end of the process left the write: its record beside the slot, which still holds
    // the oldest value, and "db.index" moved past the slot or not yet.
    if (fixed) {
        DBDriverFixedBlocks db;
        QVERIFY(db.open(folder() + "/data.db"));
        QVERIFY(db.writeBlock(quint64(slot), before));
    } else {
        writeAll(folder() + '/' + QString::number(slot) + ".data", before);
    }
    // The name is the same for both layouts: for fixed blocks too the record waits in a file named
    // after its slot.
    writeAll(folder() + '/' + QString::number(slot) + ".data.new", cutOff);
    writeAll(folder() + "/db.index", QByteArray::number(positionMoved ? moved : slot));
    ISensorStorage *again = reopened();
    QVERIFY(again);
    QCOMPARE(positions(again), expected);
    // The record file is gone whether it was used or dropped, so it can't be applied to a later
    // write.
    QCOMPARE(QDir(folder()).entryList({"*.new"}), QStringList());
    // Put in for good: the files alone give the same ring, and writing goes on from it.
    QCOMPARE(slotRecord(slot), positionMoved && n > 1 ? cutOff : before);
    // This second start has no record file to work from, so it shows that the first one changed
    // the slot itself.
    again = reopened();
    QVERIFY(again);
    QCOMPARE(positions(again), expected);
    QVERIFY(again->writeSample(valueOf(type, 9).get()));
    // One more value pushes out the oldest: 3, 4, 5 becomes 4, 5, 9. With one slot, just 9 is
    // left.
    QCOMPARE(positions(reopened()), expected.mid(1) << 9);
}

void TestLastNStorage::inMemory()
{
    ISensorStorage *storage = m_db->createStorage(device1, "dev", SensorStorageTypes::MEMORY,
                                                  sensorOf("f32_sv_nt"), 1, 2, false);
    QVERIFY(storage);
    QCOMPARE(storage->metaObject()->className(), "LastNValuesInMemoryStorage");
    QCOMPARE(positions(storage), (QList<int>{0, 0}));
    QVERIFY(storage->writeSample(valueOf("f32_sv_nt", 5).get()));
    QVERIFY(storage->writeSample(valueOf("f32_sv_nt", 6).get()));
    QCOMPARE(positions(storage), (QList<int>{5, 6}));
    // The value has a time and the storage's type has none, so it is refused.
    QVERIFY(!storage->writeSample(valueOf("f32_sv_gt", 7).get()));   // another type
    // The storage is listed on disk by its settings, but no value is ever written there.
    QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList{"database.ini"});
    storage->close();
    QCOMPARE(storage->sampleCount(), quint64(0));
    QVERIFY(storage->open());
    // Closing drops the values, and opening starts a new ring of placeholders.
    QCOMPARE(positions(storage), (QList<int>{0, 0}));
    QVERIFY(!storage->hasGlobalTimeIndex());
}

// The behaviour suite over rings of 32, where the values written are the newest positions.
class RingSuite : public SensorStorageSuite
{
public:
    RingSuite(const Kind &kind, int mode) : SensorStorageSuite(kind), m_mode(mode) {}

protected:
    // The suite calls this for each storage it needs. The length comes from ringSize(), so the
    // ring and the size the suite expects can't differ.
    ISensorStorage *makeStorage(FSStoragesDatabase &db, const SensorDef &sensor) override
    {
        return db.createStorage(QUuid("{00000000-0000-0000-0000-000000000001}"), "dev", m_mode,
                                sensor, kind().rule, int(ringSize()), false);
    }
    quint64 ringSize() const override { return 32; }
    // Tells the suite whether values are still there after closing and opening: on disk they are,
    // in memory they are not.
    bool keepsValues() const override { return m_mode == SensorStorageTypes::LAST_N_VALUES; }

private:
    int m_mode;
};

int main(int argc, char **argv)
{
    // Has to be set before the QApplication is made, which picks its platform at construction. A
    // platform chosen by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Constructed before the application and destroyed after it.
    TestHome home;
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    int result = 0;
    {
        TestLastNStorage test;
        // The results are combined with |=, so a failure in one run stays in the exit code while
        // the later runs still go on.
        result |= QTest::qExec(&test, argc, argv);
    }
    const SensorStorageSuite::Kind kinds[] = {
        {"f32_sv_nt", 1, false},      // fixed blocks
        {"u16_d2_sv_lt", 2, false},   // fixed, time added by the storage
        {"f32_pv_gt", 1, false},      // slot files
        {"txt_d2_sv_gt", 3, false},   // text in slot files, time dropped
    };
    // Two modes with four kinds each make eight runs of the suite, each with a new object.
    for (int mode : {int(SensorStorageTypes::LAST_N_VALUES), int(SensorStorageTypes::MEMORY)}) {
        for (const SensorStorageSuite::Kind &kind : kinds) {
            RingSuite suite(kind, mode);
            // The test class has the same name in all eight runs, so this line tells in the output
            // which one a failure belongs to.
            qInfo("last-N storage (mode %d) of %s", mode, kind.sensorType.constData());
            result |= QTest::qExec(&suite, argc, argv);
        }
    }
    return result;
}

#include "tst_lastnstorage.moc"
