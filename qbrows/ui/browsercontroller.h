#pragma once

#include "browserparams.h"
#include "mainbrowserwidget.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWebEngineDownloadItem;

namespace QBrows {

class DownloadManager;
class FastAccessToolbars;
class MultiTabBrowser;

// A host's handle to one browser: made from a parameter record, it builds the browser's
// widgets on first use and serves them. All controllers share the typed-address history.
class BrowserController final : public QObject
{
    Q_OBJECT
public:
    explicit BrowserController(const BrowserParams &params, QObject *parent = nullptr);
    ~BrowserController() override;

    // The main widget, built when there is none (again after a host destroyed it).
    MainBrowserWidget *widget();
    bool hasWidget() const { return !m_mainWidget.isNull(); }
    // The address line's text; a null string while no widgets exist.
    QString currentAddress() const;
    // Hands a web download to this browser's downloads and shows their page.
    void addDownload(QWebEngineDownloadItem *item);

    MultiTabBrowser *tabs() const { return m_mainWidget ? m_tabs : nullptr; }
    DownloadManager *downloads() const { return m_downloads; }
    const BrowserParams &params() const { return m_params; }
    QString lastAddress() const { return m_address; }

    // The home address of the browser's settings file; "about:blank" when it has none.
    static QString homeAddress();

signals:
    void urlChanged(const QString &address);

public slots:
    void setAddress(const QString &address);
    void addTab(const QString &address);
    void goBack();
    void goForward();
    void closeTab();
    void openFileBrowser();
    void onGoBtnClicked();
    void onStopClicked();
    void onBackBtnClicked();
    void onForwardBtnClicked();
    void onUrlChanged(const QString &address);
    void onTabChanged();
    void onBookmarksClicked();
    void onSettingsClicked();
    void onDownloadsClicked();
    void onAddressEdited(const QString &text);
    void onAddBookmarkClicked();
    void onFilesClicked();
    void onHomeClicked();
    void onZoomUpClicked() {}
    void onZoomDownClicked() {}

private:
    void build();
    void updateButtons();

    QPointer<MainBrowserWidget> m_mainWidget;
    MultiTabBrowser *m_tabs = nullptr;
    FastAccessToolbars *m_toolbars = nullptr;
    BrowserParams m_params;
    DownloadManager *m_downloads;
    QString m_address;
};

} // namespace QBrows
