/*
 * Builds a modal dialog around a map and its control panel and lets the user pick one point. The
 * aim button's checked state is the switch: a click toggles it, dragging away from the button sets
 * it, and only while it is set does a click on the map store a position and accept the dialog.
 * Finishing the dialog unchecks the button and puts the arrow cursor back, here and on the maps
 * controller.
 */
#include "selectposdialog.h"

#include "mapscontroller.h"
#include "osmapstranslator.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPixmap>
#include <QVBoxLayout>

namespace OSMaps {

namespace {

const char *const pickerWidgetsName = "osm_exec";

} // namespace

AimButton::AimButton(QWidget *parent) : QPushButton(parent) {}

void AimButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressPos = event->pos();
    }
    QPushButton::mousePressEvent(event);
}

void AimButton::mouseMoveEvent(QMouseEvent *event)
{
    // The flag is cleared before the signal, so one press takes aim at most once. The length adds
    // both axes: with a start distance of 10, a move of 6 right and 4 down is enough.
    if (m_pressed
        && (event->pos() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        m_pressed = false;
        emit takeAim();
    }
    QPushButton::mouseMoveEvent(event);
}

void AimButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    QPushButton::mouseReleaseEvent(event);
}

SelectPosDialog::SelectPosDialog(MapsController *maps, QWidget *parent)
    : QDialog(parent), m_maps(maps)
{
    setProperty("styleExDialog", true);
    setModal(true);

    m_controlWidget = maps->controlWidget(QString::fromLatin1(pickerWidgetsName));
    m_mapWidget = maps->mapWidget(QString::fromLatin1(pickerWidgetsName));

    const QPixmap aim(QStringLiteral(":/osm/aim.png"));
    // The hot spot is the middle of the picture, so a 32 x 32 image points with (16, 16).
    m_aimCursor = QCursor(aim, aim.width() / 2, aim.height() / 2);

    auto *row = new QWidget;
    row->setProperty("styleTransparentWidget", true);
    auto *rowLayout = new QHBoxLayout(row);
    m_aimButton = new AimButton;
    m_aimButton->setCheckable(true);
    m_aimButton->setFlat(true);
    m_aimButton->setIcon(QIcon(aim));
    m_aimButton->setIconSize(aim.size());
    m_aimButton->setFixedSize(aim.size() + QSize(12, 12));
    m_cancelButton = new QPushButton(OSMapsTranslator::text("OSMaps::SelectPosDialog", "Cancel"));
    m_cancelButton->setProperty("styleExButton", true);
    rowLayout->addWidget(m_aimButton);
    rowLayout->addStretch();
    rowLayout->addWidget(m_cancelButton);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    if (m_controlWidget)
        layout->addWidget(m_controlWidget);
    // The map alone has a stretch factor, so it takes the extra height when the dialog grows.
    if (m_mapWidget)
        layout->addWidget(m_mapWidget, 1);
    layout->addWidget(row);

    connect(maps, QOverload<GPixelPoint, uint>::of(&MapsController::mapClicked), this,
            &SelectPosDialog::onMapClicked);
    connect(m_aimButton, &QPushButton::clicked, this, &SelectPosDialog::onAimClicked);
    connect(m_aimButton, &AimButton::takeAim, this, &SelectPosDialog::onTakeAim);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::finished, this, &SelectPosDialog::onFinished);
}

SelectPosDialog::~SelectPosDialog()
{
    // The panel and the map were the dialog's; the controller makes new ones next time.
    delete m_mapWidget;
    delete m_controlWidget;
}

void SelectPosDialog::position(double &longitude, double &latitude) const
{
    longitude = m_position.longitude;
    latitude = m_position.latitude;
}

void SelectPosDialog::setAiming(bool on)
{
    // The cursor is the map widgets' too: they set their own arrow otherwise.
    setCursor(on ? m_aimCursor : QCursor(Qt::ArrowCursor));
    m_maps->setAimCursor(on);
}

void SelectPosDialog::onAimClicked()
{
    setAiming(m_aimButton->isChecked());
}

void SelectPosDialog::onTakeAim()
{
    // setChecked does not emit clicked, so onAimClicked stays out of this and the cursor has to be
    // set here.
    m_aimButton->setChecked(true);
    setAiming(true);
}

void SelectPosDialog::onFinished()
{
    m_aimButton->setChecked(false);
    setAiming(false);
}

void SelectPosDialog::onMapClicked(GPixelPoint point, uint zoom)
{
    if (!m_aimButton->isChecked())
        return;
    m_clickedPixel = point;
    m_zoom = zoom;
    m_position = static_cast<ITileMath *>(m_maps)->pixelToLonLat(point, int(zoom));
    // Position and zoom are stored before accept, because whoever waits for the dialog reads them
    // once it finishes.
    accept();
}

} // namespace OSMaps
