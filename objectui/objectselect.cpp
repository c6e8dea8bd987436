/*
 * Shows categories and their documents under one "/" root and reports which rows are ticked.
 * Rebuild reads both managers, places the categories first and then hangs a row for the document
 * under each of its categories that is shown. Rows with a box are also recorded in two check
 * lists, which the queries walk instead of the tree. Any change signal from a manager saves the
 * ticked ids, rebuilds everything and ticks them again, so row pointers last only until the next
 * rebuild.
 */
#include "objectselect.h"

#include "categoryplacer.h"
#include "icategoriesstoragemanager.h"
#include "idocumentsstoragemanager.h"
#include "pickertrees.h"

#include <QDebug>

ObjectSelect::ObjectSelect(IDocumentsStorageManager *documentsManager,
                           ICategoriesStorageManager *categoriesManager,
                           const QList<qint64> &documentTypes, const QList<qint64> &categoryTypes,
                           bool checkableDocuments, bool checkableCategories, QWidget *parent)
    : QTreeWidget(parent), m_documentsManager(documentsManager),
      m_categoriesManager(categoriesManager), m_documentTypes(documentTypes),
      m_categoryTypes(categoryTypes), m_checkableDocuments(checkableDocuments),
      m_checkableCategories(checkableCategories)
{
    // Rows cannot be selected: the choice is carried by the check boxes alone.
    PickerTrees::setUpTree(this, QAbstractItemView::NoSelection);
    rebuild();
    PickerTrees::connectChanges(m_documentsManager, this, &ObjectSelect::onSomeObjectChanged);
    PickerTrees::connectChanges(m_categoriesManager, this, &ObjectSelect::onSomeObjectChanged);
}

QList<qint64> ObjectSelect::checkedCategories() const
{
    // Stays empty when categories have no boxes, since rebuild then records no category entries.
    QList<qint64> ids;
    for (const CheckEntry &entry : m_categoryChecks) {
        if (PickerTrees::isChecked(entry.row))
            ids << entry.id;
    }
    return ids;
}

QList<qint64> ObjectSelect::checkedDocuments() const
{
    QList<qint64> ids;
    for (const CheckEntry &entry : m_documentChecks) {
        if (PickerTrees::isChecked(entry.row))
            ids << entry.id;
    }
    return ids;
}

// Returns several rows for a document shown under several categories, and none for an id that is
// absent or was built without a box.
QList<QTreeWidgetItem *> ObjectSelect::rowsOf(const QList<CheckEntry> &checks, qint64 id)
{
    QList<QTreeWidgetItem *> rows;
    for (const CheckEntry &entry : checks) {
        if (entry.id == id)
            rows << entry.row;
    }
    return rows;
}

QList<QTreeWidgetItem *> ObjectSelect::categoryRows(qint64 id) const
{
    return rowsOf(m_categoryChecks, id);
}

QList<QTreeWidgetItem *> ObjectSelect::documentRows(qint64 id) const
{
    return rowsOf(m_documentChecks, id);
}

void ObjectSelect::onSomeObjectChanged()
{
    // The ids must be read before rebuild, which deletes the rows that hold the check states.
    const QList<qint64> categories = checkedCategories();
    const QList<qint64> documents = checkedDocuments();
    rebuild();
    // A document under several categories gets its first box back, whichever was ticked.
    QHash<qint64, QTreeWidgetItem *> firstCategoryRow;
    // Inserting the value already stored, or the entry's own row when there is none, keeps the
    // first row per id. With entries (7, A) and (7, B), the second pass reads A back and stores A
    // again.
    for (const CheckEntry &entry : qAsConst(m_categoryChecks))
        firstCategoryRow.insert(entry.id, firstCategoryRow.value(entry.id, entry.row));
    QHash<qint64, QTreeWidgetItem *> firstDocumentRow;
    for (const CheckEntry &entry : qAsConst(m_documentChecks))
        firstDocumentRow.insert(entry.id, firstDocumentRow.value(entry.id, entry.row));
    // An id that is gone after the rebuild looks up as null, which setChecked ignores. A document
    // ticked twice comes as 7, 7 and ends with one ticked box, so it is listed once from then on.
    for (qint64 id : categories)
        PickerTrees::setChecked(firstCategoryRow.value(id), true);
    for (qint64 id : documents)
        PickerTrees::setChecked(firstDocumentRow.value(id), true);
}

void ObjectSelect::rebuild()
{
    // Clearing the tree deletes its rows, so the map and both lists, which hold bare pointers to
    // them, are emptied along with it.
    clear();
    m_categoryItems.clear();
    m_categoryChecks.clear();
    m_documentChecks.clear();

    // The rows are built apart from the tree and handed to it whole: the view then takes in
    // one insertion instead of one per row.
    m_rootItem = new QTreeWidgetItem;
    // Every row keeps its object id under UserRole; -1 marks the root. PickerRowDelegate uses the
    // next role for its indicator, so the two do not collide.
    m_rootItem->setData(0, Qt::UserRole, qint64(-1));
    if (m_checkableCategories) {
        PickerTrees::makeCheckRow(m_rootItem, QStringLiteral("/"));
        m_categoryChecks.append({-1, m_rootItem});
    } else {
        m_rootItem->setText(0, QStringLiteral("/"));
    }

    QList<BaseCategoryDescr> categories;
    // A failed read is logged and the build goes on with whatever the list holds, so the root
    // appears in any case.
    if (!m_categoriesManager->getObjects(categories))
        qDebug() << "ObjectSelect::rebuild:" << PickerTrees::listError(m_categoriesManager);
    const QSet<qint64> categoryTypes(m_categoryTypes.cbegin(), m_categoryTypes.cend());
    CategoryPlacer placer(
        categories,
        [&categoryTypes](const BaseCategoryDescr &descr) { return categoryTypes.contains(descr.type); },
        false);
    // The parent is looked up among the rows made so far, so this relies on a parent being handed
    // over before its children.
    placer.placeAll([this](const BaseCategoryDescr &descr, qint64 parentId) {
        QTreeWidgetItem *parentItem = parentId == -1 ? m_rootItem : m_categoryItems.value(parentId);
        auto *item = new QTreeWidgetItem(parentItem);
        item->setData(0, Qt::UserRole, descr.id);
        m_categoryItems.insert(descr.id, item);
        if (m_checkableCategories) {
            PickerTrees::makeCheckRow(item, descr.title);
            m_categoryChecks.append({descr.id, item});
        } else {
            item->setText(0, descr.title);
        }
    });

    QList<BaseDocumentDescr> documents;
    if (!m_documentsManager->getObjects(documents))
        qDebug() << "ObjectSelect::rebuild:" << PickerTrees::listError(m_documentsManager);
    for (const BaseDocumentDescr &descr : qAsConst(documents))
        addDocument(descr);
    // The root joins the tree before expandAll, because expansion belongs to the view and cannot
    // be set on detached rows.
    addTopLevelItem(m_rootItem);
    expandAll();
}

void ObjectSelect::addDocument(const BaseDocumentDescr &descr)
{
    if (descr.isNull() || !m_documentTypes.contains(descr.type))
        return;
    // Categories -1, 5, 5 give two rows, one under the root and one under 5. A category without a
    // row, for example one of an unlisted type, is skipped, so a document may end up with no row
    // at all.
    for (qint64 categoryId : PickerTrees::distinctCategories(descr)) {
        QTreeWidgetItem *parentItem =
            categoryId == -1 ? m_rootItem : m_categoryItems.value(categoryId);
        if (!parentItem)
            continue;
        auto *item = new QTreeWidgetItem(parentItem);
        item->setData(0, Qt::UserRole, descr.id);
        if (m_checkableDocuments) {
            PickerTrees::makeCheckRow(item, descr.title);
            m_documentChecks.append({descr.id, item});
        } else {
            item->setText(0, descr.title);
        }
    }
}
