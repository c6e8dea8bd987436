#pragma once

#include "fsentry.h"

#include <QDir>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

namespace QBrows {

// Finds the files below a folder whose names contain a text, together with the items of the
// listed disk storages it passes through whose attribute values contain it. Synchronous.
class FileSearchManager final : public QObject
{
    Q_OBJECT
public:
    explicit FileSearchManager(QObject *parent = nullptr);

    // Clears the results, then collects the matches below base. Symbolic links to folders
    // are listed by name but never entered, so a link back up the tree cannot loop.
    void search(const QDir &base, const QString &text);
    // In ascending order of their absolute paths.
    QList<FSEntry> results() const { return m_results.values(); }

private:
    void searchFolder(const QString &folder, const QString &pattern, const QString &text);
    void record(const QString &absolutePath);

    QDir m_base;
    QMap<QString, FSEntry> m_results;
};

} // namespace QBrows
