/*
 * Declares the visible shell of the browser, which relays in two directions. User input leaves
 * through signals, nearly all without arguments, and the host reports state back through the
 * setters and the loading slots. The getters hand out the widgets themselves, which stay owned by
 * this widget's tree.
 */
#pragma once

#include <QStringList>
#include <QWidget>

// The class holds only pointers to these types; code that calls into a widget it got from a getter
// has to include that widget's header.
class QHBoxLayout;
class QLabel;
class QMovie;

namespace QBrows {

struct BrowserParams;
class FastAccessToolbars;
class MultiTabBrowser;
class QBrowsIconChangingButton;
class UrlHistoryWidget;

// What a host puts on screen for a browser: the top panel with the navigation buttons and the
// address line, the fast-access toolbars, and the tabs. It turns clicks into signals; the
// controller acts on them.
class MainBrowserWidget final : public QWidget
{
    Q_OBJECT
public:
    // The params, tabs and toolbars are used at once and must not be null. The params are read
    // while the panel is built, so switching a button on later adds none.
    MainBrowserWidget(BrowserParams *params, MultiTabBrowser *tabs, FastAccessToolbars *toolbars,
                      QWidget *parent = nullptr);

    // The text as it stands in the line, which may be half typed and differ from the current tab's
    // address.
    QString address() const;
    void setAddress(const QString &text);
    void showSuggestions(const QStringList &list);
    void setBackEnabled(bool on);
    void setForwardEnabled(bool on);

    MultiTabBrowser *tabs() const { return m_tabs; }
    UrlHistoryWidget *addressLine() const { return m_address; }
    QWidget *panel() const { return m_panel; }
    QHBoxLayout *panelLayout() const { return m_panelLayout; }
    QBrowsIconChangingButton *backButton() const { return m_back; }
    QBrowsIconChangingButton *forwardButton() const { return m_forward; }
    QBrowsIconChangingButton *goButton() const { return m_go; }
    QBrowsIconChangingButton *stopButton() const { return m_stop; }
    QBrowsIconChangingButton *addTabButton() const { return m_addTab; }
    // This getter and the five below it return null when the params switched the button off.
    QBrowsIconChangingButton *homeButton() const { return m_home; }
    QBrowsIconChangingButton *bookmarksButton() const { return m_bookmarks; }
    QBrowsIconChangingButton *addBookmarkButton() const { return m_addBookmark; }
    QBrowsIconChangingButton *settingsButton() const { return m_settings; }
    QBrowsIconChangingButton *downloadsButton() const { return m_downloads; }
    QBrowsIconChangingButton *filesButton() const { return m_files; }
    QBrowsIconChangingButton *zoomInButton() const { return m_zoomIn; }
    QBrowsIconChangingButton *zoomOutButton() const { return m_zoomOut; }
    // Null when the params ask for no loading animation.
    QLabel *loadingLabel() const { return m_loadingLabel; }
    bool isLoadingShown() const;

signals:
    // Also sent when a URL is chosen in the address line.
    void goClicked();
    void backClicked();
    void forwardClicked();
    void addressEdited(const QString &text);
    void addTabClicked();
    void bookmarksClicked();
    void settingsClicked();
    void stopClicked();
    void addBookmarkClicked();
    void downloadsClicked();
    void filesClicked();
    void homeClicked();
    // These two are signals despite their names; they match the slots of the same names in
    // MultiTabBrowser.
    void zoomUp();
    void zoomDown();

public slots:
    // Calls are not counted: after two beginLoading calls a single endLoading shows the browser as
    // idle.
    void beginLoading();
    void endLoading();

protected:
    void changeEvent(QEvent *event) override;
    // Installed on the address edit only, and only until its first paint.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTabs();
    QBrowsIconChangingButton *makeButton(const QString &path, bool padded, void (MainBrowserWidget::*signal)());
    void retranslate();

    BrowserParams *m_params;   // not owned
    // A child of this widget from the constructor on, as are the toolbars and the panel.
    MultiTabBrowser *m_tabs;
    FastAccessToolbars *m_toolbars;
    QWidget *m_panel;
    QHBoxLayout *m_panelLayout = nullptr;
    UrlHistoryWidget *m_address = nullptr;
    // The null defaults matter: for a button that is not built they are what the constructor's
    // layout code and retranslate test.
    QBrowsIconChangingButton *m_back = nullptr;
    QBrowsIconChangingButton *m_forward = nullptr;
    QBrowsIconChangingButton *m_go = nullptr;
    QBrowsIconChangingButton *m_addTab = nullptr;
    QBrowsIconChangingButton *m_bookmarks = nullptr;
    QBrowsIconChangingButton *m_settings = nullptr;
    QBrowsIconChangingButton *m_stop = nullptr;
    QBrowsIconChangingButton *m_addBookmark = nullptr;
    QBrowsIconChangingButton *m_downloads = nullptr;
    QBrowsIconChangingButton *m_files = nullptr;
    QBrowsIconChangingButton *m_home = nullptr;
    QBrowsIconChangingButton *m_zoomIn = nullptr;
    QBrowsIconChangingButton *m_zoomOut = nullptr;
    QLabel *m_loadingLabel = nullptr;
    bool m_tabsWaiting = true;   // the tabs are shown once the panel has been painted
    // The tabs' own flag from before the constructor changed it; it has a use only while
    // m_tabsWaiting is true.
    bool m_tabsRetainedSize = false;
    // Child of m_loadingLabel; the two are either both set or both null.
    QMovie *m_movie = nullptr;
};

} // namespace QBrows
