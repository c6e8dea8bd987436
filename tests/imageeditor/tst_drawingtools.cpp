/*
 * Drives the drawing tools as a press, moves and a release would, replays the pieces they return
 * onto test images and checks pixels and reported changes. Functions ending in _data fill the
 * table whose rows their namesake fetches one at a time. Tools built inside a test share one
 * settings map, emptied beforehand so that a width or colour cannot leak into the next row. Where
 * a tool asks something on release, the answer is queued before finish is called, because finish
 * returns the outcome of the dialog. One test also sends burnt layers through the package writer
 * and the independent reader.
 */
#include "croptool.h"
#include "dialoganswerer.h"
#include "imagepackage.h"
#include "messagecapture.h"
#include "packagestreamreader.h"
#include "piecetesting.h"
#include "testhome.h"
#include "textinputdialog.h"
#include "toolarrow.h"
#include "toolbrush.h"
#include "tooleraser.h"
#include "toolline.h"
#include "toollinker.h"
#include "toolpen.h"
#include "toolrect.h"
#include "toolregistry.h"
#include "tooltext.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QFontDatabase>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QWidget>
#include <QtTest>

#include <limits>

namespace {

// One stroke as the controller runs it: execute on press and on every move, finish on release.
ImagePiece stroke(CommandTool *tool, const QVector<QPoint> &points, bool *changed = nullptr,
                  QList<ImageLink> *links = nullptr)
{
    // Both points go to the tool by reference and may come back changed: freehand tools move the
    // start along, so each move continues from the point before.
    QPoint start = points.first();
    QPoint to = points.first();
    tool->execute(start, to);
    for (int i = 1; i < points.size(); ++i) {
        to = points.at(i);
        tool->execute(start, to);
    }
    // Set again because execute may have shifted it. A brush click at (20, 20) comes back as (21,
    // 21), while the release still has to happen at (20, 20).
    to = points.last();
    bool localChanged = false;
    return tool->finish(links, start, to, changed ? changed : &localChanged);
}

// Answers the text dialog with `text`, typed, and OK; or cancels it.
void answerText(DialogAnswerer &answerer, const QString &text, bool accept = true)
{
    // The handler runs later, when the tool opens its dialog, so it keeps its own copies of the
    // text and the choice.
    answerer.handle([text, accept](QDialog *dialog) {
        auto *input = qobject_cast<TextInputDialog *>(dialog);
        QVERIFY(input);
        QVERIFY(input->windowFlags() & Qt::Tool);
        // keyClicks sends one key event per character, far too slow for the 10000 character row,
        // and text with line breaks is likewise set in one go.
        if (text.size() > 200 || text.contains(QLatin1Char('\n')))
            input->edit()->setPlainText(text);
        else
            QTest::keyClicks(input->edit(), text);
        QTest::mouseClick(accept ? input->okButton() : input->cancelButton(), Qt::LeftButton);
    });
}

// Measures the text at one point size without drawing it. The font is a copy, so changing its size
// leaves the caller's alone. An area of 0 x 0 contains no rectangle, so nothing fits there at any
// size.
bool fitsAt(const QString &text, QFont font, const QRect &area, int pointSize)
{
    QPicture picture;
    QPainter painter(&picture);
    font.setPointSize(pointSize);
    painter.setFont(font);
    return area.contains(painter.boundingRect(area, Qt::AlignLeft | Qt::AlignTop, text));
}

} // namespace

class TestDrawingTools : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row.
    void init();

    void toolsCarryTheirIdsNamesAndIcons();
    void penDrawsThinBlackSegments();
    void brushClickLeavesARoundDot();
    void freehandToolsFollowTheStroke();
    void strokeWidths_data();
    void strokeWidths();
    void rectangleCornersAndFills_data();
    void rectangleCornersAndFills();
    void arrowHeadBoxes_data();
    void arrowHeadBoxes();
    void arrowHeadSitsOnTheEnd_data();
    void arrowHeadSitsOnTheEnd();
    void eraserClearsThePaintedLayer();
    void strokesBurntIntoAPackage();
    void dashedFrames_data();
    void dashedFrames();
    void cropAsksOnlyForAFramedArea_data();
    void cropAsksOnlyForAFramedArea();
    void clicksAndFarPointsEndCleanly();
    void longFreehandStroke();
    void slotsKeepWidthsAndColoursInTheSettings();
    void cursorsFollowTheSettings();

    void textIsAskedForOnRelease();
    void textEmptyOrCancelledChangesNothing_data();
    void textEmptyOrCancelledChangesNothing();
    void textManualSizeBox();
    void textFitsTheArea_data();
    void textFitsTheArea();
    void textWithAFamilyNotInstalled();

private:
    // Tools get the address of this map and write their widths and colours into it. As a member it
    // outlives the tools, which are locals of the tests.
    ToolSettings m_settings;
};

void TestDrawingTools::init()
{
    m_settings.clear();
}

// Checks what a fresh registry offers before any tool has been used: parents, icons, names, the
// starting tool and cursors.
void TestDrawingTools::toolsCarryTheirIdsNamesAndIcons()
{
    QObject controller;
    auto *registry = new ToolRegistry(&controller);
    registry->addWindowTools({});
    // QMap iterates in key order, so the names below are listed by ascending tool id, not
    // alphabetically and not in the order of registration.
    const QMap<QString, CommandTool *> tools = registry->tools();
    QStringList names;
    for (CommandTool *tool : tools) {
        names << tool->name();
        // The tools belong to the registry's parent, not to the registry itself.
        QCOMPARE(tool->parent(), &controller);
        QCOMPARE(tool->icons.size(), 5);
        // Compares two booleans: the first icon is missing for the crop tool and has to be present
        // for the others.
        QCOMPARE(tool->icons[0].isNull(), tool->id() == QStringLiteral("crop"));
        for (int i = 1; i < 5; ++i)
            QVERIFY(tool->icons[i].isNull());
    }
    QCOMPARE(names, (QStringList{"Crop", "Brush", "Eraser", "Line", "Rectangle", "Pen", "Linker",
                                 "Type", "Arrow"}));
    QCOMPARE(registry->currentToolId(), QStringLiteral("кзлиЖЗ"));
    QCOMPARE(registry->currentTool()->name(), QStringLiteral("Brush"));
    QCOMPARE(registry->tool(QStringLiteral("кзлиЙп"))->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!registry->tool(QStringLiteral("nothing")));
    QVERIFY(registry->find<ToolEraser>()->noRepaintOnFinish());
    QVERIFY(!registry->find<ToolBrush>()->noRepaintOnFinish());
    QCOMPARE(registry->find<ToolBrush>()->cursor().shape(), Qt::BitmapCursor);
    // Creating the tools and asking for their cursors must not store defaults; the map fills when
    // a setter is called.
    QVERIFY(registry->settings()->isEmpty());
}

// Draws two segments with a corner, then reuses the same pen for a second stroke to see that
// finish has dropped the collected points.
void TestDrawingTools::penDrawsThinBlackSegments()
{
    ToolPen pen(&m_settings, nullptr);
    bool changed = false;
    const ImagePiece piece = stroke(&pen, {{10, 20}, {50, 20}, {50, 80}}, &changed);
    QVERIFY(changed);
    QVERIFY(piece.valid);
    QCOMPARE(piece.mode, QPainter::CompositionMode_SourceOver);
    const QImage image = burnt(piece);
    // A bound instead of 255, because a thin line can share its cover between neighbouring rows
    // and leave neither opaque.
    QVERIFY(alphaAt(image, 30, 20) > 100);
    // The mask drops the alpha byte, so black is recognised however weakly the pixel is covered.
    QCOMPARE(image.pixel(30, 20) & 0xffffff, 0u);
    QVERIFY(alphaAt(image, 50, 60) > 100);
    QCOMPARE(alphaAt(image, 30, 23), 0);
    QCOMPARE(alphaAt(image, 30, 60), 0);

    pen.setPenColor(QColor(0, 200, 0));
    const QImage green = burnt(stroke(&pen, {{10, 10}, {90, 10}}));
    QVERIFY(qGreen(green.pixel(50, 10)) > 150);
    // The points of the last stroke are gone.
    QCOMPARE(alphaAt(green, 30, 20), 0);
}

// Covers a press and release on the same spot, where a freehand stroke would otherwise have no
// length.
void TestDrawingTools::brushClickLeavesARoundDot()
{
    ToolBrush brush(&m_settings, nullptr);
    brush.setPenWidth(8);
    brush.setPenColor(Qt::red);
    QPoint start(20, 20);
    QPoint to(20, 20);
    brush.execute(start, to);
    // The press shifts both points by one pixel each way, so the release at (20, 20) still leaves
    // a short segment from (21, 21) to draw.
    QCOMPARE(to, QPoint(21, 21));
    QCOMPARE(start, QPoint(21, 21));
    QPoint release(20, 20);
    bool changed = false;
    const QImage image = burnt(brush.finish(nullptr, start, release, &changed));
    QVERIFY(changed);
    QCOMPARE(image.pixel(20, 20), qRgba(255, 0, 0, 255));
    QCOMPARE(image.pixel(21, 21), qRgba(255, 0, 0, 255));
    // Three pixels above the release point, within the radius of 4 that a width of 8 gives.
    QVERIFY(alphaAt(image, 20, 17) > 0);
    // Round caps: the corners of the square the caps would make stay clear.
    QCOMPARE(alphaAt(image, 15, 15), 0);
    // (26, 26) lies about 7 pixels from the end at (21, 21), well outside the radius of 4.
    QCOMPARE(alphaAt(image, 26, 26), 0);
    QCOMPARE(alphaAt(image, 15, 26), 0);
}

// Checks the reference parameters rather than the pixels: whether start moves with the stroke
// decides if a tool draws a trail or a single line from the press.
void TestDrawingTools::freehandToolsFollowTheStroke()
{
    ToolPen pen(&m_settings, nullptr);
    ToolEraser eraser(&m_settings, nullptr);
    for (CommandTool *tool : {static_cast<CommandTool *>(&pen), static_cast<CommandTool *>(&eraser)}) {
        QPoint start(5, 5);
        QPoint to(40, 5);
        tool->execute(start, to);
        // The segment just drawn ends here, so the next one must begin here, or the trail would
        // fan out from the press.
        QCOMPARE(start, to);
        QPoint next(40, 60);
        tool->execute(start, next);
        QCOMPARE(start, QPoint(40, 60));
    }
    // The line tools keep the start.
    ToolLine line(&m_settings, nullptr);
    QPoint start(5, 5);
    QPoint to(40, 5);
    line.execute(start, to);
    QCOMPARE(start, QPoint(5, 5));
}

void TestDrawingTools::strokeWidths_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("width");
    // Four tools by two widths give eight rows, with names such as "brush 20".
    for (const char *tool : {"brush", "line", "arrow", "eraser"}) {
        for (int width : {1, 20})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(tool).arg(width)))
                << QString::fromLatin1(tool) << width;
    }
}

void TestDrawingTools::strokeWidths()
{
    QFETCH(QString, tool);
    QFETCH(int, width);
    ToolBrush brush(&m_settings, nullptr);
    ToolLine line(&m_settings, nullptr);
    ToolArrow arrow(&m_settings, nullptr);
    ToolEraser eraser(&m_settings, nullptr);
    brush.setPenWidth(width);
    line.setLineWidth(width);
    arrow.setPenWidth(width);
    eraser.onSetPenWidth(width);
    // The branches have different pointer types, so each is cast to the common base for the
    // conditional to compile.
    CommandTool *chosen = tool == "brush" ? static_cast<CommandTool *>(&brush)
        : tool == "line"                  ? static_cast<CommandTool *>(&line)
        : tool == "arrow"                 ? static_cast<CommandTool *>(&arrow)
                                          : static_cast<CommandTool *>(&eraser);
    QImage layer(200, 100, QImage::Format_ARGB32);
    // An eraser shows its work by removing paint, so it starts on an opaque layer and the others
    // on an empty one. "Untouched" therefore means alpha 255 for the eraser and 0 for the rest.
    layer.fill(tool == "eraser" ? Qt::blue : Qt::transparent);
    const QImage image = burnt(stroke(chosen, {{20, 50}, {120, 50}}), layer);
    const int untouchedAlpha = tool == "eraser" ? 255 : 0;
    // A 1 pixel line on a pixel border covers two rows by half.
    if (width > 1)
        QCOMPARE(alphaAt(image, 70, 50), 255 - untouchedAlpha);
    else
        QVERIFY(alphaAt(image, 70, 50) != untouchedAlpha);
    // Every row within half the width is touched, none two pixels beyond it.
    int touched = 0;
    // Counts the touched rows in one column through the middle of the line, away from its ends. At
    // width 20 the line spans y 40 to 60, which is 20 rows, and up to two more are allowed for
    // soft edges.
    for (int y = 30; y <= 70; ++y)
        touched += alphaAt(image, 70, y) != untouchedAlpha ? 1 : 0;
    QVERIFY2(touched >= width && touched <= width + 2, qPrintable(QString::number(touched)));
    // Pixel row y covers y to y + 1, hence the uneven offsets: at width 20 the rows 62 and 37 are
    // both the third one outside the edges at 60 and 40.
    QCOMPARE(alphaAt(image, 70, 50 + width / 2 + 2), untouchedAlpha);
    QCOMPARE(alphaAt(image, 70, 50 - width / 2 - 3), untouchedAlpha);
}

void TestDrawingTools::rectangleCornersAndFills_data()
{
    QTest::addColumn<int>("cornerType");
    QTest::addColumn<bool>("background");
    QTest::addColumn<int>("lineAlpha");
    QTest::addColumn<int>("backgroundAlpha");
    QTest::addColumn<bool>("reversed");
    QTest::newRow("plain, half filled") << 0 << true << 255 << 128 << false;
    QTest::newRow("plain, drawn backwards") << 0 << true << 255 << 128 << true;
    QTest::newRow("round, opaque fill") << 1 << true << 255 << 255 << false;
    // The background alpha of 128 must have no effect here, because the fill is switched off and
    // the inside is expected to be clear.
    QTest::newRow("round, half lines, no fill") << 1 << false << 128 << 128 << true;
    QTest::newRow("plain, half lines, opaque fill") << 0 << true << 128 << 255 << false;
}

// The rectangle is complete after a single execute, so the piece of the move is examined and
// finish is not needed.
void TestDrawingTools::rectangleCornersAndFills()
{
    QFETCH(int, cornerType);
    QFETCH(bool, background);
    QFETCH(int, lineAlpha);
    QFETCH(int, backgroundAlpha);
    QFETCH(bool, reversed);
    ToolRect rect(&m_settings, nullptr);
    RectSettings settings;
    settings.cornerType = cornerType;
    settings.lineColor = QColor(200, 0, 0, lineAlpha);
    settings.backgroundColor = QColor(0, 0, 200, backgroundAlpha);
    settings.backgroundEnabled = background;
    settings.lineWidth = 4;
    rect.onRectSettingsChanged(settings);
    // Dragging from the lower right to the upper left has to give the same rectangle, so the
    // checks below use one set of coordinates for both directions.
    QPoint start = reversed ? QPoint(90, 90) : QPoint(10, 10);
    QPoint to = reversed ? QPoint(10, 10) : QPoint(90, 90);
    const ImagePiece piece = rect.execute(start, to);
    QVERIFY(piece.valid);
    const QImage image = burnt(piece);

    // The outer half of the outline, off the fill.
    const QRgb edge = image.pixel(50, 8);
    // An outline of width 4 around y = 10 covers y 8 to 12, and the fill starts at 10. Row 8 thus
    // holds the line colour alone, and its alpha can be compared exactly even when the line is
    // half transparent.
    QCOMPARE(qAlpha(edge), lineAlpha);
    QVERIFY(qRed(edge) > 190);
    const QRgb inside = image.pixel(50, 50);
    QCOMPARE(qAlpha(inside), background ? backgroundAlpha : 0);
    if (background)
        QVERIFY(qBlue(inside) > 190);
    // Plain corners are square, round ones leave the corner clear.
    QCOMPARE(alphaAt(image, 10, 10) > 0, cornerType == 0);
    // (89, 89) is the last pixel inside the far corner at (90, 90), the counterpart of (10, 10).
    QCOMPARE(alphaAt(image, 89, 89) > 0, cornerType == 0);
    // The outline ends at x = 8 on the left and x = 92 on the right, so 5 and 95 must stay clear.
    QCOMPARE(alphaAt(image, 5, 50), 0);
    QCOMPARE(alphaAt(image, 95, 50), 0);
}

void TestDrawingTools::arrowHeadBoxes_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("side");
    QTest::newRow("short, at least 16") << QPoint(0, 0) << QPoint(10, 0) << 1 << 16;
    QTest::newRow("long") << QPoint(0, 0) << QPoint(200, 0) << 4 << 100;
    QTest::newRow("length 0") << QPoint(7, 7) << QPoint(7, 7) << 20 << 16;
    // About 141 long, so shorter than the row "long", yet with a thicker pen a larger box is
    // expected.
    QTest::newRow("diagonal, backwards") << QPoint(100, 100) << QPoint(0, 0) << 9 << 150;
    // The two x values differ by 2^32 - 1, which does not fit an int, so the length has to be
    // computed in a wider type. The expected side is still a value an int can hold.
    QTest::newRow("far apart")
        << QPoint(std::numeric_limits<int>::min(), std::numeric_limits<int>::min())
        << QPoint(std::numeric_limits<int>::max(), std::numeric_limits<int>::max()) << 20
        << 100000000;
}

// The size of the head's box is a static calculation, so it can be tested with extreme points
// without painting anything.
void TestDrawingTools::arrowHeadBoxes()
{
    QFETCH(QPoint, start);
    QFETCH(QPoint, to);
    QFETCH(int, width);
    QFETCH(int, side);
    QCOMPARE(ToolArrow::headBoxSide(start, to, width), side);
}

void TestDrawingTools::arrowHeadSitsOnTheEnd_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QPoint>("barb1");
    QTest::addColumn<QPoint>("barb2");
    QTest::addColumn<QPoint>("clear");
    // Box 100: the barbs run from the end 19 back and 9 aside.
    QTest::newRow("right") << QPoint(20, 100) << QPoint(220, 100) << QPoint(210, 95)
                           << QPoint(210, 105) << QPoint(230, 100);
    QTest::newRow("down") << QPoint(100, 20) << QPoint(100, 220) << QPoint(104, 210)
                          << QPoint(95, 210) << QPoint(100, 230);
}

void TestDrawingTools::arrowHeadSitsOnTheEnd()
{
    QFETCH(QPoint, start);
    QFETCH(QPoint, to);
    QFETCH(QPoint, barb1);
    QFETCH(QPoint, barb2);
    QFETCH(QPoint, clear);
    ToolArrow arrow(&m_settings, nullptr);
    arrow.setPenWidth(4);
    // The image is 260 wide and high so that the points at 230, past the arrow's end, can still be
    // read.
    const QImage image = burnt(arrow.execute(start, to), QSize(260, 260));
    QVERIFY(alphaAt(image, barb1.x(), barb1.y()) > 0);
    QVERIFY(alphaAt(image, barb2.x(), barb2.y()) > 0);
    QCOMPARE(alphaAt(image, clear.x(), clear.y()), 0);
    const QPoint middle = (start + to) / 2;
    // The settings map is empty apart from the width, so this is also the default colour, opaque
    // black.
    QCOMPARE(image.pixel(middle.x(), middle.y()), qRgba(0, 0, 0, 255));
    // Nothing of the head beside the shaft's middle.
    const QPoint aside = middle + (start.y() == to.y() ? QPoint(0, 9) : QPoint(9, 0));
    QCOMPARE(alphaAt(image, aside.x(), aside.y()), 0);
}

// Works on two kinds of paint, opaque blue and a half-transparent green band in the top 30 rows,
// to see that erasing clears both and leaves the alpha beside the stroke as it was.
void TestDrawingTools::eraserClearsThePaintedLayer()
{
    ToolEraser eraser(&m_settings, nullptr);
    eraser.onSetPenWidth(10);
    QImage layer(100, 100, QImage::Format_ARGB32);
    layer.fill(QColor(0, 0, 255, 255));
    {
        // The inner scope ends the painter before the layer is assigned anew below; an image
        // should not be replaced while a painter is active on it.
        QPainter painter(&layer);
        // Source mode stores the alpha of 128 as it is. The default mode would blend the green
        // over the blue and leave the band opaque.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(0, 0, 100, 30, QColor(0, 255, 0, 128));
    }
    // Each move's piece is burnt at once, as the canvas does for this tool.
    QPoint start(10, 50);
    QPoint to(10, 50);
    layer = burnt(eraser.execute(start, to), layer);
    to = QPoint(90, 50);
    const ImagePiece moved = eraser.execute(start, to);
    // DestinationOut lowers the layer's alpha by the alpha of what is drawn, so an opaque stroke
    // leaves 0 whatever its colour.
    QCOMPARE(moved.mode, QPainter::CompositionMode_DestinationOut);
    layer = burnt(moved, layer);
    // The release lies away from the last move, so finish itself has to erase the segment from
    // (90, 50) up to (90, 10); the check at (90, 20) depends on it.
    QPoint up(90, 10);
    bool changed = false;
    layer = burnt(eraser.finish(nullptr, start, up, &changed), layer);
    QVERIFY(changed);

    QCOMPARE(alphaAt(layer, 50, 50), 0);
    QCOMPARE(alphaAt(layer, 90, 20), 0);
    QCOMPARE(layer.pixel(50, 70), qRgba(0, 0, 255, 255));
    QCOMPARE(alphaAt(layer, 50, 10), 128);
    // Width 10 reaches down to y = 55, so row 57 is just outside the stroke.
    QCOMPARE(alphaAt(layer, 50, 57), 255);
}

// Follows strokes from the tools through the written stream to the decoded picture, so the alpha
// left by a brush or an eraser is checked as it would be read back.
void TestDrawingTools::strokesBurntIntoAPackage()
{
    QImage picture(120, 80, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    ImagePackage package(picture);
    ImagePackageLayer &drawn = package.addLayer(QStringLiteral("addit"), true);
    ToolBrush brush(&m_settings, nullptr);
    brush.setPenWidth(10);
    brush.setPenColor(Qt::blue);
    // burnt paints on a copy, so its result has to be assigned back to the package's layer.
    drawn.image = burnt(stroke(&brush, {{10, 40}, {110, 40}}), drawn.image);
    ToolEraser eraser(&m_settings, nullptr);
    eraser.onSetPenWidth(8);
    ImagePackageLayer &initial = package.layer(0);
    initial.image = burnt(stroke(&eraser, {{60, 5}, {60, 75}}), initial.image);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    MessageCapture quiet;
    QVERIFY(package.write(&buffer));
    ReadPackage read;
    QString error;
    QVERIFY2(readPackageStream(bytes, &read, &error), qPrintable(error));
    // The package writes one layer ahead of these two, so layer 0 of the package is read back at
    // index 1 and the added one at index 2.
    QCOMPARE(read.layers.size(), 3);
    const QByteArray &initialAlpha = read.layers[1].alphaPlane;
    const QByteArray &drawnAlpha = read.layers[2].alphaPlane;
    // The plane holds one byte per pixel, row after row, at the picture's width of 120: (60, 20)
    // is byte 2460.
    auto at = [](const QByteArray &plane, int x, int y) { return uchar(plane.at(x + y * 120)); };
    QCOMPARE(at(initialAlpha, 60, 20), 0);
    QCOMPARE(at(initialAlpha, 20, 20), 255);
    QCOMPARE(at(drawnAlpha, 30, 40), 255);
    QCOMPARE(at(drawnAlpha, 30, 60), 0);
    const QRgb blue = read.layers[2].image.pixel(30, 40);
    // JPEG changes colours slightly, so the blue gets a tolerance. The alpha plane is compressed
    // without loss and is compared exactly above.
    QVERIFY2(qBlue(blue) > 200 && qRed(blue) < 60, qPrintable(QString::number(blue, 16)));
}

void TestDrawingTools::dashedFrames_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QColor>("color");
    QTest::newRow("text") << "text" << QColor(Qt::gray);
    QTest::newRow("linker") << "linker" << QColor(Qt::blue);
    QTest::newRow("crop") << "crop" << QColor(Qt::black);
}

// Looks at the frame shown during the drag. finish is left out, as it would make the text and link
// tools open their dialogs.
void TestDrawingTools::dashedFrames()
{
    QFETCH(QString, tool);
    QFETCH(QColor, color);
    ToolText text(&m_settings, nullptr);
    ToolLinker linker({}, &m_settings, nullptr);
    CropTool crop(&m_settings, nullptr);
    CommandTool *chosen = tool == "text"     ? static_cast<CommandTool *>(&text)
        : tool == "linker"                   ? static_cast<CommandTool *>(&linker)
                                             : static_cast<CommandTool *>(&crop);
    QPoint start(10, 10);
    QPoint to(90, 70);
    MessageCapture quiet;
    const ImagePiece piece = chosen->execute(start, to);
    QVERIFY(piece.valid);
    const QImage image = burnt(piece);
    // Dashes and gaps along the top edge, in the frame's colour.
    const int painted = paintedInRow(image, 10, 15, 85);
    // The range from 15 to 85 has 71 pixels. More than 20 painted shows there are dashes, fewer
    // than 65 that there are gaps.
    QVERIFY2(painted > 20 && painted < 65, qPrintable(QString::number(painted)));
    int x = 15;
    // Moves on to the first fully covered pixel of a dash, since the expected colour is opaque and
    // a softened edge pixel could not equal it.
    while (alphaAt(image, x, 10) < 255)
        ++x;
    QCOMPARE(image.pixel(x, 10), color.rgba());
    QVERIFY(paintedInRow(image, 70, 15, 85) > 20);
    // The frame must not be filled, and nothing may be painted outside it.
    QCOMPARE(alphaAt(image, 50, 40), 0);
    QCOMPARE(alphaAt(image, 50, 5), 0);
}

// Rows without a question leave their expected corners empty, as there is no signal to compare
// them with. A drag in any diagonal direction must report the same ordered corners.
void TestDrawingTools::cropAsksOnlyForAFramedArea_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QPoint>("topLeft");
    QTest::addColumn<QPoint>("bottomRight");
    QTest::newRow("down right") << QPoint(10, 20) << QPoint(30, 90) << true << QPoint(10, 20)
                                << QPoint(30, 90);
    QTest::newRow("up left") << QPoint(30, 90) << QPoint(10, 20) << true << QPoint(10, 20)
                             << QPoint(30, 90);
    QTest::newRow("crosswise") << QPoint(30, 20) << QPoint(10, 90) << true << QPoint(10, 20)
                               << QPoint(30, 90);
    // The tool passes such corners on as they are, without clipping them to a picture.
    QTest::newRow("outside the picture") << QPoint(-50, -60) << QPoint(100000, 70000) << true
                                         << QPoint(-50, -60) << QPoint(100000, 70000);
    QTest::newRow("horizontal") << QPoint(10, 20) << QPoint(30, 20) << false << QPoint()
                                << QPoint();
    QTest::newRow("vertical") << QPoint(10, 20) << QPoint(10, 90) << false << QPoint() << QPoint();
    QTest::newRow("click") << QPoint(10, 20) << QPoint(10, 20) << false << QPoint() << QPoint();
}

void TestDrawingTools::cropAsksOnlyForAFramedArea()
{
    QFETCH(QPoint, start);
    QFETCH(QPoint, to);
    QFETCH(bool, asked);
    QFETCH(QPoint, topLeft);
    QFETCH(QPoint, bottomRight);
    CropTool crop(&m_settings, nullptr);
    QSignalSpy spy(&crop, &CropTool::crop);
    // Starts as the opposite of the expected value, so the test fails if finish leaves the flag
    // unwritten.
    bool changed = !asked;
    const ImagePiece piece = crop.finish(nullptr, start, to, &changed);
    // Cropping paints nothing itself; the result travels in the signal and the piece stays empty.
    QVERIFY(!piece.valid);
    QVERIFY(piece.picture.isNull());
    QCOMPARE(changed, asked);
    QCOMPARE(spy.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(spy.at(0).at(0).toPoint(), topLeft);
        QCOMPARE(spy.at(0).at(1).toPoint(), bottomRight);
    }
}

// Runs each registered tool through a click, a line between far points and a path outside the
// image. The tools are reused from stroke to stroke, so state left by one would meet the next.
void TestDrawingTools::clicksAndFarPointsEndCleanly()
{
    ToolRegistry registry;
    registry.addWindowTools({});
    const QList<QVector<QPoint>> strokes{
        {{30, 30}},
        {{-100000, -50000}, {250000, 180000}},
        {{-7, -9}, {-300, 40}, {50, -2000}},
    };
    MessageCapture quiet;
    for (CommandTool *tool : registry.tools()) {
        for (const QVector<QPoint> &points : strokes) {
            // The text tool asks for its text: "x".
            DialogAnswerer answerer;
            if (qobject_cast<ToolText *>(tool))
                answerText(answerer, QStringLiteral("x"));
            // The Linker asks for the link of every area, a click's too: refused here.
            if (qobject_cast<ToolLinker *>(tool))
                answerer.handle([](QDialog *dialog) { dialog->reject(); });
            QList<ImageLink> links;
            bool changed = false;
            const ImagePiece piece = stroke(tool, points, &changed, &links);
            const QImage image = burnt(piece);
            QCOMPARE(image.size(), QSize(100, 100));
            // A pending answer would mean an expected dialog never came, an unexpected one that
            // some other tool opened a dialog.
            QVERIFY2(answerer.pending() == 0 && answerer.unexpectedCount() == 0,
                     qPrintable(tool->name()));
            // The refused link dialog must not leave an entry behind.
            QVERIFY(links.isEmpty());
        }
    }
}

// Feeds 10000 points to one stroke, enough to show trouble with collecting or replaying many
// segments.
void TestDrawingTools::longFreehandStroke()
{
    ToolBrush brush(&m_settings, nullptr);
    brush.setPenWidth(3);
    QVector<QPoint> points;
    for (int i = 0; i < 10000; ++i)
        points << QPoint(i % 200, 10 + (i / 200) * 2);
    const QImage image = burnt(stroke(&brush, points), QSize(200, 120));
    QCOMPARE(alphaAt(image, 100, 10), 255);
    QCOMPARE(alphaAt(image, 150, 108), 255);
    // The lowest row is at y = 108 and a width of 3 reaches less than two pixels below it, so 114
    // stays clear.
    QCOMPARE(alphaAt(image, 100, 114), 0);
}

void TestDrawingTools::slotsKeepWidthsAndColoursInTheSettings()
{
    ToolBrush brush(&m_settings, nullptr);
    ToolLine line(&m_settings, nullptr);
    ToolArrow arrow(&m_settings, nullptr);
    ToolRect rect(&m_settings, nullptr);
    ToolEraser eraser(&m_settings, nullptr);
    QSignalSpy cursor(&brush, &CommandTool::cursorChanged);
    QSignalSpy example(&brush, &ToolBrush::setCursorToShowCursor);
    brush.setPenWidth(7);
    brush.setPenColor(QColor(1, 2, 3, 4));
    line.setLineWidth(11);
    line.setPenColor(Qt::green);
    arrow.setPenWidth(2);
    arrow.setPenColor(Qt::red);
    rect.setLineWidth(9);
    rect.setPenColor(Qt::yellow);
    eraser.onSetPenWidth(5);
    // One announcement for the width and one for the colour; a setter that is silent or signals
    // twice would break the count.
    QCOMPARE(cursor.size(), 2);
    QCOMPARE(example.size(), 2);
    // The example picture is one pixel larger than the width of 7.
    QCOMPARE(example.at(1).at(0).value<QPixmap>().size(), QSize(8, 8));

    // The whole map is compared, so a setter that writes a further key, or the key of another
    // tool, fails too. Colours are kept as ARGB numbers, which preserves the alpha of 4.
    const ToolSettings expected{
        {ToolBrush::widthKey(), 7},
        {ToolBrush::colorKey(), uint(qRgba(1, 2, 3, 4))},
        {ToolLine::widthKey(), 11},
        {ToolLine::colorKey(), uint(qRgba(0, 255, 0, 255))},
        {ToolArrow::widthKey(), 2},
        {ToolArrow::colorKey(), uint(qRgba(255, 0, 0, 255))},
        {ToolRect::widthKey(), 9},
        {ToolRect::colorKey(), uint(qRgba(255, 255, 0, 255))},
    };
    QCOMPARE(m_settings, expected);
    // QVariant compares numbers of different types by value, so the comparison above would not
    // notice a changed type; it is checked separately.
    QCOMPARE(m_settings.value(ToolBrush::widthKey()).userType(), int(QMetaType::Int));
    QCOMPARE(m_settings.value(ToolBrush::colorKey()).userType(), int(QMetaType::UInt));
    // The rectangle still draws with its record's outline, not the stored width and colour.
    QPoint start(10, 10);
    QPoint to(90, 90);
    QCOMPARE(burnt(rect.execute(start, to)).pixel(50, 10), qRgba(0, 0, 0, 255));
}

// Checks size, hot spot and shape of the cursors, whose middle has to sit on the point where the
// tool paints.
void TestDrawingTools::cursorsFollowTheSettings()
{
    ToolBrush brush(&m_settings, nullptr);
    ToolRect rect(&m_settings, nullptr);
    ToolEraser eraser(&m_settings, nullptr);
    ToolText text(&m_settings, nullptr);
    QCOMPARE(eraser.cursor().pixmap().size(), QSize(21, 21));
    QCOMPARE(eraser.cursor().hotSpot(), QPoint(10, 10));
    brush.setPenWidth(12);
    brush.setPenColor(Qt::red);
    const QCursor disc = brush.cursor();
    QCOMPARE(disc.pixmap().size(), QSize(13, 13));
    const QImage discImage = disc.pixmap().toImage();
    QCOMPARE(discImage.pixel(6, 6), qRgba(255, 0, 0, 255));
    QCOMPARE(qAlpha(discImage.pixel(0, 0)), 0);
    // A width of 12 gives a 13 pixel disc, whose middle pixel is 6, so the hot spot is the exact
    // centre.
    QCOMPARE(disc.hotSpot(), QPoint(6, 6));

    RectSettings round;
    round.cornerType = 1;
    round.lineWidth = 16;
    round.lineColor = Qt::blue;
    QSignalSpy example(&rect, &ToolRect::setCursorToShowCursor);
    rect.onRectSettingsChanged(round);
    QCOMPARE(example.size(), 1);
    const QImage mark = rect.cursor().pixmap().toImage();
    QCOMPARE(mark.size(), QSize(18, 18));
    // Two rings around the middle, clear between them.
    QCOMPARE(qAlpha(mark.pixel(9, 9)), 0);
    QVERIFY(qAlpha(mark.pixel(9, 1)) > 0);
    QVERIFY(qAlpha(mark.pixel(9, 5)) > 0);
    round.cornerType = 0;
    rect.onRectSettingsChanged(round);
    // With plain corners the same width gives a mark that is filled in the middle, where the round
    // one is clear.
    QCOMPARE(rect.cursor().pixmap().toImage().pixel(9, 9), qRgba(0, 0, 255, 255));
    QCOMPARE(text.cursor().shape(), Qt::ArrowCursor);
}

void TestDrawingTools::textIsAskedForOnRelease()
{
    QWidget parent;
    ToolText text(&m_settings, nullptr);
    // Destroyed before the tool and the parent, as locals go in reverse order. It then leaves its
    // parent's child list in time and is not deleted twice.
    QScopedPointer<QWidget> widget(text.attributesWidget(&parent));
    QCOMPARE(text.settings().fillingMode, 1);
    QCOMPARE(text.settings().font.pointSize(), 24);
    DialogAnswerer answerer;
    answerText(answerer, QStringLiteral("Hello"));
    QPoint start(10, 10);
    QPoint to(200, 100);
    bool changed = false;
    const ImagePiece piece = text.finish(nullptr, start, to, &changed);
    QVERIFY(changed);
    QVERIFY(piece.valid);
    QCOMPARE(text.text(), QStringLiteral("Hello"));
    QCOMPARE(answerer.lastSeen().className, QStringLiteral("TextInputDialog"));
    // The dialog's parent is the widget that was handed to attributesWidget.
    QCOMPARE(answerer.lastSeen().parent.data(), &parent);
    const QImage image = burnt(piece, QSize(300, 150));
    // Black letters on the half-transparent white box.
    int dark = 0;
    // Letters are told from the box by being both dark and nearly opaque. A count is used because
    // the exact glyph pixels depend on the installed fonts.
    for (int y = 10; y < 60; ++y)
        for (int x = 10; x < 100; ++x)
            dark += qAlpha(image.pixel(x, y)) > 200 && qRed(image.pixel(x, y)) < 60 ? 1 : 0;
    QVERIFY(dark > 30);
    // Left of and above the start at (10, 10): the box extends past the text by half the point
    // size, 12 pixels at 24 points.
    QCOMPARE(image.pixel(5, 5), qRgba(255, 255, 255, 128));
}

void TestDrawingTools::textEmptyOrCancelledChangesNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");
    QTest::newRow("cancelled") << "words" << false;
    QTest::newRow("empty") << "" << true;
}

// Both ways of entering nothing have to look alike to the caller: no change, no valid piece, and
// the earlier text is dropped too.
void TestDrawingTools::textEmptyOrCancelledChangesNothing()
{
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    ToolText text(&m_settings, nullptr);
    text.onSetText(QStringLiteral("before"));
    DialogAnswerer answerer;
    answerText(answerer, typed, accept);
    QPoint start(10, 10);
    QPoint to(80, 80);
    // Starts as true so that finish has to clear it.
    bool changed = true;
    const ImagePiece piece = text.finish(nullptr, start, to, &changed);
    QVERIFY(!changed);
    QVERIFY(!piece.valid);
    QVERIFY(text.text().isEmpty());
}

void TestDrawingTools::textManualSizeBox()
{
    ToolText text(&m_settings, nullptr);
    TextSettings settings;
    settings.font = QFont(QStringLiteral("DejaVu Sans"), 20);
    settings.backgroundEnabled = true;
    settings.backgroundColor = QColor(0, 255, 0, 255);
    text.onTextAttributesChanged(settings);
    DialogAnswerer answerer;
    // Blanks count as text, unlike an empty entry, and put no letters on the box, so its colour
    // and edges can be checked alone.
    answerText(answerer, QStringLiteral("   "));
    // Drawn from the stroke's start even when dragged up and left.
    QPoint start(40, 30);
    QPoint to(5, 5);
    bool changed = false;
    const ImagePiece piece = text.finish(nullptr, start, to, &changed);
    QVERIFY(changed);
    const QRect box = piece.picture.boundingRect();
    // The start (40, 30) less half of 20 points on each side gives (30, 20).
    QCOMPARE(box.topLeft(), QPoint(30, 20));
    // The margins take 10 above and 10 below, and the line of text between them must be more than
    // 20 high.
    QVERIFY2(box.height() > 20 + 20 && box.height() < 60, qPrintable(QString::number(box.height())));
    const QImage image = burnt(piece);
    QCOMPARE(image.pixel(31, 21), qRgba(0, 255, 0, 255));
    QCOMPARE(alphaAt(image, 29, 21), 0);
}

void TestDrawingTools::textFitsTheArea_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("area");
    QTest::newRow("0 x 0") << "Fit" << QRect(50, 50, 0, 0);
    QTest::newRow("1 x 1") << "Fit" << QRect(50, 50, 1, 1);
    QTest::newRow("small") << "Fit me" << QRect(0, 0, 120, 40);
    QTest::newRow("6000 x 4000") << "Fit me" << QRect(0, 0, 6000, 4000);
    QTest::newRow("lines") << "one\ntwo\nthree" << QRect(0, 0, 300, 300);
    QTest::newRow("10000 characters") << QString(10000, QLatin1Char('w')) << QRect(0, 0, 6000, 4000);
    QTest::newRow("blank") << "   " << QRect(0, 0, 200, 80);
}

// First checks the size calculation by itself, then lets the tool write into the same area and
// looks at where the letters land.
void TestDrawingTools::textFitsTheArea()
{
    QFETCH(QString, text);
    QFETCH(QRect, area);
    const QFont font(QStringLiteral("DejaVu Sans"));
    const int size = ToolText::fittingPointSize(text, font, area);
    QCOMPARE(size % 2, 0);
    QVERIFY(size >= 8);
    // If 8 points fit, the answer must be the largest even size that does: for 24, text at 24 fits
    // and at 26 does not. If even 8 is too big, 8 is still returned.
    if (fitsAt(text, font, area, 8)) {
        QVERIFY(fitsAt(text, font, area, size));
        QVERIFY2(!fitsAt(text, font, area, size + 2), qPrintable(QString::number(size)));
    } else {
        QCOMPARE(size, 8);
    }

    // The tool writes at that size into the area.
    ToolText tool(&m_settings, nullptr);
    TextSettings settings;
    settings.font = font;
    settings.fillingMode = 0;
    tool.onTextAttributesChanged(settings);
    DialogAnswerer answerer;
    answerText(answerer, text);
    QPoint start = area.topLeft();
    // bottomRight is the last pixel inside: a 120 x 40 area at the origin ends at (119, 39), and
    // the 0 x 0 area at (50, 50) ends at (49, 49), above and left of its start.
    QPoint to = area.bottomRight();
    bool changed = false;
    const ImagePiece piece = tool.finish(nullptr, start, to, &changed);
    QVERIFY(changed);
    QVERIFY(piece.valid);
    // At 8 points the text may be larger than the area, so the bounds below cannot be expected to
    // hold.
    if (size <= 8)
        return;
    const QRect grown = area.adjusted(-size / 2, -size / 2, size / 2, size / 2);
    QVERIFY(grown.contains(piece.picture.boundingRect()));
    // Replaying the 6000 x 4000 areas pixel by pixel would take too long; their bounds have been
    // checked already.
    if (area.width() > 400)
        return;
    // Replayed, the letters stay inside the area too.
    const QImage image = burnt(piece, QSize(area.right() + 40, area.bottom() + 40));
    int inside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 200 && qRed(image.pixel(x, y)) < 100) {
                QVERIFY2(area.contains(x, y), qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
                ++inside;
            }
        }
    }
    // The blank row has no letters to find, so it passes without a dark pixel.
    QVERIFY(inside > 0 || text.trimmed().isEmpty());
}

void TestDrawingTools::textWithAFamilyNotInstalled()
{
    // The test means something only while this family is really absent and Qt has to pick a
    // substitute.
    QVERIFY(!QFontDatabase().families().contains(QStringLiteral("No Such Family 0x51")));
    ToolText text(&m_settings, nullptr);
    TextSettings settings;
    settings.font = QFont(QStringLiteral("No Such Family 0x51"), 18);
    text.onTextAttributesChanged(settings);
    DialogAnswerer answerer;
    answerText(answerer, QStringLiteral("fallback"));
    QPoint start(0, 0);
    QPoint to(90, 90);
    bool changed = false;
    const ImagePiece piece = text.finish(nullptr, start, to, &changed);
    QVERIFY(changed);
    QVERIFY(paintedInRow(burnt(piece), 12, 0, 99) > 0);
    const int fit = ToolText::fittingPointSize(QStringLiteral("fallback"), settings.font,
                                               QRect(0, 0, 400, 100));
    // A wide range, because the substitute and its letter widths differ between machines.
    QVERIFY(fit > 8 && fit < 100);
}

LUMENHALL_TEST_MAIN(TestDrawingTools)
#include "tst_drawingtools.moc"
