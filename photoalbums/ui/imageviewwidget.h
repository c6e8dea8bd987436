#pragma once

#include "imagelink.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

namespace PhotoAlbums {

// Draws a picture at a zoom with its clickable areas over it; a press on an area tells its
// link. It draws the picture slot it was given, so it follows when the owner swaps pictures.
// The picture is painted scaled: no zoomed copy is kept.
class ImageViewWidget final : public QWidget
{
    Q_OBJECT
public:
    ImageViewWidget(const QPixmap *picture, QWidget *parent = nullptr);

    // The areas on the current picture, cut to it: the owner sets them again after it changes
    // the picture.
    void setLinks(const QList<ImageLink> &links);
    QList<ImageLink> links() const { return m_links; }
    void setLinksVisible(bool visible);
    void setZoomStep(int step);
    int zoom() const { return m_zoom; }
    // Fixes the widget's size to the zoomed picture's and repaints.
    void updateSize();

signals:
    void linkClicked(const QString &link);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    const ImageLink *linkAt(const QPoint &widgetPoint) const;

    QList<ImageLink> m_links;
    bool m_linksVisible = false;
    const QPixmap *m_picture;
    int m_zoom = 100;
    int m_step = 0;
};

} // namespace PhotoAlbums
