#include "authuihooks.h"

#include "proxyauthdialog.h"
#include "zadeauth.h"

#include <QFileDialog>
#include <QMessageBox>

void AuthUiHooks::install()
{
    ZADEAuth &auth = ZADEAuth::instance();
    auth.setProxyAuthPrompt(&ProxyAuthDialog::prompt);
    auth.setWarningBox(&AuthUiHooks::showWarning);
    auth.setDownloadPathChooser(&AuthUiHooks::chooseDownloadPath);
}

void AuthUiHooks::showWarning(const QString &title, const QString &text)
{
    QMessageBox::warning(nullptr, title, text, QMessageBox::Ok);
}

QString AuthUiHooks::chooseDownloadPath(const QString &fileName)
{
    return QFileDialog::getSaveFileName(nullptr, QString(), fileName);
}
