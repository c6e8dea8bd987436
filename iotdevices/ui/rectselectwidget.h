#pragma once

#include <QFrame>
#include <QPixmap>
#include <QPoint>
#include <QRect>

// The canvas of the rectangle selection: a group's snapshot on which the user drags a
// rectangle with the aim cursor; the rectangle never reaches past the snapshot's right or
// bottom edge.
class RectSelectWidget : public QFrame
{
    Q_OBJECT
public:
    explicit RectSelectWidget(const QPixmap &pixmap, QWidget *parent = nullptr);

    void setRect(const QRect &rect);
    QRect rect() const { return m_selection; }
    void setWhite(bool white);
    bool isWhite() const { return m_whiteRect; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void selectTo(const QPoint &pos);

    QPixmap m_pixmap;
    QPoint m_startPoint;
    QRect m_selection;
    bool m_whiteRect = false;
};
