/*
 * Sets up the trees shared by the pickers and keeps radio rows exclusive. The tree helpers install
 * the row delegate, the row helpers store the title, check state and indicator it draws, and
 * RadioRows watches item changes to untick the previously chosen row.
 */
#include "pickertrees.h"

#include "pickerrowdelegate.h"
#include "searchlineedit.h"

#include <QHeaderView>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace PickerTrees {

// Drops repeats but keeps the order of first appearance, which a set alone would lose: 5, 3, 5
// gives 5, 3.
QList<qint64> distinctCategories(const BaseDocumentDescr &descr)
{
    QList<qint64> ids;
    QSet<qint64> seen;
    for (qint64 id : descr.categories) {
        if (!seen.contains(id)) {
            seen.insert(id);
            ids << id;
        }
    }
    return ids;
}

PickerRowDelegate *setUpTree(QTreeWidget *tree, QAbstractItemView::SelectionMode mode,
                             bool titleTicks)
{
    tree->setSelectionMode(mode);
    tree->header()->hide();
    // Every row is one line; without this the view sums the heights of all rows above an
    // item to place it.
    tree->setUniformRowHeights(true);
    // The tree is made the parent because setItemDelegate does not take ownership.
    auto *delegate = new PickerRowDelegate(titleTicks, tree);
    tree->setItemDelegate(delegate);
    return delegate;
}

SearchTree addSearchTree(QWidget *owner, QAbstractItemView::SelectionMode mode, bool titleTicks)
{
    SearchTree parts;
    parts.searchLine = new SearchLineEdit(true, false);
    parts.tree = new QTreeWidget;
    parts.delegate = setUpTree(parts.tree, mode, titleTicks);
    // Installing the layout on owner makes it the parent of both widgets added below.
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(parts.searchLine);
    layout->addWidget(parts.tree);
    return parts;
}

void makeCheckRow(QTreeWidgetItem *item, const QString &title)
{
    item->setText(0, title);
    // Even the unchecked state matters: a row with no state at all is drawn without a box.
    item->setCheckState(0, Qt::Unchecked);
}

void makeRadioRow(QTreeWidgetItem *item, const QString &title)
{
    item->setData(0, PickerRowDelegate::IndicatorRole, int(PickerRowDelegate::RadioIndicator));
    makeCheckRow(item, title);
}

void setChecked(QTreeWidgetItem *item, bool checked)
{
    // Null is accepted, so callers can pass a failed lookup; an unchanged state is not written
    // again.
    if (item && isChecked(item) != checked)
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void setTickable(QTreeWidgetItem *item, bool tickable)
{
    if (isTickable(item) != tickable)
        item->setFlags(tickable ? item->flags() | Qt::ItemIsUserCheckable
                                : item->flags() & ~Qt::ItemIsUserCheckable);
}

RadioRows::RadioRows(QTreeWidget *tree) : QObject(tree)
{
    connect(tree, &QTreeWidget::itemChanged, this, &RadioRows::onItemChanged);
    // Rows go without a change signal. The pickers only ever clear the whole tree; a row
    // taken out one by one costs a walk to find the chosen row again.
    connect(tree->model(), &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_checked = nullptr; });
    // The chosen row may be among those removed, so the pointer is dropped before they go and
    // searched for again afterwards.
    connect(tree->model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this] { m_checked = nullptr; });
    connect(tree->model(), &QAbstractItemModel::rowsRemoved, this, [this, tree] {
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if (isChecked(*it)
                && (*it)->data(0, PickerRowDelegate::IndicatorRole).toInt()
                    == PickerRowDelegate::RadioIndicator) {
                m_checked = *it;
                return;
            }
        }
    });
}

void RadioRows::onItemChanged(QTreeWidgetItem *item, int column)
{
    if (column != 0
        || item->data(0, PickerRowDelegate::IndicatorRole).toInt()
            != PickerRowDelegate::RadioIndicator)
        return;
    if (isChecked(item)) {
        // Other changes to the chosen row, such as a new title, also arrive here and need no
        // action.
        if (item == m_checked)
            return;
        QTreeWidgetItem *previous = m_checked;
        // Unticking the previous row calls this method again. If A was chosen and B is ticked,
        // that inner call sees A unticked while m_checked is already B, and does nothing.
        m_checked = item;
        if (previous)
            previous->setCheckState(0, Qt::Unchecked);
    } else if (item == m_checked) {
        m_checked = nullptr;
    }
}

} // namespace PickerTrees
