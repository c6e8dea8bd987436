#pragma once

#include "mapsgeometry.h"

#include <QCursor>
#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QPushButton>

namespace OSMaps {

class MapsController;

// The button that starts aiming: by a click, or by dragging away from it.
class AimButton final : public QPushButton
{
    Q_OBJECT
public:
    explicit AimButton(QWidget *parent = nullptr);

signals:
    void takeAim();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPoint m_pressPos;
    bool m_pressed = false;
};

// Picks a position on a map: once the user has taken aim, the next click on the map accepts
// the dialog with that point's longitude, latitude and the zoom it was chosen at.
class SelectPosDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit SelectPosDialog(MapsController *maps, QWidget *parent = nullptr);
    ~SelectPosDialog() override;

    void position(double &longitude, double &latitude) const;
    double longitude() const { return m_position.longitude; }
    double latitude() const { return m_position.latitude; }
    uint zoom() const { return m_zoom; }

    AimButton *aimButton() const { return m_aimButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QWidget *mapWidget() const { return m_mapWidget; }
    QWidget *controlWidget() const { return m_controlWidget; }

public slots:
    void onMapClicked(OSMaps::GPixelPoint point, uint zoom);
    void onAimClicked();
    void onFinished();
    void onTakeAim();

private:
    void setAiming(bool on);

    MapsController *m_maps;
    QCursor m_aimCursor;
    AimButton *m_aimButton;
    QPushButton *m_cancelButton;
    QPointer<QWidget> m_mapWidget;
    QPointer<QWidget> m_controlWidget;
    GPixelPoint m_clickedPixel;
    GRealPoint m_position;
    uint m_zoom = 0;
};

} // namespace OSMaps
