/*
 * Keeps a tree of tickable category rows in step with a categories manager. A rebuild fetches the
 * list, lets CategoryPlacer choose the order and parents, and records each row with its
 * description in m_entries. Ticks, titles and search all work through that map plus the separate
 * root row. The row pointers are good only until the next rebuild, so ticks are carried across it
 * by id.
 */
#include "categoryselect.h"

#include "categoryplacer.h"
#include "icategoriesstoragemanager.h"
#include "pickerrowdelegate.h"
#include "pickertrees.h"
#include "searchlineedit.h"

#include <QDebug>
#include <QTreeWidget>

CategorySelect::CategorySelect(ICategoriesStorageManager *categoriesManager, QWidget *parent)
    : QWidget(parent), m_categoriesManager(categoriesManager)
{
    const PickerTrees::SearchTree parts =
        PickerTrees::addSearchTree(this, QAbstractItemView::SingleSelection, false);
    m_searchLine = parts.searchLine;
    m_tree = parts.tree;
    connect(parts.delegate, &PickerRowDelegate::rowClicked, this, &CategorySelect::onRowClicked);
    PickerTrees::connectChanges(m_categoriesManager, this, &CategorySelect::onCategoriesChanged);
    connect(m_searchLine, &SearchLineEdit::currentTextChanged, this,
            &CategorySelect::onSearchCategories);
    // Comes last because it needs the tree and the search line. It calls the manager without a
    // test, so the manager must not be null.
    rebuild();
}

QList<qint64> CategorySelect::checkedCategories() const
{
    QList<qint64> ids;
    if (PickerTrees::isChecked(m_rootItem))
        ids << -1;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (PickerTrees::isChecked(it->item))
            ids << it.key();
    }
    return ids;
}

// Walks in the same order as checkedCategories, so the two lists match position by position.
QStringList CategorySelect::checkedTitles() const
{
    QStringList titles;
    if (PickerTrees::isChecked(m_rootItem))
        titles << QStringLiteral("/");
    for (const CategoryEntry &entry : m_entries) {
        if (PickerTrees::isChecked(entry.item))
            titles << entry.item->text(0);
    }
    return titles;
}

QTreeWidgetItem *CategorySelect::categoryItem(qint64 id) const
{
    const auto it = m_entries.constFind(id);
    return it == m_entries.constEnd() ? nullptr : it->item;
}

// An id without a row is ignored and emits nothing. For a known row the signal is sent even if the
// box already had that state. Read-only mode does not stop this call.
void CategorySelect::setCategoryChecked(qint64 id, bool checked)
{
    QTreeWidgetItem *row = id == -1 ? m_rootItem : categoryItem(id);
    if (!row)
        return;
    PickerTrees::setChecked(row, checked);
    emit categoriesSelectionChanged();
}

void CategorySelect::uncheckAll()
{
    PickerTrees::setChecked(m_rootItem, false);
    for (const CategoryEntry &entry : qAsConst(m_entries))
        PickerTrees::setChecked(entry.item, false);
    // One signal for the whole sweep, when no box is ticked any more.
    emit categoriesSelectionChanged();
}

void CategorySelect::setReadOnly(bool readOnly)
{
    // Remembered as well as applied, because a rebuild makes new rows that have to take over the
    // mode.
    m_readOnly = readOnly;
    PickerTrees::setTickable(m_rootItem, !readOnly);
    for (const CategoryEntry &entry : qAsConst(m_entries))
        PickerTrees::setTickable(entry.item, !readOnly);
}

void CategorySelect::onRowClicked(const QModelIndex &)
{
    emit categoriesSelectionChanged();
}

bool CategorySelect::showCategory(qint64 id)
{
    QTreeWidgetItem *item = categoryItem(id);
    if (!item)
        return false;
    // Only the ancestors are opened; the category's own children stay as they were.
    for (QTreeWidgetItem *up = item->parent(); up; up = up->parent())
        up->setExpanded(true);
    m_tree->scrollToItem(item);
    m_tree->clearSelection();
    item->setSelected(true);
    return true;
}

bool CategorySelect::matchesSearch(const BaseCategoryDescr &descr, const QString &text)
{
    if (text.isEmpty())
        return true;
    if (descr.title.contains(text, Qt::CaseInsensitive))
        return true;
    for (const QString &keyword : descr.keywords) {
        if (keyword.contains(text, Qt::CaseInsensitive))
            return true;
    }
    return descr.description.contains(text, Qt::CaseInsensitive);
}

void CategorySelect::onCategoriesChanged()
{
    // Taken before the rebuild, which deletes the rows that hold the ticks. Listeners are told
    // after each restored tick and once more at the end: with 3 and 8 ticked they hear three
    // signals and see only 3 at the first. The last signal also covers ticks lost with categories
    // that are gone.
    const QList<qint64> checked = checkedCategories();
    rebuild();
    for (qint64 id : checked) {
        QTreeWidgetItem *row = id == -1 ? m_rootItem : categoryItem(id);
        if (!row)
            continue;
        PickerTrees::setChecked(row, true);
        emit categoriesSelectionChanged();
    }
    emit categoriesSelectionChanged();
}

void CategorySelect::onSearchCategories(const QString &text)
{
    // Noted before the filter runs, so that the selected row stays visible even when it does not
    // match.
    QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    QTreeWidgetItem *selectedItem = selected.isEmpty() ? nullptr : selected.first();
    PickerTrees::applySearch(m_tree, m_rootItem, m_entries, text,
                             [](const CategoryEntry &entry, const QString &t) {
                                 return matchesSearch(entry.descr, t);
                             });
    if (selectedItem) {
        // Starts at the row itself and goes up, since a row under a hidden parent would not show.
        for (QTreeWidgetItem *item = selectedItem; item; item = item->parent())
            item->setHidden(false);
        m_tree->clearSelection();
        selectedItem->setSelected(true);
        m_tree->scrollToItem(selectedItem);
    }
}

void CategorySelect::rebuild()
{
    // Clearing the tree deletes its rows, which leaves the pointers in m_entries dangling; both
    // are therefore emptied together.
    m_tree->clear();
    m_entries.clear();

    // The rows are built apart from the tree and handed to it whole: the view then takes in
    // one insertion instead of one per row.
    m_rootItem = new QTreeWidgetItem;
    m_rootItem->setData(0, Qt::UserRole, qint64(-1));
    PickerTrees::makeCheckRow(m_rootItem, QStringLiteral("/"));
    PickerTrees::setTickable(m_rootItem, !m_readOnly);

    QList<BaseCategoryDescr> categories;
    // A failure is only logged. The tree is still built with its root row and whatever the list
    // holds.
    if (!m_categoriesManager->getObjects(categories))
        qDebug() << "CategorySelect::rebuild:" << PickerTrees::listError(m_categoriesManager);
    // Admits every category and has loops cut at the root, so that looping categories can still be
    // reached and ticked.
    CategoryPlacer placer(categories, [](const BaseCategoryDescr &) { return true; }, true);
    placer.placeAll([this](const BaseCategoryDescr &descr, qint64 parentId) {
        addCategory(descr, parentId);
    });
    m_tree->addTopLevelItem(m_rootItem);
    // Selecting and expanding have an effect only once the row belongs to a tree, so they follow
    // addTopLevelItem.
    m_rootItem->setSelected(true);
    m_rootItem->setExpanded(true);
    // The new rows know nothing of the current search text, so it is applied again.
    onSearchCategories(m_searchLine->text());
}

void CategorySelect::addCategory(const BaseCategoryDescr &descr, qint64 parentId)
{
    // The placer creates parents first, so the parent's row is already in m_entries. For the same
    // reason this row has to be recorded before the call ends.
    QTreeWidgetItem *parentItem = parentId == -1 ? m_rootItem : categoryItem(parentId);
    auto *item = new QTreeWidgetItem(parentItem);
    item->setData(0, Qt::UserRole, descr.id);
    PickerTrees::makeCheckRow(item, descr.title);
    PickerTrees::setTickable(item, !m_readOnly);

    CategoryEntry entry;
    entry.item = item;
    entry.descr = descr;
    m_entries.insert(descr.id, entry);
}
