#pragma once

#include "iphotoalbumviewer.h"
#include "iphotoesdataprovider.h"

#include <QList>
#include <QPair>
#include <QString>

// An album viewer that only notes what it was asked to show: the photo ids of the provider
// at the time of the call and the start index of a slide show (-1 for an album), and keeps
// the link handler it was given so that a test can press a link.
class RecordingAlbumViewer final : public PhotoAlbums::IPhotoAlbumViewer
{
public:
    struct Call
    {
        QStringList photoIds;
        int startIndex = -1;
        PhotoAlbums::LinkHandler onLink;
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

    void showAlbum(PhotoAlbums::IPhotoesDataProvider *provider, QWidget *,
                   const PhotoAlbums::LinkHandler &onLink) override
    {
        calls().append({ids(provider), -1, onLink});
    }
    void startSlideShow(PhotoAlbums::IPhotoesDataProvider *provider, int startIndex, QWidget *,
                        const PhotoAlbums::LinkHandler &onLink) override
    {
        calls().append({ids(provider), startIndex, onLink});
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
