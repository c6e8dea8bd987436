/*
 * Ties the content's width to the viewport on each resize and when the content is set, leaving its
 * height free to scroll.
 */
#include "verticalonlyscrollarea.h"

#include <QResizeEvent>

namespace {
// Room left beside the content so that its right edge never touches the viewport's.
constexpr int widthReserve = 5;
}

VerticalOnlyScrollArea::VerticalOnlyScrollArea(QWidget *parent) : QScrollArea(parent) {}

void VerticalOnlyScrollArea::setWidget(QWidget *widget)
{
    QScrollArea::setWidget(widget);
    if (widget)
        fitContent();
}

QSize VerticalOnlyScrollArea::sizeHint() const
{
    // Asks for the same reserve that fitContent takes off, so the content gets its preferred
    // width.
    if (QWidget *content = widget())
        return content->sizeHint() + QSize(widthReserve, 0);
    return QScrollArea::sizeHint();
}

QSize VerticalOnlyScrollArea::minimumSizeHint() const
{
    return QAbstractScrollArea::minimumSizeHint();
}

void VerticalOnlyScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fitContent();
}

void VerticalOnlyScrollArea::fitContent()
{
    QWidget *content = widget();
    if (!content)
        return;
    // A viewport 300 wide gives 295; if that breaks the content's minimum or maximum width, its
    // size stays unchanged.
    const int width = viewport()->width() - widthReserve;
    if (width >= content->minimumWidth() && width <= content->maximumWidth())
        content->resize(width, content->height());
}
