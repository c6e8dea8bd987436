#pragma once

#include "istaticurlbuilder.h"

#include <QString>

namespace OSMaps {

// The static-map service's "getmap" request under its base URL (the application's
// staticMapUrl, https unless set otherwise) with its key (staticMapKey). Without an http(s)
// base URL with a host, or without a key, it builds no URL.
class MapQuestStaticUrlBuilder final : public IStaticUrlBuilder
{
public:
    // Base URL and key from the current maps server settings.
    MapQuestStaticUrlBuilder();
    MapQuestStaticUrlBuilder(const QString &baseUrl, const QString &key);

    bool isValid() const { return m_problem.isEmpty(); }
    QString problem() const { return m_problem; }

    QUrl buildUrl(double longitude, double latitude, int zoom, int width, int height) override;

private:
    QUrl m_base;
    QString m_key;
    QString m_problem;
};

} // namespace OSMaps
