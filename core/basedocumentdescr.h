#pragma once

#include "basedescr.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QMetaType>
#include <QVariantMap>

// Map position of a document; x is the longitude, y the latitude. Meaningful only when set.
struct GeoPos
{
    bool isSet = false;
    double x = 0;
    double y = 0;
    quint32 zoom = 0;

    bool operator==(const GeoPos &other) const;
    bool operator!=(const GeoPos &other) const { return !(*this == other); }
};

// Descriptor of a document: its categories, labels, position and extra attributes.
class BaseDocumentDescr : public BaseDescr
{
public:
    bool isDocument() const override { return true; }
    BaseDescr &assign(const BaseDescr &other) override;
    bool equals(const BaseDescr &other) const override;
    bool equalsContent(const BaseDescr &other) const override;

    QList<qint64> categories;   // -1 in the list marks an unsorted document
    QString description;
    QStringList keywords;
    GeoPos geoPos;
    QDate date1;
    QDate date2;
    bool selfDocument = true;
    QString source;
    qint32 access = 0;
    qint32 priority = 0;
    QVariantMap moreAttribs;
    QString language;
    QDateTime realCreatedAt;
    QStringList hashtags;

private:
    bool ownEquals(const BaseDocumentDescr &other) const;
};

Q_DECLARE_METATYPE(BaseDocumentDescr)
