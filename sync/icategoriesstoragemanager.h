#pragma once

#include "basecategorydescr.h"
#include "icategoriesstorage.h"
#include "iobjectsstoragemanager.h"

#include <QStringList>

// The storage manager of categories: a category refers to its parent category, which is
// mapped between the local and the server numbering. A download replaces the local copy; a
// conflict is left to the user.
class ICategoriesStorageManager : public IObjectsStorageManager<BaseCategoryDescr>
{
    Q_OBJECT
public:
    ICategoriesStorageManager(ICategoriesStorage *local,
                              IObjectsServerStorage<BaseCategoryDescr> *server,
                              ITypesConfig *typesConfig, QObject *parent = nullptr);

    void clearSyncLog() override { emit clearSyncLogSignal(); }
    void writeToSyncLog(const QString &html) override { emit writeToSyncLogSignal(html); }
    void updateSyncStatus(const QString &text) override { emit updateSyncStatusSignal(text); }

    bool descrToServerIds(BaseCategoryDescr &descr) override;
    bool descrToLocalIds(BaseCategoryDescr &descr) override;
    QList<qint64> objectTypes() override;

    QStringList allHashtags() { return m_categories->allHashtags(); }

signals:
    void clearSyncLogSignal();
    void writeToSyncLogSignal(const QString &html);
    void updateSyncStatusSignal(const QString &text);
    // The local storage's own signals, relayed whoever made the change.
    void objectCreated(const BaseCategoryDescr &descr);
    void objectDeleted(qint64 id);
    void objectDescrChanged(const BaseCategoryDescr &descr);
    void objectDataChanged(const BaseCategoryDescr &descr);

protected:
    BaseData *createData(qint64 type) override;

private:
    ICategoriesStorage *m_categories;
};
