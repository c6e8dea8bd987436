/*
 * Gives a path one spelling by climbing to its deepest existing ancestor, resolving that and
 * putting the missing tail back; the other functions build on this.
 */
#include "diskstoragepaths.h"

#include <QDir>
#include <QFileInfo>

namespace DiskStoragePaths {

QString resolved(const QString &path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString existing = clean;
    QString rest;
    for (;;) {
        const QFileInfo info(existing);
        if (info.exists()) {
            QString canonical = info.canonicalFilePath();
            if (canonical.isEmpty())
                return clean;
            // If "/mnt/top" links to "/", then "/mnt/top/new" has the canonical part "/" and the
            // rest "/new"; without the chop the result would be "//new".
            if (canonical.endsWith(QLatin1Char('/')) && rest.startsWith(QLatin1Char('/')))
                canonical.chop(1);
            return canonical + rest;
        }
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        // Only the file system root is left above, so there is no link to resolve.
        if (slash <= 0)
            return clean;
        rest.prepend(existing.mid(slash));
        existing.truncate(slash);
    }
}

QString withSlash(const QString &path)
{
    QString result = resolved(path);
    if (!result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

QString folderOf(const QString &path)
{
    const QString full = resolved(path);
    if (QFileInfo(full).isDir())
        return withSlash(full);
    const int slash = full.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : full.left(slash + 1);
}

} // namespace DiskStoragePaths
