#include "filesearchmanager.h"

#include "diskstoragemanager.h"
#include "diskstoragepaths.h"

#include <QDirIterator>

namespace QBrows {

FileSearchManager::FileSearchManager(QObject *parent) : QObject(parent)
{
}

void FileSearchManager::search(const QDir &base, const QString &text)
{
    m_results.clear();
    m_base = base;
    searchFolder(base.absolutePath(), QLatin1Char('*') + text + QLatin1Char('*'), text);
}

void FileSearchManager::record(const QString &absolutePath)
{
    if (m_results.contains(absolutePath))
        return;
    m_results.insert(absolutePath, FSEntry{m_base.relativeFilePath(absolutePath),
                                           QFileInfo(absolutePath)});
}

void FileSearchManager::searchFolder(const QString &folder, const QString &pattern,
                                     const QString &text)
{
    QDir dir(folder);
    dir.setSorting(QDir::Unsorted);
    const QFileInfoList files = dir.entryInfoList(
        {pattern}, QDir::Files | QDir::NoDotAndDotDot | QDir::CaseSensitive);
    for (const QFileInfo &info : files)
        record(info.absoluteFilePath());

    // Only storages listed already are searched; passing through a folder opens none.
    // Storages know their roots with links resolved; their results are recorded under the
    // folder as the walk reached it.
    QString walked = dir.absolutePath();
    if (!walked.endsWith(QLatin1Char('/')))
        walked += QLatin1Char('/');
    const QString root = DiskStoragePaths::withSlash(walked);
    if (SqlDiskStorage *storage = DiskStorageManager::instance()->storageByRoot(root)) {
        for (const QString &path : storage->search(text))
            record(walked + path.mid(root.size()));
    }

    const QFileInfoList folders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : folders) {
        if (!info.isSymLink())
            searchFolder(info.absoluteFilePath(), pattern, text);
    }
}

} // namespace QBrows
