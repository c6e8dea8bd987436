/*
 * Shows a button that sends a preset command to a device and waits for its end without freezing
 * the window. The content follows the device: a button while it is ready, the placeholder
 * otherwise. The wait runs a nested event loop, so during a call the content may be replaced, the
 * device lost or the widget itself deleted. m_callRunning outlives the single buttons and keeps
 * the calls from overlapping.
 */
#include "deviceusercommandwidget.h"

#include "commandcall.h"
#include "devicecontrolwidget.h"
#include "iotdevicescontroller.h"
#include "iotdocumentdata.h"
#include "iottiming.h"
#include "realdevice.h"

#include <QEventLoop>
#include <QPushButton>
#include <QVBoxLayout>

using namespace DeviceWidgetContent;

DeviceUserCommandWidget::DeviceUserCommandWidget(IotDevicesController *controller,
                                                 IotDocumentDataItemUserCommand *item, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_item(item)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_device = controller && item ? controller->findDevice(item->deviceId) : nullptr;
    if (!m_device || !m_device->isConnected() || m_item->command.isEmpty()) {
        showPlaceholder(this, m_content);
        return;
    }
    // No button of this widget may refer to a destroyed device.
    connect(m_device, &QObject::destroyed, this, &DeviceUserCommandWidget::onDeviceDestroyed);
    connect(m_device, &RealDevice::identificationChanged, this,
            &DeviceUserCommandWidget::onDeviceIndentificationChanged);
    connect(m_device, &RealDevice::disconnected, this,
            &DeviceUserCommandWidget::onDeviceIndentificationChanged);
    // The slot also makes the first content, so a device that is connected but not ready yet
    // starts with the placeholder.
    onDeviceIndentificationChanged();
}

QPushButton *DeviceUserCommandWidget::button() const
{
    // The cast gives null for the placeholder label as well as for no content, which lets callers
    // test for a button in one step.
    return qobject_cast<QPushButton *>(m_content.data());
}

void DeviceUserCommandWidget::onDeviceIndentificationChanged()
{
    if (!m_device || !m_device->isReady() || m_item->command.isEmpty()) {
        showPlaceholder(this, m_content);
        return;
    }
    auto *button = new QPushButton(QString::fromUtf8(m_item->buttonText), this);
    // A device that drops and returns during a call gets a new button while m_callRunning is still
    // true. It starts disabled, and the end of that call enables it.
    button->setEnabled(!m_callRunning);
    connect(button, &QPushButton::clicked, this, &DeviceUserCommandWidget::onSendCommandButtonClicked);
    replace(this, m_content, button);
}

void DeviceUserCommandWidget::onDeviceDestroyed()
{
    m_device = nullptr;
    showPlaceholder(this, m_content);
}

void DeviceUserCommandWidget::onSendCommandButtonClicked()
{
    // One call at a time: the wait below runs the event loop, user input included.
    if (!m_device || m_callRunning)
        return;
    // Tells after the wait whether this widget still exists; until that is checked, no member may
    // be touched.
    QPointer<DeviceUserCommandWidget> self(this);
    m_callRunning = true;
    if (QPushButton *b = button())
        b->setEnabled(false);
    auto *call = new CommandCall(m_item->command);
    call->setArgs(m_item->args)->setTimeout(IotTiming::queryTimeout());
    // Holding the shared pointer keeps the call object valid for the connections and the wait
    // below.
    const QSharedPointer<CommandCall> running = m_device->execCommand(call);
    // The wait of the call, which also ends when closing the dashboard deletes this widget
    // meanwhile; the call then ends on its own, unseen.
    if (running->isRunning()) {
        QEventLoop loop;
        connect(running.data(), &CommandCall::done, &loop, &QEventLoop::quit);
        connect(running.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
        connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!self)
        return;
    m_callRunning = false;
    // Looked up again, as the button disabled before the wait may have been replaced by another
    // one or by the placeholder.
    if (QPushButton *b = button())
        b->setEnabled(true);
}
