/*
 * Keeps runs of bytes as numbered blocks in two file formats, one with equal blocks and one with a
 * length before each block, and turns sensor values into such blocks and back. A driver becomes
 * usable through create or open, which fill its block count and positions in memory; later calls
 * work from those numbers and do not measure the file again. An append writes at the remembered
 * end and changes the numbers only once the write succeeded, cutting the file back otherwise. The
 * codec puts an optional time before the value bytes, and for long runs reads many equal blocks at
 * once into a paged array.
 */
#include "blockfiles.h"

#include "sensorstorage.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <limits>
#include <memory>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// Before C++17 a static constexpr array needs a definition outside its class as soon as its
// address is used, as the memcmp and write calls below do.
constexpr char DBDriverFixedBlocks::magic[];
constexpr char DBDriverChainedBlocks::magic[];

namespace {

constexpr int magicSize = 8;
// The length of a SHA-1 digest. The fixed header is magic 8 + count 4 + 4 per note + digest 20,
// which gives the 32 + 4 * count used below.
constexpr int digestSize = 20;
constexpr qint64 scanChunk = 1024 * 1024;

// Opens an existing regular file for reading and writing. O_NONBLOCK keeps a FIFO at the path
// from blocking the open; it is refused right after by its type.
int openExisting(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NOCTTY stops a terminal device at this path from becoming the process's controlling
    // terminal, and O_CLOEXEC keeps the descriptor out of programs started later.
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st;
    // The type is asked of the open descriptor, not of the path, so the answer is about the very
    // file that was opened.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// O_EXCL makes this fail when the path already exists, so creating a storage cannot overwrite
// another one. The umask still narrows the 0666 mode.
int createNew(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    return ::open(name.constData(), O_RDWR | O_CLOEXEC | O_CREAT | O_EXCL | O_NOCTTY, 0666);
}

// Gives -1 on failure, so callers must test the signed result before they convert it to an
// unsigned size.
qint64 fileSize(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? qint64(st.st_size) : -1;
}

// One pread, repeated only when a signal cut it; true when all size bytes came.
bool readAt(int fd, quint64 pos, void *out, quint64 size)
{
    char *p = static_cast<char *>(out);
    while (size > 0) {
        const ssize_t got = ::pread(fd, p, size_t(size), off_t(pos));
        if (got < 0 && errno == EINTR)
            continue;
        // A read may also bring fewer bytes than asked: with 100 wanted and 60 read, the next turn
        // asks for 40 at pos + 60. Zero means the end of the file and counts as failure, with out
        // possibly filled in part.
        if (got <= 0)
            return false;
        p += got;
        pos += quint64(got);
        size -= quint64(got);
    }
    return true;
}

// One pwrite of the whole buffer. A short write (a full disk, a file size limit) is a failure:
// the caller cuts the file back to where it was, so no partial block stays behind.
bool writeAt(int fd, quint64 pos, const void *data, quint64 size)
{
    for (;;) {
        // The offset is given with the call, so neither reads nor writes depend on the
        // descriptor's own file position.
        const ssize_t put = ::pwrite(fd, data, size_t(size), off_t(pos));
        if (put < 0 && errno == EINTR)
            continue;
        return put >= 0 && quint64(put) == size;
    }
}

bool cutTo(int fd, quint64 size)
{
    int result;
    do {
        result = ::ftruncate(fd, off_t(size));
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

} // namespace

namespace {
constexpr size_t hugePage = 2 * 1024 * 1024;
}

// Sizes that are a whole multiple of 2 MiB get their own aligned mapping; the rest come from
// operator new. The size alone decides, and release repeats the same test, so both must change
// together.
void *PagedArrayMemory::allocate(size_t bytes)
{
    if (bytes < hugePage || bytes % hugePage != 0)
        return ::operator new(bytes);
    // Mapped with room to align, then trimmed to exactly the aligned pages.
    void *mapped = ::mmap(nullptr, bytes + hugePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure with MAP_FAILED, not null. Throwing bad_alloc makes both branches fail
    // in the same way for the caller.
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    char *const start = static_cast<char *>(mapped);
    // Rounds up to the next 2 MiB boundary. For bytes = 0x200000 and a mapping at 0x300000,
    // aligned is 0x400000; the 0x100000 bytes before it and the 0x100000 bytes after 0x600000 are
    // given back.
    char *const aligned = reinterpret_cast<char *>(
        (reinterpret_cast<quintptr>(start) + hugePage - 1) & ~quintptr(hugePage - 1));
    if (aligned != start)
        ::munmap(start, size_t(aligned - start));
    const size_t tail = size_t(start + bytes + hugePage - (aligned + bytes));
    if (tail)
        ::munmap(aligned + bytes, tail);
#ifdef MADV_HUGEPAGE
    ::madvise(aligned, bytes, MADV_HUGEPAGE);
#endif
    return aligned;
}

// Must get the same byte count as allocate did: it picks the matching way to free, and after the
// trimming the mapping is exactly that long.
void PagedArrayMemory::release(void *page, size_t bytes)
{
    if (bytes < hugePage || bytes % hugePage != 0)
        ::operator delete(page);
    else
        ::munmap(page, bytes);
}

// --- fixed blocks ------------------------------------------------------------------------

void DBDriverFixedBlocks::setNotes(const std::vector<quint32> &noteSizes)
{
    // Each note's offset is the sum of the sizes before it. Sizes 8, 4, 4 give offsets 0, 8, 12, a
    // block of 16 bytes and a header of 32 + 12 = 44. Callers have already checked that the sum is
    // above zero and fits 32 bits.
    m_noteSizes = noteSizes;
    m_noteOffsets.assign(noteSizes.size(), 0);
    quint64 sum = 0;
    for (size_t j = 0; j < noteSizes.size(); ++j) {
        m_noteOffsets[j] = sum;
        sum += noteSizes[j];
    }
    m_blockSize = quint32(sum);
    m_headerSize = quint32(32 + 4 * noteSizes.size());
}

bool DBDriverFixedBlocks::create(const QString &path, const std::vector<quint32> &noteSizes)
{
    if (isOpened() || noteSizes.empty())
        return false;
    quint64 sum = 0;
    for (quint32 size : noteSizes) {
        if (size == 0)
            return false;
        sum += size;
    }
    // The sum is kept in 64 bits so that it can be compared before it is narrowed. The limit on
    // the count keeps 32 + 4 * count within 32 bits as well.
    if (sum > 0xFFFFFFFFu || noteSizes.size() > 0x3FFFFFF0u)
        return false;
    const int fd = createNew(path);
    if (fd < 0)
        return false;
    QByteArray header(magic, magicSize);
    uchar word[4];
    qToLittleEndian<quint32>(quint32(noteSizes.size()), word);
    header.append(reinterpret_cast<const char *>(word), 4);
    for (quint32 size : noteSizes) {
        qToLittleEndian<quint32>(size, word);
        header.append(reinterpret_cast<const char *>(word), 4);
    }
    // The digest covers the magic, the count and the sizes, in the order readHeader feeds them to
    // its own hash. A change to the header layout has to be made in both places.
    header += QCryptographicHash::hash(header, QCryptographicHash::Sha1);
    if (!writeAt(fd, 0, header.constData(), quint64(header.size()))) {
        ::close(fd);
        return false;
    }
    // The members are set only after the header was written, so a failed create leaves the object
    // closed.
    m_fd = fd;
    setNotes(noteSizes);
    m_blocksCount = 0;
    m_tornTail = false;
    return true;
}

bool DBDriverFixedBlocks::readHeader()
{
    char head[magicSize + 4];
    if (!readAt(m_fd, 0, head, sizeof head) || std::memcmp(head, magic, magicSize) != 0)
        return false;
    const quint32 count = qFromLittleEndian<quint32>(head + magicSize);
    if (count == 0)
        return false;
    // Three notes, for example, need a file of at least 32 + 12 = 44 bytes.
    const qint64 size = fileSize(m_fd);
    // The header must fit the file before its sizes are read (a count of four thousand
    // millions in a small file asks for no memory).
    if (size < 0 || quint64(size) < 32 + 4 * quint64(count))
        return false;
    QByteArray sizes(int(4 * count), Qt::Uninitialized);
    if (!readAt(m_fd, sizeof head, sizes.data(), quint64(sizes.size())))
        return false;
    char digest[digestSize];
    if (!readAt(m_fd, sizeof head + quint64(sizes.size()), digest, digestSize))
        return false;
    // A damaged count or size would shift every block boundary, so the header is compared with its
    // digest before any of the sizes is used.
    QCryptographicHash sha1(QCryptographicHash::Sha1);
    sha1.addData(head, sizeof head);
    sha1.addData(sizes);
    if (sha1.result() != QByteArray::fromRawData(digest, digestSize))
        return false;
    std::vector<quint32> noteSizes(count);
    quint64 sum = 0;
    for (quint32 j = 0; j < count; ++j) {
        noteSizes[j] = qFromLittleEndian<quint32>(sizes.constData() + 4 * j);
        sum += noteSizes[j];
    }
    // This system never declares a note of 0 bytes; a block of 0 bytes has no count.
    if (sum == 0 || sum > 0xFFFFFFFFu)
        return false;
    setNotes(noteSizes);
    // The number of blocks is not stored but follows from the file size. With a header of 44,
    // blocks of 16 and a file of 100 bytes, 56 bytes of data make 3 blocks and 8 bytes left over,
    // which set the torn mark.
    const quint64 data = quint64(size) - m_headerSize;
    m_blocksCount = data / m_blockSize;
    m_tornTail = data % m_blockSize != 0;
    return true;
}

bool DBDriverFixedBlocks::open(const QString &path)
{
    if (isOpened())
        return false;
    m_fd = openExisting(path);
    if (m_fd < 0)
        return false;
    // readHeader works through m_fd, so the descriptor is stored first; on failure close puts the
    // object back to its closed state.
    if (!readHeader()) {
        close();
        return false;
    }
    return true;
}

void DBDriverFixedBlocks::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_noteSizes.clear();
    m_noteOffsets.clear();
    m_blockSize = 0;
    m_headerSize = 0;
    m_blocksCount = 0;
    m_tornTail = false;
}

bool DBDriverFixedBlocks::readBlock(quint64 index, QByteArray &data) const
{
    // The count covers whole blocks only, so a torn tail cannot be read as a block.
    if (!isOpened() || index >= m_blocksCount)
        return false;
    data.resize(int(m_blockSize));
    return readAt(m_fd, blockOffset(index), data.data(), m_blockSize);
}

// The caller's out must have room for the full size of that note, since no length is passed in.
bool DBDriverFixedBlocks::readNote(quint64 blockIndex, quint32 noteIndex, void *out) const
{
    if (!isOpened() || blockIndex >= m_blocksCount || noteIndex >= m_noteSizes.size())
        return false;
    return readAt(m_fd, blockOffset(blockIndex) + m_noteOffsets[noteIndex], out,
                  m_noteSizes[noteIndex]);
}

bool DBDriverFixedBlocks::readBlocks(quint64 first, quint64 count, char *out) const
{
    // Testing first on its own keeps the subtraction from wrapping, and no sum of first and count
    // is formed that could overflow. With 10 blocks, first 8 and count 3 is refused, while first
    // 10 and count 0 succeeds.
    if (!isOpened() || first > m_blocksCount || count > m_blocksCount - first)
        return false;
    return count == 0 || readAt(m_fd, blockOffset(first), out, count * m_blockSize);
}

// Replaces a block that already exists; the index check means it cannot make the file longer.
bool DBDriverFixedBlocks::writeBlock(quint64 index, const QByteArray &data)
{
    if (!isOpened() || index >= m_blocksCount || quint64(data.size()) != m_blockSize)
        return false;
    return writeAt(m_fd, blockOffset(index), data.constData(), m_blockSize);
}

// Removes what lies behind the last whole block: the 100-byte file above becomes 92 bytes. If the
// cut fails the mark stays set, so the next append tries again.
bool DBDriverFixedBlocks::cutTornTail()
{
    if (!m_tornTail)
        return true;
    if (!cutTo(m_fd, blockOffset(m_blocksCount)))
        return false;
    m_tornTail = false;
    return true;
}

// The other append methods end here. The count grows only after the whole write, and a failed
// write is cut back to the old end, so that count and file keep agreeing. Data must hold count *
// m_blockSize bytes.
bool DBDriverFixedBlocks::appendRawBlocks(const char *data, quint64 count)
{
    if (!isOpened() || !cutTornTail())
        return false;
    if (count == 0)
        return true;
    const quint64 end = blockOffset(m_blocksCount);
    if (!writeAt(m_fd, end, data, count * m_blockSize)) {
        cutTo(m_fd, end);
        return false;
    }
    m_blocksCount += count;
    return true;
}

bool DBDriverFixedBlocks::appendBlock(const QByteArray &data)
{
    return appendBlock(data.constData(), quint32(data.size()));
}

bool DBDriverFixedBlocks::appendBlock(const char *data, quint32 size)
{
    if (size != m_blockSize)
        return false;
    return appendRawBlocks(data, 1);
}

bool DBDriverFixedBlocks::appendBlocks(quint64 n, const QByteArray &data)
{
    if (!isOpened() || quint64(data.size()) != m_blockSize)
        return false;
    // Writes the same block n times, one write each. A failure stops the loop but keeps the blocks
    // already added, so after false the caller has to look at the block count.
    for (quint64 i = 0; i < n; ++i) {
        if (!appendRawBlocks(data.constData(), 1))
            return false;
    }
    return true;
}

bool DBDriverFixedBlocks::appendEmptyBlock()
{
    return isOpened() && appendBlock(QByteArray(int(m_blockSize), '\0'));
}

bool DBDriverFixedBlocks::writeNoteInLastBlock(quint32 noteIndex, const void *data)
{
    if (!isOpened() || m_blocksCount == 0 || noteIndex >= m_noteSizes.size())
        return false;
    // With a header of 44, 3 blocks of 16 and a note at offset 8, the write goes to 44 + 32 + 8 =
    // 84.
    return writeAt(m_fd, blockOffset(m_blocksCount - 1) + m_noteOffsets[noteIndex], data,
                   m_noteSizes[noteIndex]);
}

bool DBDriverFixedBlocks::truncate(quint64 count)
{
    // A count equal to the present one is allowed and removes just a torn tail.
    if (!isOpened() || count > m_blocksCount)
        return false;
    if (!cutTo(m_fd, blockOffset(count)))
        return false;
    m_blocksCount = count;
    m_tornTail = false;
    return true;
}

// --- chained blocks ----------------------------------------------------------------------

bool DBDriverChainedBlocks::create(const QString &path)
{
    if (isOpened())
        return false;
    const int fd = createNew(path);
    if (fd < 0)
        return false;
    if (!writeAt(fd, 0, magic, magicSize)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    // The first length field comes directly behind the magic.
    m_writePos = magicSize;
    m_blockSizes.clear();
    m_groupStarts.clear();
    return true;
}

bool DBDriverChainedBlocks::open(const QString &path)
{
    if (isOpened())
        return false;
    const int fd = openExisting(path);
    if (fd < 0)
        return false;
    char head[magicSize];
    const qint64 size = fileSize(fd);
    if (size < magicSize || !readAt(fd, 0, head, magicSize)
        || std::memcmp(head, magic, magicSize) != 0) {
        ::close(fd);
        return false;
    }
    // The length fields are read through a buffer of 1 MiB, so a file of small blocks is read
    // once from start to end; a length that runs past the end of the file ends the scan there.
    m_blockSizes.clear();
    m_groupStarts.clear();
    QByteArray buffer;
    quint64 bufferStart = 0;
    quint64 pos = magicSize;
    const quint64 end = quint64(size);
    // A block is a 4-byte little-endian length followed by its data: a first block of 5 bytes has
    // its length at 8, its data from 12, and the next length at 17. Fewer than 4 bytes left cannot
    // hold a length, so they count as a torn tail.
    while (pos < end && end - pos >= 4) {
        // Refills when the four length bytes are not all in the buffer. The new buffer starts at
        // pos, so a length split across two buffers is read again in one piece.
        if (pos < bufferStart || pos + 4 > bufferStart + quint64(buffer.size())) {
            const quint64 want = qMin<quint64>(scanChunk, end - pos);
            buffer.resize(int(want));
            if (!readAt(fd, pos, buffer.data(), want)) {
                ::close(fd);
                m_blockSizes.clear();
                m_groupStarts.clear();
                return false;
            }
            bufferStart = pos;
        }
        const char *const base = buffer.constData();
        const quint64 bufferEnd = bufferStart + quint64(buffer.size());
        bool cut = false;
        while (pos + 4 <= bufferEnd) {
            const quint32 length = qFromLittleEndian<quint32>(base + (pos - bufferStart));
            // Cannot wrap: the inner loop runs only while pos + 4 is within the buffer, which does
            // not reach past end.
            if (quint64(length) > end - pos - 4) {
                cut = true;
                break;
            }
            addBlock(pos, length);
            // May jump far beyond the buffer; the outer loop then reads from the new position, so
            // the data of large blocks is skipped.
            pos += 4 + quint64(length);
        }
        if (cut)
            break;
    }
    // A last block cut short (an append that never ended) is cut off now: otherwise the next
    // append would leave the torn bytes between two blocks, to be read as a length.
    if (pos != end && !cutTo(fd, pos)) {
        ::close(fd);
        m_blockSizes.clear();
        m_groupStarts.clear();
        return false;
    }
    m_fd = fd;
    m_writePos = pos;
    return true;
}

void DBDriverChainedBlocks::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_blockSizes.clear();
    m_groupStarts.clear();
    m_writePos = 0;
}

void DBDriverChainedBlocks::addBlock(quint64 lengthPos, quint32 size)
{
    // Positions are kept only for the first block of each group, which saves memory with many
    // small blocks. Blocks must be added in file order, since dataOffset relies on it.
    if (m_blockSizes.count() % groupSize == 0)
        m_groupStarts.append(lengthPos);
    m_blockSizes.append(size);
}

// Starts at the group's position and adds up the blocks before index, fewer than groupSize steps.
// For sizes 5, 3, 7 at the start of a file, block 2 has its length at 8 + 9 + 7 = 24 and its data
// at 28. The index must be below blocksCount().
quint64 DBDriverChainedBlocks::dataOffset(quint64 index) const
{
    const quint64 group = index / groupSize;
    quint64 pos = m_groupStarts.at(group);
    for (quint64 k = group * groupSize; k < index; ++k)
        pos += 4 + quint64(m_blockSizes.at(k));
    return pos + 4;
}

// Zero can mean an empty block or an index past the end; callers that need the difference check
// blocksCount() first.
quint32 DBDriverChainedBlocks::blockSizeAt(quint64 index) const
{
    return index < blocksCount() ? m_blockSizes.at(index) : 0;
}

bool DBDriverChainedBlocks::readBlock(quint64 index, QByteArray &data) const
{
    if (!isOpened() || index >= blocksCount())
        return false;
    const quint32 size = blockSizeAt(index);
    if (size > quint32(std::numeric_limits<int>::max()))
        return false;
    data.resize(int(size));
    return size == 0 || readAt(m_fd, dataOffset(index), data.data(), size);
}

// The size is an upper limit: asking for 8 bytes of a 5-byte block succeeds with 5, so callers
// must look at data.size().
bool DBDriverChainedBlocks::readBlockStart(quint64 index, quint32 size, QByteArray &data) const
{
    if (!isOpened() || index >= blocksCount())
        return false;
    size = qMin(size, blockSizeAt(index));
    data.resize(int(size));
    return size == 0 || readAt(m_fd, dataOffset(index), data.data(), size);
}

bool DBDriverChainedBlocks::appendBlock(const QByteArray &data)
{
    return appendBlock(data.constData(), quint32(data.size()));
}

bool DBDriverChainedBlocks::appendBlock(const char *data, quint32 size)
{
    if (!isOpened())
        return false;
    // The length and the data go out in one write(), so a crash leaves a whole block or a torn
    // tail that open cuts off, never a length without its data in the middle of the file.
    m_block.resize(4 + size_t(size));
    qToLittleEndian<quint32>(size, m_block.data());
    // For an empty block data may be null, which memcpy does not accept even for zero bytes.
    if (size)
        std::memcpy(m_block.data() + 4, data, size);
    if (!writeAt(m_fd, m_writePos, m_block.data(), quint64(m_block.size()))) {
        cutTo(m_fd, m_writePos);
        return false;
    }
    // Needs the position of the length field, so it runs before m_writePos moves on.
    addBlock(m_writePos, size);
    m_writePos += quint64(m_block.size());
    return true;
}

bool DBDriverChainedBlocks::removeLastBlock()
{
    if (!isOpened() || m_blockSizes.empty())
        return false;
    // dataOffset points behind the length field; going back 4 bytes removes the field together
    // with its data.
    const quint64 start = dataOffset(blocksCount() - 1) - 4;
    if (!cutTo(m_fd, start))
        return false;
    m_blockSizes.pop_back();
    // Mirrors addBlock: if the remaining count is a multiple of groupSize, the removed block was
    // the first of its group and the group's position must go too.
    if (m_blockSizes.count() % groupSize == 0)
        m_groupStarts.pop_back();
    m_writePos = start;
    return true;
}

// --- stored-value records ----------------------------------------------------------------

void StoredValueCodec::timestampFor(const SensorValue *value, bool &hasTime, qint64 &time) const
{
    switch (m_timestampRule) {
    case SensorStorageTypes::ADD_GLOBAL_TIME:
        hasTime = true;
        // Only a global timestamp of the value itself is kept; a value with another kind of time,
        // or none, gets the current clock time in milliseconds.
        time = value->type().tsType == SensorDef::GLOBAL_TIME
            ? value->timestamp()
            : QDateTime::currentMSecsSinceEpoch();
        break;
    case SensorStorageTypes::DONT_TOUCH:
        hasTime = value->type().hasTimestamp();
        time = hasTime ? value->timestamp() : 0;
        break;
    default:
        hasTime = false;
        time = 0;
        break;
    }
}

// Here an empty array is the sign that the value could not be stored.
QByteArray StoredValueCodec::toRecord(const SensorValue *value, bool &hasTime, qint64 &time) const
{
    QByteArray record;
    toRecord(value, hasTime, time, record);
    return record;
}

// A record is an optional 8-byte little-endian time, then either the raw value bytes or, for text,
// each element closed by a zero byte. A time with the texts "ab" and "c" takes 8 + 3 + 2 = 13
// bytes. An empty record returns false.
bool StoredValueCodec::toRecord(const SensorValue *value, bool &hasTime, qint64 &time,
                                QByteArray &record) const
{
    timestampFor(value, hasTime, time);
    record.resize(hasTime ? 8 : 0);
    if (hasTime)
        qToLittleEndian<qint64>(time, record.data());
    const SensorDef::Type &type = value->type();
    if (type.numType == SensorDef::TEXT) {
        const auto *text = static_cast<const SensorValueText *>(value);
        for (quint32 p = 0; p < value->packetCount(); ++p) {
            for (quint32 d = 0; d < type.dim; ++d) {
                const QByteArray element = text->textAt(int(d), int(p));
                // A zero inside an element would later be read as its end and shift the elements
                // after it, so the whole value is refused.
                if (element.contains('\0')) {
                    record.resize(0);
                    return false;
                }
                record += element;
                record += '\0';
            }
        }
    } else {
        record += value->rawData();
    }
    return !record.isEmpty();
}

// The type must describe the record as stored, including whether a time stands in front. The
// caller owns the returned value; null means that the record did not parse.
SensorValue *StoredValueCodec::fromRecord(const SensorDef::Type &type, const QByteArray &record)
{
    std::unique_ptr<SensorValue> value(SensorValue::createSensorValue(type));
    if (!value)
        return nullptr;
    if (type.numType != SensorDef::TEXT)
        return value->parseBinary(record) ? value.release() : nullptr;
    QByteArrayList args;
    int pos = 0;
    if (type.hasTimestamp()) {
        if (record.size() < 8)
            return nullptr;
        // parseMsgArgs takes text arguments, so the binary time becomes a decimal number and goes
        // first.
        args.append(QByteArray::number(qFromLittleEndian<qint64>(record.constData())));
        pos = 8;
    }
    for (;;) {
        // Two zero bytes in a row give an empty element, so empty texts keep their place.
        const int zero = record.indexOf('\0', pos);
        if (zero < 0)
            break;
        args.append(record.mid(pos, zero - pos));
        pos = zero + 1;
    }
    return value->parseMsgArgs(args) ? value.release() : nullptr;
}

bool StoredValueCodec::appendFromRecord(const SensorDef::Type &type, const char *record, quint32 size,
                                        PagedPointerArray<SensorValue> &out)
{
    if (type.numType == SensorDef::TEXT) {
        SensorValue *value = fromRecord(type, QByteArray(record, int(size)));
        if (!value)
            return false;
        out.append(value);
        return true;
    }
    // The value is built directly in memory of the array, without an allocation of its own, and
    // joins the array only with appendPlaced.
    SensorValue *value = SensorValue::createSensorValueIn(
        type, [&out](size_t bytes, size_t alignment) { return out.placeFor(bytes, alignment); });
    if (!value)
        return false;
    if (!value->parseBinary(record, size)) {
        // The memory belongs to the array, so the destructor is called alone; delete would free
        // what was not allocated by new.
        value->~SensorValue();
        return false;
    }
    out.appendPlaced(value);
    return true;
}

void StoredValueCodec::appendFixedBlocks(const DBDriverFixedBlocks &db, const SensorDef::Type &type,
                                         quint64 first, quint64 count,
                                         PagedPointerArray<SensorValue> &out,
                                         const std::function<SensorValue *(quint64)> &oneByOne)
{
    const quint64 blockSize = db.blockSize();
    // Limits the buffer: 2500 blocks are read as 1024, 1024 and 452.
    constexpr quint64 chunk = 1024;
    // Filled by the read before it is looked at: not cleared first.
    const std::unique_ptr<char[]> blocks(new char[size_t(qMin(count, chunk) * blockSize)]);
    // Blocks that are exactly the binary form of a value are read in one run, without a check
    // per value; any other size goes value by value.
    const bool wholeValues = type.hasFixedSize() && type.isValid()
        && blockSize == (type.hasTimestamp() ? 8u : 0u) + quint64(type.dim) * type.valueSizeInBytes();
    for (quint64 done = 0; done < count;) {
        const quint64 n = qMin(chunk, count - done);
        if (!db.readBlocks(first + done, n, blocks.get())) {
            // When the run cannot be read, the rest goes through oneByOne, starting at the first
            // block not yet appended, so none is repeated or left out. The first null ends the
            // work; as nothing is returned, the caller sees this only from how many values out
            // gained.
            for (quint64 i = done; i < count; ++i) {
                SensorValue *value = oneByOne(first + i);
                if (!value)
                    return;
                out.append(value);
            }
            return;
        }
        if (wholeValues) {
            SensorValue::appendFixedSizeValues(type, blocks.get(), n, out);
        } else {
            for (quint64 i = 0; i < n; ++i) {
                if (!appendFromRecord(type, blocks.get() + i * blockSize, quint32(blockSize), out))
                    return;
            }
        }
        done += n;
    }
}

// An empty list means that the type cannot be kept in fixed blocks, and create refuses such a
// list. Three 4-byte values with a time give 8, 4, 4, 4: a block of 20 bytes, the size that lets
// appendFixedBlocks take whole runs.
std::vector<quint32> StoredValueCodec::fixedBlocksNoteSizes(const SensorDef::Type &type)
{
    if (!type.hasFixedSize() || !type.isValid()
        || quint64(type.dim) * type.valueSizeInBytes() > SensorValue::maxPacketBytes)
        return {};
    std::vector<quint32> notes;
    if (type.hasTimestamp())
        notes.push_back(8);
    for (quint32 d = 0; d < type.dim; ++d)
        notes.push_back(type.valueSizeInBytes());
    return notes;
}
