#include "simplewebsearchengine.h"

#include <QUrl>

SimpleWebSearchEngine::SimpleWebSearchEngine(const QString &id, const QString &title,
                                             const QString &queryTemplate,
                                             const QString &mainUrl, const QPixmap &icon,
                                             QObject *parent)
    : IWebSearchEngine(parent),
      m_id(id),
      m_title(title),
      m_queryTemplate(queryTemplate),
      m_mainUrl(mainUrl),
      m_icon(icon)
{
}

QString SimpleWebSearchEngine::searchUrl(const QString &query)
{
    // Every byte but the unreserved ASCII set is encoded, so the value is safe wherever the
    // template puts it.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(query));
    QString result = m_queryTemplate;
    result.replace(QStringLiteral("%q"), encoded, Qt::CaseSensitive);
    return result;
}
