/*
 * Copies one named file of an open ZIP archive into memory, after checking the size it claims.
 */
#include "zipentryreader.h"

#include <KZip>
#include <KZipFileEntry>

#include <QIODevice>

#include <memory>

bool readPackageEntry(const KZip &zip, const QString &name, qint64 limit, QByteArray &bytes)
{
    bytes.clear();
    const KArchiveEntry *entry = zip.directory()->entry(name);
    // Only names at the top level, spelled as asked: no path inside a package is followed.
    if (!entry || !entry->isFile() || entry->name() != name)
        return false;
    const auto *file = static_cast<const KZipFileEntry *>(entry);
    const qint64 claimed = file->size();
    if (claimed < 0 || claimed > limit)
        return false;
    // A stored, uncompressed entry takes up its full size in the archive, so it must end within
    // the device.
    if (file->encoding() == 0 && file->position() + claimed > zip.device()->size())
        return false;
    std::unique_ptr<QIODevice> device(file->createDevice());
    if (!device)
        return false;
    // The claimed size is not proven yet, so at most 16 MiB are reserved ahead.
    bytes.reserve(int(qMin<qint64>(claimed, 16 * 1024 * 1024)));
    char chunk[64 * 1024];
    while (bytes.size() < claimed) {
        // With full reads, 100000 bytes come as 65536 and then 34464; nothing past the claim is
        // asked for.
        const qint64 n = device->read(chunk, qMin<qint64>(sizeof chunk, claimed - bytes.size()));
        if (n <= 0)
            break;
        bytes.append(chunk, int(n));
    }
    if (bytes.size() != claimed) {
        bytes.clear();
        return false;
    }
    return true;
}
