#pragma once

namespace PhotoAlbums {

// How the full view runs its slide show; copied whole between the view and its settings
// dialog.
struct SlideShowConfig
{
    enum Mode { Consecutively = 0, Random = 1, Repeat = 2 };

    int mode = Consecutively;
    int delay = 2000; // milliseconds between two steps
    int zoomMax = 6;  // largest zoom step
    int zoomMin = -6; // smallest zoom step
};

} // namespace PhotoAlbums
