#include "singlecategoryselect.h"

#include "categoryplacer.h"
#include "categoryselect.h"
#include "icategoriesstoragemanager.h"
#include "pickertrees.h"
#include "searchlineedit.h"

#include <QDebug>
#include <QRadioButton>
#include <QTreeWidget>

SingleCategorySelect::SingleCategorySelect(ICategoriesStorageManager *categoriesManager,
                                           QWidget *parent)
    : QWidget(parent), m_categoriesManager(categoriesManager)
{
    const PickerTrees::SearchTree parts =
        PickerTrees::addSearchTree(this, QAbstractItemView::NoSelection);
    m_searchLine = parts.searchLine;
    m_tree = parts.tree;
    PickerTrees::connectChanges(m_categoriesManager, this, &SingleCategorySelect::onCategoriesChanged);
    connect(m_searchLine, &SearchLineEdit::currentTextChanged, this,
            &SingleCategorySelect::onSearchCategories);
    rebuild();
}

QRadioButton *SingleCategorySelect::categoryButton(qint64 id) const
{
    const auto it = m_entries.constFind(id);
    return it == m_entries.constEnd() ? nullptr : it->button;
}

QTreeWidgetItem *SingleCategorySelect::categoryItem(qint64 id) const
{
    const auto it = m_entries.constFind(id);
    return it == m_entries.constEnd() ? nullptr : it->item;
}

qint64 SingleCategorySelect::currentCategory() const
{
    if (m_rootButton->isChecked())
        return -1;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (it->button->isChecked())
            return it.key();
    }
    return -1;
}

void SingleCategorySelect::setCurrentCategory(qint64 id)
{
    selectRoot();
    if (id == -1)
        return;
    if (QRadioButton *button = categoryButton(id)) {
        PickerTrees::uncheckRadio(m_rootButton);
        button->setChecked(true);
    }
}

void SingleCategorySelect::selectRoot()
{
    for (const CategoryEntry &entry : qAsConst(m_entries))
        PickerTrees::uncheckRadio(entry.button);
    m_rootButton->setChecked(true);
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
    if (current != -1) {
        if (QRadioButton *button = categoryButton(current)) {
            PickerTrees::uncheckRadio(m_rootButton);
            button->setChecked(true);
        }
    }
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

    m_rootItem = new QTreeWidgetItem(m_tree);
    m_rootItem->setData(0, Qt::UserRole, qint64(-1));
    m_rootButton = new QRadioButton(QStringLiteral("/"));
    m_tree->setItemWidget(m_rootItem, 0, m_rootButton);
    connect(m_rootButton, &QRadioButton::clicked, this, [this] { emit categoryClicked(-1); });

    QList<BaseCategoryDescr> categories;
    if (!m_categoriesManager->getObjects(categories)) {
        qDebug() << "SingleCategorySelect::rebuild:"
                 << PickerTrees::listError(m_categoriesManager);
        return;
    }
    CategoryPlacer placer(
        categories,
        [this](const BaseCategoryDescr &descr) { return !m_excluded.contains(descr.id); }, false);
    placer.placeAll([this](const BaseCategoryDescr &descr, qint64 parentId) {
        addCategory(descr, parentId);
    });
    m_tree->expandAll();
    onSearchCategories(m_searchLine->text());
}

void SingleCategorySelect::addCategory(const BaseCategoryDescr &descr, qint64 parentId)
{
    QTreeWidgetItem *parentItem = parentId == -1 ? m_rootItem : categoryItem(parentId);
    auto *item = new QTreeWidgetItem(parentItem);
    item->setData(0, Qt::UserRole, descr.id);
    auto *button = new QRadioButton(descr.title);
    m_tree->setItemWidget(item, 0, button);
    const qint64 id = descr.id;
    connect(button, &QRadioButton::clicked, this, [this, id] { emit categoryClicked(id); });
    CategoryEntry entry;
    entry.item = item;
    entry.button = button;
    entry.descr = descr;
    m_entries.insert(descr.id, entry);
}
