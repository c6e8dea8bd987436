#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

class QNetworkReply;
class QNetworkRequest;

// What the network link selectors and searches share about their requests: the query built
// item by item, every value percent-encoded on its own, the service's document addresses,
// the transfer time-out of the current user's requests and a cap on the size of a reply.
class LinkRequests
{
public:
    // Larger replies are broken off and handled as a network error: 32 MiB unless set (a
    // value <= 0 restores that).
    static qint64 maxReplySize();
    static void setMaxReplySize(qint64 bytes);

    // The UTF-8 bytes of the text, every byte but ASCII letters, digits, "-", ".", "_" and
    // "~" written as "%" and two hex digits.
    static QString percentEncoded(const QString &text);
    // The address with exactly these query items in this order.
    static QUrl withQuery(const QUrl &address, const QList<QPair<QString, QString>> &items);

    // The current service host, ending with "/".
    static QString serviceHost();
    // host + "documents/" + id + ".html"
    static QString serviceDocumentLink(const QString &host, const QString &id);

    // Without progress for the current user's transfer time-out the request ends as a
    // network error, so a silent peer never leaves a wait behind.
    static void applyTransferTimeout(QNetworkRequest &request);
    // Aborts the reply as soon as it announces or brings more than maxReplySize() bytes.
    static void capReplySize(QNetworkReply *reply);
};
