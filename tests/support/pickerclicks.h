#pragma once

#include "pickerrowdelegate.h"

#include <QTreeWidget>
#include <QtTest>

// The user's hand on the rows of the picker trees: their boxes and radios are drawn into the
// rows, so a test reaches them through the view as a mouse or the keyboard would.
namespace PickerClicks {

// The option a row is drawn with, as far as the place of its box and title depends on it.
inline QStyleOptionViewItem rowOption(QTreeWidget *tree, QTreeWidgetItem *item)
{
    QStyleOptionViewItem option;
    option.initFrom(tree->viewport());
    option.widget = tree;
    option.rect = tree->visualItemRect(item);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = item->text(0);
    option.checkState = item->checkState(0);
    option.font = item->font(0);
    option.fontMetrics = QFontMetrics(option.font);
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    return option;
}

// Brings the row into view in a shown window, so that the view places it.
inline bool reach(QTreeWidget *tree, QTreeWidgetItem *item)
{
    if (!item)
        return false;
    if (!tree->isVisible()) {
        tree->window()->show();
        if (!QTest::qWaitForWindowExposed(tree->window()))
            return false;
    }
    tree->scrollToItem(item);
    return tree->visualItemRect(item).isValid();
}

// A left click on the row's box or radio, or on its title.
inline bool click(QTreeWidget *tree, QTreeWidgetItem *item, bool onTitle = false)
{
    if (!reach(tree, item))
        return false;
    const QStyleOptionViewItem option = rowOption(tree, item);
    const QRect target = onTitle ? PickerRowDelegate::titleRect(option)
                                 : PickerRowDelegate::indicatorRect(option);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, target.center());
    return true;
}

// Space on the row made current, leaving the selection as it is.
inline bool pressSpace(QTreeWidget *tree, QTreeWidgetItem *item)
{
    if (!reach(tree, item))
        return false;
    tree->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    QTest::keyClick(tree, Qt::Key_Space);
    return true;
}

} // namespace PickerClicks
