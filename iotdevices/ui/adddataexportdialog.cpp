#include "adddataexportdialog.h"

#include "sensordatatranslator.h"
#include "zadeauth.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString formText(const char *text)
{
    return QCoreApplication::translate("AddDataExportDialogCindermoorWidget", text);
}

} // namespace

void AddDataExportDialogCindermoorWidget::setupUi(QWidget *form)
{
    form->setObjectName(QStringLiteral("AddDataExportDialogCindermoorWidget"));
    form->resize(244, 209);
    form->setWindowTitle(formText("Form"));
    auto *layout = new QVBoxLayout(form);
    auto radio = [form, layout](const char *name, const char *text) {
        auto *button = new QRadioButton(formText(text), form);
        button->setObjectName(QLatin1String(name));
        layout->addWidget(button);
        return button;
    };
    clearExportBtn = radio("clearExportBtn", "remove export");
    appAuthBtn = radio("appAuthBtn", "use current application account");
    existingSrvAuthBtn = radio("existingSrvAuthBtn", "existing server account");
    existingSrvAuthSelect = new QComboBox(form);
    existingSrvAuthSelect->setObjectName(QStringLiteral("existingSrvAuthSelect"));
    layout->addWidget(existingSrvAuthSelect);
    newAuthBtn = radio("newAuthBtn", "new account on the server");
    newAuthWidget = new QWidget(form);
    newAuthWidget->setObjectName(QStringLiteral("newAuthWidget"));
    auto *formLayout = new QFormLayout(newAuthWidget);
    formLayout->setObjectName(QStringLiteral("formLayout"));
    formLayout->setContentsMargins(0, 0, 0, 0);
    auto row = [this, formLayout](int index, const char *labelName, const char *text,
                                  const char *editName) {
        auto *label = new QLabel(formText(text), newAuthWidget);
        label->setObjectName(QLatin1String(labelName));
        auto *edit = new QLineEdit(newAuthWidget);
        edit->setObjectName(QLatin1String(editName));
        formLayout->insertRow(index, label, edit);
        return edit;
    };
    newAuthHostEdit = row(0, "label", "host", "newAuthHostEdit");
    newAuthEmailEdit = row(1, "label_2", "email", "newAuthEmailEdit");
    newAuthPassEdit = row(2, "label_3", "password", "newAuthPassEdit");
    newAuthPassEdit->setEchoMode(QLineEdit::Password);
    layout->addWidget(newAuthWidget);
    clearExportBtn->setChecked(true);
    existingSrvAuthSelect->setEnabled(false);
    newAuthWidget->setEnabled(false);
}

AddDataExportDialog::AddDataExportDialog(const QList<DataExportServiceDescr> &services,
                                         const QList<QPair<QByteArray, QByteArray>> &accounts,
                                         bool localOnly, QWidget *parent)
    : QDialog(parent), services(services), accounts(accounts), localOnly(localOnly)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select service to export data"), this));
    serviceSelect = new QComboBox(this);
    layout->addWidget(serviceSelect);
    layout->addWidget(new QLabel(
        QStringLiteral("Configuration (leave empty string to remove export configuration)"), this));
    configWidget = new QWidget(this);
    configLayout = new QFormLayout(configWidget);
    layout->addWidget(configWidget);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    for (const DataExportServiceDescr &service : services)
        serviceSelect->addItem(QString::fromUtf8(service.name));
    connect(serviceSelect, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &AddDataExportDialog::onServiceSelected);
    if (!services.isEmpty()) {
        const QSignalBlocker block(serviceSelect);
        serviceSelect->setCurrentIndex(0);
        onServiceSelected(0);
    }
}

bool AddDataExportDialog::isSecretConfigKey(const QByteArray &key)
{
    const QByteArray lower = key.toLower();
    return lower.endsWith("key") || lower.contains("password") || lower.contains("token") ||
           lower.contains("secret");
}

void AddDataExportDialog::onServiceSelected(int index)
{
    qDeleteAll(configLabels);
    qDeleteAll(configEdits);
    configLabels.clear();
    configEdits.clear();
    if (cmWidget) {
        delete cmWidget;
        cmWidget = nullptr;
        cmForm = AddDataExportDialogCindermoorWidget();
    }
    if (index < 0 || index >= services.size())
        return;
    const DataExportServiceDescr &service = services.at(index);
    if (service.uid == ISensorDataTranslator::cindermoorServiceId) {
        cmWidget = new QWidget(this);
        cmForm.setupUi(cmWidget);
        if (localOnly) {
            delete cmForm.existingSrvAuthBtn;
            delete cmForm.existingSrvAuthSelect;
            delete cmForm.newAuthBtn;
            delete cmForm.newAuthWidget;
            cmForm.existingSrvAuthBtn = nullptr;
            cmForm.existingSrvAuthSelect = nullptr;
            cmForm.newAuthBtn = nullptr;
            cmForm.newAuthWidget = nullptr;
            cmForm.newAuthHostEdit = nullptr;
            cmForm.newAuthEmailEdit = nullptr;
            cmForm.newAuthPassEdit = nullptr;
        } else if (accounts.isEmpty()) {
            cmForm.existingSrvAuthBtn->setEnabled(false);
        } else {
            for (const auto &account : accounts)
                cmForm.existingSrvAuthSelect->addItem(QString::fromUtf8(account.first) +
                                                      QStringLiteral(": ") +
                                                      QString::fromUtf8(account.second));
        }
        connect(cmForm.appAuthBtn, &QRadioButton::clicked, this,
                &AddDataExportDialog::onCmRadioBtnClicked);
        if (!localOnly) {
            connect(cmForm.existingSrvAuthBtn, &QRadioButton::clicked, this,
                    &AddDataExportDialog::onCmRadioBtnClicked);
            connect(cmForm.newAuthBtn, &QRadioButton::clicked, this,
                    &AddDataExportDialog::onCmRadioBtnClicked);
        }
        configLayout->addRow(cmWidget);
    } else {
        for (const QByteArray &key : service.configKeys) {
            auto *label = new QLabel(QString::fromUtf8(key), configWidget);
            auto *edit = new QLineEdit(configWidget);
            if (isSecretConfigKey(key))
                edit->setEchoMode(QLineEdit::Password);
            configLayout->addRow(label, edit);
            configLabels.append(label);
            configEdits.append(edit);
        }
    }
    adjustSize();
}

void AddDataExportDialog::onCmRadioBtnClicked()
{
    if (localOnly || !cmWidget)
        return;
    cmForm.existingSrvAuthSelect->setEnabled(false);
    cmForm.newAuthWidget->setEnabled(false);
    if (cmForm.existingSrvAuthBtn->isChecked())
        cmForm.existingSrvAuthSelect->setEnabled(true);
    else if (cmForm.newAuthBtn->isChecked())
        cmForm.newAuthWidget->setEnabled(true);
}

QUuid AddDataExportDialog::selectedServiceUid() const
{
    const int index = serviceSelect->currentIndex();
    return index >= 0 && index < services.size() ? services.at(index).uid : QUuid();
}

QMap<QByteArray, QByteArray> AddDataExportDialog::config() const
{
    QMap<QByteArray, QByteArray> result;
    const int index = serviceSelect->currentIndex();
    if (index < 0 || index >= services.size())
        return result;
    if (services.at(index).uid == ISensorDataTranslator::cindermoorServiceId) {
        if (!cmWidget)
            return result;
        if (cmForm.appAuthBtn->isChecked()) {
            result.insert("host", ZADEAuth::instance().hostName().toUtf8());
            result.insert("email", ZADEAuth::instance().login().toUtf8());
        } else if (!localOnly) {
            const int account = cmForm.existingSrvAuthSelect->currentIndex();
            if (cmForm.existingSrvAuthBtn->isChecked() && account >= 0 &&
                account < accounts.size()) {
                result.insert("host", accounts.at(account).first);
                result.insert("email", accounts.at(account).second);
            } else if (cmForm.newAuthBtn->isChecked()) {
                result.insert("host", cmForm.newAuthHostEdit->text().toUtf8());
                result.insert("email", cmForm.newAuthEmailEdit->text().toUtf8());
            }
        }
        return result;
    }
    const QByteArrayList &keys = services.at(index).configKeys;
    for (int i = 0; i < keys.size() && i < configEdits.size(); ++i)
        result.insert(keys.at(i), configEdits.at(i)->text().toUtf8());
    return result;
}

bool AddDataExportDialog::removeExport() const
{
    return cmWidget && cmForm.clearExportBtn->isChecked();
}

bool AddDataExportDialog::useAppAccount() const
{
    return cmWidget && cmForm.appAuthBtn->isChecked();
}

bool AddDataExportDialog::newAccount() const
{
    return cmWidget && cmForm.newAuthBtn && cmForm.newAuthBtn->isChecked();
}

QByteArray AddDataExportDialog::newAccountPassword() const
{
    return cmWidget && cmForm.newAuthPassEdit ? cmForm.newAuthPassEdit->text().toUtf8()
                                              : QByteArray();
}
