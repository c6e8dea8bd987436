/*
 * Shows one command of a device in a dashboard and swaps it for a placeholder as the device comes
 * and goes. The constructor looks the device up once and builds the first content; after that both
 * device signals lead to one slot, which picks the content anew. Building and replacing the
 * content is left to the DeviceWidgetContent functions.
 */
#include "devicecommandwidget.h"

#include "controlsgroup.h"
#include "devicecontrolwidget.h"
#include "iotdevicescontroller.h"
#include "iotdocumentdata.h"
#include "realdevice.h"

#include <QVBoxLayout>

using namespace DeviceWidgetContent;

DeviceCommandWidget::DeviceCommandWidget(IotDevicesController *controller, IotDocumentDataItemCommand *item,
                                         QWidget *parent)
    : QWidget(parent), m_controller(controller), m_item(item)
{
    // The layout has to exist before any content is shown, because replace() works through the
    // owner's layout().
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_device = controller && item ? controller->findDevice(item->deviceId) : nullptr;
    if (!m_device || !m_device->isConnected()) {
        // Identification changes of a device that was not connected here are not followed.
        showPlaceholder(this, m_content);
        return;
    }
    showCommand();
    connect(m_device, &RealDevice::identificationChanged, this,
            &DeviceCommandWidget::onDeviceIndentificationChanged);
    connect(m_device, &RealDevice::disconnected, this, &DeviceCommandWidget::onDeviceIndentificationChanged);
}

ControlsGroup DeviceCommandWidget::commandGroup(const IotDocumentDataItemCommand &item)
{
    ControlsGroup group;
    group.layout = Qt::Vertical;
    group.elements.append(ControlsGroup::Element(new CommandControl(item.control)));
    return group;
}

void DeviceCommandWidget::showCommand()
{
    showControls(this, m_content, m_device, commandGroup(*m_item));
}

void DeviceCommandWidget::onDeviceIndentificationChanged()
{
    // Goes by the device's present state, not by which signal came, so one slot serves both.
    // m_device is null once the device is deleted.
    if (m_device && m_device->isReady())
        showCommand();
    else
        showPlaceholder(this, m_content);
}
