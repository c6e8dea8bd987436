#pragma once

#include "geoobject.h"

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>

class QWidget;

namespace OSMaps {

// What the user asks a place search engine; filled by getQuery and handed on to search.
struct SearchQuery
{
    enum Kind { TextQuery = 1 };

    int kind = TextQuery;
    QString text;
};

// A place search engine that a host offers in the map's control panel. The engines come
// from the application; the map owns none of them.
class ISearchEngine : public QObject
{
public:
    explicit ISearchEngine(QObject *parent = nullptr) : QObject(parent) {}

    // Asks the user for a query; false when there is none.
    virtual bool getQuery(QWidget *parent, SearchQuery &query) = 0;
    // Fills the places found; false on failure.
    virtual bool search(const SearchQuery &query, QList<GeoObject> &out) = 0;
    virtual void breakSearch() = 0;
    virtual QString name() = 0;
    virtual QString description() = 0;
    virtual QPixmap icon() = 0;
};

} // namespace OSMaps
