#include "singlecategoryselect.h"

#include "categoryplacer.h"
#include "categoryselect.h"
#include "icategoriesstoragemanager.h"
#include "pickerrowdelegate.h"
#include "pickertrees.h"
#include "searchlineedit.h"

#include <QDebug>
#include <QTreeWidget>

SingleCategorySelect::SingleCategorySelect(ICategoriesStorageManager *categoriesManager,
                                           QWidget *parent)
    : QWidget(parent), m_categoriesManager(categoriesManager)
{
    const PickerTrees::SearchTree parts =
        PickerTrees::addSearchTree(this, QAbstractItemView::NoSelection);
    m_searchLine = parts.searchLine;
    m_tree = parts.tree;
    m_radios = new PickerTrees::RadioRows(m_tree);
    connect(parts.delegate, &PickerRowDelegate::rowClicked, this,
            &SingleCategorySelect::onRowClicked);
    PickerTrees::connectChanges(m_categoriesManager, this, &SingleCategorySelect::onCategoriesChanged);
    connect(m_searchLine, &SearchLineEdit::currentTextChanged, this,
            &SingleCategorySelect::onSearchCategories);
    rebuild();
}

QTreeWidgetItem *SingleCategorySelect::categoryItem(qint64 id) const
{
    const auto it = m_entries.constFind(id);
    return it == m_entries.constEnd() ? nullptr : it->item;
}

qint64 SingleCategorySelect::currentCategory() const
{
    // The radios exclude each other, so the one checked row is the answer.
    QTreeWidgetItem *row = m_radios->checked();
    if (!row || row == m_rootItem)
        return -1;
    const qint64 id = row->data(0, Qt::UserRole).toLongLong();
    return categoryItem(id) == row ? id : -1;
}

void SingleCategorySelect::setCurrentCategory(qint64 id)
{
    selectRoot();
    if (id == -1)
        return;
    // Checking the category unchecks the root.
    PickerTrees::setChecked(categoryItem(id), true);
}

void SingleCategorySelect::selectRoot()
{
    // Checking the root unchecks whichever category was checked.
    PickerTrees::setChecked(m_rootItem, true);
}

void SingleCategorySelect::onRowClicked(const QModelIndex &index)
{
    emit categoryClicked(index.data(Qt::UserRole).toLongLong());
}

void SingleCategorySelect::excludeCategory(qint64 id)
{
    if (id == -1)
        return;
    m_excluded.insert(id);
    const qint64 current = currentCategory();
    rebuild();
    setCurrentCategory(current);
}

void SingleCategorySelect::onCategoriesChanged()
{
    const qint64 current = currentCategory();
    rebuild();
    selectRoot();
    if (current != -1)
        PickerTrees::setChecked(categoryItem(current), true);
}

void SingleCategorySelect::onSearchCategories(const QString &text)
{
    PickerTrees::applySearch(m_tree, m_rootItem, m_entries, text,
                             [](const CategoryEntry &entry, const QString &t) {
                                 return CategorySelect::matchesSearch(entry.descr, t);
                             });
}

void SingleCategorySelect::rebuild()
{
    m_tree->clear();
    m_entries.clear();

    // The rows are built apart from the tree and handed to it whole: the view then takes in
    // one insertion instead of one per row.
    m_rootItem = new QTreeWidgetItem;
    m_rootItem->setData(0, Qt::UserRole, qint64(-1));
    PickerTrees::makeRadioRow(m_rootItem, QStringLiteral("/"));

    QList<BaseCategoryDescr> categories;
    if (!m_categoriesManager->getObjects(categories)) {
        qDebug() << "SingleCategorySelect::rebuild:"
                 << PickerTrees::listError(m_categoriesManager);
        m_tree->addTopLevelItem(m_rootItem);
        return;
    }
    CategoryPlacer placer(
        categories,
        [this](const BaseCategoryDescr &descr) { return !m_excluded.contains(descr.id); }, false);
    placer.placeAll([this](const BaseCategoryDescr &descr, qint64 parentId) {
        addCategory(descr, parentId);
    });
    m_tree->addTopLevelItem(m_rootItem);
    m_tree->expandAll();
    onSearchCategories(m_searchLine->text());
}

void SingleCategorySelect::addCategory(const BaseCategoryDescr &descr, qint64 parentId)
{
    QTreeWidgetItem *parentItem = parentId == -1 ? m_rootItem : categoryItem(parentId);
    auto *item = new QTreeWidgetItem(parentItem);
    item->setData(0, Qt::UserRole, descr.id);
    PickerTrees::makeRadioRow(item, descr.title);
    CategoryEntry entry;
    entry.item = item;
    entry.descr = descr;
    m_entries.insert(descr.id, entry);
}
