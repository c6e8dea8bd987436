#pragma once

#include "icustomwidget.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace QBrows {

// The browser's settings page (settings://main): the home address, kept under the key "home"
// of ".QBrows/settings.ini" in the user's home folder.
class SettingsWidget final : public ICustomWidget
{
    Q_OBJECT
public:
    explicit SettingsWidget(const QString &name, QWidget *parent = nullptr);

    // "<home>/.QBrows/settings.ini"
    static QString settingsFile();
    // The stored home address; "about:blank" when none is stored or the file can't be read.
    static QString homeAddress();

    QString name() const override { return m_name; }
    QString address() const override;
    QString title() const override { return QStringLiteral("Settings"); }
    void goToAddress(const QString &address) override;
    void stop() override {}

    QLineEdit *homeEdit() const { return m_homeEdit; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void onOk();

    QString m_name;
    QLabel *m_homeLabel;
    QLineEdit *m_homeEdit;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
};

} // namespace QBrows
