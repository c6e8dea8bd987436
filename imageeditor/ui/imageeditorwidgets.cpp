/*
 * Widgets that surround the image canvas and report to the outside by signals. The scroll area
 * works out which part of its content is in sight after a resize, a scroll or a move of the
 * content. The zoom bar turns clicks and slider values into scale requests, and the grid box keeps
 * a settings struct in step with its controls. The dialog class enters its live instances in one
 * shared set.
 */
#include "imageeditorwidgets.h"

#include "imageeditortranslator.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSpinBox>

ScrollAreaForImageWidget::ScrollAreaForImageWidget(QWidget *parent) : QScrollArea(parent) {}

// Moves the event filter to the present content first, so a replaced widget is followed from the
// next call on. With no content the area is reset without a signal.
void ScrollAreaForImageWidget::recomputeArea()
{
    QWidget *content = widget();
    if (content != m_watched) {
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = content;
        if (m_watched)
            m_watched->installEventFilter(this);
    }
    if (!content) {
        m_area = QRect();
        return;
    }
    // The view's corner in content coordinates is negative when the content is centred in a larger
    // view. A 200x100 canvas in the middle of a 500x400 view gives (-150,-150), which the
    // intersection cuts to the whole canvas.
    const QRect area = QRect(content->mapFrom(viewport(), QPoint(0, 0)), viewport()->size())
        & content->rect();
    if (area != m_area) {
        m_area = area;
        emit drawingAreaChanged(m_area);
    }
}

void ScrollAreaForImageWidget::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // Sent before the area is computed, so a directly connected listener that rescales the canvas
    // has done so by then.
    emit resized(viewport()->size());
    recomputeArea();
}

void ScrollAreaForImageWidget::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    recomputeArea();
}

bool ScrollAreaForImageWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The canvas grows and shrinks with the zoom; what is in sight changes with it.
    if (watched == m_watched && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        recomputeArea();
    // QScrollArea filters its widget's resize events itself to adjust the scroll bars, so the
    // event has to reach the base.
    return QScrollArea::eventFilter(watched, event);
}

ImageScaleWidget::ImageScaleWidget(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const char *c = "ImageScaleWidget";
    connect(addButton(QStringLiteral(":/imageeditor/zoomout.png"),
                      ImageEditorTranslator::text(c, "Zoom out"), "zoomOut"),
            &QPushButton::clicked, this, &ImageScaleWidget::onBnScaleDecrPressed);
    connect(addButton(QStringLiteral(":/imageeditor/originalSize.png"),
                      ImageEditorTranslator::text(c, "set original scale of the image"),
                      "originalSize"),
            &QPushButton::clicked, this, &ImageScaleWidget::onBnOrSizeClicked);
    connect(addButton(QStringLiteral(":/imageeditor/fitTo.png"),
                      ImageEditorTranslator::text(c, "fit image size to window size"), "fitTo"),
            &QPushButton::clicked, this, &ImageScaleWidget::onBnFitClicked);
    connect(addButton(QStringLiteral(":/imageeditor/zoomin.png"),
                      ImageEditorTranslator::text(c, "Zoom in"), "zoomIn"),
            &QPushButton::clicked, this, &ImageScaleWidget::onBnScaleIncrPressed);
}

QPushButton *ImageScaleWidget::addButton(const QString &icon, const QString &tip, const char *name)
{
    // An unreadable picture gives a null pixmap and so a button of size 0 by 0; the resources must
    // be registered before this runs.
    const QPixmap pixmap(icon);
    auto *button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setFlat(true);
    button->setIcon(pixmap);
    button->setIconSize(pixmap.size());
    button->setFixedSize(pixmap.size());
    button->setToolTip(tip);
    layout()->addWidget(button);
    return button;
}

void ImageScaleWidget::scaleModeChanged(ScaleMode, int)
{
    // Arms a one-shot flag: the next slider value is swallowed instead of being sent out as a new
    // scale request.
    m_suppress = true;
}

void ImageScaleWidget::onBnScaleIncrPressed()
{
    emit scaleIncrSignal(10);
}

void ImageScaleWidget::onBnScaleDecrPressed()
{
    emit scaleIncrSignal(-10);
}

void ImageScaleWidget::onBnFitClicked()
{
    emit scaleModeChangedSignal(FitToWindow, 100);
}

void ImageScaleWidget::onBnOrSizeClicked()
{
    emit scaleModeChangedSignal(FullScale, 100);
}

void ImageScaleWidget::onScaleSliderValueChanged(int value)
{
    if (m_suppress) {
        m_suppress = false;
        return;
    }
    // Both branches meet at 100 %: 2 gives 100 and 3 gives 125. Below that the steps are finer,
    // with integer division: 0 gives 100 - 37 = 63, and -2 gives 25.
    const int scale = value > 2 ? (value + 2) * 25 : 100 + (value - 2) * 75 / 4;
    emit scaleModeChangedSignal(CustomScale, scale);
}

SupportGridWidget::SupportGridWidget(const QString &title, QWidget *parent)
    : QGroupBox(title, parent), m_hor(new QSpinBox(this)), m_vert(new QSpinBox(this)),
      m_bind(new QCheckBox(ImageEditorTranslator::text("SupportGridWidget", "bind with nodes"), this))
{
    setCheckable(true);
    auto *form = new QFormLayout(this);
    // Must precede setSettings: a spin box's default maximum of 99 would cut down larger steps.
    for (QSpinBox *box : {m_hor, m_vert})
        box->setRange(10, 300);
    m_hor->setObjectName(QStringLiteral("horStep"));
    m_vert->setObjectName(QStringLiteral("vertStep"));
    m_bind->setObjectName(QStringLiteral("bindToNodes"));
    form->addRow(ImageEditorTranslator::text("SupportGridWidget", "hor.step"), m_hor);
    form->addRow(ImageEditorTranslator::text("SupportGridWidget", "vert.step"), m_vert);
    form->addRow(m_bind);
    setSettings(m_settings);
    connect(m_hor, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SupportGridWidget::onHorStepChanged);
    connect(m_vert, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SupportGridWidget::onVertStepChanged);
    connect(this, &QGroupBox::toggled, this, &SupportGridWidget::onEnabled);
    connect(m_bind, &QCheckBox::toggled, this, &SupportGridWidget::onBindEnabled);
}

void SupportGridWidget::setSettings(const SupportGridSettings &settings)
{
    // Blocks the group box too, so loading settings never sends parametersChanged.
    const QSignalBlocker a(m_hor), b(m_vert), c(m_bind), d(this);
    m_settings = settings;
    setChecked(settings.enabled);
    m_hor->setValue(settings.horStep);
    m_vert->setValue(settings.vertStep);
    m_bind->setChecked(settings.bindToNodes);
    // The controls stay usable while the grid is off: the steps are set before it is shown.
    for (QWidget *child : {static_cast<QWidget *>(m_hor), static_cast<QWidget *>(m_vert),
                           static_cast<QWidget *>(m_bind)})
        child->setEnabled(true);
}

void SupportGridWidget::onHorStepChanged(int step)
{
    // Stored before the signals go out, so a listener that calls settings() reads the new step.
    m_settings.horStep = step;
    emit horStepChanged(step);
    emit parametersChanged();
}

void SupportGridWidget::onVertStepChanged(int step)
{
    m_settings.vertStep = step;
    emit vertStepChanged(step);
    emit parametersChanged();
}

void SupportGridWidget::onEnabled(bool on)
{
    m_settings.enabled = on;
    // QGroupBox disables its children when unchecked, before it emits toggled, so this slot can
    // undo that.
    for (QWidget *child : {static_cast<QWidget *>(m_hor), static_cast<QWidget *>(m_vert),
                           static_cast<QWidget *>(m_bind)})
        child->setEnabled(true);
    emit parametersChanged();
}

void SupportGridWidget::onBindEnabled(bool on)
{
    m_settings.bindToNodes = on;
    emit parametersChanged();
}

MainImageEditorWidget::MainImageEditorWidget(QWidget *parent) : QDialog(parent)
{
    live().insert(this);
}

MainImageEditorWidget::~MainImageEditorWidget()
{
    live().remove(this);
}

bool MainImageEditorWidget::isAlive(const QWidget *widget)
{
    // Compares the address only and never dereferences it, so the pointer may belong to a deleted
    // widget.
    return live().contains(widget);
}

QSet<const QWidget *> &MainImageEditorWidget::live()
{
    static QSet<const QWidget *> widgets;
    return widgets;
}
