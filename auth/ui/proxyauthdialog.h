#pragma once

#include <QDialog>

class QLineEdit;

// Asks for the user name and password of a proxy that demands them.
class ProxyAuthDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit ProxyAuthDialog(const QString &message, QWidget *parent = nullptr);

    QString user() const;
    QString password() const;

    // The prompt ZADEAuth shows when a proxy asks for credentials: a modal dialog without
    // parent, titled with the proxy's host and port. Install it with
    // ZADEAuth::setProxyAuthPrompt(&ProxyAuthDialog::prompt).
    static bool prompt(const QString &title, const QString &message, QString &user,
                       QString &password);

private:
    QLineEdit *m_user;
    QLineEdit *m_password;
};
