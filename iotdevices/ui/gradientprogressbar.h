#pragma once

#include <QWidget>

// A bar filled from its low end, coloured from green at the low end to red at the high end,
// in a rounded dark gray frame.
class GradientProgressBar final : public QWidget
{
    Q_OBJECT
public:
    explicit GradientProgressBar(QWidget *parent = nullptr);

    void setRange(int min, int max);   // max = min + 10 when min >= max
    void setValue(int value);
    void setOrientation(Qt::Orientation orientation);
    int value() const { return m_value; }
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    Qt::Orientation orientation() const { return m_orientation; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_value = 0;
    int m_minimum = 0;
    int m_maximum = 100;
    Qt::Orientation m_orientation = Qt::Horizontal;
};
