/*
 * Runs one set of checks against whatever storage makeStorage() returns, while ringSize() and
 * keepsValues() tell the checks how that storage counts and forgets. Qt Test calls init() and
 * cleanup() around each test and each data row, so every run starts with an empty directory, a new
 * database and an open storage. Values are known by number: valueAt(i) builds the same value each
 * time, so sameValue() can rebuild it instead of keeping a copy. countAfter() and positionOf()
 * turn value numbers into counts and positions, which lets one test body serve both growing
 * storages and rings.
 */
#include "sensorstoragesuite.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

const QUuid deviceId("{00000000-0000-0000-0000-000000000001}");

} // namespace

// Makes a continuous storage, passing 0 for the number of stored values; a kind that needs another
// mode or a ring size has to override this. init() expects the result to be open already.
ISensorStorage *SensorStorageSuite::makeStorage(FSStoragesDatabase &db, const SensorDef &sensor)
{
    return db.createStorage(deviceId, "dev", SensorStorageTypes::CONTINUOUS, sensor, m_kind.rule, 0,
                            m_kind.index);
}

// Gives null both when the database doesn't know the id and when opening fails. An override must
// return a storage that is ready to write, since valuesSurviveReopen() writes to it at once.
ISensorStorage *SensorStorageSuite::reopenStorage(FSStoragesDatabase &db, const StorageId &id)
{
    ISensorStorage *storage = db.storage(id);
    return storage && storage->open() ? storage : nullptr;
}

quint64 SensorStorageSuite::countAfter(quint64 written) const
{
    return ringSize() ? ringSize() : written;
}

// Values sit at the end of a ring: with 20 positions and 5 values written, value 4 is at 20 - 5 +
// 4 = 19. Value i must still be in the ring, or the unsigned result wraps; writtenValuesReadBack()
// reads back all 20 of its values, so a ring needs at least 20 positions.
quint64 SensorStorageSuite::positionOf(quint64 i, quint64 written) const
{
    return ringSize() ? ringSize() - written + i : i;
}

SensorDef SensorStorageSuite::sensor() const
{
    SensorDef sensor;
    sensor.name = "temp";
    sensor.title = "Temperature";
    sensor.unit = "C";
    // QVERIFY can't be used in a function that returns a value, so a bad type string ends the
    // program here.
    if (!sensor.type.fromString(m_kind.sensorType))
        qFatal("bad type in the suite: %s", m_kind.sensorType.constData());
    return sensor;
}

// Builds the value from text arguments, the timestamp first and then the elements packet by
// packet. For a packet type with two integer dimensions, i = 4 gives 1040, then 4 5, then 5 6.
// Packet lengths cycle through 1, 2 and 3, so neighbouring values differ in size too.
std::unique_ptr<SensorValue> SensorStorageSuite::valueAt(int i) const
{
    const SensorDef::Type type = sensor().type;
    std::unique_ptr<SensorValue> value(SensorValue::createSensorValue(type));
    QByteArrayList args;
    if (type.hasTimestamp())
        args << QByteArray::number(1000 + 10 * i);
    const int packets = type.packType == SensorDef::PACKET ? 1 + i % 3 : 1;
    for (int p = 0; p < packets; ++p) {
        for (quint32 d = 0; d < type.dim; ++d)
            args << (type.numType == SensorDef::TEXT ? "v" + QByteArray::number(i)
                     : type.numType == SensorDef::F32 || type.numType == SensorDef::F64
                     ? QByteArray::number(i + p) + ".5"
                     : QByteArray::number(i + p + int(d)));
    }
    if (!value->parseMsgArgs(args))
        qFatal("the suite's value does not parse");
    return value;
}

bool SensorStorageSuite::sameValue(const SensorValue *stored, int i) const
{
    const std::unique_ptr<SensorValue> written = valueAt(i);
    if (!stored || stored->elementsAsText() != written->elementsAsText())
        return false;
    // Times are compared only when both the written and the stored type have global time;
    // otherwise the stored time need not be the one written.
    if (m_storage->effectiveValueType().tsType == SensorDef::GLOBAL_TIME
        && written->type().tsType == SensorDef::GLOBAL_TIME)
        return stored->timestamp() == written->timestamp();
    return true;
}

void SensorStorageSuite::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_db = std::make_unique<FSStoragesDatabase>();
    QVERIFY(m_db->open(m_dir->path()));
    m_storage = makeStorage(*m_db, sensor());
    QVERIFY(m_storage);
    QVERIFY(m_storage->isOpened());
}

void SensorStorageSuite::cleanup()
{
    // The pointer came from the database, so it is cleared before the database goes; the directory
    // is removed last, once nothing uses its files.
    m_storage = nullptr;
    m_db.reset();
    m_dir.reset();
}

void SensorStorageSuite::writtenValuesReadBack()
{
    QCOMPARE(m_storage->sampleCount(), countAfter(0));
    for (int i = 0; i < 20; ++i)
        QVERIFY(m_storage->writeSample(valueAt(i).get()));
    QCOMPARE(m_storage->sampleCount(), countAfter(20));
    for (int i = 0; i < 20; ++i) {
        const std::unique_ptr<SensorValue> value(m_storage->sampleAt(positionOf(quint64(i), 20)));
        QVERIFY2(sameValue(value.get(), i), qPrintable(QString::number(i)));
        QCOMPARE(value->type(), m_storage->effectiveValueType());
    }
    // The first position past the end gives null, in a ring as well.
    QVERIFY(!std::unique_ptr<SensorValue>(m_storage->sampleAt(countAfter(20))));
}

void SensorStorageSuite::valuesSurviveReopen()
{
    for (int i = 0; i < 5; ++i)
        QVERIFY(m_storage->writeSample(valueAt(i).get()));
    // Copied now, because the storage pointer belongs to the database replaced on the next line.
    const StorageId id = m_storage->id();
    // The assignment destroys the old database before open() runs on the new one, so the two never
    // have the directory open together.
    m_db = std::make_unique<FSStoragesDatabase>();
    QVERIFY(m_db->open(m_dir->path()));
    m_storage = reopenStorage(*m_db, id);
    QVERIFY(m_storage);
    const quint64 kept = keepsValues() ? 5 : 0;
    QCOMPARE(m_storage->sampleCount(), countAfter(kept));
    if (kept)
        QVERIFY(sameValue(std::unique_ptr<SensorValue>(m_storage->sampleAt(positionOf(4, kept))).get(), 4));
    QVERIFY(m_storage->writeSample(valueAt(5).get()));
    // Value 5 follows whatever was kept: position 5 after five kept values, 0 in a growing storage
    // that forgets, and the last position in a ring.
    QVERIFY(sameValue(std::unique_ptr<SensorValue>(m_storage->sampleAt(positionOf(kept, kept + 1))).get(), 5));
    m_storage->close();
    QVERIFY(openAgain(m_storage));   // close and open reopen the same files
    QCOMPARE(m_storage->sampleCount(), countAfter(keepsValues() ? 6 : 0));
    QVERIFY(!m_storage->open());  // already open
}

void SensorStorageSuite::otherTypeIsRefused()
{
    SensorDef::Type other = sensor().type;
    // Only the time type changes, so the refusal can't come from the numbers or dimensions.
    other.tsType = other.tsType == SensorDef::GLOBAL_TIME ? SensorDef::NO_TIME : SensorDef::GLOBAL_TIME;
    std::unique_ptr<SensorValue> value(SensorValue::createSensorValue(other));
    QVERIFY(value);
    QVERIFY(!m_storage->writeSample(value.get()));
    QVERIFY(!m_storage->writeSample(nullptr));
    QCOMPARE(m_storage->sampleCount(), countAfter(0));
}

void SensorStorageSuite::closedStorageGivesNothing()
{
    // With a value written first, the zeros and nulls below come from closing and not from an
    // empty storage. Even a ring counts 0 once closed.
    QVERIFY(m_storage->writeSample(valueAt(0).get()));
    m_storage->close();
    QVERIFY(!m_storage->isOpened());
    QCOMPARE(m_storage->sampleCount(), quint64(0));
    QVERIFY(!std::unique_ptr<SensorValue>(m_storage->sampleAt(0)));
    QVERIFY(!m_storage->writeSample(valueAt(1).get()));
    PagedPointerArray<SensorValue> out;
    QVERIFY(!m_storage->readSamples(0, 1, 1, out));
    QCOMPARE(m_storage->findByGlobalTime(2000), quint64(0));
    QVERIFY(!m_storage->hasGlobalTimeIndex());
    m_storage->close();   // twice is nothing
}

void SensorStorageSuite::newValueWrittenCarriesTheStoredValue()
{
    QByteArrayList seen;
    qint64 seenTime = -1;
    connect(m_storage, &ISensorStorage::newValueWritten, this, [&](const SensorValue *value) {
        seen = value->elementsAsText();
        seenTime = value->timestamp();
    });
    QVERIFY(m_storage->writeSample(valueAt(3).get()));
    // Compared with what was stored and not with valueAt(3), as the storage may keep another type
    // than the sensor's.
    const std::unique_ptr<SensorValue> stored(m_storage->sampleAt(positionOf(0, 1)));
    QCOMPARE(seen, stored->elementsAsText());
    QCOMPARE(seenTime, stored->timestamp());
}

void SensorStorageSuite::readSamplesSteps_data()
{
    QTest::addColumn<quint64>("index");
    QTest::addColumn<quint64>("count");
    QTest::addColumn<quint64>("step");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("from 5 step 2") << quint64(5) << quint64(3) << quint64(2) << QList<int>{5, 7, 9};
    QTest::newRow("runs off the end") << quint64(7) << quint64(3) << quint64(2) << QList<int>{7, 9};
    QTest::newRow("all of them") << quint64(0) << quint64(100) << quint64(1)
                                 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("past the end") << quint64(10) << quint64(3) << quint64(1) << QList<int>{};
    QTest::newRow("step 0 repeats") << quint64(2) << quint64(3) << quint64(0) << QList<int>{2, 2, 2};
    // The count is cut to the number of samples, so this ends after ten repeats.
    QTest::newRow("step 0 huge count") << quint64(2) << ~quint64(0) << quint64(0)
                                       << QList<int>{2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    // Five steps of this size overflow 64 bits; a wrapped index must not bring in further values.
    QTest::newRow("huge step") << quint64(1) << quint64(5) << (~quint64(0) / 2) << QList<int>{1};
}

void SensorStorageSuite::readSamplesSteps()
{
    QFETCH(quint64, index);
    QFETCH(quint64, count);
    QFETCH(quint64, step);
    QFETCH(QList<int>, expected);
    for (int i = 0; i < 10; ++i)
        QVERIFY(m_storage->writeSample(valueAt(i).get()));
    // In a ring the ten values are its last positions; a step of 0 repeats a value as often
    // as the ring has positions.
    index = index < 10 ? positionOf(index, 10) : countAfter(10) + (index - 10);
    // A ring of 20 gives twenty copies for the huge count, while a count of 3 stays 3.
    if (step == 0 && count > countAfter(10))
        expected = QVector<int>(int(countAfter(10)), expected.value(0)).toList();
    PagedPointerArray<SensorValue> out;
    out.append(valueAt(99).release());   // cleared first
    QVERIFY(m_storage->readSamples(index, count, step, out));
    QCOMPARE(out.count(), quint64(expected.size()));
    for (int k = 0; k < expected.size(); ++k)
        QVERIFY(sameValue(out.at(quint64(k)), expected.at(k)));
}

void SensorStorageSuite::findByGlobalTime()
{
    // An index isn't enough: if the sensor's values carry no global time, the times 1000 to 1090
    // never reach the storage and can't be looked up.
    const bool indexed = m_kind.index && m_storage->effectiveValueType().tsType == SensorDef::GLOBAL_TIME
        && sensor().type.tsType == SensorDef::GLOBAL_TIME;
    QCOMPARE(m_storage->findByGlobalTime(5000), quint64(0));   // empty
    for (int i = 0; i < 10; ++i)
        QVERIFY(m_storage->writeSample(valueAt(i).get()));   // times 1000, 1010, ... 1090
    QCOMPARE(m_storage->hasGlobalTimeIndex(), m_kind.index
             && m_storage->effectiveValueType().tsType == SensorDef::GLOBAL_TIME);
    if (!indexed) {
        QCOMPARE(m_storage->findByGlobalTime(1055), quint64(0));
        return;
    }
    QCOMPARE(m_storage->findByGlobalTime(999), quint64(0));
    // Between two times the earlier value wins: 1055 lies between value 5 at 1050 and value 6 at
    // 1060. Times before the first value give 0, times after the last give the last position.
    QCOMPARE(m_storage->findByGlobalTime(1055), quint64(5));
    QCOMPARE(m_storage->findByGlobalTime(1090), quint64(9));
    QCOMPARE(m_storage->findByGlobalTime(5000), quint64(9));
}

void SensorStorageSuite::attributesReadBackAsWritten_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("plain") << QByteArray("color") << QByteArray("red");
    QTest::newRow("slash") << QByteArray("a/b") << QByteArray("x/y");
    QTest::newRow("backslash") << QByteArray("a\\b") << QByteArray("c:\\d");
    QTest::newRow("dots") << QByteArray("..") << QByteArray("..");
    // Text that already looks percent-encoded must come back unchanged, not decoded to a slash or
    // a bare percent sign.
    QTest::newRow("percent") << QByteArray("50%2F") << QByteArray("%25");
    QTest::newRow("equals and semicolon") << QByteArray("k=v;w") << QByteArray("a=b;c");
    QTest::newRow("newline") << QByteArray("line\nbreak") << QByteArray("one\ntwo\r\n");
    // The length is given because the constructor would otherwise stop at the NUL.
    QTest::newRow("nul") << QByteArray("n\0ul", 4) << QByteArray("v\0al", 4);
    QTest::newRow("non-ASCII") << QByteArray("\xd0\xb8\xd0\xbc\xd1\x8f") << QByteArray("\xe2\x82\xac 5");
    QTest::newRow("brackets") << QByteArray("[group]") << QByteArray("[x]");
}

void SensorStorageSuite::attributesReadBackAsWritten()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, value);
    m_storage->setAttribute(name, value);
    // A second attribute shows that an odd name or value, such as one with a newline, doesn't
    // damage its neighbour.
    m_storage->setAttribute("other", "kept");
    QCOMPARE(m_storage->getAttribute(name), value);
    const StorageId id = m_storage->id();
    m_db = std::make_unique<FSStoragesDatabase>();
    QVERIFY(m_db->open(m_dir->path()));
    // Attributes are read here without a call to open().
    m_storage = m_db->storage(id);
    QVERIFY(m_storage);
    QCOMPARE(m_storage->getAttribute(name), value);
    QCOMPARE(m_storage->getAttribute("other"), QByteArray("kept"));
    QCOMPARE(m_storage->getAttribute("absent"), QByteArray());
}
