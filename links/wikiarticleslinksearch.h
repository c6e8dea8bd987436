#pragma once

#include "ilinksearchengine.h"

#include <QSqlDatabase>

// Articles whose title holds the text, read from a local table of article titles
// ("wikiarticles.sqlite" in the program's folder, table wikiarticles with id and title),
// linked by their page identifier on the encyclopedia site; at most 50. The table is opened
// read-only and only when it exists; without it every search answers two empty lists.
class WikiArticlesLinkSearch : public ILinkSearchEngine
{
    Q_OBJECT
public:
    static constexpr int maxResults = 50;

    // The table in the program's folder.
    explicit WikiArticlesLinkSearch(QObject *parent = nullptr);
    WikiArticlesLinkSearch(const QString &databasePath, QObject *parent = nullptr);
    ~WikiArticlesLinkSearch() override;

    void search(const QString &text) override;
    QString name() override { return QStringLiteral("Russian Wikipedia articles"); }

    bool isOpen() const { return m_db.isOpen(); }

private:
    QSqlDatabase m_db;
    bool m_ownsConnection = false;
};
