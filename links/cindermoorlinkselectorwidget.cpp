/*
 * Searches the service's public documents by text and lists their titles in a tree whose items
 * carry the server id. search hands the request to the base class, fillResults turns the JSON body
 * into items, and resultLink builds a page address from the stored id. The two static helpers use
 * no widget state of their own, so another tab can fill its tree and form its links in the same
 * way.
 */
#include "cindermoorlinkselectorwidget.h"

#include "linkrequests.h"
#include "zadeauth.h"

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

#include <cmath>

namespace {

// The identifier as a 64-bit integer, truncated; a missing or non-numeric one is 0. False for
// a number no 64-bit integer holds, whose item is left out.
bool readServerId(const QJsonValue &value, qint64 &id)
{
    id = 0;
    if (!value.isDouble())
        return true;
    // 12.9 becomes 12 and -0.5 becomes 0. The lower bound itself, -2^63, still fits, while 2^63
    // does not.
    const double number = std::trunc(value.toDouble());
    // 2^63 is exact as a double; the range check keeps the conversion defined.
    if (!std::isfinite(number) || number >= 9223372036854775808.0 || number < -9223372036854775808.0)
        return false;
    id = qint64(number);
    return true;
}

} // namespace

CindermoorLinkSelectorWidget::CindermoorLinkSelectorWidget(ILinkSelector *selector, QWidget *parent)
    : ResultsLinkSelectorWidget(selector, QStringLiteral("Link to public service document"), parent),
      m_network(new QNetworkAccessManager(this))
{
    m_search = addSearchRow(&m_query);
    addResultsTree();
    connect(m_search, &QPushButton::clicked, this, &CindermoorLinkSelectorWidget::search);
}

QString CindermoorLinkSelectorWidget::resultLink(QTreeWidgetItem *item) const
{
    return serviceResultLink(item);
}

QString CindermoorLinkSelectorWidget::serviceResultLink(QTreeWidgetItem *item)
{
    // Reads back the id that fillServiceResults put in column 0; an item without one yields 0. The
    // item must not be null.
    return LinkRequests::serviceDocumentLink(LinkRequests::serviceHost(),
                                             QString::number(item->data(0, Qt::UserRole).toLongLong()));
}

void CindermoorLinkSelectorWidget::search()
{
    // A running request is dropped even when the field is empty, in which case no new one is sent.
    abortPending();
    if (m_query->text().isEmpty())
        return;
    const QUrl address = LinkRequests::withQuery(
        QUrl(LinkRequests::serviceHost() + QStringLiteral("documents/public_search.json")),
        {{QStringLiteral("query"), m_query->text()}});
    startRequest(m_network, ZADEAuth::instance().prepareRequest(address));
}

void CindermoorLinkSelectorWidget::fillResults(const QByteArray &body)
{
    fillServiceResults(resultsTree(), body);
}

void CindermoorLinkSelectorWidget::fillServiceResults(QTreeWidget *tree, const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isArray())
        return;
    // An empty array gets this far too, so a search without hits empties the tree. Clearing
    // deletes the old items, and pointers to them must not be used afterwards.
    tree->clear();
    QList<QTreeWidgetItem *> items;
    const QJsonArray found = document.array();
    for (const QJsonValue &value : found) {
        if (!value.isObject())
            continue;
        const QJsonObject object = value.toObject();
        qint64 id = 0;
        if (!readServerId(object.value(QLatin1String("id")), id))
            continue;
        // A title that is not a JSON string reads as empty, so {"id": 5, "title": 7} is left out.
        const QString title = object.value(QLatin1String("title")).toString();
        if (title.isEmpty())
            continue;
        auto *item = new QTreeWidgetItem(QStringList(title));
        item->setData(0, Qt::UserRole, id);
        items << item;
    }
    // The items were made without a parent; the tree takes ownership of them here.
    tree->addTopLevelItems(items);
}
