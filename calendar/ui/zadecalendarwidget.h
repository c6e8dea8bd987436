#pragma once

#include "basedocumentdescr.h"

#include <QCalendarWidget>
#include <QFont>
#include <QMap>
#include <QSize>

#include <array>

// A month calendar whose days are coloured by the documents of the controller's map: those
// assigned to the day, created on it or modified on it, by highlight mode (0, 1, 2). The
// marks of the shown month are counted once per change of the map or of the month, so that
// a repaint does not walk the whole map for every cell.
class ZADECalendarWidget : public QCalendarWidget
{
    Q_OBJECT
public:
    ZADECalendarWidget(const QMap<qint64, BaseDocumentDescr> *documents, QWidget *parent = nullptr);

    void setHighlightMode(int mode);
    int highlightMode() const { return m_mode; }

    // The owner of the map tells of every change, before and after it, so that the marks
    // follow without a full recount.
    void documentRemoved(const BaseDocumentDescr &descr);
    void documentAdded(const BaseDocumentDescr &descr);
    // Recounts the shown month from the whole map (after a reload).
    void recountMarks();
    // Repaints every cell.
    void repaintCells();

    int heightForWidth(int w) const override { return w * 5 / 7; }
    bool hasHeightForWidth() const override { return true; }

protected:
    void paintCell(QPainter *painter, const QRect &rect, const QDate &date) const override;

private:
    // Per day of the shown month (index 1 to 31).
    struct Marks
    {
        std::array<int, 32> created{};
        std::array<int, 32> modified{};
        std::array<int, 32> assignedEnds{};    // days equal to date1 or date2
        std::array<int, 32> assignedInside{};  // days strictly between date1 and date2
    };

    void count(const BaseDocumentDescr &descr, int delta);
    void countDay(std::array<int, 32> &days, const QDate &date, int delta);
    QColor dayColor(const QDate &date) const;

    const QMap<qint64, BaseDocumentDescr> *m_documents;
    int m_mode = 0;
    int m_markedYear = 0;
    int m_markedMonth = 0;
    Marks m_marks;
    mutable QSize m_cellSize;
    mutable QFont m_dayFont;
};
