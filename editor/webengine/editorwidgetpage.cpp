/*
 * Sets up a web engine page whose scripts reach the application through a bridge object on a web
 * channel, and whose requests pass through a filter. The filter starts with no images database and
 * gets one from setImagesDatabase. Main-frame link clicks leave as a signal instead of navigating,
 * and console output goes to the Qt log.
 */
#include "editorwidgetpage.h"

#include "documentrequestfilter.h"
#include "jsqtbridge.h"
#include "tracelog.h"

#include <QDebug>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

EditorWidgetPage::EditorWidgetPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile ? profile : QWebEngineProfile::defaultProfile(), parent),
      m_channel(new QWebChannel(this)), m_bridge(new JSQtBridge(m_channel)),
      m_requestFilter(new DocumentRequestFilter(nullptr, this))
{
    setUrlRequestInterceptor(m_requestFilter);
    setWebChannel(m_channel);
    // Page scripts find the bridge under this exact name, so a change here must be matched in
    // them.
    m_channel->registerObject(QStringLiteral("qtbridge"), m_bridge);
    QWebEngineSettings *s = settings();
    s->setAttribute(QWebEngineSettings::XSSAuditingEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, true);
}

void EditorWidgetPage::setImagesDatabase(ImagesDatabase *images)
{
    m_requestFilter->setImagesDatabase(images);
}

EditorWidgetPage::~EditorWidgetPage()
{
    qCDebug(lumenhallTrace) << "EditorWidgetPage::~EditorWidgetPage():1";
    // The page lets go of the channel before the bridge is deregistered, while both objects still
    // exist.
    setWebChannel(nullptr);
    m_channel->deregisterObject(m_bridge);
    qCDebug(lumenhallTrace) << "EditorWidgetPage::~EditorWidgetPage():2";
}

bool EditorWidgetPage::acceptNavigationRequest(const QUrl &url, NavigationType type,
                                               bool isMainFrame)
{
    // Loads started by code, and clicks inside an iframe, fail this test and take the base class's
    // decision.
    if (type == NavigationTypeLinkClicked && isMainFrame) {
        emit linkClicked(url);
        return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

void EditorWidgetPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                                const QString &message, int lineNumber,
                                                const QString &sourceID)
{
    static const char *const names[] = {"info", "warning", "error"};
    const int index = qBound(0, int(level), 2);
    const QString line = QStringLiteral("JS %1: %2:%3 - %4")
                             .arg(QLatin1String(names[index]), sourceID)
                             .arg(lineNumber)
                             .arg(message);
    // The page's own progress notes are traces; its warnings and errors always show.
    if (level == InfoMessageLevel)
        qCDebug(lumenhallTrace).noquote() << line;
    else
        qDebug().noquote() << line;
}
