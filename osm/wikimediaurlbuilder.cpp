/*
 * Checks a base URL once, in the constructor, and afterwards appends tile paths to the stored
 * copy. A non-empty m_serverName is what marks the builder valid, so it is set last, and each
 * early return leaves it empty with the reason in m_problem.
 */
#include "wikimediaurlbuilder.h"

#include "mapsserversettings.h"

namespace OSMaps {

WikimediaUrlBuilder::WikimediaUrlBuilder()
    : WikimediaUrlBuilder(MapsServerSettings::current().tileServerUrl)
{
}

WikimediaUrlBuilder::WikimediaUrlBuilder(const QString &baseUrl)
{
    const QUrl url(baseUrl.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        m_problem = QStringLiteral("the tile server URL is not an http or https URL");
        return;
    }
    const QString host = url.host();
    // The name becomes a folder under the cache root: it must stay one folder below it.
    if (host.isEmpty() || host == QLatin1String(".") || host == QLatin1String("..")
        || host.contains(QLatin1Char('/')) || host.contains(QLatin1Char('\\'))
        || host.contains(QChar(0))) {
        m_problem = QStringLiteral("the tile server URL has no usable host");
        return;
    }
    m_base = url;
    m_base.setQuery(QString());
    m_base.setFragment(QString());
    // QUrl::port() is -1 when the URL names no port; otherwise the port joins the name, so two
    // servers on one host stay distinct.
    m_serverName = url.port() >= 0 ? host + QLatin1Char(':') + QString::number(url.port()) : host;
}

QUrl WikimediaUrlBuilder::url(const QString &x, const QString &y, const QString &zoom)
{
    if (!isValid())
        return QUrl();
    QUrl result(m_base);
    QString path = m_base.path();
    // Avoids a double slash: base path "/maps/" with x 5, y 3 and zoom 4 gives
    // "/maps/osm-intl/4/5/3.png".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    result.setPath(path + QStringLiteral("/osm-intl/%1/%2/%3.png").arg(zoom, x, y));
    return result;
}

std::unique_ptr<IUrlBuilder> createUrlBuilder(MapsServer kind)
{
    Q_UNUSED(kind)
    return std::make_unique<WikimediaUrlBuilder>();
}

} // namespace OSMaps
