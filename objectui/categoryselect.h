#pragma once

#include "basecategorydescr.h"

#include <QMap>
#include <QStringList>
#include <QWidget>

class ICategoriesStorageManager;
class QModelIndex;
class QTreeWidget;
class QTreeWidgetItem;
class SearchLineEdit;

// The category tree of one categories manager under a search line, in which any number of
// categories (and the root "/") are ticked. Every tick, from the user or from code, is
// reported by categoriesSelectionChanged; the tree follows the manager live and keeps the
// ticks. The boxes are drawn into the rows, not made as widgets; a click on a title selects
// its row without ticking it.
class CategorySelect : public QWidget
{
    Q_OBJECT
public:
    explicit CategorySelect(ICategoriesStorageManager *categoriesManager, QWidget *parent = nullptr);

    // -1 (the root) first when ticked, then ticked categories by ascending id.
    QList<qint64> checkedCategories() const;
    QStringList checkedTitles() const;
    void setCategoryChecked(qint64 id, bool checked);
    void uncheckAll();
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    // Scrolls to the category and selects it; false when it is not in the tree.
    bool showCategory(qint64 id);

    // Whether the category matches a search text: its title, a keyword or its description
    // holds the text, ignoring case. An empty text matches everything.
    static bool matchesSearch(const BaseCategoryDescr &descr, const QString &text);

    QTreeWidget *tree() const { return m_tree; }
    SearchLineEdit *searchLine() const { return m_searchLine; }
    // The root's row and the row of a placed category (null when it is not placed); each
    // carries its box.
    QTreeWidgetItem *rootItem() const { return m_rootItem; }
    QTreeWidgetItem *categoryItem(qint64 id) const;

signals:
    void categoriesSelectionChanged();

public slots:
    void onCategoriesChanged();
    void onSearchCategories(const QString &text);

private:
    struct CategoryEntry
    {
        QTreeWidgetItem *item = nullptr;   // carries the box, titled with the category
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
    bool m_readOnly = false;
};
