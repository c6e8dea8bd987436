/*
 * Registers the compiled-in photoalbums resource through a static local, whose initializer runs on
 * the first call only.
 */
#include "photoalbumsresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE cannot be used inside a namespace.
static void initPhotoAlbumsResources()
{
    Q_INIT_RESOURCE(photoalbums);
}

namespace PhotoAlbums {

void registerPhotoAlbumsResources()
{
    static const bool registered = (initPhotoAlbumsResources(), true);
    Q_UNUSED(registered)
}

} // namespace PhotoAlbums
