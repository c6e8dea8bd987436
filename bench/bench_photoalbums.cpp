// The photo album views over the document photos provider and a real images store: the grid of
// 200 pictures with full-size previews against decoding and scaling the same previews, and
// the full view's step and zoom over the store's largest pictures.

#include "heapwatch.h"
#include "imagesdatabase.h"
#include "offscreenbenchapp.h"
#include "photoslist.h"
#include "photoviewfull.h"
#include "albumparams.h"
#include "storyphotosdataprovider.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Each seed starts at its own hue: 29 shares no factor with 360, so the hues seed * 29 % 360
// repeat only after 360 seeds, and the 200 grid pictures all differ.
QPixmap banded(const QSize &size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int band = 0; band < 16; ++band) {
        // The extra pixel closes gaps left by integer division. At height 1080 a band is 1080 / 16
        // = 67 high, but band 1 starts at 67 and band 2 at 135, 68 rows later.
        painter.fillRect(QRect(0, band * size.height() / 16, size.width(), size.height() / 16 + 1),
                         QColor::fromHsv((seed * 29 + band * 17) % 360, 180, 200));
    }
    painter.end();
    return QPixmap::fromImage(image);
}

// Appends the new ids to the list in storing order. On a failed store it stops at once, and the
// ids of the pictures stored before it stay in the list.
bool fill(ImagesDatabase &images, int count, const QSize &size, QList<qint64> &ids)
{
    for (int i = 0; i < count; ++i) {
        qint64 id = -1;
        const QPixmap picture = banded(size, i);
        if (!images.addImage(id, picture, picture))
            return false;
        ids << id;
    }
    return true;
}

double ms(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// Shared by both parts: missed targets and failed checks add to it, and main turns it into the
// exit status.
int missed = 0;

// A value equal to its limit passes.
void row(const char *measure, int n, double value, double limit, const char *unit)
{
    const bool ok = value <= limit;
    missed += ok ? 0 : 1;
    std::printf("%-34s %6d %12.1f %12.1f %-3s %s\n", measure, n, value, limit, unit,
                ok ? "ok" : "MISSED");
}

void albumGrid(const QString &root)
{
    const int count = 200;
    ImagesDatabase images;
    images.open(root + QStringLiteral("/grid"), true);
    QList<qint64> ids;
    if (!fill(images, count, QSize(1920, 1080), ids)) {
        std::fprintf(stderr, "could not store the pictures: %s\n", qPrintable(images.lastError()));
        ++missed;
        return;
    }
    // The provider and params are passed on by pointer, so they are declared before the widgets
    // that use them and are destroyed after them.
    StoryPhotosDataProvider provider(&images);
    provider.imageIds = ids;
    PhotoAlbums::AlbumParams params;
    params.dataProvider = &provider;

    double best = 1e300;
    double baseline = 1e300;
    long long heap = 0;
    // Time keeps the fastest of the three runs, to shed noise, while heap keeps the largest
    // growth, so one bad run is enough to miss the limit.
    for (int run = 0; run < 3; ++run) {
        {
            // Decoding the same previews and scaling each to a tile.
            QElapsedTimer timer;
            timer.start();
            QList<QPixmap> tiles;
            for (const qint64 id : qAsConst(ids)) {
                // A 1920x1080 preview becomes a 128x72 tile.
                tiles << QPixmap(images.previewPath(id))
                             .scaled(128, 128, Qt::KeepAspectRatio, Qt::FastTransformation);
            }
            baseline = qMin(baseline, ms(timer));
        }
        PhotoAlbums::PhotosList list(&params);
        list.resize(1000, 800);
        list.show();
        // Handles the events of the first show here, so that their cost stays out of the time and
        // heap figures.
        QCoreApplication::processEvents();
        // The level is read just before the peak is reset, so that peak minus level is the growth
        // caused by albumSelected alone.
        const long long before = HeapWatch::current();
        HeapWatch::resetPeak();
        QElapsedTimer timer;
        timer.start();
        list.albumSelected(QString());
        best = qMin(best, ms(timer));
        heap = qMax(heap, HeapWatch::peak() - before);
        if (list.tiles().size() != count) {
            std::fprintf(stderr, "the grid lost tiles\n");
            ++missed;
        }
    }
    const double previewBytes = 1920.0 * 1080 * 4;
    const double tileBytes = count * 128.0 * 128 * 4 * 2; // the item's picture and the label's
    std::printf("%-34s %6d %12.1f ms (baseline %.1f ms)\n", "grid: albumSelected to layout", count,
                best, baseline);
    // The ratio is in percent: 520 ms against a baseline of 400 ms gives 130 and just passes.
    row("grid: time / baseline x100", count, best / baseline * 100, 130, "%");
    // The limit is two decoded previews plus all tiles: (2 * 8294400 + 26214400) / 1048576, about
    // 40.8 MiB. Keeping all 200 previews decoded would take about 1582 MiB.
    row("grid: peak heap growth", count, heap / 1048576.0, (2 * previewBytes + tileBytes) / 1048576.0,
        "MiB");
}

void fullView(const QString &root)
{
    const int count = 8;
    const QSize size(ImagesDatabase::maxImageWidth, ImagesDatabase::maxImageHeight);
    ImagesDatabase images;
    images.open(root + QStringLiteral("/full"), true);
    QList<qint64> ids;
    if (!fill(images, count, size, ids)) {
        std::fprintf(stderr, "could not store the pictures: %s\n", qPrintable(images.lastError()));
        ++missed;
        return;
    }
    StoryPhotosDataProvider provider(&images);
    provider.imageIds = ids;
    PhotoAlbums::AlbumParams params;
    params.dataProvider = &provider;
    QList<QPair<QString, QString>> photos;
    provider.photos(QString(), photos);
    const QSize screen = QGuiApplication::primaryScreen()->size();

    // One provider load and one draw at screen size.
    double baseline = 1e300;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer timer;
        timer.start();
        QPixmap loaded;
        provider.photo(QString(), photos.at(i).second, loaded);
        QImage target(screen, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&target);
        painter.drawPixmap(0, 0, loaded);
        painter.end();
        // The fastest of the eight loads is the baseline, while the view's figure below is a mean
        // over its steps.
        baseline = qMin(baseline, ms(timer));
    }

    PhotoAlbums::PhotoViewFull view(photos, 0, QString(), &params);
    view.setWindowModality(Qt::NonModal);
    view.showFullScreen();
    QCoreApplication::processEvents();
    // The first step also loads the shown photo (exec's preloads did not run here) and the last
    // one loads nothing: the steps between cost one load each.
    double total = 0;
    int measured = 0;
    for (int i = 0; i + 1 < count; ++i) {
        QElapsedTimer timer;
        timer.start();
        view.showNextManually();
        // repaint draws at once instead of queueing an update, so the drawing falls inside the
        // timed span.
        view.repaint();
        // With 8 photos there are 7 steps, i = 0 to 6, and those with i = 1 to 5 are counted.
        if (i > 0 && i + 2 < count) {
            total += ms(timer);
            ++measured;
        }
    }
    const double step = measured ? total / measured : 0;
    // Seven steps from index 0 must end at index 7; otherwise the mean above covers steps that did
    // not happen.
    if (view.currentIndex() != count - 1) {
        std::fprintf(stderr, "the view did not step: at %d\n", view.currentIndex());
        ++missed;
    }
    std::printf("%-34s %6d %12.1f ms (baseline %.1f ms)\n", "full view: one step", count, step,
                baseline);
    row("full view: step / baseline x100", count, step / baseline * 100, 150, "%");

    const long long before = HeapWatch::current();
    HeapWatch::resetPeak();
    for (int z = 0; z < 6; ++z) {
        view.zoomUp();
        view.repaint();
    }
    // Stepping back from the zoomed state counts towards the same peak.
    view.showPrevManually();
    view.repaint();
    const double pictureBytes = double(size.width()) * size.height() * 4;
    // The limit is four unscaled pictures. A whole copy at 400 % would have 16 times the pixels of
    // one, so it would miss.
    row("full view: zoom to 400 % peak heap", count, (HeapWatch::peak() - before) / 1048576.0,
        4 * pictureBytes / 1048576.0, "MiB");
}

} // namespace

int main(int argc, char **argv)
{
    OffscreenBenchApp app(argc, argv);
    // Each part opens its store in its own subfolder, and the directory is removed when main
    // returns.
    QTemporaryDir dir;
    std::printf("%-34s %6s %12s %12s\n", "measure", "n", "value", "target");
    albumGrid(dir.path());
    fullView(dir.path());
    std::printf("\n%d measures missed their targets\n", missed);
    return missed == 0 ? 0 : 1;
}
