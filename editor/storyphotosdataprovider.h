#pragma once

#include "iphotoesdataprovider.h"

#include <QList>

class ImagesDatabase;

// The pictures of the document being edited, offered to the photo album views. Read-only:
// asked to add, remove or change photos, it changes nothing and answers false. Photo ids are the decimal image ids; the album id is ignored.
class StoryPhotosDataProvider final : public PhotoAlbums::IPhotoesDataProvider
{
public:
    explicit StoryPhotosDataProvider(ImagesDatabase *images);

    // Image ids in document order, one per picture element (a picture shown twice is listed
    // twice).
    QList<qint64> imageIds;

    bool photos(const QString &albumId, QList<QPair<QString, QString>> &out) override;
    bool preview(const QString &albumId, const QString &photoId, QPixmap &out) override;
    bool photo(const QString &albumId, const QString &photoId, QPixmap &out) override;
    bool addPhoto(const QString &albumId, const QPixmap &picture, const QString &title,
                  QString &newId) override;
    bool photoLinks(const QString &albumId, const QString &photoId,
                    QList<ImageLink> &out) override;
    bool setPhotoTitle(const QString &albumId, const QString &photoId,
                       const QString &title) override;
    bool setPhotoLinks(const QString &albumId, const QString &photoId,
                       const QList<ImageLink> &links) override;
    bool deletePhoto(const QString &albumId, const QString &photoId) override;
    bool movePhoto(const QString &albumId, const QString &photoId,
                   const QString &targetAlbumId) override;
    bool setPhotoProperties(const QString &albumId, const QString &photoId,
                            const PhotoProperties &properties) override;
    bool photoProperties(const QString &albumId, const QString &photoId,
                         PhotoProperties &out) override;

private:
    ImagesDatabase *m_images; // not owned
};
