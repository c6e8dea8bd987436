#pragma once

#include <QStyledItemDelegate>

// Draws the rich document rows of the objects tree from the row's data: the preview picture,
// a thin divider, the bold title and the excerpt below it, in a row of fixed height. Rows
// without a title in their data (categories, files, simple documents) are drawn as plain items.
// Titles and excerpts come from other users and services: they are drawn as plain text, never
// as markup. The delegate keeps no state, so it may outlive the tree that filled the rows.
class ObjectsTreeRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // The row's data, in column 0. A row is rich when its title is set (an empty one too).
    enum Role { TitleRole = Qt::UserRole + 2, TextRole, PreviewRole };

    explicit ObjectsTreeRowDelegate(QObject *parent = nullptr);

    static bool isRichRow(const QModelIndex &index);

    // The parts of a rich row whose cell is the given rectangle, as the row lays them out: a
    // 48 × 48 preview and the divider on the left, the title and below it the excerpt on the
    // right, inside margins of 10 and 5 pixels and a gap of 15 below.
    static QRect previewRect(const QRect &cell);
    static QRect dividerRect(const QRect &cell);
    static QRect titleRect(const QRect &cell, const QFont &titleFont, const QString &title);
    static QRect textRect(const QRect &cell, const QFont &titleFont, const QString &title);
    static QFont titleFont(const QFont &font);
    static int richRowHeight();

    // A tool tip that shows the text as it is: text that a tool tip would take for markup is
    // escaped and wrapped so that it is drawn literally.
    static QString plainToolTip(const QString &text);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Over the title the row tells its title; elsewhere the item's own tool tip.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};
