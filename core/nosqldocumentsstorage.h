#pragma once

#include "folderobjectsindex.h"
#include "idocumentsstorage.h"

class ITypesConfig;

// Documents kept one folder per document under <path>/Storage/<id>/: the descriptor in "attrs",
// the content in "data.bin", preview, excerpt and backups beside them. Every descriptor is read
// at open and every query is answered from memory.
class NoSqlDocumentsStorage final : public IDocumentsStorage
{
    Q_OBJECT
public:
    explicit NoSqlDocumentsStorage(ITypesConfig *types, QObject *parent = nullptr);

    // Reads every document under <path>/Storage/ (created when missing); an empty path closes
    // the storage. Folders whose attributes cannot be read stay on disk, out of the index, and
    // are named in lastError.
    void open(const QString &path);
    bool isOpen() const { return m_index.isOpen(); }
    // The absolute path of <path>/Storage/, ending with "/"; empty while closed.
    QString rootPath() const { return m_index.root(); }

    bool getObjects(QList<BaseDocumentDescr> &list) override;
    bool getObjectsIds(QList<qint64> &ids) override;
    bool getObjectsMap(QMap<qint64, BaseDocumentDescr> &map) override;
    bool addObject(BaseDocumentDescr &descr) override;
    bool deleteObject(qint64 id) override;
    bool getObjectDescr(BaseDocumentDescr &descr) override;
    bool setObjectDescr(BaseDocumentDescr &descr) override;
    bool setObjectData(BaseDocumentDescr &descr, BaseData *data) override;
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
    bool checkOpen();
    bool checkIndexed(qint64 id);   // clears lastError; the storage is open and holds the id
    bool readAttributes(BaseDocumentDescr &descr);
    // previous, when given, is what the file holds now: a failed write leaves it in force.
    bool writeAttributes(const BaseDocumentDescr &descr, const BaseDocumentDescr *previous);
    bool writeData(const BaseDocumentDescr &descr, BaseData *data, const QString &path,
                   QPixmap &preview, QString &pretext);

    QString dataPath(qint64 id) const;
    QString backupsPath(qint64 id) const;
    // Empty for a backup id that is no plain folder name.
    QString backupFolder(qint64 id, const QByteArray &backupId) const;
    static QString translated(const char *text);   // in the storage's translation context

    ITypesConfig *m_types;
    FolderObjectsIndex<BaseDocumentDescr> m_index;
};
