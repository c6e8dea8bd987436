#pragma once

#include "imapscontroller.h"

#include <QAction>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <cmath>
#include <memory>

// A maps controller that records what it is asked, with a test picker whose answer the test
// sets beforehand: accepted with a position and zoom, or cancelled. It keeps the marks it is
// given (ids from 0 up) and the menu actions, does the real tile mathematics so that positions
// are real numbers, and its signals are emitted by the test through the emit helpers.
class RecordingMapsController final : public QObject, public OSMaps::IMapsController
{
    Q_OBJECT
public:
    struct Answer
    {
        bool accept = true;
        double longitude = 0;
        double latitude = 0;
        int zoom = 0;
    };

    // Calls in order: "goTo <lon> <lat>", "picker <w>x<h>" (made and run, with its size).
    QStringList calls;
    Answer answer;
    bool pickerAvailable = true;

    int maxZoomValue = 18;
    QList<OSMaps::Mark> marks;
    QList<QPair<int, QAction *>> markMenuActions;
    QList<QAction *> mapMenuActions;
    QMap<QString, QPointer<QWidget>> mapWidgets;
    QMap<QString, QPointer<QWidget>> controlWidgets;

    QObject *object() override { return this; }

    int maxZoom() override { return maxZoomValue; }
    OSMaps::GPixelPoint lonLatToPixel(const OSMaps::GRealPoint &point, int zoom) override
    {
        const double pi = 3.141592653589793;
        const double n = std::pow(2.0, zoom);
        const double phi = point.latitude * pi / 180;
        return OSMaps::GPixelPoint(
            qint64((point.longitude + 180) / 360 * n * 256),
            qint64((1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / pi) * 0.5 * n * 256));
    }
    OSMaps::GRealPoint pixelToLonLat(const OSMaps::GPixelPoint &point, int zoom) override
    {
        const double pi = 3.141592653589793;
        const double n = std::pow(2.0, zoom);
        return OSMaps::GRealPoint(
            ((point.x * 0.00390625) / n) * 360 - 180,
            std::atan(std::sinh((1 - (point.y * 0.00390625 * 2) / n) * pi)) * 180 / pi);
    }
    int newMarkType() override { return ++m_lastMarkType; }
    void addMarks(QList<OSMaps::Mark> &list) override
    {
        for (OSMaps::Mark &mark : list) {
            mark.setId(m_nextMarkId++);
            marks.append(mark);
        }
        calls.append(QStringLiteral("addMarks %1").arg(list.size()));
    }
    void removeMarks(int type) override
    {
        for (int i = marks.size() - 1; i >= 0; --i) {
            if (type == -1 || marks.at(i).type == type)
                marks.removeAt(i);
        }
        if (type == -1)
            m_nextMarkId = 0;
        calls.append(QStringLiteral("removeMarks %1").arg(type));
    }
    void addMarkMenuAction(int markType, QAction *action) override
    {
        markMenuActions.append({markType, action});
    }
    void addMapMenuAction(QAction *action) override { mapMenuActions.append(action); }
    QWidget *mapWidget(const QString &id) override { return widget(mapWidgets, id, "map"); }
    QWidget *controlWidget(const QString &id) override
    {
        return widget(controlWidgets, id, "control");
    }

    void emitMarkMenuAction(QAction *action, qint64 markId)
    {
        emit markMenuActionTriggered(action, markId);
    }
    void emitMapMenuAction(QAction *action, const OSMaps::GPixelPoint &point, int zoom)
    {
        emit mapMenuActionTriggered(action, point, zoom);
    }

signals:
    void markClicked(qint64 markId, int markType);
    void mapMenuActionTriggered(QAction *action, OSMaps::GPixelPoint point, int zoom);
    void markMenuActionTriggered(QAction *action, qint64 markId);

public:
    // The editor's calls: "position" reads, "goToPosition <lon> <lat> <zoom>", "screenshot",
    // "errorTile <w>x<h>". The view stays where the test puts it and the screenshot is the
    // picture the test sets.
    ViewPosition position;
    QPixmap screenshot;
    QImage errorTile;

    ViewPosition viewPosition() override
    {
        calls.append(QStringLiteral("position"));
        return position;
    }
    void goToPosition(const ViewPosition &to) override
    {
        calls.append(QStringLiteral("goToPosition %1 %2 %3")
                         .arg(to.longitude).arg(to.latitude).arg(to.zoom));
        position = to;
    }
    QPixmap viewScreenshot() override
    {
        calls.append(QStringLiteral("screenshot"));
        return screenshot;
    }
    void setErrorTile(const QImage &tile) override
    {
        calls.append(QStringLiteral("errorTile %1x%2").arg(tile.width()).arg(tile.height()));
        if (tile.size() == QSize(256, 256))
            errorTile = tile;
    }

    void goTo(double longitude, double latitude) override
    {
        calls.append(QStringLiteral("goTo %1 %2").arg(longitude).arg(latitude));
    }
    bool canPickPosition() const override { return pickerAvailable; }
    std::unique_ptr<OSMaps::IPositionPicker> createPositionPicker(QWidget *) override
    {
        if (!pickerAvailable)
            return nullptr;
        return std::unique_ptr<OSMaps::IPositionPicker>(new Picker(this));
    }

private:
    static QWidget *widget(QMap<QString, QPointer<QWidget>> &widgets, const QString &id,
                           const char *kind)
    {
        if (!widgets.value(id)) {
            auto *made = new QWidget;
            made->setObjectName(QStringLiteral("%1:%2").arg(QLatin1String(kind), id));
            widgets.insert(id, made);
        }
        return widgets.value(id);
    }

    int m_lastMarkType = 0;
    qint64 m_nextMarkId = 0;

    class Picker final : public OSMaps::IPositionPicker
    {
    public:
        explicit Picker(RecordingMapsController *owner) : m_owner(owner) {}
        void resize(int width, int height) override { m_size = QSize(width, height); }
        bool exec() override
        {
            m_owner->calls.append(
                QStringLiteral("picker %1x%2").arg(m_size.width()).arg(m_size.height()));
            return m_owner->answer.accept;
        }
        double longitude() const override { return m_owner->answer.longitude; }
        double latitude() const override { return m_owner->answer.latitude; }
        int zoom() const override { return m_owner->answer.zoom; }

    private:
        RecordingMapsController *m_owner;
        QSize m_size;
    };
};
