#pragma once

#include "istoragesfactory.h"
#include "managersfixture.h"

// The storages factory's getters over one managers fixture: the user's set is the fixture's,
// there is no buffer, and a knowledge database only when one is given.
class FixtureStoragesFactory final : public IStoragesFactory
{
public:
    explicit FixtureStoragesFactory(ManagersFixture *fixture) : m_f(fixture) {}

    // Hands out the fixture's images database too, for the editors that show pictures; by
    // default the set has none.
    void shareImages() { m_withImages = true; }

    // Makes another fixture the storage set of the knowledge database `id`.
    void setKnowDb(qint64 id, ManagersFixture *fixture)
    {
        m_knowDbId = id;
        m_knowDb = fixture;
    }

    IDocumentsStorageManager *documentsManager() override { return &m_f->documents; }
    ICategoriesStorageManager *categoriesManager() override { return &m_f->categories; }
    IFilesStorageManager *filesManager() override { return &m_f->files; }
    ImagesDatabase *imagesDatabase() override { return m_withImages ? &m_f->images : nullptr; }
    StoragesSet storages() override
    {
        return StoragesSet(&m_f->documents, &m_f->categories, &m_f->files, imagesDatabase(),
                           m_f->table);
    }
    ITypesConfig *typesConfig() override { return m_f->table; }

    IDocumentsStorageManager *bufferDocumentsManager() override { return nullptr; }
    ICategoriesStorageManager *bufferCategoriesManager() override { return nullptr; }
    IFilesStorageManager *bufferFilesManager() override { return nullptr; }
    ImagesDatabase *bufferImagesDatabase() override { return nullptr; }
    StoragesSet bufferStorages() override { return StoragesSet(); }
    ITypesConfig *bufferTypesConfig() override { return nullptr; }

    ICategoriesStorage *knowDbListStorage() override { return nullptr; }
    qint64 knowDbCategoryType() override { return 2; }
    IDocumentsStorageManager *knowDbDocumentsManager(qint64 id) override
    {
        return knowDb(id) ? &knowDb(id)->documents : nullptr;
    }
    ICategoriesStorageManager *knowDbCategoriesManager(qint64 id) override
    {
        return knowDb(id) ? &knowDb(id)->categories : nullptr;
    }
    IFilesStorageManager *knowDbFilesManager(qint64 id) override
    {
        return knowDb(id) ? &knowDb(id)->files : nullptr;
    }
    ImagesDatabase *knowDbImagesDatabase(qint64) override { return nullptr; }
    StoragesSet knowDbStorages(qint64 id) override
    {
        ManagersFixture *f = knowDb(id);
        return f ? StoragesSet(&f->documents, &f->categories, &f->files, nullptr, f->table)
                 : StoragesSet();
    }
    ITypesConfig *knowDbTypesConfig(qint64 id) override
    {
        return knowDb(id) ? knowDb(id)->table : nullptr;
    }

private:
    ManagersFixture *knowDb(qint64 id) const { return id == m_knowDbId ? m_knowDb : nullptr; }

    ManagersFixture *m_f;
    bool m_withImages = false;
    qint64 m_knowDbId = -1;
    ManagersFixture *m_knowDb = nullptr;
};
