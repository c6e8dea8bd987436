#pragma once

#include "iurlbuilder.h"
#include "mapsserver.h"

#include <QUrl>

#include <memory>

namespace OSMaps {

// Tiles under "/osm-intl/" of the tile server base URL (the application's tileServerUrl).
// A base URL that is not http or https, has no host, or whose host is no folder name leaves
// the builder invalid: it names no server and builds no URL.
class WikimediaUrlBuilder final : public IUrlBuilder
{
public:
    // The base URL from the current maps server settings.
    WikimediaUrlBuilder();
    explicit WikimediaUrlBuilder(const QString &baseUrl);

    bool isValid() const { return !m_serverName.isEmpty(); }
    // Why the base URL is not usable; empty when valid.
    QString problem() const { return m_problem; }

    QUrl url(const QString &x, const QString &y, const QString &zoom) override;
    QString serverName() override { return m_serverName; }
    QString tileFormat() override { return QStringLiteral("png"); }

private:
    QUrl m_base;
    QString m_serverName;
    QString m_problem;
};

// The builder for a map source; the tile server is the same for every value.
std::unique_ptr<IUrlBuilder> createUrlBuilder(MapsServer kind);

} // namespace OSMaps
