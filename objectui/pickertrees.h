#pragma once

#include "basedocumentdescr.h"
#include "iobjectsstoragemanager.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QTreeWidget>

class PickerRowDelegate;
class SearchLineEdit;

// Small rules the object and category trees share.
namespace PickerTrees {

// The categories a document is shown under: its list in order, each id once, so that a
// document filed twice in one category does not get two rows there.
QList<qint64> distinctCategories(const BaseDocumentDescr &descr);

// Why a manager's list read failed: the manager forwards the read to its local storage,
// whose error text says more than the manager's own.
template <class T>
QString listError(IObjectsStorageManager<T> *manager)
{
    const QString local = manager->local() ? manager->local()->lastError() : QString();
    return local.isEmpty() ? manager->lastError() : local;
}

// Calls the slot whenever the manager creates, changes, deletes or redescribes an object:
// each picker rebuilds on any of these, so they are always wired together.
template <class Manager, class Receiver, class Slot>
void connectChanges(Manager *manager, Receiver *receiver, Slot slot)
{
    QObject::connect(manager, &Manager::objectCreated, receiver, slot);
    QObject::connect(manager, &Manager::objectDataChanged, receiver, slot);
    QObject::connect(manager, &Manager::objectDeleted, receiver, slot);
    QObject::connect(manager, &Manager::objectDescrChanged, receiver, slot);
}

// Gives a picker tree the look they all share: no header, one line a row, the selection mode
// asked for, and rows drawn and ticked by a PickerRowDelegate (owned by the tree). With
// `titleTicks` a click on a row's title ticks it as a click on its box does.
PickerRowDelegate *setUpTree(QTreeWidget *tree, QAbstractItemView::SelectionMode mode,
                             bool titleTicks = true);

// A search line above a tree set up as by setUpTree, filling the owner edge to edge.
struct SearchTree
{
    SearchLineEdit *searchLine = nullptr;
    QTreeWidget *tree = nullptr;
    PickerRowDelegate *delegate = nullptr;
};
SearchTree addSearchTree(QWidget *owner, QAbstractItemView::SelectionMode mode,
                         bool titleTicks = true);

// Makes the item a row with an unticked check box or radio button before its title.
void makeCheckRow(QTreeWidgetItem *item, const QString &title);
void makeRadioRow(QTreeWidgetItem *item, const QString &title);
inline bool isChecked(const QTreeWidgetItem *item)
{
    return item && item->checkState(0) == Qt::Checked;
}
void setChecked(QTreeWidgetItem *item, bool checked);
// Whether the user may tick the row; its title stays enabled either way.
void setTickable(QTreeWidgetItem *item, bool tickable);
inline bool isTickable(const QTreeWidgetItem *item)
{
    return item && (item->flags() & Qt::ItemIsUserCheckable);
}

// The radio rows of one tree exclude each other, as radio buttons in one parent do: choosing
// a row, by the user or from code, unchecks the row chosen before. Keeping the chosen row
// makes asking for it free of a walk over the tree.
class RadioRows : public QObject
{
    Q_OBJECT
public:
    explicit RadioRows(QTreeWidget *tree);

    QTreeWidgetItem *checked() const { return m_checked; }

private:
    void onItemChanged(QTreeWidgetItem *item, int column);

    QTreeWidgetItem *m_checked = nullptr;
};

// Shows the entries whose descriptor matches the text, each with its ancestors, and hides the
// rest; the root stays shown. Each item is visited once however many matches lie below it, so
// deep chains cost no more than flat lists, and only rows whose state changes are touched: the
// view keeps a record per hidden row. A non-empty text expands the whole tree.
template <class Entries, class Matches>
void applySearch(QTreeWidget *tree, QTreeWidgetItem *root, const Entries &entries,
                 const QString &text, Matches matches)
{
    QSet<QTreeWidgetItem *> shown;
    shown.insert(root);
    for (const auto &entry : entries) {
        if (!matches(entry, text))
            continue;
        for (QTreeWidgetItem *up = entry.item; up && !shown.contains(up); up = up->parent())
            shown.insert(up);
    }
    if (root->isHidden())
        root->setHidden(false);
    for (const auto &entry : entries) {
        const bool hide = !shown.contains(entry.item);
        if (entry.item->isHidden() != hide)
            entry.item->setHidden(hide);
    }
    if (!text.isEmpty())
        tree->expandAll();
}

} // namespace PickerTrees
