#pragma once

#include <QList>
#include <QString>

#include <functional>

// Files of a write in flight, kept hidden in a storage folder under a name that says which
// object and which counter they belong to: ".pending-<id>-<counter><suffix>". They are
// complete before the object's counter changes and are renamed into place after, so open can
// tell from the stored counter whether the write got that far: with the counter the files
// finish the write, without it they are the remains of a write that never took effect.
struct PendingFile
{
    qint64 id = -1;
    quint64 counter = 0;
    QString suffix;
    QString path;
};

// folder ends with "/".
QString pendingPath(const QString &folder, qint64 id, quint64 counter, const QString &suffix);
// The pending files directly in folder, in name order.
QList<PendingFile> pendingFiles(const QString &folder);

// Renames a pending file over target; for a preview or an excerpt an empty pending file says
// that the object has none, and target goes instead. False with a reason in error.
bool commitPendingFile(const QString &pending, const QString &target, bool emptyRemoves,
                       QString *error = nullptr);
// Writes a file at a pending path in one go (no temporary of its own: the name is one), and
// with sync on the disk before it is renamed into place.
bool writePendingFile(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                      bool sync = true);
// Puts a file that someone else wrote on the disk, so that a row committed after it never
// names a file that a power cut left empty. False with a reason in error.
bool syncFileToDisk(const QString &path, QString *error = nullptr);
// Removes a file, a link or a folder with everything in it.
bool removeEntry(const QString &path);

// Renames source to target unless target exists (then false, nothing changed).
bool renameNoReplace(const QString &source, const QString &target);
// Moves a folder over target in one step: target, when it exists, ends up at source's place
// (to be removed by the caller); a file system that cannot swap gets two renames.
bool swapFolderInto(const QString &source, const QString &target);

// Deletes the hidden entries of folder whose names start with one of prefixes or contain
// ".tmp-" (temporary files of writes that a crash cut short).
void removeHiddenLeftovers(const QString &folder, const QStringList &prefixes);
