#pragma once

#include <QDialog>
#include <QUuid>

class IotDevicesController;
class QComboBox;
class QListWidget;
class QListWidgetItem;

// Asks for one identified device, of this computer or of a remote IoT server, for a new
// dashboard item.
class DeviceSelectDialog : public QDialog
{
    Q_OBJECT
public:
    DeviceSelectDialog(IotDevicesController *controller, QWidget *parent = nullptr);

    QUuid serverId() const { return m_serverId; }
    QUuid deviceId() const { return m_deviceId; }

    // For tests that drive the dialog.
    QComboBox *serversComboBox() const { return serversCombo; }
    QListWidget *devicesList() const { return deviceListWidget; }

private slots:
    void onSrvSelected(int index);
    void onOkClicked();

private:
    void onItemDoubleClicked(QListWidgetItem *item);

    QUuid m_serverId;
    QUuid m_deviceId;
    IotDevicesController *controller;
    QListWidget *deviceListWidget;
    QComboBox *serversCombo;
};
