#pragma once

#include "diskcategoriesstoragemanager.h"
#include "diskdocumentsstoragemanager.h"
#include "diskfilesstoragemanager.h"
#include "faultydocumentsstorage.h"
#include "faultyfilesstorage.h"
#include "faultylocalstorage.h"
#include "imagesdatabase.h"
#include "memoryserverstorage.h"
#include "sqlcategoriesstorage.h"
#include "sqldocumentsstorage.h"
#include "sqlfilesstorage.h"
#include "storagesset.h"
#include "testtypesconfig.h"

#include <QTemporaryDir>

// A types configuration whose export and import of document contents can be refused.
class ManagersTypesConfig : public TestTypesConfig
{
public:
    bool exportDataToRaw(const BaseDocumentDescr &descr, BaseData *data, RawData *out) override
    {
        return !failExport && TestTypesConfig::exportDataToRaw(descr, data, out);
    }
    bool importDataFromRaw(const BaseDocumentDescr &descr, BaseData *data, RawData *in) override
    {
        if (failImport) {
            m_lastError = QStringLiteral("unknown content");
            return false;
        }
        return TestTypesConfig::importDataFromRaw(descr, data, in);
    }

    bool failExport = false;
    bool failImport = false;
};

// One storage set as the storages factory builds it, with real SQLite local storages and
// record stores in a temporary folder and the service kept in memory. Each local storage can
// be made to refuse operations. The managers are online unless asked otherwise.
class ManagersFixture
{
    // First, so that it outlives the storages opened in it.
    QTemporaryDir m_dir;

public:
    explicit ManagersFixture(bool online = true);
    // The same storages over another types table (the program's own, say), which the caller
    // keeps alive longer than the fixture.
    explicit ManagersFixture(ITypesConfig *table, bool online = true);
    // The same set over other service storages (the real server storages talking to a fake
    // service), which must outlive the fixture.
    ManagersFixture(IObjectsServerStorage<BaseDocumentDescr> *documentsService,
                    IObjectsServerStorage<BaseCategoryDescr> *categoriesService,
                    bool online = true);

    bool isReady() const;
    QString dirPath() const { return m_dir.path(); }
    // Each kind's sync records live apart from its local storage, so that a test can make the
    // records unwritable alone.
    QString syncPath(const QString &kind) const
    {
        return m_dir.filePath(QStringLiteral("sync/") + kind);
    }
    QString localPath(const QString &kind) const
    {
        return m_dir.filePath(QStringLiteral("local/") + kind);
    }

    // A document added through the manager, with its content.
    BaseDocumentDescr addLocalDocument(const QString &title, const QByteArray &content);
    // A document on both sides, in step, then changed on the service (title and content), with
    // the record saying so, as the synchronisation's first phase leaves it.
    SyncObject pairedDocument(const QByteArray &localContent, const QString &serverTitle,
                              const QByteArray &serverContent);
    // A category on both sides, in step.
    SyncObject pairedCategory(const QString &title);

    SyncObject documentRecord(qint64 localId);
    BaseDocumentDescr localDocument(qint64 id);
    QByteArray localContent(qint64 id);
    QList<DocumentBackup> backups(qint64 id);

    ManagersTypesConfig types;
    // The table the storages use: types unless another was given.
    ITypesConfig *const table = &types;
    SqlDocumentsStorage documentsSql{table};
    SqlCategoriesStorage categoriesSql{table};
    SqlFilesStorage filesSql{table};
    FaultyDocumentsStorage documentsLocal{&documentsSql};
    FaultyLocalStorage<ICategoriesStorage> categoriesLocal{&categoriesSql};
    FaultyFilesStorage filesLocal{&filesSql};
    MemoryServerStorage<BaseDocumentDescr> documentsServer;
    MemoryServerStorage<BaseCategoryDescr> categoriesServer;
    MemoryServerStorage<BaseFileDescr> filesServer;

private:
    void open(bool online);

    // The service side of the managers: the memory storages above unless given.
    IObjectsServerStorage<BaseDocumentDescr> *m_documentsService = &documentsServer;
    IObjectsServerStorage<BaseCategoryDescr> *m_categoriesService = &categoriesServer;

public:
    DiskCategoriesStorageManager categories{&categoriesLocal, m_categoriesService, table};
    DiskDocumentsStorageManager documents{&documentsLocal, m_documentsService, table, &categories};
    DiskFilesStorageManager files{&filesLocal, &filesServer, table, &documents};
    // The documents' pictures, in the fixture's folder.
    ImagesDatabase images;

    // The five storages as the editors and controllers receive them.
    StoragesSet storages()
    {
        return StoragesSet(&documents, &categories, &files, &images, table);
    }
};
