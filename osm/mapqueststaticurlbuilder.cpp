/*
 * Builds the URL of one static map picture from a base address and a key. Both are checked once,
 * on construction; a failed check leaves a problem text, and buildUrl then answers an empty URL. A
 * base that passes is stored without query and fragment, ready to take the request's own.
 */
#include "mapqueststaticurlbuilder.h"

#include "mapsserversettings.h"

namespace OSMaps {

MapQuestStaticUrlBuilder::MapQuestStaticUrlBuilder()
    : MapQuestStaticUrlBuilder(MapsServerSettings::current().staticMapUrl,
                               MapsServerSettings::current().staticMapKey)
{
}

MapQuestStaticUrlBuilder::MapQuestStaticUrlBuilder(const QString &baseUrl, const QString &key)
    : m_key(key.trimmed())
{
    // Strict parsing refuses a malformed address instead of repairing it. An empty setting ends
    // here too, as it has neither scheme nor host.
    const QUrl url(baseUrl.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty()) {
        m_problem = QStringLiteral("no static-map service address is set");
        return;
    }
    if (m_key.isEmpty()) {
        m_problem = QStringLiteral("no static-map service key is set");
        return;
    }
    m_base = url;
    m_base.setQuery(QString());
    m_base.setFragment(QString());
}

QUrl MapQuestStaticUrlBuilder::buildUrl(double longitude, double latitude, int zoom, int width,
                                        int height)
{
    if (!isValid())
        return QUrl();
    QUrl url(m_base);
    QString path = m_base.path();
    // Trailing slashes go first so that the join does not double them: a base path of "/maps/"
    // gives "/maps/staticmap/v4/getmap".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/staticmap/v4/getmap"));
    // The key goes in as one encoded query value, so that nothing in it adds query items.
    const QString key = QString::fromLatin1(QUrl::toPercentEncoding(m_key));
    // Latitude comes before longitude here, the reverse of the parameter order. Six significant
    // digits are kept, so 37.617635 is sent as 37.6176.
    url.setQuery(QStringLiteral("key=") + key + QStringLiteral("&center=")
                     + QString::number(latitude, 'g', 6) + QLatin1Char(',')
                     + QString::number(longitude, 'g', 6) + QStringLiteral("&zoom=")
                     + QString::number(zoom) + QStringLiteral("&size=") + QString::number(width)
                     + QLatin1Char(',') + QString::number(height)
                     + QStringLiteral("&type=map&imagetype=jpg"),
                 QUrl::StrictMode);
    return url;
}

} // namespace OSMaps
