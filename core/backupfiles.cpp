/*
 * Checks backup ids and unpacks backup contents, refusing a file whose claimed length fits neither
 * its size nor the bytes it yields.
 */
#include "backupfiles.h"

#include <QtEndian>

namespace {

constexpr int backupIdLength = 40;
// zlib cannot shrink data by more than about 1032 to 1.
constexpr qint64 maxCompressionRatio = 1100;

} // namespace

bool isBackupId(const QByteArray &id)
{
    if (id.size() != backupIdLength)
        return false;
    for (const char ch : id) {
        if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f')))
            return false;
    }
    return true;
}

bool uncompressBackup(const QByteArray &compressed, QByteArray &bytes)
{
    bytes.clear();
    if (compressed.size() < 4)
        return false;
    const quint32 length = qFromBigEndian<quint32>(compressed.constData());
    if (length == 0)
        return true;
    // A 20-byte file may claim at most 22000 bytes; more is refused before qUncompress allocates
    // anything.
    if (qint64(length) > qint64(compressed.size()) * maxCompressionRatio)
        return false;
    QByteArray read = qUncompress(compressed);
    if (quint32(read.size()) != length)
        return false;
    bytes = read;
    return true;
}
