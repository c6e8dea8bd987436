/*
 * Builds the area with its button strip, tab bar and MDI area, and keeps tabs and sub-windows
 * pointing at each other. The link between the two is the tab's data, which holds the sub-window's
 * address; each lookup here goes through subWindowOfTab. Control runs both ways: a clicked tab
 * activates its sub-window, and a sub-window activated by other means selects its tab. Filling the
 * tab data and closing a tab are left to derived classes, while the removal of the last tab is
 * announced with noMoreTabs.
 */
#include "editorsareabase.h"

#include "iconchangingbutton.h"
#include "mdisubwindowwithautoactivation.h"
#include "xxxmdiarea.h"

#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <QVariant>

EditorsAreaBase::EditorsAreaBase(QMdiArea::WindowOrder activationOrder, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_container = new QWidget(this);
    layout->addWidget(m_container);
    auto *containerLayout = new QVBoxLayout(m_container);
    containerLayout->setSizeConstraint(QLayout::SetNoConstraint);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    auto *strip = new QWidget(m_container);
    auto *stripLayout = new QHBoxLayout(strip);
    m_tileButton = new IconChangingButton(strip);
    m_createButton = new IconChangingButton(strip);
    m_tabBar = new QTabBar(strip);
    stripLayout->addWidget(m_tileButton);
    stripLayout->addWidget(m_createButton);
    stripLayout->addWidget(m_tabBar, 1);
    m_mdiArea = new XXXMdiArea(m_container);
    containerLayout->addWidget(strip, 0);
    containerLayout->addWidget(m_mdiArea, 1);

    m_mdiArea->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    m_mdiArea->setTabsClosable(true);
    m_mdiArea->setTabsMovable(true);
    m_mdiArea->setActivationOrder(activationOrder);
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_mdiArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    m_tabBar->setTabsClosable(true);

    connect(m_mdiArea, &QMdiArea::subWindowActivated, this,
            &EditorsAreaBase::onActiveSubwindowChanged);
    connect(m_tabBar, &QTabBar::tabBarClicked, this, &EditorsAreaBase::onTabActivated);
    connect(m_tabBar, &QTabBar::tabBarDoubleClicked, this, &EditorsAreaBase::onTabDClicked);
    // onCloseTab is pure virtual here, so the click reaches the derived class's version, which
    // decides what closing means.
    connect(m_tabBar, &QTabBar::tabCloseRequested, this, &EditorsAreaBase::onCloseTab);
    connect(m_tileButton, &QPushButton::clicked, this, &EditorsAreaBase::onTileClicked);
}

EditorsAreaBase::~EditorsAreaBase()
{
    // What is left of the area dies in QWidget's clean-up, after the area's own parts: it
    // must not call back.
    disconnect(m_mdiArea, nullptr, this, nullptr);
    disconnect(m_tabBar, nullptr, this, nullptr);
    for (QMdiSubWindow *subWindow : m_mdiArea->findChildren<QMdiSubWindow *>())
        disconnect(subWindow, nullptr, this, nullptr);
}

QMdiSubWindow *EditorsAreaBase::subWindowOfTab(int index) const
{
    if (index < 0 || index >= m_tabBar->count())
        return nullptr;
    // The pointer travels as void *, so whoever sets the tab data must store it from a
    // QMdiSubWindow *. A tab without data gives null.
    return static_cast<QMdiSubWindow *>(m_tabBar->tabData(index).value<void *>());
}

bool EditorsAreaBase::removeTabOf(const QObject *subWindow)
{
    for (int i = 0; i < m_tabBar->count(); ++i) {
        // Only addresses are compared, as QObject pointers, so this also works for a sub-window
        // already in its destructor.
        if (static_cast<QObject *>(subWindowOfTab(i)) == subWindow) {
            removeTab(i);
            return true;
        }
    }
    return false;
}

void EditorsAreaBase::removeTab(int index)
{
    if (index < 0 || index >= m_tabBar->count())
        return;
    // The count is checked after the removal, so noMoreTabs comes once, with the last tab; an
    // index out of range emits nothing.
    m_tabBar->removeTab(index);
    if (m_tabBar->count() == 0)
        emit noMoreTabs();
}

void EditorsAreaBase::onTabDClicked(int index)
{
    if (QMdiSubWindow *subWindow = subWindowOfTab(index)) {
        if (!subWindow->isMaximized())
            subWindow->showMaximized();
    }
}

void EditorsAreaBase::onTabActivated(int index)
{
    // A click beside the tabs arrives as index -1 and ends here as null.
    QMdiSubWindow *subWindow = subWindowOfTab(index);
    if (!subWindow)
        return;
    if (auto *autoActivating = qobject_cast<MdiSubWindowWithAutoActivation *>(subWindow))
        autoActivating->activate();
    if (subWindow->isMinimized())
        subWindow->showNormal();
    m_mdiArea->setActiveSubWindow(subWindow);
}

void EditorsAreaBase::onActiveSubwindowChanged(QMdiSubWindow *subWindow)
{
    // QMdiArea reports null when no sub-window is active; the current tab then stays as it is.
    if (!subWindow)
        return;
    for (int i = 0; i < m_tabBar->count(); ++i) {
        if (subWindowOfTab(i) == subWindow) {
            // setCurrentIndex does not emit tabBarClicked, so this does not loop back into
            // onTabActivated.
            m_tabBar->setCurrentIndex(i);
            return;
        }
    }
}

void EditorsAreaBase::onTileClicked()
{
    m_mdiArea->tileSubWindows();
}
