#pragma once

#include "imapwidgets.h"
#include "mapsgeometry.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QCursor;
class QPainter;
class QWidget;

namespace OSMaps {

class MapsWidget;
struct MapsSettings;
class ViewPort;
class ViewPortShell;

// Owns the map widgets of one map instance, all showing its view port, and turns their mouse
// and wheel input into drags, clicks, hits on marks and tracks, zoom steps and context menus.
class MapsWidgetController final : public QObject, public IMapWidgets
{
    Q_OBJECT
public:
    enum PressState { Idle = 0, PressedOnMap = 1, Dragging = 2, PressedOnMark = 3, PressedOnTrack = 4 };

    explicit MapsWidgetController(const MapsSettings *settings, QObject *parent = nullptr);
    ~MapsWidgetController() override;

    // The background widget under the name, created on first request; the caller places it.
    QWidget *widget(const QString &name);
    void createWidget(const QString &name);
    // The map widget inside the named background widget, or null.
    MapsWidget *mapsWidget(const QString &name) const;

    void setViewPort(ViewPort *viewPort) { m_viewPort = viewPort; }
    void setViewPortShell(ViewPortShell *shell) { m_shell = shell; }
    ViewPort *viewPort() const { return m_viewPort; }

    void addMapMenuAction(QAction *action) { m_mapActions.append(action); }
    // -1: for every mark type.
    void addMarkMenuAction(int markType, QAction *action) { m_markActions[markType].append(action); }
    // The map itself offers no track actions; a host that wants a track menu adds them here.
    void addTrackMenuAction(QAction *action) { m_trackActions.append(action); }
    void setCursor(const QCursor &cursor);

    void updateAll() override;
    void updateRect(const QRect &rect) override;
    void previewTile(Tile *tile, int x, int y) override;
    void onZoomChanged(uint oldZoom, uint newZoom) override;
    bool anyShown() const override;

    void render(const QRect &rect, QPainter *painter);
    // Whether render paints every pixel of the rectangle opaquely.
    bool renderCovers(const QRect &rect) const;

    // Input of the map widgets; `from` is the widget it came from (null: any).
    void onPress(int x, int y, MapsWidget *from = nullptr);
    void onMove(int x, int y, MapsWidget *from = nullptr);
    void onRelease(int x, int y, MapsWidget *from = nullptr);
    void onDoubleClick();
    void onWheelUp();
    void onWheelDown();
    void onResize(QSize size);
    // A hidden or dying widget can no longer end its press: the state returns to idle.
    void onWidgetHidden(MapsWidget *widget);
    void onWidgetDying(MapsWidget *widget);
    // A widget came on the screen: the view fetches what it held back while none was shown.
    void onWidgetShown(MapsWidget *widget);

    int pressState() const { return m_pressState; }

signals:
    void hiding();
    void markClicked(qint64 id, int type);
    void trackClicked(qint64 id, int pointId);
    void mapMenuActionTriggered(QAction *action, OSMaps::GPixelPoint pt, uint zoom);
    void markMenuActionTriggered(QAction *action, qint64 id);
    void trackMenuActionTriggered(QAction *action, qint64 id, int ptId);

public slots:
    void onContextMenuRequested(QPoint pt);

private:
    struct Entry
    {
        QPointer<QWidget> background;
        QPointer<MapsWidget> map;
    };
    QList<MapsWidget *> liveWidgets() const;
    // The press belongs to a widget that is gone or hidden: forget it.
    bool pressLost() const;
    void becomeIdle();
    QAction *showMenu(MapsWidget *widget, const QList<QAction *> &actions, QPoint pt);

    QMap<QString, Entry> m_widgets;
    ViewPortShell *m_shell = nullptr;
    ViewPort *m_viewPort = nullptr;
    const MapsSettings *m_settings;
    int m_pressState = Idle;
    QPoint m_pressPoint;
    QPointer<MapsWidget> m_pressedWidget;
    MapsWidget *m_dyingWidget = nullptr;
    bool m_pressHadWidget = false;
    qint64 m_pressedMarkId = -1;
    int m_pressedMarkType = 0;
    qint64 m_pressedTrackId = -1;
    int m_pressedTrackPoint = -1;
    QList<QAction *> m_mapActions;
    QMap<int, QList<QAction *>> m_markActions;
    QList<QAction *> m_trackActions;
};

} // namespace OSMaps
