#pragma once

#include <QString>
#include <QUrl>

namespace OSMaps {

// Turns a tile's column, row and zoom into its provider's URL.
class IUrlBuilder
{
public:
    virtual ~IUrlBuilder() = default;
    virtual QUrl url(const QString &x, const QString &y, const QString &zoom) = 0;
    // Names the tile cache folder.
    virtual QString serverName() = 0;
    virtual QString tileFormat() = 0;
};

} // namespace OSMaps
