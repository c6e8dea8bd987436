#pragma once

#include "iphotoalbumviewer.h"
#include "iphotoesdataprovider.h"

#include <QList>
#include <QPair>
#include <QString>

// An album viewer that only notes what it was asked to show: the photo ids of the provider
// at the time of the call and the start index of a slide show (-1 for an album).
class RecordingAlbumViewer final : public PhotoAlbums::IPhotoAlbumViewer
{
public:
    struct Call
    {
        QStringList photoIds;
        int startIndex = -1;
    };

    // Shared by every viewer the maker below makes.
    static QList<Call> &calls()
    {
        static QList<Call> list;
        return list;
    }
    static PhotoAlbums::PhotoAlbumViewerMaker maker()
    {
        return [] { return new RecordingAlbumViewer; };
    }

    void showAlbum(PhotoAlbums::IPhotoesDataProvider *provider, QWidget *) override
    {
        calls().append({ids(provider), -1});
    }
    void startSlideShow(PhotoAlbums::IPhotoesDataProvider *provider, int startIndex,
                        QWidget *) override
    {
        calls().append({ids(provider), startIndex});
    }

private:
    static QStringList ids(PhotoAlbums::IPhotoesDataProvider *provider)
    {
        QList<QPair<QString, QString>> photos;
        provider->photos(QString(), photos);
        QStringList out;
        for (const auto &photo : photos)
            out.append(photo.second);
        return out;
    }
};
