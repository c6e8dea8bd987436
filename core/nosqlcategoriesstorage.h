#pragma once

#include "folderobjectsindex.h"
#include "icategoriesstorage.h"

class ITypesConfig;

// Categories kept one folder per category under <path>/Storage/<id>/: the descriptor as the
// INI group "category" of "attrs", the data in "data.bin", preview and excerpt beside them.
// Every descriptor is read at open and every query is answered from memory.
class NoSqlCategoriesStorage final : public ICategoriesStorage
{
    Q_OBJECT
public:
    explicit NoSqlCategoriesStorage(ITypesConfig *types, QObject *parent = nullptr);

    // Reads every category under <path>/Storage/ (created when missing); an empty path closes
    // the storage. Folders whose attributes cannot be read stay on disk, out of the index, and
    // are named in lastError.
    void open(const QString &path);
    bool isOpen() const { return m_index.isOpen(); }
    QString rootPath() const { return m_index.root(); }

    bool getObjects(QList<BaseCategoryDescr> &list) override;
    bool getObjectsIds(QList<qint64> &ids) override;
    bool getObjectsMap(QMap<qint64, BaseCategoryDescr> &map) override;
    bool addObject(BaseCategoryDescr &descr) override;
    bool deleteObject(qint64 id) override;
    bool getObjectDescr(BaseCategoryDescr &descr) override;
    bool setObjectDescr(BaseCategoryDescr &descr) override;
    bool setObjectData(BaseCategoryDescr &descr, BaseData *data) override;
    bool getObjectData(const BaseCategoryDescr &descr, BaseData *data) override;
    bool hasObject(qint64 id, bool &exists) override;
    // The category type's icon when the category has no preview of its own.
    QPixmap getPreview(const BaseCategoryDescr &descr) override;
    QString getPretext(const BaseCategoryDescr &descr) override;

private:
    bool checkOpen();
    bool checkIndexed(qint64 id);   // clears lastError; the storage is open and holds the id
    bool readAttributes(BaseCategoryDescr &descr);
    // previous, when given, is what the file holds now: a failed write leaves it in force.
    bool writeAttributes(const BaseCategoryDescr &descr, const BaseCategoryDescr *previous);
    QString dataPath(qint64 id) const;
    static QString translated(const char *text);   // in the storage's translation context

    ITypesConfig *m_types;
    FolderObjectsIndex<BaseCategoryDescr> m_index;
};
