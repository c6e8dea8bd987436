#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace PhotoAlbums {

class IPhotoesDataProvider;

// Called with the link of a photo's clickable area that the user pressed.
using LinkHandler = std::function<void(const QString &link)>;

// Shows photo albums and slide shows for a host that has pictures but no album views of its
// own. Both calls run modally: the provider only has to live for the call. A press on a
// photo's clickable area reaches onLink (when set), which must guard against its own target
// having gone meanwhile.
class IPhotoAlbumViewer
{
public:
    virtual ~IPhotoAlbumViewer() = default;

    // The album of every photo of the provider (the album with the empty id).
    virtual void showAlbum(IPhotoesDataProvider *provider, QWidget *parent,
                           const LinkHandler &onLink) = 0;
    // A full-screen slide show of the provider's photos, from the photo at startIndex.
    virtual void startSlideShow(IPhotoesDataProvider *provider, int startIndex, QWidget *parent,
                                const LinkHandler &onLink) = 0;
};

// Makes a viewer owned by the caller. The shell registers one at start-up; without one hosts
// hide their album actions.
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
