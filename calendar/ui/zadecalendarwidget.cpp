/*
 * Colours the days of the shown month by document counts held in m_marks. recountMarks rebuilds
 * the counts from the caller's map whenever another month is shown, documentAdded and
 * documentRemoved adjust them in between, and paintCell turns them into colours through dayColor.
 * The map is not owned and must stay alive as long as the widget can recount.
 */
#include "zadecalendarwidget.h"

#include <QPainter>

#include <algorithm>

namespace {
const QColor strongMark(QStringLiteral("#ffe895"));
const QColor rangeMark(QStringLiteral("#fff5d0"));
}

ZADECalendarWidget::ZADECalendarWidget(const QMap<qint64, BaseDocumentDescr> *documents,
                                       QWidget *parent)
    : QCalendarWidget(parent), m_documents(documents)
{
    setGridVisible(true);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    connect(this, &QCalendarWidget::currentPageChanged, this, [this] { recountMarks(); });
    recountMarks();
}

void ZADECalendarWidget::setHighlightMode(int mode)
{
    m_mode = mode;
    repaintCells();
}

void ZADECalendarWidget::repaintCells()
{
    // Setting the grid anew is the calendar's own way to repaint every cell.
    setGridVisible(isGridVisible());
}

// Must get the description that was counted, or the counts drift. Neither this nor documentAdded
// repaints; the caller follows with repaintCells.
void ZADECalendarWidget::documentRemoved(const BaseDocumentDescr &descr)
{
    count(descr, -1);
}

void ZADECalendarWidget::documentAdded(const BaseDocumentDescr &descr)
{
    count(descr, 1);
}

void ZADECalendarWidget::recountMarks()
{
    m_marks = Marks();
    // Set before counting, because countDay skips dates outside the marked month.
    m_markedYear = yearShown();
    m_markedMonth = monthShown();
    if (m_documents) {
        for (const BaseDocumentDescr &descr : *m_documents)
            count(descr, 1);
    }
    repaintCells();
}

// The day of the month is the index itself, so 32 places cover 1 to 31 and place 0 stays unused.
void ZADECalendarWidget::countDay(std::array<int, 32> &days, const QDate &date, int delta)
{
    if (date.isValid() && date.year() == m_markedYear && date.month() == m_markedMonth)
        days[size_t(date.day())] += delta;
}

// Adding and removing take the same path with opposite signs, so they cancel out exactly. Example:
// with May shown, a range from 30 April to 4 May counts 4 May as an end and 1 to 3 May as inside.
void ZADECalendarWidget::count(const BaseDocumentDescr &descr, int delta)
{
    countDay(m_marks.created, descr.createdAt.date(), delta);
    countDay(m_marks.modified, descr.modifiedAt.date(), delta);
    if (!descr.date1.isValid())
        return;
    countDay(m_marks.assignedEnds, descr.date1, delta);
    if (!descr.date2.isValid())
        return;
    // A range of one day counts its end once.
    if (descr.date2 != descr.date1)
        countDay(m_marks.assignedEnds, descr.date2, delta);
    // Only the days of the shown month inside the range; a range of years costs a month.
    const QDate monthStart(m_markedYear, m_markedMonth, 1);
    const QDate monthEnd = monthStart.addMonths(1).addDays(-1);
    const QDate from = std::max(descr.date1.addDays(1), monthStart);
    const QDate to = std::min(descr.date2.addDays(-1), monthEnd);
    // Neighbouring ends or a reversed range give from > to, and nothing is counted.
    for (QDate day = from; day <= to; day = day.addDays(1))
        m_marks.assignedInside[size_t(day.day())] += delta;
}

QColor ZADECalendarWidget::dayColor(const QDate &date) const
{
    if (date.year() != m_markedYear || date.month() != m_markedMonth)
        return Qt::white;
    const size_t day = size_t(date.day());
    switch (m_mode) {
    case 0:
        // An end outweighs the inside of another document's range on the same day.
        if (m_marks.assignedEnds[day] > 0)
            return strongMark;
        if (m_marks.assignedInside[day] > 0)
            return rangeMark;
        return Qt::white;
    case 1:
        return m_marks.created[day] > 0 ? strongMark : QColor(Qt::white);
    case 2:
        return m_marks.modified[day] > 0 ? strongMark : QColor(Qt::white);
    default:
        return Qt::white;
    }
}

void ZADECalendarWidget::paintCell(QPainter *painter, const QRect &rect, const QDate &date) const
{
    // The font is worked out again only when the cell size changes. A cell of 80 by 60 gives
    // min(20, 30) = 20 pixels; the lower bound of 1 is there because Qt rejects a pixel size of 0.
    if (rect.size() != m_cellSize) {
        m_cellSize = rect.size();
        m_dayFont = font();
        m_dayFont.setPixelSize(std::max(1, std::min(rect.width() / 4, rect.height() / 2)));
    }
    painter->save();
    painter->setFont(m_dayFont);
    QPen pen(Qt::black);
    QBrush brush(Qt::white, Qt::SolidPattern);
    // Tested first, so a selected date outside the shown month gets the window colour, not the
    // highlight.
    if (date.year() != yearShown() || date.month() != monthShown())
        brush = palette().brush(QPalette::Window);
    else if (date == selectedDate())
        brush = palette().brush(QPalette::Highlight);
    else
        brush = QBrush(dayColor(date), Qt::SolidPattern);
    // Qt numbers the days from Monday as 1, so 6 and 7 are the weekend.
    if (date.dayOfWeek() == 6 || date.dayOfWeek() == 7)
        pen.setColor(Qt::red);
    painter->fillRect(rect, brush);
    painter->setPen(pen);
    painter->setBrush(Qt::transparent);
    painter->drawText(rect.adjusted(2, 2, -2, -2), Qt::AlignCenter, QString::number(date.day()));
    painter->restore();
}
