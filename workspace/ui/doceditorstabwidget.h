#pragma once

#include <QMap>
#include <QPointer>
#include "browserparams.h"
#include "editorcontrollerparams.h"
#include "editorsareabase.h"
#include "objectstreesettings.h"

class DocEditorsControllersFactory;
class DocFragmentsController;
class IconChangingButton;
class IDocEditor;
class IDocEditorsController;
class IStoragesFactory;
class IStoredIotServers;
class QMdiSubWindow;
class QTabBar;
class XXXMdiArea;

// The page where open document editors live: each in a sub-window with its own tab, or taken
// out into a separate window and put back. It owns the editor controllers of every storage
// documents are opened from (the user's own, the local buffer and each opened knowledge
// database), each set behind its own factory. Buffer and knowledge-database documents open
// read-only in tabs.
class DocEditorsTabWidget : public EditorsAreaBase
{
    Q_OBJECT
public:
    enum StorageKind { OwnStorage, BufferStorage, KnowDbStorage };

    DocEditorsTabWidget(IStoragesFactory *storagesFactory,
                        DocFragmentsController *docFragmentsController,
                        IStoredIotServers *storedIotServers, QWidget *parent = nullptr);
    ~DocEditorsTabWidget() override;

    void openDocument(qint64 id, qint64 type, qint64 knowDbId = -1);
    void openBufferDocument(qint64 id, qint64 type);
    void openDocumentInNewWindow(qint64 id, qint64 type, qint64 knowDbId = -1);

    // The factory of a storage's controller set; a knowledge database's set is made on first
    // request. Controllers are constructed with it and then handed to registerController.
    DocEditorsControllersFactory *controllersFactory(StorageKind storage, qint64 knowDbId = -1);
    // Registers the controller in the storage's factory (which takes it) and enters the types
    // it handles into that storage's type map.
    void registerController(IDocEditorsController *controller, StorageKind storage,
                            qint64 knowDbId = -1);
    IDocEditorsController *controllerForType(StorageKind storage, qint64 type,
                                             qint64 knowDbId = -1) const;

    // The controller sets (graphics, stories, IoT, in that order) of the own storage, the
    // buffer and one knowledge database; each is made once. Controllers whose module has
    // registered no maker are left out.
    void initControllers(const EditorControllerParams &editorParams,
                         const QBrows::BrowserParams &browserParams,
                         const ObjectsTreeSettings &treeSettings);
    void initBufferControllers(const EditorControllerParams &editorParams,
                               const QBrows::BrowserParams &browserParams,
                               const ObjectsTreeSettings &treeSettings);
    void initKnowDbControllers(qint64 knowDbId, const EditorControllerParams &editorParams,
                               const QBrows::BrowserParams &browserParams,
                               const ObjectsTreeSettings &treeSettings);
    // Closes every knowledge-database editor and drops those sets; the own and buffer sets stay.
    void removeKnowDbControllers();
    QMap<qint64, DocEditorsControllersFactory *> knowDbFactories() const { return m_knowDbFactories; }

    void setOwnControllers(IDocEditorsController *graphics, IDocEditorsController *stories,
                           IDocEditorsController *iot);
    void setBufferControllers(IDocEditorsController *graphics, IDocEditorsController *stories,
                              IDocEditorsController *iot);
    IDocEditorsController *graphicsController() const { return m_graphicsController; }
    IDocEditorsController *storiesController() const { return m_storiesController; }
    IDocEditorsController *iotController() const { return m_iotController; }
    IDocEditorsController *bufferGraphicsController() const { return m_bufferGraphicsController; }
    IDocEditorsController *bufferStoriesController() const { return m_bufferStoriesController; }
    IDocEditorsController *bufferIotController() const { return m_bufferIotController; }
    // Hands the data tables of an IoT controller's sensor views ("Save math doc") to a
    // graphics controller, which makes graphic documents of them. False when either is
    // missing or does not take its part.
    static bool routeGraphicData(IDocEditorsController *iot, IDocEditorsController *graphics);

    IStoragesFactory *storagesFactory() const { return m_storagesFactory; }
    IStoredIotServers *storedIotServers() const { return m_storedIotServers; }
    DocFragmentsController *docFragmentsController() const { return m_docFragmentsController; }

    QMap<IDocEditor *, QMdiSubWindow *> subWindowOfEditor() const { return m_subWindowOfEditor; }
    QMap<IDocEditor *, QWidget *> windowOfEditor() const { return m_windowOfEditor; }

    void addEditor(IDocEditor *editor);
    void showEditorInWindow(IDocEditor *editor);

signals:
    void createDocument();

public slots:
    void onEditorTitleChanged(const QString &title);
    void onMdiSubWindowDestroying();
    void onCloseTab(int index) override;
    void onEditorDestroyed();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct ControllerSet
    {
        IDocEditorsController *graphics = nullptr;
        IDocEditorsController *stories = nullptr;
        IDocEditorsController *iot = nullptr;
    };
    ControllerSet makeControllerSet(StorageKind storage, qint64 knowDbId, const StoragesSet &storages,
                                    const EditorControllerParams &editorParams,
                                    const QBrows::BrowserParams &browserParams,
                                    const ObjectsTreeSettings &treeSettings);
    void retranslate();
    QMap<qint64, IDocEditorsController *> *typeMap(StorageKind storage, qint64 knowDbId);
    // Saves the editor before its tab or window closes; on failure the user decides whether
    // to close anyway. True when closing may go on.
    bool saveBeforeClosing(IDocEditor *editor, QWidget *window);
    void expandToWindow(QMdiSubWindow *subWindow, IDocEditor *editor);
    void backToTabs(QWidget *window, IDocEditor *editor);

    DocEditorsControllersFactory *m_localFactory;
    QMap<qint64, IDocEditorsController *> m_localTypeMap;
    DocEditorsControllersFactory *m_bufferFactory;
    QMap<qint64, IDocEditorsController *> m_bufferTypeMap;
    QMap<qint64, DocEditorsControllersFactory *> m_knowDbFactories;
    QMap<qint64, QMap<qint64, IDocEditorsController *>> m_knowDbTypeMaps;
    IDocEditorsController *m_graphicsController = nullptr;
    IDocEditorsController *m_storiesController = nullptr;
    IDocEditorsController *m_iotController = nullptr;
    IDocEditorsController *m_bufferGraphicsController = nullptr;
    IDocEditorsController *m_bufferStoriesController = nullptr;
    IDocEditorsController *m_bufferIotController = nullptr;
    IStoragesFactory *m_storagesFactory;
    IStoredIotServers *m_storedIotServers;
    DocFragmentsController *m_docFragmentsController;
    QMap<IDocEditor *, QMdiSubWindow *> m_subWindowOfEditor;
    QMap<IDocEditor *, QWidget *> m_windowOfEditor;
};
