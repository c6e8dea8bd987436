#include "storyphotosdataprovider.h"

#include "imagesdatabase.h"

namespace {

// A photo id that is not a number names image 0, which no database holds.
qint64 imageId(const QString &photoId)
{
    return photoId.toLongLong();
}

} // namespace

StoryPhotosDataProvider::StoryPhotosDataProvider(ImagesDatabase *images) : m_images(images)
{
}

bool StoryPhotosDataProvider::photos(const QString &, QList<QPair<QString, QString>> &out)
{
    out.clear();
    for (const qint64 id : qAsConst(imageIds))
        out.append(qMakePair(QString(), QString::number(id)));
    return true;
}

bool StoryPhotosDataProvider::preview(const QString &, const QString &photoId, QPixmap &out)
{
    // The views show a placeholder for a preview that does not load; asking again would not
    // help, so the answer is yes either way.
    out = m_images ? QPixmap(m_images->previewPath(imageId(photoId))) : QPixmap();
    return true;
}

bool StoryPhotosDataProvider::photo(const QString &, const QString &photoId, QPixmap &out)
{
    out = m_images ? QPixmap(m_images->imagePath(imageId(photoId))) : QPixmap();
    return !out.isNull();
}

// The document's pictures change only in the editor: every change asked of the album is
// refused, so that the album never shows one that did not happen.

bool StoryPhotosDataProvider::addPhoto(const QString &, const QPixmap &, const QString &,
                                       QString &)
{
    return false;
}

bool StoryPhotosDataProvider::photoLinks(const QString &, const QString &photoId,
                                         QList<ImageLink> &out)
{
    if (!m_images)
        return false;
    const qint64 id = imageId(photoId);
    bool exists = false;
    if (!m_images->hasImageAttr(id, ImagesDatabase::linksAttribute, exists) || !exists)
        return false;
    QByteArray bytes;
    if (!m_images->getImageAttr(id, ImagesDatabase::linksAttribute, bytes))
        return false;
    out = imageLinksFromData(bytes);
    return true;
}

bool StoryPhotosDataProvider::setPhotoTitle(const QString &, const QString &, const QString &)
{
    return false;
}

bool StoryPhotosDataProvider::setPhotoLinks(const QString &, const QString &,
                                            const QList<ImageLink> &)
{
    return false;
}

bool StoryPhotosDataProvider::deletePhoto(const QString &, const QString &)
{
    return false;
}

bool StoryPhotosDataProvider::movePhoto(const QString &, const QString &, const QString &)
{
    return false;
}

bool StoryPhotosDataProvider::setPhotoProperties(const QString &, const QString &,
                                                 const PhotoProperties &)
{
    return false;
}

bool StoryPhotosDataProvider::photoProperties(const QString &, const QString &,
                                              PhotoProperties &)
{
    return true;
}
