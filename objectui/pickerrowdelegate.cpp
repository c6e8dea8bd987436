/*
 * Paints check boxes and radio buttons into item rows and turns clicks and keys on them into check
 * state changes. Painting and hit testing both fill a style option from the index and take the
 * geometry from the same helpers, so the clickable area matches what is drawn. The state lives in
 * the model: editorEvent writes it there and then emits rowClicked.
 */
#include "pickerrowdelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

QStyle *styleOf(const QStyleOptionViewItem &option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

bool isRadio(const QModelIndex &index)
{
    // A row without the indicator role reads as 0, which is the check box.
    return index.data(PickerRowDelegate::IndicatorRole).toInt() == PickerRowDelegate::RadioIndicator;
}

bool isTickable(Qt::ItemFlags flags)
{
    return (flags & Qt::ItemIsUserCheckable) && (flags & Qt::ItemIsEnabled);
}

} // namespace

PickerRowDelegate::PickerRowDelegate(bool titleTicks, QObject *parent)
    : QStyledItemDelegate(parent), m_titleTicks(titleTicks)
{
}

QRect PickerRowDelegate::indicatorRect(const QStyleOptionViewItem &option)
{
    return styleOf(option)->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option,
                                           option.widget);
}

QRect PickerRowDelegate::titleRect(const QStyleOptionViewItem &option)
{
    // Only the text itself, as a button takes clicks on its text and not on the space after it.
    const QRect cell =
        styleOf(option)->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget);
    const int margin = styleOf(option)->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr,
                                                    option.widget) + 1;
    // With a cell 200 wide, text 50 wide and a margin of 3, the title takes 50 + 6 = 56 pixels; a
    // longer text is capped at the cell. The alignment below mirrors this for right-to-left
    // layouts.
    const int width = qMin(cell.width(), option.fontMetrics.horizontalAdvance(option.text) + 2 * margin);
    return QStyle::alignedRect(option.direction, Qt::AlignLeft, QSize(width, cell.height()), cell);
}

void PickerRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // The feature is set by initStyleOption only for rows with a check state. Other rows go to the
    // base class with the untouched option, which it fills itself.
    if (!(opt.features & QStyleOptionViewItem::HasCheckIndicator)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyle *style = styleOf(opt);
    const QRect indicator = indicatorRect(opt);

    // The background spans the whole cell; the title is drawn as a plain row beside the box.
    QStyleOptionViewItem rest(opt);
    // Without this the style would draw its own indicator as part of the item.
    rest.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &rest, painter, opt.widget);
    // An indicator covering x 3 to 15 leaves the title starting at 16. In right-to-left layouts
    // the box sits on the right, so the other edge is trimmed.
    if (opt.direction == Qt::RightToLeft)
        rest.rect.setRight(indicator.left() - 1);
    else
        rest.rect.setLeft(indicator.right() + 1);
    style->drawControl(QStyle::CE_ItemViewItem, &rest, painter, opt.widget);

    // The indicator as the picker's buttons look: enabled only where the user may tick it,
    // whatever the state of the title beside it.
    QStyleOptionButton button;
    button.direction = opt.direction;
    button.palette = opt.palette;
    button.fontMetrics = opt.fontMetrics;
    button.rect = indicator;
    button.state = opt.state & ~(QStyle::State_Selected | QStyle::State_HasFocus);
    if (isTickable(index.flags()))
        button.state |= QStyle::State_Enabled;
    else
        button.state &= ~QStyle::State_Enabled;
    // A partially checked row is drawn as off.
    button.state |= opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(isRadio(index) ? QStyle::PE_IndicatorRadioButton
                                        : QStyle::PE_IndicatorCheckBox,
                         &button, painter, opt.widget);
}

bool PickerRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Returning false leaves the event to the view, so plain and locked rows behave like ordinary
    // ones.
    const QVariant state = index.data(Qt::CheckStateRole);
    if (!state.isValid() || !isTickable(model->flags(index)))
        return false;

    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        // The option must be filled from the index first: the rectangles depend on its check
        // feature and text.
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const bool onButton = indicatorRect(opt).contains(mouse->pos())
            || (m_titleTicks && titleRect(opt).contains(mouse->pos()));
        if (mouse->button() != Qt::LeftButton || !onButton)
            return false;
        // The press and a double click stay with the button, as they would on a real one:
        // neither selects nor expands the row.
        if (event->type() != QEvent::MouseButtonRelease)
            return true;
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        break;
    }
    default:
        return false;
    }

    // A box toggles, and a partial state becomes checked. Both releases of a double click get
    // here, so the box ends as it began. A chosen radio row is not written again; it gives way
    // only when another is chosen.
    const bool checked = state.toInt() == Qt::Checked;
    if (isRadio(index)) {
        if (!checked)
            model->setData(index, Qt::Checked, Qt::CheckStateRole);
    } else {
        model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    // Sent after the write, so listeners read the new state.
    emit rowClicked(index);
    return true;
}
