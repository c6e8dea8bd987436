/*
 * Computes zoomed sizes and link areas, grid columns, keyword lists and random picks, and loads
 * picture files. The functions share no state; results depend on the arguments and, for loading,
 * on the file. Pictures are scaled by zoom step and link areas by whole percent, with zoomPercent
 * leading from one to the other.
 */
#include "photoalbumrules.h"

#include "imagesdatabase.h"

#include <QFileInfo>
#include <QImageReader>

#include <cmath>
#include <limits>
#include <utility>

namespace PhotoAlbums {

namespace {

// Three steps double the size: step 3 gives 2, step -3 gives 0.5 and step 1 about 1.26.
double zoomFactor(int step)
{
    if (step > 0)
        return std::pow(2.0, step / 3.0);
    if (step < 0)
        return 1.0 / std::pow(2.0, -step / 3.0);
    return 1.0;
}

// Halves away from zero, held within +-limit so that the result is always an int.
int roundAway(double value, double limit = std::numeric_limits<int>::max())
{
    return int(std::lround(qBound(-limit, value, limit)));
}

int zoomedCoordinate(int value, double factor)
{
    return roundAway(value * factor, maxZoomedCoordinate);
}

} // namespace

int zoomPercent(int step)
{
    if (step == 0)
        return 100;
    // A hair above, so that exact powers (2^3/3 x 100 = 200) are not lost to the floor.
    return int(std::floor(zoomFactor(step) * 100.0 + 1e-9));
}

QSize zoomedSize(const QSize &size, int step)
{
    if (step == 0)
        return size;
    // The exact factor is used, not the whole percent: 1000 pixels at step 1 become 1260.
    const double factor = zoomFactor(step);
    return QSize(roundAway(size.width() * factor), roundAway(size.height() * factor));
}

QRect zoomedRect(const QRect &rect, int percent)
{
    const double factor = percent / 100.0;
    // QRect's right and bottom are the last pixels inside, and they are scaled as they are: left 0
    // and right 9 at 200 percent give right 18, a width of 19.
    const QPoint topLeft(zoomedCoordinate(rect.left(), factor),
                         zoomedCoordinate(rect.top(), factor));
    const QPoint bottomRight(zoomedCoordinate(rect.right(), factor),
                             zoomedCoordinate(rect.bottom(), factor));
    return QRect(topLeft, bottomRight);
}

QPoint unzoomedPoint(const QPoint &point, int percent)
{
    if (percent <= 0)
        return point;
    return QPoint(roundAway(point.x() * 100.0 / percent), roundAway(point.y() * 100.0 / percent));
}

bool linkAreaOnPicture(const QRect &area, const QSize &picture, QRect &out)
{
    // In 64 bits: the corners come from document data and may lie anywhere in the int range.
    // Corners more than one apart the wrong way round are swapped, as QRect::normalized()
    // does; an empty area keeps none of the picture. Out may be the area itself.
    qint64 left = area.left();
    qint64 right = area.right();
    qint64 top = area.top();
    qint64 bottom = area.bottom();
    // Cleared only after all four corners are read, or an area passed as its own output would be
    // lost.
    out = QRect();
    // Left 10 with right 5 is swapped; left 10 with right 9 is QRect's form of zero width and
    // stays, so that the final test refuses it.
    if (right < left - 1)
        std::swap(left, right);
    if (bottom < top - 1)
        std::swap(top, bottom);
    left = qMax<qint64>(left, 0);
    top = qMax<qint64>(top, 0);
    // An empty picture puts right below 0 while left is at least 0, so no area passes.
    right = qMin<qint64>(right, qint64(picture.width()) - 1);
    bottom = qMin<qint64>(bottom, qint64(picture.height()) - 1);
    if (left > right || top > bottom)
        return false;
    out = QRect(QPoint(int(left), int(top)), QPoint(int(right), int(bottom)));
    return true;
}

LinkMark linkMark(const QRect &area, int percent)
{
    LinkMark mark;
    mark.area = zoomedRect(area, percent);
    mark.outlined = mark.area.width() > 20 || mark.area.height() > 20;
    mark.inset = mark.area.adjusted(2, 2, -2, -2);
    mark.centre = mark.area.center();
    return mark;
}

int gridColumns(int listWidth, int scrollBarWidth, int spacing, int tileWidth)
{
    // A list 500 wide with scroll bar 16, spacing 10 and tiles of 140 leaves 454; cells of 160
    // then give 2 columns.
    const int width = qMax(0, listWidth - scrollBarWidth - spacing - 20);
    const int cell = 2 * spacing + tileWidth;
    return cell > 0 ? qMax(1, width / cell) : 1;
}

QStringList parseKeywords(const QString &text)
{
    QStringList out;
    const QStringList parts = text.split(QLatin1Char(','));
    for (const QString &part : parts) {
        const QString keyword = part.trimmed();
        if (!keyword.isEmpty())
            out.append(keyword);
    }
    return out;
}

QString joinKeywords(const QStringList &keywords)
{
    // Parsing the result gives the same list back as long as no keyword is empty, contains a comma
    // or has outer blanks.
    return keywords.join(QStringLiteral(", "));
}

int randomOtherIndex(int index, int count, const std::function<int(int)> &randomBelow)
{
    if (count < 2)
        return index;
    // An index outside the list excludes no photo, so the draw covers all of them.
    if (index < 0 || index >= count)
        return qBound(0, randomBelow(count), count - 1);
    // Draws from one fewer and steps over index: with count 5 and index 2, picks 0 and 1 stay
    // while 2 and 3 become 3 and 4.
    const int pick = qBound(0, randomBelow(count - 1), count - 2);
    return pick >= index ? pick + 1 : pick;
}

PictureFileFault readPictureFile(const QString &path, QImage &out)
{
    out = QImage();
    const QFileInfo info(path);
    if (info.completeBaseName().isEmpty())
        return PictureFileFault::Nameless;
    // QFileInfo gives size 0 for a file that does not exist, so a missing file is reported as
    // Empty too.
    if (info.size() <= 0)
        return PictureFileFault::Empty;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // The product needs 64 bits: 65536 by 65536 is already beyond an int.
    if (size.isValid()
        && qint64(size.width()) * qint64(size.height()) > ImagesDatabase::maxDecodedPixels)
        return PictureFileFault::TooLarge;
    if (!reader.read(&out) || out.isNull()) {
        // A failed read may leave something in out; callers get a null image with every fault.
        out = QImage();
        return PictureFileFault::Undecodable;
    }
    return PictureFileFault::None;
}

} // namespace PhotoAlbums
