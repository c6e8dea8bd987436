#pragma once

#include "isearchengine.h"

#include <QDomElement>

// Finds places by name for the map over the geocoding service, whose property-list reply
// gives each place's id, name, address and position. The service's scheme, host and client
// key are application settings.
class CloudmadeMapSearchEngine : public OSMaps::ISearchEngine
{
    Q_OBJECT
public:
    explicit CloudmadeMapSearchEngine(QObject *parent = nullptr);

    bool getQuery(QWidget *parent, OSMaps::SearchQuery &query) override;
    bool search(const OSMaps::SearchQuery &query, QList<OSMaps::GeoObject> &results) override;
    void breakSearch() override;
    QString name() override { return QStringLiteral("Cloudmade"); }
    QString description() override { return QStringLiteral("search with cloudmade"); }
    QPixmap icon() override { return QPixmap(); }

    // Reads the places of a reply body; false when it is not the service's list.
    static bool parsePlaces(const QByteArray &body, QList<OSMaps::GeoObject> &results);

signals:
    void breakSearchSig();
};
