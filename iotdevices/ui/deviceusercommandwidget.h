#pragma once

#include "realdevice.h"

#include <QPointer>
#include <QWidget>

class IotDevicesController;
class IotDocumentDataItemUserCommand;
class QPushButton;


// A dashboard user command item: one button that sends the item's command with its fixed
// arguments, or "Device not connected".
class DeviceUserCommandWidget : public QWidget
{
    Q_OBJECT
public:
    DeviceUserCommandWidget(IotDevicesController *controller, IotDocumentDataItemUserCommand *item,
                            QWidget *parent = nullptr);

    RealDevice *device() const { return m_device; }
    QWidget *content() const { return m_content; }
    // The command's button, null while the placeholder is shown.
    QPushButton *button() const;
    bool isCallRunning() const { return m_callRunning; }

public slots:
    void onDeviceIndentificationChanged();
    void onSendCommandButtonClicked();

private:
    void onDeviceDestroyed();

    IotDevicesController *m_controller;
    QPointer<RealDevice> m_device;
    IotDocumentDataItemUserCommand *m_item;
    QPointer<QWidget> m_content;
    bool m_callRunning = false;
};
