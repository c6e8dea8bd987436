#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

// The arithmetic and the text rules the album views share, apart from their widgets.
namespace PhotoAlbums {

// The zoom in percent of a zoom step: 2^(step/3) x 100 in whole numbers (25 ... 400 for
// -6 ... 6).
int zoomPercent(int step);
// A picture's size at a zoom step, each side taken to the nearest pixel.
QSize zoomedSize(const QSize &size, int step);
// The zoomed corners of a link area are held within this distance of 0, far beyond any
// widget, so that the width, height and centre of a zoomed area always fit in an int.
constexpr int maxZoomedCoordinate = 1 << 28;

// A link area at a zoom in percent, its corners taken to the nearest whole number.
QRect zoomedRect(const QRect &rect, int percent);
// A point of the zoomed picture in picture pixels.
QPoint unzoomedPoint(const QPoint &point, int percent);

// A link area of document data as a view keeps it for a picture of the given size: corners in
// order and cut to the picture. False, and a null out, when no pixel of it lies on the picture.
bool linkAreaOnPicture(const QRect &area, const QSize &picture, QRect &out);

// How a view marks a link area at a zoom in percent: an outlined rectangle when the zoomed area
// is more than 20 pixels wide or high, else a circle of radius 10 around its centre.
struct LinkMark
{
    bool outlined = false;
    QRect area;     // the zoomed area
    QRect inset;    // the inner outline, 2 pixels within the area
    QPoint centre;
};
LinkMark linkMark(const QRect &area, int percent);

// Tile columns of an album grid; at least one.
int gridColumns(int listWidth, int scrollBarWidth, int spacing, int tileWidth = 140);

// A keywords field: split at every ",", parts stripped, empty parts dropped.
QStringList parseKeywords(const QString &text);
QString joinKeywords(const QStringList &keywords);

// Another photo than index, each of the others equally likely; index itself when there is no
// other. randomBelow(n) answers a number from 0 to n - 1.
int randomOtherIndex(int index, int count, const std::function<int(int)> &randomBelow);

// Why a picture file cannot become a photo.
enum class PictureFileFault { None, Nameless, Empty, TooLarge, Undecodable };

// Reads a picture file for adding to an album. Files without a base name, empty files and
// files whose header claims more pixels than the images store keeps are refused before
// anything is decoded.
PictureFileFault readPictureFile(const QString &path, QImage &out);

} // namespace PhotoAlbums
