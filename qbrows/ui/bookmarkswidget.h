#pragma once

#include "bookmarksdata.h"
#include "browserparams.h"
#include "icustomwidget.h"

#include <QMap>

class QAction;
class QLabel;
class QPushButton;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace QBrows {

class BookmarksDataProvider;

// The internal page "bookmarks" (bookmarks:/<category path>): the category tree of the
// bookmarks store, the bookmarks of the chosen category and the chosen item's description,
// with commands to add and delete categories and to add, edit and delete bookmarks. Every
// change goes to the store at once and the tree it touches is read back from the store.
class BookmarksWidget final : public ICustomWidget
{
    Q_OBJECT
public:
    BookmarksWidget(const BrowserParams &params, const QString &name, QWidget *parent = nullptr);

    QString name() const override { return m_name; }
    QString address() const override;
    QString title() const override { return m_currentCategory; }
    void goToAddress(const QString &address) override;
    void stop() override {}

    QTreeWidget *categoriesTree() const { return m_categoriesTree; }
    QTreeWidget *bookmarksTree() const { return m_bookmarksTree; }
    QTextEdit *descriptionEdit() const { return m_descriptionEdit; }
    QTreeWidgetItem *rootItem() const { return m_rootItem; }
    QAction *newCategoryAction() const { return m_newCategoryAction; }
    QAction *deleteCategoryAction() const { return m_deleteCategoryAction; }
    QAction *newBookmarkAction() const { return m_newBookmarkAction; }
    QAction *deleteBookmarkAction() const { return m_deleteBookmarkAction; }
    QAction *editBookmarkAction() const { return m_editBookmarkAction; }
    // The tool button that runs `action`, or null.
    QPushButton *buttonOf(QAction *action) const { return m_buttons.value(action); }

public slots:
    void onCategoryClicked(QTreeWidgetItem *item);
    void onBookmarkClicked(QTreeWidgetItem *item);
    void onBookmarkDoubleClicked(QTreeWidgetItem *item);
    void onAddCategory();
    void onDelCategory();
    void onAddBookmark();
    void onDelBookmark();
    void onUpdateBookmark();

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *makePanel(QLabel *label, const QList<QAction *> &actions, QWidget *content);
    QAction *makeAction(const QString &iconPath, void (BookmarksWidget::*slot)());
    void loadCategories();
    void loadBookmarks(const QString &categoryId);
    QTreeWidgetItem *selectedCategoryItem() const;
    QTreeWidgetItem *selectedBookmarkItem() const;
    void retranslate();

    BrowserParams m_params;
    BookmarksDataProvider *m_store;
    QString m_name;
    QString m_currentCategory = QStringLiteral("/");
    QMap<QTreeWidgetItem *, BookmarkCategory> m_categoryItems;
    QMap<QTreeWidgetItem *, Bookmark> m_bookmarkItems;
    QTreeWidgetItem *m_rootItem = nullptr;
    QTreeWidget *m_categoriesTree;
    QTreeWidget *m_bookmarksTree;
    QTextEdit *m_descriptionEdit;
    QLabel *m_categoriesLabel;
    QLabel *m_bookmarksLabel;
    QLabel *m_descriptionLabel;
    QAction *m_newCategoryAction;
    QAction *m_deleteCategoryAction;
    QAction *m_newBookmarkAction;
    QAction *m_deleteBookmarkAction;
    QAction *m_editBookmarkAction;
    QMap<QAction *, QPushButton *> m_buttons;
};

} // namespace QBrows
