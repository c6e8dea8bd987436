/*
 * Fills a tree with the titles of the help pages and displays the chosen page beside it. The
 * database names the children of each page, addChildren() turns them into items that carry the
 * page id under Qt::UserRole, and that id is what the dialog gets to show.
 */
#include "helpbrowsercontroller.h"

#include "commonsresources.h"
#include "helpdatabase.h"
#include "helpdialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QTreeWidget>

HelpBrowserController::HelpBrowserController(QObject *parent)
    : QObject(parent)
{
    registerCommonsResources();
    m_icon = QIcon(QStringLiteral(":/commons/help_page.png"));
    m_db = new HelpDatabase(this);
    m_view = new QWidget;
    m_tree = new QTreeWidget(m_view);
    m_tree->setHeaderHidden(true);
    m_dialog = new HelpDialog(m_db, m_view);
    // A QDialog is a window of its own even with a parent; the plain widget flag lets it sit in
    // the layout.
    m_dialog->setWindowFlags(Qt::Widget);
    auto *layout = new QHBoxLayout(m_view);
    layout->addWidget(m_tree);
    layout->addWidget(m_dialog);
    connect(m_tree, &QTreeWidget::itemClicked, this, &HelpBrowserController::onItemClick);
    rebuildTree();
}

HelpBrowserController::~HelpBrowserController()
{
    // The dialog goes with this widget, while the database it points to is a child of the
    // controller and is destroyed only later, in ~QObject.
    delete m_view;
}

void HelpBrowserController::setHelpFolder(const QString &folder, const QString &settingsFolder)
{
    m_db->setFolder(folder, settingsFolder);
    rebuildTree();
}

void HelpBrowserController::rebuildTree()
{
    m_tree->clear();
    QSet<QString> path;
    addChildren(m_tree->invisibleRootItem(), QString(), path);
    if (m_tree->topLevelItemCount() > 0) {
        QTreeWidgetItem *first = m_tree->topLevelItem(0);
        m_tree->setCurrentItem(first);
        first->setSelected(true);
        // Setting the current item emits no itemClicked, so the page is shown by hand.
        m_dialog->showPage(first->data(0, Qt::UserRole).toString());
    }
}

void HelpBrowserController::addChildren(QTreeWidgetItem *parent, const QString &parentId,
                                        QSet<QString> &path)
{
    // A page whose parent chain comes back to an id already on the path (a page with an
    // empty id among the top-level pages, duplicate ids, a cycle) would be expanded forever:
    // such a page is listed once, without children.
    path.insert(parentId);
    QList<HelpPageInfo> children;
    m_db->childPages(parentId, children);
    for (const HelpPageInfo &page : qAsConst(children)) {
        auto *item = new QTreeWidgetItem(parent);
        item->setText(0, page.title);
        item->setIcon(0, m_icon);
        item->setData(0, Qt::UserRole, page.id);
        if (!path.contains(page.id))
            addChildren(item, page.id, path);
    }
    // Only the ids of the current branch stay in the path, so a page met again in another branch
    // is expanded there too. With A above B and B above A, the inner A is listed but not opened.
    path.remove(parentId);
}

void HelpBrowserController::onItemClick(QTreeWidgetItem *item)
{
    if (item)
        m_dialog->showPage(item->data(0, Qt::UserRole).toString());
}

void HelpBrowserController::showCurrentAgain()
{
    if (QTreeWidgetItem *current = m_tree->currentItem())
        m_dialog->showPage(current->data(0, Qt::UserRole).toString());
}

void HelpBrowserController::onSetLocale(QLocale loc)
{
    // The database needs the new locale before the page is read from it again.
    m_db->onSetLocale(loc);
    showCurrentAgain();
}

bool HelpBrowserController::event(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        showCurrentAgain();
    return QObject::event(event);
}
