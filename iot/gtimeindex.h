#pragma once

#include "blockfiles.h"

#include <QObject>

#include <memory>
#include <vector>

// The index from global time to sample position beside a storage's data file: a fixed-blocks
// file of entries (time, sample index), 8 and 8 bytes, all of it held in memory while open.
class DBDriverGTimeIndex : public QObject
{
    Q_OBJECT
public:
    DBDriverGTimeIndex();
    ~DBDriverGTimeIndex() override;

    bool create(const QString &path);
    // Refuses a file whose notes are not 8 and 8.
    bool open(const QString &path);
    void close();
    bool isOpened() const { return m_db.isOpened(); }

    quint64 count() const { return m_times.count(); }
    qint64 timeAt(quint64 k) const { return m_times.at(k); }
    quint64 sampleIndexAt(quint64 k) const { return m_sampleIndexes.at(k); }

    // One entry in one write().
    bool append(qint64 globalTime, quint64 sampleIndex);
    // Many entries in one write(): times[i] gets the sample index firstSampleIndex + i.
    bool appendRun(const qint64 *times, quint64 count, quint64 firstSampleIndex);
    bool truncate(quint64 count);   // drops the entries from count on

    // The sample index of the last entry whose time is at most globalTime; 0 before the first
    // entry and in an empty index.
    quint64 findByGlobalTime(qint64 globalTime) const;

    static const std::vector<quint32> &noteSizes();

private:
    DBDriverFixedBlocks m_db;
    PagedArray<qint64> m_times;
    PagedArray<quint64> m_sampleIndexes;
};
