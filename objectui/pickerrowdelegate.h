#pragma once

#include <QStyledItemDelegate>

// Draws the rows of the picker trees from the row's data and takes the clicks and keys that
// tick them, so that a tree of thousands of rows carries no widget per row. A row with a check
// state in column 0 shows a check box, or a radio button when its indicator role says so; the
// indicator is drawn disabled when the row is not user-checkable. A left click on the indicator
// (and on the title too, unless the picker keeps titles apart from their boxes) or Space on the
// current row ticks a box on and off and chooses a radio row; rows without a check state are
// plain text. The delegate keeps no state.
class PickerRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum Role { IndicatorRole = Qt::UserRole + 1 };
    enum Indicator { CheckIndicator = 0, RadioIndicator = 1 };

    explicit PickerRowDelegate(bool titleTicks, QObject *parent = nullptr);

    // Where the indicator and the title of a row lie, for a cell drawn with this option.
    static QRect indicatorRect(const QStyleOptionViewItem &option);
    static QRect titleRect(const QStyleOptionViewItem &option);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

signals:
    // The user ticked, unticked or chose the row (a click on a chosen radio row counts too);
    // changes made from code are not reported.
    void rowClicked(const QModelIndex &index);

private:
    bool m_titleTicks;
};
