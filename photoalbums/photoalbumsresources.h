#pragma once

namespace PhotoAlbums {

// Makes the album views' pictures (":/photoalbums/...") readable; once per process.
void registerPhotoAlbumsResources();

} // namespace PhotoAlbums
