/*
 * Shows the devices of a server and the access rules of the selected one, and lets the user add
 * and remove rules. A selection sets selectedDevice and loads its rules; each change is sent to
 * the server, and the list is then read again, not patched in place. The dialog may be deleted
 * during a server call, so a guarded pointer is checked after the calls before members are used.
 * The busy flag keeps a second request from starting while one of the rule operations waits.
 */
#include "iotaccesspolicydialog.h"

#include "iotservercommands.h"
#include "remoteproxyserver.h"
#include "ui_addaccessruledialog.h"
#include "ui_iotaccesspolicydialog.h"

#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

IotAccessPolicyDialog::IotAccessPolicyDialog(RemoteProxyServer *server, QWidget *parent)
    : QDialog(parent), server(server), ui(new Ui::IotAccessPolicyDialog)
{
    ui->setupUi(this);
    ui->rulesList->setHeaderLabels({QStringLiteral("User/group"), QStringLiteral("Name"), QStringLiteral("Policy")});
    ui->rulesList->setRootIsDecorated(false);

    QPointer<IotAccessPolicyDialog> self(this);
    // Results go to local variables, which stay valid if the dialog is deleted during a call.
    QList<QUuid> ids;
    QByteArrayList names;
    bool namesOk = false;
    if (IotServerAccessPolicyCommands *apm = policy())
        apm->devs()->listDevices(ids);
    if (!self)
        return;
    if (!ids.isEmpty() && this->server)
        namesOk = this->server->commands()->devices()->deviceNames(ids, names);
    if (!self)
        return;
    // A failed lookup answers with its error texts, which are no names.
    const bool withNames = namesOk && names.size() == ids.size();
    for (int i = 0; i < ids.size(); ++i) {
        const QString idText = ids[i].toString(QUuid::WithBraces);
        auto *item = new QListWidgetItem(withNames ? displayName(names[i]) + QLatin1Char(':') + idText : idText);
        item->setData(Qt::UserRole, QVariant::fromValue(ids[i]));
        ui->devicesList->addItem(item);
    }

    // Connected after the list is filled, so filling it starts no request for rules.
    connect(ui->devicesList, &QListWidget::itemSelectionChanged, this,
            &IotAccessPolicyDialog::onDevicesListSelectionChanged);
    connect(ui->addUserPolicyBtn, &QPushButton::clicked, this, &IotAccessPolicyDialog::onAddUserClicked);
    connect(ui->addGroupPolicyBtn, &QPushButton::clicked, this, &IotAccessPolicyDialog::onAddGroupClicked);
    connect(ui->removeBtn, &QPushButton::clicked, this, &IotAccessPolicyDialog::onRemoveClicked);
}

IotAccessPolicyDialog::~IotAccessPolicyDialog()
{
    // Frees only the structure of pointers; the widgets are children of the dialog and go with it.
    delete ui;
}

QListWidget *IotAccessPolicyDialog::devicesList() const { return ui->devicesList; }
QTreeWidget *IotAccessPolicyDialog::rulesList() const { return ui->rulesList; }
QPushButton *IotAccessPolicyDialog::addUserButton() const { return ui->addUserPolicyBtn; }
QPushButton *IotAccessPolicyDialog::addGroupButton() const { return ui->addGroupPolicyBtn; }
QPushButton *IotAccessPolicyDialog::removeButton() const { return ui->removeBtn; }

// Makes a name fit for one line of a list: "a\nb" is shown as "a b". The result is for display
// only, since the original bytes can't be got back from it.
QString IotAccessPolicyDialog::displayName(const QByteArray &name)
{
    QString text = QString::fromUtf8(name);
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return text;
}

// Null without a server or its commands. Callers ask anew for each operation instead of keeping
// the pointer.
IotServerAccessPolicyCommands *IotAccessPolicyDialog::policy() const
{
    if (!server || !server->commands())
        return nullptr;
    return server->commands()->accessPolicy();
}

void IotAccessPolicyDialog::setBusy(bool on)
{
    // The flag stops the slots that test it, and disabling the widget stops user input; every path
    // that goes on after a server call has to reset both.
    busy = on;
    ui->widget->setEnabled(!on);
}

void IotAccessPolicyDialog::onDevicesListSelectionChanged()
{
    if (busy)
        return;
    // Cleared before the checks, so that with no selection neither old rules nor an old device id
    // remain for the buttons to act on.
    ui->rulesList->clear();
    rules.clear();
    selectedDevice = QUuid();
    const QList<QListWidgetItem *> selected = ui->devicesList->selectedItems();
    if (selected.isEmpty())
        return;
    const QUuid id = selected.first()->data(Qt::UserRole).toUuid();
    if (id.isNull())
        return;
    selectedDevice = id;
    showRules();
}

void IotAccessPolicyDialog::showRules()
{
    ui->rulesList->clear();
    rules.clear();
    IotServerAccessPolicyCommands *apm = policy();
    if (!apm || selectedDevice.isNull())
        return;
    QPointer<IotAccessPolicyDialog> self(this);
    // Filled in place of the member, because the call would otherwise write into a deleted dialog
    // if it went away meanwhile.
    QList<IotServerPolicyRule> listed;
    setBusy(true);
    apm->devs()->listDeviceRules(selectedDevice, listed);
    if (!self)
        return;
    setBusy(false);
    rules = listed;
    // Rows are added in the order of rules; onRemoveClicked uses the row number as an index into
    // that list.
    for (const IotServerPolicyRule &rule : qAsConst(rules)) {
        auto *item = new QTreeWidgetItem(ui->rulesList);
        item->setText(0, rule.targetType ? QStringLiteral("u") : QStringLiteral("g"));
        item->setText(1, displayName(rule.targetName));
        item->setText(2, QString::fromLatin1(policyFlagsToString(rule.policy)));
    }
}

void IotAccessPolicyDialog::onAddUserClicked()
{
    addRule(true);
}

void IotAccessPolicyDialog::onAddGroupClicked()
{
    addRule(false);
}

// Works in three stages: fetch the possible targets, let the user choose one with its permissions,
// then send the rule. The state is checked again after each wait, because the dialog, the server
// or the selection may have changed.
void IotAccessPolicyDialog::addRule(bool user)
{
    IotServerAccessPolicyCommands *apm = policy();
    if (busy || selectedDevice.isNull() || !apm)
        return;
    // Remembered to compare with the selection once the inner dialog has closed.
    const QUuid device = selectedDevice;
    QPointer<IotAccessPolicyDialog> self(this);
    QByteArrayList names;
    setBusy(true);
    if (user) {
        QList<IotServerUser> users;
        apm->users()->listUsers(users);
        for (const IotServerUser &u : qAsConst(users))
            names.append(u.name);
    } else {
        QList<IotServerUsersGroup> groups;
        apm->groups()->listGroups(groups);
        for (const IotServerUsersGroup &g : qAsConst(groups))
            names.append(g.name);
    }
    if (!self)
        return;
    setBusy(false);
    // No targets, be it from an empty list or from a request that brought none, means that no
    // dialog is opened.
    if (names.isEmpty())
        return;

    // Has no parent on purpose of lifetime: a parent deleted during exec would also delete this
    // object, which lives on the stack.
    QDialog dialog;
    Ui::AddAccessRuleDialog form;
    form.setupUi(&dialog);
    form.targetLabel->setText(user ? QStringLiteral("Users") : QStringLiteral("Groups"));
    for (const QByteArray &name : qAsConst(names)) {
        auto *item = new QListWidgetItem(displayName(name), form.targetList);
        // The untouched bytes are kept for the rule, as the shown text may have had characters
        // replaced.
        item->setData(Qt::UserRole, name);
    }
    if (dialog.exec() != QDialog::Accepted || !self)
        return;
    // Each checked box adds its flag, so reading storages and state together gives ReadStorages |
    // ReadState.
    IotServerPolicyFlags flags;
    if (form.readStoragesCheck->isChecked())
        flags |= ReadStorages;
    if (form.setupStoragesCheck->isChecked())
        flags |= SetupStorages;
    if (form.readStateCheck->isChecked())
        flags |= ReadState;
    if (form.execCommandsCheck->isChecked())
        flags |= ExecCommands;
    const QList<QListWidgetItem *> selected = form.targetList->selectedItems();
    if (selected.isEmpty())
        return;
    IotServerPolicyRule rule;
    rule.targetType = user;
    rule.targetName = selected.first()->data(Qt::UserRole).toByteArray();
    rule.policy = flags;
    // The device may have changed while the dialog was open: the rule goes to the one chosen.
    apm = policy();
    // A rule without flags is what onRemoveClicked sends to take a rule away, so adding with no
    // box checked is dropped here.
    if (rule.targetName.isEmpty() || !flags || !apm || selectedDevice != device)
        return;
    setBusy(true);
    apm->devs()->setDeviceRule(device, rule);
    if (!self)
        return;
    setBusy(false);
    showRules();
}

void IotAccessPolicyDialog::onRemoveClicked()
{
    IotServerAccessPolicyCommands *apm = policy();
    if (busy || selectedDevice.isNull() || !apm)
        return;
    QTreeWidgetItem *item = ui->rulesList->currentItem();
    if (!item)
        return;
    const int row = ui->rulesList->indexOfTopLevelItem(item);
    // Gives -1 for an item that is not at the top level; the upper bound keeps the index inside
    // rules.
    if (row < 0 || row >= rules.size())
        return;
    // A copy keeps the target's type and exact name, which say whose rule is meant, while the
    // empty flags ask for its removal. The stored list stays as it is until showRules reads it
    // again.
    IotServerPolicyRule rule = rules[row];
    rule.policy = IotServerPolicyFlags();
    QPointer<IotAccessPolicyDialog> self(this);
    setBusy(true);
    apm->devs()->setDeviceRule(selectedDevice, rule);
    if (!self)
        return;
    setBusy(false);
    showRules();
}
