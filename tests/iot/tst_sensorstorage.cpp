// The storage vocabulary, the file-system storages database and the continuous storage: folder
// layout, settings files that do not read, names that would make paths, removal, exports,
// the derived time index; then the shared behaviour suite for every kind of continuous storage.
#include "continuousstorage.h"
#include "dataprotection.h"
#include "fsstoragesdatabase.h"
#include "sensorstoragesuite.h"
#include "testhome.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <sys/stat.h>

namespace {

// The two ids differ in the last digit only, and device1 sorts before device2. The ordering checks
// and the lookup by a shared device name rely on that.
const QUuid device1("{00000000-0000-0000-0000-000000000001}");
const QUuid device2("{00000000-0000-0000-0000-000000000002}");

// A type text that does not parse ends the whole run through qFatal, so a typo in a test can't
// pass for a storage failure.
SensorDef sensorOf(const QByteArray &name, const char *type)
{
    SensorDef sensor;
    sensor.name = name;
    if (!sensor.type.fromString(type))
        qFatal("bad type text in test: %s", type);
    return sensor;
}

// The arguments are the texts of one sample in message order. For a type with time the time comes
// first: {"7", "1", "2", "3"} for f32_pv_gt is time 7 and a packet of three elements. The caller
// owns the result.
std::unique_ptr<SensorValue> valueOf(const char *type, const QByteArrayList &args)
{
    SensorDef::Type t;
    t.fromString(type);
    std::unique_ptr<SensorValue> value(SensorValue::createSensorValue(t));
    if (!value || !value->parseMsgArgs(args))
        qFatal("bad value in test");
    return value;
}

// A file that can't be opened gives an empty array, the same as an empty file. Tests that care
// about the difference ask QFileInfo::exists() as well.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        qFatal("can't write %s", qPrintable(path));
}

void appendTo(const QString &path, const QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::Append) || file.write(data) != data.size())
        qFatal("can't append to %s", qPrintable(path));
}

// Every file under a folder with its bytes, to show that nothing changed.
QMap<QString, QByteArray> contents(const QString &folder)
{
    // The map is keyed by path relative to the folder, so two snapshots compare whatever the order
    // of iteration was. Hidden and system files count too, while folders leave no entry of their
    // own.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readAll(path));
    }
    return files;
}

// These settings read as a complete storage: device 9, sensor temp, global time with index. Tests
// spoil one line at a time. The closing newline matters, because a test appends a further line,
// which must land in the same [General] group.
const char goodIni[] =
    "[General]\n"
    "mode=continuous\n"
    "device_id={00000000-0000-0000-0000-000000000009}\n"
    "device_name=dev\n"
    "value_type=f32_sv_gt\n"
    "sensor_name=temp\n"
    "sensor_title=T\n"
    "sensor_unit=C\n"
    "time_rule=dont_touch\n"
    "db_type=fixed_blocks\n"
    "gt_index=1\n";

} // namespace

// Qt Test runs the private slots in the order they are declared, and runs a slot once for each row
// when a slot of the same name with _data exists. init() comes before every one of those runs, so
// no test or row finds folders left by the one before.
class TestSensorStorage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void modeAndRuleTexts();
    void effectiveTypes_data();
    void effectiveTypes();
    void keysOrderAndHash();
    void pagedPointerArrayPages();
    void pagedPointerArrayPlacedValues();

    void createLayout();
    void dontTouchNeverGetsAnIndex();
    void packetTakesLengthTimeAndElements();
    void createTwiceOrOverAFolderFails();
    void failedDataCreateLeavesNoFolder();
    void settingsThatDoNotReadAreSkipped_data();
    void settingsThatDoNotReadAreSkipped();
    void firstFolderOfAKeyWins();
    void dataFileThatIsNoFileIsRefused_data();
    void dataFileThatIsNoFileIsRefused();
    void namesStayInsideTheRoot_data();
    void namesStayInsideTheRoot();
    void safeNamesKeepTheirForm();
    void removeTakesTheFolderItWasReadFrom();
    void removeNeverFollowsLinks();
    void closeIsSeenClosed();
    void findByNameOrId();

    void dataExports();
    void exportKeyIsProtected_data();
    void exportKeyIsProtected();

    void tornDataTailsOpen_data();
    void tornDataTailsOpen();
    void recordThatDoesNotParse();
    void bulkReadGivesWhatSampleAtGives_data();
    void bulkReadGivesWhatSampleAtGives();
    void indexIsDerivedFromData_data();
    void indexIsDerivedFromData();

private:
    // This is valid only once init() has made the folder, which holds for every test slot.
    QString root() const { return m_dir->path(); }
    std::unique_ptr<QTemporaryDir> m_dir;
    // The key folder lives as long as the test object, unlike m_dir, which is replaced before each
    // run. Protection set up once therefore keeps its folder through all tests.
    QTemporaryDir m_keys;
};

// Besides running once at the start, this is called by exportKeyIsProtected() to set the
// protection layer up again after a reset, so it has to bear being called twice.
void TestSensorStorage::initTestCase()
{
    DataProtection::setEntropy("entropy-for-storage-tests");
    DataProtection::setKeyFolder(m_keys.filePath(QStringLiteral("keys")));
}

void TestSensorStorage::init()
{
    // Assigning the new folder destroys the old QTemporaryDir, which deletes the previous run's
    // files from disk.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSensorStorage::modeAndRuleTexts()
{
    // Texts are matched exactly: "Continuous" with a capital and "drop_time " with a trailing
    // space both give 0, the value for unknown.
    QCOMPARE(storeModeFromString("continuous"), 1);
    QCOMPARE(storeModeFromString("memory"), 5);
    QCOMPARE(storeModeFromString("Continuous"), 0);
    QVERIFY(storeModeToString(0).isNull());
    QCOMPARE(storeModeToString(3), QByteArray("auto_sessions"));
    // Mode and rule answer differently for 0: the mode text is a null array, the rule text is
    // empty but not null. The two checks together pin that down, since isEmpty() alone is true for
    // both.
    QVERIFY(timestampRuleToString(0).isEmpty());
    QVERIFY(!timestampRuleToString(0).isNull());
    QCOMPARE(timestampRuleFromString("drop_time"), 3);
    QCOMPARE(timestampRuleFromString("drop_time "), 0);
}

// The rule codes are 1 for leaving the time alone, 2 for adding global time and 3 for dropping
// time. Only the last part of the type text may change: u8_d3_pv_lt under rule 3 becomes
// u8_d3_pv_nt, with element type, dimension and packing kept. Rule 0 leaves the type as it is.
void TestSensorStorage::effectiveTypes_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<int>("rule");
    QTest::addColumn<QByteArray>("effective");
    QTest::newRow("add global time") << QByteArray("f32_sv_nt") << 2 << QByteArray("f32_sv_gt");
    QTest::newRow("drop time") << QByteArray("u8_d3_pv_lt") << 3 << QByteArray("u8_d3_pv_nt");
    QTest::newRow("dont touch") << QByteArray("u8_d3_pv_lt") << 1 << QByteArray("u8_d3_pv_lt");
    QTest::newRow("bad rule") << QByteArray("s16_sv_lt") << 0 << QByteArray("s16_sv_lt");
}

void TestSensorStorage::effectiveTypes()
{
    QFETCH(QByteArray, type);
    QFETCH(int, rule);
    QFETCH(QByteArray, effective);
    SensorDef::Type t;
    QVERIFY(t.fromString(type));
    QCOMPARE(effectiveValueType(t, rule).toString(), effective);
}

void TestSensorStorage::keysOrderAndHash()
{
    // The device decides first and the name only breaks a tie, so "z" of device1 comes before "a"
    // of device2. Names compare by byte, which puts "B" (0x42) before "a" (0x61).
    QVERIFY((StorageId{device1, "a"}) < (StorageId{device1, "b"}));
    QVERIFY((StorageId{device1, "B"}) < (StorageId{device1, "a"}));
    QVERIFY((StorageId{device1, "z"}) < (StorageId{device2, "a"}));
    QCOMPARE(qHash(StorageId{device1, "a"}), qHash(StorageId{device1, "a"}));
    QVERIFY(StorageId::registerMetaType() == QMetaType::type("StorageId"));
}

void TestSensorStorage::pagedPointerArrayPages()
{
    PagedPointerArray<SensorValue> array;
    // The values go in by release(), so the test gives up ownership and the array is their only
    // holder. 1025 values must take exactly two pages, and clear() must give both back.
    for (int i = 0; i < 1025; ++i)
        array.append(valueOf("u16_sv_nt", {QByteArray::number(i)}).release());
    QCOMPARE(array.count(), quint64(1025));
    QCOMPARE(array.pageCount(), quint64(2));
    QCOMPARE(array.at(1024)->elementText(0, 0), QByteArray("1024"));
    array.clear();
    QCOMPARE(array.count(), quint64(0));
    QCOMPARE(array.pageCount(), quint64(0));
}

void TestSensorStorage::pagedPointerArrayPlacedValues()
{
    // Values made in the array's memory and values handed in by pointer side by side, over
    // more than one piece of that memory and more than one page.
    SensorDef::Type type;
    QVERIFY(type.fromString("f64_sv_nt"));
    PagedPointerArray<SensorValue> array;
    // Every seventh value, from 0 to 2996, is handed in by pointer: 429 of them against 2571 made
    // in place. The two kinds mix within pages, so the array has to keep track of which kind each
    // one is when it clears.
    for (int i = 0; i < 3000; ++i) {
        if (i % 7 == 0) {
            array.append(valueOf("f64_sv_nt", {QByteArray::number(i)}).release());
            continue;
        }
        // The factory asks the callback for room by size and alignment and builds the value there.
        // The memory belongs to the array, so the pointer must never be deleted here and goes in
        // through appendPlaced(), not append().
        SensorValue *value = SensorValue::createSensorValueIn(
            type, [&array](size_t size, size_t alignment) { return array.placeFor(size, alignment); });
        QVERIFY(value && value->parseMsgArgs({QByteArray::number(i)}));
        array.appendPlaced(value);
    }
    QCOMPARE(array.count(), quint64(3000));
    for (int i = 0; i < 3000; ++i)
        QCOMPARE(array.at(quint64(i))->elementText(0, 0), QByteArray::number(i));
    // The array must be usable again after clear(), with a fresh value at index 0 and nothing left
    // over from the 3000 before it.
    array.clear();
    QCOMPARE(array.count(), quint64(0));
    array.append(valueOf("f64_sv_nt", {"5"}).release());
    QCOMPARE(array.at(0)->elementText(0, 0), QByteArray("5"));
}

void TestSensorStorage::createLayout()
{
    FSStoragesDatabase db;
    QVERIFY(db.open(root()));
    QSignalSpy created(&db, &IStoragesDatabase::storageCreated);
    SensorDef sensor = sensorOf("temp", "f32_sv_nt");
    sensor.attributes.insert("kind", "air");
    // The arguments after the device name are the mode, the sensor, the time rule, the number of
    // values for the ring modes (0 here, where it has no use) and whether a global time index is
    // wanted.
    ISensorStorage *storage = db.createStorage(device1, "dev", 1, sensor, 2, 0, true);
    QVERIFY(storage);
    QCOMPARE(created.count(), 1);
    const QString folder = root() + "/{00000000-0000-0000-0000-000000000001}_temp";
    QVERIFY(QFileInfo(folder).isDir());
    QSettings ini(folder + "/database.ini", QSettings::IniFormat);
    QCOMPARE(ini.value("mode").toString(), QString("continuous"));
    QCOMPARE(ini.value("device_id").toUuid(), device1);
    // The settings keep the sensor's own type, not the effective one. Rule 2 turns f32_sv_nt into
    // f32_sv_gt for the stored samples, and that is worked out from value_type and time_rule
    // together.
    QCOMPARE(ini.value("value_type").toString(), QString("f32_sv_nt"));
    QCOMPARE(ini.value("time_rule").toString(), QString("add_global_time"));
    QCOMPARE(ini.value("db_type").toString(), QString("fixed_blocks"));
    QCOMPARE(ini.value("gt_index").toString(), QString("1"));
    QCOMPARE(ini.value("sensor_attributes/kind").toString(), QString("air"));
    // Both sizes are taken before the write, so the checks measure what one sample adds and do not
    // depend on how long the file headers are.
    const qint64 data = QFileInfo(folder + "/data.db").size();
    const qint64 index = QFileInfo(folder + "/index.db").size();
    QVERIFY(storage->writeSample(valueOf("f32_sv_nt", {"1.5"}).get()));
    // One block is 4 bytes of f32 and 8 bytes of the time the storage added, 12 in all. A new
    // QFileInfo is made for each look, since an existing one may return a cached size. The bytes
    // must have reached the file when writeSample() returns.
    QCOMPARE(QFileInfo(folder + "/data.db").size(), data + 12);
    QCOMPARE(QFileInfo(folder + "/index.db").size(), index + 16);
    QVERIFY(storage->hasGlobalTimeIndex());
}

void TestSensorStorage::dontTouchNeverGetsAnIndex()
{
    FSStoragesDatabase db;
    QVERIFY(db.open(root()));
    // An index is asked for, but the type has no time and rule 1 adds none, so there is nothing to
    // index. The request is dropped without failing the creation, and the settings record 0 rather
    // than the wish.
    ISensorStorage *storage = db.createStorage(device1, "dev", 1, sensorOf("temp", "f32_sv_nt"), 1, 0, true);
    QVERIFY(storage);
    const QString folder = root() + "/{00000000-0000-0000-0000-000000000001}_temp";
    QCOMPARE(QSettings(folder + "/database.ini", QSettings::IniFormat).value("gt_index").toString(), QString("0"));
    QVERIFY(!QFileInfo::exists(folder + "/index.db"));
    QVERIFY(!storage->hasGlobalTimeIndex());
}

void TestSensorStorage::packetTakesLengthTimeAndElements()
{
    FSStoragesDatabase db;
    QVERIFY(db.open(root()));
    ISensorStorage *storage = db.createStorage(device1, "dev", 1, sensorOf("p", "f32_pv_gt"), 1, 0, true);
    QVERIFY(storage);
    // A packet can hold any number of elements, so its records have no common size and the storage
    // must choose chained blocks by itself.
    QCOMPARE(static_cast<ContinuousStorage *>(storage)->dbType(), int(ContinuousStorage::CHAINED_BLOCKS));
    const QString data = root() + "/{00000000-0000-0000-0000-000000000001}_p/data.db";
    QVERIFY(storage->writeSample(valueOf("f32_pv_gt", {"7", "1", "2", "3"}).get()));
    // The file is 8 bytes of header, then the record: 4 bytes of length, 8 of time and three f32
    // elements of 4 bytes each. That makes 32 bytes.
    QCOMPARE(QFileInfo(data).size(), qint64(8 + 4 + 8 + 12));
}

// Each refusal has a different cause: a closed database, a key already in use, a null device id,
// an empty sensor name, and a folder that is already there though no storage has its key.
void TestSensorStorage::createTwiceOrOverAFolderFails()
{
    FSStoragesDatabase db;
    QVERIFY(!db.createStorage(device1, "dev", 1, sensorOf("temp", "f32_sv_nt"), 1, 0, false));   // closed
    QVERIFY(db.open(root()));
    QVERIFY(db.createStorage(device1, "dev", 1, sensorOf("temp", "f32_sv_nt"), 1, 0, false));
    QVERIFY(!db.createStorage(device1, "dev", 1, sensorOf("temp", "f32_sv_nt"), 1, 0, false));
    QVERIFY(!db.createStorage(QUuid(), "dev", 1, sensorOf("temp", "f32_sv_nt"), 1, 0, false));
    QVERIFY(!db.createStorage(device1, "dev", 1, sensorOf("", "f32_sv_nt"), 1, 0, false));
    // This is the folder name that device2 and "temp" lead to. The creation must fail without
    // adding settings or data beside the foreign file, hence the check that one file remains.
    const QString other = root() + "/{00000000-0000-0000-0000-000000000002}_temp";
    QVERIFY(QDir().mkdir(other));
    writeAll(other + "/mine.txt", "keep");
    QVERIFY(!db.createStorage(device2, "dev", 1, sensorOf("temp", "f32_sv_nt"), 1, 0, false));
    QCOMPARE(readAll(other + "/mine.txt"), QByteArray("keep"));
    QCOMPARE(QDir(other).entryList(QDir::Files).size(), 1);
}

void TestSensorStorage::failedDataCreateLeavesNoFolder()
{
    FSStoragesDatabase db;
    QVERIFY(db.open(root()));
    // Fixed blocks of a hundred million elements are more than a value may hold.
    QVERIFY(!db.createStorage(device1, "dev", 1, sensorOf("huge", "f32_d100000000_sv_nt"), 1, 0, false));
    // Rings of more values than the bound would not fit in memory.
    for (int mode : {4, 5}) {
        // 100001 is just over the bound, the next is the largest int, and -1 is a count that would
        // turn huge if taken as unsigned.
        for (int n : {100001, 2147483647, -1})
            QVERIFY(!db.createStorage(device1, "dev", mode, sensorOf("lastn", "f32_sv_nt"), 1, n, false));
    }
    // A refused creation must leave nothing in the root, not even an empty folder, because a
    // leftover folder would make a later creation under the same key fail.
    QCOMPARE(QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QList<StorageId> ids;
    // listStorages() returns whether the list could be made, not whether it has entries: an open
    // database without storages gives true and an empty list.
    QVERIFY(db.listStorages(ids));
    QVERIFY(ids.isEmpty());
}

void TestSensorStorage::settingsThatDoNotReadAreSkipped_data()
{
    QTest::addColumn<QByteArray>("ini");
    const QByteArray good(goodIni);
    // The lines are walked from the last to the first, so that removing one does not shift those
    // still to be looked at. Matching the key together with "=" keeps a key from hitting a longer
    // one that begins with it.
    auto without = [&](const char *key) {
        QByteArrayList lines = good.split('\n');
        for (int i = lines.size() - 1; i >= 0; --i) {
            if (lines.at(i).startsWith(QByteArray(key) + '='))
                lines.removeAt(i);
        }
        return lines.join('\n');
    };
    // replace() changes its object in place, so it works on a copy. If the text to replace were
    // not found, the settings would stay good, the storage would be listed and the row would fail,
    // so a stale row can't pass unnoticed.
    auto replaced = [&](const char *from, const char *to) { return QByteArray(good).replace(from, to); };
    QTest::newRow("no time_rule") << without("time_rule");
    QTest::newRow("no mode") << without("mode");
    QTest::newRow("no sensor_name") << without("sensor_name");
    QTest::newRow("no value_type") << without("value_type");
    QTest::newRow("no device_id") << without("device_id");
    QTest::newRow("unknown mode") << replaced("mode=continuous", "mode=Continuous");
    QTest::newRow("unknown rule") << replaced("time_rule=dont_touch", "time_rule=keep");
    QTest::newRow("bad value type") << replaced("value_type=f32_sv_gt", "value_type=f33_sv_gt");
    QTest::newRow("value type of dimension 0") << replaced("value_type=f32_sv_gt", "value_type=f32_d0_sv_gt");
    QTest::newRow("null device id") << replaced("{00000000-0000-0000-0000-000000000009}", "{00000000-0000-0000-0000-000000000000}");
    QTest::newRow("device id not an id") << replaced("{00000000-0000-0000-0000-000000000009}", "not-an-id");
    // QSettings reads the @ByteArray(...) notation as a byte array rather than a string, so the id
    // arrives as a variant of an unexpected type.
    QTest::newRow("device id of another type") << replaced("{00000000-0000-0000-0000-000000000009}", "@ByteArray(xyz)");
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    // The literal is split before "d" and "e" because both are hex digits and would otherwise be
    // taken into the \x00 escape.
    QTest::newRow("not UTF-8") << QByteArray("\xff\xfe\x00m\x00o\x00" "d\x00" "e\x00=\xc3\x28\xa0\xa1", 16);
    QTest::newRow("empty") << QByteArray();
}

void TestSensorStorage::settingsThatDoNotReadAreSkipped()
{
    QFETCH(QByteArray, ini);
    const QString folder = root() + "/some_folder";
    QVERIFY(QDir().mkdir(folder));
    writeAll(folder + "/database.ini", ini);
    writeAll(folder + "/data.db", "whatever");
    // A file where a folder belongs, and a folder without settings, beside it.
    writeAll(root() + "/{00000000-0000-0000-0000-000000000009}_x", goodIni);
    QVERIFY(QDir().mkdir(root() + "/empty"));
    // The snapshot shows that opening and listing only read: a folder that can't be understood is
    // passed over, and its files are neither repaired nor deleted.
    const auto before = contents(root());
    FSStoragesDatabase db;
    QVERIFY(db.open(root()));
    QList<StorageId> ids;
    QVERIFY(db.listStorages(ids));
    QVERIFY(ids.isEmpty());
    QCOMPARE(contents(root()), before);
}

void TestSensorStorage::firstFolderOfAKeyWins()
{
    for (const char *name : {"a", "b"}) {
        const QString folder = root() + "/" + name;
        QVERIFY(QDir().mkdir(folder));
        // Both folders carry the same device id and sensor name and so the same key, whatever the
        // folders are called. One storage is to be listed, with one name to go with it, and the
        // other folder stays untouched on disk.
        writeAll(folder + "/database.ini", QByteArray(goodIni) + "device_name=" + name + "\n");
    }
    const auto before = contents(root());
    FSStoragesDatabase db;
    QVERIFY(db.open(root()));
    QList<StorageId> ids;
    QByteArrayList names;
    QVERIFY(db.listStoragesWithNames(ids, names));
    QCOMPARE(ids.size(), 1);
    QCOMPARE(names.size(), 1);
    QCOMPARE(contents(root()), before);
}

void TestSensorStorage::dataFileThatIsNoFileIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("folder") << "folder";
    // Opening a fifo for reading can wait until something writes to it, so open() has to find out
    // that the path is no regular file before it tries to read, or this row would hang.
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("bad magic") << "bad magic";
}

void TestSensorStorage::dataFileThatIsNoFileIsRefused()
{
    QFETCH(QString, kind);
    const QString folder = root() + "/s";
    QVERIFY(QDir().mkdir(folder));
    // The index is switched off so that the data file alone decides whether open() succeeds.
    writeAll(folder + "/database.ini", QByteArray(goodIni).replace("gt_index=1", "gt_index=0"));
    const QString data = folder + "/data.db";
    if (kind == "folder")
        QVERIFY(QDir().mkdir(data));
    else if (kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(data).constData(), 0600), 0);
    else if (kind == "bad magic")
        writeAll(data, QByteArray(40, 'x'));
    FSStoragesDatabase db;
    QVERIFY(db.open(root()));
    // The settings are good, so the database does hand out the storage. The bad data file shows
    // only when open() is called.
    ISensorStorage *storage = db.storage({QUuid("{00000000-0000-0000-0000-000000000009}"), "temp"});
    QVERIFY(storage);
    QVERIFY(!storage->open());
    QVERIFY(!storage->isOpened());
    // A failed open() must not create the missing file, because an empty new file would hide that
    // the data is gone.
    if (kind == "missing")
        QVERIFY(!QFileInfo::exists(data));
    QVERIFY(db.removeStorage(storage->id()));   // a storage that does not open can still go
    QVERIFY(!QFileInfo::exists(folder));
}

void TestSensorStorage::namesStayInsideTheRoot_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("slash") << QByteArray("a/b");
    QTest::newRow("climbing") << QByteArray("../../escape");
    QTest::newRow("backslash") << QByteArray("a\\b");
    QTest::newRow("dot") << QByteArray(".");
    QTest::newRow("dot dot") << QByteArray("..");
    // The length is passed so that the name keeps its zero byte; without it the array would end
    // after "a".
    QTest::newRow("nul") << QByteArray("a\0b", 3);
    QTest::newRow("newline") << QByteArray("a\nb");
    QTest::newRow("percent") << QByteArray("100%");
    QTest::newRow("equals and semicolon") << QByteArray("k=v;w");
    QTest::newRow("non-ASCII") << QByteArray("\xd1\x82\xd0\xb5\xd0\xbc\xd0\xbf");
    QTest::newRow("not UTF-8") << QByteArray("\xff\xfe");
}

void TestSensorStorage::namesStayInsideTheRoot()
{
    QFETCH(QByteArray, name);
    // The database root lies one level below the temporary folder, so that anything made outside
    // it would show up beside "root" in the listing further down.
    const QString inner = root() + "/root";
    QVERIFY(QDir().mkdir(inner));
    FSStoragesDatabase db;
    QVERIFY(db.open(inner));
    SensorDef sensor = sensorOf(name, "u16_sv_nt");
    // Attribute names are texts; their values are kept as given.
    const QByteArray attribute = QString::fromUtf8(name.constData(), name.size()).toUtf8() == name ? name : "a";
    sensor.attributes.insert(attribute, name);
    ISensorStorage *storage = db.createStorage(device1, "dev", 1, sensor, 1, 0, false);
    QVERIFY(storage);
    const QString folder = static_cast<BaseFSSensorStorage *>(storage)->folderPath();
    // The parent of the storage folder must be the root itself. A separator left in the name would
    // put the folder deeper or elsewhere, and this comparison would fail.
    QCOMPARE(QFileInfo(folder).absolutePath(), QFileInfo(inner).absoluteFilePath());
    QCOMPARE(QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"root"});
    QVERIFY(storage->writeSample(valueOf("u16_sv_nt", {"5"}).get()));
    // Closing and opening again makes the name and attributes come back from disk. The storage
    // pointer obtained before is not used past this point and is fetched anew by key, with the raw
    // name.
    db.close();
    QVERIFY(db.open(inner));
    storage = db.storage({device1, name});
    QVERIFY(storage);
    QCOMPARE(storage->sensor().name, name);
    QCOMPARE(storage->sensor().attributes.value(attribute), name);
    QVERIFY(storage->open());
    QCOMPARE(storage->sampleCount(), quint64(1));
    QVERIFY(db.removeStorage({device1, name}));
    QCOMPARE(QDir(inner).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// Letters, digits, spaces, dashes, underscores and dots within a name stay readable. Other
// characters become a percent sign and their hex code: "/" is %2F. The percent sign itself becomes
// %25, so "a/b" and a name spelled "a%2Fb" get different folders. A name of dots alone has its
// dots escaped too.
void TestSensorStorage::safeNamesKeepTheirForm()
{
    QCOMPARE(FSStoragesDatabase::storageFolderName(device1, "temp"),
             QString("{00000000-0000-0000-0000-000000000001}_temp"));
    QCOMPARE(FSStoragesDatabase::storageFolderName(device1, "t e.m-p_1"),
             QString("{00000000-0000-0000-0000-000000000001}_t e.m-p_1"));
    QCOMPARE(FSStoragesDatabase::storageFolderName(device1, "a/b%"),
             QString("{00000000-0000-0000-0000-000000000001}_a%2Fb%25"));
    QCOMPARE(FSStoragesDatabase::storageFolderName(device1, ".."),
             QString("{00000000-0000-0000-0000-000000000001}_%2E%2E"));
}

void TestSensorStorage::removeTakesTheFolderItWasReadFrom()
{
    {
        // The inner scope destroys the database and closes its files before the folder is renamed
        // behind its back.
        FSStoragesDatabase db;
        QVERIFY(db.open(root()));
        QVERIFY(db.createStorage(device1, "dev", 1, sensorOf("temp", "f32_sv_nt"), 1, 0, false));
        QVERIFY(db.createStorage(device1, "dev", 1, sensorOf("other", "f32_sv_nt"), 1, 0, false));
    }
    QVERIFY(QDir(root()).rename("{00000000-0000-0000-0000-000000000001}_temp", "renamed"));
    // A folder by the name the storage would have today, not the storage's.
    QVERIFY(QDir().mkdir(root() + "/{00000000-0000-0000-0000-000000000001}_temp"));
    FSStoragesDatabase db;
    QVERIFY(db.open(root()));
    QSignalSpy removed(&db, &IStoragesDatabase::storageRemoved);
    ISensorStorage *storage = db.storage({device1, "temp"});
    // The storage is open when it is removed, so removal has to cope with a data file that is in
    // use.
    QVERIFY(storage && storage->open());
    QVERIFY(db.removeStorage({device1, "temp"}));
    QCOMPARE(removed.count(), 1);
    QVERIFY(!QFileInfo::exists(root() + "/renamed"));
    QVERIFY(QFileInfo(root() + "/{00000000-0000-0000-0000-000000000001}_temp").isDir());
    QVERIFY(QFileInfo(root() + "/{00000000-0000-0000-0000-000000000001}_other").isDir());
    // The key is gone from the database, so a second removal fails, even though a folder with the
    // usual name for that key still exists and must not be taken for it.
    QVERIFY(!db.removeStorage({device1, "temp"}));
}

void TestSensorStorage::removeNeverFollowsLinks()
{
    QTemporaryDir outside;
    writeAll(outside.filePath("precious"), "keep");
    const QString inner = root() + "/root";
    QVERIFY(QDir().mkdir(inner));
    FSStoragesDatabase db;
    QVERIFY(db.open(inner));
    ISensorStorage *storage = db.createStorage(device1, "dev", 1, sensorOf("temp", "f32_sv_nt"), 1, 0, false);
    QVERIFY(storage);
    const QString folder = static_cast<BaseFSSensorStorage *>(storage)->folderPath();
    // One link leads to a folder and one to a file. Removal has to delete the links themselves;
    // going into the first would delete "precious" along with the storage.
    QVERIFY(QFile::link(outside.path(), folder + "/link"));
    QVERIFY(QFile::link(outside.filePath("precious"), folder + "/filelink"));
    // Nested and hidden folders are added because a listing leaves hidden entries out unless asked
    // for them, and the storage folder can't be deleted while something is left in it.
    QVERIFY(QDir().mkpath(folder + "/sub/.hidden"));
    QVERIFY(db.removeStorage({device1, "temp"}));
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(readAll(outside.filePath("precious")), QByteArray("keep"));

    // A storage folder that is itself a link is no storage: it is neither read nor removed.
    QVERIFY(QDir().mkdir(outside.filePath("s")));
    writeAll(outside.filePath("s/database.ini"), goodIni);
    QVERIFY(QFile::link(outside.filePath("s"), inner + "/linked"));
    db.close();
    QVERIFY(db.open(inner));
    // An empty list shows two things at once: the linked folder was passed over despite its good
    // settings, and the storage removed earlier has not come back.
    QList<StorageId> ids;
    QVERIFY(db.listStorages(ids));
    QVERIFY(ids.isEmpty());
}

void TestSensorStorage::closeIsSeenClosed()
{
    FSStoragesDatabase db;
    QVERIFY(db.open(root()));
    QVERIFY(db.createStorage(device1, "dev", 1, sensorOf("temp", "f32_sv_nt"), 1, 0, false));
    // Both variables start with the opposite of what is expected. If the signal never came, listed
    // would still be true and seen would not be null, so the checks fail also when the slot is not
    // called. The made-up pointer is never dereferenced.
    bool listed = true;
    ISensorStorage *seen = reinterpret_cast<ISensorStorage *>(1);
    // Sender and receiver share a thread, so the lambda runs inside close(). It shows that by the
    // time closed() is emitted the database already answers as closed: listing fails and no
    // storage is handed out.
    connect(&db, &IStoragesDatabase::closed, this, [&] {
        QList<StorageId> ids;
        listed = db.listStorages(ids);
        seen = db.storage({device1, "temp"});
    });
    db.close();
    QVERIFY(!listed);
    QVERIFY(!seen);
    QVERIFY(!db.open(root() + "/missing"));
    QVERIFY(!db.isOpened());
}

void TestSensorStorage::findByNameOrId()
{
    FSStoragesDatabase db;
    QVERIFY(db.open(root()));
    QVERIFY(db.createStorage(device2, "shared", 1, sensorOf("temp", "f32_sv_nt"), 1, 0, false));
    QVERIFY(db.createStorage(device1, "shared", 1, sensorOf("hum", "f32_sv_nt"), 1, 0, false));
    // Both devices are called "shared". The lowest id wins, not the one created first: device2 was
    // created earlier, yet device1 is returned. A text that is an id finds its device directly.
    QCOMPARE(db.findDeviceId("shared"), device1);
    QCOMPARE(db.findDeviceId("{00000000-0000-0000-0000-000000000002}"), device2);
    QCOMPARE(db.findDeviceId("nobody"), QUuid());
    QUuid found;
    // A name shared by devices does not stop at the first of them. device1 is also "shared" but
    // has only "hum", so the search goes on to device2, whose id comes back through found.
    ISensorStorage *storage = db.findStorage("shared", "temp", found);
    QVERIFY(storage);
    QCOMPARE(found, device2);
    QVERIFY(!db.findStorage("shared", "none", found));
}

void TestSensorStorage::dataExports()
{
    FSStoragesDatabase db;
    QVERIFY(db.open(root()));
    ISensorStorage *storage = db.createStorage(device1, "dev", 1, sensorOf("temp", "f32_sv_nt"), 1, 0, false);
    QVERIFY(storage);
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    const QString file = static_cast<BaseFSSensorStorage *>(storage)->folderPath() + "/data_export.ini";
    // The second value holds a zero byte and 0xff, which is no valid UTF-8, to show that export
    // values are kept as bytes and not as text. Its length is given because of the zero byte.
    storage->addDataExport(a, {{"sensor_name", "t/1"}, {"x", QByteArray("\0\xff", 2)}});
    // Written at once: another reader sees it while the storage is alive.
    QSettings other(file, QSettings::IniFormat);
    QVERIFY(other.childGroups().contains(a.toString()));
    QCOMPARE(storage->getDataExport(a).value("sensor_name"), QByteArray("t/1"));
    QCOMPARE(storage->getDataExport(a).value("x"), QByteArray("\0\xff", 2));
    QVERIFY(storage->hasDataExport(a));
    storage->addDataExport(b, {{"host", "h"}});
    storage->removeDataExport(a);
    QVERIFY(!storage->hasDataExport(a));   // its group may stay, without keys
    // The list has to leave out a removed export even when its empty group is still in the file,
    // so it can't simply return the group names.
    QCOMPARE(storage->dataExportList(), QList<QUuid>{b});
    const QUuid c = QUuid::createUuid();
    storage->addDataExport(c, {{"k", "v"}});
    QSettings again(file, QSettings::IniFormat);
    QVERIFY(again.childGroups().contains(c.toString()));
    QVERIFY(storage->hasDataExport(b) && storage->hasDataExport(c));
    storage->addDataExport(c, {{"other", "w"}});   // replaces
    // Adding under an id that is in use replaces the whole set of fields and does not merge: "k"
    // from the first call must be gone.
    QCOMPARE(storage->getDataExport(c), (QMap<QByteArray, QByteArray>{{"other", "w"}}));
}

void TestSensorStorage::exportKeyIsProtected_data()
{
    // Every kind of storage folder keeps the key the same way.
    QTest::addColumn<int>("mode");
    // The loop relies on the mode codes being consecutive, from continuous (1) to memory (5). The
    // mode texts serve as row names.
    for (int mode = SensorStorageTypes::CONTINUOUS; mode <= SensorStorageTypes::MEMORY; ++mode)
        QTest::newRow(storeModeToString(mode).constData()) << mode;
}

void TestSensorStorage::exportKeyIsProtected()
{
    QFETCH(int, mode);
    FSStoragesDatabase db;
    QVERIFY(db.open(root()));
    // The count of 3 matters to the modes that keep a limited number of values. The same call
    // serves all modes.
    ISensorStorage *storage = db.createStorage(device1, "dev", mode, sensorOf("temp", "f32_sv_nt"), 1, 3, false);
    QVERIFY(storage);
    const QUuid service("{de16460a-1d2a-4096-b664-bed96f0c6e9a}");
    const QString file = BaseFSSensorStorage::folderPathOf(storage) + "/data_export.ini";
    storage->addDataExport(service, {{"api_key", "SECRETKEY123"}});
    // The file is searched for the key as it is and in base64, since a key that is merely encoded
    // would pass the first check. Reading it back through getDataExport() must still give the
    // original text.
    const QByteArray text = readAll(file);
    QVERIFY(!text.contains("SECRETKEY123"));
    QVERIFY(!text.contains(QByteArray("SECRETKEY123").toBase64()));
    QCOMPARE(storage->getDataExport(service).value("api_key"), QByteArray("SECRETKEY123"));

    // A key kept in clear by an older version still reads; one that does not unprotect reads
    // empty and nothing of it reaches the log.
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(service.toString() + "/api_key", QByteArray("OLDPLAIN"));
    // sync() writes the change to the file at once, so that the storage reads the new value and
    // not the one before.
    settings.sync();
    QCOMPARE(storage->getDataExport(service).value("api_key"), QByteArray("OLDPLAIN"));
    // The prefix marks the value as protected, and what follows was never made by the protection
    // layer. It must read as empty instead of being returned as it stands.
    settings.setValue(service.toString() + "/api_key", QByteArray("!crypted!:" + QByteArray(40, 'A')));
    settings.sync();
    QCOMPARE(storage->getDataExport(service).value("api_key"), QByteArray());
    // value() gives an empty array for an absent key as well, so contains() is needed to tell a
    // key that can't be read from one that was never set.
    QVERIFY(storage->getDataExport(service).contains("api_key"));

    // Without the protection layer the key is not kept at all, rather than kept in clear.
    DataProtection::reset();
    // This has to be announced before the call. It also turns the warning into a requirement: Qt
    // Test fails the test if the message does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Can't protect the export key"));
    storage->addDataExport(service, {{"api_key", "NEWSECRET"}, {"field", "1"}});
    // Protection is set up again before the checks, because a failing check returns at once and
    // would otherwise leave the following rows without it.
    initTestCase();
    QVERIFY(!readAll(file).contains("NEWSECRET"));
    // Only the key is left out; the other field of the same call is stored. The earlier api_key is
    // gone too, as an export is replaced as a whole.
    QCOMPARE(storage->getDataExport(service), (QMap<QByteArray, QByteArray>{{"field", "1"}}));
}

void TestSensorStorage::tornDataTailsOpen_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("tail");
    QTest::newRow("fixed stray byte") << QByteArray("u16_sv_nt") << QByteArray("x");
    // The length is little-endian: 04000000 announces four bytes, but one follows.
    QTest::newRow("chained cut block") << QByteArray("u16_pv_nt") << QByteArray::fromHex("0400000001");
    // The length reads as 4294967295 with two bytes behind it. It has to be compared with what is
    // left of the file before any memory is reserved for it.
    QTest::newRow("chained 4 GB length") << QByteArray("u16_pv_nt") << QByteArray::fromHex("ffffffff0102");
}

void TestSensorStorage::tornDataTailsOpen()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, tail);
    QString data;
    {
        FSStoragesDatabase db;
        QVERIFY(db.open(root()));
        ISensorStorage *storage = db.createStorage(device1, "dev", 1, sensorOf("s", type.constData()), 1, 0, false);
        QVERIFY(storage);
        QVERIFY(storage->writeSample(valueOf(type.constData(), {"1"}).get()));
        QVERIFY(storage->writeSample(valueOf(type.constData(), {"2"}).get()));
        data = static_cast<BaseFSSensorStorage *>(storage)->folderPath() + "/data.db";
    }
    // The database above has gone out of scope, so the tail lands in a closed file, as a write cut
    // short would have left it.
    appendTo(data, tail);
    FSStoragesDatabase db;
    QVERIFY(db.open(root()));
    ISensorStorage *storage = db.storage({device1, "s"});
    QVERIFY(storage && storage->open());
    QCOMPARE(storage->sampleCount(), quint64(2));
    // Writing after the tear is the real test. With the stray byte left in place, the third u16
    // block would begin one byte late and read back as another number; a chained reader would take
    // the new record for the rest of the cut one.
    QVERIFY(storage->writeSample(valueOf(type.constData(), {"3"}).get()));
    storage->close();
    QVERIFY(storage->open());
    QCOMPARE(storage->sampleCount(), quint64(3));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(std::unique_ptr<SensorValue>(storage->sampleAt(quint64(i)))->elementText(0, 0),
                 QByteArray::number(i + 1));
}

void TestSensorStorage::recordThatDoesNotParse()
{
    QString data;
    {
        FSStoragesDatabase db;
        QVERIFY(db.open(root()));
        ISensorStorage *storage = db.createStorage(device1, "dev", 1, sensorOf("s", "u16_pv_nt"), 1, 0, false);
        QVERIFY(storage && storage->writeSample(valueOf("u16_pv_nt", {"1"}).get()));
        data = static_cast<BaseFSSensorStorage *>(storage)->folderPath() + "/data.db";
    }
    // The length 3 agrees with the bytes that follow, so unlike a torn tail this record is whole
    // as a block and stays in the file.
    appendTo(data, QByteArray::fromHex("03000000010203"));   // three bytes: no whole u16 packet
    FSStoragesDatabase db;
    QVERIFY(db.open(root()));
    ISensorStorage *storage = db.storage({device1, "s"});
    QVERIFY(storage && storage->open());
    // The count goes by blocks, so the unreadable one is included and later samples keep their
    // index. sampleAt() gives null for it, and callers have to check for that.
    QCOMPARE(storage->sampleCount(), quint64(2));
    QVERIFY(!std::unique_ptr<SensorValue>(storage->sampleAt(1)));
    QVERIFY(std::unique_ptr<SensorValue>(storage->sampleAt(0)));
    PagedPointerArray<SensorValue> out;
    // A bulk read passes over the record that does not parse and still succeeds, so the output may
    // hold fewer values than samples asked for, and a position in it need not match a sample
    // index.
    QVERIFY(storage->readSamples(0, 5, 1, out));
    QCOMPARE(out.count(), quint64(1));
}

void TestSensorStorage::bulkReadGivesWhatSampleAtGives_data()
{
    // The type column leaves out the time part, which the test adds as _nt. The rules then cover
    // time added (2), time dropped (3) and the type left alone (1).
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("dim");
    QTest::newRow("f32 with time") << QByteArray("f32_sv") << 2 << 1;
    QTest::newRow("f64 without time") << QByteArray("f64_sv") << 3 << 1;
    QTest::newRow("u8 of three") << QByteArray("u8_d3_sv") << 1 << 3;
    QTest::newRow("s64 of four, beyond the in-object room") << QByteArray("s64_d4_sv") << 2 << 4;
}

void TestSensorStorage::bulkReadGivesWhatSampleAtGives()
{
    QFETCH(QByteArray, type);
    QFETCH(int, rule);
    QFETCH(int, dim);
    FSStoragesDatabase db;
    QVERIFY(db.open(root()));
    const QByteArray sensorType = type + "_nt";
    ISensorStorage *storage = db.createStorage(device1, "dev", 1, sensorOf("s", sensorType.constData()), rule, 0, false);
    QVERIFY(storage);
    constexpr int n = 2100;   // three pages of the array, two reads of whole blocks
    for (int i = 0; i < n; ++i) {
        QByteArrayList args;
        for (int d = 0; d < dim; ++d)
            args << QByteArray::number((i * 7 + d) % 250);
        QVERIFY(storage->writeSample(valueOf(sensorType.constData(), args).get()));
    }
    PagedPointerArray<SensorValue> out;
    for (int round = 0; round < 2; ++round) {   // the second read clears the first one's values
        QVERIFY(storage->readSamples(5, n, 1, out));
        // Reading starts at sample 5, so 2095 of the 2100 samples come back, and position i in the
        // output is sample i + 5 in the storage.
        QCOMPARE(out.count(), quint64(n - 5));
        for (int i = 0; i < n - 5; ++i) {
            const std::unique_ptr<SensorValue> one(storage->sampleAt(quint64(i + 5)));
            QVERIFY(one);
            // Bulk values must carry the effective type: under rule 2 an f32_sv_nt sensor gives
            // values of f32_sv_gt.
            QCOMPARE(out.at(quint64(i))->type(), storage->effectiveValueType());
            QVERIFY2(out.at(quint64(i))->equals(*one), QByteArray::number(i).constData());
        }
    }
}

void TestSensorStorage::indexIsDerivedFromData_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QString>("damage");
    for (const char *type : {"f32_sv_gt", "f32_pv_gt"}) {
        for (const char *damage : {"missing", "bad magic", "bad digest", "shorter", "longer",
                                   "torn entry", "zero entry", "wrong sample index", "other notes",
                                   "folder", "stale temporary file"})
            QTest::newRow(qPrintable(QString("%1 %2").arg(type, damage))) << QByteArray(type) << QString(damage);
    }
}

void TestSensorStorage::indexIsDerivedFromData()
{
    QFETCH(QByteArray, type);
    QFETCH(QString, damage);
    QString folder;
    {
        FSStoragesDatabase db;
        QVERIFY(db.open(root()));
        ISensorStorage *storage = db.createStorage(device1, "dev", 1, sensorOf("s", type.constData()), 1, 0, true);
        QVERIFY(storage);
        // Sample i has the time 100 + 10 * i, so the times run from 100 to 15090 in steps of 10.
        // The lookups at the end are worked out from this.
        for (int i = 0; i < 1500; ++i)
            QVERIFY(storage->writeSample(valueOf(type.constData(), {QByteArray::number(100 + 10 * i), "1"}).get()));
        folder = static_cast<BaseFSSensorStorage *>(storage)->folderPath();
    }
    const QString index = folder + "/index.db";
    // The index is read after the database has gone, when it is complete. It is the reference:
    // whatever the damage, the rebuilt file must equal it byte for byte, which works only if an
    // index depends on nothing but the data.
    const QByteArray good = readAll(index);
    QByteArray bad = good;
    if (damage == "missing")
        QFile::remove(index);
    else if (damage == "bad magic")
        bad[0] = 'x';
    else if (damage == "bad digest")
        bad[30] = char(bad[30] ^ 1);
    else if (damage == "shorter")
        bad.chop(16 * 3);
    else if (damage == "longer")
        bad += bad.right(16);
    else if (damage == "torn entry")
        bad.chop(5);
    else if (damage == "zero entry")
        bad.replace(bad.size() - 16, 16, QByteArray(16, '\0'));
    else if (damage == "wrong sample index")
        bad[40 + 16 * 700 + 8] = 9;
    else if (damage == "other notes") {
        QByteArray head = QByteArray("QvtnDBFB") + QByteArray::fromHex("01000000") + QByteArray::fromHex("10000000");
        // The digest is computed over the changed head itself, and the entries from byte 40 on are
        // carried over from the good index.
        bad = head + QCryptographicHash::hash(head, QCryptographicHash::Sha1) + good.mid(40);
    }
    // A folder stands where the index file belongs. It can't be replaced by a new file, so this is
    // the one kind of damage for which open() has to fail.
    if (damage == "folder") {
        QFile::remove(index);
        QVERIFY(QDir().mkdir(index));
    } else if (damage == "stale temporary file") {
        // The index itself stays good here. Only the leftover under the temporary name is junk,
        // and it must be gone after opening.
        writeAll(folder + "/index.db.new", "junk");
    } else if (damage != "missing") {
        writeAll(index, bad);
    }
    FSStoragesDatabase db;
    QVERIFY(db.open(root()));
    ISensorStorage *storage = db.storage({device1, "s"});
    QVERIFY(storage);
    if (damage == "folder") {
        QVERIFY(!storage->open());   // refused, and the data stays as it was
        QCOMPARE(QFileInfo(folder + "/data.db").size() > 0, true);
        return;
    }
    QVERIFY(storage->open());
    QCOMPARE(readAll(index), good);
    QVERIFY(!QFileInfo::exists(folder + "/index.db.new"));
    // The time 12445 lies halfway between sample 1234 at 12440 and sample 1235 at 12450, and the
    // earlier one is expected.
    QCOMPARE(storage->findByGlobalTime(100 + 10 * 1234 + 5), quint64(1234));
    // A time far beyond the last sample, 1073741824 against 15090, gives the last sample rather
    // than an error.
    QCOMPARE(storage->findByGlobalTime(1 << 30), quint64(1499));
}

int main(int argc, char **argv)
{
    // The platform is chosen when QApplication is constructed, so the variable has to be set
    // before that. A value given from outside is kept, which lets the tests run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestHome home;
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    int result = 0;
    {
        // The inner scope destroys the test object, and with it its temporary folders, before the
        // shared suites start.
        TestSensorStorage test;
        // qExec() returns the number of failures. Joining the results by OR keeps the exit code
        // non-zero once any run has failed, and a later clean run can't reset it.
        result |= QTest::qExec(&test, argc, argv);
    }
    // Each row gives the sensor type, the time rule and whether an index is wanted. Together they
    // decide the layout, so the same suite runs over fixed and chained blocks, with and without
    // index.
    const SensorStorageSuite::Kind kinds[] = {
        {"f32_sv_nt", 1, false},     // fixed blocks
        {"f32_sv_gt", 1, true},      // fixed blocks with index
        {"u16_d2_sv_lt", 2, true},   // fixed, time added by the storage, index
        {"f32_pv_lt", 1, false},     // chained blocks
        {"f32_pv_gt", 1, true},      // chained with index
        {"txt_d2_sv_gt", 3, true},  // chained text, time dropped: no index
    };
    for (const SensorStorageSuite::Kind &kind : kinds) {
        SensorStorageSuite suite(kind);
        // The line names the kind in the log, since the runs share one suite class and their
        // output would otherwise look alike.
        qInfo("continuous storage of %s", kind.sensorType.constData());
        result |= QTest::qExec(&suite, argc, argv);
    }
    return result;
}

#include "tst_sensorstorage.moc"
