#include "filesearchmanager.h"

#include "diskstoragemanager.h"

#include <QDirIterator>
#include <QFile>

#include <sys/stat.h>

namespace QBrows {

FileSearchManager::FileSearchManager(QObject *parent) : QObject(parent)
{
}

void FileSearchManager::search(const QDir &base, const QString &text)
{
    m_results.clear();
    m_base = base;
    m_text = text;
    // The folder listing's own wildcard rules, compiled once for the whole walk; a text
    // without wildcards is a plain part of the name.
    m_plain = !text.contains(QLatin1Char('*')) && !text.contains(QLatin1Char('?'))
              && !text.contains(QLatin1Char('['));
    m_pattern = QRegularExpression(
        QRegularExpression::wildcardToRegularExpression(QLatin1Char('*') + text + QLatin1Char('*')));
    // The listed storages by the identity of their root folders, so that a folder of the walk
    // is recognised by one stat, however it was reached.
    m_roots.clear();
    for (IDiskStorage *storage : DiskStorageManager::instance()->storages()) {
        struct stat info;
        if (::stat(QFile::encodeName(storage->rootPath()).constData(), &info) == 0)
            m_roots.insert({quint64(info.st_dev), quint64(info.st_ino)}, storage);
    }
    searchFolder(base.absolutePath());
}

void FileSearchManager::record(const QString &absolutePath, const QFileInfo &info)
{
    if (m_results.contains(absolutePath))
        return;
    m_results.insert(absolutePath, FSEntry{m_base.relativeFilePath(absolutePath), info});
}

void FileSearchManager::searchFolder(const QString &folder)
{
    // One listing of the folder gives both its matching files and its sub-folders; hidden
    // and system entries stay out of both.
    QStringList subFolders;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isDir()) {
            if (!info.isSymLink())
                subFolders.append(path);
            continue;
        }
        const QString name = info.fileName();
        if (m_plain ? name.contains(m_text, Qt::CaseSensitive) : m_pattern.match(name).hasMatch())
            record(path, info);
    }

    // Only storages listed already are searched; passing through a folder opens none. Their
    // results are recorded under the folder as the walk reached it.
    struct stat identity;
    if (!m_roots.isEmpty() && ::stat(QFile::encodeName(folder).constData(), &identity) == 0) {
        if (IDiskStorage *storage =
                m_roots.value({quint64(identity.st_dev), quint64(identity.st_ino)})) {
            QString walked = folder;
            if (!walked.endsWith(QLatin1Char('/')))
                walked += QLatin1Char('/');
            const int rootSize = storage->rootPath().size();
            for (const QString &path : storage->search(m_text)) {
                const QString found = walked + path.mid(rootSize);
                record(found, QFileInfo(found));
            }
        }
    }

    for (const QString &subFolder : qAsConst(subFolders))
        searchFolder(subFolder);
}

} // namespace QBrows
