#pragma once

#include "fsentry.h"

#include <QDir>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QRegularExpression>
#include <QString>

class IDiskStorage;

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
    void searchFolder(const QString &folder);
    void record(const QString &absolutePath, const QFileInfo &info);

    QDir m_base;
    QString m_text;
    bool m_plain = true;
    QRegularExpression m_pattern;
    QMap<QPair<quint64, quint64>, IDiskStorage *> m_roots;
    QMap<QString, FSEntry> m_results;
};

} // namespace QBrows
