// The window's answers to a change of user, of host and of the online state, and the
// synchronisation with the service.

#include "mainwindow.h"

#include "applicationcontext.h"
#include "benchmark.h"
#include "calendarcontrollernotodos.h"
#include "cateditorstabwidget.h"
#include "doceditorstabwidget.h"
#include "docfragmentscontroller.h"
#include "fastaccesswidget.h"
#include "icateditorscontroller.h"
#include "idoceditorscontroller.h"
#include "icategoriesstoragemanager.h"
#include "idocumentsstoragemanager.h"
#include "iiotdevicespage.h"
#include "ifilesstoragemanager.h"
#include "inetworkauthmanager.h"
#include "knowledgedbviewer.h"
#include "notescontroller.h"
#include "objectslistcontroller.h"
#include "selfmaintoolbar.h"
#include "synclogviewer.h"
#include "updateschecksimple.h"
#include "userconfig.h"
#include "viewsynclog.h"
#include "zadeauth.h"
#include "zadeeditortranslator.h"
#include "zadenetworkauthmanager.h"
#include "zadestoragesfactory.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace {

QString sessionText(const char *text)
{
    return ZADEEditorTranslator::text("MainWindow", text);
}

// Holds a flag for the length of a scope.
class FlagScope
{
public:
    explicit FlagScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
};

} // namespace

void MainWindow::connectSessionSignals()
{
    ZADEAuth *auth = &ZADEAuth::instance();
    connect(auth, &ZADEAuth::authChanged, this, &MainWindow::onAuthChanged);            // 1
    connect(auth, &ZADEAuth::preAuthChanging, this, &MainWindow::onPreAuthChanged);    // 2
    connect(auth, &ZADEAuth::onlineChanged, this, &MainWindow::onOnlineStatusChanged);  // 3
    connect(m_selfMainToolbar, &SelfMainToolbar::syncStories, this,
            &MainWindow::onSyncClicked);                                                // 19
    connect(m_viewSyncLog, &ViewSyncLog::stopSync, this, &MainWindow::onStopSyncClicked);  // 55
    connect(m_knowDbViewer, &KnowledgeDbViewer::syncKnowDb, this,
            &MainWindow::onSyncKnowDb);                                                 // 59
    connect(m_objectsList, &ObjectsListController::syncKnowDb, this,
            &MainWindow::onSyncKnowDb);                                                 // 61
}

QString MainWindow::userConfigPath() const
{
    const ZADEAuth &auth = ZADEAuth::instance();
    return auth.isAuthorized() ? UserConfig(auth.userDir()).filePath() : QString();
}

void MainWindow::onPreAuthChanged()
{
    ZADEAuth &auth = ZADEAuth::instance();
    Benchmark trace;
    trace.start(QStringLiteral("MainWindow::onPreAuthChanged"), {QStringLiteral("PRE AUTH FINISH")});
    m_storagesFactory->stopSync();
    trace.mark();
    // Taken before the pane is emptied, so what is saved is what the user last saw.
    UserConfig config(auth.userDir());
    config.setSorting(m_objectsList->sortingOrder(), m_objectsList->isSortingReversed());
    config.setLastOpenedDocuments(m_objectsList->lastOpenedDocuments());

    m_docEditors->removeKnowDbControllers();
    for (IDocEditorsController *controller :
         {m_docEditors->storiesController(), m_docEditors->graphicsController(),
          m_docEditors->iotController()}) {
        if (controller)
            controller->closeAllEditors();
    }
    m_catEditors->removeKnowDbControllers();
    if (ICatEditorsController *own = m_catEditors->localController())
        own->closeAllEditors();
    m_notes->clear();
    m_objectsList->clearObjectsList();
    m_docFragments->clear();
    // 4. The IoT devices stop collecting into the leaving user's storages.
    if (m_iotDevices)
        m_iotDevices->closeUserStorages();
    trace.mark();
    trace.print();

    if (auth.isAuthorized() && !config.write())
        qWarning().noquote() << "MainWindow: the user's configuration is not saved:"
                             << config.lastError();
}

void MainWindow::onAuthChanged()
{
    ZADEAuth &auth = ZADEAuth::instance();
    Benchmark trace;
    trace.start(QStringLiteral("MainWindow::onAuthChanged"),
                {QStringLiteral("READ CONFIGS"), QStringLiteral("OBJECTS LIST SETTINGS"),
                 QStringLiteral("STAGE 1"), QStringLiteral("RELOAD DOCS"),
                 QStringLiteral("IOT DEVICES: USERCHANGED")});
    trace.mark();
    m_storagesFactory->stopSync();
    ZADEStoragesFactory::ListReadsHold oneRead(m_storagesFactory);
    // The user's sorting and last opened documents go to the pane while it is empty (it was
    // emptied before the change, or never filled at start), so that it is built once.
    if (auth.isAuthorized()) {
        UserConfig config(auth.userDir());
        if (!config.read())
            qWarning().noquote() << "MainWindow: the user's configuration is not read:"
                                 << config.lastError();
        trace.mark();
        m_objectsList->setSorting(config.sortingOrder(), config.isSortingReversed());
        m_objectsList->setLastOpenedDocuments(config.lastOpenedDocuments());
        m_objectsList->setServerActionsVisible(auth.isNetworkUserAuthorized());
        trace.mark();
    } else {
        trace.mark();
        trace.mark();
    }
    // The same storages still need the pane filled again.
    if (!updateDBPathes(qint64(auth.userId()), auth.hostDirName()))
        m_objectsList->reloadObjectsList();
    updateWindowTitle();
    m_knowDbViewer->onKnowDbChanged();
    trace.mark();
    if (auth.isAuthorized()) {
        m_docFragments->reload();
        trace.mark();
        // 6. The IoT devices take the user's own folder.
        if (m_iotDevices) {
            const QString folder = m_app->settingsDir + QStringLiteral("hosts/") +
                                   auth.hostDirName() + QLatin1Char('/') +
                                   QString::number(auth.userId()) + QStringLiteral("/IotDevices");
            if (!QDir().mkpath(folder))
                qWarning().noquote() << "MainWindow: the IoT folder can't be made:" << folder;
            m_iotDevices->openUserStorages(folder);
        }
        trace.mark();
    }
    trace.print();
}

void MainWindow::onHostChanged()
{
    ZADEAuth &auth = ZADEAuth::instance();
    m_publicDocumentsAddress = auth.host() + QStringLiteral("documents/public.html");
    updateDBPathes(qint64(auth.userId()), auth.hostDirName());
    updateWindowTitle();
}

bool MainWindow::updateDBPathes(qint64 userId, const QString &hostDirName)
{
    if (userId == m_storagesUserId && hostDirName == m_storagesHostDirName)
        return false;
    Benchmark trace;
    trace.start(QStringLiteral("MainWindow::updateDBPathes"),
                {QStringLiteral("SAVE ALL"), QStringLiteral("SWITCH DB"),
                 QStringLiteral("RELOAD OBJECTS LIST"), QStringLiteral("OTHER OPERATIONS")});
    trace.mark();
    m_storagesUserId = userId;
    m_storagesHostDirName = hostDirName;
    for (IDocEditorsController *controller :
         {m_docEditors->storiesController(), m_docEditors->iotController(),
          m_docEditors->graphicsController()}) {
        if (controller)
            controller->closeAllEditors();
    }
    m_notes->clear();
    trace.mark();
    m_storagesFactory->updateStoragesPaths();
    trace.mark();
    m_objectsList->reloadObjectsList();
    trace.mark();
    m_notes->reload();
    m_calendar->reloadDocuments();
    m_fastAccess->updateSyncFavorites();
    openMeteoUserData();
    trace.mark();
    trace.print();
    return true;
}

void MainWindow::onOnlineStatusChanged()
{
    const bool online = ZADEAuth::instance().isOnline();
    m_storagesFactory->setOnline(online);
    // While the window is built its start-up tail offers the update itself.
    if (online && m_constructed && m_updatesCheck->checkUpdates())
        requestQuit();
}

bool MainWindow::reconnectServerUser()
{
    ZADEAuth &auth = ZADEAuth::instance();
    QPointer<MainWindow> self(this);
    INetworkAuthManager *manager = auth.networkAuthManager();
    auth.setOnline(false);
    // The sign-out is posted too, and a sign-in posted while it waits for the service would
    // be dropped: it ends here first.
    if (manager)
        QCoreApplication::sendPostedEvents(manager, 0);
    if (!self)
        return false;
    QEventLoop loop;
    // The sign-in is posted: the answer is either the online state coming back or the
    // sign-in's end without it (refused, or the service knows the login under another id).
    connect(&auth, &ZADEAuth::onlineChanged, &loop, [&loop, &auth] {
        if (auth.isOnline())
            loop.quit();
    });
    connect(&auth, &ZADEAuth::preAuthChanging, &loop, &QEventLoop::quit);
    if (manager) {
        connect(manager, &INetworkAuthManager::asyncLoginComplete, &loop, &QEventLoop::quit);
        connect(manager, &INetworkAuthManager::asyncLoginFailed, &loop, &QEventLoop::quit);
    }
    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    auth.setOnline(true);
    bound.start(qMax(1, auth.transferTimeout()));
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!self)
        return false;
    return auth.isOnline() && auth.checkOnlineUser();
}

void MainWindow::onSyncClicked()
{
    ZADEAuth &auth = ZADEAuth::instance();
    for (IDocEditorsController *controller :
         {m_docEditors->storiesController(), m_docEditors->graphicsController(),
          m_docEditors->iotController()}) {
        if (controller)
            controller->saveAll();
    }
    // Pressed again while a run or its reconnection waits: the editors have saved, no more.
    if (m_syncRunning)
        return;
    if (!auth.isOnline()) {
        QMessageBox::warning(this, sessionText("Error!"), sessionText("Offline"));
        return;
    }
    QPointer<MainWindow> self(this);
    bool &running = m_syncRunning;
    FlagScope scope(running);
    if (!auth.checkOnlineUser() && (!self || !reconnectServerUser())) {
        if (!self)
            return;
        // The mismatch text is for a service that answered for somebody else; a service that
        // could not be reached, or failed, is reported with its error.
        const QString error = auth.onlineCheckError();
        QMessageBox::warning(
            this, sessionText("Error!"),
            error.isEmpty()
                ? sessionText("Wrong online authentification, local and server users don't "
                              "match.\nCheck online/offline switch to offline, then again to "
                              "online")
                : sessionText("Can't reach the service: %1").arg(error));
        if (self)
            m_viewSyncLog->stopWait();
        return;
    }
    if (!self || m_objectsList->isSyncMode())
        return;

    const qint64 userId = m_storagesUserId;
    const QString hostDirName = m_storagesHostDirName;
    m_objectsList->setSyncMode(true);
    m_viewSyncLog->clearSyncLog();
    m_viewSyncLog->startWait();
    showContentPage(m_viewSyncLog);
    QElapsedTimer elapsed;
    elapsed.start();
    m_storagesFactory->syncAll();
    if (!self)
        return;
    qDebug().noquote() << QStringLiteral("SYNC TIME: ")
                              + QString::number(double(elapsed.elapsed()) / 1000.0)
                              + QStringLiteral(" sec");
    ZADEStoragesFactory::ListReadsHold oneRead(m_storagesFactory);
    m_notes->reload();
    showContentPage(m_fastAccess);
    m_selfMainToolbar->selectDesktop();
    m_calendar->reloadDocuments();
    m_fastAccess->updateSyncFavorites();
    m_viewSyncLog->stopWait();
    m_objectsList->setSyncMode(false);

    // A change of user during the run leaves its records to the user who is gone.
    if (userId != m_storagesUserId || hostDirName != m_storagesHostDirName)
        return;
    const bool anyRecords = (m_storagesFactory->documentsManager()
                             && !m_storagesFactory->documentsManager()->syncLog().isEmpty())
                            || (m_storagesFactory->categoriesManager()
                                && !m_storagesFactory->categoriesManager()->syncLog().isEmpty())
                            || (m_storagesFactory->filesManager()
                                && !m_storagesFactory->filesManager()->syncLog().isEmpty());
    if (!anyRecords)
        return;
    SyncLogViewer viewer(m_storagesFactory, this);
    viewer.resize(qRound(width() / 2.0), qRound(height() / 2.0));
    viewer.exec();
}

void MainWindow::onStopSyncClicked()
{
    m_storagesFactory->stopSync();
}

void MainWindow::onSyncKnowDb(qint64 knowDbId)
{
    // One run at a time: a full synchronisation holds the live log and the pane.
    if (m_syncRunning)
        return;
    QPointer<MainWindow> self(this);
    bool &running = m_syncRunning;
    FlagScope scope(running);
    m_viewSyncLog->clearSyncLog();
    m_viewSyncLog->startWait();
    showContentPage(m_viewSyncLog);
    m_storagesFactory->syncKnowledgeDatabase(knowDbId);
    if (!self)
        return;
    m_objectsList->reloadObjectsList();
    showContentPage(m_fastAccess);
    m_selfMainToolbar->selectDesktop();
    m_viewSyncLog->stopWait();
}
