#pragma once

#include "idocumentsstorage.h"
#include "sqlstoragedatabase.h"

#include <QSqlQuery>

#include <functional>
#include <memory>

class ITypesConfig;

// Documents kept in one SQLite database per storage folder; contents, previews, excerpts and
// backups as files in the data folder beside it.
class SqlDocumentsStorage final : public IDocumentsStorage
{
    Q_OBJECT
public:
    explicit SqlDocumentsStorage(ITypesConfig *types, QObject *parent = nullptr);
    ~SqlDocumentsStorage() override;

    // Opens the storage folder; an empty path (or a folder that cannot be opened) leaves the
    // storage closed, and then every database operation fails.
    void open(const QString &path);
    bool isOpen() const { return m_database.isOpen(); }
    QString path() const { return m_database.path(); }
    QString dataDir() const { return m_database.dataDir(); }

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
    bool exec(QSqlQuery &query, const char *debugPrefix);
    void bindDescr(QSqlQuery &query, const BaseDocumentDescr &descr) const;
    BaseDocumentDescr descrFromRow(const QSqlQuery &query) const;
    bool readDescr(qint64 id, BaseDocumentDescr &descr);
    bool selectAll(const std::function<void(const BaseDocumentDescr &)> &take);
    bool writeContent(const BaseDocumentDescr &descr, BaseData *data, QPixmap &preview,
                      QString &pretext, QString &tempPath);

    QString contentPath(qint64 id) const;
    QString previewPath(qint64 id) const;
    QString pretextPath(qint64 id) const;
    QString backupsPath(qint64 id) const;
    static QString translated(const char *text);   // in the storage's translation context

    ITypesConfig *m_types;
    SqlStorageDatabase m_database;
};
