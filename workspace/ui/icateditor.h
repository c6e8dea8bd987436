#pragma once

#include "basecategorydescr.h"
#include "storagesset.h"

#include <QWidget>

// The editor of one open category, the counterpart of IDocEditor for categories: it follows
// the categories manager's changes of its category.
class ICatEditor : public QWidget
{
    Q_OBJECT
public:
    explicit ICatEditor(const StoragesSet &storages, QWidget *parent = nullptr);

    bool isSaving() const { return m_saving; }
    const BaseCategoryDescr &descr() const { return m_descr; }
    qint64 catId() const { return m_descr.id; }
    StoragesSet storages() const { return m_storages; }

    bool reloadDescr();
    bool onCatDataChanged();
    void markDocumentDeleted();

signals:
    void titleChanged(const QString &title);

protected:
    virtual bool onDescrReloaded() = 0;
    virtual bool reloadData() = 0;
    virtual void clearDocument() = 0;

    bool m_saving = false;
    BaseCategoryDescr m_descr;
    StoragesSet m_storages;
};
