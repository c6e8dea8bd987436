#pragma once

#include "blockfiles.h"

#include <QObject>

#include <memory>
#include <vector>

// Plain 64-bit numbers in pages of 1024, so that growing never copies what is held.
template<typename T>
class PagedArray
{
public:
    static constexpr quint64 pageSize = 1024;

    void append(T value)
    {
        if (m_count % pageSize == 0)
            m_pages.emplace_back(new T[pageSize]);
        m_pages.back()[m_count % pageSize] = value;
        ++m_count;
    }
    T at(quint64 i) const { return m_pages[size_t(i / pageSize)][i % pageSize]; }
    quint64 count() const { return m_count; }
    quint64 pageCount() const { return quint64(m_pages.size()); }
    void clear()
    {
        m_pages.clear();
        m_count = 0;
    }

private:
    quint64 m_count = 0;
    std::vector<std::unique_ptr<T[]>> m_pages;
};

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
