#pragma once

#include "iotserveridevicessource.h"
#include <QPointer>
#include <QStringList>
#include <QWidget>

class IconChangingButton;
class QTreeWidget;

// The serial ports a device source reaches, ports new since the previous fill in red, and the
// identification of the device on the chosen port.
class SystemTtyDevicesList : public QWidget
{
    Q_OBJECT
public:
    explicit SystemTtyDevicesList(IotServerIDevicesSource *source, QWidget *parent = nullptr);
    ~SystemTtyDevicesList() override;

    void setSource(IotServerIDevicesSource *source);
    IotServerIDevicesSource *source() const { return m_source; }

    QTreeWidget *portsTree() const { return tree; }
    IconChangingButton *updatePortsButton() const { return updateButton; }
    IconChangingButton *identifyPortButton() const { return identifyButton; }
    bool isIdentifying() const { return m_identifying; }

signals:
    void errorMessage(const QString &msg);
    void infoMessage(const QString &msg);
    void identify(const QString &portName);

public slots:
    void onUpdateClicked();
    void onIdentifyClicked();

private:
    void fillTree();

    QStringList knownPorts;
    QPointer<IotServerIDevicesSource> m_source;
    QTreeWidget *tree;
    IconChangingButton *updateButton;
    IconChangingButton *identifyButton;
    bool m_identifying = false;
};
