#pragma once

#include "basefiledescr.h"
#include "ifilesstorage.h"
#include "iobjectsstoragemanager.h"

class IDocumentsStorageManager;

// The storage manager of attached files: a file refers to its parent file and to the
// document it belongs to, both mapped between the local and the server numbering. A download
// replaces the local copy; a conflict is left to the user.
class IFilesStorageManager : public IObjectsStorageManager<BaseFileDescr>
{
    Q_OBJECT
public:
    IFilesStorageManager(IFilesStorage *local, IObjectsServerStorage<BaseFileDescr> *server,
                         ITypesConfig *typesConfig, IDocumentsStorageManager *documentsManager,
                         QObject *parent = nullptr);

    void clearSyncLog() override { emit clearSyncLogSignal(); }
    void writeToSyncLog(const QString &html) override { emit writeToSyncLogSignal(html); }
    void updateSyncStatus(const QString &text) override { emit updateSyncStatusSignal(text); }

    bool descrToServerIds(BaseFileDescr &descr) override;
    bool descrToLocalIds(BaseFileDescr &descr) override;
    QList<qint64> objectTypes() override;

    // The local files storage's answers; they leave the manager's last error alone.
    virtual QString getFilePath(const BaseFileDescr &descr) { return m_files->getFilePath(descr); }
    virtual bool getFilesOfDocument(qint64 documentId, QList<BaseFileDescr> &list)
    {
        return m_files->getFilesOfDocument(documentId, list);
    }

    IDocumentsStorageManager *documentsManager() const { return m_documentsManager; }

signals:
    void clearSyncLogSignal();
    void writeToSyncLogSignal(const QString &html);
    void updateSyncStatusSignal(const QString &text);
    // The local storage's own signals, relayed whoever made the change.
    void objectCreated(const BaseFileDescr &descr);
    void objectDeleted(qint64 id);
    void objectDescrChanged(const BaseFileDescr &descr);
    void objectDataChanged(const BaseFileDescr &descr);

protected:
    BaseData *createData(qint64 type) override;

private:
    IFilesStorage *m_files;
    IDocumentsStorageManager *m_documentsManager;
};
