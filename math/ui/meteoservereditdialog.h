/*
 * Declares a dialog whose widgets hold its whole state: setUrl() fills them and url() reads them
 * back, so no address is stored beside them.
 */
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Composes a meteo server address from host, port and the secure-connection switch.
class MeteoServerEditDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit MeteoServerEditDialog(QWidget *parent = nullptr);

    QString url() const;
    void setUrl(const QString &address);

    QLineEdit *hostEdit() const { return m_host; }
    QSpinBox *portEdit() const { return m_port; }
    QCheckBox *sslCheck() const { return m_ssl; }
    QPushButton *okButton() const { return m_ok; }

public slots:
    void onOkClicked();
    void onSslCheckClicked();

private:
    // None of these has a default; the constructor creates them all, and Qt's parent ownership
    // deletes them with the dialog.
    QLabel *m_hostLabel;
    QLineEdit *m_host;
    QLabel *m_portLabel;
    QSpinBox *m_port;
    QCheckBox *m_ssl;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
