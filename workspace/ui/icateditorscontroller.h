#pragma once

#include "basecategorydescr.h"
#include "storagesset.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>

class BaseData;
class CatEditorsControllersFactory;
class ICatEditor;
class QWidget;

// What a module provides for the category types it handles: creating categories, their
// properties dialog and their editors; the open editors follow the categories manager.
class ICatEditorsController : public QObject
{
    Q_OBJECT
public:
    ICatEditorsController(const StoragesSet &storages, CatEditorsControllersFactory *factory,
                          QWidget *dialogParent, QObject *parent = nullptr);
    ~ICatEditorsController() override;

    virtual const QList<qint64> &supportedTypes() const = 0;
    virtual void editCategoryProperties(BaseCategoryDescr &descr) = 0;
    // The outcome is the descriptor's id: it stays -1 when nothing was created.
    virtual void createCategory(BaseCategoryDescr &descr, bool showDialog, BaseData *data) = 0;
    virtual ICatEditor *createEditor(const BaseCategoryDescr &descr, QWidget *parent) = 0;

    void closeAllEditors();

    QWidget *dialogParent() const { return m_dialogParent; }
    CatEditorsControllersFactory *factory() const { return m_factory; }
    StoragesSet storages() const { return m_storages; }
    QMap<qint64, ICatEditor *> editors() const { return m_editors; }

public slots:
    void onEditorDestroying();
    void onCatCreated(const BaseCategoryDescr &descr);
    void onCatDescrChanged(const BaseCategoryDescr &descr);
    void onCatDataChanged(const BaseCategoryDescr &descr);
    void onCatDeleted(qint64 id);

protected:
    // For controllers that open editors: lists the editor under the category's id.
    void addEditor(qint64 id, ICatEditor *editor);

    QWidget *m_dialogParent;
    CatEditorsControllersFactory *m_factory;
    StoragesSet m_storages;

private:
    QMap<qint64, ICatEditor *> m_editors;
    // Known by address only once destroyed (see IDocEditorsController).
    QHash<QObject *, qint64> m_idOfEditor;
};
