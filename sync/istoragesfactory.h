#pragma once

#include "storagesset.h"

#include <QObject>
#include <QString>
#include <QtGlobal>

class ICategoriesStorage;
class ICategoriesStorageManager;
class IDocumentsStorageManager;
class IFilesStorageManager;
class ImagesDatabase;
class ITypesConfig;

// Where every module gets its storages: the current user's storage set, the local buffer's,
// and one per connected knowledge database (by its id), each as single managers or as a whole
// StoragesSet. Pointers of the user's and the buffer's sets stay valid for the factory's life;
// those of a knowledge database until the next change of user.
class IStoragesFactory : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual IDocumentsStorageManager *documentsManager() = 0;
    virtual ICategoriesStorageManager *categoriesManager() = 0;
    virtual IFilesStorageManager *filesManager() = 0;
    virtual ImagesDatabase *imagesDatabase() = 0;
    virtual StoragesSet storages() = 0;
    virtual ITypesConfig *typesConfig() = 0;

    virtual IDocumentsStorageManager *bufferDocumentsManager() = 0;
    virtual ICategoriesStorageManager *bufferCategoriesManager() = 0;
    virtual IFilesStorageManager *bufferFilesManager() = 0;
    virtual ImagesDatabase *bufferImagesDatabase() = 0;
    virtual StoragesSet bufferStorages() = 0;
    virtual ITypesConfig *bufferTypesConfig() = 0;

    // The categories storage whose objects are the connected knowledge databases.
    virtual ICategoriesStorage *knowDbListStorage() = 0;
    // The category type of a knowledge database.
    virtual qint64 knowDbCategoryType() = 0;
    // A knowledge database's storages, built on first use.
    virtual IDocumentsStorageManager *knowDbDocumentsManager(qint64 id) = 0;
    virtual ICategoriesStorageManager *knowDbCategoriesManager(qint64 id) = 0;
    virtual IFilesStorageManager *knowDbFilesManager(qint64 id) = 0;
    virtual ImagesDatabase *knowDbImagesDatabase(qint64 id) = 0;
    virtual StoragesSet knowDbStorages(qint64 id) = 0;
    virtual ITypesConfig *knowDbTypesConfig(qint64 id) = 0;
    // Why the last knowledge-database stack asked for could not be built (its set is then
    // empty); empty when it was.
    virtual QString knowDbLastError() const { return QString(); }

signals:
    // A knowledge database's stack is about to be destroyed: whoever still shows its storages
    // lets go of them now.
    void knowDbStoragesDestroying(qint64 id);
};
