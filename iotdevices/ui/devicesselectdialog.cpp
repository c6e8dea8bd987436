/*
 * Lets the user pick a server and then one of its identified devices, and keeps both ids for the
 * caller to read after the dialog is accepted. Each choice of a server refills the device list and
 * forgets the device id. The id is set again only on the way to accept(), by the OK button or by a
 * double click.
 */
#include "devicesselectdialog.h"

#include "iotdevicescontroller.h"
#include "iotserveridevicessource.h"
#include "localdevicessource.h"
#include "realdevice.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

DeviceSelectDialog::DeviceSelectDialog(IotDevicesController *controller, QWidget *parent)
    : QDialog(parent), controller(controller)
{
    serversCombo = new QComboBox(this);
    deviceListWidget = new QListWidget(this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(serversCombo);
    layout->addWidget(deviceListWidget, 1);
    layout->addWidget(buttons);

    IotDevicesController::addServerChoices(controller, serversCombo);
    serversCombo->setCurrentIndex(0);
    serversCombo->model()->sort(0);

    connect(buttons, &QDialogButtonBox::accepted, this, &DeviceSelectDialog::onOkClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(deviceListWidget, &QListWidget::itemDoubleClicked, this,
            &DeviceSelectDialog::onItemDoubleClicked);
    // activated comes only from a choice by the user, not from changes made in code, so the first
    // list is filled by the direct call below.
    connect(serversCombo, QOverload<int>::of(&QComboBox::activated), this,
            &DeviceSelectDialog::onSrvSelected);
    onSrvSelected(0);
}

void DeviceSelectDialog::onSrvSelected(int index)
{
    deviceListWidget->clear();
    // Without this reset an id taken from one server could be paired with the id of another.
    m_deviceId = QUuid();
    // A null id stands for this computer and leads to the local source below.
    m_serverId = serversCombo->itemData(index).value<QUuid>();
    if (!controller)
        return;
    // A server that went away since the dialog opened has no source: the list stays empty.
    IotServerIDevicesSource *source = m_serverId.isNull()
        ? static_cast<IotServerIDevicesSource *>(controller->localSource())
        : controller->devicesSource(m_serverId);
    if (!source)
        return;
    const QList<QUuid> ids = source->identifiedDevices();
    for (const QUuid &id : ids) {
        RealDevice *device = source->device(id);
        // An id can be listed while its device is not to be had; such an entry is left out.
        if (!device)
            continue;
        auto *item = new QListWidgetItem(QString::fromUtf8(device->name()), deviceListWidget);
        // The id travels with the item, so a choice does not depend on the shown name.
        item->setData(Qt::UserRole, QVariant::fromValue(id));
    }
}

void DeviceSelectDialog::onOkClicked()
{
    QListWidgetItem *current = deviceListWidget->currentItem();
    // The current item of a list can be unselected. OK then does nothing and the dialog stays
    // open.
    if (!current || !current->isSelected())
        return;
    m_deviceId = current->data(Qt::UserRole).value<QUuid>();
    accept();
}

void DeviceSelectDialog::onItemDoubleClicked(QListWidgetItem *item)
{
    m_deviceId = item->data(Qt::UserRole).value<QUuid>();
    accept();
}
