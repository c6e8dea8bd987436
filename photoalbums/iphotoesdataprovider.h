#pragma once

#include "imagelink.h"
#include "photoproperties.h"

#include <QList>
#include <QPair>
#include <QPixmap>
#include <QString>

namespace PhotoAlbums {

// The source of everything the album views show or change; the host implements it. Album and
// photo ids are texts of the provider's choosing; an empty album id stands for no particular
// album. Every operation answers whether it succeeded.
class IPhotoesDataProvider
{
public:
    virtual ~IPhotoesDataProvider() = default;

    // (title, photo id) pairs in display order.
    virtual bool photos(const QString &albumId, QList<QPair<QString, QString>> &out) = 0;
    virtual bool preview(const QString &albumId, const QString &photoId, QPixmap &out) = 0;
    virtual bool photo(const QString &albumId, const QString &photoId, QPixmap &out) = 0;
    virtual bool addPhoto(const QString &albumId, const QPixmap &picture, const QString &title,
                          QString &newId) = 0;
    // The clickable areas of a photo; false when it has none.
    virtual bool photoLinks(const QString &albumId, const QString &photoId,
                            QList<ImageLink> &out) = 0;
    // The views never call these three. A provider that keeps its photos unchanged answers
    // false to them as to the other changes.
    virtual bool setPhotoTitle(const QString &albumId, const QString &photoId,
                               const QString &title) = 0;
    virtual bool setPhotoLinks(const QString &albumId, const QString &photoId,
                               const QList<ImageLink> &links) = 0;
    virtual bool deletePhoto(const QString &albumId, const QString &photoId) = 0;
    virtual bool movePhoto(const QString &albumId, const QString &photoId,
                           const QString &targetAlbumId) = 0;
    virtual bool setPhotoProperties(const QString &albumId, const QString &photoId,
                                    const PhotoProperties &properties) = 0;
    // Leaves out at its defaults when the photo has no properties.
    virtual bool photoProperties(const QString &albumId, const QString &photoId,
                                 PhotoProperties &out) = 0;
};

} // namespace PhotoAlbums
