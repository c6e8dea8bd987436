// The objects tree's navigation: the current category, selections, opening by double click,
// showing an object in place, the context menu and dragging documents out.

#include "objectstree.h"
#include "objectstree_p.h"

#include "icategoriesstoragemanager.h"
#include "idocumentsstoragemanager.h"
#include "ifilesstoragemanager.h"
#include "iobjectfilter.h"
#include "itypesconfig.h"
#include "objectstreerowdelegate.h"
#include "virtualcategorydescrs.h"

#include <QAction>
#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTreeWidget>

#include <algorithm>
#include <tuple>

using namespace ObjectsTreeRows;

// ---- navigation and selection --------------------------------------------------------------

QString ObjectsTree::currentCategoryTitle() const
{
    // A current id that has no node, or a node without a descriptor, gives an empty title instead
    // of a null access.
    const ObjectsTreeCategoryNode *node = m_categoryNodes.value(m_currentCategory);
    return node && node->descr ? node->descr->title : QString();
}

QString ObjectsTree::breadcrumbHtml() const
{
    // The walk goes from the current category up to the root and prepends each step, so the
    // outermost category ends up leftmost. An unknown current id yields a null node, the loop does
    // not run and just the root link remains.
    const ObjectsTreeCategoryNode *node = m_categoryNodes.value(m_currentCategory);
    QString text;
    // Titles come from other users and services: escaped, they cannot break the label or
    // plant a link of their own.
    for (; node && node != m_root; node = node->parent) {
        text.prepend(QStringLiteral(" / <a href=\"cat://%1\">%2</a>")
                         .arg(node->descr->id)
                         .arg(node->descr->title.toHtmlEscaped()));
    }
    if (!m_settings.pathRootTitle.isEmpty()) {
        text.prepend(QStringLiteral("<a href=\"cat://-1\">") + m_settings.pathRootTitle
                     + QStringLiteral("</a> "));
    } else {
        // Without a root title the separator in front of the outermost category goes, as the root
        // link is itself a slash. For category B inside A the text is " / A / B", is cut to "A /
        // B" and ends as "/ A / B", with a link on each part.
        if (text.startsWith(QLatin1String(" / ")))
            text.remove(0, 3);
        text.prepend(QStringLiteral("<a href=\"cat://-1\">/</a> "));
    }
    return text;
}

// Looks at nothing but the last item of the selection: if that row is of another kind the answer
// is -1, even when an earlier selected row would match. The ids of the root and the virtual
// categories are negative and come back as -1 too.
qint64 ObjectsTree::lastSelected(QTreeWidget *tree, int kind) const
{
    if (!tree)
        return -1;
    const QList<QTreeWidgetItem *> items = tree->selectedItems();
    if (items.isEmpty())
        return -1;
    const QTreeWidgetItem *item = items.last();
    if (itemKind(item) != kind)
        return -1;
    qint64 id = -1;
    // The kind was compared above, so documentOf() and fileOf() cannot return null for a kind
    // mismatch here.
    if (kind == DocumentItem)
        id = documentOf(item)->descr->id;
    else if (kind == FileItem)
        id = fileOf(item)->descr->id;
    else
        id = categoryIdOf(categoryOf(item));
    return id < 0 ? -1 : id;
}

void ObjectsTree::collectSelected(QTreeWidget *tree, int kind, QList<qint64> &ids) const
{
    ids.clear();
    if (!tree)
        return;
    // One document or file can have several placements and so several selected rows. The set
    // reduces them to one id: two selected rows of document 12 give a single 12. The order of the
    // resulting ids is therefore unspecified.
    QSet<qint64> seen;
    const QList<QTreeWidgetItem *> items = tree->selectedItems();
    for (const QTreeWidgetItem *item : items) {
        if (itemKind(item) != kind)
            continue;
        qint64 id = -1;
        if (kind == DocumentItem)
            id = documentOf(item)->descr->id;
        else if (kind == FileItem)
            id = fileOf(item)->descr->id;
        else
            id = categoryIdOf(categoryOf(item));
        // The root and the virtual categories are no stored objects to act on.
        if (id >= 0)
            seen.insert(id);
    }
    ids = seen.values();
}

// In two-panel mode the categories count as selected just while their panel has the focus. The
// null returned otherwise is a valid answer for the callers: lastSelected() turns it into -1 and
// collectSelected() into an empty list.
QTreeWidget *ObjectsTree::categorySelectionTree() const
{
    if (isTwoPanelMode())
        return m_categoriesFocused ? m_categoriesTree.data() : nullptr;
    return m_documentsTree.data();
}

qint64 ObjectsTree::selectedDocumentId() const
{
    // Both panels can keep a selection at once. The one with the focus wins, so that a document
    // and a category are not reported together in two-panel mode.
    if (isTwoPanelMode() && m_categoriesFocused)
        return -1;
    return lastSelected(m_documentsTree, DocumentItem);
}

qint64 ObjectsTree::selectedFileId() const
{
    if (isTwoPanelMode() && m_categoriesFocused)
        return -1;
    return lastSelected(m_documentsTree, FileItem);
}

qint64 ObjectsTree::selectedCategoryId() const
{
    return lastSelected(categorySelectionTree(), CategoryItem);
}

void ObjectsTree::selectedDocumentIds(QList<qint64> &ids) const
{
    // The null tree still goes through collectSelected(), which clears the caller's list before it
    // returns; stale ids in it do not survive.
    collectSelected(isTwoPanelMode() && m_categoriesFocused ? nullptr : m_documentsTree.data(),
                    DocumentItem, ids);
}

void ObjectsTree::selectedFileIds(QList<qint64> &ids) const
{
    collectSelected(isTwoPanelMode() && m_categoriesFocused ? nullptr : m_documentsTree.data(),
                    FileItem, ids);
}

void ObjectsTree::selectedCategoryIds(QList<qint64> &ids) const
{
    collectSelected(categorySelectionTree(), CategoryItem, ids);
}

void ObjectsTree::setCurrentCategory(qint64 id)
{
    // An id without a node is ignored and the current category stays as it was. A postponed call
    // repeats the whole method, so this check is made again when it runs, in case the category has
    // gone by then.
    if (!m_categoryNodes.contains(id))
        return;
    if (deferWhileBusy([this, id] { setCurrentCategory(id); }))
        return;
    m_currentCategory = id;
    // Listeners hear of the change before the rows are refreshed: during this signal
    // m_currentCategory is already the new one while the widgets still show the old rows.
    emit currentCategoryChanged();
    refresh(false, false);
}

void ObjectsTree::onCategoriesTreeSelectionChanged()
{
    // While m_busy is set the rows are being changed by the tree itself, and selection signals
    // caused by that must not move the current category.
    if (m_busy || !m_categoriesTree)
        return;
    const QList<QTreeWidgetItem *> items = m_categoriesTree->selectedItems();
    if (items.isEmpty() || !isTwoPanelMode())
        return;
    const QTreeWidgetItem *item = items.last();
    ObjectsTreeCategoryNode *node = categoryOf(item);
    // The back row stands for a step upwards, not for a category, so selecting it changes nothing;
    // onCategoriesTreeItemDClicked() handles it.
    if (node == m_backNode.get())
        return;
    // The id is taken before refresh(), which can rebuild the rows; item must not be used after
    // that call.
    m_currentCategory = categoryIdOf(node);
    refresh(false, false);
    emit selectionChanged();
    emit currentCategoryChanged();
}

void ObjectsTree::onDocumentsTreeSelectionChanged()
{
    if (m_busy || !m_documentsTree)
        return;
    const QList<QTreeWidgetItem *> items = m_documentsTree->selectedItems();
    if (items.isEmpty())
        return;
    const QTreeWidgetItem *item = items.last();
    // In tree mode there is no separate panel to choose a category in, so the current category
    // follows the selected row: a category row gives its own id, a document row that of its
    // placement's category.
    if (isTreeMode()) {
        qint64 category = -1;
        if (ObjectsTreeCategoryNode *node = categoryOf(item))
            category = categoryIdOf(node);
        else if (ObjectsTreeDocumentPlacement *placement = documentOf(item))
            category = categoryIdOf(placement->category);
        if (category != m_currentCategory) {
            m_currentCategory = category;
            emit selectionChanged();
            emit currentCategoryChanged();
            return;
        }
    }
    emit selectionChanged();
    if (ObjectsTreeDocumentPlacement *placement = documentOf(item))
        emit documentSelected(placement->descr->id);
    else if (ObjectsTreeFilePlacement *placement = fileOf(item))
        emit fileSelected(placement->descr->id);
}

void ObjectsTree::onDocumentsTreeItemDClicked(QTreeWidgetItem *item)
{
    if (ObjectsTreeDocumentPlacement *placement = documentOf(item)) {
        emit documentOpened(placement->descr->id);
        return;
    }
    if (ObjectsTreeFilePlacement *placement = fileOf(item)) {
        emit fileOpened(placement->descr->id);
        return;
    }
    // Documents and files are dealt with above, so what is left is a category row, or a null item,
    // for which categoryOf() returns null.
    ObjectsTreeCategoryNode *node = categoryOf(item);
    if (!node)
        return;
    // These two modes show the hierarchy in a tree, so opening a category is left to the signal's
    // receivers. In the remaining modes the double click itself moves into the category.
    if (isTreeMode() || isTwoPanelMode()) {
        emit categoryOpened(categoryIdOf(node));
        return;
    }
    qint64 target = categoryIdOf(node);
    // The back row leads to the parent of the current category: with category 7 inside 3 the
    // target is 3. A category without a parent, or an unknown one, leads to -1.
    if (node == m_backNode.get()) {
        const ObjectsTreeCategoryNode *current = m_categoryNodes.value(m_currentCategory);
        target = current && current->parent ? categoryIdOf(current->parent) : -1;
    }
    // Already there, as with the back row at the top: no refresh and no signal.
    if (target == m_currentCategory)
        return;
    m_currentCategory = target;
    refresh(false, false);
    emit currentCategoryChanged();
}

void ObjectsTree::onCategoriesTreeItemDClicked(QTreeWidgetItem *item)
{
    ObjectsTreeCategoryNode *node = categoryOf(item);
    if (!node)
        return;
    // m_panelTop is the category the left panel starts from. The back row moves it up by one
    // parent; at -1 there is nothing above it.
    if (node == m_backNode.get()) {
        if (m_panelTop == -1)
            return;
        const ObjectsTreeCategoryNode *top = m_categoryNodes.value(m_panelTop);
        m_panelTop = top && top->parent ? categoryIdOf(top->parent) : -1;
        refresh(true, false);
        return;
    }
    // The id is copied before the signal and the refresh, since the double-clicked row may not
    // outlive them.
    const qint64 id = categoryIdOf(node);
    emit categoryOpened(id);
    if (isTwoPanelMode()) {
        m_panelTop = id;
        refresh(true, false);
    }
}

void ObjectsTree::selectAlone(QTreeWidgetItem *item)
{
    // An item that is null or not in a widget is ignored, so callers need to check just that their
    // placement has an item.
    QTreeWidget *tree = item ? item->treeWidget() : nullptr;
    if (!tree)
        return;
    tree->clearSelection();
    // Making an item current can change the selection according to the widget's selection mode;
    // clearing before and selecting explicitly after gives the same single selected row in each
    // case.
    tree->setCurrentItem(item);
    item->setSelected(true);
    tree->scrollToItem(item);
}

void ObjectsTree::showDocumentInPlace(qint64 id)
{
    ObjectsTreeDocumentNode *node = m_documentNodes.value(id);
    if (!node || node->placements.isEmpty())
        return;
    // A placement directly in the current category is preferred, so the view does not jump
    // elsewhere. If it has no row, perhaps because it is filtered out, nothing is selected and the
    // category stays.
    if (const auto *placement = placementInCategory(node->placements, m_currentCategory)) {
        if (placement->item)
            selectAlone(placement->item);
        return;
    }
    // A document placed below another one is shown through its outermost document, which stands
    // directly in a category. That document's row is the one selected in the end, not the nested
    // one.
    ObjectsTreeDocumentPlacement *top = node->placements.first();
    while (top->parent)
        top = top->parent;
    if (!top->category)
        return;
    // The category becomes current just when the map holds this very node under its id. Otherwise
    // the current category is kept, and the row is selected if it exists.
    if (m_categoryNodes.value(categoryIdOf(top->category)) == top->category) {
        m_currentCategory = categoryIdOf(top->category);
        emit currentCategoryChanged();
        refresh(false, false);
    }
    // Read after refresh() on purpose: a row pointer saved before it could belong to a deleted
    // item.
    if (top->item)
        selectAlone(top->item);
}

void ObjectsTree::showFileInPlace(qint64 id)
{
    ObjectsTreeFileNode *node = m_fileNodes.value(id);
    if (!node || node->placements.isEmpty())
        return;
    if (const auto *placement = placementInCategory(node->placements, m_currentCategory)) {
        if (placement->item)
            selectAlone(placement->item);
        return;
    }
    ObjectsTreeFilePlacement *first = node->placements.first();
    ObjectsTreeCategoryNode *category = first->category;
    // A file stands either directly in a category or below a document. In the second case its
    // category is that of the outermost document, found by climbing the parents.
    if (first->parent) {
        ObjectsTreeDocumentPlacement *top = first->parent;
        while (top->parent)
            top = top->parent;
        category = top->category;
    }
    if (!category || !first->item)
        return;
    setCurrentCategory(categoryIdOf(category));
    // The refresh rebuilt the items; the file's first placement has its new one.
    if (!node->placements.isEmpty() && node->placements.first()->item)
        selectAlone(node->placements.first()->item);
}

void ObjectsTree::expandParents(QTreeWidgetItem *top)
{
    // Each expanded row is a persistent index of the widget's model, which the model updates
    // whenever any row comes or goes; QTreeView::expandAll() would make one for every leaf
    // as well and so make each notice cost as much as all the rows together.
    QList<QTreeWidgetItem *> items{top};
    // An explicit list replaces recursion, so the depth of the tree does not matter. The order of
    // the visits has no effect on the result.
    while (!items.isEmpty()) {
        QTreeWidgetItem *item = items.takeLast();
        const int count = item->childCount();
        if (count == 0)
            continue;
        // The invisible root is just the starting point and has no row to expand. An item outside
        // a widget is not expanded either, but its children are still walked.
        if (item->treeWidget() && item != item->treeWidget()->invisibleRootItem())
            item->setExpanded(true);
        for (int i = 0; i < count; ++i)
            items << item->child(i);
    }
}

void ObjectsTree::expandAll()
{
    if (isTwoPanelMode()) {
        if (m_categoriesTree)
            expandParents(m_categoriesTree->invisibleRootItem());
    } else if (isTreeMode()) {
        if (m_documentsTree) {
            expandParents(m_documentsTree->invisibleRootItem());
            // Remembered for updateRowsInPlace(): a row that had no children is opened when it
            // gets its first one, as long as this flag is set.
            m_leavesExpanded = true;
        }
    }
}

void ObjectsTree::collapseAll()
{
    if (isTwoPanelMode()) {
        if (!m_categoriesTree)
            return;
        m_categoriesTree->collapseAll();
        // After collapsing, the top row is opened again so that the first level stays in view. An
        // m_panelTop without a node falls back to the root.
        const ObjectsTreeCategoryNode *top = m_categoryNodes.value(m_panelTop, m_root);
        if (top && top->item)
            top->item->setExpanded(true);
    } else if (isTreeMode()) {
        if (!m_documentsTree)
            return;
        m_documentsTree->collapseAll();
        m_leavesExpanded = false;
        if (m_root->item)
            m_root->item->setExpanded(true);
    }
}

// ---- context menu and drag -----------------------------------------------------------------

QList<QAction *> ObjectsTree::contextMenuActions() const
{
    // An action is offered if it fits the whole selection. With two documents and one category
    // selected its mask needs MenuForDocuments, MenuForCategories and MenuForMany; lacking one of
    // them hides it. The result keeps the order of the settings.
    QList<qint64> documents, categories, files;
    selectedDocumentIds(documents);
    selectedCategoryIds(categories);
    selectedFileIds(files);
    QList<QAction *> actions;
    const int selected = documents.size() + categories.size() + files.size();
    if (selected == 0)
        return actions;
    for (const QPair<QAction *, int> &entry : m_settings.menuActions) {
        const int mask = entry.second;
        if (!entry.first)
            continue;
        if ((!(mask & MenuForDocuments) && !documents.isEmpty())
            || (!(mask & MenuForCategories) && !categories.isEmpty())
            || (!(mask & MenuForFiles) && !files.isEmpty())
            || (!(mask & MenuForMany) && selected > 1)
            || ((mask & MenuServerOnly) && !m_settings.serverActionsVisible)
            || (!(mask & MenuForKnowDb) && m_knowDbId != -1))
            continue;
        actions << entry.first;
    }
    return actions;
}

void ObjectsTree::onTreeContextMenuRequested(const QPoint &point)
{
    const QList<QAction *> actions = contextMenuActions();
    if (actions.isEmpty())
        return;
    // The slot can serve more than one tree, so the sender tells which one the point belongs to.
    // Without a tree as sender the documents tree is assumed.
    auto *tree = qobject_cast<QTreeWidget *>(sender());
    if (!tree)
        tree = m_documentsTree;
    // A scroll area reports the point in its viewport's coordinates.
    const QPoint global = tree ? tree->viewport()->mapToGlobal(point) : point;
    // The menu lives for this call alone. QMenu does not own the actions added to it, so they
    // outlast it.
    QMenu menu;
    menu.addActions(actions);
    if (m_menuExec)
        m_menuExec(&menu, global);
    else
        menu.exec(global);
}

void ObjectsTree::startDrag()
{
    QList<qint64> ids;
    selectedDocumentIds(ids);
    if (ids.isEmpty() || !m_documentsTree)
        return;
    auto *mime = new QMimeData;
    mime->setData(dragFormat(), documentsDragPayload(ids));
    // The drag is a child of the tree and exec() runs a nested event loop, in which the tree or
    // the drag can be deleted. The QPointer turns null then, and the check at the end avoids a
    // second deletion.
    QPointer<QDrag> drag = new QDrag(m_documentsTree);
    // The drag takes ownership of the mime data here.
    drag->setMimeData(mime);
    if (ITypesConfig *types = m_settings.storages.typesConfig) {
        const QPixmap icon = types->documentTypeIcon(0);
        if (!icon.isNull())
            drag->setPixmap(icon);
    }
    if (m_dragExec)
        m_dragExec(drag);
    else
        drag->exec(Qt::CopyAction);
    if (drag)
        drag->deleteLater();
}

bool ObjectsTree::eventFilter(QObject *watched, QEvent *event)
{
    // Events still come while a tree widget is being destroyed, when it is no QTreeWidget any
    // more: the widgets are told apart by address only.
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_documentsTreeObject)
            m_categoriesFocused = false;
        else if (watched == m_categoriesTreeObject)
            m_categoriesFocused = true;
        return false;
    }
    // From here on just the mouse events of the documents viewport matter; a viewport already
    // destroyed gives a null pointer and ends it.
    if (!m_documentsViewport || watched != m_documentsViewport.data())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // buttons() is compared as a whole: a press with another button held as well does not arm
        // a drag.
        if (mouse->buttons() == Qt::LeftButton) {
            m_dragArmed = true;
            m_pressPos = mouse->pos();
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            m_dragArmed = false;
        return false;
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The drag starts once the distance is exceeded, not when it is reached. With a distance
        // of 10, a move by (5, 5) gives 10 and does nothing, while (6, 5) gives 11 and starts it.
        if (m_dragArmed
            && (mouse->pos() - m_pressPos).manhattanLength() > QApplication::startDragDistance()) {
            // Disarmed before startDrag(), as its nested event loop may deliver further moves that
            // would start a second drag.
            m_dragArmed = false;
            startDrag();
        }
        // The move is swallowed whether or not a drag began, so the viewport's own handling of
        // mouse moves does not run.
        return true;
    }
    default:
        return false;
    }
}
