/*
 * Appends one record per value to data.db and reads values back by their index, using fixed-size
 * blocks or blocks with their own length, depending on the sensor's type. create() notes that
 * choice and the use of an index in the settings, and open() follows them. When there is an index,
 * entry k stands for record k. writeSample() appends the data first and the index entry second, so
 * a crash can only leave an index that openIndex() is able to mend or rebuild from the data.
 */
#include "continuousstorage.h"

#include "crashpoint.h"

#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QtEndian>

#include <cstdio>
#include <vector>

namespace {

const char dataFileName[] = "data.db";
const char indexFileName[] = "index.db";
const char indexTempFileName[] = "index.db.new";
constexpr quint64 timesChunk = 64 * 1024;

} // namespace

ContinuousStorage::ContinuousStorage(const QString &folderPath, const QUuid &deviceId,
                                     const QByteArray &deviceName, const SensorDef &sensor,
                                     int timestampRule, QObject *parent)
    : BaseFSSensorStorage(folderPath, deviceId, deviceName, sensor, SensorStorageTypes::CONTINUOUS,
                          timestampRule, parent)
    , m_fixedDb(new DBDriverFixedBlocks)
    , m_chainedDb(new DBDriverChainedBlocks)
    , m_index(new DBDriverGTimeIndex)
{
}

ContinuousStorage::~ContinuousStorage()
{
    close();
}

QString ContinuousStorage::filePath(const char *name) const
{
    return m_config.path() + QLatin1Char('/') + QLatin1String(name);
}

bool ContinuousStorage::create(bool globalTimeIndex)
{
    if (m_opened || !m_config.isValid())
        return false;
    const bool fixed = sensor().type.hasFixedSize();
    if (fixed) {
        const std::vector<quint32> notes = StoredValueCodec::fixedBlocksNoteSizes(effectiveValueType());
        if (notes.empty() || !m_fixedDb->create(filePath(dataFileName), notes))
            return false;
    } else if (!m_chainedDb->create(filePath(dataFileName))) {
        return false;
    }
    // Asking for an index on values without global time is no error: the storage is created
    // without one.
    m_hasIndex = globalTimeIndex && effectiveValueType().tsType == SensorDef::GLOBAL_TIME;
    if (m_hasIndex && !m_index->create(filePath(indexFileName)))
        return false;
    QSettings &settings = m_config.dbSettings();
    settings.setValue(QStringLiteral("db_type"),
                      fixed ? QStringLiteral("fixed_blocks") : QStringLiteral("chained_blocks"));
    settings.setValue(QStringLiteral("gt_index"), m_hasIndex ? QStringLiteral("1") : QStringLiteral("0"));
    settings.sync();
    // open() cannot tell the block form without db_type, so a storage whose settings did not reach
    // the disk is reported as not created.
    if (settings.status() != QSettings::NoError) {
        m_fixedDb->close();
        m_chainedDb->close();
        m_index->close();
        return false;
    }
    m_dbType = fixed ? FIXED_BLOCKS : CHAINED_BLOCKS;
    m_opened = true;
    return true;
}

bool ContinuousStorage::open()
{
    if (m_opened || !m_config.isValid())
        return false;
    QSettings &settings = m_config.dbSettings();
    settings.sync();
    const QString type = settings.value(QStringLiteral("db_type")).toString();
    if (type == QLatin1String("fixed_blocks")) {
        if (!m_fixedDb->open(filePath(dataFileName)))
            return false;
        // Blocks of another layout would read as values they are not.
        if (m_fixedDb->noteSizes() != StoredValueCodec::fixedBlocksNoteSizes(effectiveValueType())) {
            m_fixedDb->close();
            return false;
        }
        // Set before openIndex() runs, because dataCount() and readTimes() choose the driver by
        // it.
        m_dbType = FIXED_BLOCKS;
    } else if (type == QLatin1String("chained_blocks")) {
        if (!m_chainedDb->open(filePath(dataFileName)))
            return false;
        m_dbType = CHAINED_BLOCKS;
    } else {
        return false;
    }
    // The index is built from the first 8 bytes of each record, which hold a global time only for
    // this kind of value, so the setting alone is not enough.
    m_hasIndex = settings.value(QStringLiteral("gt_index")).toString() == QLatin1String("1")
        && effectiveValueType().tsType == SensorDef::GLOBAL_TIME;
    if (m_hasIndex && !openIndex()) {
        m_fixedDb->close();
        m_chainedDb->close();
        return false;
    }
    m_opened = true;
    return true;
}

void ContinuousStorage::close()
{
    if (!m_opened)
        return;
    m_fixedDb->close();
    m_chainedDb->close();
    m_index->close();
    m_opened = false;
}

quint64 ContinuousStorage::dataCount() const
{
    // Unlike sampleCount(), this does not look at m_opened, since openIndex() needs the count
    // while open() is still under way.
    return m_dbType == FIXED_BLOCKS ? m_fixedDb->blocksCount() : m_chainedDb->blocksCount();
}

quint64 ContinuousStorage::sampleCount() const
{
    return m_opened ? dataCount() : 0;
}

bool ContinuousStorage::readRecord(quint64 index, QByteArray &record) const
{
    return m_dbType == FIXED_BLOCKS ? m_fixedDb->readBlock(index, record)
                                    : m_chainedDb->readBlock(index, record);
}

SensorValue *ContinuousStorage::sampleAt(quint64 index)
{
    if (!m_opened)
        return nullptr;
    QByteArray record;
    if (!readRecord(index, record))
        return nullptr;
    // The caller owns the value. It is null when the record does not parse, just as for a closed
    // storage or an unreadable block.
    return StoredValueCodec::fromRecord(effectiveValueType(), record);
}

bool ContinuousStorage::readSamples(quint64 index, quint64 count, quint64 step,
                                    PagedPointerArray<SensorValue> &out)
{
    // Only unbroken runs of fixed-size blocks can be fetched in bulk; the base class handles steps
    // and chained blocks.
    if (!m_opened || step != 1 || m_dbType != FIXED_BLOCKS)
        return ISensorStorage::readSamples(index, count, step, out);
    out.clear();
    const quint64 total = sampleCount();
    // A start at or past the end gives an empty result, not an error, and keeps the subtraction
    // below from wrapping.
    if (index >= total)
        return true;
    // The count is cut to what exists: with 100 records, index 90 and count 50 give 10 values. The
    // result is true even if reading stops early, so the caller must go by the size of out.
    StoredValueCodec::appendFixedBlocks(*m_fixedDb, effectiveValueType(), index,
                                        qMin(count, total - index), out,
                                        [this](quint64 i) { return sampleAt(i); });
    return true;
}

bool ContinuousStorage::dropLastRecord()
{
    // Called only after a successful append, so there is a record to drop; at a count of 0 the
    // subtraction would wrap to a huge number.
    return m_dbType == FIXED_BLOCKS ? m_fixedDb->truncate(m_fixedDb->blocksCount() - 1)
                                    : m_chainedDb->removeLastBlock();
}

bool ContinuousStorage::writeSample(const SensorValue *value)
{
    if (!m_opened || !value || value->type() != sensor().type)
        return false;
    bool hasTime = false;
    qint64 time = 0;
    if (m_record.capacity() == 0)
        m_record.reserve(64);
    if (!m_codec.toRecord(value, hasTime, time, m_record))
        return false;
    const QByteArray &record = m_record;
    const bool stored = m_dbType == FIXED_BLOCKS
        ? m_fixedDb->appendBlock(record.constData(), quint32(record.size()))
        : m_chainedDb->appendBlock(record.constData(), quint32(record.size()));
    if (!stored)
        return false;
    crashPoint("continuousStorage.write.dataAppended");
    if (m_hasIndex) {
        // The new record is the last one, so its index is the count less one: after 5 earlier
        // records it is record 5. This keeps entry k on record k, which indexAgreesWithData()
        // checks at the next open.
        if (!m_index->append(time, dataCount() - 1)) {
            // The two files stay in step: the value is taken back and the write reported
            // failed. Should even that fail, the next open makes the index again.
            dropLastRecord();
            return false;
        }
        crashPoint("continuousStorage.write.indexAppended");
    }
    // The value is read back from its record only for someone who listens.
    static const QMetaMethod signal = QMetaMethod::fromSignal(&ISensorStorage::newValueWritten);
    if (isSignalConnected(signal)) {
        // Listeners get the value as it was stored, after the time-stamp rule, not the one passed
        // in. It is deleted at the end of this block, so a slot must not keep the pointer.
        const std::unique_ptr<SensorValue> written(
            StoredValueCodec::fromRecord(effectiveValueType(), record));
        if (written)
            emit newValueWritten(written.get());
    }
    return true;
}

quint64 ContinuousStorage::findByGlobalTime(qint64 globalTime)
{
    // This 0 only says that there is no index to ask; hasGlobalTimeIndex() tells beforehand
    // whether a search makes sense.
    if (!m_opened || !m_hasIndex)
        return 0;
    return m_index->findByGlobalTime(globalTime);
}

// Fetches the time stamps of records first to first + count - 1, all of which must exist. It
// relies on each record starting with its time as 8 little-endian bytes.
bool ContinuousStorage::readTimes(quint64 first, quint64 count, std::vector<qint64> &times) const
{
    times.resize(size_t(count));
    if (m_dbType == FIXED_BLOCKS) {
        const quint32 blockSize = m_fixedDb->blockSize();
        std::vector<char> blocks(size_t(count * blockSize));
        if (!m_fixedDb->readBlocks(first, count, blocks.data()))
            return false;
        // Whole blocks were read at once, and only the first 8 bytes of each are used: with
        // 16-byte blocks, the time of the fourth one (i = 3) starts at byte 48.
        for (quint64 i = 0; i < count; ++i)
            times[size_t(i)] = qFromLittleEndian<qint64>(blocks.data() + i * blockSize);
        return true;
    }
    QByteArray start;
    for (quint64 i = 0; i < count; ++i) {
        // A record too short for its time stamp does not parse as a value either; its entry
        // keeps the time before it so that the times stay in order.
        if (!m_chainedDb->readBlockStart(first + i, 8, start))
            return false;
        // With times 100, a record that is too short, and 120, the result is 100, 100, 120.
        times[size_t(i)] = start.size() == 8 ? qFromLittleEndian<qint64>(start.constData())
                                             : (i > 0 ? times[size_t(i - 1)] : 0);
    }
    return true;
}

// Adds an entry for each record from the given one to the end, and does nothing when there are
// none. After a failure the runs already added stay in the index, so both callers discard it.
bool ContinuousStorage::extendIndex(DBDriverGTimeIndex &index, quint64 from)
{
    std::vector<qint64> times;
    const quint64 total = dataCount();
    // Working in runs bounds the memory used: 150,000 records take runs of 65,536, 65,536 and
    // 18,928.
    for (quint64 first = from; first < total; first += timesChunk) {
        const quint64 n = qMin(timesChunk, total - first);
        if (!readTimes(first, n, times) || !index.appendRun(times.data(), n, first))
            return false;
    }
    return true;
}

// Checks that each entry points to the record of the same number, then compares a single time
// stamp with the data, that of the last entry. The index must not be longer than the data, or that
// read would go past the end; openIndex() cuts it first. An empty index agrees with any data.
bool ContinuousStorage::indexAgreesWithData()
{
    const quint64 n = m_index->count();
    for (quint64 k = 0; k < n; ++k) {
        if (m_index->sampleIndexAt(k) != k)
            return false;
    }
    if (n == 0)
        return true;
    std::vector<qint64> last;
    return readTimes(n - 1, 1, last) && last[0] == m_index->timeAt(n - 1);
}

bool ContinuousStorage::openIndex()
{
    // An index one or a few entries off its data (a crash between the two appends, a torn
    // entry) is brought into step in place; anything else is made again from the data. A new
    // index left by a rebuild that never ended is dropped.
    QFile::remove(filePath(indexTempFileName));
    if (m_index->open(filePath(indexFileName))) {
        const quint64 data = dataCount();
        // With 12 entries and 10 records the index is cut to 10. With 10 entries and 12 records,
        // extendIndex() below adds entries 10 and 11.
        if (m_index->count() > data && !m_index->truncate(data)) {
            m_index->close();
        } else if (!indexAgreesWithData() || !extendIndex(*m_index, m_index->count())) {
            m_index->close();
        }
        // A closed index is the sign that one of the steps above failed, and leads to the rebuild.
        if (m_index->isOpened())
            return true;
    }
    return rebuildIndex();
}

bool ContinuousStorage::rebuildIndex()
{
    // Made aside and renamed over the old one, so a crash during the rebuild leaves the old
    // index (rebuilt again at the next open) or the new one whole.
    const QString temp = filePath(indexTempFileName);
    QFile::remove(temp);
    {
        // The inner block destroys the fresh index before its file is renamed and opened again
        // through m_index.
        DBDriverGTimeIndex fresh;
        if (!fresh.create(temp) || !extendIndex(fresh, 0)) {
            fresh.close();
            QFile::remove(temp);
            return false;
        }
    }
    crashPoint("continuousStorage.indexRebuild.tempWritten");
    // std::rename replaces an existing file in one step on POSIX systems, whereas QFile::rename
    // refuses when the target exists.
    if (std::rename(QFile::encodeName(temp).constData(),
                    QFile::encodeName(filePath(indexFileName)).constData()) != 0) {
        QFile::remove(temp);
        return false;
    }
    // The count is compared once more, so an index that does not cover every record makes open()
    // fail rather than give wrong search results.
    return m_index->open(filePath(indexFileName)) && m_index->count() == dataCount();
}
