/*
 * Declares a widget that shows the devices of one replaceable source in a tree and keeps the
 * sensors of each cached device by id. Devices come and go through the onDeviceIdentified and
 * onDeviceLost slots, which get only a QUuid. The requests for a sensor storage and for a capture
 * leave as signals, so whoever connects to them carries them out.
 */
#pragma once

#include "iotserveridevicessource.h"
#include "sensordef.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class IconChangingButton;
class ManualShowingLayoutItem;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class SearchLineEdit;

// The identified, connected devices of a device source with their sensors: opens a device's
// control panel, asks for a storage of a sensor and, on a remote source, captures a device by
// its id.
class ConnectedDevicesList : public QWidget
{
    Q_OBJECT
public:
    // Starts at 1, so an item without data under kindRole, which reads as 0, is neither a device
    // nor a sensor.
    enum ItemKind { DeviceItem = 1, SensorItem = 2 };
    static constexpr int kindRole = Qt::UserRole;
    static constexpr int idRole = Qt::UserRole + 1;

    explicit ConnectedDevicesList(IotServerIDevicesSource *source, QWidget *parent = nullptr);
    ~ConnectedDevicesList() override;

    void setSource(IotServerIDevicesSource *source, bool showCapture);
    IotServerIDevicesSource *source() const { return m_source; }

    QTreeWidget *devicesTree() const { return tree; }
    SearchLineEdit *filterEdit() const { return searchEdit; }
    QLineEdit *captureEdit() const { return uuidEdit; }
    QPushButton *captureButton() const { return m_captureButton; }
    bool isCaptureRowShown() const;
    IconChangingButton *controlDeviceButton() const { return controlButton; }
    IconChangingButton *addSensorStorageButton() const { return addSensorButton; }
    // An unknown id gives an empty list, the same answer as for a device without sensors;
    // hasCachedSensors tells the two apart.
    QList<SensorDef> cachedSensors(const QUuid &id) const { return sensorsCache.value(id); }
    bool hasCachedSensors(const QUuid &id) const { return sensorsCache.contains(id); }

signals:
    void errorMessage(const QString &msg);
    void infoMessage(const QString &msg);
    void addSensor(const QUuid &deviceId, const SensorDef &sensor);
    void captureDevice(const QUuid &uuid);

public slots:
    void onControlClicked();
    void onAddSensorClicked();
    void onDeviceIdentified(const QUuid &id);
    void onDeviceLost(const QUuid &id);
    void onSearchClicked();
    void onCaptureDeviceClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void connectSource();
    void rebuildCache();
    void fillTree();

    // Does not own the source: the pointer turns null when the source is deleted, so source() can
    // return null at any time.
    QPointer<IotServerIDevicesSource> m_source;
    SearchLineEdit *searchEdit;
    // Keyed by device id; holds copies of the definitions, not pointers into a device.
    QMap<QUuid, QList<SensorDef>> sensorsCache;
    QTreeWidget *tree;
    QLineEdit *uuidEdit;
    ManualShowingLayoutItem *captureRow;
    QPushButton *m_captureButton;
    IconChangingButton *controlButton;
    IconChangingButton *addSensorButton;
    // Counts source changes, so an answer that comes after one is dropped.
    quint64 m_sourceGeneration = 0;
};
