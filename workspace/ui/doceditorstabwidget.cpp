#include "doceditorstabwidget.h"

#include "doceditorscontrollermakers.h"
#include "doceditorscontrollersfactory.h"
#include "graphicscontrollermaker.h"
#include "igraphicdatareceiver.h"
#include "igraphicdatasource.h"
#include "iotdevicescontrollermaker.h"
#include "istoragesfactory.h"
#include "tracelog.h"
#include "zadeeditorsettings.h"
#include "iconchangingbutton.h"
#include "idoceditor.h"
#include "idoceditorscontroller.h"
#include "idocumentsstoragemanager.h"
#include "mdisubwindowwithautoactivation.h"
#include "xxxmdiarea.h"
#include "zadeeditortranslator.h"

#include <QCloseEvent>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString text(const char *source)
{
    return ZADEEditorTranslator::text("DocEditorsTabWidget", source);
}

} // namespace

DocEditorsTabWidget::DocEditorsTabWidget(IStoragesFactory *storagesFactory,
                                         DocFragmentsController *docFragmentsController,
                                         IStoredIotServers *storedIotServers, QWidget *parent)
    : EditorsAreaBase(QMdiArea::StackingOrder, parent), m_storagesFactory(storagesFactory),
      m_storedIotServers(storedIotServers), m_docFragmentsController(docFragmentsController)
{
    m_localFactory = new DocEditorsControllersFactory(this);
    m_bufferFactory = new DocEditorsControllersFactory(this);

    connect(m_createButton, &QPushButton::clicked, this, &DocEditorsTabWidget::createDocument);
    retranslate();
}

DocEditorsTabWidget::~DocEditorsTabWidget()
{
    // The controllers close their editors while the tabs and windows are still there.
    delete m_localFactory;
    m_localFactory = nullptr;
    delete m_bufferFactory;
    m_bufferFactory = nullptr;
    const QMap<qint64, DocEditorsControllersFactory *> knowDbFactories = m_knowDbFactories;
    m_knowDbFactories.clear();
    m_knowDbTypeMaps.clear();
    qDeleteAll(knowDbFactories);
    m_subWindowOfEditor.clear();
    // Separate windows have no parent; their editors are gone by now.
    const QList<QWidget *> windows = m_windowOfEditor.values();
    m_windowOfEditor.clear();
    qDeleteAll(windows);
}

void DocEditorsTabWidget::retranslate()
{
    m_tileButton->setButtonText(text("Tile"));
    m_createButton->setButtonText(tr("Create document"));
    for (int i = 0; i < m_tabBar->count(); ++i) {
        if (QWidget *button = m_tabBar->tabButton(i, QTabBar::LeftSide))
            button->setToolTip(text("Expand as a separated window"));
    }
}

void DocEditorsTabWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

QMap<qint64, IDocEditorsController *> *DocEditorsTabWidget::typeMap(StorageKind storage,
                                                                    qint64 knowDbId)
{
    switch (storage) {
    case OwnStorage:
        return &m_localTypeMap;
    case BufferStorage:
        return &m_bufferTypeMap;
    case KnowDbStorage:
        break;
    }
    const auto it = m_knowDbTypeMaps.find(knowDbId);
    return it == m_knowDbTypeMaps.end() ? nullptr : &it.value();
}

DocEditorsControllersFactory *DocEditorsTabWidget::controllersFactory(StorageKind storage,
                                                                      qint64 knowDbId)
{
    switch (storage) {
    case OwnStorage:
        return m_localFactory;
    case BufferStorage:
        return m_bufferFactory;
    case KnowDbStorage:
        break;
    }
    if (knowDbId == -1)
        return nullptr;
    DocEditorsControllersFactory *&factory = m_knowDbFactories[knowDbId];
    if (!factory) {
        factory = new DocEditorsControllersFactory(this);
        m_knowDbTypeMaps.insert(knowDbId, {});
    }
    return factory;
}

void DocEditorsTabWidget::registerController(IDocEditorsController *controller,
                                             StorageKind storage, qint64 knowDbId)
{
    DocEditorsControllersFactory *factory = controllersFactory(storage, knowDbId);
    if (!controller || !factory)
        return;
    factory->registerController(controller);
    QMap<qint64, IDocEditorsController *> *types = typeMap(storage, knowDbId);
    for (qint64 type : controller->supportedTypes())
        types->insert(type, controller);
}

IDocEditorsController *DocEditorsTabWidget::controllerForType(StorageKind storage, qint64 type,
                                                              qint64 knowDbId) const
{
    switch (storage) {
    case OwnStorage:
        return m_localTypeMap.value(type, nullptr);
    case BufferStorage:
        return m_bufferTypeMap.value(type, nullptr);
    case KnowDbStorage:
        break;
    }
    return m_knowDbTypeMaps.value(knowDbId).value(type, nullptr);
}

DocEditorsTabWidget::ControllerSet DocEditorsTabWidget::makeControllerSet(
    StorageKind storage, qint64 knowDbId, const StoragesSet &storages,
    const EditorControllerParams &editorParams, const QBrows::BrowserParams &browserParams,
    const ObjectsTreeSettings &treeSettings)
{
    ControllerSet set;
    DocEditorsControllersFactory *factory = controllersFactory(storage, knowDbId);
    if (!factory)
        return set;

    if (const GraphicsControllerMaker &maker = registeredGraphicsControllerMaker()) {
        GraphicsControllerSettings settings;
        settings.typesConfig = storages.typesConfig;
        settings.storages = storages;
        settings.maps = editorParams.mapsSettings;
        if (ZADEEditorSettings *appSettings = ZADEEditorSettings::instance()) {
            settings.octaveServerHost = appSettings->octaveServerHost();
            settings.octaveServerPort = quint16(appSettings->octaveServerPort());
            settings.octaveServerAutoStart = appSettings->octaveServerAutoStart();
        }
        // The browser record carries no extra toolbar actions, so the copy needs no emptying.
        settings.browserParams = browserParams;
        settings.zoomInIcon = StatePixmaps(":/velmeditor/style/math_editor/graphic_zoomup.png");
        settings.zoomOutIcon = StatePixmaps(":/velmeditor/style/math_editor/graphic_zoomdown.png");
        settings.editorParams = editorParams;
        set.graphics = maker(settings, factory, this, this);
        registerController(set.graphics, storage, knowDbId);
    }

    if (const StoriesControllerMaker &maker = registeredStoriesControllerMaker()) {
        StoriesControllerParams params;
        params.editorParams = editorParams;
        params.storages = storages;
        params.browserParams = browserParams;
        params.icons[StoriesControllerParams::PropertiesIcon] =
            StatePixmaps(":/velmeditor/style/editor/properties.png");
        params.icons[StoriesControllerParams::QuotesIcon] =
            StatePixmaps(":/velmeditor/style/editor/doc_fragments.png");
        params.icons[StoriesControllerParams::FilesIcon] =
            StatePixmaps(":/velmeditor/style/editor/files.png");
        params.icons[StoriesControllerParams::FilesHighlightedIcon] =
            StatePixmaps(":/velmeditor/style/editor/files_highlighted.png");
        params.treeSettings = treeSettings;
        if (storage == KnowDbStorage)
            params.treeSettings.storages = storages;
        set.stories = maker(params, factory, this,
                            storage == OwnStorage ? m_docFragmentsController : nullptr, this);
        registerController(set.stories, storage, knowDbId);
    }

    // Knowledge databases hold no dashboards of their own.
    if (storage != KnowDbStorage) {
        if (const IotDevicesControllerMaker &maker = registeredIotDevicesControllerMaker()) {
            set.iot = maker(storages, factory, editorParams.linkSelectors, m_storedIotServers, this,
                            this);
            registerController(set.iot, storage, knowDbId);
        }
    }
    return set;
}

void DocEditorsTabWidget::initControllers(const EditorControllerParams &editorParams,
                                          const QBrows::BrowserParams &browserParams,
                                          const ObjectsTreeSettings &treeSettings)
{
    if (m_storiesController || !m_storagesFactory)
        return;
    const ControllerSet set = makeControllerSet(OwnStorage, -1, m_storagesFactory->storages(),
                                                editorParams, browserParams, treeSettings);
    setOwnControllers(set.graphics, set.stories, set.iot);
}

void DocEditorsTabWidget::initBufferControllers(const EditorControllerParams &editorParams,
                                                const QBrows::BrowserParams &browserParams,
                                                const ObjectsTreeSettings &treeSettings)
{
    if (m_bufferStoriesController || !m_storagesFactory)
        return;
    const ControllerSet set =
        makeControllerSet(BufferStorage, -1, m_storagesFactory->bufferStorages(), editorParams,
                          browserParams, treeSettings);
    setBufferControllers(set.graphics, set.stories, set.iot);
    // Graphics made from the buffer's sensor data go into the user's own storage.
    if (set.iot && m_graphicsController && !routeGraphicData(set.iot, m_graphicsController))
        qWarning() << "DocEditorsTabWidget: the buffer's sensor data reach no graphics";
}

bool DocEditorsTabWidget::routeGraphicData(IDocEditorsController *iot,
                                           IDocEditorsController *graphics)
{
    auto *source = dynamic_cast<IGraphicDataSource *>(iot);
    if (!source || !dynamic_cast<IGraphicDataReceiver *>(graphics))
        return false;
    source->setGraphicDataReceiver(graphics);
    return true;
}

void DocEditorsTabWidget::initKnowDbControllers(qint64 knowDbId,
                                                const EditorControllerParams &editorParams,
                                                const QBrows::BrowserParams &browserParams,
                                                const ObjectsTreeSettings &treeSettings)
{
    if (knowDbId == -1 || m_knowDbFactories.contains(knowDbId) || !m_storagesFactory)
        return;
    makeControllerSet(KnowDbStorage, knowDbId, m_storagesFactory->knowDbStorages(knowDbId),
                      editorParams, browserParams, treeSettings);
}

void DocEditorsTabWidget::removeKnowDbControllers()
{
    const QMap<qint64, DocEditorsControllersFactory *> factories = m_knowDbFactories;
    m_knowDbFactories.clear();
    m_knowDbTypeMaps.clear();
    // Each factory's controllers close their editors, which takes their tabs and windows.
    qDeleteAll(factories);
}

void DocEditorsTabWidget::setOwnControllers(IDocEditorsController *graphics,
                                            IDocEditorsController *stories,
                                            IDocEditorsController *iot)
{
    m_graphicsController = graphics;
    m_storiesController = stories;
    m_iotController = iot;
}

void DocEditorsTabWidget::setBufferControllers(IDocEditorsController *graphics,
                                               IDocEditorsController *stories,
                                               IDocEditorsController *iot)
{
    m_bufferGraphicsController = graphics;
    m_bufferStoriesController = stories;
    m_bufferIotController = iot;
}

void DocEditorsTabWidget::openDocument(qint64 id, qint64 type, qint64 knowDbId)
{
    const StorageKind storage = knowDbId == -1 ? OwnStorage : KnowDbStorage;
    IDocEditorsController *controller = controllerForType(storage, type, knowDbId);
    if (!controller)
        return;
    emit showMe();
    IDocEditor *editor = controller->openDocument(id, nullptr);
    if (!editor)
        return;
    if (storage == KnowDbStorage)
        editor->setReadOnly(true);
    addEditor(editor);
}

void DocEditorsTabWidget::openBufferDocument(qint64 id, qint64 type)
{
    IDocEditorsController *controller = controllerForType(BufferStorage, type);
    if (!controller)
        return;
    emit showMe();
    IDocEditor *editor = controller->openDocument(id, nullptr);
    if (!editor)
        return;
    editor->setReadOnly(true);
    addEditor(editor);
}

void DocEditorsTabWidget::openDocumentInNewWindow(qint64 id, qint64 type, qint64 knowDbId)
{
    IDocEditorsController *controller =
        controllerForType(knowDbId == -1 ? OwnStorage : KnowDbStorage, type, knowDbId);
    if (!controller)
        return;
    if (IDocEditor *editor = controller->openDocument(id, nullptr))
        showEditorInWindow(editor);
}

void DocEditorsTabWidget::addEditor(IDocEditor *editor)
{
    if (!editor)
        return;
    auto *subWindow = new MdiSubWindowWithAutoActivation(m_mdiArea);
    subWindow->resize(800, 600);
    subWindow->setProperty("styleExMdiWindow", true);
    subWindow->setWidget(editor);
    subWindow->setAttribute(Qt::WA_DeleteOnClose);
    subWindow->setWindowTitle(editor->descr().title);
    subWindow->installEventFilter(this);
    m_mdiArea->addSubWindow(subWindow);
    m_subWindowOfEditor.insert(editor, subWindow);

    const int index = m_tabBar->addTab(editor->descr().title);
    m_tabBar->setCurrentIndex(index);
    auto *expandButton = new QPushButton(QStringLiteral("E"), m_tabBar);
    expandButton->setFlat(true);
    expandButton->setFixedSize(16, 16);
    expandButton->setToolTip(text("Expand as a separated window"));
    m_tabBar->setTabButton(index, QTabBar::LeftSide, expandButton);

    connect(editor, &IDocEditor::titleChanged, this, &DocEditorsTabWidget::onEditorTitleChanged,
            Qt::UniqueConnection);
    connect(editor, &QObject::destroyed, this, &DocEditorsTabWidget::onEditorDestroyed,
            Qt::UniqueConnection);
    connect(subWindow, &QObject::destroyed, this, &DocEditorsTabWidget::onMdiSubWindowDestroying);
    QPointer<QMdiSubWindow> subWindowGuard(subWindow);
    QPointer<IDocEditor> editorGuard(editor);
    connect(expandButton, &QPushButton::clicked, this, [this, subWindowGuard, editorGuard] {
        if (subWindowGuard && editorGuard)
            expandToWindow(subWindowGuard, editorGuard);
    });
    m_tabBar->setTabData(index, QVariant::fromValue(static_cast<void *>(subWindow)));

    // A new window fills the area, never reaching past its edge; the Tile button arranges
    // several. The area is measured once its strip has taken the new tab.
    const auto fill = [area = QPointer<XXXMdiArea>(m_mdiArea), subWindow] {
        // A hidden area has no size of its own yet: the window keeps its default there.
        const QSize room = area && area->isVisible() ? area->viewport()->size() : QSize();
        if (!room.isEmpty() && !subWindow->isMaximized())
            subWindow->setGeometry(QRect(QPoint(0, 0), room));
    };
    fill();
    QTimer::singleShot(0, subWindow, fill);
    subWindow->show();
    subWindow->raise();
    subWindow->activate();
}

void DocEditorsTabWidget::expandToWindow(QMdiSubWindow *subWindow, IDocEditor *editor)
{
    subWindow->removeEventFilter(this);
    subWindow->setWidget(nullptr);
    editor->setParent(nullptr);
    m_subWindowOfEditor.remove(editor);
    disconnect(editor, nullptr, subWindow, nullptr);
    showEditorInWindow(editor);
    subWindow->deleteLater();
}

void DocEditorsTabWidget::showEditorInWindow(IDocEditor *editor)
{
    if (!editor)
        return;
    auto *window = new QWidget;
    auto *bar = new QWidget(window);
    auto *barLayout = new QHBoxLayout(bar);
    auto *stayOnTop = new IconChangingButton(bar);
    stayOnTop->setCheckable(true);
    stayOnTop->setButtonText(text("Stay on top"));
    auto *backButton = new IconChangingButton(bar);
    backButton->setButtonText(text("Back to tabs"));
    barLayout->addWidget(stayOnTop);
    barLayout->addWidget(backButton);
    barLayout->addStretch();
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(bar, 0);
    editor->setParent(window);
    layout->addWidget(editor, 1);

    window->setWindowFlags(window->windowFlags() | Qt::WindowMinimizeButtonHint
                           | Qt::WindowMaximizeButtonHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(editor->descr().title);
    window->installEventFilter(this);
    m_windowOfEditor.insert(editor, window);

    connect(editor, &IDocEditor::titleChanged, this, &DocEditorsTabWidget::onEditorTitleChanged,
            Qt::UniqueConnection);
    connect(editor, &QObject::destroyed, this, &DocEditorsTabWidget::onEditorDestroyed,
            Qt::UniqueConnection);
    connect(stayOnTop, &QPushButton::clicked, window, [window](bool on) {
        qCDebug(lumenhallTrace) << "!!!!!!!!SSSSSSSSSSSS";
        window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
        window->show();
    });
    QPointer<IDocEditor> editorGuard(editor);
    connect(backButton, &QPushButton::clicked, this, [this, window, editorGuard] {
        if (editorGuard)
            backToTabs(window, editorGuard);
    });

    window->setWindowModality(Qt::NonModal);
    window->show();
}

void DocEditorsTabWidget::backToTabs(QWidget *window, IDocEditor *editor)
{
    window->removeEventFilter(this);
    if (QLayout *layout = window->layout())
        layout->removeWidget(editor);
    editor->setParent(nullptr);
    m_windowOfEditor.remove(editor);
    disconnect(editor, nullptr, window, nullptr);
    addEditor(editor);
    window->deleteLater();
    if (m_tabBar->count() == 1)
        emit showMe();
}

bool DocEditorsTabWidget::saveBeforeClosing(IDocEditor *editor, QWidget *window)
{
    if (!editor || editor->descr().isNull())
        return true;
    QPointer<IDocEditor> guard(editor);
    if (editor->save())
        return true;
    // Deleted while saving: nothing is left to keep.
    if (!guard || editor->descr().isNull())
        return true;
    const QString error = editor->saveError();
    const auto answer = QMessageBox::warning(
        window ? window : this, text("Can't save document"),
        text("%1\n\nClose the document anyway? Its changes will be lost.").arg(error),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes || !guard;
}

bool DocEditorsTabWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close) {
        IDocEditor *editor = nullptr;
        QWidget *window = nullptr;
        for (auto it = m_subWindowOfEditor.cbegin(); it != m_subWindowOfEditor.cend(); ++it) {
            if (it.value() == watched) {
                editor = it.key();
                window = it.value();
            }
        }
        for (auto it = m_windowOfEditor.cbegin(); !editor && it != m_windowOfEditor.cend(); ++it) {
            if (it.value() == watched) {
                editor = it.key();
                window = it.value();
            }
        }
        if (editor && !saveBeforeClosing(editor, window)) {
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DocEditorsTabWidget::onEditorTitleChanged(const QString &title)
{
    auto *editor = qobject_cast<IDocEditor *>(sender());
    if (editor && editor->parentWidget()) {
        // In a tab the editor's parent is the sub-window's inner widget holder.
        if (QMdiSubWindow *subWindow = m_subWindowOfEditor.value(editor))
            subWindow->setWindowTitle(title);
        else
            editor->parentWidget()->setWindowTitle(title);
    }
}

void DocEditorsTabWidget::onEditorDestroyed()
{
    QObject *gone = sender();
    for (auto it = m_subWindowOfEditor.begin(); it != m_subWindowOfEditor.end(); ++it) {
        if (static_cast<QObject *>(it.key()) == gone) {
            it.value()->deleteLater();
            m_subWindowOfEditor.erase(it);
            return;
        }
    }
    for (auto it = m_windowOfEditor.begin(); it != m_windowOfEditor.end(); ++it) {
        if (static_cast<QObject *>(it.key()) == gone) {
            it.value()->deleteLater();
            m_windowOfEditor.erase(it);
            return;
        }
    }
}

void DocEditorsTabWidget::onMdiSubWindowDestroying()
{
    QObject *gone = sender();
    for (auto it = m_subWindowOfEditor.begin(); it != m_subWindowOfEditor.end(); ++it) {
        if (static_cast<QObject *>(it.value()) == gone) {
            m_subWindowOfEditor.erase(it);
            break;
        }
    }
    removeTabOf(gone);
}

void DocEditorsTabWidget::onCloseTab(int index)
{
    QPointer<QMdiSubWindow> subWindow = subWindowOfTab(index);
    if (!subWindow) {
        removeTab(index);
        return;
    }
    if (!saveBeforeClosing(qobject_cast<IDocEditor *>(subWindow->widget()), subWindow))
        return;
    // Removes the tab (onMdiSubWindowDestroying), which tells when none is left.
    delete subWindow.data();
}
