#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>

namespace QBrows {

// The file work behind the file-system browser's commands, without widgets or attributes:
// every function tells which items it produced or removed, so the caller lets attributes
// follow only what really happened. Symbolic links are never followed: a copy makes the same
// link, a delete removes the link itself. Sockets, FIFOs and devices are skipped unopened.
namespace FSItemOperations {

// A name typed for a new or renamed item: not empty, not blanks only, not "." or "..", and
// without "/", line feeds or other control characters.
bool isValidName(const QString &name);

// Moves the item without ever replacing an existing one of the target's name.
bool renameNoReplace(const QString &from, const QString &to);

// True when the target folder is the source folder or lies below it, by canonical paths; a
// target not yet existing is judged by its nearest existing parent.
bool isInside(const QString &target, const QString &sourceFolder);

using PathPairs = QList<QPair<QString, QString>>;

// Progress of a long copy, shared with the thread that runs it: bytes copied so far, and an
// abort any thread may ask for, honoured between chunks.
struct CopyProgress
{
    std::atomic<qint64> bytes{0};
    std::atomic<bool> aborted{false};
};

// The bytes of the plain files of the item and, for a folder, everything below it; links are
// not followed.
qint64 treeSize(const QString &path);

// One plain file or link to a target that does not exist yet; other kinds fail. A file is
// written beside the target and takes its name only once whole, so an abort or a failure
// leaves no part of it behind.
bool copyItem(const QString &from, const QString &to, CopyProgress *progress = nullptr);
// The folder with everything below it, each produced pair recorded in order (the folder
// itself last). False when anything was left out or the copy was aborted.
bool copyTree(const QString &from, const QString &to, PathPairs *produced,
              CopyProgress *progress = nullptr);
// The folder with everything below it; each removed item recorded (the folder itself last).
bool removeTree(const QString &folder, QStringList *removed);

} // namespace FSItemOperations

} // namespace QBrows
