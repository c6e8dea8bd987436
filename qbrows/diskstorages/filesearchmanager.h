#pragma once

#include "fsentry.h"

#include <QDir>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

namespace QBrows {

// Finds the files below a folder whose names contain a text, together with the items of the
// listed disk storages it passes through whose attribute values contain it. Synchronous for
// the caller; the walk of the tree runs in a thread of its own meanwhile, so a window that
// searches a large tree keeps painting and its timers keep running (input waits).
class FileSearchManager final : public QObject
{
    Q_OBJECT
public:
    explicit FileSearchManager(QObject *parent = nullptr);

    // Clears the results, then collects the matches below base. Symbolic links to folders
    // are listed by name but never entered, so a link back up the tree cannot loop. The
    // attribute searches run in the caller's thread, where the storages live, once the walk
    // is done; a storage that went away meanwhile is not searched.
    void search(const QDir &base, const QString &text);
    // In ascending order of their absolute paths.
    QList<FSEntry> results() const { return m_results.values(); }

private:
    void record(const QString &absolutePath, const QFileInfo &info);

    QDir m_base;
    QMap<QString, FSEntry> m_results;
};

} // namespace QBrows
