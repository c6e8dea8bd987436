/*
 * Connects a search field to the site's search and lists the titles found. A click on the button
 * runs search(), the base class sends the request and handles the reply, and fillResults() turns
 * the JSON body into tree items. An item carries just its title, from which resultLink() builds
 * the address.
 */
#include "wikipediaruslinkselectorwidget.h"

#include "wikipediasite.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

WikipediaRusLinkSelectorWidget::WikipediaRusLinkSelectorWidget(ILinkSelector *selector,
                                                               QWidget *parent)
    : ResultsLinkSelectorWidget(selector, QStringLiteral("Link to wikipedia article"), parent),
      m_network(new QNetworkAccessManager(this))
{
    m_search = addSearchRow(&m_query);
    // Added after the search row, because the layout stacks widgets in the order they are added.
    addResultsTree();
    connect(m_search, &QPushButton::clicked, this, &WikipediaRusLinkSelectorWidget::search);
}

QString WikipediaRusLinkSelectorWidget::resultLink(QTreeWidgetItem *item) const
{
    return WikipediaSite::articleLink(item->text(0));
}

void WikipediaRusLinkSelectorWidget::search()
{
    // Comes before the empty check, so searching with an empty field cancels a running request and
    // keeps the listed results.
    abortPending();
    if (m_query->text().isEmpty())
        return;
    // A plain request: the service's token and header stay with the service.
    startRequest(m_network, QNetworkRequest(WikipediaSite::searchUrl(m_query->text())));
}

void WikipediaRusLinkSelectorWidget::fillResults(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    // A body that does not parse gives a null document and stops here, before clear() removes the
    // old results.
    if (!document.isObject())
        return;
    const QJsonArray found =
        document.object().value(QLatin1String("query")).toObject().value(QLatin1String("search")).toArray();
    resultsTree()->clear();
    QList<QTreeWidgetItem *> items;
    for (const QJsonValue &value : found) {
        if (!value.isObject())
            continue;
        const QString title = value.toObject().value(QLatin1String("title")).toString();
        if (!title.isEmpty())
            items << new QTreeWidgetItem(QStringList(title));
    }
    // The tree takes ownership of the items.
    resultsTree()->addTopLevelItems(items);
}
