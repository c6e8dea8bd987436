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
#include <QPushButton>
#include <QMdiSubWindow>
#include <QTabBar>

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
    : EditorsAreaBase(QMdiArea::ActivationHistoryOrder, parent), m_storagesFactory(storagesFactory)
{
    m_localFactory = new CatEditorsControllersFactory(this);
    m_bufferFactory = new CatEditorsControllersFactory(this);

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

void CatEditorsTabWidget::onEditorTitleChanged(const QString &title)
{
    auto *editor = qobject_cast<ICatEditor *>(sender());
    if (editor && editor->parentWidget())
        editor->parentWidget()->setWindowTitle(title);
}

void CatEditorsTabWidget::onSubWindowDestroying()
{
    removeTabOf(sender());
}

void CatEditorsTabWidget::onCloseTab(int index)
{
    if (index < 0 || index >= m_tabBar->count())
        return;
    if (QMdiSubWindow *subWindow = subWindowOfTab(index)) {
        delete subWindow;   // its destroyed() removes the tab
        return;
    }
    removeTab(index);
}
