#pragma once

#include <QPixmap>
#include <QSize>
#include <QWidget>

// The surface a dashboard group lays its item frames on: it paints the group's background
// picture and takes the picture's size, or the group's fixed layout size, as its own.
class GroupWidget : public QWidget
{
    Q_OBJECT
public:
    explicit GroupWidget(const QPixmap &background, QWidget *parent = nullptr);

    void setBackground(const QPixmap &background);
    void setFixedLayoutSize(const QSize &size);
    QPixmap background() const { return m_background; }
    QSize fixedLayoutSize() const { return m_fixedLayoutSize; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateSize();

    QPixmap m_background;
    QSize m_fixedLayoutSize;
};
