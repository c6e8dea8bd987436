#include "objectstreerowdelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPixmap>
#include <QTextDocument>
#include <QToolTip>

namespace {

// The row's box: outer margins left, top, right, bottom; the panel inside them has a fixed
// height, of which the bottom gap is kept free.
constexpr int marginLeft = 10;
constexpr int marginTop = 5;
constexpr int marginRight = 10;
constexpr int marginBottom = 5;
constexpr int previewSize = 48;
constexpr int bottomGap = 15;
constexpr int panelHeight = bottomGap + 2 * previewSize;
constexpr int dividerWidth = 2;
// Between the preview, the divider and the texts, and between the title and the excerpt.
constexpr int spacing = 6;
constexpr int textsLeft = marginLeft + previewSize + spacing + dividerWidth + spacing;
constexpr int boxHeight = panelHeight - bottomGap;

QString rowTitle(const QModelIndex &index)
{
    return index.data(ObjectsTreeRowDelegate::TitleRole).toString();
}

// The height the title takes: as many lines as it holds, never more than the box leaves the
// excerpt at least nothing.
int titleHeight(const QFont &titleFont, const QString &title)
{
    const QRect bounds = QFontMetrics(titleFont).boundingRect(
        0, 0, 2000, 2000, Qt::AlignLeft | Qt::TextExpandTabs, title);
    return qBound(0, bounds.height(), boxHeight - spacing);
}

// Plain text is laid out in its own direction, as a label lays it out.
int textFlags(const QString &text, int alignment)
{
    const Qt::LayoutDirection direction =
        text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    return int(QStyle::visualAlignment(direction, Qt::Alignment(alignment)))
        | (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
}

} // namespace

ObjectsTreeRowDelegate::ObjectsTreeRowDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

bool ObjectsTreeRowDelegate::isRichRow(const QModelIndex &index)
{
    return index.isValid() && index.column() == 0 && index.data(TitleRole).isValid();
}

QString ObjectsTreeRowDelegate::plainToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped()
        + QStringLiteral("</p>");
}

QFont ObjectsTreeRowDelegate::titleFont(const QFont &font)
{
    QFont bold = font;
    bold.setWeight(QFont::Bold);
    return bold;
}

int ObjectsTreeRowDelegate::richRowHeight()
{
    return marginTop + panelHeight + marginBottom;
}

QRect ObjectsTreeRowDelegate::previewRect(const QRect &cell)
{
    return QRect(cell.x() + marginLeft, cell.y() + marginTop, previewSize, previewSize);
}

QRect ObjectsTreeRowDelegate::dividerRect(const QRect &cell)
{
    return QRect(cell.x() + marginLeft + previewSize + spacing, cell.y() + marginTop,
                 dividerWidth, boxHeight);
}

QRect ObjectsTreeRowDelegate::titleRect(const QRect &cell, const QFont &titleFont,
                                        const QString &title)
{
    return QRect(cell.x() + textsLeft, cell.y() + marginTop,
                 qMax(0, cell.width() - textsLeft - marginRight), titleHeight(titleFont, title));
}

QRect ObjectsTreeRowDelegate::textRect(const QRect &cell, const QFont &titleFont,
                                       const QString &title)
{
    const int top = titleHeight(titleFont, title) + spacing;
    return QRect(cell.x() + textsLeft, cell.y() + marginTop + top,
                 qMax(0, cell.width() - textsLeft - marginRight), boxHeight - top);
}

void ObjectsTreeRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    // The item itself carries no text or icon: the base draws its background, selection and
    // focus only.
    QStyledItemDelegate::paint(painter, option, index);
    if (!isRichRow(index))
        return;

    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const QRect cell = option.rect;
    const Qt::LayoutDirection direction = option.direction;
    const bool enabled = option.state & QStyle::State_Enabled;
    const QString title = rowTitle(index);
    const QFont bold = titleFont(option.font);

    painter->save();
    // Every part is cut at its own box: a long title or excerpt never runs into its
    // neighbours, nor below the row.
    const QRect preview = QStyle::visualRect(direction, cell, previewRect(cell));
    QPixmap picture = index.data(PreviewRole).value<QPixmap>();
    if (!picture.isNull()) {
        if (!enabled) {
            QStyleOption pictureOption;
            pictureOption.palette = option.palette;
            pictureOption.state = option.state;
            picture = style->generatedIconPixmap(QIcon::Disabled, picture, &pictureOption);
        }
        painter->setClipRect(preview.intersected(cell));
        style->drawItemPixmap(painter, preview, Qt::AlignTop | Qt::AlignHCenter, picture);
    }

    // The divider and the texts take the colours of the view's base, whatever the selection.
    painter->setClipRect(cell);
    painter->fillRect(QStyle::visualRect(direction, cell, dividerRect(cell)),
                      option.palette.brush(QPalette::Base));

    const QRect titleBox =
        QStyle::visualRect(direction, cell, titleRect(cell, bold, title)).intersected(cell);
    painter->setClipRect(titleBox);
    painter->setFont(bold);
    style->drawItemText(painter, titleBox,
                        textFlags(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs),
                        option.palette, enabled, title, QPalette::Text);

    const QString text = index.data(TextRole).toString();
    const QRect textBox =
        QStyle::visualRect(direction, cell, textRect(cell, bold, title)).intersected(cell);
    if (!text.isEmpty() && !textBox.isEmpty()) {
        painter->setClipRect(textBox);
        painter->setFont(option.font);
        style->drawItemText(painter, textBox,
                            textFlags(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs
                                          | Qt::TextWordWrap),
                            option.palette, enabled, text, QPalette::Text);
    }
    painter->restore();
}

QSize ObjectsTreeRowDelegate::sizeHint(const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    if (!isRichRow(index))
        return QStyledItemDelegate::sizeHint(option, index);
    // The height is fixed; the width asks for the whole title.
    const QString title = rowTitle(index);
    const QFont bold = titleFont(option.font);
    const int titleWidth = QFontMetrics(bold)
                               .boundingRect(0, 0, 2000, 2000,
                                             Qt::AlignLeft | Qt::TextExpandTabs, title)
                               .width();
    return QSize(textsLeft + titleWidth + marginRight, richRowHeight());
}

bool ObjectsTreeRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                       const QStyleOptionViewItem &option,
                                       const QModelIndex &index)
{
    if (event && event->type() == QEvent::ToolTip && isRichRow(index)) {
        const QString title = rowTitle(index);
        const QRect titleBox = QStyle::visualRect(
            option.direction, option.rect, titleRect(option.rect, titleFont(option.font), title));
        if (!title.isEmpty() && titleBox.contains(event->pos())) {
            QToolTip::showText(event->globalPos(), plainToolTip(title), view->viewport(),
                               titleBox);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
