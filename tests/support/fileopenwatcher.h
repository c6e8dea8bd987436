#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Tells which files in the watched folders any process opened, through the kernel's inotify:
// a test sees what a page made the web engine read, whichever of its processes read it.
class FileOpenWatcher final
{
public:
    FileOpenWatcher();
    ~FileOpenWatcher();
    FileOpenWatcher(const FileOpenWatcher &) = delete;
    FileOpenWatcher &operator=(const FileOpenWatcher &) = delete;

    bool isValid() const { return m_fd >= 0; }
    // Watches the files directly inside folder (not its sub-folders).
    bool watch(const QString &folder);
    // Absolute paths opened since the last clear, in the order of their first opening.
    QStringList opened();
    void clear();

private:
    void readEvents();

    int m_fd = -1;
    QHash<int, QString> m_folders;   // watch descriptor -> folder
    QStringList m_opened;
};
