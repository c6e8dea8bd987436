#pragma once

#include "basecategorydescr.h"

#include <QMap>
#include <QSet>
#include <QWidget>

class ICategoriesStorageManager;
class QModelIndex;
class QTreeWidget;
class QTreeWidgetItem;
class SearchLineEdit;
namespace PickerTrees {
class RadioRows;
}

// The category tree of one categories manager under a search line, in which one category or
// the root "/" is chosen with radio buttons. Excluded categories are left out with their
// subtrees (a category being edited cannot become its own ancestor). It follows the manager
// live and keeps the choice. The radios are drawn into the rows, not made as widgets.
class SingleCategorySelect : public QWidget
{
    Q_OBJECT
public:
    explicit SingleCategorySelect(ICategoriesStorageManager *categoriesManager,
                                  QWidget *parent = nullptr);

    // -1 for the root or for no choice, else the chosen category.
    qint64 currentCategory() const;
    void setCurrentCategory(qint64 id);
    void selectRoot();
    void excludeCategory(qint64 id);

    QTreeWidget *tree() const { return m_tree; }
    SearchLineEdit *searchLine() const { return m_searchLine; }
    // The root's row and the row of a placed category (null when it is not placed); each
    // carries its radio.
    QTreeWidgetItem *rootItem() const { return m_rootItem; }
    QTreeWidgetItem *categoryItem(qint64 id) const;

signals:
    // The user clicked a category (or the root, -1); choices made by code are not reported.
    void categoryClicked(qint64 id);

public slots:
    void onCategoriesChanged();
    void onSearchCategories(const QString &text);

private:
    struct CategoryEntry
    {
        QTreeWidgetItem *item = nullptr;   // carries the radio, titled with the category
        BaseCategoryDescr descr;
    };

    void rebuild();
    void addCategory(const BaseCategoryDescr &descr, qint64 parentId);
    void onRowClicked(const QModelIndex &index);

    ICategoriesStorageManager *m_categoriesManager;
    QMap<qint64, CategoryEntry> m_entries;
    SearchLineEdit *m_searchLine;
    QTreeWidgetItem *m_rootItem = nullptr;
    QTreeWidget *m_tree;
    PickerTrees::RadioRows *m_radios;
    QSet<qint64> m_excluded;
};
