/*
 * Sends a search text to the service's XML document search and emits the found titles and links as
 * two parallel lists. m_pending names the one reply whose answer still counts: search replaces it,
 * onRequestFinished clears it and the destructor drops it.
 */
#include "cindermoordocslinksearch.h"

#include "linkrequests.h"
#include "zadeauth.h"

#include <QDomDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

CindermoorDocsLinkSearch::CindermoorDocsLinkSearch(QObject *parent) : ILinkSearchEngine(parent)
{
}

CindermoorDocsLinkSearch::~CindermoorDocsLinkSearch()
{
    dropPending();
}

void CindermoorDocsLinkSearch::dropPending()
{
    if (QNetworkReply *reply = m_pending.data()) {
        // Forgotten and disconnected before the abort, because abort makes the reply emit
        // finished, which would run onRequestFinished for a request that no longer counts.
        m_pending = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void CindermoorDocsLinkSearch::search(const QString &text)
{
    dropPending();
    // Empty text clears the list without a request. The pending reply is already dropped, so no
    // late answer can fill the list again.
    if (text.isEmpty()) {
        emit updateList(QStringList(), QStringList());
        return;
    }
    ZADEAuth &auth = ZADEAuth::instance();
    QNetworkAccessManager *network = auth.networkAccessManager();
    if (!network)
        return;
    const QUrl address = LinkRequests::withQuery(
        QUrl(LinkRequests::serviceHost() + QStringLiteral("documents/public_search.xml")),
        {{QStringLiteral("query"), text}});
    QNetworkRequest request = auth.prepareRequest(address);
    LinkRequests::applyTransferTimeout(request);
    QNetworkReply *reply = network->get(request);
    m_pending = reply;
    LinkRequests::capReplySize(reply);
    connect(reply, &QNetworkReply::finished, this, &CindermoorDocsLinkSearch::onRequestFinished);
}

void CindermoorDocsLinkSearch::onRequestFinished()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    // Scheduled ahead of the early returns so that none of them leaks the reply; it stays readable
    // until control is back in the event loop.
    reply->deleteLater();
    if (reply != m_pending.data())
        return;
    m_pending = nullptr;
    const QByteArray body = reply->readAll();
    if (reply->error() != QNetworkReply::NoError || body.size() > LinkRequests::maxReplySize())
        return;

    QDomDocument document;
    if (!document.setContent(body))
        return;
    // With any root element other than "documents" or "nil-classes" the loop finds nothing, and
    // two empty lists are emitted.
    const QDomElement root = document.firstChildElement(QStringLiteral("documents"));
    if (root.isNull() && !document.firstChildElement(QStringLiteral("nil-classes")).isNull())
        return;

    const QString host = LinkRequests::serviceHost();
    QStringList texts;
    QStringList links;
    for (QDomElement item = root.firstChildElement(QStringLiteral("document")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("document"))) {
        const QDomElement id = item.firstChildElement(QStringLiteral("id"));
        const QDomElement title = item.firstChildElement(QStringLiteral("title"));
        // Requiring both elements keeps texts and links the same length, so an index means the
        // same document in each.
        if (id.isNull() || title.isNull())
            continue;
        texts << title.text();
        links << LinkRequests::serviceDocumentLink(host, id.text());
    }
    emit updateList(texts, links);
}
