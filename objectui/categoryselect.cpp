#include "categoryselect.h"

#include "categoryplacer.h"
#include "icategoriesstoragemanager.h"
#include "pickertrees.h"
#include "searchlineedit.h"

#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QTreeWidget>

CategorySelect::CategorySelect(ICategoriesStorageManager *categoriesManager, QWidget *parent)
    : QWidget(parent), m_categoriesManager(categoriesManager)
{
    const PickerTrees::SearchTree parts =
        PickerTrees::addSearchTree(this, QAbstractItemView::SingleSelection);
    m_searchLine = parts.searchLine;
    m_tree = parts.tree;
    PickerTrees::connectChanges(m_categoriesManager, this, &CategorySelect::onCategoriesChanged);
    connect(m_searchLine, &SearchLineEdit::currentTextChanged, this,
            &CategorySelect::onSearchCategories);
    rebuild();
}

QList<qint64> CategorySelect::checkedCategories() const
{
    QList<qint64> ids;
    if (m_rootBox && m_rootBox->isChecked())
        ids << -1;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (it->box->isChecked())
            ids << it.key();
    }
    return ids;
}

QStringList CategorySelect::checkedTitles() const
{
    QStringList titles;
    if (m_rootBox && m_rootBox->isChecked())
        titles << QStringLiteral("/");
    for (const CategoryEntry &entry : m_entries) {
        if (entry.box->isChecked())
            titles << entry.label->text();
    }
    return titles;
}

QCheckBox *CategorySelect::categoryBox(qint64 id) const
{
    const auto it = m_entries.constFind(id);
    return it == m_entries.constEnd() ? nullptr : it->box;
}

QTreeWidgetItem *CategorySelect::categoryItem(qint64 id) const
{
    const auto it = m_entries.constFind(id);
    return it == m_entries.constEnd() ? nullptr : it->item;
}

void CategorySelect::setCategoryChecked(qint64 id, bool checked)
{
    QCheckBox *box = id == -1 ? m_rootBox : categoryBox(id);
    if (!box)
        return;
    box->setChecked(checked);
    emit categoriesSelectionChanged();
}

void CategorySelect::uncheckAll()
{
    m_rootBox->setChecked(false);
    for (const CategoryEntry &entry : qAsConst(m_entries))
        entry.box->setChecked(false);
    emit categoriesSelectionChanged();
}

void CategorySelect::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_rootBox->setEnabled(!readOnly);
    for (const CategoryEntry &entry : qAsConst(m_entries))
        entry.box->setEnabled(!readOnly);
}

bool CategorySelect::showCategory(qint64 id)
{
    QTreeWidgetItem *item = categoryItem(id);
    if (!item)
        return false;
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
    const QList<qint64> checked = checkedCategories();
    rebuild();
    for (qint64 id : checked) {
        QCheckBox *box = id == -1 ? m_rootBox : categoryBox(id);
        if (!box)
            continue;
        box->setChecked(true);
        emit categoriesSelectionChanged();
    }
    emit categoriesSelectionChanged();
}

void CategorySelect::onSearchCategories(const QString &text)
{
    QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    QTreeWidgetItem *selectedItem = selected.isEmpty() ? nullptr : selected.first();
    PickerTrees::applySearch(m_tree, m_rootItem, m_entries, text,
                             [](const CategoryEntry &entry, const QString &t) {
                                 return matchesSearch(entry.descr, t);
                             });
    if (selectedItem) {
        for (QTreeWidgetItem *item = selectedItem; item; item = item->parent())
            item->setHidden(false);
        m_tree->clearSelection();
        selectedItem->setSelected(true);
        m_tree->scrollToItem(selectedItem);
    }
}

void CategorySelect::rebuild()
{
    m_tree->clear();
    m_entries.clear();

    m_rootItem = new QTreeWidgetItem(m_tree);
    m_rootItem->setData(0, Qt::UserRole, qint64(-1));
    m_rootBox = new QCheckBox(QStringLiteral("/"));
    m_rootBox->setEnabled(!m_readOnly);
    m_tree->setItemWidget(m_rootItem, 0, m_rootBox);
    connect(m_rootBox, &QCheckBox::clicked, this, &CategorySelect::categoriesSelectionChanged);

    QList<BaseCategoryDescr> categories;
    if (!m_categoriesManager->getObjects(categories))
        qDebug() << "CategorySelect::rebuild:" << PickerTrees::listError(m_categoriesManager);
    CategoryPlacer placer(categories, [](const BaseCategoryDescr &) { return true; }, true);
    placer.placeAll([this](const BaseCategoryDescr &descr, qint64 parentId) {
        addCategory(descr, parentId);
    });
    m_rootItem->setSelected(true);
    m_rootItem->setExpanded(true);
    onSearchCategories(m_searchLine->text());
}

void CategorySelect::addCategory(const BaseCategoryDescr &descr, qint64 parentId)
{
    QTreeWidgetItem *parentItem = parentId == -1 ? m_rootItem : categoryItem(parentId);
    auto *item = new QTreeWidgetItem(parentItem);
    item->setData(0, Qt::UserRole, descr.id);

    auto *row = new QWidget(m_tree);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto *box = new QCheckBox;
    box->setEnabled(!m_readOnly);
    auto *label = new QLabel(descr.title);
    rowLayout->addWidget(box, 0);
    rowLayout->addWidget(label, 1);
    connect(box, &QCheckBox::clicked, this, &CategorySelect::categoriesSelectionChanged);
    m_tree->setItemWidget(item, 0, row);

    CategoryEntry entry;
    entry.item = item;
    entry.box = box;
    entry.descr = descr;
    entry.label = label;
    m_entries.insert(descr.id, entry);
}
