#include "applicationcontext.h"

#include "commonsresources.h"
#include "dataprotection.h"
#include "diskstoragemanager.h"
#include "fileuploadpluginsmanager.h"
#include "ftpuploadplugin.h"
#include "iotremoteports.h"
#include "iotserverconnection.h"

#include "iotexportsettings.h"
#include "loginstate.h"
#include "mainmoduleresources.h"
#include "mainwindow.h"
#include "mapsserversettings.h"
#include "messagehandler.h"
#include "moduletranslator.h"
#include "moduledocuments.h"
#include "moduletranslators.h"
#include "photoalbumviewer.h"
#include "privatefiles.h"
#include "singleinstance.h"
#include "zadeeditorsettings.h"
#include "zadeeditortranslator.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPixmap>
#include <QSplashScreen>
#include <QSqlDatabase>
#include <QUrl>

#include <unistd.h>

namespace {

QString link(const QString &target, const QString &text)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), text.toHtmlEscaped());
}

} // namespace

QString applicationAboutText()
{
    static const QString text = [] {
        const QString site = QStringLiteral(LUMENHALL_SERVER_URL);
        const QString support = QStringLiteral(LUMENHALL_SUPPORT_ADDRESS);
        const QString version = QStringLiteral(LUMENHALL_VERSION);
        const QString build = QString::number(quint64(LUMENHALL_BUILD_NUMBER));
        // The Qt the program was built with, which is the one it reports.
        const QString qtVersion = QStringLiteral(QT_VERSION_STR);
        return QStringLiteral("<pre>Lumenhall application\n")
                + QStringLiteral("See ") + link(site, QUrl(site).host())
                + QStringLiteral(" for more information.\n")
                + QStringLiteral("version=") + version + QStringLiteral("\n")
                + QStringLiteral("build=") + build + QStringLiteral("\n")
                + QStringLiteral("Support: ") + link(QStringLiteral("mailto:") + support, support)
                + QStringLiteral("<br/>")
                + ZADEEditorTranslator::text("ApplicationContext", "Build with Qt library ") + link(QStringLiteral("about:qt"), qtVersion)
                + QStringLiteral("<br/>")
                + QStringLiteral("Project uses ")
                + link(QStringLiteral("https://qwt.sourceforge.io/"), QStringLiteral("Qwt"))
                + QStringLiteral(" library,<br/>")
                + link(QStringLiteral("https://ckeditor.com/ckeditor-4/"), QStringLiteral("CKEditor"))
                + QStringLiteral(" library,<br/>")
                + link(QStringLiteral("https://www.openstreetmap.org/"), QStringLiteral("OpenStreetMap"))
                + QStringLiteral(" maps<br/>")
                + QStringLiteral("</pre>");
    }();
    return text;
}

void fillApplicationContext(ApplicationContext &context)
{
    context.applicationName = QStringLiteral("LUMENHALL");
    context.setSettingsDir(QDir::homePath() + QStringLiteral("/.LumenhallApp"));
    context.serverUrl = QStringLiteral(LUMENHALL_SERVER_URL);
    context.aboutText = applicationAboutText();
    // The program's own upload plugin comes after those loaded from the plugin folder.
    FileUploadPluginsManager::setBuiltInPluginMaker([] { return new FtpUploadPlugin; });
    // Before any editor is built: the editors offer their album actions only with a viewer.
    PhotoAlbums::registerPhotoAlbumViewer();
}

void ApplicationContext::setSettingsDir(const QString &path)
{
    settingsDir = ZADEEditorSettings::normalizedFolder(path);
}

int ApplicationContext::startUp()
{
    if (!SingleInstance::instance()->start(applicationName))
        return 0;

    // The embedded web engine must never open a remote debugging port.
    qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
    qInstallMessageHandler(messageHandler);

    // The web engine will not start its sandbox for root and then takes the process down at
    // its first page. Running web pages without the sandbox is the caller's decision alone.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        const QString text = QStringLiteral(
            "Lumenhall can't start as root: its web pages need a sandbox, which does not run "
            "for root. Start it as an ordinary user, or set QTWEBENGINE_DISABLE_SANDBOX=1 to "
            "run its web pages without the sandbox.");
        qCritical().noquote() << text;
        QMessageBox::critical(nullptr, QStringLiteral("Critical error"), text, QMessageBox::Ok,
                              QMessageBox::NoButton);
        return 1;
    }

    // Everything the program keeps from here on is the user's alone, as is what an older run
    // left in the settings folder. A folder that cannot be made shows up as settings that
    // cannot be written.
    PrivateFiles::restrictNewFiles();
    PrivateFiles::makePrivateFolder(settingsDir);
    ZADEEditorSettings *settings = ZADEEditorSettings::instance();
    settings->load(settingsDir);
    DataProtection::setEntropy(settings->dataProtectionEntropy());
    settings->protectClearSecrets();
    OSMaps::MapsServerSettings maps = OSMaps::MapsServerSettings::current();
    maps.tileServerUrl = settings->tileServerUrl();
    maps.staticMapUrl = settings->staticMapUrl();
    maps.staticMapKey = settings->staticMapKey();
    OSMaps::MapsServerSettings::setCurrent(maps);
    IotRemotePorts::setDiscoveryPort(settings->iotDiscoveryPort());
    IotRemotePorts::setServerPort(settings->iotServerPort());
    const QString iotCertificates = settings->iotServerCertificatesFile();
    if (!iotCertificates.isEmpty() && !IotServerConnection::loadExtraTrustedCertificates(iotCertificates))
        qWarning().noquote() << "IoT server certificates can't be read from" << iotCertificates;

    IotExportSettings iotExports = IotExportSettings::current();
    if (settings->iotAgentPort() != 0)
        iotExports.agentPort = settings->iotAgentPort();
    if (!settings->iotChannelHost().isEmpty())
        iotExports.channelHost = settings->iotChannelHost();
    iotExports.serviceCookieDomain = settings->iotServiceCookieDomain();
    IotExportSettings::setCurrent(iotExports);
    QCoreApplication::setApplicationName(applicationName);

    if (!QSqlDatabase::drivers().contains(QStringLiteral("QSQLITE"))) {
        QMessageBox::critical(nullptr, QStringLiteral("Critical error"),
                              QStringLiteral("No sqlite driver available!!"), QMessageBox::Ok,
                              QMessageBox::NoButton);
        return 1;
    }
    // The browser's disk storages, which the settings page lists and keeps across runs.
    IDiskStorageManager::setRegistered(DiskStorageManager::instance());

    registerMainModuleResources();
    // The modules' document kinds join the types tables before the first one is built.
    if (!registerModuleDocuments())
        qWarning() << "ApplicationContext::startUp: a module's document formats were refused";
    // The style sheet names pictures of the common library as well.
    registerCommonsResources();
    QFile style(QStringLiteral(":/velmeditor/style.qss"));
    if (style.open(QIODevice::ReadOnly)) {
        qApp->setStyleSheet(QString::fromUtf8(style.readAll()));
        style.close();
    }

    const QList<ModuleTranslator *> translators = moduleTranslators();
    for (ModuleTranslator *translator : translators) {
        QObject::connect(settings, &ZADEEditorSettings::setLocaleSignal, translator,
                         &ModuleTranslator::setLocale, Qt::UniqueConnection);
    }
    const QLocale locale = settings->locale();
    for (ModuleTranslator *translator : translators)
        translator->setLocale(locale);
    return -1;
}

int ApplicationContext::run()
{
    registerMainModuleResources();
    QSplashScreen splash(QPixmap(QStringLiteral(":/velmeditor/style/wait.png")));
    splash.adjustSize();
    splash.show();
    // The splash is painted before the main window takes the thread for its construction.
    QCoreApplication::processEvents();

    MainWindow window(this);
    splash.close();

    if (!isUserLoggedIn())
        return 0;
    if (window.isQuitRequested())
        return 0;

    // The window listens for a second start itself, from the beginning of its construction.
    window.showMaximized();
    return QApplication::exec();
}
