#pragma once

#include "iconchangingbutton.h"
#include "maintoolbargroup.h"

#include <QWidget>

#include <functional>

class ManualShowingLayoutItem;
class UserSelectWidget;

// The main toolbar of the personal mode: page buttons on the left, then the user picker,
// synchronisation, settings, help, account, online switch and About. Its buttons report the
// user's choice and follow the login and online state of ZADEAuth.
class SelfMainToolbar final : public QWidget
{
    Q_OBJECT
public:
    enum PageButton {
        Desktop, WebBrowser, Calendar, Quotes, Map, Notebook, DocEditors, IotDevices, MeteoServers
    };

    explicit SelfMainToolbar(QWidget *parent = nullptr);
    ~SelfMainToolbar() override;

    // The width of the primary screen that decides whether the user picker is shown; tests
    // set their own (an empty function restores the real screen's).
    static void setScreenWidthSource(std::function<int()> source);
    static int screenWidth();

    IconChangingButton *pageButton(PageButton page) const { return m_pages.at(page); }
    // For pages the window has not got: the button takes no room and is never checked.
    void setPageButtonHidden(PageButton page, bool hidden);

    IconChangingButton *onlineButton() const { return m_online; }
    IconChangingButton *infoButton() const { return m_info; }
    IconChangingButton *authButton() const { return m_auth; }
    IconChangingButton *syncButton() const { return m_sync; }
    IconChangingButton *settingsButton() const { return m_settings; }
    IconChangingButton *helpButton() const { return m_help; }
    UserSelectWidget *userSelect() const { return m_userSelect; }
    bool isOnlineSwitchShown() const;
    bool isSyncButtonShown() const;
    bool isUserSelectShown() const;

    void selectBrowser() { select(WebBrowser); }
    void selectCalendar() { select(Calendar); }
    void selectDocEditors() { select(DocEditors); }
    void selectDocFragments() { select(Quotes); }
    void selectDesktop() { select(Desktop); }
    void selectIotDevices() { select(IotDevices); }
    void selectMap() { select(Map); }
    void selectNotebook() { select(Notebook); }
    void selectMeteoServers() { select(MeteoServers); }

signals:
    void openWebBrowser();
    void showAbout();
    void openSettings();
    void openHelp();
    void syncStories();
    void showMap();
    void showDocEditors();
    void showNotebook();
    void showCalendar();
    void showDocFragments();
    void showIotDevices();
    void showFastAccessWidget();
    void showMeteoServers();

public slots:
    void onAuthChanged();
    void onRootGroupClicked();
    void onOnlineClicked();
    void onOnlineStateChanged();
    void onAuthClicked();
    void onSettingClicked();
    void onHelpClicked();
    void onPreAuthChanging();

protected:
    bool event(QEvent *event) override;

private:
    void select(PageButton page) { m_group.select(m_pages.at(page)); }
    void setToolTips();

    IconChangingButton *m_online;
    IconChangingButton *m_info;
    IconChangingButton *m_auth;
    UserSelectWidget *m_userSelect;
    IconChangingButton *m_sync;
    IconChangingButton *m_settings;
    IconChangingButton *m_help;
    QList<IconChangingButton *> m_pages;   // by PageButton
    ManualShowingLayoutItem *m_onlineItem;
    ManualShowingLayoutItem *m_userSelectItem;
    ManualShowingLayoutItem *m_syncItem;
    MainToolbarGroup m_group;
};
