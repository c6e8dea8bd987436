#include "tabelement.h"

#include "browserparams.h"
#include "fsbrowser.h"
#include "ftpbrowser.h"
#include "icustomwidget.h"
#include "multitabwebview.h"
#include "qbrowstranslator.h"
#include "simpleelementhistory.h"
#include "webelementhistory.h"

#include <QMessageBox>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace QBrows {

TabElement::TabElement(BrowserParams *params, QWidget *parent) : QWidget(parent), m_params(params)
{
    build();
}

TabElement::TabElement(BrowserParams *params, MultiTabWebView *view, QWidget *parent)
    : QWidget(parent), m_params(params)
{
    build();
    m_chain.setElement(view->elementHistory(), Web);
    attach(view, view, Web);
}

TabElement::TabElement(BrowserParams *params, FSBrowser *browser, QWidget *parent)
    : QWidget(parent), m_params(params)
{
    build();
    m_chain.setElement(browser->history(), FileSystem);
    attach(browser, browser, FileSystem);
}

TabElement::TabElement(BrowserParams *params, FtpBrowser *browser, QWidget *parent)
    : QWidget(parent), m_params(params)
{
    build();
    m_chain.setElement(browser->history(), Ftp);
    attach(browser, browser, Ftp);
}

TabElement::TabElement(BrowserParams *params, ICustomWidget *page, QWidget *parent)
    : QWidget(parent), m_params(params)
{
    build();
    m_chain.setCustomElement(page->history(), page->name());
    attach(page, page, Custom);
}

TabElement::~TabElement()
{
    // The element dies after the tab's own destructor: nothing it reports then (a web view
    // says its title once more) may reach the tab or the tab widget around it.
    disconnect(this, nullptr, nullptr, nullptr);
    if (m_element)
        disconnect(m_element.data(), nullptr, this, nullptr);
    if (IElementHistory *history = m_chain.current())
        disconnect(history, nullptr, this, nullptr);
    m_chain.forgetCurrent();
    // An FTP browser that awaits a command is inside its own event loop: it leaves the tab
    // now and goes once that wait has returned.
    if (auto *ftp = qobject_cast<FtpBrowser *>(m_element.data()); ftp && ftp->isWaiting())
        ftp->releaseLater();
}

QString TabElement::tr2(const char *text)
{
    return QBrowsTranslator::text("QBrows::TabElement", text);
}

void TabElement::build()
{
    setObjectName(QStringLiteral("QBrowsTabElement"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void TabElement::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A tab opened for an address gets its element from the address; only a tab that is
    // still empty once shown becomes a blank web page.
    if (!m_element)
        QTimer::singleShot(0, this, &TabElement::ensureElement);
}

void TabElement::ensureElement()
{
    if (!m_element && isVisible())
        switchToWebView();
}

void TabElement::warn(const QString &text)
{
    QMessageBox::warning(this, tr2("Warning!"), text);
}

void TabElement::goToAddress(const QString &text)
{
    QString address = text;
    if (address.trimmed().isEmpty()) {
        MultiTabWebView *view = switchToWebView();
        view->stop();
        view->load(QUrl());
        m_title.clear();
        m_scheme = QStringLiteral("http");
        m_address.clear();
        emit urlChanged(m_address);
        emit titleChanged(m_title);
        return;
    }
    QString scheme;
    const ElementType kind = m_params->classifyAddress(address, scheme);
    switch (kind) {
    case Web: {
        MultiTabWebView *view = switchToWebView();
        view->stop();
        view->goToAddress(address);
        break;
    }
    case FileSystem:
        switchToFileSystem(address)->goToAddress(address);
        break;
    case Ftp:
        switchToFtp()->goToAddress(address);
        break;
    case Custom: {
        ICustomWidget *page = switchToCustom(scheme);
        if (!page)
            return;
        page->goToAddress(address);
        break;
    }
    case None:
        warn(tr2("Scheme can't be recognised"));
        return;
    }
    m_address = address;
    m_scheme = scheme;
}

void TabElement::goBack()
{
    step(true);
}

void TabElement::goForward()
{
    step(false);
}

void TabElement::step(bool back)
{
    if (back ? !m_chain.canGoBack() : !m_chain.canGoForward())
        return;
    const ElementHistoryChain::Target target = back ? m_chain.backTarget() : m_chain.forwardTarget();
    if (!target.change)
        return;
    QWidget *widget = nullptr;
    IBrowsableElement *element = nullptr;
    IElementHistory *history = nullptr;
    switch (target.kind) {
    case Web: {
        MultiTabWebView *view = newWebView();
        widget = view;
        element = view;
        history = view->elementHistory();
        break;
    }
    case FileSystem: {
        auto *browser = new FSBrowser(m_params->customActions, this);
        widget = browser;
        element = browser;
        history = browser->history();
        break;
    }
    case Ftp: {
        auto *browser = new FtpBrowser(this);
        widget = browser;
        element = browser;
        history = browser->history();
        break;
    }
    case Custom: {
        ICustomWidget *page = m_params->customWidgets.createWidget(target.address, this);
        if (!page) {
            warn(tr2("Can't build viewer for scheme: ") + target.address);
            return;
        }
        widget = page;
        element = page;
        history = page->history();
        break;
    }
    case None:
        return;
    }
    widget->hide();
    releaseElement();
    attach(widget, element, target.kind);
    if (back)
        m_chain.restoreBack(history);
    else
        m_chain.restoreForward(history);
}

MultiTabWebView *TabElement::newWebView()
{
    auto *view = new MultiTabWebView(m_params->webProfile, this);
    view->elementHistory();
    return view;
}

MultiTabWebView *TabElement::switchToWebView()
{
    if (m_elementType == Web && m_element)
        return static_cast<MultiTabWebView *>(m_browsable);
    MultiTabWebView *view = newWebView();
    view->hide();
    m_chain.setElement(view->elementHistory(), Web);
    releaseElement();
    attach(view, view, Web);
    return view;
}

FSBrowser *TabElement::switchToFileSystem(const QString &address)
{
    if (m_elementType == FileSystem && m_element)
        return static_cast<FSBrowser *>(m_browsable);
    auto *browser = new FSBrowser(m_params->customActions, address, this);
    browser->hide();
    m_chain.setElement(browser->history(), FileSystem);
    releaseElement();
    attach(browser, browser, FileSystem);
    return browser;
}

FtpBrowser *TabElement::switchToFtp()
{
    if (m_elementType == Ftp && m_element)
        return static_cast<FtpBrowser *>(m_browsable);
    auto *browser = new FtpBrowser(this);
    browser->hide();
    m_chain.setElement(browser->history(), Ftp);
    releaseElement();
    attach(browser, browser, Ftp);
    return browser;
}

ICustomWidget *TabElement::switchToCustom(const QString &scheme)
{
    if (m_elementType == Custom && m_element) {
        auto *page = static_cast<ICustomWidget *>(m_browsable);
        if (page->name() == scheme)
            return page;
    }
    ICustomWidget *page = m_params->customWidgets.createWidget(scheme, this);
    if (!page) {
        warn(tr2("Can't build viewer for scheme: ") + scheme);
        return nullptr;
    }
    page->hide();
    m_chain.setCustomElement(page->history(), page->name());
    releaseElement();
    attach(page, page, Custom);
    return page;
}

void TabElement::releaseElement()
{
    QWidget *old = m_element.data();
    if (!old)
        return;
    disconnect(old, nullptr, this, nullptr);
    if (IElementHistory *history = m_chain.current())
        disconnect(history, nullptr, this, nullptr);
    m_layout->removeWidget(old);
    old->hide();
    if (m_elementType == Web)
        static_cast<MultiTabWebView *>(m_browsable)->stop();
    m_element = nullptr;
    m_browsable = nullptr;
    if (auto *ftp = qobject_cast<FtpBrowser *>(old)) {
        ftp->releaseLater();
        return;
    }
    // The old element may be the sender of the signal being handled.
    old->deleteLater();
}

void TabElement::attach(QWidget *widget, IBrowsableElement *element, ElementType kind)
{
    m_element = widget;
    m_browsable = element;
    m_elementType = kind;
    if (widget->parentWidget() != this)
        widget->setParent(this);
    m_layout->addWidget(widget);
    widget->show();
    m_title = element->title();
    emit titleChanged(m_title);
    if (auto *view = qobject_cast<MultiTabWebView *>(widget))
        connectElement(view);
    else if (auto *fs = qobject_cast<FSBrowser *>(widget))
        connectElement(fs);
    else if (auto *ftp = qobject_cast<FtpBrowser *>(widget))
        connectElement(ftp);
    else if (auto *page = qobject_cast<ICustomWidget *>(widget))
        connectElement(page);
    m_address = element->address();
    emit urlChanged(m_address);
    m_title = element->title();
    emit titleChanged(m_title);
}

void TabElement::connectElement(MultiTabWebView *view)
{
    connect(view, &MultiTabWebView::newWebBrowserInstance, this,
            &TabElement::onNewWebBrowserInstance);
    connect(view, &QWebEngineView::loadStarted, this, &TabElement::onStartLoading);
    connect(view, &QWebEngineView::loadFinished, this, &TabElement::onStopLoading);
    connect(view, &MultiTabWebView::urlChanged, this, &TabElement::onUrlChanged);
    connect(view, &QWebEngineView::titleChanged, this, &TabElement::onTitleChanged);
    connect(view, &MultiTabWebView::closeRequest, this, &TabElement::closeRequest);
    connect(view, &MultiTabWebView::resetForwardHistory, this, &TabElement::onResetForwardHistory);
}

void TabElement::connectElement(FSBrowser *browser)
{
    connect(browser, &FSBrowser::newFSBrowserInstance, this, &TabElement::onNewFSBrowserInstance);
    connect(browser, &FSBrowser::beginLoading, this, &TabElement::onStartLoading);
    connect(browser, &FSBrowser::endLoading, this, &TabElement::onStopLoading);
    connect(browser, &FSBrowser::urlChanged, this, &TabElement::onUrlChanged);
    connect(browser, &FSBrowser::titleChanged, this, &TabElement::onTitleChanged);
    connect(browser, &FSBrowser::closeRequest, this, &TabElement::closeRequest);
    connect(browser->history(), &SimpleElementHistory::clearForwardHistory, this,
            &TabElement::onResetForwardHistory);
}

void TabElement::connectElement(FtpBrowser *browser)
{
    connect(browser, &FtpBrowser::beginLoading, this, &TabElement::onStartLoading);
    connect(browser, &FtpBrowser::endLoading, this, &TabElement::onStopLoading);
    connect(browser, &FtpBrowser::urlChanged, this, &TabElement::onUrlChanged);
    connect(browser, &FtpBrowser::titleChanged, this, &TabElement::onTitleChanged);
    connect(browser, &FtpBrowser::closeRequest, this, &TabElement::closeRequest);
    connect(browser->history(), &SimpleElementHistory::clearForwardHistory, this,
            &TabElement::onResetForwardHistory);
}

void TabElement::connectElement(ICustomWidget *page)
{
    connect(page, &ICustomWidget::newInstance, this, &TabElement::onNewCustomWidgetInstance);
    connect(page, &ICustomWidget::beginLoading, this, &TabElement::onStartLoading);
    connect(page, &ICustomWidget::endLoading, this, &TabElement::onStopLoading);
    connect(page, &ICustomWidget::urlChanged, this, &TabElement::onUrlChanged);
    connect(page, &ICustomWidget::titleChanged, this, &TabElement::onTitleChanged);
    connect(page, &ICustomWidget::closeRequest, this, &TabElement::closeRequest);
    connect(page, &ICustomWidget::openTab, this, &TabElement::openTabRequest);
    connect(page->history(), &SimpleElementHistory::clearForwardHistory, this,
            &TabElement::onResetForwardHistory);
}

void TabElement::stop()
{
    if (m_browsable && (m_elementType == Web || m_elementType == Custom))
        m_browsable->stop();
    emit stopLoading();
}

void TabElement::zoomUp()
{
    if (m_elementType == Web && m_element)
        static_cast<MultiTabWebView *>(m_browsable)->onZoomUpTriggered();
    else if (m_elementType == Custom && m_element)
        static_cast<ICustomWidget *>(m_browsable)->zoomUp();
}

void TabElement::zoomDown()
{
    if (m_elementType == Web && m_element)
        static_cast<MultiTabWebView *>(m_browsable)->onZoomDownTriggered();
    else if (m_elementType == Custom && m_element)
        static_cast<ICustomWidget *>(m_browsable)->zoomDown();
}

void TabElement::onNewWebBrowserInstance(MultiTabWebView *view)
{
    emit newTabElement(new TabElement(m_params, view));
}

void TabElement::onNewFSBrowserInstance(FSBrowser *browser)
{
    emit newTabElement(new TabElement(m_params, browser));
}

void TabElement::onNewFtpBrowserInstance(FtpBrowser *browser)
{
    emit newTabElement(new TabElement(m_params, browser));
}

void TabElement::onNewCustomWidgetInstance(ICustomWidget *page)
{
    emit newTabElement(new TabElement(m_params, page));
}

void TabElement::onStartLoading()
{
    m_loading = true;
    emit startLoading();
}

void TabElement::onStopLoading()
{
    m_loading = false;
    emit stopLoading();
}

void TabElement::onUrlChanged(const QString &address)
{
    m_address = address;
    emit urlChanged(address);
}

void TabElement::onTitleChanged(const QString &title)
{
    m_title = title;
    emit titleChanged(title);
}

void TabElement::onResetForwardHistory()
{
    m_chain.clearForwardEntries();
}

} // namespace QBrows
