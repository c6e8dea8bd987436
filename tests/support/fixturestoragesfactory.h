#pragma once

#include "istoragesfactory.h"
#include "managersfixture.h"

// The storages factory's getters over one managers fixture: the user's set is the fixture's,
// and there is no buffer and no knowledge database.
class FixtureStoragesFactory final : public IStoragesFactory
{
public:
    explicit FixtureStoragesFactory(ManagersFixture *fixture) : m_f(fixture) {}

    IDocumentsStorageManager *documentsManager() override { return &m_f->documents; }
    ICategoriesStorageManager *categoriesManager() override { return &m_f->categories; }
    IFilesStorageManager *filesManager() override { return &m_f->files; }
    ImagesDatabase *imagesDatabase() override { return nullptr; }
    StoragesSet storages() override
    {
        return StoragesSet(&m_f->documents, &m_f->categories, &m_f->files, nullptr, m_f->table);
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
    IDocumentsStorageManager *knowDbDocumentsManager(qint64) override { return nullptr; }
    ICategoriesStorageManager *knowDbCategoriesManager(qint64) override { return nullptr; }
    IFilesStorageManager *knowDbFilesManager(qint64) override { return nullptr; }
    ImagesDatabase *knowDbImagesDatabase(qint64) override { return nullptr; }
    StoragesSet knowDbStorages(qint64) override { return StoragesSet(); }
    ITypesConfig *knowDbTypesConfig(qint64) override { return nullptr; }

private:
    ManagersFixture *m_f;
};
