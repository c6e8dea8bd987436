/*
 * Ties the plugin interface to three windows: one to pick a server, one to upload, one to edit the
 * stored servers. upload() carries host, login and password from the first window to the second
 * and returns the address the second one builds. init() has to run before upload() and
 * showSettings(), since both pass m_settings on to their windows.
 */
#include "ftpuploadplugin.h"

#include "ftpuploadfilepluginselectservertoconnectwindow.h"
#include "ftpuploadpluginsettingswindow.h"
#include "ftpuploadpluginuploaddialogwindow.h"
#include "protectedtext.h"

#include <QDialog>
#include <QMessageBox>
#include <QUrl>
#include <QVBoxLayout>

// Outside any namespace, as the resource initialiser wants.
static void initFtpUploadResources()
{
    Q_INIT_RESOURCE(ftpupload);
}

QUuid FtpUploadPlugin::pluginUid()
{
    return QUuid(QStringLiteral("{7c6bfbd1-14a1-4366-84bc-d7613633aa57}"));
}

// Registers the resources itself because it is static and can be called without init(); the
// settings window does so for its icon. The path repeats the text of pluginUid(), so a change to
// one concerns the other and the resource prefix.
QString FtpUploadPlugin::iconPath()
{
    initFtpUploadResources();
    return QStringLiteral(":/7c6bfbd1-14a1-4366-84bc-d7613633aa57/ftpuploadpluginicon.png");
}

void FtpUploadPlugin::init(IFilePluginSettings *settings)
{
    m_settings = settings;
    initFtpUploadResources();
}

QPixmap FtpUploadPlugin::icon()
{
    return QPixmap(iconPath());
}

QString FtpUploadPlugin::description()
{
    return QStringLiteral("Plugin FTP");
}

QString FtpUploadPlugin::shortName()
{
    return QStringLiteral("Plugin FTP");
}

QString FtpUploadPlugin::title()
{
    return QStringLiteral("Ftp file upload plugin");
}

bool FtpUploadPlugin::canHandle(const QString &url)
{
    return QUrl(url).scheme() == QLatin1String("ftp");
}

// Writes url only on success; after a cancelled dialog or an unusable server field it keeps the
// caller's value.
bool FtpUploadPlugin::upload(const QString &localPath, QString &url)
{
    FtpUploadFilePluginSelectServerToConnectWindow select(m_settings);
    if (select.exec() != QDialog::Accepted)
        return false;
    FtpUploadPluginUploadDialogWindow window;
    QString password = select.passwordText();
    window.setConnectionParams(select.hostText(), select.loginText(), password, localPath);
    ProtectedText::wipe(password);
    // False here means the server field could not be parsed. The connection itself is only queued,
    // so a refused log-in or a lost network shows up later, in the window's own state label.
    if (!window.connectToServer()) {
        QMessageBox::warning(nullptr, QObject::tr("Upload"),
                             QObject::tr("Can't connect to %1.").arg(select.hostText()));
        return false;
    }
    if (window.exec() != QDialog::Accepted)
        return false;
    url = window.resultUrl();
    return true;
}

void FtpUploadPlugin::showSettings()
{
    QDialog dialog;
    dialog.setWindowTitle(title());
    // The layout and the settings widget are children of the dialog on the stack and are deleted
    // with it.
    auto *layout = new QVBoxLayout(&dialog);
    auto *settingsWindow = new FtpUploadPluginSettingsWindow(m_settings, &dialog);
    layout->addWidget(settingsWindow);
    // The settings widget is no dialog and can't close anything itself; its accept() signal ends
    // exec(). A failed save doesn't emit it, so the dialog then stays open.
    QObject::connect(settingsWindow, &FtpUploadPluginSettingsWindow::accept, &dialog,
                     &QDialog::accept);
    // Maximised by its state: a dialog shown before exec() would not be modal.
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}
