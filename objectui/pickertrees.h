#pragma once

#include "basedocumentdescr.h"
#include "iobjectsstoragemanager.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QTreeWidget>

class QRadioButton;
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

// Gives a picker tree the look they all share: no header, one line a row, and the selection
// mode asked for.
void setUpTree(QTreeWidget *tree, QAbstractItemView::SelectionMode mode);

// A search line above a tree set up as by setUpTree, filling the owner edge to edge.
struct SearchTree
{
    SearchLineEdit *searchLine = nullptr;
    QTreeWidget *tree = nullptr;
};
SearchTree addSearchTree(QWidget *owner, QAbstractItemView::SelectionMode mode);

// Radio buttons that are siblings exclude each other, and the checked one of such a group
// refuses setChecked(false); this unchecks it all the same.
void uncheckRadio(QRadioButton *radio);

// Shows the entries whose descriptor matches the text, each with its ancestors, and hides the
// rest; the root stays shown. Each item is shown once however many matches lie below it, so
// deep chains cost no more than flat lists. A non-empty text expands the whole tree.
template <class Entries, class Matches>
void applySearch(QTreeWidget *tree, QTreeWidgetItem *root, const Entries &entries,
                 const QString &text, Matches matches)
{
    QList<QTreeWidgetItem *> matching;
    for (const auto &entry : entries) {
        entry.item->setHidden(true);
        if (matches(entry, text))
            matching << entry.item;
    }
    QSet<QTreeWidgetItem *> shown;
    root->setHidden(false);
    shown.insert(root);
    for (QTreeWidgetItem *item : qAsConst(matching)) {
        for (QTreeWidgetItem *up = item; up && !shown.contains(up); up = up->parent()) {
            up->setHidden(false);
            shown.insert(up);
        }
    }
    if (!text.isEmpty())
        tree->expandAll();
}

} // namespace PickerTrees
