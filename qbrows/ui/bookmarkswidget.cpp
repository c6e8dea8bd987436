/*
 * Shows the bookmark store as a page: categories, the bookmarks of one category beside them and a
 * description below. A category click sets the current category, from which address() is built,
 * tells the history and the signals' listeners, and fills the bookmark list. Changes go to the
 * store first; then the affected tree is read again or, after an edit of one bookmark, its item is
 * changed in place. Two maps tie tree items to records and are cleared together with their trees,
 * so an item is looked up in its map before use.
 */
#include "bookmarkswidget.h"

#include "addbookmarkdialog.h"
#include "addcategorydialog.h"
#include "bookmarkcategorytree.h"
#include "bookmarksdataprovider.h"
#include "qbrowstranslator.h"
#include "simpleelementhistory.h"

#include <QAction>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace QBrows {

namespace {

const char context[] = "QBrows::BookmarksWidget";
// Tags are joined in one way for the list items and in another for the edit form. splitTags() does
// not trim, so the form needs the bare comma: "a,b" comes back as "a" and "b", while "a, b" would
// give "a" and " b".
const QLatin1String tagsShown(", ");
const QLatin1String tagsEdited(",");

} // namespace

BookmarksWidget::BookmarksWidget(const BrowserParams &params, const QString &name,
                                 QWidget *parent)
    : ICustomWidget(parent),
      m_params(params),
      m_store(BookmarksDataProvider::instance()),
      m_name(name),
      m_categoriesTree(new QTreeWidget(this)),
      m_bookmarksTree(new QTreeWidget(this)),
      m_descriptionEdit(new QTextEdit(this)),
      m_categoriesLabel(new QLabel(this)),
      m_bookmarksLabel(new QLabel(this)),
      m_descriptionLabel(new QLabel(this))
{
    // The copy's registry belongs to the copy, not to the record it was made from.
    m_params.customWidgets.setOwner(&m_params);
    setObjectName(QStringLiteral("QBrowsBookmarksWidget"));
    for (QLabel *label : {m_categoriesLabel, m_bookmarksLabel, m_descriptionLabel})
        label->setObjectName(QStringLiteral("QBrowsBookmarksLabel"));
    for (QTreeWidget *tree : {m_categoriesTree, m_bookmarksTree}) {
        tree->setHeaderHidden(true);
        tree->setColumnCount(1);
        tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    m_descriptionEdit->setReadOnly(true);

    // makeAction() also enters each button in m_buttons, so these lines must come before
    // makePanel() and retranslate(), which take the buttons from there.
    m_newCategoryAction = makeAction(m_params.addTabIconPath, &BookmarksWidget::onAddCategory);
    m_deleteCategoryAction = makeAction(m_params.closeIconPath, &BookmarksWidget::onDelCategory);
    m_newBookmarkAction = makeAction(m_params.addTabIconPath, &BookmarksWidget::onAddBookmark);
    m_deleteBookmarkAction = makeAction(m_params.closeIconPath, &BookmarksWidget::onDelBookmark);
    m_editBookmarkAction = makeAction(m_params.editIconPath, &BookmarksWidget::onUpdateBookmark);
    m_categoriesTree->addActions({m_newCategoryAction, m_deleteCategoryAction});
    m_bookmarksTree->addActions({m_newBookmarkAction, m_editBookmarkAction, m_deleteBookmarkAction});

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(20);
    auto *row = new QHBoxLayout();
    row->setSpacing(20);
    row->addWidget(makePanel(m_categoriesLabel, {m_newCategoryAction, m_deleteCategoryAction},
                             m_categoriesTree));
    row->addWidget(makePanel(m_bookmarksLabel,
                             {m_newBookmarkAction, m_deleteBookmarkAction, m_editBookmarkAction},
                             m_bookmarksTree));
    layout->addLayout(row, 3);
    layout->addWidget(makePanel(m_descriptionLabel, {}, m_descriptionEdit), 1);

    connect(m_categoriesTree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { onCategoryClicked(item); });
    connect(m_bookmarksTree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { onBookmarkClicked(item); });
    connect(m_bookmarksTree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { onBookmarkDoubleClicked(item); });

    history()->onAddressChanged(address());
    // Ends in onCategoryClicked() for the root, so the page opens with the root's bookmarks
    // already listed.
    loadCategories();
    retranslate();
}

// Makes one command reachable in two ways: the returned action for the context menu and an icon
// button for the panel, both connected to the same slot. The button is not returned but kept in
// m_buttons under its action.
QAction *BookmarksWidget::makeAction(const QString &iconPath, void (BookmarksWidget::*slot)())
{
    const QPixmap picture(iconPath);
    auto *action = new QAction(QIcon(picture), QString(), this);
    connect(action, &QAction::triggered, this, slot);
    auto *button = new QPushButton(this);
    button->setProperty("styleTransparentWidget", true);
    button->setFlat(true);
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.size());
    // Leaves 2 pixels on each side of the icon: a 16x16 picture gives a 20x20 button. An image
    // that can't be loaded has size 0x0 and leaves a 4x4 button.
    button->setFixedSize(picture.size() + QSize(4, 4));
    connect(button, &QPushButton::clicked, this, slot);
    m_buttons.insert(action, button);
    return action;
}

QWidget *BookmarksWidget::makePanel(QLabel *label, const QList<QAction *> &actions,
                                    QWidget *content)
{
    auto *panel = new QWidget(this);
    panel->setProperty("styleShadowedWidget", true);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 10, 10);
    layout->setSpacing(0);
    layout->addWidget(label);
    // The description panel passes no actions and gets no tool row.
    if (!actions.isEmpty()) {
        auto *tools = new QWidget(panel);
        tools->setObjectName(QStringLiteral("QBrowsBookmarksToolbar"));
        auto *toolsLayout = new QHBoxLayout(tools);
        toolsLayout->setContentsMargins(0, 0, 0, 0);
        for (QAction *action : actions)
            toolsLayout->addWidget(m_buttons.value(action));
        toolsLayout->addStretch();
        layout->addWidget(tools);
    }
    layout->addWidget(content, 1);
    return panel;
}

QString BookmarksWidget::address() const
{
    // With the name "bookmarks" and the category "/" this gives "bookmarks:/", a form that
    // goToAddress() accepts.
    return m_name + QLatin1Char(':') + m_currentCategory;
}

void BookmarksWidget::loadCategories()
{
    // The old items are deleted here, and the page goes back to the root whatever category was
    // shown before.
    m_rootItem = loadBookmarkCategoryTree(m_categoriesTree, m_store, m_categoryItems);
    m_categoriesTree->setCurrentItem(m_rootItem);
    m_rootItem->setSelected(true);
    // Selecting an item in code emits no itemClicked(), so the click handler is called directly.
    onCategoryClicked(m_rootItem);
}

void BookmarksWidget::loadBookmarks(const QString &categoryId)
{
    // Tree and map go together: the map's keys point to items that clear() deletes.
    m_bookmarksTree->clear();
    m_bookmarkItems.clear();
    QList<Bookmark> bookmarks;
    if (!m_store->bookmarks(categoryId, bookmarks))
        qDebug() << "QBrows: can't list the bookmarks of" << categoryId;
    for (const Bookmark &bookmark : qAsConst(bookmarks)) {
        auto *item = new QTreeWidgetItem(m_bookmarksTree,
                                         QStringList{bookmark.title, bookmark.tags.join(tagsShown)});
        m_bookmarkItems.insert(item, bookmark);
    }
}

QTreeWidgetItem *BookmarksWidget::selectedCategoryItem() const
{
    const QList<QTreeWidgetItem *> selected = m_categoriesTree->selectedItems();
    // Null when nothing is selected or the map does not know the item; the slots that ask for it
    // then do nothing.
    return !selected.isEmpty() && m_categoryItems.contains(selected.first()) ? selected.first()
                                                                             : nullptr;
}

QTreeWidgetItem *BookmarksWidget::selectedBookmarkItem() const
{
    const QList<QTreeWidgetItem *> selected = m_bookmarksTree->selectedItems();
    return !selected.isEmpty() && m_bookmarkItems.contains(selected.first()) ? selected.first()
                                                                             : nullptr;
}

void BookmarksWidget::onCategoryClicked(QTreeWidgetItem *item)
{
    m_descriptionEdit->clear();
    if (!item || !m_categoryItems.contains(item)) {
        m_bookmarksTree->clear();
        m_bookmarkItems.clear();
        return;
    }
    const BookmarkCategory category = m_categoryItems.value(item);
    // Without an id there is nothing to enter: the current category, the address and the bookmark
    // list stay as they are.
    if (category.id.isEmpty())
        return;
    // Must be set before the calls of address() below, which reads it.
    m_currentCategory = category.id;
    m_descriptionEdit->setPlainText(category.description);
    history()->onAddressChanged(address());
    emit urlChanged(address());
    emit titleChanged(title());
    loadBookmarks(category.id);
}

void BookmarksWidget::onBookmarkClicked(QTreeWidgetItem *item)
{
    if (m_bookmarkItems.contains(item))
        m_descriptionEdit->setPlainText(m_bookmarkItems.value(item).description);
}

void BookmarksWidget::onBookmarkDoubleClicked(QTreeWidgetItem *item)
{
    if (!m_bookmarkItems.contains(item))
        return;
    // Copied out first: a listener may make this page load its list again, which would delete the
    // item.
    const QString url = m_bookmarkItems.value(item).url;
    emit urlChanged(url);
    emit openTab(url);
}

void BookmarksWidget::onAddCategory()
{
    QTreeWidgetItem *parentItem = selectedCategoryItem();
    if (!parentItem)
        return;
    AddCategoryDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    BookmarkCategory category{m_categoryItems.value(parentItem).id, dialog.title(),
                              dialog.description()};
    if (!m_store->addCategory(category))
        qWarning() << "QBrows: can't add the bookmark category" << category.title;
    // Read again even after a failure, so the tree shows what the store holds; the root becomes
    // the current category.
    loadCategories();
}

void BookmarksWidget::onDelCategory()
{
    QTreeWidgetItem *item = selectedCategoryItem();
    if (!item)
        return;
    if (!m_store->removeCategory(m_categoryItems.value(item)))
        qWarning() << "QBrows: can't remove the bookmark category" << m_categoryItems.value(item).id;
    loadCategories();
}

void BookmarksWidget::onAddBookmark()
{
    QTreeWidgetItem *categoryItem = selectedCategoryItem();
    if (!categoryItem)
        return;
    // Copied before the dialog runs, so the tree item is not needed afterwards.
    const QString categoryId = m_categoryItems.value(categoryItem).id;
    AddBookmarkDialog dialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    Bookmark bookmark{categoryId, dialog.title(), AddBookmarkDialog::splitTags(dialog.tags()),
                      dialog.address(), dialog.description()};
    if (!m_store->addBookmark(bookmark))
        qWarning() << "QBrows: can't store the bookmark" << bookmark.url;
    loadBookmarks(categoryId);
}

void BookmarksWidget::onDelBookmark()
{
    QTreeWidgetItem *categoryItem = selectedCategoryItem();
    QTreeWidgetItem *bookmarkItem = selectedBookmarkItem();
    // The category is needed too, because its id tells which list to load afterwards.
    if (!categoryItem || !bookmarkItem)
        return;
    if (!m_store->removeBookmark(m_bookmarkItems.value(bookmarkItem)))
        qWarning() << "QBrows: can't remove the bookmark" << m_bookmarkItems.value(bookmarkItem).id;
    loadBookmarks(m_categoryItems.value(categoryItem).id);
}

void BookmarksWidget::onUpdateBookmark()
{
    QTreeWidgetItem *item = selectedBookmarkItem();
    if (!item)
        return;
    // A copy of the whole record: the id, which the form does not offer, reaches updateBookmark()
    // unchanged.
    Bookmark bookmark = m_bookmarkItems.value(item);
    AddBookmarkDialog dialog(bookmark.title, bookmark.url, bookmark.description,
                             bookmark.tags.join(tagsEdited), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    bookmark.description = dialog.description();
    bookmark.tags = AddBookmarkDialog::splitTags(dialog.tags());
    bookmark.title = dialog.title();
    bookmark.url = dialog.address();
    // A change the store did not take is not shown as made.
    if (!m_store->updateBookmark(bookmark)) {
        qWarning() << "QBrows: can't update the bookmark" << bookmark.id;
        return;
    }
    // The list may have been filled again while the dialog ran its event loop; the old item is
    // then deleted and must not be touched. The lookup compares the pointer without following it.
    if (!m_bookmarkItems.contains(item))
        return;
    item->setText(0, bookmark.title);
    item->setText(1, bookmark.tags.join(tagsShown));
    m_descriptionEdit->setPlainText(bookmark.description);
    // insert() replaces the old record under this key, so a later edit starts from the new values.
    m_bookmarkItems.insert(item, bookmark);
}

// Walks down from the root by the titles shown in the tree. With the name "bookmarks",
// "bookmarks:/Work/Qt" takes the child "Work" and then its child "Qt". An address with another
// prefix or a step that matches no child changes nothing.
void BookmarksWidget::goToAddress(const QString &address)
{
    const QString prefix = m_name + QStringLiteral(":/");
    if (!address.startsWith(prefix) || !m_rootItem)
        return;
    // Empty parts are dropped, so the bare prefix gives no steps and leads to the root, and a
    // slash at the end makes no difference.
    const QStringList parts = address.mid(prefix.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QTreeWidgetItem *item = m_rootItem;
    for (const QString &part : parts) {
        QTreeWidgetItem *next = nullptr;
        // Stops at the first match, so of two siblings with the same title the upper one is taken.
        for (int i = 0; i < item->childCount() && !next; ++i) {
            if (item->child(i)->text(0) == part)
                next = item->child(i);
        }
        if (!next)
            return;
        item = next;
    }
    // Reported in the page's own form, so "bookmarks:///" and "bookmarks:/" are one place.
    onCategoryClicked(item);
    history()->onAddressChanged(this->address());
    emit urlChanged(this->address());
    emit titleChanged(title());
}

void BookmarksWidget::retranslate()
{
    m_categoriesLabel->setText(QBrowsTranslator::text(context, "Categories"));
    m_bookmarksLabel->setText(QBrowsTranslator::text(context, "Bookmarks"));
    m_descriptionLabel->setText(QBrowsTranslator::text(context, "Description"));
    const QList<QPair<QAction *, const char *>> texts{
        {m_newCategoryAction, "New category"},
        {m_deleteCategoryAction, "Delete category"},
        {m_newBookmarkAction, "New bookmark"},
        {m_deleteBookmarkAction, "Delete bookmark"},
        {m_editBookmarkAction, "Edit bookmark"}};
    for (const auto &text : texts) {
        const QString translated = QBrowsTranslator::text(context, text.second);
        text.first->setText(translated);
        // The buttons show only an icon, so the text goes into their tooltips; on the action it is
        // the menu text.
        m_buttons.value(text.first)->setToolTip(translated);
    }
}

void BookmarksWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    ICustomWidget::changeEvent(event);
}

} // namespace QBrows
