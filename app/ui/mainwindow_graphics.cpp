#include "mainwindow.h"

#include "doceditorstabwidget.h"
#include "editorcontroller.h"
#include "graphicscontroller.h"
#include "menuaction.h"
#include "meteoserverauth.h"
#include "meteoservercontroller.h"
#include "meteoserverserversstorage.h"
#include "selfmaintoolbar.h"
#include "unsafedisklocalauthstorage.h"
#include "zadeauth.h"
#include "zadeeditorsettings.h"

#include <QDir>
#include <QStackedWidget>

void MainWindow::connectGraphicsSignals()
{
    // The numbers are those of the window's wiring table.
    if (auto *graphics = qobject_cast<GraphicsController *>(m_docEditors->graphicsController())) {
        connect(graphics, &GraphicsController::copyLinkToDocument, this,
                &MainWindow::onCopyLinkToDocument);                                     // 11
        connect(graphics, &GraphicsController::makeQrCodeToDocument, this,
                &MainWindow::onMakeQrCodeToDocument);                                   // 12
        connect(graphics, &GraphicsController::showDocInTree, this,
                &MainWindow::onShowDocInTree);                                          // 13
        connect(graphics, &GraphicsController::customEditorSourceActionTriggered, this,
                &MainWindow::onCustomEditorSourcesAction);                              // 42
        connect(graphics, &GraphicsController::customEditorSystemActionTriggered, this,
                &MainWindow::onCustomEditorSystemAction);                               // 43
    }
    auto *graphics = qobject_cast<GraphicsController *>(m_docEditors->graphicsController());
    if (m_meteoServers && graphics)
        connect(m_meteoServers, &MeteoServerController::hostUsed, graphics,
                &GraphicsController::attachHost);                                       // 71
    connect(m_selfMainToolbar, &SelfMainToolbar::showMeteoServers, this,
            &MainWindow::onSelfMainTbrShowMeteoServers);
    if (ZADEEditorSettings *settings = ZADEEditorSettings::instance())
        connect(settings, &ZADEEditorSettings::octaveServerChanged, this,
                &MainWindow::onOctaveServerChanged);                                    // 49
}

void MainWindow::onOctaveServerChanged()
{
    ZADEEditorSettings *settings = ZADEEditorSettings::instance();
    if (!settings)
        return;
    // Every storage context's controller: the own, the buffer's and the knowledge databases'.
    for (GraphicsController *graphics : m_docEditors->findChildren<GraphicsController *>()) {
        graphics->setOctaveServer(settings->octaveServerHost(),
                                  quint16(settings->octaveServerPort()));
        graphics->setOctaveServerAutoStart(settings->octaveServerAutoStart());
    }
}

void MainWindow::createMeteoServers()
{
    m_meteoServersStorage = new MeteoServerServersStorage(this);
    m_meteoServers = new MeteoServerController(m_meteoServersStorage, this);
}

void MainWindow::addMeteoServersPage()
{
    m_meteoPage = m_meteoServers->widget();
    m_contentStack->addWidget(m_meteoPage);
    openMeteoUserData();
}

void MainWindow::openMeteoUserData()
{
    ZADEAuth &auth = ZADEAuth::instance();
    if (!m_meteoServersStorage || !auth.isAuthorized())
        return;
    const QDir userDir(auth.userDir());
    // The account store belongs to the meteo log-in alone, which deletes the one before.
    auto *accounts = new UnsafeDiskLocalAuthStorage;
    accounts->open(userDir.filePath(QStringLiteral("MeteoServers/Auth")));
    MeteoServerAuth::instance().setAuthStorage(accounts);
    m_meteoServersStorage->setPath(userDir.filePath(QStringLiteral("MeteoServers")));
    m_meteoServers->reloadServers();
}

void MainWindow::onSelfMainTbrShowMeteoServers()
{
    if (!m_meteoPage)
        return;
    showContentPage(m_meteoPage);
    m_selfMainToolbar->selectMeteoServers();
}
