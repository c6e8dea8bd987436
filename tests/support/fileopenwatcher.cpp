/*
 * Collects the paths of opened files by draining a non-blocking inotify descriptor on demand.
 * Nothing runs in the background: the kernel queues events until opened() or clear() calls
 * readEvents(), which maps each watch descriptor back to its folder and adds new paths to one
 * list.
 */
#include "fileopenwatcher.h"

#include <QDir>
#include <QFile>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

FileOpenWatcher::FileOpenWatcher() : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FileOpenWatcher::~FileOpenWatcher()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileOpenWatcher::watch(const QString &folder)
{
    if (m_fd < 0)
        return false;
    const QString path = QDir(folder).absolutePath();
    const int wd = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN);
    if (wd < 0)
        return false;
    m_folders.insert(wd, path);
    return true;
}

void FileOpenWatcher::readEvents()
{
    if (m_fd < 0)
        return;
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
        const ssize_t size = ::read(m_fd, buffer, sizeof buffer);
        // Once the queue is empty, the non-blocking read returns -1, which is how the loop
        // normally ends.
        if (size <= 0)
            return;
        for (ssize_t at = 0; at < size;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            // An event without a name is the folder itself being listed.
            if (event->len > 0 && m_folders.contains(event->wd)) {
                const QString file = m_folders.value(event->wd) + QLatin1Char('/')
                    + QFile::decodeName(event->name);
                if (!m_opened.contains(file))
                    m_opened.append(file);
            }
            // len includes the padding after the name, so this lands on the next event's header.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}

QStringList FileOpenWatcher::opened()
{
    readEvents();
    return m_opened;
}

void FileOpenWatcher::clear()
{
    // Drains the queue first, or opens made before the clear would show up in the next opened().
    readEvents();
    m_opened.clear();
}
