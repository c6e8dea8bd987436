#pragma once

#include "diskcategoriesstoragemanager.h"
#include "diskdocumentsstoragemanager.h"
#include "diskfilesstoragemanager.h"
#include "faultydocumentsstorage.h"
#include "faultyfilesstorage.h"
#include "faultylocalstorage.h"
#include "memoryserverstorage.h"
#include "sqlcategoriesstorage.h"
#include "sqldocumentsstorage.h"
#include "sqlfilesstorage.h"
#include "storagesset.h"
#include "testtypesconfig.h"

#include <QTemporaryDir>

// One storage set of real SQLite storages and record stores in a temporary folder, with the
// three managers over them. Objects are changed through the managers, so that the managers'
// own signals reach the pickers; each local storage can be made to refuse operations.
class PickersFixture
{
    QTemporaryDir m_dir;   // first, so that it outlives the storages opened in it

public:
    PickersFixture();

    bool isReady() const;
    StoragesSet storages();

    BaseCategoryDescr addCategory(const QString &title, qint64 parentId = -1, qint64 type = 0);
    BaseDocumentDescr addDocument(const QString &title, const QList<qint64> &categories,
                                  qint64 type = 1);
    BaseFileDescr addFile(const QString &title, qint64 documentId = -1);
    bool setParent(qint64 categoryId, qint64 parentId);
    bool retitleCategory(qint64 id, const QString &title);
    bool retitleDocument(qint64 id, const QString &title);
    // Adds categories straight to the local storage, each the parent of the one before (the
    // deepest first, so every parent stands later in the list); returns their ids in list
    // order. No signal is sent: a manager change afterwards rebuilds the pickers.
    QList<qint64> addChainBackwards(int depth);
    QString dirPath() const { return m_dir.path(); }

    TestTypesConfig types;
    SqlDocumentsStorage documentsSql{&types};
    SqlCategoriesStorage categoriesSql{&types};
    SqlFilesStorage filesSql{&types};
    FaultyDocumentsStorage documentsLocal{&documentsSql};
    FaultyLocalStorage<ICategoriesStorage> categoriesLocal{&categoriesSql};
    FaultyFilesStorage filesLocal{&filesSql};
    MemoryServerStorage<BaseDocumentDescr> documentsServer;
    MemoryServerStorage<BaseCategoryDescr> categoriesServer;
    MemoryServerStorage<BaseFileDescr> filesServer;
    DiskCategoriesStorageManager categories{&categoriesLocal, &categoriesServer, &types};
    DiskDocumentsStorageManager documents{&documentsLocal, &documentsServer, &types, &categories};
    DiskFilesStorageManager files{&filesLocal, &filesServer, &types, &documents};
};
