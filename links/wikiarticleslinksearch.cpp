/*
 * Searches article titles through one named SQLite connection, opened in the constructor and
 * queried in search(). A second instance finds the connection by its name and shares it;
 * m_ownsConnection marks the instance that added it and therefore removes it.
 */
#include "wikiarticleslinksearch.h"

#include "wikipediasite.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

namespace {

const char *const connectionName = "wikiarticlessearch";

} // namespace

WikiArticlesLinkSearch::WikiArticlesLinkSearch(QObject *parent)
    : WikiArticlesLinkSearch(QCoreApplication::applicationDirPath() + QStringLiteral("/wikiarticles.sqlite"),
                             parent)
{
}

WikiArticlesLinkSearch::WikiArticlesLinkSearch(const QString &databasePath, QObject *parent)
    : ILinkSearchEngine(parent)
{
    const QString name = QString::fromLatin1(connectionName);
    if (QSqlDatabase::contains(name)) {
        // The false argument keeps this lookup from opening the connection; opening is left to the
        // checks below.
        m_db = QSqlDatabase::database(name, false);
    } else {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        m_ownsConnection = true;
    }
    // A shared connection that is already open keeps its database, and databasePath is then not
    // used.
    if (m_db.isOpen())
        return;
    // The driver would create a missing file: the table is only read, and only when it is
    // there.
    if (!QFileInfo(databasePath).isFile())
        return;
    m_db.setDatabaseName(databasePath);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    m_db.open();
}

WikiArticlesLinkSearch::~WikiArticlesLinkSearch()
{
    if (!m_ownsConnection)
        return;
    m_db.close();
    // removeDatabase() expects that no QSqlDatabase object still refers to the connection, so the
    // member lets go of it first.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QString::fromLatin1(connectionName));
}

void WikiArticlesLinkSearch::search(const QString &text)
{
    QStringList texts;
    QStringList links;
    if (m_db.isOpen()) {
        QSqlQuery query(m_db);
        query.setForwardOnly(true);
        if (query.prepare(QStringLiteral("select id,title from wikiarticles where title like :title limit 50;"))) {
            // The text "rom" is bound as "%rom%" and so matches anywhere in a title; binding keeps
            // quotes in the text out of the statement.
            query.bindValue(QStringLiteral(":title"), QString(QLatin1Char('%') + text + QLatin1Char('%')));
            if (query.exec()) {
                while (query.next() && texts.size() < maxResults) {
                    texts << query.value(1).toString();
                    links << WikipediaSite::articleByIdLink(query.value(0).toLongLong());
                }
            }
        }
    }
    // Emitted on every path, so a listener gets an answer even when the query fails.
    emit updateList(texts, links);
}
