/*
 * Lets the user pick one stored sensor from a tree that is filled anew for each server choice.
 * Choosing a server resets the picked sensor and lists that server's storages. OK or a double
 * click passes the item through takeSensor, which stores the device and sensor name before the
 * dialog is accepted. The caller reads serverId() and storageId() after that.
 */
#include "sensorselectdialog.h"

#include "fsstoragesdatabase.h"
#include "iotdevicescontroller.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHash>
#include <QPointer>
#include <QTreeWidget>
#include <QVBoxLayout>

SensorSelectDialog::SensorSelectDialog(IotDevicesController *controller, QWidget *parent)
    : QDialog(parent), controller(controller)
{
    serversCombo = new QComboBox(this);
    sensorsTree = new QTreeWidget(this);
    sensorsTree->setHeaderHidden(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(serversCombo);
    layout->addWidget(sensorsTree, 1);
    layout->addWidget(buttons);

    IotDevicesController::addServerChoices(controller, serversCombo);
    serversCombo->setCurrentIndex(0);

    connect(buttons, &QDialogButtonBox::accepted, this, &SensorSelectDialog::onOkClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(sensorsTree, &QTreeWidget::itemDoubleClicked, this,
            &SensorSelectDialog::onItemDoubleClicked);
    // The activated signal comes only from a user's choice, not from setCurrentIndex, so the first
    // list has to be loaded by the direct call below.
    connect(serversCombo, QOverload<int>::of(&QComboBox::activated), this,
            &SensorSelectDialog::onSrvSelected);
    onSrvSelected(0);
}

void SensorSelectDialog::onSrvSelected(int index)
{
    // The old entries and the old pick go before anything can fail, so a sensor of the former
    // server is never paired with the new server id.
    sensorsTree->clear();
    m_sensorName.clear();
    m_deviceId = QUuid();
    m_serverId = serversCombo->itemData(index).value<QUuid>();
    if (!controller)
        return;
    // A null id stands for the local storages. The cast gives both branches of the conditional one
    // pointer type.
    IStoragesDatabase *database = m_serverId.isNull()
        ? static_cast<IStoragesDatabase *>(controller->localStorages())
        : controller->storagesDatabase(m_serverId);
    if (!database)
        return;
    QList<StorageId> ids;
    QByteArrayList deviceNames;
    // A remote server's list is a call that waits in the event loop, where this dialog, its
    // server or its other choice may change.
    QPointer<SensorSelectDialog> self(this);
    const QUuid asked = m_serverId;
    const bool listed = database->listStoragesWithNames(ids, deviceNames);
    if (!self || m_serverId != asked || !listed)
        return;
    // Sensors are grouped by device id, in the order in which devices first appear: (A, t), (B,
    // h), (A, p) gives A with t and p, then B with h. The device's name is taken from its first
    // entry, and is empty if the name list is shorter than the ids.
    QHash<QUuid, QTreeWidgetItem *> devices;
    for (int i = 0; i < ids.size(); ++i) {
        const StorageId &id = ids.at(i);
        QTreeWidgetItem *device = devices.value(id.deviceId);
        if (!device) {
            const QByteArray name = deviceNames.value(i);
            device = new QTreeWidgetItem(sensorsTree);
            device->setText(0, QString::fromUtf8(name) + QStringLiteral(" (") +
                                   id.deviceId.toString() + QStringLiteral(")"));
            device->setData(0, kindRole, int(DeviceEntry));
            device->setData(0, keyRole, QVariant::fromValue(id.deviceId));
            devices.insert(id.deviceId, device);
        }
        auto *sensor = new QTreeWidgetItem(device);
        sensor->setText(0, QString::fromUtf8(id.sensorName));
        sensor->setData(0, kindRole, int(SensorEntry));
        sensor->setData(0, keyRole, id.sensorName);
    }
}

bool SensorSelectDialog::takeSensor(QTreeWidgetItem *item)
{
    // Device rows are refused, so a double click on one does not close the dialog. The pick is
    // changed only when the item is a sensor with a parent to take the device id from.
    if (!item || item->data(0, kindRole).toInt() != SensorEntry || !item->parent())
        return false;
    m_deviceId = item->parent()->data(0, keyRole).value<QUuid>();
    m_sensorName = item->data(0, keyRole).toByteArray();
    return true;
}

void SensorSelectDialog::onOkClicked()
{
    // An item can be current without being selected. OK then leaves the dialog open.
    QTreeWidgetItem *current = sensorsTree->currentItem();
    if (!current || !current->isSelected())
        return;
    if (takeSensor(current))
        accept();
}

void SensorSelectDialog::onItemDoubleClicked(QTreeWidgetItem *item)
{
    if (takeSensor(item))
        accept();
}
