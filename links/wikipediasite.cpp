/*
 * Keeps the site address in one process-wide string and builds the search and article links from
 * it. The links are put together at each call, so setAddress() affects later links and leaves
 * those already handed out as they are.
 */
#include "wikipediasite.h"

#include "linkrequests.h"

namespace {

QString &storedAddress()
{
    // Made on first use, so it is ready even for a caller that runs during static initialisation.
    static QString address = WikipediaSite::defaultAddress();
    return address;
}

} // namespace

QString WikipediaSite::defaultAddress()
{
    return QStringLiteral("https://ru.wikipedia.org");
}

QString WikipediaSite::address()
{
    return storedAddress();
}

void WikipediaSite::setAddress(const QString &address)
{
    QString text = address.trimmed();
    // Each path appended later begins with "/", so all trailing slashes go; a text of slashes
    // alone ends up empty and restores the default.
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    storedAddress() = text.isEmpty() ? defaultAddress() : text;
}

QUrl WikipediaSite::searchUrl(const QString &text)
{
    return LinkRequests::withQuery(QUrl(address() + QStringLiteral("/w/api.php")),
                                   {{QStringLiteral("action"), QStringLiteral("query")},
                                    {QStringLiteral("list"), QStringLiteral("search")},
                                    {QStringLiteral("utf8"), QString()},
                                    {QStringLiteral("srsearch"), text},
                                    {QStringLiteral("format"), QStringLiteral("json")}});
}

QString WikipediaSite::articleLink(const QString &title)
{
    // A slash in a title is encoded too: "A/B" ends as "A%2FB" and stays one path segment.
    return address() + QStringLiteral("/wiki/") + LinkRequests::percentEncoded(title);
}

QString WikipediaSite::articleByIdLink(qint64 pageId)
{
    return address() + QStringLiteral("/wiki?curid=") + QString::number(pageId);
}
