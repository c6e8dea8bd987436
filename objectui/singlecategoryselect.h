#pragma once

#include "basecategorydescr.h"

#include <QMap>
#include <QSet>
#include <QWidget>

class ICategoriesStorageManager;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class SearchLineEdit;

// The category tree of one categories manager under a search line, in which one category or
// the root "/" is chosen with radio buttons. Excluded categories are left out with their
// subtrees (a category being edited cannot become its own ancestor). It follows the manager
// live and keeps the choice.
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
    QTreeWidgetItem *rootItem() const { return m_rootItem; }
    QRadioButton *rootButton() const { return m_rootButton; }
    QRadioButton *categoryButton(qint64 id) const;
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
        QTreeWidgetItem *item = nullptr;
        QRadioButton *button = nullptr;
        BaseCategoryDescr descr;
    };

    void rebuild();
    void addCategory(const BaseCategoryDescr &descr, qint64 parentId);

    ICategoriesStorageManager *m_categoriesManager;
    QMap<qint64, CategoryEntry> m_entries;
    SearchLineEdit *m_searchLine;
    QTreeWidgetItem *m_rootItem = nullptr;
    QTreeWidget *m_tree;
    QRadioButton *m_rootButton = nullptr;
    QSet<qint64> m_excluded;
};
