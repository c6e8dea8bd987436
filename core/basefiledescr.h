#pragma once

#include "basedescr.h"

#include <QStringList>
#include <QMetaType>
#include <QVariantMap>

// Descriptor of a file, usually attached to a document.
class BaseFileDescr : public BaseDescr
{
public:
    bool isFile() const override { return true; }
    BaseDescr &assign(const BaseDescr &other) override;
    bool equals(const BaseDescr &other) const override;
    bool equalsContent(const BaseDescr &other) const override;

    QString description;
    QStringList keywords;
    qint64 documentId = -1;   // -1: attached to no document
    QVariantMap moreAttribs;

private:
    bool ownEquals(const BaseFileDescr &other) const;
};

Q_DECLARE_METATYPE(BaseFileDescr)
