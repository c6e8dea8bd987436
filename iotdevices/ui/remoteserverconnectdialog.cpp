/*
 * Fills three text fields from what the user types or clicks, and the accessors return whatever
 * the fields hold at that moment. A click on a detected server supplies only the address, one on a
 * stored connection supplies the user and password too. storedConns is a local copy of the stored
 * connections whose order must match the rows of storedList, since the slots use a row number as
 * the index into it. Removing an entry therefore changes the store, the copy and the list
 * together.
 */
#include "remoteserverconnectdialog.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QVBoxLayout>

RemoteServerConnectDialog::RemoteServerConnectDialog(const QMap<QUuid, QPair<QString, QString>> &servers,
                                                     IStoredIotServers *storedServers, QWidget *parent)
    : QDialog(parent), storedServers(storedServers)
{
    setWindowTitle(QStringLiteral("Connect to IoT server"));
    // Without a store the copy stays empty, and so does the list built from it.
    if (storedServers)
        storedConns = storedServers->list();

    addressEdit = new QLineEdit(this);
    userEdit = new QLineEdit(this);
    passwordEdit = new QLineEdit(this);
    passwordEdit->setEchoMode(QLineEdit::Password);
    storeCheck = new QCheckBox(QStringLiteral("store connection"), this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("address"), addressEdit);
    form->addRow(QStringLiteral("user"), userEdit);
    form->addRow(QStringLiteral("password"), passwordEdit);
    form->addRow(storeCheck);

    detectedList = new QListWidget(this);
    // Server names come from the network: plain item texts, never rich text.
    for (auto i = servers.constBegin(); i != servers.constEnd(); ++i) {
        auto *item = new QListWidgetItem(i.value().first + QStringLiteral(" (") + i.value().second
                                             + QStringLiteral(")"),
                                         detectedList);
        // The bare address is kept beside the display text, so a click need not parse it out of
        // "address (name)".
        item->setData(Qt::UserRole, i.value().first);
    }
    storedList = new QListWidget(this);
    // Appending in order makes row i stand for storedConns[i]; sorting the list would break that.
    // The password is not part of the text.
    for (const StoredIotServerConnection &c : qAsConst(storedConns))
        new QListWidgetItem(c.address + QLatin1Char(':') + c.user, storedList);
    storedList->setContextMenuPolicy(Qt::ActionsContextMenu);
    removeAction = new QAction(storedList);
    storedList->addAction(removeAction);
    connect(removeAction, &QAction::triggered, this, &RemoteServerConnectDialog::onRemoveStoredConnTriggered);
    connect(detectedList, &QListWidget::itemClicked, this, &RemoteServerConnectDialog::onDetectedServersClicked);
    connect(storedList, &QListWidget::itemClicked, this, &RemoteServerConnectDialog::onStoredConnsClicked);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addWidget(new QLabel(QStringLiteral("detected servers"), this));
    box->addWidget(detectedList);
    box->addWidget(new QLabel(QStringLiteral("stored connections"), this));
    box->addWidget(storedList);
    box->addWidget(buttons);
}

QString RemoteServerConnectDialog::address() const
{
    return addressEdit->text();
}

QString RemoteServerConnectDialog::user() const
{
    return userEdit->text();
}

QString RemoteServerConnectDialog::password() const
{
    return passwordEdit->text();
}

bool RemoteServerConnectDialog::storeConnection() const
{
    return storeCheck->isChecked();
}

void RemoteServerConnectDialog::onDetectedServersClicked(QListWidgetItem *item)
{
    if (!item)
        return;
    addressEdit->setText(item->data(Qt::UserRole).toString());
    // Credentials left from an earlier stored pick must not be offered to a different server.
    userEdit->clear();
    passwordEdit->clear();
}

void RemoteServerConnectDialog::onStoredConnsClicked(QListWidgetItem *item)
{
    // row() gives -1 for an item that is not in the list.
    const int row = storedList->row(item);
    if (row < 0 || row >= storedConns.size())
        return;
    const StoredIotServerConnection &c = storedConns[row];
    addressEdit->setText(c.address);
    userEdit->setText(c.user);
    passwordEdit->setText(c.password);
    storeCheck->setChecked(true);
}

void RemoteServerConnectDialog::onRemoveStoredConnTriggered()
{
    const int row = storedList->currentRow();
    if (row < 0 || row >= storedConns.size())
        return;
    // Closing the box without an answer counts as No.
    if (QMessageBox::question(this, QStringLiteral("Sure?"), QStringLiteral("Remove stored connection?"),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Comes before removeAt(), which would leave another entry, or none, at this row.
    if (storedServers)
        storedServers->remove(storedConns[row]);
    // Copy and list drop the same row: after removing row 1 of three, the old row 2 is row 1 in
    // both.
    storedConns.removeAt(row);
    // takeItem() hands the item over to the caller, so it has to be deleted here.
    delete storedList->takeItem(row);
}
