#pragma once

#include "basedocumentdescr.h"
#include "documentbackup.h"
#include "iobjectsstorage.h"

#include <QStringList>

// Local storage of documents, with their backups.
class IDocumentsStorage : public IObjectsStorage<BaseDocumentDescr>
{
    Q_OBJECT
public:
    using IObjectsStorage::IObjectsStorage;

    virtual bool getBackups(qint64 id, QList<DocumentBackup> &list) = 0;
    virtual bool getBackupData(qint64 id, const QByteArray &backupId, BackupData &data) = 0;
    virtual bool getBackupDescr(BaseDocumentDescr &descr, const QByteArray &backupId) = 0;
    virtual bool removeBackup(qint64 id, const QByteArray &backupId) = 0;
    virtual bool makeBackup(DocumentBackup &backup, const BaseDocumentDescr &descr,
                            const BackupData &data) = 0;

    // Names a backup: SHA-1 over the descriptor (without id, language and hashtags) and the
    // content, as 40 lower-case hexadecimal characters.
    static QByteArray contentHash(const BaseDocumentDescr &descr, const BackupData &data);
    QStringList allHashtags();

signals:
    void objectCreated(const BaseDocumentDescr &descr);
    void objectDeleted(qint64 id);
    void objectDescrChanged(const BaseDocumentDescr &descr);
    void objectDataChanged(const BaseDocumentDescr &descr);
};
