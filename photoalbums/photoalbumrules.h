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
// A link area at a zoom in percent, its corners taken to the nearest whole number.
QRect zoomedRect(const QRect &rect, int percent);
// A point of the zoomed picture in picture pixels.
QPoint unzoomedPoint(const QPoint &point, int percent);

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
