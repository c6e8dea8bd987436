#include "lastnvaluesstorage.h"

#include "crashpoint.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

const char indexFileName[] = "db.index";
const char dataFileName[] = "data.db";
const char tempSuffix[] = ".new";

// The record of a value of the effective type with time 0 and every element 0 or empty.
QByteArray placeholderRecord(const SensorDef::Type &effectiveType, const StoredValueCodec &codec)
{
    const std::unique_ptr<SensorValue> value(SensorValue::createSensorValue(effectiveType));
    if (!value)
        return QByteArray();
    value->setTimestamp(0);
    bool hasTime = false;
    qint64 time = 0;
    return codec.toRecord(value.get(), hasTime, time);
}

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Writes the bytes to a file beside path and renames it over path: a reader, or the next open
// after a crash, finds the old content or the new one whole. No fsync: like the appends of the
// other storages, what reached the kernel survives the end of the process.
bool replaceFile(const QString &path, const QByteArray &bytes, const char *crashPointName)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temp = target + tempSuffix;
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, bytes.constData(), bytes.size());
    if (::close(fd) != 0 || !written) {
        ::unlink(temp.constData());
        return false;
    }
    crashPoint(crashPointName);
    if (std::rename(temp.constData(), target.constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

// A file written at once, in place: the slot files of a ring being made, in a folder no one
// reads until it is whole, and the records that wait beside their slots.
bool writeNewFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, bytes.constData(), bytes.size());
    return ::close(fd) == 0 && written;
}

// The whole of a regular file of at most limit bytes; false for anything else.
bool readSmallFile(const QString &path, qint64 limit, QByteArray &bytes)
{
    bytes.clear();
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > limit)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.read(limit + 1);
    return bytes.size() <= limit;
}

// A count of 1 to the bound in plain decimal digits; "0" and an empty value give 1, any other
// text false.
bool readStoredCount(const QVariant &value, bool emptyIsOne, quint32 &count)
{
    const QByteArray text = value.toString().toLatin1();
    if (text.isEmpty() && emptyIsOne) {
        count = 1;
        return true;
    }
    if (text.isEmpty() || text.size() > 10)
        return false;
    quint64 n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + quint64(c - '0');
    }
    if (n > quint64(SensorStorageTypes::maxStoredValuesCount))
        return false;
    count = n == 0 ? 1 : quint32(n);
    return true;
}

bool refusesType(const SensorValue *value, const SensorDef &sensor)
{
    return !value || value->type() != sensor.type;
}

} // namespace

LastNValuesStorage::LastNValuesStorage(const QString &folderPath, const QUuid &deviceId,
                                       const QByteArray &deviceName, const SensorDef &sensor,
                                       int timestampRule, QObject *parent)
    : BaseFSSensorStorage(folderPath, deviceId, deviceName, sensor,
                          SensorStorageTypes::LAST_N_VALUES, timestampRule, parent)
{
}

LastNValuesStorage::~LastNValuesStorage()
{
    close();
}

QString LastNValuesStorage::filePath(const QString &name) const
{
    return m_config.path() + QLatin1Char('/') + name;
}

QString LastNValuesStorage::slotPath(quint32 slot) const
{
    return filePath(QString::number(slot) + QLatin1String(".data"));
}

QString LastNValuesStorage::pendingPath(quint32 slot) const
{
    return slotPath(slot) + QLatin1String(tempSuffix);
}

bool LastNValuesStorage::writePosition(quint32 position)
{
    return replaceFile(filePath(QLatin1String(indexFileName)), QByteArray::number(position),
                       "lastNStorage.index.tempWritten");
}

bool LastNValuesStorage::fillSlot(quint32 slot, const QByteArray &record)
{
    const QByteArray pending = QFile::encodeName(pendingPath(slot));
    if (m_dbKind == FIXED_BLOCKS) {
        if (!m_fixedDb.writeBlock(slot, record))
            return false;
        // Left behind, it would only be put in again, the same, at the next open.
        ::unlink(pending.constData());
        return true;
    }
    return std::rename(pending.constData(), QFile::encodeName(slotPath(slot)).constData()) == 0;
}

QByteArray LastNValuesStorage::fillPendingSlot(quint32 storedCount, quint32 position)
{
    // What a write cut off by the end of the process left beside its slot. A write ends its
    // record's file before it moves "db.index" past the slot: the record beside the newest
    // slot is whole and acknowledged by the position, so it goes in now; the one beside the
    // slot the position names never became part of the ring. A ring of one slot has no move
    // to tell the two apart, and keeps the value it has.
    QByteArray record;
    const quint32 newest = (position + storedCount - 1) % storedCount;
    if (storedCount > 1
        && (!readSmallFile(pendingPath(newest), maxSlotBytes, record) || record.isEmpty()
            || (m_dbKind == FIXED_BLOCKS && record.size() != int(m_fixedDb.blockSize()))))
        record.clear();
    // A slot that refuses it still shows it; the next open tries again.
    if (!record.isEmpty())
        fillSlot(newest, record);
    ::unlink(QFile::encodeName(pendingPath(position)).constData());
    return record;
}

bool LastNValuesStorage::create(int storedCount)
{
    if (m_opened || !m_config.isValid() || storedCount < 0
        || storedCount > SensorStorageTypes::maxStoredValuesCount
        || QFileInfo::exists(filePath(QLatin1String(indexFileName))))
        return false;
    const quint32 n = storedCount == 0 ? 1 : quint32(storedCount);
    const bool fixed = sensor().type.hasFixedSize();
    const QByteArray placeholder = placeholderRecord(effectiveValueType(), m_codec);
    if (placeholder.isEmpty())
        return false;
    QSettings &settings = m_config.dbSettings();
    settings.setValue(QStringLiteral("stored_count"), QString::number(n));
    settings.setValue(QStringLiteral("db_type"),
                      fixed ? QStringLiteral("fixed_blocks") : QStringLiteral("files"));
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return false;
    m_dbKind = fixed ? FIXED_BLOCKS : FILES;
    if (fixed) {
        const std::vector<quint32> notes = StoredValueCodec::fixedBlocksNoteSizes(effectiveValueType());
        if (notes.empty() || !m_fixedDb.create(filePath(QLatin1String(dataFileName)), notes)
            || !m_fixedDb.appendBlocks(n, placeholder)) {
            m_fixedDb.close();
            return false;
        }
    } else {
        for (quint32 slot = 0; slot < n; ++slot) {
            if (!writeNewFile(slotPath(slot), placeholder))
                return false;
        }
    }
    if (!writePosition(0)) {
        m_fixedDb.close();
        return false;
    }
    m_cache.clear();
    m_cache.reserve(int(n));
    for (quint32 i = 0; i < n; ++i)
        m_cache.append(placeholder);
    m_storedCount = n;
    m_position = 0;
    m_opened = true;
    return true;
}

bool LastNValuesStorage::open()
{
    if (m_opened || !m_config.isValid())
        return false;
    QSettings &settings = m_config.dbSettings();
    settings.sync();
    quint32 n = 0;
    if (!readStoredCount(settings.value(QStringLiteral("stored_count")), false, n))
        return false;
    // The position: plain decimal digits below N. A leftover "db.index.new" of a write that
    // never ended is not looked at.
    QByteArray text;
    if (!readSmallFile(filePath(QLatin1String(indexFileName)), 16, text) || text.isEmpty())
        return false;
    quint64 position = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        position = position * 10 + quint64(c - '0');
    }
    if (position >= n)
        return false;
    const QByteArray placeholder = placeholderRecord(effectiveValueType(), m_codec);
    m_dbKind = settings.value(QStringLiteral("db_type")).toString() == QLatin1String("fixed_blocks")
        ? FIXED_BLOCKS : FILES;
    if (m_dbKind == FIXED_BLOCKS) {
        if (!m_fixedDb.open(filePath(QLatin1String(dataFileName))))
            return false;
        if (m_fixedDb.noteSizes() != StoredValueCodec::fixedBlocksNoteSizes(effectiveValueType())
            || (m_fixedDb.blocksCount() < n
                && !m_fixedDb.appendBlocks(n - m_fixedDb.blocksCount(), placeholder))) {
            // A file short of N blocks gets placeholders for the slots it lacks, so every
            // slot can be written; one of another layout is refused.
            m_fixedDb.close();
            return false;
        }
    }
    const QByteArray pending = fillPendingSlot(n, quint32(position));
    m_cache.clear();
    m_cache.reserve(int(n));
    QByteArray record;
    for (quint32 i = 0; i < n; ++i) {
        const quint32 slot = quint32((i + position) % n);
        if (i == n - 1 && !pending.isEmpty()) {
            record = pending;
        } else if (m_dbKind == FIXED_BLOCKS) {
            if (!m_fixedDb.readBlock(slot, record))
                record.clear();
        } else if (!readSmallFile(slotPath(slot), maxSlotBytes, record)) {
            record.clear();
        }
        m_cache.append(record);
    }
    m_storedCount = n;
    m_position = quint32(position);
    m_opened = true;
    return true;
}

void LastNValuesStorage::close()
{
    m_opened = false;
    m_storedCount = 0;
    m_position = 0;
    m_cache.clear();
    m_fixedDb.close();
}

SensorValue *LastNValuesStorage::sampleAt(quint64 index)
{
    // A slot that could not be read at open holds no record and reads as no value.
    if (!m_opened || index >= m_storedCount || m_cache.at(int(index)).isEmpty())
        return nullptr;
    return StoredValueCodec::fromRecord(effectiveValueType(), m_cache.at(int(index)));
}

bool LastNValuesStorage::writeSample(const SensorValue *value)
{
    if (!m_opened || refusesType(value, sensor()))
        return false;
    bool hasTime = false;
    qint64 time = 0;
    const QByteArray record = m_codec.toRecord(value, hasTime, time);
    if (record.isEmpty() || (m_dbKind == FILES && record.size() > maxSlotBytes))
        return false;
    // The oldest value stays in its slot until "db.index" has moved past it: the new record
    // waits beside the slot until then. A kill before the move leaves the ring as it was; one
    // after it leaves the record whole beside the slot, and the next open puts it in. Either
    // way the positions keep their order, oldest first.
    const quint32 slot = m_position;
    const QByteArray pending = QFile::encodeName(pendingPath(slot));
    if (!writeNewFile(pendingPath(slot), record)) {
        ::unlink(pending.constData());
        return false;
    }
    crashPoint("lastNStorage.slot.tempWritten");
    const quint32 next = (slot + 1) % m_storedCount;
    if (!writePosition(next)) {
        ::unlink(pending.constData());
        return false;
    }
    crashPoint("lastNStorage.write.indexWritten");
    if (!fillSlot(slot, record)) {
        // The position goes back, so the ring stays as it was. Should that fail as well, the
        // record stays beside its slot and the next open puts it in.
        if (writePosition(slot))
            ::unlink(pending.constData());
        return false;
    }
    crashPoint("lastNStorage.write.slotWritten");
    m_position = next;
    m_cache.removeFirst();
    m_cache.append(record);
    static const QMetaMethod signal = QMetaMethod::fromSignal(&ISensorStorage::newValueWritten);
    if (isSignalConnected(signal)) {
        const std::unique_ptr<SensorValue> written(
            StoredValueCodec::fromRecord(effectiveValueType(), record));
        if (written)
            emit newValueWritten(written.get());
    }
    return true;
}

LastNValuesInMemoryStorage::LastNValuesInMemoryStorage(const QString &folderPath,
                                                       const QUuid &deviceId,
                                                       const QByteArray &deviceName,
                                                       const SensorDef &sensor,
                                                       int timestampRule, QObject *parent)
    : BaseFSSensorStorage(folderPath, deviceId, deviceName, sensor, SensorStorageTypes::MEMORY,
                          timestampRule, parent)
{
}

bool LastNValuesInMemoryStorage::create(int storedCount)
{
    if (m_opened || !m_config.isValid() || storedCount < 0
        || storedCount > SensorStorageTypes::maxStoredValuesCount)
        return false;
    const quint32 n = storedCount == 0 ? 1 : quint32(storedCount);
    QSettings &settings = m_config.dbSettings();
    settings.setValue(QStringLiteral("stored_count"), QString::number(n));
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return false;
    return open();
}

bool LastNValuesInMemoryStorage::open()
{
    if (m_opened || !m_config.isValid())
        return false;
    QSettings &settings = m_config.dbSettings();
    settings.sync();
    quint32 n = 0;
    if (!readStoredCount(settings.value(QStringLiteral("stored_count")), true, n)) {
        // Text that is no count is taken as none (one value); a count beyond the bound is
        // refused rather than filling memory.
        const QString text = settings.value(QStringLiteral("stored_count")).toString();
        bool number = false;
        text.toULongLong(&number);
        if (number)
            return false;
        n = 1;
    }
    const QByteArray placeholder = placeholderRecord(effectiveValueType(), m_codec);
    if (placeholder.isEmpty())
        return false;
    m_values.clear();
    m_values.reserve(int(n));
    for (quint32 i = 0; i < n; ++i)
        m_values.append(placeholder);
    m_opened = true;
    return true;
}

void LastNValuesInMemoryStorage::close()
{
    m_values.clear();
    m_opened = false;
}

SensorValue *LastNValuesInMemoryStorage::sampleAt(quint64 index)
{
    if (!m_opened || index >= quint64(m_values.size()))
        return nullptr;
    return StoredValueCodec::fromRecord(effectiveValueType(), m_values.at(int(index)));
}

bool LastNValuesInMemoryStorage::writeSample(const SensorValue *value)
{
    if (!m_opened || refusesType(value, sensor()))
        return false;
    bool hasTime = false;
    qint64 time = 0;
    const QByteArray record = m_codec.toRecord(value, hasTime, time);
    if (record.isEmpty())
        return false;
    if (!m_values.isEmpty())
        m_values.removeFirst();
    m_values.append(record);
    static const QMetaMethod signal = QMetaMethod::fromSignal(&ISensorStorage::newValueWritten);
    if (isSignalConnected(signal)) {
        const std::unique_ptr<SensorValue> written(
            StoredValueCodec::fromRecord(effectiveValueType(), record));
        if (written)
            emit newValueWritten(written.get());
    }
    return true;
}
