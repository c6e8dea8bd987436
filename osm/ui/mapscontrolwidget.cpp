/*
 * Builds the panel's widgets and turns the user's input into signals. The zoom buttons act on the
 * slider, whose value change becomes setZoom, so its range bounds both; the preset list emits its
 * own zoom directly. The current zoom and position come back through updateZoom and updateCoords,
 * which refresh the widgets. Translatable texts are set in translate(), which the constructor runs
 * once the widgets exist and changeEvent repeats on a language change.
 */
#include "mapscontrolwidget.h"

#include "osmapsiconchangingbutton.h"
#include "isearchengine.h"
#include "mapssettings.h"
#include "osmapstranslator.h"
#include "statepixmaps.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>

#include <cmath>

namespace OSMaps {

namespace {

// The macro just marks the words for extraction; tr_ looks them up at run time under the same
// context. Entry i belongs to presetZooms[i], and the loops over these arrays run to 4, so arrays
// and loops must change together.
const char *const presetTexts[] = {QT_TRANSLATE_NOOP("OSMaps::MapsControlWidget", "World"),
                                   QT_TRANSLATE_NOOP("OSMaps::MapsControlWidget", "Region"),
                                   QT_TRANSLATE_NOOP("OSMaps::MapsControlWidget", "City"),
                                   QT_TRANSLATE_NOOP("OSMaps::MapsControlWidget", "Street")};
// Each value is the lowest zoom of its preset, which reaches up to the next value. updateZoom
// repeats 8, 12 and 17 as literals, so a change here is needed there too.
const uint presetZooms[] = {0, 8, 12, 17};
const int maxSliderZoom = 17;
// The latitude where the square Mercator world ends.
const double mercatorLimit = 85.0511287798066;

QString tr_(const char *text)
{
    return OSMapsTranslator::text("OSMaps::MapsControlWidget", text);
}

QWidget *delimiter()
{
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("OSMapsControlWidgetDelimeter"));
    line->setFixedWidth(1);
    return line;
}

QLabel *panelLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("OSMapsLabel"));
    return label;
}

// A typed coordinate: only finite numbers count.
bool readCoordinate(const QLineEdit *edit, double &value)
{
    bool ok = false;
    value = QString::fromUtf8(edit->text().toUtf8()).trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

} // namespace

// Null settings are allowed: margins become zero and the picture buttons fall back to text.
// Widgets are created first, then laid out, translated and finally connected, so that filling them
// emits no requests.
MapsControlWidget::MapsControlWidget(const MapsSettings *settings, QWidget *parent)
    : QWidget(parent)
{
    setProperty("styleTransparentWidget", true);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("OSMapsControlWidget"));
    inner->setAutoFillBackground(true);
    outer->addWidget(inner);

    const QMargins rowMargins = settings ? settings->rowMargins : QMargins();
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(settings ? settings->panelMargins : QMargins());

    m_zoomLabel = panelLabel(QString());
    m_zoomSlider = new QSlider(Qt::Horizontal);
    m_zoomSlider->setObjectName(QStringLiteral("OSMapsSlider"));
    m_zoomSlider->setRange(0, maxSliderZoom);
    m_zoomSlider->setPageStep(1);
    m_zoomSlider->setSingleStep(1);
    m_zoomInButton = makePictureButton(settings ? settings->zoomInIconPath : QString(), "+");
    m_zoomOutButton = makePictureButton(settings ? settings->zoomOutIconPath : QString(), "-");
    m_presetCombo = new QComboBox;
    m_presetCombo->setObjectName(QStringLiteral("OSMapsComboBox"));
    // The zoom travels as item data, so the texts can be replaced on a language change without
    // touching it. The item order is what updateZoom's preset indexes 0 to 3 refer to.
    for (int i = 0; i < 4; ++i)
        m_presetCombo->addItem(QIcon(), QString(), presetZooms[i]);

    auto *zoomGroup = new QGridLayout;
    zoomGroup->setContentsMargins(rowMargins);
    zoomGroup->addWidget(m_zoomLabel, 0, 0);
    zoomGroup->addWidget(m_presetCombo, 0, 1, 1, 2);
    zoomGroup->addWidget(m_zoomOutButton, 1, 0);
    zoomGroup->addWidget(m_zoomSlider, 1, 1);
    zoomGroup->addWidget(m_zoomInButton, 1, 2);

    m_mapsLabel = panelLabel(QString());
    m_serverCombo = new QComboBox;
    m_serverCombo->setObjectName(QStringLiteral("OSMapsComboBox"));
    m_serverCombo->setMinimumContentsLength(6);
    // Sizes the box for the six characters set above instead of its longest entry, so long source
    // names do not widen the panel.
    m_serverCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The schema is stored as an int in the item data; onServerSelected casts it back, so entries
    // may be reordered freely.
    m_serverCombo->addItem(QStringLiteral("Wikimedia schema"), int(WikimediaSchema));
    m_serverCombo->addItem(QStringLiteral("Mapquest schema"), int(MapquestSchema));
    auto *mapsGroup = new QHBoxLayout;
    mapsGroup->setContentsMargins(rowMargins);
    mapsGroup->addWidget(m_mapsLabel);
    mapsGroup->addWidget(m_serverCombo, 1);

    m_latitudeEdit = new QLineEdit;
    m_longitudeEdit = new QLineEdit;
    for (QLineEdit *edit : {m_latitudeEdit, m_longitudeEdit}) {
        edit->setProperty("styleExLineEdit", true);
        edit->setMinimumWidth(20);
    }
    m_latitudeEdit->setObjectName(QStringLiteral("OSMapsLatitudeEdit"));
    m_longitudeEdit->setObjectName(QStringLiteral("OSMapsLongitudeEdit"));
    m_goButton = makePictureButton(settings ? settings->goIconPath : QString(), "Go to");
    auto *coordsGroup = new QGridLayout;
    coordsGroup->setContentsMargins(rowMargins);
    coordsGroup->addWidget(panelLabel(QStringLiteral("N")), 0, 0);
    coordsGroup->addWidget(m_latitudeEdit, 0, 1);
    coordsGroup->addWidget(panelLabel(QStringLiteral("E")), 1, 0);
    coordsGroup->addWidget(m_longitudeEdit, 1, 1);
    // Spans both coordinate rows and sits vertically centred beside them.
    coordsGroup->addWidget(m_goButton, 0, 2, 2, 1, Qt::AlignVCenter);

    m_saveMapButton = new QPushButton;
    m_saveMapButton->setObjectName(QStringLiteral("OSMapsButton"));
    m_searchButton = new QPushButton;
    m_searchButton->setObjectName(QStringLiteral("OSMapsButton"));
    // No layout takes the menu, so the panel is made its parent and deletes it.
    m_searchMenu = new QMenu(this);
    auto *actionsGroup = new QHBoxLayout;
    actionsGroup->setContentsMargins(rowMargins);
    actionsGroup->addWidget(m_saveMapButton);
    actionsGroup->addWidget(m_searchButton);

    // Adding a group to the row gives its widgets their parent; until then they have none.
    row->addLayout(zoomGroup);
    row->addStretch();
    row->addWidget(delimiter());
    row->addStretch();
    row->addLayout(mapsGroup);
    row->addStretch();
    row->addWidget(delimiter());
    row->addStretch();
    row->addLayout(coordsGroup);
    row->addStretch();
    row->addWidget(delimiter());
    row->addStretch();
    row->addLayout(actionsGroup);

    // Needs all labels, buttons and preset items to exist, as it dereferences them unchecked.
    translate();

    // activated fires on a user's choice, not on setCurrentIndex, so updateZoom can select a
    // preset without sending a zoom request.
    connect(m_presetCombo, QOverload<int>::of(&QComboBox::activated), this,
            &MapsControlWidget::onPredefinedZoomSelected);
    connect(m_zoomSlider, &QSlider::valueChanged, this, &MapsControlWidget::onZoomSliderAction);
    // currentIndexChanged also fires on changes made by code. Connecting after the items are added
    // keeps the first one, which moves the index from -1 to 0, from emitting setMapServer.
    connect(m_serverCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MapsControlWidget::onServerSelected);
    connect(m_goButton, &QPushButton::clicked, this, &MapsControlWidget::onGoToClicked);
    connect(m_zoomInButton, &QPushButton::clicked, this, &MapsControlWidget::onZoomUpClicked);
    connect(m_zoomOutButton, &QPushButton::clicked, this, &MapsControlWidget::onZoomDownClicked);
    connect(m_searchButton, &QPushButton::clicked, this, &MapsControlWidget::onSearchClicked);
    connect(m_saveMapButton, &QPushButton::clicked, this, &MapsControlWidget::collectTiles);
}

// Yields a button with pictures if the file at path exists and decodes, otherwise one with the
// fallback text. The button has no parent until a layout takes it.
IconChangingButton *MapsControlWidget::makePictureButton(const QString &path,
                                                         const char *fallbackText)
{
    auto *button = new IconChangingButton;
    const QPixmap normal = path.isEmpty() || !QFile::exists(path) ? QPixmap() : QPixmap(path);
    if (normal.isNull()) {
        button->setText(fallbackText);
        return button;
    }
    const QString hoverPath = hoverPixmapPath(path);
    const QString pressedPath = pressedPixmapPath(path);
    // The hover and pressed pictures are optional: a file that does not exist gives an empty icon,
    // while the normal picture is still used.
    const QPixmap hover = QFile::exists(hoverPath) ? QPixmap(hoverPath) : QPixmap();
    const QPixmap pressed = QFile::exists(pressedPath) ? QPixmap(pressedPath) : QPixmap();
    button->setFlat(true);
    button->setIcons(QIcon(normal), QIcon(hover), QIcon(pressed), QIcon(pressed));
    button->setIconSize(normal.size());
    // One pixel of room on each side of the picture: 24x24 gives a 26x26 button.
    button->setFixedSize(normal.size() + QSize(2, 2));
    return button;
}

// Can run repeatedly: it replaces texts alone, leaving the preset selection and item data as they
// are.
void MapsControlWidget::translate()
{
    m_zoomLabel->setText(tr_("Zoom"));
    m_mapsLabel->setText(tr_("Maps"));
    for (int i = 0; i < 4; ++i)
        m_presetCombo->setItemText(i, tr_(presetTexts[i]));
    // An empty icon means makePictureButton fell back to text; a button with a picture must not
    // gain a caption, as its size is fixed to the picture.
    if (m_goButton->icon().isNull())
        m_goButton->setText(tr_("Go to"));
    m_saveMapButton->setText(tr_("Save map"));
    m_searchButton->setText(tr_("Search"));
}

void MapsControlWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        translate();
    QWidget::changeEvent(event);
}

// Does not look for duplicates: adding an engine twice gives two entries. Icon, name and
// description are read once, here.
void MapsControlWidget::addSearchEngine(ISearchEngine *engine)
{
    if (!engine)
        return;
    QAction *action = m_searchMenu->addAction(QIcon(engine->icon()), engine->name());
    action->setToolTip(engine->description());
    // Stored as a plain void pointer, which neither owns the engine nor notices its destruction.
    // onSearchClicked must read it back as exactly this type.
    action->setProperty("searchEngine", QVariant::fromValue<void *>(engine));
}

// Picks the preset whose range holds the zoom: 10 is not below 8 but is below 12, so preset 1
// (Region) is selected.
void MapsControlWidget::updateZoom(uint zoom)
{
    int preset = 3;
    if (zoom < 8)
        preset = 0;
    else if (zoom < 12)
        preset = 1;
    else if (zoom < 17)
        preset = 2;
    m_presetCombo->setCurrentIndex(preset);
    // The minimum is taken while still unsigned, so a huge zoom cannot turn negative in the cast.
    // Moving the slider emits valueChanged and with it setZoom; an equal value emits nothing,
    // which ends the round trip.
    if (m_zoomSlider->value() != int(qMin<uint>(zoom, maxSliderZoom)))
        m_zoomSlider->setValue(int(qMin<uint>(zoom, maxSliderZoom)));
}

// Six significant digits, not six decimals: 37.617348 is shown as 37.6173. "Go to" reads these
// texts back, so it works with the rounded values. Both directions use a dot as decimal sign.
void MapsControlWidget::updateCoords(GRealPoint pt)
{
    m_longitudeEdit->setText(QString::number(pt.longitude, 'g', 6));
    m_latitudeEdit->setText(QString::number(pt.latitude, 'g', 6));
}

// The slider is left alone here; it follows when updateZoom is called.
void MapsControlWidget::onPredefinedZoomSelected(int index)
{
    if (index >= 0 && index < m_presetCombo->count())
        emit setZoom(m_presetCombo->itemData(index).toUInt());
}

// Connected to valueChanged, so the argument is the new slider value, not a
// QAbstractSlider::SliderAction.
void MapsControlWidget::onZoomSliderAction(int action)
{
    emit setZoom(uint(qMax(0, action)));
}

// A combo box reports -1 when nothing is selected, and there is no server to ask for then.
void MapsControlWidget::onServerSelected(int index)
{
    if (index >= 0)
        emit setMapServer(MapsServer(m_serverCombo->itemData(index).toInt()));
}

void MapsControlWidget::onGoToClicked()
{
    double longitude = 0;
    double latitude = 0;
    // Both fields must be readable; one bad field leads to the warning and no signal at all.
    if (!readCoordinate(m_longitudeEdit, longitude) || !readCoordinate(m_latitudeEdit, latitude)) {
        QMessageBox::warning(this, tr_("Warning!"), tr_("Input values not numbers"),
                             QMessageBox::Ok);
        return;
    }
    // A place beyond the world is shown at the world's edge.
    longitude = qBound(-180.0, longitude, 180.0);
    // Mercator's y grows without bound towards the poles, so latitude stops before 90. Input of
    // 200 E, 90 N is sent as 180 and about 85.05.
    latitude = qBound(-mercatorLimit, latitude, mercatorLimit);
    emit goToReal(GRealPoint(longitude, latitude));
}

// The slider clamps the step to its range, so at zoom 0 the value stays put and no setZoom goes
// out.
void MapsControlWidget::onZoomDownClicked()
{
    m_zoomSlider->triggerAction(QAbstractSlider::SliderSingleStepSub);
}

void MapsControlWidget::onZoomUpClicked()
{
    m_zoomSlider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

void MapsControlWidget::onSearchClicked()
{
    // Opens at the button's lower left corner and blocks until an entry is picked or the menu is
    // dismissed, which returns null.
    QAction *chosen =
        m_searchMenu->exec(m_searchButton->mapToGlobal(QPoint(0, m_searchButton->height())));
    if (!chosen)
        return;
    auto *engine = static_cast<ISearchEngine *>(chosen->property("searchEngine").value<void *>());
    if (engine)
        emit searchWithEngine(engine);
}

} // namespace OSMaps
