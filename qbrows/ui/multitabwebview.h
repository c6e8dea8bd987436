#pragma once

#include "ibrowsableelement.h"

#include <QWebEngineView>

class QAuthenticator;
class QWebEngineProfile;
class WebElementHistory;

namespace QBrows {

class MultiTabWebPage;

// The web view of a browser tab: a new window becomes a new tab, a person's navigation cuts
// the forward history once the new URL is known, Select all joins the context menu, the zoom
// moves in nine steps, and site and proxy log-ins are asked for in small dialogs.
class MultiTabWebView final : public QWebEngineView, public IBrowsableElement
{
    Q_OBJECT
public:
    static constexpr int MaxZoomLevel = 4;

    explicit MultiTabWebView(QWebEngineProfile *profile, QWidget *parent = nullptr);
    ~MultiTabWebView() override;

    // The URL goToAddress loads for an address: tolerant parsing first, then the percent-
    // decoded and the ACE-decoded text; an absolute path is a local file.
    static QUrl urlFromAddress(const QString &address);

    QString address() const override { return url().toString(); }
    QString title() const override { return QWebEngineView::title(); }
    void goToAddress(const QString &address) override;
    void stop() override;
    void goBack() override { back(); }
    void goForward() override { forward(); }

    // The element history the tab chains; a child of the view.
    WebElementHistory *elementHistory();

    MultiTabWebPage *webPage() const { return m_page; }
    QWebEngineProfile *webProfile() const { return m_profile; }
    int zoomLevel() const { return m_zoomLevel; }
    bool isLoading() const { return m_loading; }
    QAction *selectAllAction() const { return m_selectAllAction; }
    QAction *zoomInAction() const { return m_zoomInAction; }
    QAction *zoomOutAction() const { return m_zoomOutAction; }

signals:
    void newWebBrowserInstance(QBrows::MultiTabWebView *view);
    void urlChanged(const QString &address);
    void closeRequest();
    void resetForwardHistory();

public slots:
    void onResetForwardHistory();
    void onUrlChanged(const QUrl &url);
    void onSelectAllTriggered();
    void onZoomUpTriggered();
    void onZoomDownTriggered();
    void onAuthentificationRequested(const QUrl &requestUrl, QAuthenticator *authenticator);
    void onProxyAuthentificationRequested(const QUrl &requestUrl, QAuthenticator *authenticator,
                                          const QString &proxyHost);
    void onLoadStarted();
    void onLoadFinished();

protected:
    QWebEngineView *createWindow(QWebEnginePage::WebWindowType type) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void applyZoom();
    // Runs the log-in dialog; true when Ok was pressed, with the typed user and password.
    static bool askCredentials(const QString &title, const QString &proxyHost,
                               const QUrl &requestUrl, QString &user, QString &password);

    QWebEngineProfile *m_profile;
    MultiTabWebPage *m_page;
    QAction *m_selectAllAction;
    QAction *m_zoomInAction;
    QAction *m_zoomOutAction;
    WebElementHistory *m_elementHistory = nullptr;
    int m_zoomLevel = 0;
    bool m_resetPending = false;
    bool m_reloadPending = false;   // the address had a fragment
    bool m_loading = false;
};

} // namespace QBrows
