#pragma once

#include "iphotoesdataprovider.h"

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QStringList>

#include <functional>

// A photos provider over pictures held in memory, for the album views' tests. It records every
// call ("photo:<id>", "delete:<id>", ...) and answers each operation as the test sets: the
// answer of an operation is taken from `answers` by its name ("photos", "preview", "photo",
// "addPhoto", "photoLinks", "deletePhoto", "setPhotoProperties", "photoProperties"), or for one
// call by "<operation>:<photo id or added title>", true when unset. `beforeLoad` runs at the start of every preview and photo load, so a test can step in
// while a view is between loads.
class RecordingPhotosProvider final : public PhotoAlbums::IPhotoesDataProvider
{
public:
    struct Photo
    {
        QString title;
        QString id;
        QPixmap picture; // also the preview
        QList<ImageLink> links;
        PhotoProperties properties;
    };

    QList<Photo> photoList;
    QHash<QString, bool> answers;
    QStringList calls;
    std::function<void(const QString &call)> beforeLoad;
    int nextNewId = 1000;
    PhotoProperties storedProperties;

    static QPixmap picture(int width, int height, const QColor &colour = Qt::darkCyan)
    {
        QPixmap pixmap(width, height);
        pixmap.fill(colour);
        return pixmap;
    }

    // Photos "1".."count" titled "photo 1".., each of the given size, a shade per photo.
    static QList<Photo> numbered(int count, const QSize &size = QSize(40, 30))
    {
        QList<Photo> out;
        for (int i = 1; i <= count; ++i) {
            out.append({QStringLiteral("photo %1").arg(i), QString::number(i),
                        picture(size.width(), size.height(), QColor::fromHsv((i * 37) % 360, 200, 200)),
                        {}, {}});
        }
        return out;
    }

    int countOf(const QString &call) const { return calls.count(call); }
    int countStartingWith(const QString &prefix) const
    {
        int n = 0;
        for (const QString &call : calls)
            n += call.startsWith(prefix) ? 1 : 0;
        return n;
    }

    bool photos(const QString &albumId, QList<QPair<QString, QString>> &out) override
    {
        calls << QStringLiteral("photos:") + albumId;
        out.clear();
        for (const Photo &photo : qAsConst(photoList))
            out.append(qMakePair(photo.title, photo.id));
        return answer("photos");
    }
    bool preview(const QString &, const QString &photoId, QPixmap &out) override
    {
        load(QStringLiteral("preview:") + photoId);
        out = find(photoId) ? find(photoId)->picture : QPixmap();
        return answer("preview");
    }
    bool photo(const QString &, const QString &photoId, QPixmap &out) override
    {
        load(QStringLiteral("photo:") + photoId);
        if (!answer("photo", photoId)) {
            out = QPixmap();
            return false;
        }
        out = find(photoId) ? find(photoId)->picture : QPixmap();
        return true;
    }
    bool addPhoto(const QString &, const QPixmap &picture, const QString &title,
                  QString &newId) override
    {
        calls << QStringLiteral("add:") + title;
        if (!answer("addPhoto", title))
            return false;
        newId = QString::number(nextNewId++);
        photoList.append({title, newId, picture, {}, {}});
        return true;
    }
    bool photoLinks(const QString &, const QString &photoId, QList<ImageLink> &out) override
    {
        calls << QStringLiteral("links:") + photoId;
        const Photo *photo = find(photoId);
        if (!answer("photoLinks") || !photo || photo->links.isEmpty())
            return false;
        out = photo->links;
        return true;
    }
    bool setPhotoTitle(const QString &, const QString &, const QString &) override { return true; }
    bool setPhotoLinks(const QString &, const QString &, const QList<ImageLink> &) override
    {
        return true;
    }
    bool deletePhoto(const QString &, const QString &photoId) override
    {
        calls << QStringLiteral("delete:") + photoId;
        return answer("deletePhoto", photoId);
    }
    bool movePhoto(const QString &, const QString &, const QString &) override { return true; }
    bool setPhotoProperties(const QString &, const QString &photoId,
                            const PhotoProperties &properties) override
    {
        calls << QStringLiteral("setProperties:") + photoId;
        storedProperties = properties;
        return answer("setPhotoProperties", photoId);
    }
    bool photoProperties(const QString &, const QString &photoId, PhotoProperties &out) override
    {
        calls << QStringLiteral("properties:") + photoId;
        if (const Photo *photo = find(photoId))
            out = photo->properties;
        return answer("photoProperties");
    }

private:
    bool answer(const char *operation, const QString &which = QString()) const
    {
        const QString name = QString::fromLatin1(operation);
        const bool general = answers.value(name, true);
        return which.isNull() ? general : answers.value(name + QLatin1Char(':') + which, general);
    }
    const Photo *find(const QString &id) const
    {
        for (const Photo &photo : photoList) {
            if (photo.id == id)
                return &photo;
        }
        return nullptr;
    }
    void load(const QString &call)
    {
        calls << call;
        if (beforeLoad)
            beforeLoad(call);
    }
};
