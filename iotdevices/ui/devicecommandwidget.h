#pragma once

#include "realdevice.h"

#include <QPointer>
#include <QWidget>

class ControlsGroup;
class IotDevicesController;
class IotDocumentDataItemCommand;


// A dashboard command item: one command of a device as an untitled group box with the
// command's block, or "Device not connected".
class DeviceCommandWidget : public QWidget
{
    Q_OBJECT
public:
    DeviceCommandWidget(IotDevicesController *controller, IotDocumentDataItemCommand *item,
                        QWidget *parent = nullptr);

    RealDevice *device() const { return m_device; }
    QWidget *content() const { return m_content; }
    // The group shown for the item: no title, vertical, the item's command alone.
    static ControlsGroup commandGroup(const IotDocumentDataItemCommand &item);

public slots:
    void onDeviceIndentificationChanged();

private:
    void showCommand();

    IotDevicesController *m_controller;
    QPointer<RealDevice> m_device;
    IotDocumentDataItemCommand *m_item;
    QPointer<QWidget> m_content;
};
