#pragma once

#include <QFrame>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// Edits the proxy policy of the whole process (none, system, manual HTTP or SOCKS5); every
// choice is applied and saved at once through ZADEAuth::setProxy.
class ProxyConfigWidget final : public QFrame
{
    Q_OBJECT
public:
    explicit ProxyConfigWidget(QWidget *parent = nullptr);

    bool isEdited() const { return m_edited; }

public slots:
    void onNoProxyClicked();
    void onSystemProxyClicked();
    void onManualProxyClicked();
    void onHttpManualProxyClicked();
    void onSocks5ManualProxyClicked();
    void onSaveManualConfigClicked();
    void onManualParamsEdited();
    void updateViewForConfig();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void applyManualProxy();

    bool m_edited = false;
    QRadioButton *m_noProxy;
    QRadioButton *m_systemProxy;
    QRadioButton *m_manualProxy;
    QGroupBox *m_manualGroup;
    QRadioButton *m_httpProxy;
    QRadioButton *m_socks5Proxy;
    QLabel *m_hostLabel;
    QLineEdit *m_host;
    QLabel *m_portLabel;
    QSpinBox *m_port;
    QLabel *m_userLabel;
    QLineEdit *m_user;
    QLabel *m_passwordLabel;
    QLineEdit *m_password;
    QPushButton *m_save;
};
