#pragma once

#include "basecategorydescr.h"
#include "basedocumentdescr.h"

#include <QList>
#include <QMap>
#include <QTreeWidget>

class ICategoriesStorageManager;
class IDocumentsStorageManager;

// The categories and documents of one storage set as a tree in which documents (and, when
// asked, categories) are ticked. It follows both managers live and keeps the ticked ids
// across every rebuild. The boxes are drawn into the rows, not made as widgets.
class ObjectSelect : public QTreeWidget
{
    Q_OBJECT
public:
    ObjectSelect(IDocumentsStorageManager *documentsManager,
                 ICategoriesStorageManager *categoriesManager, const QList<qint64> &documentTypes,
                 const QList<qint64> &categoryTypes, bool checkableDocuments,
                 bool checkableCategories, QWidget *parent = nullptr);

    // Ticked ids in build order; -1 is the root. A document ticked under two categories is
    // listed twice.
    QList<qint64> checkedCategories() const;
    QList<qint64> checkedDocuments() const;

    // The rows with a box for one id, in build order (for callers that tick from code).
    QList<QTreeWidgetItem *> categoryRows(qint64 id) const;
    QList<QTreeWidgetItem *> documentRows(qint64 id) const;
    QTreeWidgetItem *rootItem() const { return m_rootItem; }

public slots:
    void onSomeObjectChanged();

private:
    struct CheckEntry
    {
        qint64 id;
        QTreeWidgetItem *row;
    };

    void rebuild();
    void addDocument(const BaseDocumentDescr &descr);
    static QList<QTreeWidgetItem *> rowsOf(const QList<CheckEntry> &checks, qint64 id);

    IDocumentsStorageManager *m_documentsManager;
    ICategoriesStorageManager *m_categoriesManager;
    QMap<qint64, QTreeWidgetItem *> m_categoryItems;
    QList<CheckEntry> m_categoryChecks;
    QList<CheckEntry> m_documentChecks;
    QTreeWidgetItem *m_rootItem = nullptr;
    QList<qint64> m_documentTypes;
    QList<qint64> m_categoryTypes;
    bool m_checkableDocuments;
    bool m_checkableCategories;
};
