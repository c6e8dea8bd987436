/*
 * Adds category fields to BaseDescr and overrides its copying and comparing, so that code holding
 * a BaseDescr reference still handles them.
 */
#pragma once

#include "basedescr.h"

#include <QColor>
#include <QStringList>
#include <QMetaType>
#include <QVariantMap>

// Descriptor of a category (a plain category, a notebook, a knowledge database, ...).
class BaseCategoryDescr : public BaseDescr
{
public:
    bool isCategory() const override { return true; }
    BaseDescr &assign(const BaseDescr &other) override;
    bool equals(const BaseDescr &other) const override;
    bool equalsContent(const BaseDescr &other) const override;

    QString description;
    QStringList keywords;
    QColor background = QColor(Qt::transparent);
    qint32 access = 0;
    qint32 priority = 0;
    // Neither assign nor the comparisons look at this map; only the implicit copy operations carry
    // it over.
    QVariantMap moreAttribs;
    QStringList hashtags;

private:
    bool ownEquals(const BaseCategoryDescr &other) const;
};

Q_DECLARE_METATYPE(BaseCategoryDescr)
