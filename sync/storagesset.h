#pragma once

class ICategoriesStorageManager;
class IDocumentsStorageManager;
class IFilesStorageManager;
class ImagesDatabase;
class ITypesConfig;

// The storages of one storage set (the user's own, the local buffer's or one knowledge
// database's) as the editors, trees and dialogs reach them. Owns none of them.
struct StoragesSet
{
    StoragesSet() = default;
    StoragesSet(IDocumentsStorageManager *documentsManager,
                ICategoriesStorageManager *categoriesManager, IFilesStorageManager *filesManager,
                ImagesDatabase *imagesDatabase, ITypesConfig *typesConfig)
        : documentsManager(documentsManager), categoriesManager(categoriesManager),
          filesManager(filesManager), imagesDatabase(imagesDatabase), typesConfig(typesConfig)
    {
    }

    IDocumentsStorageManager *documentsManager = nullptr;
    ICategoriesStorageManager *categoriesManager = nullptr;
    IFilesStorageManager *filesManager = nullptr;
    ImagesDatabase *imagesDatabase = nullptr;
    ITypesConfig *typesConfig = nullptr;
};
