#pragma once

#include <QString>
#include <QUrl>

// The encyclopedia site the Wikipedia selector and search point at: the Russian-language
// Wikipedia over HTTPS unless the settings name another (a test's fake, a mirror).
class WikipediaSite
{
public:
    static QString defaultAddress();
    // Without a trailing "/".
    static QString address();
    // An empty address restores the default.
    static void setAddress(const QString &address);

    // The MediaWiki full-text search of the site for the text.
    static QUrl searchUrl(const QString &text);
    // The site's article prefix + the title percent-encoded byte by byte.
    static QString articleLink(const QString &title);
    // The article with that page identifier.
    static QString articleByIdLink(qint64 pageId);
};
