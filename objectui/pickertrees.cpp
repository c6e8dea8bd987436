#include "pickertrees.h"

#include "searchlineedit.h"

#include <QHeaderView>
#include <QRadioButton>
#include <QVBoxLayout>

namespace PickerTrees {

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

void setUpTree(QTreeWidget *tree, QAbstractItemView::SelectionMode mode)
{
    tree->setSelectionMode(mode);
    tree->header()->hide();
    // Every row is one line; without this the view sums the heights of all rows above an
    // item to place it, once per row widget on every layout.
    tree->setUniformRowHeights(true);
}

SearchTree addSearchTree(QWidget *owner, QAbstractItemView::SelectionMode mode)
{
    SearchTree parts;
    parts.searchLine = new SearchLineEdit(true, false);
    parts.tree = new QTreeWidget;
    setUpTree(parts.tree, mode);
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(parts.searchLine);
    layout->addWidget(parts.tree);
    return parts;
}

void uncheckRadio(QRadioButton *radio)
{
    if (!radio || !radio->isChecked())
        return;
    const bool exclusive = radio->autoExclusive();
    radio->setAutoExclusive(false);
    radio->setChecked(false);
    radio->setAutoExclusive(exclusive);
}

} // namespace PickerTrees
