/*
 * Adds change signals and a hashtag query to the generic object storage for category descriptors;
 * a deletion announces the bare id, the other signals a whole descriptor.
 */
#pragma once

#include "basecategorydescr.h"
#include "iobjectsstorage.h"

#include <QStringList>

// Local storage of categories.
class ICategoriesStorage : public IObjectsStorage<BaseCategoryDescr>
{
    Q_OBJECT
public:
    using IObjectsStorage::IObjectsStorage;

    QStringList allHashtags();

signals:
    void objectCreated(const BaseCategoryDescr &descr);
    void objectDeleted(qint64 id);
    void objectDescrChanged(const BaseCategoryDescr &descr);
    void objectDataChanged(const BaseCategoryDescr &descr);
};
