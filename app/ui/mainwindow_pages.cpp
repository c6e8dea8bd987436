// The window's page switching: which left and content pages the mode switch and the main
// toolbars' buttons show.

#include "mainwindow.h"

#include "alienmaintoolbar.h"
#include "alienobjectscontroller.h"
#include "alienobjectscontrollersettings.h"
#include "applicationcontext.h"
#include "authdialog.h"
#include "authuihooks.h"
#include "basecategoriesapi.h"
#include "benchmark.h"
#include "bufferviewer.h"
#include "bingwebsearchengine.h"
#include "browserdialog.h"
#include "browserlinkselector.h"
#include "browsercontroller.h"
#include "calendarcontrollernotodos.h"
#include "calendarcontrollersettings.h"
#include "cindermoordocslinksearch.h"
#include "cindermoorlinkselector.h"
#include "cindermoorsharedlinkselector.h"
#include "cloudmademapsearchengine.h"
#include "cateditorstabwidget.h"
#include "doceditorstabwidget.h"
#include "docfragmentscontroller.h"
#include "docfragmentscontrollersettings.h"
#include "extwebsearchengines.h"
#include "fastaccesswidget.h"
#include "filelinkselector.h"
#include "fileuploadpluginsmanager.h"
#include "googlewebsearchengine.h"
#include "graphicscontroller.h"
#include "helpbrowsercontroller.h"
#include "helpdatabase.h"
#include "helpdialog.h"
#include "icateditorscontroller.h"
#include "idoceditorscontroller.h"
#include "imagecontroller.h"
#include "inetbookmarkscontroller.h"
#include "infodialog.h"
#include "knowledgedbviewer.h"
#include "mapscontroller.h"
#include "mapscontrollermaker.h"
#include "menuaction.h"
#include "modeswitchtoolbar.h"
#include "newobjectlinkselector.h"
#include "notescontroller.h"
#include "objectlinkselector.h"
#include "objectslistcontroller.h"
#include "objectssyncronizer.h"
#include "pastedfilelink.h"
#include "selfdocumentlinksearch.h"
#include "selfmaintoolbar.h"
#include "simplesearchforalienstories.h"
#include "singleinstance.h"
#include "storiescontroller.h"
#include "statepixmaps.h"
#include "synclogviewer.h"
#include "twopanelselect.h"
#include "updateschecksimple.h"
#include "versionnumber.h"
#include "viewsynclog.h"
#include "webengineprofileadapter.h"
#include "widthfitscrollarea.h"
#include "wikiarticleslinksearch.h"
#include "wikipediaruslinkselector.h"
#include "wikipediasite.h"
#include "win32localauthstorage2.h"
#include "yahoowebsearchengine.h"
#include "yandexwebsearchengine.h"
#include "zadeauth.h"
#include "zadeeditorsettings.h"
#include "zadeeditorsettingswidget.h"
#include "zadeeditortranslator.h"
#include "zadestoragesfactory.h"
#include "zadestorediotservers.h"
#include "iiotdevicespage.h"
#include "iotdevicescontroller.h"
#include "zadetypesconfig.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QPointer>
#include <QShortcutEvent>
#include <QSplashScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWidget>

#include <memory>

void MainWindow::showContentPage(QWidget *page)
{
    m_contentStack->setCurrentWidget(page);
}

void MainWindow::showLeftPage(QWidget *page)
{
    m_leftStack->setCurrentWidget(page);
}

void MainWindow::onModeSwitchTbrShowSelfContent()
{
    m_toolbarsStack->setCurrentWidget(m_selfMainToolbar);
    showContentPage(m_docEditors);
    showLeftPage(m_objectsPane);
    m_selfMainToolbar->selectDocEditors();
}

void MainWindow::onModeSwitchTbrShowBuffer()
{
    m_toolbarsStack->setCurrentWidget(m_selfMainToolbar);
    showContentPage(m_docEditors);
    showLeftPage(m_bufferViewer);
    m_selfMainToolbar->selectDocEditors();
}

void MainWindow::onModeSwitchTbrShowKnowDb()
{
    m_toolbarsStack->setCurrentWidget(m_selfMainToolbar);
    showContentPage(m_docEditors);
    showLeftPage(m_knowDbViewer);
    m_selfMainToolbar->selectDocEditors();
}

void MainWindow::onSelfMainTbrShowDocFragments()
{
    m_selfMainToolbar->selectDocFragments();
    showContentPage(m_docFragments);
}

void MainWindow::onSelfMainTbrShowIotDevices()
{
    if (!m_iotPage)
        return;
    m_selfMainToolbar->selectIotDevices();
    showContentPage(m_iotPage);
}

void MainWindow::onSelfMainTbrShowFastAccessWidget()
{
    m_selfMainToolbar->selectDesktop();
    showContentPage(m_fastAccess);
}

void MainWindow::onSelfMainTbrShowDocEditors()
{
    m_twoPanelSelect->showRightSide();
    if (m_leftStack->currentWidget() == m_knowDbViewer) {
        // The knowledge databases' list keeps its place and the mode buttons their state.
    } else if (m_leftStack->currentWidget() == m_bufferViewer) {
        m_modeSwitchToolbar->selectBuffer();
    } else {
        m_modeSwitchToolbar->selectPersonal();
        showLeftPage(m_objectsPane);
    }
    m_selfMainToolbar->selectDocEditors();
    m_toolbarsStack->setCurrentWidget(m_selfMainToolbar);
    showContentPage(m_docEditors);
}

void MainWindow::onModeSwitchTbrShowAlienContent()
{
    m_toolbarsStack->setCurrentWidget(m_alienMainToolbar);
    m_alienObjects->showMap();
    m_alienMainToolbar->selectMap();
    showContentPage(m_alienContent);
    showLeftPage(m_alienList);
    // The latest public documents are read the first time only; a search made since stays.
    m_alienSearch->showLastDocumentsIfEmpty();
}

void MainWindow::onSelfMainTbrShowMap()
{
    if (!m_mapPage)
        return;
    m_twoPanelSelect->showRightSide();
    if (m_leftStack->currentWidget() != m_knowDbViewer)
        m_modeSwitchToolbar->selectPersonal();
    m_selfMainToolbar->selectMap();
    showContentPage(m_mapPage);
}

void MainWindow::onSelfMainTbrShowCalendar()
{
    m_twoPanelSelect->showRightSide();
    if (m_leftStack->currentWidget() != m_knowDbViewer)
        m_modeSwitchToolbar->selectPersonal();
    m_selfMainToolbar->selectCalendar();
    showContentPage(m_calendarPage);
}

void MainWindow::onSelfMainTbrShowNotebook()
{
    m_twoPanelSelect->showRightSide();
    if (m_leftStack->currentWidget() != m_knowDbViewer)
        m_modeSwitchToolbar->selectPersonal();
    m_selfMainToolbar->selectNotebook();
    showContentPage(m_notesPage);
}

void MainWindow::onAlienControlTbrShowSearch()
{
    showContentPage(m_alienContent);
    showLeftPage(m_alienList);
}

void MainWindow::onAlienMainToolbarShowMap()
{
    showLeftPage(m_alienList);
    showContentPage(m_alienContent);
    m_alienObjects->showMap();
}

void MainWindow::onGeoNoteLinkOpened()
{
    if (m_leftStack->currentWidget() != m_knowDbViewer)
        m_modeSwitchToolbar->selectPersonal();
    m_selfMainToolbar->selectMap();
}
