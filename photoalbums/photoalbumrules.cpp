#include "photoalbumrules.h"

#include "imagesdatabase.h"

#include <QFileInfo>
#include <QImageReader>

#include <cmath>

namespace PhotoAlbums {

namespace {

double zoomFactor(int step)
{
    if (step > 0)
        return std::pow(2.0, step / 3.0);
    if (step < 0)
        return 1.0 / std::pow(2.0, -step / 3.0);
    return 1.0;
}

int roundAway(double value)
{
    return int(std::lround(value));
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
    const double factor = zoomFactor(step);
    return QSize(roundAway(size.width() * factor), roundAway(size.height() * factor));
}

QRect zoomedRect(const QRect &rect, int percent)
{
    const double factor = percent / 100.0;
    const QPoint topLeft(roundAway(rect.left() * factor), roundAway(rect.top() * factor));
    const QPoint bottomRight(roundAway(rect.right() * factor),
                             roundAway(rect.bottom() * factor));
    return QRect(topLeft, bottomRight);
}

QPoint unzoomedPoint(const QPoint &point, int percent)
{
    if (percent <= 0)
        return point;
    return QPoint(roundAway(point.x() * 100.0 / percent), roundAway(point.y() * 100.0 / percent));
}

int gridColumns(int listWidth, int scrollBarWidth, int spacing, int tileWidth)
{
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
    return keywords.join(QStringLiteral(", "));
}

int randomOtherIndex(int index, int count, const std::function<int(int)> &randomBelow)
{
    if (count < 2)
        return index;
    if (index < 0 || index >= count)
        return qBound(0, randomBelow(count), count - 1);
    const int pick = qBound(0, randomBelow(count - 1), count - 2);
    return pick >= index ? pick + 1 : pick;
}

PictureFileFault readPictureFile(const QString &path, QImage &out)
{
    out = QImage();
    const QFileInfo info(path);
    if (info.completeBaseName().isEmpty())
        return PictureFileFault::Nameless;
    if (info.size() <= 0)
        return PictureFileFault::Empty;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (size.isValid()
        && qint64(size.width()) * qint64(size.height()) > ImagesDatabase::maxDecodedPixels)
        return PictureFileFault::TooLarge;
    if (!reader.read(&out) || out.isNull()) {
        out = QImage();
        return PictureFileFault::Undecodable;
    }
    return PictureFileFault::None;
}

} // namespace PhotoAlbums
