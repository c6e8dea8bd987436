#include "readonlypath.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

ReadOnlyPath::ReadOnlyPath(const QString &path) : m_path(path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return;
    if (::geteuid() == 0) {
        m_immutable = m_active = setImmutable(true);
        return;
    }
    m_oldMode = st.st_mode & 07777;
    m_active = ::chmod(QFile::encodeName(path).constData(), m_oldMode & ~0222) == 0;
}

ReadOnlyPath::~ReadOnlyPath()
{
    if (!m_active)
        return;
    if (m_immutable)
        setImmutable(false);
    else
        ::chmod(QFile::encodeName(m_path).constData(), m_oldMode);
}

bool ReadOnlyPath::setImmutable(bool on)
{
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

ReadOnlyDatabaseFolder::ReadOnlyDatabaseFolder(const QString &folder)
{
    m_paths.push_back(std::make_unique<ReadOnlyPath>(folder));
    m_active = m_paths.back()->isActive();
    const QStringList logs = QDir(folder).entryList({QStringLiteral("*-wal")}, QDir::Files);
    for (const QString &log : logs) {
        m_paths.push_back(std::make_unique<ReadOnlyPath>(QDir(folder).filePath(log)));
        m_active = m_active && m_paths.back()->isActive();
    }
}
