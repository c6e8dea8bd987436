#pragma once

namespace PhotoAlbums {

class IPhotoesDataProvider;

// How a host configures the album views. The views keep a pointer to it, so it must outlive
// them.
struct AlbumParams
{
    enum Flags {
        EditButtons = 2,     // tiles carry the edit and delete buttons
        SelectionChecks = 4, // tiles carry a selection check box
    };

    IPhotoesDataProvider *dataProvider = nullptr; // not owned
    bool hideAddTile = false; // no tile for adding photos even when an album is open
    int flags = 0;
};

} // namespace PhotoAlbums
