#pragma once

class QString;
class QWidget;

// What the main window needs of the IoT devices controller of the user's own storages: its
// page, and the storages closed before a change of user and opened after it. The controller
// made by the registered maker implements it.
class IIotDevicesPage
{
public:
    virtual ~IIotDevicesPage() = default;
    // The IoT page, built on the first call; the caller's page stack takes it.
    virtual QWidget *devicesWidget() = 0;
    virtual void closeUserStorages() = 0;
    // folder: the new user's IoT folder, which the caller has made.
    virtual void openUserStorages(const QString &folder) = 0;
};
