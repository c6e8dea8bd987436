#include "chpassdialog.h"

#include "iotserveraccesspolicycommands.h"
#include "iotservercommands.h"
#include "remoteproxyserver.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>

ChPassDialog::ChPassDialog(RemoteProxyServer *server, QWidget *parent)
    : QDialog(parent), server(server)
{
    setWindowTitle(QStringLiteral("Change password"));
    oldPassEdit = new QLineEdit(this);
    newPassEdit = new QLineEdit(this);
    confirmEdit = new QLineEdit(this);
    for (QLineEdit *e : {oldPassEdit, newPassEdit, confirmEdit})
        e->setEchoMode(QLineEdit::Password);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("old password"), oldPassEdit);
    form->addRow(QStringLiteral("new password"), newPassEdit);
    form->addRow(QStringLiteral("new password confirmation"), confirmEdit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ChPassDialog::onOkClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addWidget(buttons);
}

void ChPassDialog::onOkClicked()
{
    const QByteArray oldPassword = oldPassEdit->text().toUtf8();
    const QByteArray newPassword = newPassEdit->text().toUtf8();
    const QByteArray confirmation = confirmEdit->text().toUtf8();
    if (newPassword.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Warning!"), QStringLiteral("Empty password is not allowed!"));
        return;
    }
    if (newPassword != confirmation) {
        QMessageBox::warning(this, QStringLiteral("Warning!"),
                             QStringLiteral("Password and its confirmation don't match"));
        return;
    }
    // The call waits in a nested loop: the server object may go while it does.
    QPointer<RemoteProxyServer> target(server);
    QPointer<ChPassDialog> self(this);
    const bool ok = target && target->commands()->accessPolicy()->users()->changeUserPassword(oldPassword,
                                                                                               newPassword);
    if (!self)
        return;
    if (ok) {
        accept();
        return;
    }
    QMessageBox::warning(this, QStringLiteral("Warning!"), QStringLiteral("Password changing failed!"));
}
