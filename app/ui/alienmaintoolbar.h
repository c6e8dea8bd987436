#pragma once

#include "iconchangingbutton.h"
#include "maintoolbargroup.h"

#include <QWidget>

// The main toolbar of the service mode: map and web browser pages, settings, help and About.
// It only reports the user's choice; the window marks the page it shows through select*.
class AlienMainToolbar final : public QWidget
{
    Q_OBJECT
public:
    explicit AlienMainToolbar(QWidget *parent = nullptr);

    IconChangingButton *infoButton() const { return m_info; }
    IconChangingButton *settingsButton() const { return m_settings; }
    IconChangingButton *helpButton() const { return m_help; }
    IconChangingButton *browserButton() const { return m_browser; }
    IconChangingButton *mapButton() const { return m_map; }
    // For a window without a web browser page.
    void setBrowserButtonHidden(bool hidden) { m_group.setHidden(m_browser, hidden); }
    // For a public documents pane without a map.
    void setMapButtonHidden(bool hidden) { m_group.setHidden(m_map, hidden); }

signals:
    void openWebBrowser();
    void showAbout();
    void openSettings();
    void openHelp();
    void showMap();

public slots:
    void selectMap();
    void selectBrowser();
    void onRootGroupClicked();
    void onSettingsClicked();
    void onHelpClicked();

protected:
    bool event(QEvent *event) override;

private:
    void setToolTips();

    IconChangingButton *m_info;
    IconChangingButton *m_settings;
    IconChangingButton *m_help;
    IconChangingButton *m_browser;
    IconChangingButton *m_map;
    MainToolbarGroup m_group;
};
