/*
 * Limits files and folders to their owner, through the process's mask for what is made later and
 * through chmod for what already exists. makePrivateFolder creates a missing folder itself and
 * hands an existing one to tightenFolder.
 */
#include "privatefiles.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/types.h>

namespace {

constexpr mode_t privateMask = 077;
constexpr mode_t folderMode = 0700;
constexpr mode_t fileMode = 0600;

bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

namespace PrivateFiles {

void restrictNewFiles()
{
    ::umask(privateMask);
}

bool makePrivateFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString folder = QDir(path).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        // Parents made here are private too, whatever mask the process has.
        const mode_t previous = ::umask(privateMask);
        const bool made = QDir().mkpath(folder);
        ::umask(previous);
        // mkpath gives the parents 0777 less the mask 077, which is 0700; the explicit mode covers
        // the last folder only.
        return made && setMode(folder, folderMode);
    }
    return tightenFolder(folder);
}

bool tightenFolder(const QString &path)
{
    const QString folder = QDir(path).absolutePath();
    if (path.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // chmod follows links, so going on would change the folder the link points to.
    if (QFileInfo(folder).isSymLink())
        return true;
    if (!setMode(folder, folderMode)) {
        qDebug() << "PrivateFiles: can't make the folder private:" << folder;
        return false;
    }
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &file : files) {
        struct stat info;
        if (file.isSymLink() || ::stat(QFile::encodeName(file.filePath()).constData(), &info) != 0)
            continue;
        // Masking only takes permissions away: 0644 becomes 0600, and a read-only 0444 becomes
        // 0400.
        if (info.st_mode & 077)
            setMode(file.filePath(), info.st_mode & fileMode);
    }
    return true;
}

} // namespace PrivateFiles
