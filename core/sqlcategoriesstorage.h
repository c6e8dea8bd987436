#pragma once

#include "icategoriesstorage.h"
#include "sqlobjectsstorage.h"

#include <QSqlQuery>

#include <functional>

class ITypesConfig;

// Categories kept in the table "tblCategories" of one SQLite database per storage folder; each
// category's data, preview and excerpt as files in the data folder beside it.
class SqlCategoriesStorage : public SqlObjectsStorage<ICategoriesStorage>
{
    Q_OBJECT
public:
    explicit SqlCategoriesStorage(ITypesConfig *types, QObject *parent = nullptr);
    ~SqlCategoriesStorage() override;

    // Opens the storage folder; an empty path (or a database that cannot be opened) leaves the
    // storage closed, and then every database operation fails.
    virtual void open(const QString &path);
    bool addObject(BaseCategoryDescr &descr) override;
    bool deleteObject(qint64 id) override;
    bool getObjectDescr(BaseCategoryDescr &descr) override;
    bool setObjectDescr(BaseCategoryDescr &descr) override;
    bool setObjectData(BaseCategoryDescr &descr, BaseData *data) override;
    bool getObjectData(const BaseCategoryDescr &descr, BaseData *data) override;
    QPixmap getPreview(const BaseCategoryDescr &descr) override;
    QString getPretext(const BaseCategoryDescr &descr) override;

protected:
    using Ids = SqlStorageDatabase::Ids;

    void openWithPrefix(const QString &path, const QString &connectionPrefix, Ids ids,
                        const char *createDebugPrefix);
    // Inserts the row (with the descriptor's id when ids are the caller's), writes the data
    // file and emits objectCreated; no row stays behind when the data file cannot be written.
    bool insertObject(BaseCategoryDescr &descr, Ids ids);

    void bindDescr(QSqlQuery &query, const BaseCategoryDescr &descr) const override;
    BaseCategoryDescr descrFromRow(const QSqlQuery &query) const override;

private:
    // The types configuration writes into a temporary file that replaces the data file only
    // once everything else succeeded; a configuration that writes nothing leaves no file.
    bool writeData(const BaseCategoryDescr &descr, quint64 counter, BaseData *data,
                   QPixmap &preview, QString &pretext, QString &tempPath);
    bool commitData(const QString &tempPath, qint64 id);

    QString dataPath(qint64 id) const;
    QString previewPath(qint64 id) const;
    QString pretextPath(qint64 id) const;

    ITypesConfig *m_types;
};
