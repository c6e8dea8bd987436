/*
 * Puts a picture widget above a title label in a tile of fixed size and acts as a front for the
 * picture: the id and the preview go through to it, and its four signals come out as the tile's
 * own.
 */
#include "photowithtitlewidget.h"

#include "photowidget.h"

#include <QLabel>
#include <QVBoxLayout>

namespace PhotoAlbums {

PhotoWithTitleWidget::PhotoWithTitleWidget(const AlbumParams *params, bool isAddTile,
                                           const QString &title, const QString &photoId,
                                           QWidget *parent)
    : QWidget(parent), m_photo(new PhotoWidget(params, isAddTile, photoId, this)),
      m_title(new QLabel(title, this)), m_titleText(title)
{
    setFixedSize(140, 180);
    // The tooltip gives the whole title, which may be too wide for the label in a 140-pixel tile.
    setToolTip(title);
    m_title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_photo, 0, Qt::AlignHCenter);
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    // Signal to signal: the photo id passes on unchanged.
    connect(m_photo, &PhotoWidget::delClicked, this, &PhotoWithTitleWidget::delClicked);
    connect(m_photo, &PhotoWidget::editClicked, this, &PhotoWithTitleWidget::editClicked);
    connect(m_photo, &PhotoWidget::clicked, this, &PhotoWithTitleWidget::clicked);
    connect(m_photo, &PhotoWidget::copyClicked, this, &PhotoWithTitleWidget::copyClicked);
}

QString PhotoWithTitleWidget::photoId() const
{
    return m_photo->photoId();
}

void PhotoWithTitleWidget::setImage(const QPixmap &preview)
{
    m_photo->setImage(preview);
}

} // namespace PhotoAlbums
