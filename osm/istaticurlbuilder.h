#pragma once

#include <QUrl>

namespace OSMaps {

// Turns a static-map request into its provider's URL.
class IStaticUrlBuilder
{
public:
    virtual ~IStaticUrlBuilder() = default;
    virtual QUrl buildUrl(double longitude, double latitude, int zoom, int width, int height) = 0;
};

} // namespace OSMaps
