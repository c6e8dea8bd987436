#pragma once

#include "controlsgroup.h"
#include "devicestate.h"
#include "realdevice.h"

#include <QByteArrayList>
#include <QList>
#include <QPointer>
#include <QWidget>

class IParamElement;
class QGroupBox;
class SimpleMsgDispatch;

// One node of a control panel: a group of nodes or one command block. Commands travel up
// through executeCommand to the panel.
class ControlUiElement : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QWidget *widget() = 0;
    virtual bool isGroup() const { return false; }
    virtual bool isCommand() const { return false; }

signals:
    void executeCommand(const QByteArray &cmd, const QByteArrayList &args);
};

// A group box with its members laid out along the group's orientation.
class ControlUiGroup : public ControlUiElement
{
    Q_OBJECT
public:
    ControlUiGroup(const ControlsGroup &group, QObject *parent = nullptr);
    ~ControlUiGroup() override;

    QWidget *widget() override;
    bool isGroup() const override { return true; }
    QList<ControlUiElement *> childElements() const { return children; }
    // Moves the widgets of every command the state names, wherever it stands below.
    void updateState(const DeviceState &state);

private:
    QPointer<QGroupBox> groupBox;
    QList<ControlUiElement *> children;
};

// One device command: a widget per parameter and a send button, or a single widget that
// sends on every change.
class ControlUiCommand : public ControlUiElement
{
    Q_OBJECT
public:
    ControlUiCommand(const CommandControl &control, QObject *parent = nullptr);
    ~ControlUiCommand() override;

    QWidget *widget() override;
    bool isCommand() const override { return true; }
    QString command() const { return QString::fromUtf8(m_command); }
    QByteArray commandBytes() const { return m_command; }
    bool sendsOnChange() const { return sendOnChange; }
    QList<IParamElement *> paramElements() const { return params; }
    // index is 1-based; indexes beyond the parameters are ignored.
    void updateState(const QMap<int, QByteArray> &values);

public slots:
    void onElementActivated();
    void onSendCommand();

private:
    QPointer<QWidget> m_widget;
    QList<IParamElement *> params;
    QByteArray m_command;
    bool sendOnChange = false;
};

// The live panel of one device: built from its controls description, it sends the commands
// the user makes and follows the state the device reports. After the device is gone it stays
// as a dead display that sends nothing.
class ControlUi : public QWidget
{
    Q_OBJECT
public:
    ControlUi(RealDevice *device, const ControlsGroup &group, QWidget *parent = nullptr);
    ~ControlUi() override;

    RealDevice *device() const { return m_device; }
    ControlUiGroup *rootElement() const { return rootGroup; }
    // True while the state asked for at construction has not come.
    bool isWaitingForState() const { return m_waitingForState; }

public slots:
    void onDeviceDestroyed();
    void onExecuteCommand(const QByteArray &command, const QByteArrayList &args);
    void onCommandStateChanged(const QByteArray &command, int index, const QByteArray &value);

private:
    void askForState();

    QPointer<RealDevice> m_device;
    ControlUiGroup *rootGroup;
    SimpleMsgDispatch *msgDispatch;
    bool m_waitingForState = false;
};
