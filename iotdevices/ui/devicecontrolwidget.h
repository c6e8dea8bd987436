#pragma once

#include "realdevice.h"

#include <QPointer>
#include <QWidget>

class ControlsGroup;
class IotDevicesController;
class IotDocumentDataItemControl;


// What the dashboard's device widgets share: the content shown now in the widget's layout (live
// controls, a button or the "Device not connected" placeholder) and its replacement.
namespace DeviceWidgetContent {

// Replaces content by next in owner's layout and adjusts owner's size. The old content may be
// inside one of its own slots (a command waiting for the device): it is hidden at once and
// deleted when control is back in the event loop.
void replace(QWidget *owner, QPointer<QWidget> &content, QWidget *next);
// The live panel of the device for the group.
void showControls(QWidget *owner, QPointer<QWidget> &content, RealDevice *device,
                  const ControlsGroup &group);
void showPlaceholder(QWidget *owner, QPointer<QWidget> &content);

} // namespace DeviceWidgetContent

// A dashboard control item: the whole controls description of a device, live while the device
// is ready and "Device not connected" otherwise.
class DeviceControlWidget : public QWidget
{
    Q_OBJECT
public:
    DeviceControlWidget(IotDevicesController *controller, IotDocumentDataItemControl *item,
                        QWidget *parent = nullptr);

    RealDevice *device() const { return m_device; }
    QWidget *content() const { return m_content; }

public slots:
    void onDeviceIndentificationChanged();
    void onDeviceDestroyed();

private:
    IotDevicesController *m_controller;
    QPointer<RealDevice> m_device;
    IotDocumentDataItemControl *m_item;
    QPointer<QWidget> m_content;
};
