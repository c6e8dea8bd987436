/*
 * Drives the image editor as a user would, with clicks and drags on its real widgets, and checks
 * what comes out: result pixels, link areas, undo history, zoom and previews. Most window tests
 * build an Editor, pick a tool by its toolbar button, drag on the canvas and then read the result
 * back from the controller or from a grab of the scroll area. Tests that need no window talk to a
 * bare ImageController or ImageEditWidget instead. Slots ending in _data supply the rows for the
 * slot of the same name. At 100 % a canvas point equals a picture pixel, which many of the
 * expected coordinates rest on.
 */
#include "addlinkdialog.h"
#include "dialoganswerer.h"
#include "iconchangingbutton.h"
#include "ilinkselector.h"
#include "ilinkselectorwidget.h"
#include "imagecontroller.h"
#include "imageeditorwidgets.h"
#include "croptool.h"
#include "toolbarminimal.h"
#include "toolbrush.h"
#include "tooleraser.h"
#include "toolline.h"
#include "toollinker.h"
#include "toolregistry.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

// Links typed in as web addresses: the link source a test hands the editor.
class TypedLinkWidget : public ILinkSelectorWidget
{
    Q_OBJECT
public:
    using ILinkSelectorWidget::ILinkSelectorWidget;
    // The text is kept exactly as given and handed back by link(), so a test can compare it with
    // what it typed.
    void setLink(const QString &link) override { m_link = link; }
    QString link() override { return m_link; }
    void onButtonClicked() override {}

private:
    QString m_link;
};

class TypedLinkSelector : public ILinkSelector
{
    Q_OBJECT
public:
    StatePixmaps icon() override { return StatePixmaps(); }
    QString title() override { return QStringLiteral("Web address"); }
    QString shortName() override { return QStringLiteral("Web"); }
    // The new widget belongs to the parent passed in, which deletes it; the selector keeps no
    // pointer to it.
    ILinkSelectorWidget *createWidget(QWidget *parent) override { return new TypedLinkWidget(parent); }
    bool acceptsLink(const QString &link) override { return link.startsWith(QStringLiteral("https://")); }
    // Returns true without touching the string, so a typed link reaches the editor unchanged.
    bool fixLink(QString &) override { return true; }
    void openLink(const QString &, QWidget *) override {}
};

namespace {

// ARGB32 matters here: QImage comparison also compares the format, and resultImage() is expected
// in ARGB32, so an image in another format would differ even with equal colours. The fill is
// needed because a new QImage has uninitialised pixels.
QImage filled(int w, int h, QColor colour = Qt::white)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The editor in a window of its own, shown offscreen at a fixed size.
struct Editor
{
    // The order of these three fields matters. Members are destroyed in reverse, so the window
    // goes first, then the controller, and the selector last, since the controller's parameters
    // hold a plain pointer to it. Because the window goes before the controller, the destructor
    // must first take the editor widget out of it, or the window would delete that widget as its
    // child.
    TypedLinkSelector selector;
    std::unique_ptr<ImageController> controller;
    std::unique_ptr<QWidget> window;

    // Leaves the editor laid out and exposed, so that mouse positions, mapTo() and grabs work on
    // final geometry. The default size is larger than most test pictures, which then fit without
    // scrolling at 100 %.
    explicit Editor(const QImage &image, QSize size = QSize(1000, 700))
        : window(new QWidget)
    {
        ImageEditorParams params;
        params.linkSelectors << &selector;
        controller.reset(new ImageController(params));
        controller->setImage(image);
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(controller->widget());
        window->resize(size);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    ~Editor()
    {
        // As the hosts do: the widget goes back to the controller, which deletes it.
        if (controller->widget())
            controller->widget()->setParent(nullptr);
    }
    ImageEditWidget *canvas() const { return controller->canvas(); }
    // Finds the tool by its type, then goes through the toolbar button that carries the tool's id,
    // so the click path is tested along with the tool. It returns void because QVERIFY and
    // QCOMPARE leave the function with a plain return.
    template <class Tool> void chooseTool()
    {
        Tool *tool = controller->toolRegistry()->find<Tool>();
        QVERIFY(tool);
        const QString id = tool->id();
        QPushButton *button = controller->toolBar()->button(id);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(controller->toolBar()->currentToolId(), id);
    }
    // Looks the button up by object name at any depth below the editor widget. A name that matches
    // nothing gives null, and the callers use the result unchecked, so renaming a button in the
    // editor means changing the names here.
    QPushButton *button(const char *name) const
    {
        return controller->widget()->findChild<QPushButton *>(QString::fromLatin1(name));
    }
    // A stroke through the canvas in widget coordinates, as a person draws it.
    void drag(const QList<QPoint> &points)
    {
        // Needs at least one point. The last point is sent twice, as a move and as the release, so
        // a tool that follows only moves and one that reads the release both end at the same
        // place. Points are canvas pixels: after zooming to 200 %, (100, 50) would mean picture
        // pixel (50, 25).
        QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, points.first());
        for (int i = 1; i < points.size(); ++i)
            QTest::mouseMove(canvas(), points.at(i));
        QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, points.last());
    }
    // Sets the zoom on the canvas itself, without the zoom buttons, so a test can ask for a scale
    // that no single click reaches.
    void zoomTo(ScaleMode mode, int scale) { canvas()->scaleChanged(mode, scale); }
    // What the scroll area shows, as the screen gets it.
    QImage shown() const
    {
        // Grabbing the viewport gives the visible part of the canvas, with the viewport's own
        // origin. A canvas point must therefore go through mapTo(viewport) before it is looked up
        // in this image.
        QWidget *view = controller->scrollArea()->viewport();
        return view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }
};

// Compares channel by channel, alpha included, for pixels that went through scaling. With the
// default tolerance 252 matches 255 and 251 does not.
bool sameColour(QRgb a, QRgb b, int tolerance = 3)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance && qAbs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

// Counts pixels that differ from the colour in any bit, with no tolerance. A null image has no
// pixels and gives 0, so check the size separately where that matters.
int countNot(const QImage &image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != colour;
    return n;
}

// Link and title are both filled in, so tests that care just about the area can pass a rectangle
// alone.
ImageLink link(QRect rect, const QString &to = QStringLiteral("https://example.org/a"))
{
    ImageLink l;
    l.rect = rect;
    l.link = to;
    l.title = QStringLiteral("t");
    return l;
}

} // namespace

// QtTest runs the private slots in the order declared here, calling a _data slot first to fill the
// table for its test. A new test must be declared in this section to run at all. The class has no
// fields, so no test can depend on what an earlier one left in it.
class TestImageController : public QObject
{
    Q_OBJECT
private slots:
    void opensAPicture();
    void refusesWhatCannotBeEdited_data();
    void refusesWhatCannotBeEdited();
    void picturesOfEveryKind_data();
    void picturesOfEveryKind();
    void strokeThroughTheWindow();
    void eraserKeepsThePicture();
    void strokesOutsideAndOddMouse();
    void historyOfStrokes();
    void turnsAreSteps();
    void turnedLinks();
    void linkThroughTheWindow();
    void crop_data();
    void crop();
    void historyBudget();
    void snapping_data();
    void snapping();
    void zoomSteps();
    void fitNeverGivesZero();
    void shownAtScales_data();
    void shownAtScales();
    void cacheStaysWindowSized();
    void gridLinesOnNodes_data();
    void gridLinesOnNodes();
    void hostileLinks();
    void preview_data();
    void preview();
    void widgetGoneWithItsDialog();
};

void TestImageController::opensAPicture()
{
    // A picture just opened has no steps to undo or redo, but can already be turned.
    Editor e(filled(640, 480, QColor(10, 200, 30)));
    QVERIFY(!e.button("undo")->isEnabled());
    QVERIFY(!e.button("redo")->isEnabled());
    for (const char *name : {"turnLeft", "turnRight", "turnAround"})
        QVERIFY(e.button(name)->isEnabled());
    const QImage result = e.controller->resultImage();
    QCOMPARE(result.size(), QSize(640, 480));
    QCOMPARE(result.format(), QImage::Format_ARGB32);
    QCOMPARE(result, filled(640, 480, QColor(10, 200, 30)));
    // Layer 0 holds the picture and layer 1 above it takes the strokes, which is why 1 is the
    // current layer. The parentheses around the list keep its comma from splitting the macro's
    // arguments.
    QCOMPARE(e.canvas()->imagePackage().layerIds(), (QList<int>{0, 1}));
    QCOMPARE(e.canvas()->imagePackage().layer(1).name, QStringLiteral("addit"));
    QCOMPARE(e.canvas()->currentLayerId(), 1);
    QCOMPARE(e.canvas()->scale(), 100);
}

void TestImageController::refusesWhatCannotBeEdited_data()
{
    QTest::addColumn<QImage>("image");
    QTest::newRow("null") << QImage();
    // Qt makes a null image of a zero size too, so this row checks that both ways of getting one
    // are refused alike.
    QTest::newRow("empty") << QImage(0, 0, QImage::Format_ARGB32);
    // 75 MB as one bit a pixel, 2.4 GB as ARGB32: refused before the copy is tried.
    QImage huge(30000, 20000, QImage::Format_Mono);
    QTest::newRow("no ARGB32 copy") << huge;
}

// Refusal must leave the controller usable: the result and the preview are null, a reason is
// given, strokes record nothing, and the next good picture clears the reason.
void TestImageController::refusesWhatCannotBeEdited()
{
    QFETCH(QImage, image);
    // The braces are needed. With round brackets the line would declare a function named
    // controller instead of creating an object.
    ImageController controller{ImageEditorParams()};
    controller.setImage(image);
    QVERIFY(controller.resultImage().isNull());
    QVERIFY(controller.previewPixmap(QSize(256, 256)).isNull());
    QVERIFY(!controller.refusal().isEmpty());
    // Strokes on nothing are refused too.
    controller.onMousePressed(QPoint(1, 1));
    controller.onMouseReleased(QPoint(5, 5));
    QVERIFY(controller.resultImage().isNull());
    QCOMPARE(controller.history().size(), 0);
    // A picture set afterwards opens normally.
    controller.setImage(filled(20, 10));
    QCOMPARE(controller.resultImage().size(), QSize(20, 10));
    QVERIFY(controller.refusal().isEmpty());
}

// Each row holds the arguments for the convert program and the output file. A prefix such as
// PNG64: or PNG8: tells convert which kind of PNG to write and is not part of the file name.
void TestImageController::picturesOfEveryKind_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    const QString gradient = QStringLiteral("gradient:red-blue");
    QTest::newRow("16-bit with alpha")
        << QStringList{"-size", "40x30", gradient, "-alpha", "set", "-channel", "A", "-fx",
                       "i/w", "+channel", "-depth", "16"} << "PNG64:a.png";
    QTest::newRow("palette with transparency")
        << QStringList{"-size", "40x30", "xc:none", "-fill", "red", "-draw",
                       "rectangle 5,5 20,20"} << "PNG8:b.png";
    QTest::newRow("grayscale") << QStringList{"-size", "40x30", "gradient:black-white",
                                              "-type", "Grayscale"} << "c.png";
    QTest::newRow("CMYK JPEG") << QStringList{"-size", "40x30", gradient, "-colorspace", "CMYK"}
                               << "d.jpg";
    QTest::newRow("1 x 1") << QStringList{"-size", "1x1", "xc:#336699"} << "e.png";
    QTest::newRow("1 x 10000") << QStringList{"-size", "1x10000", gradient} << "f.png";
}

// Makes a real file, loads it through Qt and expects the editor to give back exactly Qt's own
// ARGB32 conversion, pixel for pixel.
void TestImageController::picturesOfEveryKind()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QTemporaryDir dir;
    QProcess convert;
    convert.setWorkingDirectory(dir.path());
    convert.start(QStringLiteral("/usr/bin/convert"), arguments << file);
    // Needs the convert program at the path above. If it cannot be started, waitForFinished()
    // returns false and the row fails rather than being skipped.
    QVERIFY(convert.waitForFinished(60000));
    QCOMPARE(convert.exitCode(), 0);
    // Takes the part after the last colon: "PNG64:a.png" becomes "a.png", while "c.png" has no
    // colon and stays whole.
    const QImage source(dir.filePath(file.section(QLatin1Char(':'), -1)));
    QVERIFY(!source.isNull());
    ImageController controller{ImageEditorParams()};
    controller.setImage(source);
    const QImage result = controller.resultImage();
    QCOMPARE(result.format(), QImage::Format_ARGB32);
    QCOMPARE(result, source.convertToFormat(QImage::Format_ARGB32));
}

void TestImageController::strokeThroughTheWindow()
{
    Editor e(filled(200, 150));
    e.chooseTool<ToolLine>();
    e.drag({QPoint(10, 75), QPoint(100, 75), QPoint(190, 75)});
    const QImage result = e.controller->resultImage();
    // qGray() runs from 0 for black to 255 for white, so a value under 100 means the dark stroke
    // covers this pixel. The next check, 55 pixels above the line, shows that the rest stayed
    // white.
    QVERIFY(qGray(result.pixel(100, 75)) < 100);
    QCOMPARE(result.pixel(100, 20), qRgb(255, 255, 255));
    // The picture's own layer is untouched; the stroke went into the layer above it.
    QCOMPARE(e.canvas()->imagePackage().layer(0).image, filled(200, 150));
    QVERIFY(e.button("undo")->isEnabled());
    QCOMPARE(e.controller->history().size(), 1);
    // What the window shows has it too.
    const QImage shown = e.shown();
    // The canvas is smaller than the window here and need not start at the viewport's corner, so
    // the probe point is mapped once and then used for every grab below.
    const QPoint at = e.canvas()->mapTo(e.controller->scrollArea()->viewport(), QPoint(100, 75));
    QVERIFY(qGray(shown.pixel(at)) < 100);
    QTest::mouseClick(e.button("undo"), Qt::LeftButton);
    QCOMPARE(e.controller->resultImage(), filled(200, 150));
    QCOMPARE(e.shown().pixel(at), qRgb(255, 255, 255));
    QTest::mouseClick(e.button("redo"), Qt::LeftButton);
    // Redo must bring back the very same pixels, not merely a similar line.
    QCOMPARE(e.controller->resultImage(), result);
    QVERIFY(qGray(e.shown().pixel(at)) < 100);
    // An eraser stroke shows at once where it went.
    e.chooseTool<ToolEraser>();
    e.drag({QPoint(90, 75), QPoint(100, 75), QPoint(110, 75)});
    // This checks the grab and not the result image, so it fails if the erased pixels are right in
    // the layer but the canvas goes on showing the old stroke.
    QCOMPARE(e.shown().pixel(at), qRgb(255, 255, 255));
}

void TestImageController::eraserKeepsThePicture()
{
    // Yellow rather than white, so that an eraser which painted white instead of clearing the
    // stroke layer would be noticed.
    Editor e(filled(200, 150, Qt::yellow));
    e.chooseTool<ToolLine>();
    e.drag({QPoint(10, 75), QPoint(190, 75)});
    const QImage drawn = e.controller->resultImage();
    e.chooseTool<ToolEraser>();
    QList<QPoint> points;
    // 51 points, 4 pixels apart, sweep the whole width and so cover the line from 10 to 190 with
    // room to spare at both ends.
    for (int x = 0; x <= 200; x += 4)
        points << QPoint(x, 75);
    e.drag(points);
    QCOMPARE(e.controller->resultImage(), filled(200, 150, Qt::yellow));
    // The whole sweep counts as one step, next to the line's own, so a single undo brings the line
    // back complete.
    QCOMPARE(e.controller->history().size(), 2);
    QTest::mouseClick(e.button("undo"), Qt::LeftButton);
    QCOMPARE(e.controller->resultImage(), drawn);
}

void TestImageController::strokesOutsideAndOddMouse()
{
    Editor e(filled(100, 80));
    e.chooseTool<ToolLine>();
    // A release with no press before it draws nothing.
    QTest::mouseRelease(e.canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // A release alone must not leave an empty step behind, or undo would become enabled with
    // nothing to take back.
    QCOMPARE(e.controller->history().size(), 0);
    // A stroke running off the canvas on both sides, to negative points.
    e.drag({QPoint(50, 40), QPoint(-300, -200), QPoint(900, 700)});
    QCOMPARE(e.controller->resultImage().size(), QSize(100, 80));
    QCOMPARE(e.controller->history().size(), 1);
    // Zooming in the middle of a stroke keeps it in picture pixels.
    QTest::mousePress(e.canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseClick(e.controller->widget()->findChild<QPushButton *>("zoomIn"), Qt::LeftButton);
    // One wheel notch, an angle delta of 120, sent while the left button is still down. The button
    // click before it took the scale from 100 to 110, and the notch takes it to 114.
    QWheelEvent wheel(QPointF(10, 10), e.canvas()->mapToGlobal(QPoint(10, 10)), QPoint(),
                      QPoint(0, 120), Qt::LeftButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(e.canvas(), &wheel);
    QCOMPARE(e.canvas()->scale(), 114);
    // At 114 % the canvas point (114, 91) is about picture point (100, 80), so the line ends at
    // the bottom right corner and pixel (99, 79) must be dark. Zooming must neither end the stroke
    // nor split it, hence two steps in all.
    QTest::mouseRelease(e.canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(114, 91));
    QCOMPARE(e.controller->history().size(), 2);
    QVERIFY(qGray(e.controller->resultImage().pixel(99, 79)) < 160);
}

// Position counts the steps in force: 2 after A and C, 0 when all is undone.
void TestImageController::historyOfStrokes()
{
    Editor e(filled(200, 100));
    e.chooseTool<ToolLine>();
    const auto draw = [&](int y) { e.drag({QPoint(10, y), QPoint(190, y)}); };
    draw(10);   // A
    const QImage a = e.controller->resultImage();
    draw(30);   // B
    QTest::mouseClick(e.button("undo"), Qt::LeftButton);
    QCOMPARE(e.controller->resultImage(), a);
    draw(50);   // C
    // Drawing C after undoing B throws B away. The history is then A and C with nothing to redo,
    // and the next undo leads back to A.
    QCOMPARE(e.controller->history().size(), 2);
    QCOMPARE(e.controller->history().position(), 2);
    QVERIFY(!e.button("redo")->isEnabled());
    QTest::mouseClick(e.button("undo"), Qt::LeftButton);
    QCOMPARE(e.controller->resultImage(), a);
    QTest::mouseClick(e.button("undo"), Qt::LeftButton);
    QCOMPARE(e.controller->resultImage(), filled(200, 100));
    QVERIFY(!e.button("undo")->isEnabled());
    // Undo with nothing left does nothing.
    e.controller->onUndo();
    // A jump of five steps back from position 0 must stop at 0 instead of going negative.
    e.controller->changeInHistoryPos(-5);
    QCOMPARE(e.controller->history().position(), 0);
}

void TestImageController::turnsAreSteps()
{
    Editor e(filled(200, 100));
    e.chooseTool<ToolLine>();
    e.drag({QPoint(10, 10), QPoint(190, 10)});
    const QImage stroked = e.controller->resultImage();
    QTest::mouseClick(e.button("turnLeft"), Qt::LeftButton);
    const QImage turned = e.controller->resultImage();
    // A quarter turn swaps the sides, so 200 x 100 becomes 100 x 200.
    QCOMPARE(turned.size(), QSize(100, 200));
    // Undo takes back the turn alone, keeping the stroke.
    QTest::mouseClick(e.button("undo"), Qt::LeftButton);
    QCOMPARE(e.controller->resultImage(), stroked);
    QTest::mouseClick(e.button("redo"), Qt::LeftButton);
    QCOMPARE(e.controller->resultImage(), turned);
    // Four turns of each kind bring the picture back.
    for (const char *name : {"turnRight", "turnAround", "turnAround"})
        QTest::mouseClick(e.button(name), Qt::LeftButton);
    // Left, right and two half turns add up to -90 + 90 + 180 + 180 = 360 degrees, so the stroked
    // picture is back. The steps are the stroke and four turns, 5 in all; undoing and redoing the
    // first turn added none.
    QCOMPARE(e.controller->resultImage(), stroked);
    QCOMPARE(e.controller->history().size(), 5);
}

void TestImageController::turnedLinks()
{
    Editor e(filled(200, 100));
    // QRect built from two points includes both corners, so this area is 30 x 10 pixels. In a
    // picture 200 wide a left turn sends (x, y) to (y, 199 - x): (10, 20) goes to (20, 189) and
    // (39, 29) to (29, 160), which gives the rectangle expected below. Being off by one at the
    // edge would show at once.
    const QRect first(QPoint(10, 20), QPoint(39, 29));
    e.controller->setLinks({link(first)});
    QTest::mouseClick(e.button("turnLeft"), Qt::LeftButton);
    QCOMPARE(e.controller->resultImage().size(), QSize(100, 200));
    QCOMPARE(e.controller->links().first().rect, QRect(QPoint(20, 160), QPoint(29, 189)));
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(e.button("turnLeft"), Qt::LeftButton);
    // Four left turns must return the exact rectangle, so no rounding or shift may build up from
    // turn to turn.
    QCOMPARE(e.controller->links().first().rect, first);
    QTest::mouseClick(e.button("turnRight"), Qt::LeftButton);
    // A right turn in a picture 100 high sends (x, y) to (99 - y, x), so (10, 20) goes to (79, 10)
    // and (39, 29) to (70, 39).
    QCOMPARE(e.controller->links().first().rect, QRect(QPoint(70, 10), QPoint(79, 39)));
    QTest::mouseClick(e.button("turnAround"), Qt::LeftButton);
    QCOMPARE(e.controller->links().first().rect, QRect(QPoint(20, 160), QPoint(29, 189)));
    // Undo gives the areas of the state shown.
    QTest::mouseClick(e.button("undo"), Qt::LeftButton);
    QCOMPARE(e.controller->links().first().rect, QRect(QPoint(70, 10), QPoint(79, 39)));
    QCOMPARE(e.controller->resultImage().size(), QSize(100, 200));
}

void TestImageController::linkThroughTheWindow()
{
    Editor e(filled(200, 100));
    e.chooseTool<ToolLinker>();
    // The answers are queued before the drag because the dialogs come up in response to it. The
    // first answer fills in the link dialog and accepts it, the second types the title.
    DialogAnswerer answerer;
    answerer
        .handle([](QDialog *dialog) {
            auto *links = qobject_cast<AddLinkDialog *>(dialog);
            QVERIFY(links);
            links->setLink(QStringLiteral("https://example.org/place"));
            links->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        })
        .enterText(QString(5000, QLatin1Char('T')));
    e.drag({QPoint(20, 20), QPoint(80, 60)});
    // Links are read only after both dialogs are dealt with. On failure the message names the last
    // dialog seen and how many there were, which tells a missing dialog from an unexpected one.
    QVERIFY2(answerer.waitUntilAnswered(), qPrintable(answerer.lastSeen().className + answerer.lastSeen().title + QString::number(answerer.seen().size())));
    QCOMPARE(e.controller->links().size(), 1);
    QCOMPARE(e.controller->links().first().link, QStringLiteral("https://example.org/place"));
    QCOMPARE(e.controller->links().first().title.size(), 5000);
    // A link edit is a step of its own, and changes no pixels.
    QCOMPARE(e.controller->resultImage(), filled(200, 100));
    QCOMPARE(e.controller->history().size(), 1);
    QTest::mouseClick(e.button("undo"), Qt::LeftButton);
    QVERIFY(e.controller->links().isEmpty());
    QTest::mouseClick(e.button("redo"), Qt::LeftButton);
    QCOMPARE(e.controller->links().size(), 1);
    // The title shows as the tool tip over the area.
    QTest::mouseMove(e.canvas(), QPoint(50, 40));
    // Polls while events run, so the tool tip may be set some time after the move. The point (50,
    // 40) lies inside the area dragged from (20, 20) to (80, 60).
    QTRY_COMPARE(e.canvas()->toolTip().size(), 5000);
}

// The expected areas are in the coordinates of the cropped picture: moved by the frame's corner,
// cut to the new picture, and dropped if nothing is left.
void TestImageController::crop_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<QRect>>("links");
    // A frame from (10, 10) to (110, 60) over the areas (0,0)-(30,30) and (150,80)-(170,90).
    QTest::newRow("inside") << QPoint(10, 10) << QPoint(110, 60) << QSize(100, 50)
                            << QList<QRect>{QRect(QPoint(0, 0), QPoint(20, 20))};
    // The frame is cut to the 200 x 100 picture first, leaving 200 - 150 = 50 by 100 - 70 = 30.
    // The second area moves by (-150, -70) to (0, 10)-(20, 20), and the first is gone.
    QTest::newRow("past the edge") << QPoint(150, 70) << QPoint(400, 300) << QSize(50, 30)
                                   << QList<QRect>{QRect(QPoint(0, 10), QPoint(20, 20))};
    // The frame misses the picture, so nothing is cut and both areas stay as they were.
    QTest::newRow("wholly outside") << QPoint(300, 300) << QPoint(400, 400) << QSize(200, 100)
                                    << QList<QRect>{QRect(QPoint(0, 0), QPoint(30, 30)),
                                                    QRect(QPoint(150, 80), QPoint(170, 90))};
}

void TestImageController::crop()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QSize, size);
    QFETCH(QList<QRect>, links);
    Editor e(filled(200, 100, Qt::cyan));
    // Setting links this way records no step, so the history count checked further down belongs to
    // the crop alone.
    e.controller->setLinks({link(QRect(QPoint(0, 0), QPoint(30, 30))),
                            link(QRect(QPoint(150, 80), QPoint(170, 90)))});
    e.chooseTool<CropTool>();
    e.drag({from, (from + to) / 2, to});
    // Polls because the crop may be applied after the release event. The short wait and the second
    // check that follow would catch a crop applied twice, which would shrink the picture again.
    QTRY_COMPARE(e.controller->resultImage().size(), size);
    QTest::qWait(50);
    QCOMPARE(e.controller->resultImage().size(), size);
    QList<QRect> rects;
    for (const ImageLink &l : e.controller->links())
        rects << l.rect;
    QCOMPARE(rects, links);
    const bool cropped = size != QSize(200, 100);
    // Recorded once, as one step; nothing recorded when nothing was cut.
    QCOMPARE(e.controller->history().size(), cropped ? 1 : 0);
    // The crop frame is a helper on the canvas and none of its lines may end up in the result.
    QVERIFY(countNot(e.controller->resultImage(), QColor(Qt::cyan).rgba()) == 0);
    if (cropped) {
        QTest::mouseClick(e.button("undo"), Qt::LeftButton);
        QCOMPARE(e.controller->resultImage(), filled(200, 100, Qt::cyan));
        // Undo restores the areas along with the pixels, including the one the crop had dropped.
        QCOMPARE(e.controller->links().size(), 2);
        QTest::mouseClick(e.button("redo"), Qt::LeftButton);
        QCOMPARE(e.controller->resultImage().size(), size);
    }
}

void TestImageController::historyBudget()
{
    ImageController controller{ImageEditorParams()};
    // Limits are given as steps, then bytes. Five turns against a limit of three drop the two
    // oldest steps, and the position stays at the newest.
    controller.setHistoryLimits(3, -1);
    controller.setImage(filled(400, 300));
    controller.widget();
    for (int i = 0; i < 5; ++i)
        controller.onRotateRight();
    QCOMPARE(controller.history().size(), 3);
    QCOMPARE(controller.history().position(), 3);
    // A byte budget smaller than one stroke keeps only the newest step.
    ImageController small{ImageEditorParams()};
    small.setHistoryLimits(100, 1000);
    small.setImage(filled(400, 300));
    // Selects the brush by its button without a window being shown; the strokes below go straight
    // to the controller's mouse methods.
    small.toolBar()->button(small.toolRegistry()->find<ToolBrush>()->id())->click();
    // Draws seven strokes, at y = 20, 60 and so on up to 260. Each exceeds the 1000 bytes alone,
    // yet the newest must survive, or the last stroke could not be undone.
    for (int y = 20; y < 300; y += 40) {
        small.onMousePressed(QPoint(0, y));
        small.onMouseMoved(QPoint(399, y));
        small.onMouseReleased(QPoint(399, y));
    }
    QCOMPARE(small.history().size(), 1);
    // The stroke keeps only the region it changed, not a whole layer.
    QVERIFY(small.history().bytes() < 400 * 300 * 4 / 4);
    // The default budget: half the decoded picture, at least 64 MiB.
    ImageController defaults{ImageEditorParams()};
    defaults.setImage(filled(10, 10));
    // The picture decodes to 10 * 10 * 4 = 400 bytes, half of which is far below the floor, so the
    // floor of 64 MiB applies.
    QCOMPARE(defaults.history().maxBytes(), qint64(64) << 20);
    QCOMPARE(defaults.history().maxSteps(), 100);
}

// The rows hold for a grid step of 50, which the test leaves as the grid widget has it. 74 / 50 =
// 1.48 rounds to node 1 and 126 / 50 = 2.52 to node 3, giving (50, 150). Exact halves such as 75 /
// 50 = 1.5 go up to the next node.
void TestImageController::snapping_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("start");
    QTest::newRow("nearest node") << QPoint(74, 126) << QPoint(50, 150);
    QTest::newRow("halves go up") << QPoint(75, 25) << QPoint(100, 50);
    QTest::newRow("negative") << QPoint(-74, -126) << QPoint(-50, -150);
}

void TestImageController::snapping()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, start);
    Editor e(filled(300, 300));
    auto *grid = e.controller->widget()->findChild<SupportGridWidget *>();
    grid->setChecked(true);
    QTest::mouseClick(grid->findChild<QCheckBox *>("bindToNodes"), Qt::LeftButton);
    // Both settings must have reached the controller before the press, since otherwise the start
    // point would stay where the mouse was.
    QVERIFY(e.controller->gridSettings().enabled && e.controller->gridSettings().bindToNodes);
    e.chooseTool<ToolLine>();
    // Calls the controller directly, so the negative row can press at a point outside the canvas.
    e.controller->onMousePressed(press);
    // The stroke in progress is read before the release, while the canvas still holds it as a
    // separate piece. The margin of 3 pixels allows for edges of the bounding box and is far
    // smaller than the 24 or 25 pixels between press and node.
    const QRect bounds = e.canvas()->additionalPiece().picture.boundingRect();
    QVERIFY2(bounds.adjusted(-3, -3, 3, 3).contains(start), qPrintable(QString("%1,%2 %3x%4")
             .arg(bounds.x()).arg(bounds.y()).arg(bounds.width()).arg(bounds.height())));
    e.controller->onMouseReleased(press);
}

void TestImageController::zoomSteps()
{
    Editor e(filled(640, 480));
    QCOMPARE(e.canvas()->size(), QSize(640, 480));
    QTest::mouseClick(e.controller->widget()->findChild<QPushButton *>("zoomIn"), Qt::LeftButton);
    QCOMPARE(e.canvas()->scale(), 110);
    // The canvas widget grows with the zoom: 640 * 1.1 = 704 and 480 * 1.1 = 528.
    QCOMPARE(e.canvas()->size(), QSize(704, 528));
    e.zoomTo(CustomScale, 2800);
    e.canvas()->scaleIncr(10);
    // The scale stops at 3000 %, where 640 picture pixels are 19200 canvas pixels wide. A request
    // for 0 is raised to 1, so dividing by the scale stays possible.
    QCOMPARE(e.canvas()->scale(), 3000);
    QCOMPARE(e.canvas()->width(), 19200);
    e.zoomTo(CustomScale, 0);
    QCOMPARE(e.canvas()->scale(), 1);
    QTest::mouseClick(e.controller->widget()->findChild<QPushButton *>("originalSize"),
                      Qt::LeftButton);
    QCOMPARE(e.canvas()->scale(), 100);
}

void TestImageController::fitNeverGivesZero()
{
    ImageEditWidget canvas;
    canvas.resize(QSize(800, 600));
    canvas.setImagePackage(ImagePackage(filled(1000, 500)), FitToWindow, 0, false);
    // The width allows 800 / 1000 = 80 % and the height 600 / 500 = 120 %; the smaller one wins so
    // that the whole picture fits.
    QCOMPARE(canvas.scale(), 80);
    // Over a hundred times wider than the view: 1 %, never 0.
    canvas.setImagePackage(ImagePackage(filled(100000, 2)), FitToWindow, 0, false);
    QCOMPARE(canvas.scale(), 1);
    // At 1 % each canvas pixel stands for 100 picture pixels. The y of 100 lies beyond the
    // picture's height of 2, so the mapping is expected not to clamp.
    QCOMPARE(canvas.toPicture(QPoint(5, 1)), QPoint(500, 100));
}

void TestImageController::shownAtScales_data()
{
    // The mode travels as a plain int, which QtTest can store without a metatype declaration, and
    // is cast back in the test.
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("scale");
    QTest::newRow("fit") << int(FitToWindow) << 0;
    QTest::newRow("100 %") << int(CustomScale) << 100;
    QTest::newRow("400 %") << int(CustomScale) << 400;
    QTest::newRow("3000 %") << int(CustomScale) << 3000;
}

void TestImageController::shownAtScales()
{
    QFETCH(int, mode);
    QFETCH(int, scale);
    // Four quarters of different colours, and a black stroke along the top.
    QImage image = filled(640, 480, Qt::red);
    {
        QPainter p(&image);
        p.fillRect(320, 0, 320, 240, Qt::green);
        p.fillRect(0, 240, 320, 240, Qt::blue);
        p.fillRect(320, 240, 320, 240, Qt::yellow);
    }
    Editor e(image);
    e.chooseTool<ToolLine>();
    // Drawn at 100 %, before the zoom changes, so the stroke lies at the same picture pixels in
    // each row.
    e.drag({QPoint(0, 2), QPoint(639, 2)});
    e.zoomTo(ScaleMode(mode), scale);
    // Lets the layout and the scroll bar ranges follow the new zoom before their maximum is read;
    // the second call below lets the scrolled view settle before the grab.
    QCoreApplication::processEvents();
    // Read back from the canvas, because in the fit row the canvas works out the scale itself.
    const int s = e.canvas()->scale();
    QScrollArea *area = e.controller->scrollArea();
    // Look at the middle of the picture.
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum() / 2);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum() / 2);
    QCoreApplication::processEvents();
    const QImage shown = e.shown();
    QWidget *view = area->viewport();
    // Turns a picture point into a canvas point, then into a viewport point. Out of sight it
    // returns a fully transparent pixel, which the loop takes as a sign to skip. At 3000 % a point
    // 10 pixels from the centre is 300 screen pixels away and may well be hidden.
    const auto probe = [&](QPoint picturePoint) {
        const QPoint w(qRound(picturePoint.x() * s / 100.0), qRound(picturePoint.y() * s / 100.0));
        const QPoint v = e.canvas()->mapTo(view, w);
        return view->rect().contains(v) ? shown.pixel(v) : qRgba(0, 0, 0, 0);
    };
    for (const auto &[point, colour] :
         QList<QPair<QPoint, QRgb>>{{QPoint(310, 230), qRgb(255, 0, 0)},
                                    {QPoint(330, 230), qRgb(0, 255, 0)},
                                    {QPoint(310, 250), qRgb(0, 0, 255)},
                                    {QPoint(330, 250), qRgb(255, 255, 0)}}) {
        const QRgb got = probe(point);
        if (qAlpha(got) == 0)
            continue;   // not in sight at this scale
        QVERIFY2(sameColour(got, colour), qPrintable(QString::number(got, 16)));
    }
    // The results do not depend on the zoom.
    QCOMPARE(e.controller->resultImage().pixel(330, 250), qRgb(255, 255, 0));
    QVERIFY(qGray(e.controller->resultImage().pixel(300, 2)) < 60);
    const QPixmap preview = e.controller->previewPixmap(QSize(256, 256));
    // 640 x 480 scaled to fit 256 x 256 is 256 x 192, a factor of 0.4. Preview pixel (200, 150)
    // then comes from about (500, 375), in the yellow quarter; the wider tolerance allows for
    // scaling.
    QCOMPARE(preview.size(), QSize(256, 192));
    QVERIFY(sameColour(preview.toImage().pixel(200, 150), qRgb(255, 255, 0), 8));
}

// At 3000 % this canvas is 19200 x 14400 pixels, about 1.1 GB as ARGB32. The canvas must therefore
// cache no more than the part in view.
void TestImageController::cacheStaysWindowSized()
{
    Editor e(filled(640, 480), QSize(900, 700));
    e.zoomTo(CustomScale, 3000);
    QCoreApplication::processEvents();
    // The grab forces a paint, so the cache is filled before its rectangle is examined.
    e.shown();
    const QSize view = e.controller->scrollArea()->viewport()->size();
    QVERIFY(!e.canvas()->cacheRect().isEmpty());
    QVERIFY(e.canvas()->cacheRect().width() <= view.width());
    QVERIFY(e.canvas()->cacheRect().height() <= view.height());
    // Scrolled, the part in sight is still drawn.
    e.controller->scrollArea()->horizontalScrollBar()->setValue(10000);
    QCoreApplication::processEvents();
    const QImage shown = e.shown();
    // After scrolling, the cached part no longer covers the view, so a white centre shows that the
    // canvas drew the new part.
    QCOMPARE(shown.pixel(view.width() / 2, view.height() / 2), qRgb(255, 255, 255));
    QVERIFY(e.canvas()->cacheRect().width() <= view.width());
}

void TestImageController::gridLinesOnNodes_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("scale");
    // Three steps by five scales give fifteen rows. In the row name, %% prints a single percent
    // sign.
    for (int step : {10, 50, 300})
        for (int scale : {1, 8, 50, 100, 3000})
            QTest::addRow("step %d at %d %%", step, scale) << step << scale;
}

void TestImageController::gridLinesOnNodes()
{
    QFETCH(int, step);
    QFETCH(int, scale);
    ImageEditWidget canvas;
    canvas.resize(QSize(600, 400));
    canvas.setImagePackage(ImagePackage(filled(2000, 1500)), CustomScale, scale, false);
    SupportGridSettings grid;
    grid.enabled = true;
    grid.horStep = grid.vertStep = step;
    canvas.setSupportGrid(grid);
    // Only a window's worth is painted, whatever the zoom.
    const QRect part = QRect(0, 0, 600, 400) & canvas.rect();
    QImage out(part.size(), QImage::Format_ARGB32);
    out.fill(Qt::black);
    canvas.render(&out, QPoint(), QRegion(part));
    const auto green = [&](int x, int y) { return out.pixel(x, y) == qRgb(0, 255, 0); };
    // Line k at the canvas mapping of k steps: look for green in the column of node 1.
    const int x1 = qRound(scale * step / 100.0);
    // Rows whose first line falls outside the painted part, or whose lines are under 3 pixels
    // apart, check no line positions; for them the test only renders the canvas. Step 50 at 3000
    // %, with node 1 at x = 1500, is one of them.
    if (x1 < part.width() && x1 > 0 && scale * step / 100.0 >= 3) {
        bool found = false;
        for (int y = 0; y < part.height() && !found; ++y)
            found = green(x1, y);
        // One green pixel in the column is enough. In the column beside it green is allowed just
        // where the next vertical line lands there or where a horizontal line crosses, at rows
        // that are multiples of the spacing.
        QVERIFY(found);
        // And none beside it, when the lines are apart.
        for (int y = 0; y < part.height(); ++y)
            QVERIFY(!green(x1 + 1, y) || qRound(scale * 2 * step / 100.0) == x1 + 1
                    || y % qMax(1, qRound(scale * step / 100.0)) == 0);
    }
}

// The list must survive drawing, turning and undo without an entry being dropped, merged or
// corrected.
void TestImageController::hostileLinks()
{
    Editor e(filled(300, 200));
    QList<ImageLink> many;
    for (int i = 0; i < 10000; ++i)
        many << link(QRect(i % 300, i % 200, 5 + i % 40, 5 + i % 30));
    // The odd ones are an area reaching past the top left corner, one far outside the picture, an
    // empty one, one with its corners swapped, and one whose link is 100000 characters long.
    many << link(QRect(-50, -50, 10, 10)) << link(QRect(5000, 5000, 20, 20))
         << link(QRect(10, 10, 0, 0)) << link(QRect(QPoint(100, 100), QPoint(50, 40)))
         << link(QRect(0, 0, 30, 30), QString(100000, QLatin1Char('x')));
    e.controller->setLinks(many);
    e.shown();
    QCOMPARE(e.controller->links().size(), many.size());
    QTest::mouseClick(e.button("turnLeft"), Qt::LeftButton);
    QTest::mouseClick(e.button("undo"), Qt::LeftButton);
    // Undoing the turn must give back the odd rectangles exactly, the empty and swapped ones
    // included.
    QCOMPARE(e.controller->links(), many);
    const QPixmap preview = e.controller->previewPixmap(QSize(256, 256));
    QCOMPARE(preview.size(), QSize(300, 200));
    QCOMPARE(e.controller->resultImage(), filled(300, 200));
}

// A picture no higher than the requested box keeps its own size, even when it is much wider. The
// second row is higher, so it is scaled by 256 / 2000 to 256 x 128.
void TestImageController::preview_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("preview");
    QTest::newRow("low") << QSize(2000, 100) << QSize(2000, 100);
    QTest::newRow("large") << QSize(2000, 1000) << QSize(256, 128);
}

void TestImageController::preview()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, preview);
    ImageController controller{ImageEditorParams()};
    controller.setImage(filled(picture.width(), picture.height()));
    QCOMPARE(controller.previewPixmap(QSize(256, 256)).size(), preview);
}

// The layout makes the dialog the widget's parent, so the widget is deleted when the dialog leaves
// the inner scope. The controller must notice this and supply a living widget on the next call
// instead of the old pointer.
void TestImageController::widgetGoneWithItsDialog()
{
    ImageController controller{ImageEditorParams()};
    controller.setImage(filled(50, 40));
    {
        QDialog dialog;
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(controller.widget());
    }
    QWidget *again = controller.widget();
    QVERIFY(again);
    QVERIFY(MainImageEditorWidget::isAlive(again));
}

// Creates the application object that widgets need and runs the slots. The moc file is included
// afterwards because the Q_OBJECT classes are defined in this source file and not in a header.
QTEST_MAIN(TestImageController)
#include "tst_imagecontroller.moc"
