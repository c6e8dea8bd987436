#pragma once

#include "istoragesfactory.h"
#include "zadestoragesupgrade.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include <functional>

class BaseCategoriesServerStorage;
class BaseDocumentsServerStorage;
class BaseFilesServerStorage;
class DiskCategoriesStorage;
class DiskCategoriesStorageManager;
class DiskDocumentsStorage;
class DiskDocumentsStorageManager;
class DiskFilesStorage;
class DiskFilesStorageManager;
class SqlCategoriesStorage;
class SqlCategoriesStorageWithExtIds;
class SqlDocumentsStorage;
class SqlFilesStorage;
struct BaseCategoryDescr;

// Owns every storage stack of the running program: the current user's (re-pointed at each
// change of user), the local buffer's under the settings folder, and one per connected
// knowledge database, built on first use. Each stack is a types table, a local storage, a
// server storage and a manager per object kind, and an images database; every folder is
// upgraded before it is opened. The synchronisation runs over these stacks live here too.
class ZADEStoragesFactory final : public IStoragesFactory
{
    Q_OBJECT
public:
    // Makes one types table per stack, with the given parent.
    using TypesConfigFactory = std::function<ITypesConfig *(QObject *parent)>;

    static constexpr qint64 knowledgeDatabaseType = 2;

    // settingsFolder ends with "/".
    ZADEStoragesFactory(const QString &settingsFolder, TypesConfigFactory makeTypesConfig,
                        QObject *parent = nullptr);
    // The program's stacks, each on the application's types table.
    explicit ZADEStoragesFactory(const QString &settingsFolder, QObject *parent = nullptr);
    ~ZADEStoragesFactory() override;

    IDocumentsStorageManager *documentsManager() override;
    ICategoriesStorageManager *categoriesManager() override;
    IFilesStorageManager *filesManager() override;
    ImagesDatabase *imagesDatabase() override { return m_images; }
    StoragesSet storages() override;
    ITypesConfig *typesConfig() override { return m_types; }

    IDocumentsStorageManager *bufferDocumentsManager() override;
    ICategoriesStorageManager *bufferCategoriesManager() override;
    IFilesStorageManager *bufferFilesManager() override;
    ImagesDatabase *bufferImagesDatabase() override { return m_bufferImages; }
    StoragesSet bufferStorages() override;
    ITypesConfig *bufferTypesConfig() override { return m_bufferTypes; }

    ICategoriesStorage *knowDbListStorage() override;
    qint64 knowDbCategoryType() override { return knowledgeDatabaseType; }
    IDocumentsStorageManager *knowDbDocumentsManager(qint64 id) override;
    ICategoriesStorageManager *knowDbCategoriesManager(qint64 id) override;
    IFilesStorageManager *knowDbFilesManager(qint64 id) override;
    ImagesDatabase *knowDbImagesDatabase(qint64 id) override;
    StoragesSet knowDbStorages(qint64 id) override;
    ITypesConfig *knowDbTypesConfig(qint64 id) override;
    QString knowDbLastError() const override { return m_knowDbLastError; }

    // Drops the knowledge-database stacks and points the user's stack at the current user's
    // folders (closed while nobody is logged in). Asked for during a synchronisation run, it
    // stops the run and takes place when the run has ended.
    void updateStoragesPaths();

    // While a hold lives (holds nest), the user's document list is read once and that read
    // answers every reader until the storage changes: the panes that load together after a
    // change of user or a synchronisation share one read.
    class ListReadsHold
    {
    public:
        explicit ListReadsHold(ZADEStoragesFactory *factory);
        ~ListReadsHold();
        ListReadsHold(const ListReadsHold &) = delete;
        ListReadsHold &operator=(const ListReadsHold &) = delete;

    private:
        QPointer<ZADEStoragesFactory> m_factory;
    };
    // Hands the online state to the user's and every knowledge database's managers; going
    // offline also stops their runs.
    void setOnline(bool online);
    bool isOnline() const { return m_online; }

    // Categories, then documents, then files of the user's stack; the first failing kind
    // ends the run. Progress and failures go to writeToSyncLog only.
    void syncAll();
    // Categories, then documents of one connected knowledge database.
    void syncKnowledgeDatabase(qint64 id);
    // Asks every running synchronisation to stop at its next check.
    void stopSync();
    bool isStopRequested() const { return m_syncStopRequested; }
    // Destroys one knowledge database's stack and forgets it; during a run, once it has ended.
    void removeKnowledgeDatabase(qint64 id);

    const QList<qint64> &knowledgeDatabaseIds() const { return m_knowledgeDatabaseIds; }
    // The folder that holds a knowledge database's stack for the current service host.
    QString knowledgeDatabaseFolder(qint64 id) const;

public slots:
    void onKnowDbAdded(const BaseCategoryDescr &descr);
    void onKnowDbDeleted(qint64 id);

signals:
    void writeToSyncLog(const QString &html);
    void updateSyncStatus(const QString &text);
    void clearSyncLog();

private:
    struct KnowledgeStack
    {
        DiskDocumentsStorageManager *documentsManager = nullptr;
        DiskCategoriesStorageManager *categoriesManager = nullptr;
        DiskFilesStorageManager *filesManager = nullptr;
        ImagesDatabase *imagesDatabase = nullptr;
        ITypesConfig *typesConfig = nullptr;
    };
    // Counts the runs under way, and carries out what was put off until none is.
    class RunScope;

    ITypesConfig *newTypesConfig();
    void createKnowDbStorages(qint64 id);
    static void deleteStack(const KnowledgeStack &stack);
    void destroyKnowledgeStack(qint64 id);
    void dropKnowledgeDatabaseFolder(const QString &folder);
    void openUserStack();
    void runEnded();
    void deferUntilRunEnds(std::function<void()> action);
    static QString heading(const QString &text);
    static QString failureLine(const QString &error);

    QString m_settingsFolder;
    TypesConfigFactory m_makeTypesConfig;
    ZADEStoragesUpgrade m_upgrade;
    bool m_online = false;
    bool m_syncStopRequested = false;

    // The user's stack.
    ITypesConfig *m_types = nullptr;
    DiskCategoriesStorage *m_categoriesLocal = nullptr;
    BaseCategoriesServerStorage *m_categoriesServer = nullptr;
    DiskCategoriesStorageManager *m_categoriesManager = nullptr;
    DiskDocumentsStorage *m_documentsLocal = nullptr;
    BaseDocumentsServerStorage *m_documentsServer = nullptr;
    DiskDocumentsStorageManager *m_documentsManager = nullptr;
    DiskFilesStorage *m_filesLocal = nullptr;
    BaseFilesServerStorage *m_filesServer = nullptr;
    DiskFilesStorageManager *m_filesManager = nullptr;
    SqlCategoriesStorageWithExtIds *m_knowDbList = nullptr;
    ImagesDatabase *m_images = nullptr;

    // The local buffer's stack.
    ITypesConfig *m_bufferTypes = nullptr;
    SqlCategoriesStorage *m_bufferCategoriesLocal = nullptr;
    DiskCategoriesStorageManager *m_bufferCategoriesManager = nullptr;
    SqlDocumentsStorage *m_bufferDocumentsLocal = nullptr;
    DiskDocumentsStorageManager *m_bufferDocumentsManager = nullptr;
    SqlFilesStorage *m_bufferFilesLocal = nullptr;
    DiskFilesStorageManager *m_bufferFilesManager = nullptr;
    ImagesDatabase *m_bufferImages = nullptr;

    // The connected knowledge databases whose stacks exist, in the order they were built.
    QList<qint64> m_knowledgeDatabaseIds;
    QMap<qint64, KnowledgeStack> m_knowledgeStacks;
    QString m_knowDbLastError;

    int m_runDepth = 0;
    bool m_pathsUpdatePending = false;
    QList<std::function<void()>> m_deferred;
    QList<qint64> m_removalsPending;
};
