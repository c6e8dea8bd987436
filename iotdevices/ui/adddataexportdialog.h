#pragma once

#include "iotserverstoragescommands.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QMap>
#include <QPair>
#include <QUuid>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QRadioButton;

// The account form shown for the application's own service: which account the export uses.
struct AddDataExportDialogCindermoorWidget
{
    QRadioButton *clearExportBtn = nullptr;
    QRadioButton *appAuthBtn = nullptr;
    QRadioButton *existingSrvAuthBtn = nullptr;
    QComboBox *existingSrvAuthSelect = nullptr;
    QRadioButton *newAuthBtn = nullptr;
    QWidget *newAuthWidget = nullptr;
    QLineEdit *newAuthHostEdit = nullptr;
    QLineEdit *newAuthEmailEdit = nullptr;
    QLineEdit *newAuthPassEdit = nullptr;

    void setupUi(QWidget *form);
};

// Binds a sensor storage to an export service, changes the binding or removes it. It only
// collects the choice; the caller applies it after acceptance.
class AddDataExportDialog : public QDialog
{
    Q_OBJECT
public:
    AddDataExportDialog(const QList<DataExportServiceDescr> &services,
                        const QList<QPair<QByteArray, QByteArray>> &accounts, bool localOnly,
                        QWidget *parent = nullptr);

    QUuid selectedServiceUid() const;
    QMap<QByteArray, QByteArray> config() const;
    bool removeExport() const;
    bool useAppAccount() const;
    bool newAccount() const;
    QByteArray newAccountPassword() const;

    // Configuration keys whose values are secrets, typed and shown hidden.
    static bool isSecretConfigKey(const QByteArray &key);

    QComboBox *serviceSelector() const { return serviceSelect; }
    QList<QLineEdit *> configFields() const { return configEdits; }
    QList<QLabel *> configFieldLabels() const { return configLabels; }
    QWidget *accountFormWidget() const { return cmWidget; }
    const AddDataExportDialogCindermoorWidget *accountForm() const
    {
        return cmWidget ? &cmForm : nullptr;
    }

public slots:
    void onServiceSelected(int index);
    void onCmRadioBtnClicked();

private:
    QList<DataExportServiceDescr> services;
    QList<QPair<QByteArray, QByteArray>> accounts;
    QComboBox *serviceSelect;
    QWidget *configWidget;
    QWidget *cmWidget = nullptr;
    AddDataExportDialogCindermoorWidget cmForm;
    QFormLayout *configLayout;
    QList<QLineEdit *> configEdits;
    QList<QLabel *> configLabels;
    bool localOnly;
};
