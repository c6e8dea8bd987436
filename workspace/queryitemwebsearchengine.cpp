#include "queryitemwebsearchengine.h"

#include "commonsresources.h"

#include <QUrl>

QueryItemWebSearchEngine::QueryItemWebSearchEngine(const Config &config, QObject *parent)
    : IWebSearchEngine(parent), m_config(config)
{
}

QString QueryItemWebSearchEngine::searchUrl(const QString &query)
{
    QUrl url;
    url.setScheme(m_config.searchScheme);
    url.setHost(m_config.searchHost);
    url.setPath(m_config.searchPath);
    // The value is encoded whole first: left to the URL class, "+" would stay "+", which
    // search pages read as a space (a search for C++ would find C), and "&", "=" or "#" in
    // the query would cut it. The readable form below decodes what is safe to show again
    // (spaces, letters of any script) and keeps the delimiters encoded.
    const QByteArray value = QUrl::toPercentEncoding(query);
    url.setQuery(QString::fromLatin1(QUrl::toPercentEncoding(m_config.queryKey) + '=' + value),
                 QUrl::StrictMode);
    return url.toString();
}

QPixmap QueryItemWebSearchEngine::icon()
{
    registerCommonsResources();
    return QPixmap(m_config.iconPath);
}
