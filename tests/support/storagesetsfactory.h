/*
 * Hands out the managers, images and types that live inside three fixtures, choosing the knowledge
 * database's fixture by comparing the id asked for with the one given at construction. It makes no
 * storage of its own: callers get pointers into the fixtures, or sets the fixtures put together.
 */
#pragma once

#include "istoragesfactory.h"
#include "managersfixture.h"

// The storages factory over three managers fixtures: the user's own set, the local buffer's
// and one knowledge database's (under `knowDbId`). Other knowledge databases have no set.
class StorageSetsFactory final : public IStoragesFactory
{
public:
    // The fixtures stay the caller's and nothing here deletes them, so they must outlive this
    // object and the pointers taken from it.
    StorageSetsFactory(ManagersFixture *own, ManagersFixture *buffer, ManagersFixture *knowDb,
                       qint64 knowDbId)
        : m_own(own), m_buffer(buffer), m_knowDb(knowDb), m_knowDbId(knowDbId)
    {
    }

    qint64 knowDbId() const { return m_knowDbId; }

    // The address of a fixture's member: repeated calls give the same object, and the receiver
    // must not delete it.
    IDocumentsStorageManager *documentsManager() override { return &m_own->documents; }
    ICategoriesStorageManager *categoriesManager() override { return &m_own->categories; }
    IFilesStorageManager *filesManager() override { return &m_own->files; }
    ImagesDatabase *imagesDatabase() override { return &m_own->images; }
    StoragesSet storages() override { return m_own->storages(); }
    ITypesConfig *typesConfig() override { return &m_own->types; }

    IDocumentsStorageManager *bufferDocumentsManager() override { return &m_buffer->documents; }
    ICategoriesStorageManager *bufferCategoriesManager() override { return &m_buffer->categories; }
    IFilesStorageManager *bufferFilesManager() override { return &m_buffer->files; }
    ImagesDatabase *bufferImagesDatabase() override { return &m_buffer->images; }
    StoragesSet bufferStorages() override { return m_buffer->storages(); }
    ITypesConfig *bufferTypesConfig() override { return &m_buffer->types; }

    ICategoriesStorage *knowDbListStorage() override { return nullptr; }
    qint64 knowDbCategoryType() override { return 2; }
    IDocumentsStorageManager *knowDbDocumentsManager(qint64 id) override
    {
        // With knowDbId 5, id 5 gives the manager and id 6 gives null, so callers must check the
        // result.
        return id == m_knowDbId ? &m_knowDb->documents : nullptr;
    }
    ICategoriesStorageManager *knowDbCategoriesManager(qint64 id) override
    {
        return id == m_knowDbId ? &m_knowDb->categories : nullptr;
    }
    IFilesStorageManager *knowDbFilesManager(qint64 id) override
    {
        return id == m_knowDbId ? &m_knowDb->files : nullptr;
    }
    ImagesDatabase *knowDbImagesDatabase(qint64 id) override
    {
        return id == m_knowDbId ? &m_knowDb->images : nullptr;
    }
    StoragesSet knowDbStorages(qint64 id) override
    {
        // This one returns by value, so an id without a fixture gives a default-made set instead
        // of null.
        return id == m_knowDbId ? m_knowDb->storages() : StoragesSet();
    }
    ITypesConfig *knowDbTypesConfig(qint64 id) override
    {
        return id == m_knowDbId ? &m_knowDb->types : nullptr;
    }

private:
    ManagersFixture *m_own;
    ManagersFixture *m_buffer;
    ManagersFixture *m_knowDb;
    qint64 m_knowDbId;
};
