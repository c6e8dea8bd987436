/*
 * Runs an editing session: it builds the window when first needed, opens a picture as two layers
 * and leads the canvas's mouse events through the current tool. A press starts a stroke, moves ask
 * the tool for new pieces, and the release commits the last one and records at most one undo step.
 * Turns and crops record steps of their own. Methods that read a result finish pending work first,
 * then rebuild the window if the host has destroyed it. The widgets die with m_main, while the
 * registry and grid settings stay with the controller.
 */
#include "imagecontroller.h"

#include "croptool.h"
#include "iconchangingbutton.h"
#include "imageeditorresources.h"
#include "imageeditortranslator.h"
#include "imageeditorwidgets.h"
#include "statepixmaps.h"
#include "toolbarminimal.h"
#include "toollinker.h"
#include "toolregistry.h"
#include "tooltext.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString text(const char *sourceText)
{
    return ImageEditorTranslator::text("ImageController", sourceText);
}

// A name without a resource gives a null pixmap of size 0 x 0, and stepButton would then fix its
// button at that size.
QPixmap picture(const char *name)
{
    return QPixmap(QStringLiteral(":/imageeditor/") + QString::fromLatin1(name));
}

// Rounds to the nearest multiple of step, halves away from zero, in whole numbers. With step 10,
// 14 gives q = 2 and 10, 15 gives q = 3 and 20, and -15 gives q = -3 and -20. A step of 0 or less
// leaves the value alone, which also avoids a division by zero.
int snap(int v, int step)
{
    if (step <= 0)
        return v;
    const int q = 2 * v / step;
    return step * (q / 2 + q % 2);
}

} // namespace

// No widget is made here; buildWindow does that on the first call that needs one. The registry is
// a child of the controller, so the tools outlive any single window.
ImageController::ImageController(const ImageEditorParams &params, QObject *parent)
    : QObject(parent), m_params(params)
{
    registerImageEditorResources();
    m_registry = new ToolRegistry(this);
}

// The window is made without a parent, so it has to be deleted here unless its host has already
// done so. The QPointer is null in that case.
ImageController::~ImageController()
{
    if (m_main && MainImageEditorWidget::isAlive(m_main))
        delete m_main;
}

void ImageController::registerMaker()
{
    registerImageEditorMaker([](const ImageEditorParams &params, QObject *parent) -> IImageEditor * {
        return new ImageController(params, parent);
    });
}

// The steps apply at once. A byte count of 0 or less keeps the present byte limit for now and
// tells setImage to derive one from the picture's size.
void ImageController::setHistoryLimits(int steps, qint64 bytes)
{
    m_historySteps = steps;
    m_historyBytes = bytes;
    m_history.setLimits(steps, bytes > 0 ? bytes : m_history.maxBytes());
}

// Does nothing while a window exists. m_main is a QPointer and turns null when the host deletes
// the window, but m_canvas is a plain pointer that keeps its old value; this is how a rebuild is
// told from a first build. The old value is only compared, never followed. On a rebuild the window
// tools are not added again, because the registry still has them.
void ImageController::buildWindow()
{
    if (m_main)
        return;
    // Made anew after the host's dialog took the last one with it; the picture went too,
    // and a crop still queued for it has nothing left to cut.
    const bool again = m_canvas != nullptr;
    // This drops every queued slot call to the controller, not just the crop's.
    if (again)
        QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    // The old child widgets are gone, so their pointers are cleared before anything below can
    // reach them; currentTool and refreshHistoryButtons test for null.
    m_drawing = false;
    m_canvas = nullptr;
    m_toolBar = nullptr;
    m_undo = m_redo = nullptr;
    m_currentLayerId = -1;
    // The recorded steps belong to the picture that went with the old window.
    m_history.clear();
    m_main = new MainImageEditorWidget;
    m_main->setObjectName(QStringLiteral("ImageEditorMainWidget"));
    m_main->setWindowFlags(Qt::Widget);
    auto *row = new QHBoxLayout(m_main);

    auto *side = new QVBoxLayout;
    auto *buttons = new QHBoxLayout;
    // One base name gives three pictures: "rotleft" loads rotleft.png, rotleft_hover.png and
    // rotleft_pushed.png. The button starts disabled until setImage has opened a picture.
    const auto turnButton = [this](const char *base, const QString &tip, const char *name) {
        const QString b = QString::fromLatin1(base);
        const StatePixmaps pixmaps(picture((b + QStringLiteral(".png")).toLatin1()),
                                   picture((b + QStringLiteral("_hover.png")).toLatin1()),
                                   picture((b + QStringLiteral("_pushed.png")).toLatin1()),
                                   QPixmap());
        auto *button = new IconChangingButton(pixmaps, QSize(4, 4), m_main);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(tip);
        button->setFlat(true);
        button->setEnabled(false);
        return button;
    };
    m_turnLeft = turnButton("rotleft", text("Rotate 90 degrees counterclockwise"), "turnLeft");
    m_turnRight = turnButton("rotright", text("Rotate 90 degrees clockwise"), "turnRight");
    m_turnAround = turnButton("rot180", text("Rotate 180 degrees"), "turnAround");
    // These buttons take exactly the size of their picture and start disabled;
    // refreshHistoryButtons switches them from then on.
    const auto stepButton = [this](const char *file, const QString &tip, const char *name) {
        const QPixmap pixmap = picture(file);
        auto *button = new QPushButton(m_main);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(pixmap);
        button->setIconSize(pixmap.size());
        button->setFixedSize(pixmap.size());
        button->setFlat(true);
        button->setToolTip(tip);
        button->setEnabled(false);
        return button;
    };
    m_undo = stepButton("undo.png", text("Return one step before"), "undo");
    m_redo = stepButton("redo.png", text("Return one step next"), "redo");
    // The casts give the braced list a single element type, without which the loop does not
    // compile.
    for (QPushButton *button : {static_cast<QPushButton *>(m_turnLeft),
                                static_cast<QPushButton *>(m_turnRight),
                                static_cast<QPushButton *>(m_turnAround), m_undo, m_redo})
        buttons->addWidget(button);
    buttons->addStretch();
    side->addLayout(buttons);
    side->addSpacing(30);
    m_gridBox = new SupportGridWidget(text("Support grid"), m_main);
    m_gridBox->setObjectName(QStringLiteral("supportGrid"));
    m_gridBox->setSettings(m_grid);
    side->addWidget(m_gridBox);
    m_marker = new QLabel(m_main);
    m_marker->setAlignment(Qt::AlignCenter);
    side->addWidget(m_marker);

    // The window's own tools come before the tool bar that shows them.
    if (!again)
        m_registry->addWindowTools(m_params.linkSelectors);
    m_toolBar = new ToolbarMinimal(m_registry, m_main);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    auto *toolRow = new QHBoxLayout;
    toolRow->addWidget(new QLabel(text("Current tool:"), m_main));
    m_toolIcon = new QLabel(m_main);
    m_toolName = new QLabel(m_main);
    m_toolName->setObjectName(QStringLiteral("currentToolName"));
    toolRow->addWidget(m_toolIcon);
    toolRow->addWidget(m_toolName);
    toolRow->addStretch();
    side->addLayout(toolRow);
    side->addWidget(m_toolBar->attributesBox());
    side->addStretch();
    m_zoomBar = new ImageScaleWidget(m_main);
    m_zoomBar->setObjectName(QStringLiteral("zoomBar"));
    side->addWidget(m_zoomBar);
    row->addLayout(side);

    auto *area = new QVBoxLayout;
    area->setContentsMargins(0, 0, 0, 0);
    area->addWidget(m_toolBar);
    m_scrollArea = new ScrollAreaForImageWidget(m_main);
    m_scrollArea->setObjectName(QStringLiteral("imageScrollArea"));
    m_scrollArea->setBackgroundRole(QPalette::Dark);
    m_scrollArea->setAlignment(Qt::AlignCenter);
    m_canvas = new ImageEditWidget;
    m_canvas->setObjectName(QStringLiteral("imageCanvas"));
    m_scrollArea->setWidget(m_canvas);
    area->addWidget(m_scrollArea, 1);
    row->addLayout(area, 1);

    // Zoom is linked both ways: the bar changes the canvas, and the canvas reports its scale back
    // to the bar.
    connect(m_zoomBar, &ImageScaleWidget::scaleModeChangedSignal, m_canvas,
            &ImageEditWidget::scaleChanged);
    connect(m_zoomBar, &ImageScaleWidget::scaleIncrSignal, m_canvas, &ImageEditWidget::scaleIncr);
    connect(m_canvas, &ImageEditWidget::scaleChangedSignal, m_zoomBar,
            &ImageScaleWidget::scaleModeChanged);
    connect(m_scrollArea, &ScrollAreaForImageWidget::resized, m_canvas,
            QOverload<QSize>::of(&ImageEditWidget::resize));
    connect(m_scrollArea, &ScrollAreaForImageWidget::drawingAreaChanged, m_canvas,
            &ImageEditWidget::setDrawingArea);
    connect(m_canvas, &ImageEditWidget::mousePressed, this, &ImageController::onMousePressed);
    connect(m_canvas, &ImageEditWidget::mouseReleased, this, &ImageController::onMouseReleased);
    connect(m_canvas, &ImageEditWidget::mouseMoved, this, &ImageController::onMouseMoved);
    connect(m_undo, &QPushButton::clicked, this, &ImageController::onUndo);
    connect(m_redo, &QPushButton::clicked, this, &ImageController::onRedo);
    connect(m_turnAround, &QPushButton::clicked, this, &ImageController::onTurnAround);
    connect(m_turnLeft, &QPushButton::clicked, this, &ImageController::onRotateLeft);
    connect(m_turnRight, &QPushButton::clicked, this, &ImageController::onRotateRight);
    connect(m_toolBar, &ToolbarMinimal::toolChanged, this, &ImageController::onToolChanged);
    connect(m_toolBar, &ToolbarMinimal::cursorChanged, this, &ImageController::onCursorChanged);
    connect(m_gridBox, &SupportGridWidget::parametersChanged, this,
            &ImageController::onSupportGridChanged);
    // Queued, so that the cut is made only after onMouseReleased has finished with the canvas and
    // its links. finishPendingWork delivers it early when a result is read first.
    if (auto *crop = m_registry->find<CropTool>())
        connect(crop, &CropTool::crop, this, &ImageController::onCropImage, Qt::QueuedConnection);
    // The tool bar chose its tool before the connections above existed, so name, icon and cursor
    // are brought up to date by hand.
    onToolChanged();
    onCursorChanged();
}

// Before the tool bar exists the registry's own choice counts. May be null, which the callers
// check.
CommandTool *ImageController::currentTool() const
{
    return m_toolBar ? m_toolBar->currentTool() : m_registry->currentTool();
}

// Takes effect only when the grid is both enabled and binding. With both steps at 10, (14, 27)
// becomes (10, 30).
QPoint ImageController::snapped(QPoint point) const
{
    if (!m_grid.enabled || !m_grid.bindToNodes)
        return point;
    return QPoint(snap(point.x(), m_grid.horStep), snap(point.y(), m_grid.vertStep));
}

// Leaves the window open with an empty package, the reason on the marker label and all turn and
// history buttons disabled. The layer id of -1 makes onMousePressed ignore strokes until a picture
// is opened. Needs a built window, as it uses m_canvas unchecked.
void ImageController::refuse(const QString &why)
{
    m_refusal = why;
    qWarning().noquote() << "ImageController:" << why;
    m_canvas->setImagePackage(ImagePackage(), FullScale, 100, false);
    m_canvas->imagePackage() = ImagePackage();
    m_canvas->updateCanvas();
    m_canvas->update();
    m_marker->setText(why);
    m_currentLayerId = -1;
    for (QPushButton *button : {static_cast<QPushButton *>(m_turnLeft),
                                static_cast<QPushButton *>(m_turnRight),
                                static_cast<QPushButton *>(m_turnAround), m_undo, m_redo})
        button->setEnabled(false);
}

// Starts afresh: history, running stroke and earlier refusal are dropped, but the links are
// carried over, so setLinks may be called before setImage. A refused picture loses them. 16,384 x
// 16,384 pixels come to exactly 1 GiB and pass; one more column is refused. The product is taken
// in 64 bits because it would overflow an int.
void ImageController::setImage(const QImage &image)
{
    buildWindow();
    m_history.clear();
    m_drawing = false;
    m_refusal.clear();
    // The picture open so far goes before the new one is converted, not after.
    const QList<ImageLink> links = m_canvas->imagePackage().links();
    m_canvas->imagePackage() = ImagePackage();
    m_canvas->updateCanvas();
    m_marker->clear();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        refuse(text("There is no picture to edit."));
        return;
    }
    // Two layers of this size and the history must fit: a picture over 1 GiB as ARGB32 is
    // refused before its copy is tried.
    if (qint64(image.width()) * image.height() * 4 > maxDecodedBytes) {
        refuse(text("The picture is too large to be edited."));
        return;
    }
    const QImage converted = image.convertToFormat(QImage::Format_ARGB32);
    if (converted.isNull()) {
        refuse(text("The picture is too large to be edited."));
        return;
    }
    // The picture becomes layer 0 and the transparent "addit" above it layer 1. Strokes go to
    // layer 1, so they leave the picture's own pixels alone.
    ImagePackage package(converted);
    package.layer(0).name = QStringLiteral("Initial");
    ImagePackageLayer &addit = package.addLayer(QStringLiteral("addit"), true);
    // A null image means that the second layer could not be allocated.
    if (addit.image.isNull()) {
        refuse(text("The picture is too large to be edited."));
        return;
    }
    package.setLinks(links);
    const qint64 decoded = qint64(converted.width()) * converted.height() * 4;
    // Without a limit set by the caller, 4000 x 3000 takes 48,000,000 bytes, whose half is below
    // 64 MiB, so 64 MiB applies; 8000 x 6000 gets 96,000,000 bytes.
    m_history.setLimits(m_historySteps, m_historyBytes > 0
                                            ? m_historyBytes
                                            : std::max(qint64(64) << 20, decoded / 2));
    // The id addLayer gave to "addit", the second one handed out in a new package.
    m_currentLayerId = 1;
    m_canvas->setImagePackage(package, FullScale, 100, false);
    m_canvas->setCurrentLayerId(addit.id);
    for (QPushButton *button : {static_cast<QPushButton *>(m_turnLeft),
                                static_cast<QPushButton *>(m_turnRight),
                                static_cast<QPushButton *>(m_turnAround)})
        button->setEnabled(true);
    refreshHistoryButtons();
}

void ImageController::setLinks(const QList<ImageLink> &links)
{
    buildWindow();
    m_canvas->setLinks(links);
}

// The window test comes first because m_canvas still holds its old value after the host has
// deleted the window. Queued calls are delivered before the open stroke is ended, so a crop
// already released is cut and recorded first.
void ImageController::finishPendingWork()
{
    if (!m_main || !m_canvas)
        return;
    // The crop tool's cut travels through the event queue; "Ok" may come before it.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    if (!m_drawing)
        return;
    CommandTool *tool = currentTool();
    // A frame of these tools only asks or cuts when the button is let go: it ends unused.
    if (!tool || qobject_cast<CropTool *>(tool) || qobject_cast<ToolText *>(tool)
        || qobject_cast<ToolLinker *>(tool)) {
        // The stroke ends without a call to finish, and an invalid piece takes its frame off the
        // canvas.
        m_drawing = false;
        m_canvas->setAdditionalImagePiece(ImagePiece(), true);
        return;
    }
    // m_last is snapped already, and a grid node snaps to itself: 20 at step 10 gives q = 4 and 20
    // again.
    onMouseReleased(m_last);
}

QWidget *ImageController::widget()
{
    buildWindow();
    return m_main;
}

// If the host has deleted the window, a new one without layers is built and the answer is a null
// image.
QImage ImageController::resultImage()
{
    finishPendingWork();
    buildWindow();
    if (m_canvas->imagePackage().layerIds().isEmpty())
        return QImage();
    return m_canvas->mergedImage(false);
}

// Scales down only when the picture exceeds max in both directions. For a max of 200 x 200, 400 x
// 300 is drawn at 200 x 150, while 400 x 100 comes back in full size.
QPixmap ImageController::previewPixmap(const QSize &max)
{
    finishPendingWork();
    buildWindow();
    if (m_canvas->imagePackage().layerIds().isEmpty())
        return QPixmap();
    const QSize size = m_canvas->imagePackage().layer(m_canvas->imagePackage().layerIds().first())
                           .image.size();
    if (size.width() > max.width() && size.height() > max.height()) {
        // Drawn at the preview's size straight away: no second full-size copy of the picture.
        return QPixmap::fromImage(m_canvas->scaledImage(size.scaled(max, Qt::KeepAspectRatio),
                                                        true));
    }
    return QPixmap::fromImage(m_canvas->mergedImage(true));
}

QList<ImageLink> ImageController::links()
{
    finishPendingWork();
    buildWindow();
    return m_canvas->imagePackage().links();
}

bool ImageController::savePackage(QIODevice *device)
{
    finishPendingWork();
    buildWindow();
    m_canvas->imagePackage().write(device);
    return true;
}

void ImageController::onMousePressed(QPoint point)
{
    CommandTool *tool = currentTool();
    if (!tool)
        return;
    if (m_currentLayerId == -1) {
        qDebug() << "ImageController:\n void onMousePressed(QPoint point): currentLayerId has not set";
        return;
    }
    // Takes and drops patches left from before, so that the release collects those of this stroke
    // alone.
    m_canvas->takeCommitPatches();
    // Both points start equal. They go to the tool by reference, so it may move them, and the
    // moved start is kept for the rest of the stroke.
    m_start = m_last = snapped(point);
    m_drawing = true;
    m_canvas->setAdditionalImagePiece(tool->execute(m_start, m_last), true);
}

void ImageController::onMouseMoved(QPoint point)
{
    CommandTool *tool = currentTool();
    if (!m_drawing || !tool)
        return;
    m_last = snapped(point);
    // Such a tool has each piece burnt in as it is made. The patches gather in the canvas until
    // the release, so the whole stroke is still undone as one step.
    const bool commitAtOnce = tool->noRepaintOnFinish();
    m_canvas->setAdditionalImagePiece(tool->execute(m_start, m_last), !commitAtOnce);
    if (commitAtOnce)
        m_canvas->enterFinishPicture();
}

void ImageController::onMouseReleased(QPoint point)
{
    CommandTool *tool = currentTool();
    if (!m_drawing || !tool)
        return;
    // Cleared before finish runs, so that a move or release arriving meanwhile is ignored and the
    // stroke cannot be finished twice.
    m_drawing = false;
    m_last = snapped(point);
    const QList<ImageLink> before = m_canvas->imagePackage().links();
    // The tool edits a copy; comparing it with the list from before shows whether the links
    // changed.
    QList<ImageLink> links = before;
    bool changed = false;
    const ImagePiece piece = tool->finish(&links, m_start, m_last, &changed);
    m_canvas->setAdditionalImagePiece(piece, !tool->noRepaintOnFinish());
    m_canvas->setLinks(links);
    m_canvas->enterFinishPicture();
    QList<ImagePiece> pieces;
    const QList<QPair<QRect, QImage>> patches = m_canvas->takeCommitPatches(&pieces);
    // A crop is recorded once, when it has been made.
    if (qobject_cast<CropTool *>(tool))
        return;
    ImageHistoryStep step;
    step.linksBefore = before;
    step.linksAfter = links;
    // Changed pixels make a Stroke, which carries both link lists too. Changed links alone make a
    // LinkEdit, and a stroke that altered neither is not recorded.
    if (changed && !patches.isEmpty()) {
        step.kind = ImageHistoryStep::Stroke;
        step.layerId = m_canvas->currentLayerId();
        step.before = patches;
        step.pieces = pieces;
    } else if (links != before) {
        step.kind = ImageHistoryStep::LinkEdit;
    } else {
        return;
    }
    m_history.record(std::move(step));
    refreshHistoryButtons();
}

// Has to follow every change to the history, as onUndo and onRedo go by the state of the buttons.
void ImageController::refreshHistoryButtons()
{
    if (!m_undo)
        return;
    m_undo->setEnabled(m_history.canUndo());
    m_redo->setEnabled(m_history.canRedo());
}

void ImageController::onUndo()
{
    if (m_undo && m_undo->isEnabled())
        changeInHistoryPos(-1);
}

void ImageController::onRedo()
{
    if (m_redo && m_redo->isEnabled())
        changeInHistoryPos(1);
}

// A positive delta redoes that many steps and a negative one undoes them: -2 skips the first loop
// and runs the second for i = 0 and -1. Zero only refreshes the buttons.
void ImageController::changeInHistoryPos(int delta)
{
    if (!m_canvas)
        return;
    if ((delta > 0 && !m_history.canRedo()) || (delta < 0 && !m_history.canUndo())) {
        refreshHistoryButtons();
        return;
    }
    for (int i = 0; i < delta; ++i)
        m_history.redo(m_canvas);
    for (int i = 0; i > delta; --i)
        m_history.undo(m_canvas);
    refreshHistoryButtons();
}

// One quarter turn is 90 degrees clockwise, -1 the same counterclockwise and 2 a half turn. The
// step stores this number and both link lists but no pixels, so it costs the history little.
void ImageController::turn(int quarterTurns, QPushButton *pressed)
{
    if (!m_canvas)
        return;
    ImagePackage &package = m_canvas->imagePackage();
    const QList<int> ids = package.layerIds();
    if (ids.isEmpty()) {
        if (pressed)
            pressed->setEnabled(false);
        return;
    }
    // Read before the layers are turned, because turnLinks works from the size the links were laid
    // out on. Any layer would do, as all are equally large.
    const QSize size = package.layer(ids.first()).image.size();
    ImageHistoryStep step;
    step.kind = ImageHistoryStep::Turn;
    step.quarterTurns = quarterTurns;
    step.linksBefore = package.links();
    step.linksAfter = ImageHistory::turnLinks(step.linksBefore, size, quarterTurns);
    ImageHistory::turnLayers(m_canvas, quarterTurns);
    m_canvas->setLinks(step.linksAfter);
    m_canvas->updateCanvas();
    m_canvas->update();
    m_history.record(std::move(step));
    refreshHistoryButtons();
}

void ImageController::onRotateRight()
{
    turn(1, m_turnRight);
}

void ImageController::onRotateLeft()
{
    turn(-1, m_turnLeft);
}

void ImageController::onTurnAround()
{
    turn(2, m_turnAround);
}

// Reached through the event queue, so the window may be gone by now; m_main shows that, while
// m_canvas alone would not.
void ImageController::onCropImage(QPoint topLeft, QPoint bottomRight)
{
    if (!m_main || !m_canvas)
        return;
    ImagePackage &package = m_canvas->imagePackage();
    ImageHistoryStep step;
    step.kind = ImageHistoryStep::Crop;
    step.linksBefore = package.links();
    // Kept before the cut, as the pixels outside the frame cannot be had back afterwards. QImage
    // shares its data, so this copies no pixels yet.
    for (int id : package.layerIds())
        step.uncropped.insert(id, package.layer(id).image);
    // The canvas answers with the rectangle it really cut; an empty one means there is no step to
    // record.
    step.cropRect = m_canvas->cropImage(topLeft, bottomRight);
    if (step.cropRect.isEmpty())
        return;
    step.linksAfter = package.links();
    m_history.record(std::move(step));
    refreshHistoryButtons();
}

// Passes the tool bar's choice on to the registry, which keeps it when the window goes.
void ImageController::onToolChanged()
{
    if (!m_toolName)
        return;
    CommandTool *tool = currentTool();
    m_registry->setCurrentToolId(m_toolBar->currentToolId());
    m_toolName->setText(tool ? tool->name() : QString());
}

void ImageController::onCursorChanged()
{
    CommandTool *tool = currentTool();
    if (!tool || !m_canvas)
        return;
    m_canvas->setCursor(tool->cursor());
    // value(0) gives an empty pixmap if the tool has no icons, which clears the label.
    m_toolIcon->setPixmap(tool->icons.value(0));
}

void ImageController::onSupportGridChanged()
{
    if (!m_gridBox)
        return;
    // The controller's copy serves snapped and fills the grid box of a rebuilt window.
    m_grid = m_gridBox->settings();
    m_canvas->setSupportGrid(m_grid);
}
