#pragma once

#include <functional>

class QWidget;

namespace PhotoAlbums {

class IPhotoesDataProvider;

// Shows photo albums and slide shows for a host that has pictures but no album views of its
// own. Both calls run modally: the provider only has to live for the call.
class IPhotoAlbumViewer
{
public:
    virtual ~IPhotoAlbumViewer() = default;

    // The album of every photo of the provider (the album with the empty id).
    virtual void showAlbum(IPhotoesDataProvider *provider, QWidget *parent) = 0;
    // A full-screen slide show of the provider's photos, from the photo at startIndex.
    virtual void startSlideShow(IPhotoesDataProvider *provider, int startIndex,
                                QWidget *parent) = 0;
};

// Makes a viewer owned by the caller. The shell registers one once the album views exist;
// until then there is none and hosts hide their album actions.
using PhotoAlbumViewerMaker = std::function<IPhotoAlbumViewer *()>;

inline PhotoAlbumViewerMaker &photoAlbumViewerMakerSlot()
{
    static PhotoAlbumViewerMaker maker;
    return maker;
}

inline void setPhotoAlbumViewerMaker(PhotoAlbumViewerMaker maker)
{
    photoAlbumViewerMakerSlot() = std::move(maker);
}

inline bool hasPhotoAlbumViewer()
{
    return bool(photoAlbumViewerMakerSlot());
}

// Null when no viewer is registered.
inline IPhotoAlbumViewer *makePhotoAlbumViewer()
{
    const PhotoAlbumViewerMaker &maker = photoAlbumViewerMakerSlot();
    return maker ? maker() : nullptr;
}

} // namespace PhotoAlbums
