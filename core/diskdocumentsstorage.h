#pragma once

#include "idocumentsstorage.h"

class ITypesConfig;

// The current user's documents storage as its holders see it: opened on a folder with the
// SQLite or the folder back-end, which it owns and forwards to, so that the back-end can change
// with the user without the holders noticing. Until opened it is an unopened SQL storage.
class DiskDocumentsStorage final : public IDocumentsStorage
{
    Q_OBJECT
public:
    explicit DiskDocumentsStorage(ITypesConfig *types, QObject *parent = nullptr);

    // Replaces the back-end with a new one of the chosen kind opened on the path; what the
    // old one had open is closed. The new back-end's signals are relayed from then on.
    void open(const QString &path, bool useSql);
    IDocumentsStorage *backend() const { return m_backend; }

    // While held (holds nest), the document list is read from the back-end once and every list
    // read after that is answered from it until the storage changes: the window's panes load
    // from one read after a change of user or a synchronisation. Each read of the back-end's
    // list is a debug line of the category "lumenhall.storage.lists".
    void holdListReads();
    void releaseListReads();

    bool getObjects(QList<BaseDocumentDescr> &list) override;
    bool getObjectsIds(QList<qint64> &ids) override;
    bool getObjectsMap(QMap<qint64, BaseDocumentDescr> &map) override;
    bool addObject(BaseDocumentDescr &descr) override;
    bool addObjectWithData(BaseDocumentDescr &descr, BaseData *data) override;
    bool deleteObject(qint64 id) override;
    bool getObjectDescr(BaseDocumentDescr &descr) override;
    bool setObjectDescr(BaseDocumentDescr &descr) override;
    bool setObjectData(BaseDocumentDescr &descr, BaseData *data) override;
    bool canReplaceObject() const override { return m_backend->canReplaceObject(); }
    bool replaceObject(BaseDocumentDescr &descr, BaseData *data) override;
    bool getObjectData(const BaseDocumentDescr &descr, BaseData *data) override;
    bool hasObject(qint64 id, bool &exists) override;
    QPixmap getPreview(const BaseDocumentDescr &descr) override;
    QString getPretext(const BaseDocumentDescr &descr) override;

    bool getBackups(qint64 id, QList<DocumentBackup> &list) override;
    bool getBackupData(qint64 id, const QByteArray &backupId, BackupData &data) override;
    bool getBackupDescr(BaseDocumentDescr &descr, const QByteArray &backupId) override;
    bool removeBackup(qint64 id, const QByteArray &backupId) override;
    bool makeBackup(DocumentBackup &backup, const BaseDocumentDescr &descr,
                    const BackupData &data) override;

private:
    bool readList();   // fills m_list from the back-end unless it holds the current list
    void dropList();

    ITypesConfig *m_types;
    IDocumentsStorage *m_backend;   // a child of the facade
    int m_listHolds = 0;
    bool m_listValid = false;
    QList<BaseDocumentDescr> m_list;
};
