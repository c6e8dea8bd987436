#pragma once

#include "basedocumentdescr.h"
#include "documentbackup.h"
#include "idocumentsstorage.h"
#include "iobjectsstoragemanager.h"

#include <QStringList>

class ICategoriesStorageManager;

// The storage manager of documents. A local document is never simply overwritten by the
// server's copy: before a download replaces it, and when a conflict is resolved, its state
// goes into a backup of the local storage. A document's parent document and categories are
// mapped between the local and the server numbering.
class IDocumentsStorageManager : public IObjectsStorageManager<BaseDocumentDescr>
{
    Q_OBJECT
public:
    IDocumentsStorageManager(IDocumentsStorage *local,
                             IObjectsServerStorage<BaseDocumentDescr> *server,
                             ITypesConfig *typesConfig, ICategoriesStorageManager *categoriesManager,
                             QObject *parent = nullptr);

    // Takes the server's version, after backing up the local state.
    bool resolveConflict(SyncObject &record) override;

    void clearSyncLog() override { emit clearSyncLogSignal(); }
    void writeToSyncLog(const QString &html) override { emit writeToSyncLogSignal(html); }
    void updateSyncStatus(const QString &text) override { emit updateSyncStatusSignal(text); }

    bool descrToServerIds(BaseDocumentDescr &descr) override;
    bool descrToLocalIds(BaseDocumentDescr &descr) override;
    QList<qint64> objectTypes() override;

    // The local storage's backups, with its last error copied into the manager's. Backups
    // stay local: they touch no sync record.
    bool getBackups(qint64 id, QList<DocumentBackup> &list);
    bool getBackupData(qint64 id, const QByteArray &backupId, BackupData &data);
    bool getBackupDescr(BaseDocumentDescr &descr, const QByteArray &backupId);
    bool removeBackup(qint64 id, const QByteArray &backupId);
    bool makeBackup(DocumentBackup &backup, const BaseDocumentDescr &descr, const BackupData &data);

    QStringList allHashtags() { return m_documents->allHashtags(); }
    ICategoriesStorageManager *categoriesManager() const { return m_categoriesManager; }

signals:
    void clearSyncLogSignal();
    void writeToSyncLogSignal(const QString &html);
    void updateSyncStatusSignal(const QString &text);
    // The local storage's own signals, relayed whoever made the change.
    void objectCreated(const BaseDocumentDescr &descr);
    void objectDeleted(qint64 id);
    void objectDescrChanged(const BaseDocumentDescr &descr);
    void objectDataChanged(const BaseDocumentDescr &descr);

protected:
    BaseData *createData(qint64 type) override;
    bool keepLocalState(const SyncObject &record, const BaseDocumentDescr &serverDescr,
                        LocalSnapshot &before) override;
    void releaseLocalState(const SyncObject &record, LocalSnapshot &before, bool restored) override;

private:
    enum class LocalState { Read, Absent, Placeholder, Failed };

    // The document as it is now. Absent (no local copy) and Placeholder (a reserved, empty
    // object) hold nothing of the user's to back up; Failed sets the last error.
    LocalState readLocalState(qint64 id, BaseDocumentDescr &descr, std::unique_ptr<BaseData> &data);
    // Stores a backup of the state under the title; `createdId` receives the backup's id when
    // no backup of this very state existed before.
    bool storeBackup(const BaseDocumentDescr &descr, BaseData *data, const QString &title,
                     QByteArray *createdId);

    IDocumentsStorage *m_documents;
    ICategoriesStorageManager *m_categoriesManager;
};
