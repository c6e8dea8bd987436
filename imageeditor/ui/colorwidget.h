#pragma once

#include <QColor>
#include <QWidget>

// A square colour swatch; a click on it asks for a new colour in a colour dialog.
class ColorWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ColorWidget(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    // Shows the colour; emits nothing.
    void setColor(const QColor &color);

signals:
    void colorSelected(QColor color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Opens the colour dialog; only an accepted choice changes the colour and is emitted.
    void mousePressEvent(QMouseEvent *event) override;

private:
    QColor m_color{Qt::black};
};
