/*
 * Finds the sample that belongs to a global time, using a file of 16-byte entries mirrored in
 * memory. Changes go to the file first and reach memory when that succeeded, so both hold the same
 * entries in the same order, and searches need no disk access. The search relies on times that
 * never descend.
 */
#include "gtimeindex.h"

#include <QtEndian>

namespace {

constexpr quint64 loadChunkEntries = 64 * 1024;   // 1 MiB of entries per read at open

} // namespace

DBDriverGTimeIndex::DBDriverGTimeIndex() = default;

DBDriverGTimeIndex::~DBDriverGTimeIndex()
{
    close();
}

const std::vector<quint32> &DBDriverGTimeIndex::noteSizes()
{
    // Two 8-byte fields, time and sample index. The same list sets the layout of a new file and
    // checks that of an existing one.
    static const std::vector<quint32> sizes{8, 8};
    return sizes;
}

bool DBDriverGTimeIndex::create(const QString &path)
{
    close();
    return m_db.create(path, noteSizes());
}

bool DBDriverGTimeIndex::open(const QString &path)
{
    close();
    if (!m_db.open(path))
        return false;
    if (m_db.noteSizes() != noteSizes()) {
        m_db.close();
        return false;
    }
    std::vector<char> buffer(size_t(loadChunkEntries * 16));
    const quint64 total = m_db.blocksCount();
    for (quint64 first = 0; first < total; first += loadChunkEntries) {
        // The last read may be short: 70000 entries are read as 65536 and then 4464.
        const quint64 n = qMin(loadChunkEntries, total - first);
        if (!m_db.readBlocks(first, n, buffer.data())) {
            close();
            return false;
        }
        for (quint64 i = 0; i < n; ++i) {
            // The time fills bytes 0 to 7 and the index bytes 8 to 15, little-endian whatever the
            // host's byte order.
            m_times.append(qFromLittleEndian<qint64>(buffer.data() + 16 * i));
            m_sampleIndexes.append(qFromLittleEndian<quint64>(buffer.data() + 16 * i + 8));
        }
    }
    return true;
}

void DBDriverGTimeIndex::close()
{
    if (!m_db.isOpened())
        return;
    m_db.close();
    m_times.clear();
    m_sampleIndexes.clear();
}

bool DBDriverGTimeIndex::append(qint64 globalTime, quint64 sampleIndex)
{
    char entry[16];
    qToLittleEndian<qint64>(globalTime, entry);
    qToLittleEndian<quint64>(sampleIndex, entry + 8);
    if (!m_db.appendRawBlocks(entry, 1))
        return false;
    m_times.append(globalTime);
    m_sampleIndexes.append(sampleIndex);
    return true;
}

// Writes the run in one call, with sample indexes counting up: times 10 and 20 from index 5 become
// (10, 5) and (20, 6).
bool DBDriverGTimeIndex::appendRun(const qint64 *times, quint64 count, quint64 firstSampleIndex)
{
    std::vector<char> entries(size_t(count * 16));
    for (quint64 i = 0; i < count; ++i) {
        qToLittleEndian<qint64>(times[i], entries.data() + 16 * i);
        qToLittleEndian<quint64>(firstSampleIndex + i, entries.data() + 16 * i + 8);
    }
    if (!m_db.appendRawBlocks(entries.data(), count))
        return false;
    for (quint64 i = 0; i < count; ++i) {
        m_times.append(times[i]);
        m_sampleIndexes.append(firstSampleIndex + i);
    }
    return true;
}

bool DBDriverGTimeIndex::truncate(quint64 count)
{
    if (count > m_times.count() || !m_db.truncate(count))
        return false;
    if (count == m_times.count())
        return true;
    // The kept entries are copied into new arrays, so the cost grows with what remains.
    PagedArray<qint64> times;
    PagedArray<quint64> indexes;
    for (quint64 k = 0; k < count; ++k) {
        times.append(m_times.at(k));
        indexes.append(m_sampleIndexes.at(k));
    }
    m_times = std::move(times);
    m_sampleIndexes = std::move(indexes);
    return true;
}

quint64 DBDriverGTimeIndex::findByGlobalTime(qint64 globalTime) const
{
    // The first entry whose time is after globalTime, by halving; the answer is the one before.
    quint64 lo = 0;
    quint64 n = m_times.count();
    while (n > 0) {
        const quint64 half = n / 2;
        if (m_times.at(lo + half) <= globalTime) {
            lo += half + 1;
            n -= half + 1;
        } else {
            n = half;
        }
    }
    // For times 10, 20, 20, 30 and a query of 20, lo ends at 3 and entry 2 answers, so the last of
    // equal times wins. A query before the first entry, or an empty index, gives 0.
    return lo == 0 ? 0 : m_sampleIndexes.at(lo - 1);
}
