#pragma once

#include "basecategorydescr.h"
#include "basedocumentdescr.h"
#include "basefiledescr.h"
#include "storagesset.h"

#include <QList>
#include <QMap>
#include <QTreeWidget>

namespace PickerTrees {
class RadioRows;
}

// The categories, documents and optionally the files of one storage set as a tree in which
// exactly one object is chosen with radio buttons; the flags say which kinds carry one. The
// root "/" always has a radio. It follows the three managers live and keeps the choice. The
// radios are drawn into the rows, not made as widgets, and all of them exclude each other.
class SingleObjectSelect : public QTreeWidget
{
    Q_OBJECT
public:
    enum Flags {
        ShowFiles = 1,
        SelectDocuments = 2,
        SelectCategories = 4,
        SelectFiles = 8,   // only together with ShowFiles
    };

    SingleObjectSelect(const StoragesSet &storages, const QList<qint64> &documentTypes,
                       const QList<qint64> &categoryTypes, int flags, QWidget *parent = nullptr);

    qint64 selectedCategory() const;
    qint64 selectedDocument() const;
    qint64 selectedFile() const;
    // Whether the user's last click chose a category or the root; not changed from code.
    bool isCategorySelected() const { return m_categoryChosen; }
    void selectCategory(qint64 id);
    void selectDocument(qint64 id);
    void selectFile(qint64 id);
    void resetSelection();

    int flags() const { return m_flags; }
    QTreeWidgetItem *rootItem() const { return m_rootItem; }
    QTreeWidgetItem *filesItem() const { return m_filesItem; }
    QTreeWidgetItem *categoryItem(qint64 id) const { return m_categoryItems.value(id); }
    // The rows that carry a radio for an id (null or empty when it has none).
    QTreeWidgetItem *categoryRadio(qint64 id) const { return m_categoryRadios.value(id); }
    QList<QTreeWidgetItem *> documentRadios(qint64 id) const { return m_documentRadios.value(id); }
    QTreeWidgetItem *fileRadio(qint64 id) const { return m_fileRadios.value(id); }

public slots:
    void rebuildTree();
    void onCatRadioBtnClicked();
    void onDocRadioBtnClicked();
    void onFileRadioBtnClicked();

private:
    enum class Kind { None, Root, Category, Document, File };

    Kind kindOf(const QTreeWidgetItem *row) const;
    qint64 checkedId(Kind kind) const;
    void onRowClicked(const QModelIndex &index);
    void fillTree();
    void addCategory(const BaseCategoryDescr &descr, qint64 parentId);
    void addDocument(const BaseDocumentDescr &descr);
    void addFile(const BaseFileDescr &descr);

    int m_flags;
    StoragesSet m_storages;
    QMap<qint64, QTreeWidgetItem *> m_categoryItems;
    QTreeWidgetItem *m_filesItem = nullptr;
    QMap<qint64, QTreeWidgetItem *> m_categoryRadios;
    QMap<qint64, QList<QTreeWidgetItem *>> m_documentRadios;
    QMap<qint64, QTreeWidgetItem *> m_fileRadios;
    QTreeWidgetItem *m_rootItem = nullptr;   // its radio is always there
    PickerTrees::RadioRows *m_radios;
    QList<qint64> m_documentTypes;
    QList<qint64> m_categoryTypes;
    bool m_categoryChosen = false;
};
