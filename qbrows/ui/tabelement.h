#pragma once

#include "elementhistorychain.h"
#include "elementtype.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace QBrows {

struct BrowserParams;
class FSBrowser;
class FtpBrowser;
class ICustomWidget;
class IBrowsableElement;
class MultiTabWebView;

// One browser tab: shows one element at a time (web view, file-system or FTP browser, internal
// page), replaces it by one of another kind when an address calls for it, and keeps the
// histories of the elements it showed so that Back and Forward cross the changes.
class TabElement final : public QWidget
{
    Q_OBJECT
public:
    // An empty tab; its web view is made when the tab is first shown without another element.
    explicit TabElement(BrowserParams *params, QWidget *parent = nullptr);
    TabElement(BrowserParams *params, MultiTabWebView *view, QWidget *parent = nullptr);
    TabElement(BrowserParams *params, FSBrowser *browser, QWidget *parent = nullptr);
    TabElement(BrowserParams *params, FtpBrowser *browser, QWidget *parent = nullptr);
    TabElement(BrowserParams *params, ICustomWidget *page, QWidget *parent = nullptr);
    ~TabElement() override;

    ElementType elementType() const { return m_elementType; }
    QWidget *element() const { return m_element; }
    IBrowsableElement *browsable() const { return m_browsable; }
    QString address() const { return m_address; }
    QString title() const { return m_title; }
    QString scheme() const { return m_scheme; }
    bool isLoading() const { return m_loading; }
    bool canGoBack() const { return m_chain.canGoBack(); }
    bool canGoForward() const { return m_chain.canGoForward(); }
    const ElementHistoryChain &chain() const { return m_chain; }

signals:
    void closeRequest();
    void newTabElement(QBrows::TabElement *tab);
    void titleChanged(const QString &title);
    void urlChanged(const QString &address);
    void startLoading();
    void stopLoading();
    // An internal page asks for an address in a new tab.
    void openTabRequest(const QString &address);

public slots:
    void goToAddress(const QString &address);
    void goBack();
    void goForward();
    void stop();
    void zoomUp();
    void zoomDown();
    void onNewWebBrowserInstance(QBrows::MultiTabWebView *view);
    void onNewFSBrowserInstance(QBrows::FSBrowser *browser);
    void onNewFtpBrowserInstance(QBrows::FtpBrowser *browser);
    void onNewCustomWidgetInstance(QBrows::ICustomWidget *page);
    void onStartLoading();
    void onStopLoading();
    void onUrlChanged(const QString &address);
    void onTitleChanged(const QString &title);
    void onResetForwardHistory();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void ensureElement();
    void step(bool back);
    MultiTabWebView *switchToWebView();
    FSBrowser *switchToFileSystem(const QString &address);
    FtpBrowser *switchToFtp();
    ICustomWidget *switchToCustom(const QString &scheme);
    MultiTabWebView *newWebView();
    void releaseElement();
    void attach(QWidget *widget, IBrowsableElement *element, ElementType kind);
    void connectElement(MultiTabWebView *view);
    void connectElement(FSBrowser *browser);
    void connectElement(FtpBrowser *browser);
    void connectElement(ICustomWidget *page);
    void warn(const QString &text);
    static QString tr2(const char *text);

    ElementType m_elementType = None;
    QPointer<QWidget> m_element;
    IBrowsableElement *m_browsable = nullptr;
    QString m_title;
    QString m_address;
    QString m_scheme;
    bool m_loading = false;
    BrowserParams *m_params;   // not owned
    ElementHistoryChain m_chain;
    QVBoxLayout *m_layout = nullptr;
};

} // namespace QBrows
