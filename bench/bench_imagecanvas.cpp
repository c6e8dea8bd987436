// The image editor's canvas on a 24-megapixel picture in a 1,600 x 1,000 window: frames at
// several zooms, after a scroll and a zoom step and during a brush stroke, each beside a
// baseline made in the same run (QPainter drawing the same visible part of the visible layers
// at that scale into a window-sized image); opening the picture; and the heap it holds.
#include "heapwatch.h"
#include "iconchangingbutton.h"
#include "imagecontroller.h"
#include "imageeditorwidgets.h"
#include "offscreenbenchapp.h"
#include "toolbarminimal.h"
#include "toolbrush.h"
#include "toolregistry.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Compares the canvas's repaint times with plain QPainter frames of the same view and follows the
// heap through a whole editing session. main drives one controller through opening, zooming,
// scrolling, a brush stroke and many undo steps, each phase starting from the state the one before
// left. medianMs times most steps and baselineFrame draws the comparison into one reused
// window-sized image. The results collect in rows and are printed at the end, after the heap
// figures have been taken.
constexpr int pictureWidth = 6000;
constexpr int pictureHeight = 4000;

// The fixed seed gives the same 3000 overlapping rectangles in each run of a build, so times can
// be compared between runs. They are 20 to 419 pixels wide and 20 to 319 high, since bounded()
// excludes its limit.
QImage makePicture()
{
    QImage image(pictureWidth, pictureHeight, QImage::Format_RGB32);
    QRandomGenerator random(20261228);
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::white);
    for (int i = 0; i < 3000; ++i) {
        painter.fillRect(QRect(random.bounded(pictureWidth), random.bounded(pictureHeight),
                               20 + random.bounded(400), 20 + random.bounded(300)),
                         QColor::fromRgb(random.generate() | 0xff000000u));
    }
    return image;
}

// Runs the step and returns the middle time, so one slow run, such as the first, does not shift
// the result. Nine runs give the fifth fastest. At least one run is needed, as an empty list has
// no middle element.
double medianMs(int runs, const std::function<void()> &step)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The baseline frame: the visible layers' part under `area` drawn at the canvas's scale.
void baselineFrame(const ImagePackage &package, const QSize &canvasSize, const QRect &area,
                   QImage &target, const QPainterPath *stroke = nullptr, double scale = 1)
{
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Source mode replaces the pixels instead of blending, so this fill erases the previous frame
    // from the reused image; SourceOver then lets the layers blend.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(target.rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The scale comes from the canvas's real size: a canvas 3000 wide shows the 6000-pixel picture
    // at 0.5.
    const double sx = double(canvasSize.width()) / pictureWidth;
    const double sy = double(canvasSize.height()) / pictureHeight;
    painter.translate(-area.topLeft());
    painter.scale(sx, sy);
    // The visible area converted to picture coordinates. At 400 % an area that starts at 11200 and
    // is 1600 wide becomes 400 picture pixels from 2800 on. Source and target are the same
    // rectangle because the painter already carries the scale and the offset.
    const QRectF source(area.left() / sx, area.top() / sy, area.width() / sx, area.height() / sy);
    for (int id : package.layerIds()) {
        const ImagePackageLayer &layer = package.layer(id);
        if (layer.visible)
            painter.drawImage(source, layer.image, source);
    }
    // The stroke's points are in picture coordinates, so it gets its own transform from the given
    // scale, and its 6-unit pen shrinks with the picture. The scale parameter has no effect
    // without a stroke.
    if (stroke) {
        painter.resetTransform();
        painter.translate(-area.topLeft());
        painter.scale(scale, scale);
        painter.setPen(QPen(Qt::black, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(*stroke);
    }
}

// One line of the result table, both times in milliseconds. The name is not copied, so it must
// outlive the row; string literals do.
struct Row
{
    const char *name;
    double ours;
    double baseline;
};

} // namespace

int main(int argc, char **argv)
{
    OffscreenBenchApp app(argc, argv);
    const QImage picture = makePicture();
    // The picture's size at 4 bytes per pixel, 96,000,000 bytes, is the unit of the heap ratios.
    // The widening to qint64 comes first so that the product cannot overflow an int.
    const long long decoded = qint64(pictureWidth) * pictureHeight * 4;

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    ImageController controller{ImageEditorParams()};
    layout->addWidget(controller.widget());
    window.resize(1600, 1000);
    window.show();
    // Lets the layout and the show events run, so that the viewport has its final size when the
    // window image is created from it below.
    QCoreApplication::processEvents();
    ImageEditWidget *canvas = controller.canvas();
    ScrollAreaForImageWidget *area = controller.scrollArea();

    std::vector<Row> rows;
    // Opening: setImage to the first frame, beside converting, one transparent layer and one
    // baseline frame. The baseline goes first, so that its copies are gone when the heap is
    // watched from before setImage.
    QImage windowImage(area->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const double openBase = medianMs(3, [&] {
        ImagePackage package(picture.convertToFormat(QImage::Format_ARGB32));
        package.addLayer(QStringLiteral("addit"), true);
        baselineFrame(package, QSize(pictureWidth, pictureHeight),
                      QRect(QPoint(0, 0), windowImage.size()), windowImage);
    });
    // The source picture and the window image already exist, so neither counts as growth. The peak
    // is not reset again until the editing figure has been read.
    HeapWatch::resetPeak();
    const long long heapBefore = HeapWatch::current();
    // repaint() draws at once, whereas update() would only queue the frame and leave it out of the
    // time.
    const double open = medianMs(3, [&] {
        controller.setImage(picture);
        canvas->repaint();
    });
    rows.push_back({"open (setImage to first frame)", open, openBase});
    if (qEnvironmentVariableIsSet("BENCH_HEAP_PHASES"))
        std::printf("after open: %.2f x\n", double(HeapWatch::peak() - heapBefore) / decoded);

    const auto frameAt = [&](const char *name, ScaleMode mode, int scale) {
        // The events that follow let the scroll bars take the ranges of the new scale; centring
        // them before that would use the old maximum.
        canvas->scaleChanged(mode, scale);
        QCoreApplication::processEvents();
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum() / 2);
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 2);
        // Handles the paints queued by the zoom and the scrolling, so they do not fall into the
        // timed repaints.
        QCoreApplication::processEvents();
        const QRect visible = area->drawingArea();
        const double ours = medianMs(9, [&] { canvas->repaint(visible); });
        const double base = medianMs(9, [&] {
            baselineFrame(canvas->imagePackage(), canvas->size(), visible, windowImage);
        });
        rows.push_back({name, ours, base});
    };
    frameAt("repaint at fit", FitToWindow, 0);
    frameAt("repaint at 100 %", CustomScale, 100);
    frameAt("repaint at 400 %", CustomScale, 400);
    frameAt("repaint at 3000 %", CustomScale, 3000);

    // A 100-pixel scroll at 100 %, then the first frame after a zoom step.
    canvas->scaleChanged(CustomScale, 100);
    QCoreApplication::processEvents();
    {
        QScrollBar *bar = area->horizontalScrollBar();
        // The sign changes after each run, so the bar swings between two places instead of walking
        // to its end, where setValue would no longer move it.
        int direction = 100;
        const double ours = medianMs(9, [&] {
            bar->setValue(bar->value() + direction);
            direction = -direction;
            canvas->repaint(area->drawingArea());
        });
        const double base = medianMs(9, [&] {
            baselineFrame(canvas->imagePackage(), canvas->size(), area->drawingArea(), windowImage);
        });
        rows.push_back({"frame after a 100-pixel scroll", ours, base});
    }
    {
        // Alternates between +10 and -10, so each timed frame follows a real change of scale. Nine
        // runs end one step above the start, and the baseline is drawn at that scale.
        int direction = 10;
        const double ours = medianMs(9, [&] {
            canvas->scaleIncr(direction);
            direction = -direction;
            // Inside the timed step on purpose: the layout and scroll work that a zoom queues is
            // part of what the user waits for.
            QCoreApplication::processEvents();
            canvas->repaint(area->drawingArea());
        });
        const double base = medianMs(9, [&] {
            baselineFrame(canvas->imagePackage(), canvas->size(), area->drawingArea(), windowImage);
        });
        rows.push_back({"first frame after a zoom step", ours, base});
    }

    if (qEnvironmentVariableIsSet("BENCH_HEAP_PHASES"))
        std::printf("after frames: %.2f x\n", double(HeapWatch::peak() - heapBefore) / decoded);
    // A frame during a 500-point brush stroke at fit.
    canvas->scaleChanged(FitToWindow, 0);
    QCoreApplication::processEvents();
    ToolBrush *brush = controller.toolRegistry()->find<ToolBrush>();
    // The brush is chosen through its button, the way a user does it, and stays selected for the
    // 200 strokes further down.
    controller.toolBar()->button(brush->id())->click();
    {
        std::vector<double> ours, base;
        QPainterPath path;
        // A percentage, hence the division by 100 where the baseline stroke is drawn.
        const int s = canvas->scale();
        controller.onMousePressed(QPoint(100, 100));
        path.moveTo(100, 100);
        for (int i = 1; i <= 500; ++i) {
            // A sawtooth in picture coordinates: x runs from 111 to 5600, and y climbs in steps of
            // 70 from 100 to 3530 before it falls back. All points lie inside the picture.
            const QPoint p(100 + i * 11, 100 + (i % 50) * 70);
            path.lineTo(p);
            // Both frames are timed for each point, so they are compared at the same stroke
            // length. The baseline draws its whole path again each time.
            QElapsedTimer timer;
            timer.start();
            controller.onMouseMoved(p);
            canvas->repaint(area->drawingArea());
            ours.push_back(timer.nsecsElapsed() / 1e6);
            timer.restart();
            baselineFrame(canvas->imagePackage(), canvas->size(), area->drawingArea(), windowImage,
                          &path, s / 100.0);
            base.push_back(timer.nsecsElapsed() / 1e6);
        }
        controller.onMouseReleased(QPoint(5600, 3600));
        std::sort(ours.begin(), ours.end());
        std::sort(base.begin(), base.end());
        // Entry 250 of the 500 sorted times stands for the median.
        rows.push_back({"frame during a 500-point brush stroke", ours[250], base[250]});
    }

    if (qEnvironmentVariableIsSet("BENCH_HEAP_PHASES"))
        std::printf("after stroke: %.2f x\n", double(HeapWatch::peak() - heapBefore) / decoded);
    // Heap: zooms, 200 strokes across the picture, 50 undos and redos.
    for (int scale : {100, 400, 3000, 100})
        canvas->scaleChanged(CustomScale, scale);
    canvas->scaleChanged(FitToWindow, 0);
    for (int i = 0; i < 200; ++i) {
        // The strokes are 19 pixels apart and the last one starts at y = 3791, so all 200 cross
        // the full width within the picture's 4000 rows.
        const int y = 10 + i * 19;
        controller.onMousePressed(QPoint(0, y));
        controller.onMouseMoved(QPoint(3000, y + 5));
        controller.onMouseMoved(QPoint(5999, y));
        controller.onMouseReleased(QPoint(5999, y));
    }
    // Undoing and redoing the same number of steps brings the picture back to the state after the
    // last stroke.
    for (int i = 0; i < 50; ++i)
        controller.onUndo();
    for (int i = 0; i < 50; ++i)
        controller.onRedo();
    canvas->repaint();
    // The peak still goes back to before the opening, so this covers every phase so far. It must
    // be read before the reset on the next line.
    const long long editing = HeapWatch::peak() - heapBefore;
    HeapWatch::resetPeak();
    const long long beforeResults = HeapWatch::current();
    {
        // Both results are alive together until the block ends, so the peak includes the full-size
        // image and the preview at once.
        const QImage result = controller.resultImage();
        const QPixmap preview = controller.previewPixmap(QSize(1920, 1080));
        (void)result;
        (void)preview;
    }
    const long long results = HeapWatch::peak() - beforeResults;

    std::printf("%-40s %10s %10s %7s %s\n", "case", "ours ms", "base ms", "ratio", "target <= 1.5");
    for (const Row &row : rows) {
        const double ratio = row.baseline > 0 ? row.ours / row.baseline : 0;
        std::printf("%-40s %10.2f %10.2f %7.2f %s\n", row.name, row.ours, row.baseline, ratio,
                    ratio <= 1.5 ? "met" : "MISSED");
    }
    // Growth is measured against 96 MB, so the target of 3 allows 288 MB, with MB meaning a
    // million bytes here.
    std::printf("%-40s %10.1f MB (%.2f x decoded, target <= 3)\n", "heap growth while editing",
                editing / 1e6, double(editing) / decoded);
    std::printf("%-40s %10.1f MB (%.2f x decoded, target <= 1)\n", "resultImage and previewPixmap",
                results / 1e6, double(results) / decoded);
    std::printf("%-40s %10d steps, %.1f MB\n", "history kept", controller.history().size(),
                controller.history().bytes() / 1e6);
    return 0;
}
