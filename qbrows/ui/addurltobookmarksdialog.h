#pragma once

#include "bookmarksdata.h"

#include <QDialog>
#include <QMap>

class QAction;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace QBrows {

class AddBookmarkDialog;
class BookmarksDataProvider;

// Stores an address (the browser's current one) as a bookmark in a category chosen from the
// store's tree; without a choice the bookmark goes to the root category.
class AddUrlToBookmarksDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit AddUrlToBookmarksDialog(const QString &address, QWidget *parent = nullptr);

    AddBookmarkDialog *bookmarkForm() const { return m_bookmarkForm; }
    QTreeWidget *categoriesTree() const { return m_categoriesTree; }
    QAction *newCategoryAction() const { return m_newCategoryAction; }
    QTreeWidgetItem *rootItem() const { return m_rootItem; }

public slots:
    void onNewCategory();
    void onOkClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void loadCategories();
    void retranslate();

    AddBookmarkDialog *m_bookmarkForm;
    BookmarksDataProvider *m_store;
    QLabel *m_categoriesLabel;
    QTreeWidget *m_categoriesTree;
    QAction *m_newCategoryAction;
    QMap<QTreeWidgetItem *, BookmarkCategory> m_categoryItems;
    QTreeWidgetItem *m_rootItem = nullptr;
};

} // namespace QBrows
