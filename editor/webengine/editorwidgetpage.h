#pragma once

#include <QUrl>
#include <QWebEnginePage>

class DocumentRequestFilter;
class ImagesDatabase;
class JSQtBridge;
class QWebChannel;

// The editing page: publishes the bridge on its web channel as "qtbridge", turns clicked
// links into a signal instead of navigating, writes the page's console to the log, and lets
// the document read no local file but the pictures of its images database.
class EditorWidgetPage final : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit EditorWidgetPage(QWebEngineProfile *profile, QObject *parent = nullptr);
    ~EditorWidgetPage() override;

    JSQtBridge *bridge() const { return m_bridge; }
    // The images database whose pictures the document may show.
    void setImagesDatabase(ImagesDatabase *images);

signals:
    void linkClicked(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;

private:
    QWebChannel *m_channel;
    JSQtBridge *m_bridge;
    DocumentRequestFilter *m_requestFilter;
};
