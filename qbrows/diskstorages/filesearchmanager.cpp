#include "filesearchmanager.h"

#include "diskstoragemanager.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <functional>
#include <memory>

#include <sys/stat.h>

namespace QBrows {

namespace {

// A folder by the identity of its inode, however the walk reached it.
using FolderIdentity = QPair<quint64, quint64>;

bool identityOf(const QString &folder, FolderIdentity &identity)
{
    struct stat info;
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    identity = {quint64(info.st_dev), quint64(info.st_ino)};
    return true;
}

QMap<FolderIdentity, IDiskStorage *> listedRoots()
{
    QMap<FolderIdentity, IDiskStorage *> roots;
    for (IDiskStorage *storage : DiskStorageManager::instance()->storages()) {
        FolderIdentity identity;
        if (identityOf(storage->rootPath(), identity))
            roots.insert(identity, storage);
    }
    return roots;
}

struct Walk
{
    QList<QPair<QString, QFileInfo>> files;   // matched by name, in walking order
    QList<QPair<QString, FolderIdentity>> roots;   // storage roots passed, as walked
};

// Touches the file system only, so it may run in any thread.
Walk walkTree(const QString &base, const QString &text, const QSet<FolderIdentity> &roots)
{
    // The folder listing's own wildcard rules, compiled once for the whole walk; a text
    // without wildcards is a plain part of the name.
    const bool plain = !text.contains(QLatin1Char('*')) && !text.contains(QLatin1Char('?'))
                       && !text.contains(QLatin1Char('['));
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(
        QLatin1Char('*') + text + QLatin1Char('*')));
    Walk walk;
    QStringList pending{base};
    while (!pending.isEmpty()) {
        const QString folder = pending.takeLast();
        // One listing of the folder gives both its matching files and its sub-folders;
        // hidden and system entries stay out of both.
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
            if (plain ? name.contains(text, Qt::CaseSensitive) : pattern.match(name).hasMatch())
                walk.files.append({path, info});
        }
        FolderIdentity identity;
        if (!roots.isEmpty() && identityOf(folder, identity) && roots.contains(identity))
            walk.roots.append({folder, identity});
        // Depth first, in the order the file system gives the sub-folders.
        for (int i = subFolders.size() - 1; i >= 0; --i)
            pending.append(subFolders.at(i));
    }
    return walk;
}

// Runs work in a thread of its own while this thread's events (paint, timers, sockets) keep
// flowing; input waits, so nothing a person does can start a second search meanwhile.
void runAside(const std::function<void()> &work)
{
    if (!QCoreApplication::instance() || !QAbstractEventDispatcher::instance()) {
        work();
        return;
    }
    std::unique_ptr<QThread> worker(QThread::create(work));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
}

} // namespace

FileSearchManager::FileSearchManager(QObject *parent) : QObject(parent)
{
}

void FileSearchManager::search(const QDir &base, const QString &text)
{
    m_results.clear();
    m_base = base;
    const QString start = base.absolutePath();
    // Only storages listed already are searched; passing through a folder opens none.
    const QList<FolderIdentity> listed = listedRoots().keys();
    const QSet<FolderIdentity> roots(listed.begin(), listed.end());
    Walk walk;
    runAside([&walk, start, text, roots] { walk = walkTree(start, text, roots); });

    for (const auto &file : qAsConst(walk.files))
        record(file.first, file.second);
    if (walk.roots.isEmpty())
        return;
    // The storages as listed now: one closed while the walk ran is not asked.
    const QMap<FolderIdentity, IDiskStorage *> storages = listedRoots();
    for (const auto &root : qAsConst(walk.roots)) {
        IDiskStorage *storage = storages.value(root.second);
        if (!storage)
            continue;
        // Recorded under the folder as the walk reached it.
        QString walked = root.first;
        if (!walked.endsWith(QLatin1Char('/')))
            walked += QLatin1Char('/');
        const int rootSize = storage->rootPath().size();
        for (const QString &path : storage->search(text)) {
            const QString found = walked + path.mid(rootSize);
            record(found, QFileInfo(found));
        }
    }
}

void FileSearchManager::record(const QString &absolutePath, const QFileInfo &info)
{
    if (m_results.contains(absolutePath))
        return;
    m_results.insert(absolutePath, FSEntry{m_base.relativeFilePath(absolutePath), info});
}

} // namespace QBrows
