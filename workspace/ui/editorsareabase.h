#pragma once

#include <QMdiArea>
#include <QWidget>

class IconChangingButton;
class QMdiSubWindow;
class QTabBar;
class XXXMdiArea;

// What the document and category editor areas share: a strip with "Tile", the create button
// and one tab per sub-window above an MDI area, the tab and sub-window kept in step.
class EditorsAreaBase : public QWidget
{
    Q_OBJECT
public:
    ~EditorsAreaBase() override;

    QTabBar *tabBar() const { return m_tabBar; }
    XXXMdiArea *mdiArea() const { return m_mdiArea; }
    IconChangingButton *tileButton() const { return m_tileButton; }
    IconChangingButton *createButton() const { return m_createButton; }

signals:
    void showMe();
    void noMoreTabs();

public slots:
    void onActiveSubwindowChanged(QMdiSubWindow *subWindow);
    virtual void onCloseTab(int index) = 0;
    void onTabDClicked(int index);
    void onTabActivated(int index);
    void onTileClicked();

protected:
    EditorsAreaBase(QMdiArea::WindowOrder activationOrder, QWidget *parent);

    QMdiSubWindow *subWindowOfTab(int index) const;
    // Removes the tab of a sub-window that is going; false when no tab shows it.
    bool removeTabOf(const QObject *subWindow);
    // Removes a tab that holds no sub-window.
    void removeTab(int index);

    IconChangingButton *m_tileButton;
    IconChangingButton *m_createButton;
    QWidget *m_container;
    XXXMdiArea *m_mdiArea;
    QTabBar *m_tabBar;
};
