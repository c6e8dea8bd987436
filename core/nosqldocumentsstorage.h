#pragma once

#include "folderobjectsstorage.h"
#include "idocumentsstorage.h"

class ITypesConfig;

// Documents kept one folder per document under <path>/Storage/<id>/: the descriptor in "attrs",
// the content in "data.bin", preview, excerpt and backups beside them. Every descriptor is read
// at open and every query is answered from memory.
class NoSqlDocumentsStorage final : public FolderObjectsStorage<IDocumentsStorage>
{
    Q_OBJECT
public:
    explicit NoSqlDocumentsStorage(ITypesConfig *types, QObject *parent = nullptr);

    bool addObject(BaseDocumentDescr &descr) override;
    bool deleteObject(qint64 id) override;
    bool getObjectDescr(BaseDocumentDescr &descr) override;
    bool setObjectDescr(BaseDocumentDescr &descr) override;
    bool setObjectData(BaseDocumentDescr &descr, BaseData *data) override;
    bool getObjectData(const BaseDocumentDescr &descr, BaseData *data) override;
    QPixmap getPreview(const BaseDocumentDescr &descr) override;
    QString getPretext(const BaseDocumentDescr &descr) override;

    bool getBackups(qint64 id, QList<DocumentBackup> &list) override;
    bool getBackupData(qint64 id, const QByteArray &backupId, BackupData &data) override;
    bool getBackupDescr(BaseDocumentDescr &descr, const QByteArray &backupId) override;
    bool removeBackup(qint64 id, const QByteArray &backupId) override;
    bool makeBackup(DocumentBackup &backup, const BaseDocumentDescr &descr,
                    const BackupData &data) override;

private:
    bool writeData(const BaseDocumentDescr &descr, BaseData *data, const QString &path,
                   QPixmap &preview, QString &pretext);

    QString backupsPath(qint64 id) const;
    // Empty for a backup id that is no plain folder name.
    QString backupFolder(qint64 id, const QByteArray &backupId) const;
};
