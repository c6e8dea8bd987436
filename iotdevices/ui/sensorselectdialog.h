#pragma once

#include "sensorstorage.h"

#include <QDialog>
#include <QUuid>

class IotDevicesController;
class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

// Asks for one stored sensor, of the local storages or of a remote IoT server's, for a new
// view item: the storages as sensors under their devices.
class SensorSelectDialog : public QDialog
{
    Q_OBJECT
public:
    enum EntryKind { DeviceEntry = 1, SensorEntry = 2 };
    static constexpr int kindRole = Qt::UserRole;
    static constexpr int keyRole = Qt::UserRole + 1;

    SensorSelectDialog(IotDevicesController *controller, QWidget *parent = nullptr);

    QUuid serverId() const { return m_serverId; }
    StorageId storageId() const { return {m_deviceId, m_sensorName}; }

    // For tests that drive the dialog.
    QComboBox *serversComboBox() const { return serversCombo; }
    QTreeWidget *sensorsTreeWidget() const { return sensorsTree; }

private slots:
    void onSrvSelected(int index);
    void onOkClicked();

private:
    void onItemDoubleClicked(QTreeWidgetItem *item);
    bool takeSensor(QTreeWidgetItem *item);

    QUuid m_serverId;
    QUuid m_deviceId;
    QByteArray m_sensorName;
    IotDevicesController *controller;
    QTreeWidget *sensorsTree;
    QComboBox *serversCombo;
};
