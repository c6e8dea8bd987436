/*
 * Puts a category tree and an embedded bookmark form into one dialog and writes the result to the
 * store. The form brings the "Ok" and "Cancel" buttons: its accepted() leads to onOkClicked(), its
 * rejected() closes this dialog too. A map ties the tree's items to categories and is rebuilt
 * together with the tree, so an item pointer is good only until the next load. Adding a category
 * writes to the store first and then loads the tree again.
 */
#include "addurltobookmarksdialog.h"

#include "addbookmarkdialog.h"
#include "addcategorydialog.h"
#include "bookmarkcategorytree.h"
#include "bookmarksdataprovider.h"
#include "qbrowstranslator.h"

#include <QAction>
#include <QDebug>
#include <QEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace QBrows {

namespace {
const char context[] = "QBrows::AddUrlToBookmarksDialog";
}

AddUrlToBookmarksDialog::AddUrlToBookmarksDialog(const QString &address, QWidget *parent)
    : QDialog(parent),
      m_bookmarkForm(new AddBookmarkDialog(QString(), address, QString(), QString(), this)),
      m_store(BookmarksDataProvider::instance()),
      m_categoriesLabel(new QLabel(this)),
      m_categoriesTree(new QTreeWidget(this)),
      m_newCategoryAction(new QAction(QIcon(QStringLiteral(":/qbrows/add.png")), QString(), this))
{
    // The form is a part of this dialog, not a window of its own.
    m_bookmarkForm->setWindowFlags(Qt::Widget);
    setObjectName(QStringLiteral("QBrowsAddUrlToBookmarksDialog"));
    setProperty("styleExDialog", true);
    m_categoriesLabel->setProperty("styleExLabel", true);
    m_categoriesTree->setHeaderHidden(true);
    m_categoriesTree->setColumnCount(1);
    // The tree's actions become its context menu; "New category" has no button here.
    m_categoriesTree->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_categoriesTree->addAction(m_newCategoryAction);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_categoriesLabel);
    layout->addWidget(m_categoriesTree);
    layout->addWidget(m_bookmarkForm);

    connect(m_newCategoryAction, &QAction::triggered, this, &AddUrlToBookmarksDialog::onNewCategory);
    // The form checks title and address before it emits accepted(), so onOkClicked() does not
    // check them again.
    connect(m_bookmarkForm, &QDialog::accepted, this, &AddUrlToBookmarksDialog::onOkClicked);
    connect(m_bookmarkForm, &QDialog::rejected, this, &AddUrlToBookmarksDialog::reject);
    loadCategories();
    retranslate();
}

void AddUrlToBookmarksDialog::loadCategories()
{
    m_rootItem = loadBookmarkCategoryTree(m_categoriesTree, m_store, m_categoryItems);
    // Selected to show where the bookmark goes, but not current: "Ok" without a choice
    // stores into the root all the same.
    m_rootItem->setSelected(true);
}

void AddUrlToBookmarksDialog::onNewCategory()
{
    const QList<QTreeWidgetItem *> selected = m_categoriesTree->selectedItems();
    if (selected.isEmpty() || !m_categoryItems.contains(selected.first()))
        return;
    // The current item wins over the selected one. Right after a load the root is selected but
    // need not be current; then the selected item is taken.
    QTreeWidgetItem *parentItem = m_categoriesTree->currentItem();
    if (!parentItem || !m_categoryItems.contains(parentItem))
        parentItem = selected.first();
    AddCategoryDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The first value is the id of the parent, so the new category goes below the chosen one.
    BookmarkCategory category{m_categoryItems.value(parentItem).id, dialog.title(),
                              dialog.description()};
    if (!m_store->addCategory(category))
        qWarning() << "QBrows: can't add the bookmark category" << category.title;
    // Done even after a failure, so the tree shows what the store holds. The earlier choice is
    // lost and the root is selected again.
    loadCategories();
}

void AddUrlToBookmarksDialog::onOkClicked()
{
    // The id falls back to "/" when there is no current item or the map does not know it.
    QTreeWidgetItem *current = m_categoriesTree->currentItem();
    const QString categoryId = current && m_categoryItems.contains(current)
        ? m_categoryItems.value(current).id
        : QStringLiteral("/");
    Bookmark bookmark{categoryId, m_bookmarkForm->title(),
                      AddBookmarkDialog::splitTags(m_bookmarkForm->tags()),
                      m_bookmarkForm->address(), m_bookmarkForm->description()};
    if (!m_store->addBookmark(bookmark))
        qWarning() << "QBrows: can't store the bookmark" << bookmark.url;
    // Closes the dialog whatever addBookmark() returned; a refusal is only logged.
    accept();
}

void AddUrlToBookmarksDialog::retranslate()
{
    setWindowTitle(QBrowsTranslator::text(context, "Add bookmark"));
    m_categoriesLabel->setText(QBrowsTranslator::text(context, "Categories"));
    m_newCategoryAction->setText(QBrowsTranslator::text(context, "New category"));
}

void AddUrlToBookmarksDialog::changeEvent(QEvent *event)
{
    // Qt passes the event on to child widgets, so the embedded form renews its own texts and only
    // this dialog's are set here.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

} // namespace QBrows
