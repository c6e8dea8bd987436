/*
 * Supplies the content switching shared by the dashboard's device widgets and the widget that
 * shows all controls of a device. Each switch goes through replace(), which keeps one current
 * content widget in the owner's layout. DeviceControlWidget finds its device once, then lets the
 * device's signals choose between a new control panel and the placeholder.
 */
#include "devicecontrolwidget.h"

#include "controlui.h"
#include "iotdevicescontroller.h"
#include "iotdocumentdata.h"
#include "realdevice.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace DeviceWidgetContent {

// Needs an owner that already has a layout. Content is empty on the first call, so there is
// nothing to take out then.
void replace(QWidget *owner, QPointer<QWidget> &content, QWidget *next)
{
    if (content) {
        owner->layout()->removeWidget(content);
        content->hide();
        content->deleteLater();
    }
    // From here the tracked pointer means the new widget; the old one, still waiting for its
    // deletion, is no longer reachable through it.
    content = next;
    owner->layout()->addWidget(next);
    owner->adjustSize();
}

void showControls(QWidget *owner, QPointer<QWidget> &content, RealDevice *device,
                  const ControlsGroup &group)
{
    // A new panel is built on each call, so controls never carry over from an earlier
    // identification. The owner is its parent and deletes it if no replacement does.
    replace(owner, content, new ControlUi(device, group, owner));
}

void showPlaceholder(QWidget *owner, QPointer<QWidget> &content)
{
    auto *label = new QLabel(QCoreApplication::translate("DeviceControlWidget", "Device not connected"), owner);
    label->setAlignment(Qt::AlignHCenter);
    replace(owner, content, label);
}

} // namespace DeviceWidgetContent

using namespace DeviceWidgetContent;

DeviceControlWidget::DeviceControlWidget(IotDevicesController *controller, IotDocumentDataItemControl *item,
                                         QWidget *parent)
    : QWidget(parent), m_controller(controller), m_item(item)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_device = controller && item ? controller->findDevice(item->deviceId) : nullptr;
    if (!m_device) {
        showPlaceholder(this, m_content);
        return;
    }
    // Followed even while the device is not connected, so a device known to the controller gets
    // its controls when it is identified later.
    connect(m_device, &QObject::destroyed, this, &DeviceControlWidget::onDeviceDestroyed);
    connect(m_device, &RealDevice::identificationChanged, this,
            &DeviceControlWidget::onDeviceIndentificationChanged);
    // A device that drops its link is not ready any more, whatever its last identification.
    connect(m_device, &RealDevice::disconnected, this, &DeviceControlWidget::onDeviceIndentificationChanged);
    if (m_device->isConnected())
        showControls(this, m_content, m_device, m_item->controls);
    else
        showPlaceholder(this, m_content);
}

void DeviceControlWidget::onDeviceIndentificationChanged()
{
    if (m_device && m_device->isReady())
        showControls(this, m_content, m_device, m_item->controls);
    else
        showPlaceholder(this, m_content);
}

void DeviceControlWidget::onDeviceDestroyed()
{
    // When destroyed is emitted, the RealDevice part of the object is already gone, so nothing may
    // be asked of it and only the placeholder can be shown.
    m_device = nullptr;
    showPlaceholder(this, m_content);
}
