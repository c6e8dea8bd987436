#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace OSMaps {

class MapsWidgetController;

// The drawing surface of a map: keeps a picture of the view port, shows it on paint and hands
// its input to the controller.
class MapsWidget final : public QWidget
{
    Q_OBJECT
public:
    explicit MapsWidget(MapsWidgetController *controller, QWidget *parent = nullptr);
    ~MapsWidget() override;

    QImage picture() const { return m_picture; }

    // Grey, then the whole view port drawn over it.
    void redraw();
    // That part of the view port drawn over the picture.
    void redrawRect(const QRect &rect);
    // Magnifies or shrinks the picture for a zoom step and shows it at once.
    void rescale(uint oldZoom, uint newZoom);
    // Copies the picture from (x, y) on into the image's top-left corner.
    void paintInto(QImage &image, int x, int y) const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    QPointer<MapsWidgetController> m_controller;   // it deletes its widgets first
};

} // namespace OSMaps
