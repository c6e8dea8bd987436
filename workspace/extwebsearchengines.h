#pragma once

#include <QMap>
#include <QObject>
#include <QStringList>

class IWebSearchEngine;
class SimpleWebSearchEngine;

// The external web search engines: one XML file each in the engines folder, read once at
// construction and owned here.
class ExtWebSearchEngines final : public QObject
{
    Q_OBJECT
public:
    explicit ExtWebSearchEngines(QObject *parent = nullptr);

    // The engines of the listed ids in the list's order; unknown ids are skipped.
    QList<IWebSearchEngine *> engines(const QStringList &uids) const;
    // Every engine, ordered by id.
    QList<IWebSearchEngine *> allEngines() const;

    // The folder read by later constructions: the program's folder + "/web_search" unless
    // set (tests point it at a temporary folder; an empty path restores the default).
    static QString folder();
    static void setFolder(const QString &path);

private:
    void readFile(const QString &path);

    QMap<QString, SimpleWebSearchEngine *> m_engines;
};
