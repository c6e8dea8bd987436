#pragma once

#include <QDialog>

class ManualShowingLayoutItem;
class QComboBox;
class QLabel;
class QLineEdit;
class QMovie;
class QPushButton;

// The log-in to one meteo server, offering the accounts stored for it.
class MeteoServerAuthDialog final : public QDialog
{
    Q_OBJECT
public:
    MeteoServerAuthDialog(const QString &host, QWidget *parent = nullptr);

    QComboBox *loginSelect() const { return m_login; }
    QLineEdit *passwordEdit() const { return m_password; }
    QPushButton *loginButton() const { return m_loginBtn; }
    QPushButton *cancelButton() const { return m_cancelBtn; }
    // Said before anything is sent to a server reached over plain HTTP; hidden otherwise.
    QLabel *plainHttpWarning() const { return m_plainHttpWarning; }

public slots:
    void onLoginSelected(const QString &login);
    void onLoginBtnClicked();

private:
    QString m_host;
    QComboBox *m_login;
    QLineEdit *m_password;
    QLabel *m_plainHttpWarning;
    QLabel *m_loading;
    QMovie *m_movie;
    ManualShowingLayoutItem *m_loadingItem;
    QPushButton *m_loginBtn;
    QPushButton *m_cancelBtn;
};
