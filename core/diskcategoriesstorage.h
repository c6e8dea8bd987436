#pragma once

#include "icategoriesstorage.h"

class ITypesConfig;

// The current user's categories storage as its holders see it: opened on a folder with the
// SQLite or the folder back-end, which it owns and forwards to, so that the back-end can change
// with the user without the holders noticing. Until opened it is an unopened SQL storage.
class DiskCategoriesStorage final : public ICategoriesStorage
{
    Q_OBJECT
public:
    explicit DiskCategoriesStorage(ITypesConfig *types, QObject *parent = nullptr);

    // Replaces the back-end with a new one of the chosen kind opened on the path; what the
    // old one had open is closed. The new back-end's signals are relayed from then on.
    void open(const QString &path, bool useSql);
    ICategoriesStorage *backend() const { return m_backend; }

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
    QPixmap getPreview(const BaseCategoryDescr &descr) override;
    QString getPretext(const BaseCategoryDescr &descr) override;

private:
    ITypesConfig *m_types;
    ICategoriesStorage *m_backend;   // a child of the facade
};
