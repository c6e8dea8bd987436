#pragma once

#include "iphotoalbumviewer.h"

namespace PhotoAlbums {

// The album views for hosts that reach them through IPhotoAlbumViewer: the "Document photo
// album" dialog around a photos list, and the full view.
class PhotoAlbumViewer final : public IPhotoAlbumViewer
{
public:
    void showAlbum(IPhotoesDataProvider *provider, QWidget *parent,
                   const LinkHandler &onLink) override;
    void startSlideShow(IPhotoesDataProvider *provider, int startIndex, QWidget *parent,
                        const LinkHandler &onLink) override;
};

// Registers the viewer's maker, so that hosts show their album actions.
void registerPhotoAlbumViewer();

} // namespace PhotoAlbums
