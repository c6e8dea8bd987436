#pragma once

#include "idocumentsstorage.h"
#include "sparefiles.h"
#include "sqlcolumns.h"
#include "sqlobjectsstorage.h"

#include <QSqlQuery>

#include <functional>
#include <memory>

class ITypesConfig;

// Documents kept in one SQLite database per storage folder; contents, previews, excerpts and
// backups as files in the data folder beside it.
class SqlDocumentsStorage final : public SqlObjectsStorage<IDocumentsStorage>
{
    Q_OBJECT
public:
    explicit SqlDocumentsStorage(ITypesConfig *types, QObject *parent = nullptr);
    ~SqlDocumentsStorage() override;

    // Opens the storage folder; an empty path (or a folder that cannot be opened) leaves the
    // storage closed, and then every database operation fails.
    void open(const QString &path);
    bool addObject(BaseDocumentDescr &descr) override;
    bool deleteObject(qint64 id) override;
    bool getObjectDescr(BaseDocumentDescr &descr) override;
    bool setObjectDescr(BaseDocumentDescr &descr) override;
    bool setObjectData(BaseDocumentDescr &descr, BaseData *data) override;
    bool canReplaceObject() const override { return true; }
    bool replaceObject(BaseDocumentDescr &descr, BaseData *data) override;
    bool addObjectWithData(BaseDocumentDescr &descr, BaseData *data) override;
    bool getObjectData(const BaseDocumentDescr &descr, BaseData *data) override;
    QPixmap getPreview(const BaseDocumentDescr &descr) override;
    QString getPretext(const BaseDocumentDescr &descr) override;

    bool getBackups(qint64 id, QList<DocumentBackup> &list) override;
    bool getBackupData(qint64 id, const QByteArray &backupId, BackupData &data) override;
    bool getBackupDescr(BaseDocumentDescr &descr, const QByteArray &backupId) override;
    bool removeBackup(qint64 id, const QByteArray &backupId) override;
    bool makeBackup(DocumentBackup &backup, const BaseDocumentDescr &descr,
                    const BackupData &data) override;

protected:
    void bindDescr(QSqlQuery &query, const BaseDocumentDescr &descr) const override;
    BaseDocumentDescr descrFromRow(const QSqlQuery &query) const override;
    // The listing reads its rows straight from SQLite (see sqlrows.h), the same values as the
    // query would give.
    bool selectAll(const std::function<void(const BaseDocumentDescr &)> &take) override;

private:
    template <class Row>
    BaseDocumentDescr descrFrom(const Row &row) const;
    // The add with content or (data null) with the type's empty content.
    bool insertObject(BaseDocumentDescr &descr, BaseData *data);
    bool writeContent(const BaseDocumentDescr &descr, quint64 counter, BaseData *data,
                      QPixmap &preview, QString &pretext, QString &tempPath);
    // The content write of setObjectData and replaceObject: with withDescr the whole row
    // takes descr, else only the new time and counter.
    bool writeData(BaseDocumentDescr &descr, BaseData *data, bool withDescr);
    // Every column of the row as given, time and counter included, in one statement.
    bool writeRow(const BaseDocumentDescr &row, QString *error);

    QString contentPath(qint64 id) const;
    QString previewPath(qint64 id) const;
    QString pretextPath(qint64 id) const;
    QString backupsPath(qint64 id) const;
    // Empty for anything but a name this storage makes, so no id reaches outside the folder.
    QString backupFolder(qint64 id, const QByteArray &backupId) const;

    ITypesConfig *m_types;
    SpareFiles m_spares;
    // What the last listed row read as, per column (see LastColumnValue).
    mutable LastColumnValue<QList<qint64>> m_lastCategories;
    mutable LastColumnValue<QStringList> m_lastKeywords;
    mutable LastColumnValue<QStringList> m_lastHashtags;
    mutable LastColumnValue<QVariantMap, QByteArray> m_lastAttribs;
};
