#pragma once

#include "iotserveraccesspolicycommands.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QUuid>

class QListWidget;
class QPushButton;
class QTreeWidget;
class RemoteProxyServer;

namespace Ui {
class IotAccessPolicyDialog;
}

// The access rules of a remote IoT server's devices: the devices offered for rule management,
// the rules of the selected one, and adding or removing a user's or group's rule.
class IotAccessPolicyDialog : public QDialog
{
    Q_OBJECT
public:
    // Lists the server's devices before it returns (two server calls).
    explicit IotAccessPolicyDialog(RemoteProxyServer *server, QWidget *parent = nullptr);
    ~IotAccessPolicyDialog() override;

    QUuid selectedDeviceId() const { return selectedDevice; }
    QList<IotServerPolicyRule> shownRules() const { return rules; }
    QListWidget *devicesList() const;
    QTreeWidget *rulesList() const;
    QPushButton *addUserButton() const;
    QPushButton *addGroupButton() const;
    QPushButton *removeButton() const;
    // A name as the lists show it: plain text on one line.
    static QString displayName(const QByteArray &name);

private slots:
    void onDevicesListSelectionChanged();
    void onAddUserClicked();
    void onAddGroupClicked();
    void onRemoveClicked();

private:
    // The server's access-policy commands, null once the server object is gone.
    IotServerAccessPolicyCommands *policy() const;
    void addRule(bool user);
    void showRules();
    // While a server call waits, the lists and buttons take no input, so that no second
    // call starts inside the first; the Close button stays usable.
    void setBusy(bool busy);

    QUuid selectedDevice;
    QList<IotServerPolicyRule> rules;
    QPointer<RemoteProxyServer> server;
    Ui::IotAccessPolicyDialog *ui;
    bool busy = false;
};
