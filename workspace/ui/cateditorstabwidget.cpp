#include "cateditorstabwidget.h"

#include "cateditorscontrollersfactory.h"
#include "commoncateditorscontroller.h"
#include "iconchangingbutton.h"
#include "icateditor.h"
#include "istoragesfactory.h"
#include "mdisubwindowwithautoactivation.h"
#include "xxxmdiarea.h"
#include "zadeeditortranslator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

QString text(const char *source)
{
    return ZADEEditorTranslator::text("CatEditorsTabWidget", source);
}

void enterTypes(ICatEditorsController *controller, QMap<qint64, ICatEditorsController *> &map)
{
    for (qint64 type : controller->supportedTypes())
        map.insert(type, controller);
}

} // namespace

CatEditorsTabWidget::CatEditorsTabWidget(IStoragesFactory *storagesFactory, QWidget *parent)
    : QWidget(parent), m_storagesFactory(storagesFactory)
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    m_localFactory = new CatEditorsControllersFactory(this);
    m_bufferFactory = new CatEditorsControllersFactory(this);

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
    m_mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_mdiArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    m_tabBar->setTabsClosable(true);

    connect(m_mdiArea, &QMdiArea::subWindowActivated, this,
            &CatEditorsTabWidget::onActiveSubwindowChanged);
    connect(m_tabBar, &QTabBar::tabBarClicked, this, &CatEditorsTabWidget::onTabActivated);
    connect(m_tabBar, &QTabBar::tabBarDoubleClicked, this, &CatEditorsTabWidget::onTabDClicked);
    connect(m_tabBar, &QTabBar::tabCloseRequested, this, &CatEditorsTabWidget::onCloseTab);
    connect(m_tileButton, &QPushButton::clicked, this, &CatEditorsTabWidget::onTileClicked);
    connect(m_createButton, &QPushButton::clicked, this, &CatEditorsTabWidget::createCat);
    retranslate();
}

CatEditorsTabWidget::~CatEditorsTabWidget()
{
    delete m_localFactory;
    m_localFactory = nullptr;
    delete m_bufferFactory;
    m_bufferFactory = nullptr;
    removeKnowDbControllers();
    disconnect(m_mdiArea, nullptr, this, nullptr);
    disconnect(m_tabBar, nullptr, this, nullptr);
    for (QMdiSubWindow *subWindow : m_mdiArea->findChildren<QMdiSubWindow *>())
        disconnect(subWindow, nullptr, this, nullptr);
}

void CatEditorsTabWidget::retranslate()
{
    m_tileButton->setButtonText(text("Tile"));
    m_createButton->setButtonText(text("Create category"));
}

void CatEditorsTabWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void CatEditorsTabWidget::initControllers()
{
    if (m_localController || !m_storagesFactory)
        return;
    m_localController = new CommonCatEditorsController(m_storagesFactory->storages(),
                                                       m_localFactory, this, this);
    m_localFactory->registerController(m_localController);
    enterTypes(m_localController, m_localTypeMap);
}

void CatEditorsTabWidget::initBufferControllers()
{
    if (m_bufferController || !m_storagesFactory)
        return;
    m_bufferController = new CommonCatEditorsController(m_storagesFactory->bufferStorages(),
                                                        m_bufferFactory, this, this);
    m_bufferFactory->registerController(m_bufferController);
    enterTypes(m_bufferController, m_bufferTypeMap);
}

void CatEditorsTabWidget::initKnowDbControllers(qint64 knowDbId)
{
    if (m_knowDbFactories.contains(knowDbId) || !m_storagesFactory)
        return;
    auto *factory = new CatEditorsControllersFactory(this);
    m_knowDbFactories.insert(knowDbId, factory);
    QMap<qint64, ICatEditorsController *> &types = m_knowDbTypeMaps[knowDbId];
    types.clear();
    auto *controller = new CommonCatEditorsController(m_storagesFactory->knowDbStorages(knowDbId),
                                                      factory, this, this);
    factory->registerController(controller);
    enterTypes(controller, types);
}

void CatEditorsTabWidget::removeKnowDbControllers()
{
    const QMap<qint64, CatEditorsControllersFactory *> factories = m_knowDbFactories;
    m_knowDbFactories.clear();
    m_knowDbTypeMaps.clear();
    qDeleteAll(factories);
}

ICatEditorsController *CatEditorsTabWidget::localController() const
{
    return m_localController;
}

ICatEditorsController *CatEditorsTabWidget::bufferController() const
{
    return m_bufferController;
}

ICatEditorsController *CatEditorsTabWidget::controllerForType(qint64 type, qint64 knowDbId) const
{
    if (knowDbId == -1)
        return m_localTypeMap.value(type, nullptr);
    return m_knowDbTypeMaps.value(knowDbId).value(type, nullptr);
}

QMdiSubWindow *CatEditorsTabWidget::subWindowOfTab(int index) const
{
    if (index < 0 || index >= m_tabBar->count())
        return nullptr;
    return static_cast<QMdiSubWindow *>(m_tabBar->tabData(index).value<void *>());
}

void CatEditorsTabWidget::onEditorTitleChanged(const QString &title)
{
    auto *editor = qobject_cast<ICatEditor *>(sender());
    if (editor && editor->parentWidget())
        editor->parentWidget()->setWindowTitle(title);
}

void CatEditorsTabWidget::onSubWindowDestroying()
{
    QObject *gone = sender();
    for (int i = 0; i < m_tabBar->count(); ++i) {
        if (static_cast<QObject *>(subWindowOfTab(i)) == gone) {
            m_tabBar->removeTab(i);
            if (m_tabBar->count() == 0)
                emit noMoreTabs();
            return;
        }
    }
}

void CatEditorsTabWidget::onCloseTab(int index)
{
    if (index < 0 || index >= m_tabBar->count())
        return;
    if (QMdiSubWindow *subWindow = subWindowOfTab(index)) {
        delete subWindow;   // its destroyed() removes the tab
        return;
    }
    m_tabBar->removeTab(index);
    if (m_tabBar->count() == 0)
        emit noMoreTabs();
}

void CatEditorsTabWidget::onTabDClicked(int index)
{
    if (QMdiSubWindow *subWindow = subWindowOfTab(index)) {
        if (!subWindow->isMaximized())
            subWindow->showMaximized();
    }
}

void CatEditorsTabWidget::onTabActivated(int index)
{
    QMdiSubWindow *subWindow = subWindowOfTab(index);
    if (!subWindow)
        return;
    if (auto *autoActivating = qobject_cast<MdiSubWindowWithAutoActivation *>(subWindow))
        autoActivating->activate();
    if (subWindow->isMinimized())
        subWindow->showNormal();
    m_mdiArea->setActiveSubWindow(subWindow);
}

void CatEditorsTabWidget::onActiveSubwindowChanged(QMdiSubWindow *subWindow)
{
    if (!subWindow)
        return;
    for (int i = 0; i < m_tabBar->count(); ++i) {
        if (subWindowOfTab(i) == subWindow) {
            m_tabBar->setCurrentIndex(i);
            return;
        }
    }
}

void CatEditorsTabWidget::onTileClicked()
{
    m_mdiArea->tileSubWindows();
}
