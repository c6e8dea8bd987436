#pragma once

#include "sensorstorage.h"
#include "sensorvalue.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace PagedArrayMemory {
// Pages of at least 2 MiB are aligned to 2 MiB and offered to the kernel as huge pages, so that
// filling millions of entries takes a page fault per 2 MiB rather than per 4 KiB.
void *allocate(size_t bytes);
void release(void *page, size_t bytes);
} // namespace PagedArrayMemory

// Plain numbers in pages (of 1024 unless told), so that growing never copies what is held
// and never needs twice the memory for a moment.
template<typename T, quint64 PageSize = 1024>
class PagedArray
{
public:
    static constexpr quint64 pageSize = PageSize;

    PagedArray() = default;
    PagedArray(const PagedArray &) = delete;
    PagedArray &operator=(const PagedArray &) = delete;
    PagedArray(PagedArray &&other) noexcept { swap(other); }
    PagedArray &operator=(PagedArray &&other) noexcept
    {
        clear();
        swap(other);
        return *this;
    }
    ~PagedArray() { clear(); }

    void append(T value)
    {
        if (m_count % pageSize == 0)
            m_pages.push_back(static_cast<T *>(PagedArrayMemory::allocate(sizeof(T) * pageSize)));
        m_pages.back()[m_count % pageSize] = value;
        ++m_count;
    }
    T at(quint64 i) const { return m_pages[size_t(i / pageSize)][i % pageSize]; }
    T back() const { return at(m_count - 1); }
    void pop_back()
    {
        --m_count;
        if (m_count % pageSize == 0) {
            PagedArrayMemory::release(m_pages.back(), sizeof(T) * pageSize);
            m_pages.pop_back();
        }
    }
    bool empty() const { return m_count == 0; }
    quint64 count() const { return m_count; }
    quint64 pageCount() const { return quint64(m_pages.size()); }
    void clear()
    {
        for (T *page : m_pages)
            PagedArrayMemory::release(page, sizeof(T) * pageSize);
        m_pages.clear();
        m_count = 0;
    }

private:
    void swap(PagedArray &other) noexcept
    {
        std::swap(m_count, other.m_count);
        m_pages.swap(other.m_pages);
    }

    quint64 m_count = 0;
    std::vector<T *> m_pages;
};

// Single-file databases of numbered blocks that the local sensor storages keep their values
// in. Both are append-only in normal use, and both write each appended block to the kernel in
// one write() before they report it stored, so a value they acknowledged survives the end of
// the process. A torn tail (the end of a block that never reached the file) never makes a file
// unreadable: the whole blocks before it open, and the tail is cut off before anything is
// written after it.

// Blocks of one size, made of "notes" whose sizes are declared in a header under a SHA-1
// digest: "QvtnDBFB", note count, note sizes, digest, then the blocks back to back.
class DBDriverFixedBlocks final
{
public:
    DBDriverFixedBlocks() = default;
    ~DBDriverFixedBlocks() { close(); }
    DBDriverFixedBlocks(const DBDriverFixedBlocks &) = delete;
    DBDriverFixedBlocks &operator=(const DBDriverFixedBlocks &) = delete;

    static constexpr char magic[] = "QvtnDBFB";

    bool create(const QString &path, const std::vector<quint32> &noteSizes);
    bool open(const QString &path);   // an existing regular file only
    void close();

    bool isOpened() const { return m_fd >= 0; }
    quint64 blocksCount() const { return m_blocksCount; }
    const std::vector<quint32> &noteSizes() const { return m_noteSizes; }
    quint32 blockSize() const { return m_blockSize; }
    quint32 headerSize() const { return m_headerSize; }

    bool readBlock(quint64 index, QByteArray &data) const;
    bool readNote(quint64 blockIndex, quint32 noteIndex, void *out) const;
    // count whole blocks from first into out (count × blockSize bytes), in one read.
    bool readBlocks(quint64 first, quint64 count, char *out) const;
    bool writeBlock(quint64 index, const QByteArray &data);
    bool appendBlock(const QByteArray &data);
    bool appendBlock(const char *data, quint32 size);
    bool appendBlocks(quint64 n, const QByteArray &data);
    // Whole blocks back to back, written with one write().
    bool appendRawBlocks(const char *data, quint64 count);
    bool appendEmptyBlock();
    bool writeNoteInLastBlock(quint32 noteIndex, const void *data);
    // Drops the blocks from count on.
    bool truncate(quint64 count);

private:
    quint64 blockOffset(quint64 index) const { return m_headerSize + index * m_blockSize; }
    bool cutTornTail();
    bool readHeader();
    void setNotes(const std::vector<quint32> &noteSizes);

    std::vector<quint32> m_noteSizes;
    std::vector<quint64> m_noteOffsets;
    quint32 m_blockSize = 0;
    quint32 m_headerSize = 0;
    quint64 m_blocksCount = 0;
    int m_fd = -1;
    bool m_tornTail = false;   // bytes after the last whole block, cut before the next write
};

// Blocks that carry their own length: "QvtnDBCB", then per block a 4-byte length and its data.
class DBDriverChainedBlocks final
{
public:
    DBDriverChainedBlocks() = default;
    ~DBDriverChainedBlocks() { close(); }
    DBDriverChainedBlocks(const DBDriverChainedBlocks &) = delete;
    DBDriverChainedBlocks &operator=(const DBDriverChainedBlocks &) = delete;

    static constexpr char magic[] = "QvtnDBCB";

    bool create(const QString &path);
    // An existing regular file only. A last block cut short by the end of the file is cut off.
    bool open(const QString &path);
    void close();

    bool isOpened() const { return m_fd >= 0; }
    quint64 blocksCount() const { return m_blockSizes.count(); }
    quint32 blockSizeAt(quint64 index) const;

    bool readBlock(quint64 index, QByteArray &data) const;
    // The first size bytes of a block (fewer when the block is shorter).
    bool readBlockStart(quint64 index, quint32 size, QByteArray &data) const;
    bool appendBlock(const QByteArray &data);
    bool appendBlock(const char *data, quint32 size);
    bool removeLastBlock();   // cuts the file back to the end of the block before it

private:
    static constexpr quint64 groupSize = 64;
    quint64 dataOffset(quint64 index) const;   // where a block's data starts
    void addBlock(quint64 lengthPos, quint32 size);

    // The length of every block, and where every 64th block's length field starts: 4 bytes
    // and a sixteenth per block in memory, and a block's place is at most 63 sums away.
    PagedArray<quint32, 524288> m_blockSizes;
    PagedArray<quint64> m_groupStarts;
    std::vector<char> m_block;   // the length and data of the block being appended
    quint64 m_writePos = 0;
    int m_fd = -1;
};

// The byte form in which a local storage keeps one value after its time-stamp rule: an
// optional 8-byte time stamp, then the elements (numeric) or each element's text and a 0 byte.
class StoredValueCodec final
{
public:
    explicit StoredValueCodec(int timestampRule) : m_timestampRule(timestampRule) {}

    void timestampFor(const SensorValue *value, bool &hasTime, qint64 &time) const;
    // Empty when the value cannot be stored (no time and no elements, or a text element with
    // a 0 byte in it, which the record's form cannot carry).
    QByteArray toRecord(const SensorValue *value, bool &hasTime, qint64 &time) const;
    // The same into a buffer the caller keeps between values; false for an empty record.
    bool toRecord(const SensorValue *value, bool &hasTime, qint64 &time, QByteArray &record) const;
    static SensorValue *fromRecord(const SensorDef::Type &type, const QByteArray &record);
    // The value of a record appended to out; a numeric one is made in out's own memory, so a
    // run of records costs no allocation per value. False when the record does not parse.
    static bool appendFromRecord(const SensorDef::Type &type, const char *record, quint32 size,
                                 PagedPointerArray<SensorValue> &out);
    // The values of count consecutive blocks of db from first, appended to out, read in runs of
    // blocks. Where a run cannot be read the rest is read with oneByOne, so that the values
    // before an unreadable one are kept; the values end at the first that does not parse.
    static void appendFixedBlocks(const DBDriverFixedBlocks &db, const SensorDef::Type &type,
                                  quint64 first, quint64 count, PagedPointerArray<SensorValue> &out,
                                  const std::function<SensorValue *(quint64)> &oneByOne);
    // The note sizes of fixed blocks for values of a type; empty for packets and text.
    static std::vector<quint32> fixedBlocksNoteSizes(const SensorDef::Type &type);

private:
    int m_timestampRule;
};
