/*
 * Declares a panel that keeps no zoom or position of its own beyond what its widgets display:
 * requests leave as signals, and the state in force is written back through the update slots.
 */
#pragma once

#include "mapsgeometry.h"
#include "mapsserver.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSlider;

namespace OSMaps {

class IconChangingButton;
class ISearchEngine;
struct MapsSettings;

// A map control panel: zoom slider, buttons and presets, the map source, coordinates with
// "Go to", tile collection and the place search menu. It asks; the maps controller applies.
class MapsControlWidget final : public QWidget
{
    Q_OBJECT
public:
    // The settings are read during construction alone and no pointer to them is kept, so later
    // changes to them have no effect on this panel.
    explicit MapsControlWidget(const MapsSettings *settings, QWidget *parent = nullptr);

    // Null is ignored. The engine stays the caller's; the menu entry holds a bare pointer to it.
    void addSearchEngine(ISearchEngine *engine);

    // The parts, for the tests and the style sheet.
    QSlider *zoomSlider() const { return m_zoomSlider; }
    // These children belong to the panel, so the returned pointers must not be deleted or used
    // after it is gone.
    QComboBox *presetCombo() const { return m_presetCombo; }
    QComboBox *serverCombo() const { return m_serverCombo; }
    QLineEdit *latitudeEdit() const { return m_latitudeEdit; }
    QLineEdit *longitudeEdit() const { return m_longitudeEdit; }
    IconChangingButton *goButton() const { return m_goButton; }
    IconChangingButton *zoomInButton() const { return m_zoomInButton; }
    IconChangingButton *zoomOutButton() const { return m_zoomOutButton; }
    QPushButton *saveMapButton() const { return m_saveMapButton; }
    QPushButton *searchButton() const { return m_searchButton; }
    QMenu *searchMenu() const { return m_searchMenu; }

signals:
    void zoomUp();
    void zoomDown();
    // Sent for a chosen preset and for each change of the slider value, including one caused by
    // updateZoom.
    void setZoom(uint zoom);
    void setMapServer(OSMaps::MapsServer server);
    // Longitude lies within 180 degrees and latitude within about 85.05 degrees either side of
    // zero.
    void goToReal(OSMaps::GRealPoint point);
    void collectTiles();
    // The pointer comes straight from the menu entry, so a receiver has to check that the engine
    // still exists before using it.
    void searchWithEngine(OSMaps::ISearchEngine *engine);

public slots:
    void updateZoom(uint zoom);
    void updateCoords(OSMaps::GRealPoint pt);
    void onPredefinedZoomSelected(int index);
    void onZoomSliderAction(int action);
    void onServerSelected(int index);
    void onGoToClicked();
    void onZoomDownClicked();
    void onZoomUpClicked();
    void onSearchClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    IconChangingButton *makePictureButton(const QString &path, const char *fallbackText);
    void translate();

    // None of these has an initial value here; the constructor body assigns them all before
    // translate() or any slot may run.
    QLabel *m_zoomLabel;
    QSlider *m_zoomSlider;
    IconChangingButton *m_zoomInButton;
    IconChangingButton *m_zoomOutButton;
    QComboBox *m_presetCombo;
    QLabel *m_mapsLabel;
    QComboBox *m_serverCombo;
    QLineEdit *m_latitudeEdit;
    QLineEdit *m_longitudeEdit;
    IconChangingButton *m_goButton;
    QPushButton *m_saveMapButton;
    QPushButton *m_searchButton;
    QMenu *m_searchMenu;
};

} // namespace OSMaps
