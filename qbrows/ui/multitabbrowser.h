#pragma once

#include <QTabWidget>

namespace QBrows {

struct BrowserParams;
class TabElement;

// The browser's tabs, each a TabElement; never empty: closing the last tab opens a blank one.
class MultiTabBrowser final : public QTabWidget
{
    Q_OBJECT
public:
    explicit MultiTabBrowser(BrowserParams *params, QWidget *parent = nullptr);
    ~MultiTabBrowser() override;

    TabElement *currentTab() const;
    TabElement *tabAt(int index) const;
    // Selects the first tab that shows exactly this address, else opens a new tab on it.
    void addTab(const QString &address);
    // Always a new tab on the address.
    void addNewTab(const QString &address);
    // Selects the first tab with a file-system element, else opens one on the first drive.
    void openFileBrowser();

    void goToAddress(const QString &address);
    void goBack();
    void goForward();
    void stop();
    QString currentAddress() const;
    bool isLoading() const;
    bool canGoBack() const;
    bool canGoForward() const;

    // The text a tab shows for a title: long titles are cut to 17 characters and "...".
    static QString tabText(const QString &title);

signals:
    void currentTabChanged();
    void urlChanged(const QString &address);
    void titleChanged(const QString &title);
    void windowCloseRequest();
    void beginLoading();
    void endLoading();

public slots:
    void addEmptyTab();
    void closeTab();
    void zoomUp();
    void zoomDown();
    void onTabCloseRequest(int index);
    void onNewTabElement(QBrows::TabElement *tab);
    void onUrlChanged(const QString &address);
    void onTitleChanged(const QString &title);
    void onCloseRequest();
    void onOpenTabRequest(const QString &address);

private:
    void connectTab(TabElement *tab);
    void setTabTitle(int index, const QString &title);
    void removeAndDelete(int index);

    BrowserParams *m_params;   // not owned
};

} // namespace QBrows
