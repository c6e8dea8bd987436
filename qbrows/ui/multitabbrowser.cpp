/*
 * Manages the tabs and gathers their signals into one set for the host. Tabs made here and tabs
 * handed in by a page both pass through connectTab, and each way of closing a tab puts a blank one
 * in when none is left. Titles and loading signals are passed on from any tab, address changes
 * only from the current one. Navigation and state calls go to the current tab and do nothing, or
 * return an empty answer, without one.
 */
#include "multitabbrowser.h"

#include "fsbrowser.h"
#include "qbrowstranslator.h"
#include "tabelement.h"

#include <QTabBar>

namespace QBrows {

// The first tab is added here, before a caller can connect, so its signals reach no outside
// receiver; read the state after construction.
MultiTabBrowser::MultiTabBrowser(BrowserParams *params, QWidget *parent)
    : QTabWidget(parent), m_params(params)
{
    setTabsClosable(true);
    setMovable(true);
    setObjectName(QStringLiteral("QBrowsMultiTabBrowser"));
    connect(tabBar(), &QTabBar::currentChanged, this, &MultiTabBrowser::currentTabChanged);
    connect(this, &QTabWidget::tabCloseRequested, this, &MultiTabBrowser::onTabCloseRequest);
    addEmptyTab();
}

MultiTabBrowser::~MultiTabBrowser()
{
    // The tabs go with the base class, after this object has stopped being a tab browser.
    for (int i = 0; i < count(); ++i)
        if (QWidget *page = widget(i))
            disconnect(page, nullptr, this, nullptr);
    // The tab bar reports a new current tab as pages go, so its connection is cut too.
    disconnect(tabBar(), nullptr, this, nullptr);
}

// Null when there is no tab or the page is not a TabElement.
TabElement *MultiTabBrowser::currentTab() const
{
    return qobject_cast<TabElement *>(currentWidget());
}

TabElement *MultiTabBrowser::tabAt(int index) const
{
    return qobject_cast<TabElement *>(widget(index));
}

QString MultiTabBrowser::tabText(const QString &title)
{
    if (title.isEmpty())
        return QBrowsTranslator::text("QBrows::MultiTabBrowser", "Empty tab");
    // A title of 20 characters stays whole; one of 21 becomes 17 plus three dots, again 20.
    if (title.size() > 20)
        return title.left(17) + QStringLiteral("...");
    return title;
}

void MultiTabBrowser::setTabTitle(int index, const QString &title)
{
    // indexOf gives -1 for a tab that has already been taken out.
    if (index < 0)
        return;
    setTabText(index, tabText(title));
    // The tooltip and the signal carry the full title, not the cut one.
    setTabToolTip(index, title);
    emit titleChanged(title);
}

// Call it once per tab: a second call would double every signal, and one request would open two
// tabs.
void MultiTabBrowser::connectTab(TabElement *tab)
{
    connect(tab, &TabElement::closeRequest, this, &MultiTabBrowser::onCloseRequest);
    connect(tab, &TabElement::newTabElement, this, &MultiTabBrowser::onNewTabElement);
    connect(tab, &TabElement::startLoading, this, &MultiTabBrowser::beginLoading);
    connect(tab, &TabElement::stopLoading, this, &MultiTabBrowser::endLoading);
    connect(tab, &TabElement::titleChanged, this, &MultiTabBrowser::onTitleChanged);
    connect(tab, &TabElement::urlChanged, this, &MultiTabBrowser::onUrlChanged);
    connect(tab, &TabElement::openTabRequest, this, &MultiTabBrowser::onOpenTabRequest);
}

void MultiTabBrowser::addEmptyTab()
{
    auto *tab = new TabElement(m_params);
    connectTab(tab);
    // Goes right after the current tab: with tab 1 current the new one gets index 2. Without tabs
    // currentIndex is -1, which gives 0.
    const int index = insertTab(currentIndex() + 1, tab, QString());
    setCurrentIndex(index);
    // The tab bar's change is forwarded as well, so receivers can hear this twice for one new tab
    // and must bear repeats.
    emit currentTabChanged();
    setTabTitle(index, tab->title());
}

// removeTab does not delete the page, so that is done here, at once. That rules out calls from
// inside the tab's own code. Callers check for an empty browser themselves.
void MultiTabBrowser::removeAndDelete(int index)
{
    QWidget *page = widget(index);
    if (!page)
        return;
    removeTab(index);
    delete page;
}

void MultiTabBrowser::closeTab()
{
    removeAndDelete(currentIndex());
    if (count() == 0) {
        // Sent while there are no tabs, so currentTab() is null for a directly connected receiver.
        // It must not delete this object on the spot, since addEmptyTab follows.
        emit windowCloseRequest();
        addEmptyTab();
    }
}

// The close button on a tab replaces the last tab without asking for the window to close, unlike
// closeTab.
void MultiTabBrowser::onTabCloseRequest(int index)
{
    removeAndDelete(index);
    if (count() == 0)
        addEmptyTab();
}

void MultiTabBrowser::onCloseRequest()
{
    // sender() is set only when a signal invokes the slot; a plain call does nothing.
    auto *tab = qobject_cast<TabElement *>(sender());
    const int index = tab ? indexOf(tab) : -1;
    if (index < 0)
        return;
    // The request comes from inside the tab's element: the tab goes once it has returned.
    removeTab(index);
    // The page lives on until the event loop deletes it, and must not be seen meanwhile.
    tab->hide();
    tab->deleteLater();
    if (count() == 0)
        addEmptyTab();
}

void MultiTabBrowser::onNewTabElement(TabElement *tab)
{
    tab->setParent(this);
    connectTab(tab);
    // Qualified because this class's addTab(QString) hides the base one. The tab goes to the end,
    // not next to the current one.
    const int index = QTabWidget::addTab(tab, QString());
    setCurrentIndex(index);
    setTabTitle(index, tab->title());
    emit currentTabChanged();
}

void MultiTabBrowser::onTitleChanged(const QString &title)
{
    auto *tab = qobject_cast<TabElement *>(sender());
    if (tab)
        setTabTitle(indexOf(tab), title);
}

// A background tab's address must not replace the one shown for the current tab.
void MultiTabBrowser::onUrlChanged(const QString &address)
{
    if (sender() == currentWidget())
        emit urlChanged(address);
}

void MultiTabBrowser::onOpenTabRequest(const QString &address)
{
    // The new tab opens beside the current tab, even if a background tab asked.
    addNewTab(address);
}

void MultiTabBrowser::addTab(const QString &address)
{
    for (int i = 0; i < count(); ++i) {
        TabElement *tab = tabAt(i);
        // An exact text match: a trailing slash makes another address.
        if (tab && tab->address() == address) {
            setCurrentIndex(i);
            emit currentTabChanged();
            return;
        }
    }
    addNewTab(address);
}

void MultiTabBrowser::addNewTab(const QString &address)
{
    addEmptyTab();
    // addEmptyTab has made the new tab current, so this is the new one.
    if (TabElement *tab = currentTab())
        tab->goToAddress(address);
}

void MultiTabBrowser::openFileBrowser()
{
    for (int i = 0; i < count(); ++i) {
        TabElement *tab = tabAt(i);
        if (tab && tab->elementType() == FileSystem) {
            setCurrentIndex(i);
            emit currentTabChanged();
            return;
        }
    }
    const QList<QPair<QString, QString>> drives = FSBrowser::devices();
    // With no drives nothing opens. addTab may still find a tab already on that address.
    if (!drives.isEmpty())
        addTab(drives.first().first);
}

void MultiTabBrowser::goToAddress(const QString &address)
{
    if (TabElement *tab = currentTab())
        tab->goToAddress(address);
}

void MultiTabBrowser::goBack()
{
    if (TabElement *tab = currentTab())
        tab->goBack();
}

void MultiTabBrowser::goForward()
{
    if (TabElement *tab = currentTab())
        tab->goForward();
}

void MultiTabBrowser::stop()
{
    if (TabElement *tab = currentTab())
        tab->stop();
}

void MultiTabBrowser::zoomUp()
{
    if (TabElement *tab = currentTab())
        tab->zoomUp();
}

void MultiTabBrowser::zoomDown()
{
    if (TabElement *tab = currentTab())
        tab->zoomDown();
}

QString MultiTabBrowser::currentAddress() const
{
    TabElement *tab = currentTab();
    return tab ? tab->address() : QString();
}

// Speaks for the current tab, while beginLoading and endLoading come from any tab.
bool MultiTabBrowser::isLoading() const
{
    TabElement *tab = currentTab();
    return tab && tab->isLoading();
}

bool MultiTabBrowser::canGoBack() const
{
    TabElement *tab = currentTab();
    return tab && tab->canGoBack();
}

bool MultiTabBrowser::canGoForward() const
{
    TabElement *tab = currentTab();
    return tab && tab->canGoForward();
}

} // namespace QBrows
