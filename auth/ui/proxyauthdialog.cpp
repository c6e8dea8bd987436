#include "proxyauthdialog.h"

#include "zadeauthtranslator.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

ProxyAuthDialog::ProxyAuthDialog(const QString &message, QWidget *parent)
    : QDialog(parent), m_user(new QLineEdit(this)), m_password(new QLineEdit(this))
{
    auto *grid = new QGridLayout(this);
    auto *messageLabel = new QLabel(message, this);
    messageLabel->setObjectName(QStringLiteral("messageLabel"));
    grid->addWidget(messageLabel, 0, 0, 1, 2);
    grid->addWidget(new QLabel(ZADEAuthTranslator::text("ProxyAuthDialog", "Login"), this), 1, 0);
    grid->addWidget(m_user, 1, 1);
    grid->addWidget(new QLabel(ZADEAuthTranslator::text("ProxyAuthDialog", "Password"), this), 2,
                    0);
    m_password->setEchoMode(QLineEdit::Password);
    grid->addWidget(m_password, 2, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(buttons, 3, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_user->setObjectName(QStringLiteral("userEdit"));
    m_password->setObjectName(QStringLiteral("passwordEdit"));
}

QString ProxyAuthDialog::user() const
{
    return m_user->text();
}

QString ProxyAuthDialog::password() const
{
    return m_password->text();
}

bool ProxyAuthDialog::prompt(const QString &title, const QString &message, QString &user,
                             QString &password)
{
    ProxyAuthDialog dialog(message);
    dialog.setWindowTitle(title);
    dialog.setModal(true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    user = dialog.user();
    password = dialog.password();
    return true;
}
