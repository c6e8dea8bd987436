/*
 * Keeps a pool of hidden files that are renamed into place instead of creating new ones. retire
 * adds a replaced file to the pool, takeInto moves one out and empties it, and restore undoes a
 * retire. The folder must be set with reset first; without it the pool stays empty.
 */
#include "sparefiles.h"

#include "pendingfiles.h"

#include <QDir>
#include <QFile>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString sparePrefix = QStringLiteral(".spare-");

} // namespace

SpareFiles::~SpareFiles()
{
    removeAll();
}

void SpareFiles::removeAll()
{
    for (const QString &spare : qAsConst(m_spares))
        QFile::remove(spare);
    m_spares.clear();
}

void SpareFiles::reset(const QString &folder)
{
    removeAll();
    m_folder = folder;
    if (!folder.isEmpty())
        removeHiddenLeftovers(folder, {sparePrefix});
}

void SpareFiles::makeBatch()
{
    if (m_folder.isEmpty())
        return;
    for (int i = 0; i < batchSize; ++i) {
        // The number keeps growing across reset, so one object does not reuse a name; O_EXCL
        // refuses a name that exists anyway.
        const QString spare = m_folder + sparePrefix + QString::number(++m_next);
        const int fd = ::open(QFile::encodeName(spare).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            return;
        ::close(fd);
        m_spares << spare;
    }
}

bool SpareFiles::takeInto(const QString &path)
{
    if (m_spares.isEmpty())
        makeBatch();
    while (!m_spares.isEmpty()) {
        const QString spare = m_spares.takeLast();
        if (!renameNoReplace(spare, path)) {
            // The rename failed, for instance because path exists, so the spare stays in the pool.
            m_spares << spare;
            return false;
        }
        // Its old content is gone before anyone writes to it, whether the writer truncates
        // or not.
        if (::truncate(QFile::encodeName(path).constData(), 0) == 0)
            return true;
        // The file could not be emptied: path is freed again for the next spare in the loop.
        QFile::remove(path);
    }
    return false;
}

QString SpareFiles::retire(const QString &target)
{
    if (m_folder.isEmpty() || m_spares.size() >= maxSpares)
        return QString();
    const QString spare = m_folder + sparePrefix + QString::number(++m_next);
    if (!renameNoReplace(target, spare))
        return QString();
    // The content is still intact here, since only takeInto truncates; that is what lets restore
    // bring the file back.
    m_spares << spare;
    return spare;
}

void SpareFiles::restore(const QString &spare, const QString &target)
{
    // A name no longer in the pool has been taken or deleted, so there is nothing to give back.
    if (!m_spares.removeOne(spare))
        return;
    if (std::rename(QFile::encodeName(spare).constData(), QFile::encodeName(target).constData()) != 0)
        QFile::remove(spare);
}
