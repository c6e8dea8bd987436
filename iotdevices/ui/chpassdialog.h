#pragma once

#include <QDialog>

class QLineEdit;
class RemoteProxyServer;

// Changes the user's password on an IoT server.
class ChPassDialog : public QDialog
{
    Q_OBJECT
public:
    ChPassDialog(RemoteProxyServer *server, QWidget *parent = nullptr);

    // For tests that drive the dialog.
    QLineEdit *oldPasswordEdit() const { return oldPassEdit; }
    QLineEdit *newPasswordEdit() const { return newPassEdit; }
    QLineEdit *confirmationEdit() const { return confirmEdit; }

private slots:
    void onOkClicked();

private:
    RemoteProxyServer *server;
    QLineEdit *oldPassEdit;
    QLineEdit *newPassEdit;
    QLineEdit *confirmEdit;
};
