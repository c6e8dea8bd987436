/*
 * Declares a grid tile that lets its users work with the photo id, the preview and the click
 * signals without reaching for the inner picture widget.
 */
#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class QLabel;

namespace PhotoAlbums {

struct AlbumParams;
class PhotoWidget;

// One tile of the album grid, 140 x 180: the photo's picture above its title.
class PhotoWithTitleWidget final : public QWidget
{
    Q_OBJECT
public:
    PhotoWithTitleWidget(const AlbumParams *params, bool isAddTile, const QString &title,
                         const QString &photoId, QWidget *parent = nullptr);

    QString photoId() const;
    QString title() const { return m_titleText; }
    PhotoWidget *photoWidget() const { return m_photo; }

signals:
    void delClicked(const QString &photoId);
    void editClicked(const QString &photoId);
    void clicked(const QString &photoId);
    void copyClicked(const QString &photoId);

public slots:
    void setImage(const QPixmap &preview);

private:
    // Both widgets are made with this tile as parent, so Qt deletes them along with it.
    PhotoWidget *m_photo;
    QLabel *m_title;
    QString m_titleText;
};

} // namespace PhotoAlbums
