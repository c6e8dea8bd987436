#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

class ColorWidget;
class CursorWidget;
class QSlider;

// The width and colour of a line-drawing tool, with an example of its cursor.
class LineWithWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LineWithWidget(int width, QWidget *parent = nullptr);

    int width() const;
    // Moves the slider; a change is emitted as a user's would be.
    void setWidth(int width);
    QColor color() const;
    // Emits nothing.
    void setColor(const QColor &color);

    QSlider *slider() const { return m_slider; }
    CursorWidget *example() const { return m_example; }
    ColorWidget *colorWidget() const { return m_color; }

signals:
    void setWidthValueSignal(int width);
    void setColorSignal(QColor color);

public slots:
    void onSetExample(QPixmap pixmap);
    void onWidthChanged(int width);

private:
    QSlider *m_slider;
    CursorWidget *m_example;
    ColorWidget *m_color;
};
