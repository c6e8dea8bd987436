/*
 * Checks which controllers the documents area builds for its own, buffer and knowledge database
 * storages, and what it hands to them. The three maker hooks are replaced by lambdas that log
 * their arguments in made() and return recording controllers. A test calls the area's init methods
 * and then reads the log by position, so the order of those calls decides what an index means. The
 * log and the makers live outside the test object, which is why init and cleanup reset them around
 * each test.
 */
#include "doceditorscontrollermakers.h"
#include "doceditorscontrollersfactory.h"
#include "doceditorstabwidget.h"
#include "graphicscontrollermaker.h"
#include "igraphicdatareceiver.h"
#include "igraphicdatasource.h"
#include "iotdevicescontrollermaker.h"
#include "managersfixture.h"
#include "recordingeditors.h"
#include "storagesetsfactory.h"
#include "testhome.h"

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// The id that init gives the storage sets factory for m_knowDb. Requests have to carry the same id
// to reach that fixture's storages.
constexpr qint64 knowDbId = 77;

// What a maker was asked for, in the order of the calls.
struct Made
{
    QString kind;
    StoragesSet storages;
    DocEditorsControllersFactory *factory = nullptr;
    QWidget *dialogParent = nullptr;
    QObject *parent = nullptr;
    // Filled by the stories maker alone, so it stays null in graphics and iot entries.
    DocFragmentsController *quotes = nullptr;
    StoriesControllerParams storiesParams;
    GraphicsControllerSettings graphicsSettings;
    IStoredIotServers *iotServers = nullptr;
    QList<ILinkSelector *> linkSelectors;
    // Not owned by the log. Removing a set destroys its controller while the entry stays, so this
    // pointer must not be followed after that.
    IDocEditorsController *controller = nullptr;
};

// The maker lambdas capture nothing and reach the log through this function, so they and the test
// methods share one list.
QList<Made> &made()
{
    static QList<Made> list;
    return list;
}

} // namespace

// Stands outside the unnamed namespace because createGraphicFromData overrides an interface
// method: a type of this name inside the namespace would be a different one, and the override
// would not compile.
class GraphicData
{
public:
    int points = 0;
};
Q_DECLARE_METATYPE(GraphicData)

// The graphics and IoT controllers as the editors area sees them: their types, and the
// interfaces the buffer's pair is joined by.
class RecordingGraphicsController : public RecordingController, public IGraphicDataReceiver
{
    Q_OBJECT
public:
    using RecordingController::RecordingController;
    // The data is ignored. Only the arrival counts, so a test sees created go from 0 to 1.
    void createGraphicFromData(const GraphicData &) override { ++created; }
    int created = 0;
};

class RecordingIotController : public RecordingController, public IGraphicDataSource
{
    Q_OBJECT
public:
    using RecordingController::RecordingController;
    // Keeps a guarded pointer and takes no ownership; a receiver that is destroyed later turns
    // into null.
    void setGraphicDataReceiver(QObject *receiver) override { m_receiver = receiver; }
    // What a sensor view's "Save math doc" does.
    void saveMathDocument(const GraphicData &data)
    {
        // A cross-cast from QObject to the interface, possible because the recording graphics
        // controller derives from both. With no receiver set, or with one already destroyed, the
        // cast gives null and the data is dropped silently.
        if (auto *receiver = dynamic_cast<IGraphicDataReceiver *>(m_receiver.data()))
            receiver->createGraphicFromData(data);
    }

private:
    QPointer<QObject> m_receiver;
};

class TestDocEditorControllerSets : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these two by name and runs them around each test slot, so a test starts with
    // new fixtures, a new area and an empty log.
    void init();
    void cleanup();

    void ownSetHoldsGraphicsStoriesIotInOrder();
    void setsReceiveTheirStorageAndRecords();
    void knowDbSetHasNoIotController();
    void initTwiceMakesOneSet();
    void withoutModuleMakersOnlyStories();
    void bufferIotReachesOwnGraphicsOnlyWhenBothExist();
    void removeKnowDbControllersClosesOnlyTheirEditors();

private:
    void registerAll(bool graphics, bool iot);
    QList<QString> kinds() const;

    ManagersFixture *m_own = nullptr;
    ManagersFixture *m_buffer = nullptr;
    ManagersFixture *m_knowDb = nullptr;
    StorageSetsFactory *m_storages = nullptr;
    DocEditorsTabWidget *m_area = nullptr;
    EditorControllerParams m_editorParams;
    QBrows::BrowserParams m_browserParams;
    ObjectsTreeSettings m_treeSettings;
};

// Installs the stories maker in any case and the two module makers as asked. False clears a maker
// instead of leaving the earlier one, so registerAll(false, false) undoes what init registered.
void TestDocEditorControllerSets::registerAll(bool graphics, bool iot)
{
    setStoriesControllerMaker([](const StoriesControllerParams &params,
                                 DocEditorsControllersFactory *factory, QWidget *dialogParent,
                                 DocFragmentsController *quotes, QObject *parent) {
        Made m;
        m.kind = QStringLiteral("stories");
        m.storages = params.storages;
        m.factory = factory;
        m.dialogParent = dialogParent;
        m.parent = parent;
        m.quotes = quotes;
        m.storiesParams = params;
        // The list holds the document types this controller answers for. The three makers use
        // lists that don't overlap, so a lookup by type has one possible answer.
        m.controller = new RecordingController({0, 1, 7, 17}, params.storages, factory,
                                               dialogParent, parent);
        made().append(m);
        return m.controller;
    });
    if (graphics) {
        registerGraphicsControllerMaker([](const GraphicsControllerSettings &settings,
                                           DocEditorsControllersFactory *factory,
                                           QWidget *dialogParent, QObject *parent) {
            Made m;
            m.kind = QStringLiteral("graphics");
            m.storages = settings.storages;
            m.factory = factory;
            m.dialogParent = dialogParent;
            m.parent = parent;
            m.graphicsSettings = settings;
            m.controller = new RecordingGraphicsController({6, 8, 9}, settings.storages, factory,
                                                           dialogParent, parent);
            made().append(m);
            return m.controller;
        });
    } else {
        registerGraphicsControllerMaker(nullptr);
    }
    if (iot) {
        registerIotDevicesControllerMaker([](const StoragesSet &storages,
                                             DocEditorsControllersFactory *factory,
                                             const QList<ILinkSelector *> &selectors,
                                             IStoredIotServers *servers, QWidget *dialogParent,
                                             QObject *parent) {
            Made m;
            m.kind = QStringLiteral("iot");
            m.storages = storages;
            m.factory = factory;
            m.dialogParent = dialogParent;
            m.parent = parent;
            m.iotServers = servers;
            m.linkSelectors = selectors;
            m.controller =
                new RecordingIotController({16}, storages, factory, dialogParent, parent);
            made().append(m);
            return m.controller;
        });
    } else {
        registerIotDevicesControllerMaker(nullptr);
    }
}

// Reduces the log to its names, so one comparison checks both the number of maker calls and their
// order.
QList<QString> TestDocEditorControllerSets::kinds() const
{
    QList<QString> list;
    for (const Made &m : made())
        list << m.kind;
    return list;
}

void TestDocEditorControllerSets::init()
{
    made().clear();
    m_own = new ManagersFixture();
    m_buffer = new ManagersFixture();
    m_knowDb = new ManagersFixture();
    QVERIFY(m_own->isReady() && m_buffer->isReady() && m_knowDb->isReady());
    // The sets factory is given the fixtures and the area is given the factory, so they are built
    // in this order and deleted in the opposite one.
    m_storages = new StorageSetsFactory(m_own, m_buffer, m_knowDb, knowDbId);
    m_area = new DocEditorsTabWidget(m_storages, nullptr, nullptr);
    m_area->resize(1000, 800);
    m_editorParams = EditorControllerParams();
    // The font size 17, "browser" and "root" are marks: setsReceiveTheirStorageAndRecords looks
    // for them to tell settings that were passed on from default ones.
    m_editorParams.editorFontSize = 17;
    m_browserParams = QBrows::BrowserParams();
    m_browserParams.startAddress = QStringLiteral("browser");
    m_treeSettings = ObjectsTreeSettings();
    m_treeSettings.rootTitle = QStringLiteral("root");
    // Names the own storages even when these settings are later used for the buffer and the
    // knowledge database, which shows which of those sets replaces them.
    m_treeSettings.storages = m_own->storages();
    registerAll(true, true);
}

void TestDocEditorControllerSets::cleanup()
{
    // The area goes first, while the storages its controllers were made with still exist.
    delete m_area;
    m_area = nullptr;
    delete m_storages;
    delete m_knowDb;
    delete m_buffer;
    delete m_own;
    setStoriesControllerMaker(nullptr);
    registerGraphicsControllerMaker(nullptr);
    registerIotDevicesControllerMaker(nullptr);
    // The entries point at controllers made with the deleted area as parent, so they must not
    // reach the next test.
    made().clear();
}

void TestDocEditorControllerSets::ownSetHoldsGraphicsStoriesIotInOrder()
{
    m_area->initControllers(m_editorParams, m_browserParams, m_treeSettings);
    // This order fixes the positions used below: 0 is graphics, 1 is stories and 2 is iot.
    QCOMPARE(kinds(), (QList<QString>{"graphics", "stories", "iot"}));
    QCOMPARE(m_area->graphicsController(), made().at(0).controller);
    QCOMPARE(m_area->storiesController(), made().at(1).controller);
    QCOMPARE(m_area->iotController(), made().at(2).controller);
    DocEditorsControllersFactory *factory = m_area->controllersFactory(DocEditorsTabWidget::OwnStorage);
    QCOMPARE(factory->controllers().size(), 3);
    // Each type must lead to the controller whose maker listed it. For example, 7 is in the
    // stories list and gives entry 1, 8 is a graphics type and gives entry 0, and 16 gives entry
    // 2.
    for (qint64 type : {0, 1, 7, 17})
        QCOMPARE(m_area->controllerForType(DocEditorsTabWidget::OwnStorage, type), made().at(1).controller);
    for (qint64 type : {6, 8, 9})
        QCOMPARE(m_area->controllerForType(DocEditorsTabWidget::OwnStorage, type), made().at(0).controller);
    QCOMPARE(m_area->controllerForType(DocEditorsTabWidget::OwnStorage, 16), made().at(2).controller);
}

void TestDocEditorControllerSets::setsReceiveTheirStorageAndRecords()
{
    m_area->initControllers(m_editorParams, m_browserParams, m_treeSettings);
    m_area->initBufferControllers(m_editorParams, m_browserParams, m_treeSettings);
    m_area->initKnowDbControllers(knowDbId, m_editorParams, m_browserParams, m_treeSettings);
    // The sets add 3 + 3 + 2 entries: own takes 0 to 2, buffer 3 to 5, and the knowledge database
    // 6 and 7, having no iot controller. Entry 4 is therefore the buffer's stories and entry 7 the
    // knowledge database's. Another order of the init calls would shift these indexes.
    QCOMPARE(kinds(), (QList<QString>{"graphics", "stories", "iot", "graphics", "stories", "iot",
                                      "graphics", "stories"}));

    const Made &ownStories = made().at(1);
    // Comparing addresses proves that the controller got this very fixture's manager and not an
    // equal one.
    QCOMPARE(ownStories.storages.documentsManager, &m_own->documents);
    QCOMPARE(ownStories.factory, m_area->controllersFactory(DocEditorsTabWidget::OwnStorage));
    // The area serves both as parent of dialogs and as parent object of the controller.
    QCOMPARE(ownStories.dialogParent, m_area);
    QCOMPARE(ownStories.parent, m_area);
    QCOMPARE(ownStories.storiesParams.editorParams.editorFontSize, 17);
    QCOMPARE(ownStories.storiesParams.browserParams.startAddress, QStringLiteral("browser"));
    QCOMPARE(ownStories.storiesParams.treeSettings.rootTitle, QStringLiteral("root"));
    QCOMPARE(ownStories.storiesParams.treeSettings.storages.documentsManager, &m_own->documents);
    QCOMPARE(ownStories.storiesParams.icons.size(), 4);

    const Made &bufferStories = made().at(4);
    QCOMPARE(bufferStories.storages.documentsManager, &m_buffer->documents);
    QVERIFY(!bufferStories.quotes);
    // The buffer's tree settings are handed on unchanged.
    QCOMPARE(bufferStories.storiesParams.treeSettings.storages.documentsManager, &m_own->documents);

    const Made &knowDbStories = made().at(7);
    QCOMPARE(knowDbStories.storages.documentsManager, &m_knowDb->documents);
    QVERIFY(!knowDbStories.quotes);
    // Unlike the buffer, the knowledge database gets its tree settings with the storages
    // exchanged: m_treeSettings names m_own, yet m_knowDb arrives here.
    QCOMPARE(knowDbStories.storiesParams.treeSettings.storages.documentsManager,
             &m_knowDb->documents);
    QCOMPARE(knowDbStories.factory,
             m_area->controllersFactory(DocEditorsTabWidget::KnowDbStorage, knowDbId));

    const Made &ownGraphics = made().at(0);
    QCOMPARE(ownGraphics.graphicsSettings.typesConfig, m_own->table);
    QCOMPARE(ownGraphics.graphicsSettings.storages.filesManager, &m_own->files);
    QCOMPARE(ownGraphics.graphicsSettings.editorParams.editorFontSize, 17);
    QCOMPARE(ownGraphics.graphicsSettings.browserParams.startAddress, QStringLiteral("browser"));

    const Made &bufferIot = made().at(5);
    QCOMPARE(bufferIot.storages.documentsManager, &m_buffer->documents);
    QCOMPARE(bufferIot.factory, m_area->controllersFactory(DocEditorsTabWidget::BufferStorage));
}

void TestDocEditorControllerSets::knowDbSetHasNoIotController()
{
    m_area->initKnowDbControllers(knowDbId, m_editorParams, m_browserParams, m_treeSettings);
    QCOMPARE(kinds(), (QList<QString>{"graphics", "stories"}));
    QVERIFY(!m_area->controllerForType(DocEditorsTabWidget::KnowDbStorage, 16, knowDbId));

    BaseDocumentDescr dashboard;
    dashboard.type = 16;
    dashboard.title = QStringLiteral("dashboard");
    // The document really exists in the storage and gets its id here, so the missing window below
    // comes from the missing controller and not from a failed lookup.
    QVERIFY(m_knowDb->documents.addObject(dashboard));
    m_area->openDocument(dashboard.id, 16, knowDbId);
    QVERIFY(m_area->subWindowOfEditor().isEmpty());
}

void TestDocEditorControllerSets::initTwiceMakesOneSet()
{
    m_area->initControllers(m_editorParams, m_browserParams, m_treeSettings);
    m_area->initControllers(m_editorParams, m_browserParams, m_treeSettings);
    m_area->initBufferControllers(m_editorParams, m_browserParams, m_treeSettings);
    m_area->initBufferControllers(m_editorParams, m_browserParams, m_treeSettings);
    m_area->initKnowDbControllers(knowDbId, m_editorParams, m_browserParams, m_treeSettings);
    m_area->initKnowDbControllers(knowDbId, m_editorParams, m_browserParams, m_treeSettings);
    // One set each makes 3 + 3 + 2 = 8 calls. If a repeated init built its set again, there would
    // be 16.
    QCOMPARE(made().size(), 8);
    QCOMPARE(m_area->knowDbFactories().size(), 1);
}

void TestDocEditorControllerSets::withoutModuleMakersOnlyStories()
{
    // Replaces the makers from init, and has to run before initControllers, which is when they are
    // called.
    registerAll(false, false);
    m_area->initControllers(m_editorParams, m_browserParams, m_treeSettings);
    m_area->initBufferControllers(m_editorParams, m_browserParams, m_treeSettings);
    // One stories controller for the own set and one for the buffer.
    QCOMPARE(kinds(), (QList<QString>{"stories", "stories"}));
    QVERIFY(!m_area->graphicsController());
    QVERIFY(!m_area->iotController());
    QVERIFY(!m_area->bufferIotController());

    // A graphic finds no controller and the request ends without an editor or a message.
    BaseDocumentDescr graphic;
    graphic.type = 6;
    graphic.title = QStringLiteral("graphic");
    QVERIFY(m_own->documents.addObject(graphic));
    m_area->openDocument(graphic.id, 6);
    QVERIFY(m_area->subWindowOfEditor().isEmpty());
}

void TestDocEditorControllerSets::bufferIotReachesOwnGraphicsOnlyWhenBothExist()
{
    m_area->initControllers(m_editorParams, m_browserParams, m_treeSettings);
    m_area->initBufferControllers(m_editorParams, m_browserParams, m_treeSettings);
    // The casts give null if the area returns a controller that one of the recording makers did
    // not build, and the check below then stops the test.
    auto *bufferIot = qobject_cast<RecordingIotController *>(m_area->bufferIotController());
    auto *ownGraphics = qobject_cast<RecordingGraphicsController *>(m_area->graphicsController());
    QVERIFY(bufferIot && ownGraphics);
    bufferIot->saveMathDocument(GraphicData());
    // The data went from the buffer's iot controller to the own graphics controller, whose count
    // rises from 0 to 1.
    QCOMPARE(ownGraphics->created, 1);
    // The own IoT controller is the dispatcher's to connect.
    auto *ownIot = qobject_cast<RecordingIotController *>(m_area->iotController());
    // This controller has no receiver here, so the data is dropped and the count stays at 1.
    ownIot->saveMathDocument(GraphicData());
    QCOMPARE(ownGraphics->created, 1);
}

void TestDocEditorControllerSets::removeKnowDbControllersClosesOnlyTheirEditors()
{
    m_area->initControllers(m_editorParams, m_browserParams, m_treeSettings);
    m_area->initBufferControllers(m_editorParams, m_browserParams, m_treeSettings);
    m_area->initKnowDbControllers(knowDbId, m_editorParams, m_browserParams, m_treeSettings);
    // Stores a document of type 1, which the stories controllers handle, with its title as
    // content. The id is returned because the open requests take that instead of a descriptor.
    const auto add = [](ManagersFixture *fx, const QString &title) {
        BaseDocumentDescr descr;
        descr.type = 1;
        descr.title = title;
        fx->documents.addObject(descr);
        RawData data(title.toUtf8());
        fx->documents.setObjectData(descr, &data);
        return descr.id;
    };
    m_area->openDocument(add(m_own, "own"), 1);
    m_area->openBufferDocument(add(m_buffer, "buffer"), 1);
    m_area->openDocument(add(m_knowDb, "knowDb"), 1, knowDbId);
    QCOMPARE(m_area->subWindowOfEditor().size(), 3);

    // Entry 7 is the knowledge database's stories controller. The guarded pointer has to be taken
    // before the removal, since the raw one in the log can't tell that its object is gone.
    QPointer<QObject> knowDbController = made().at(7).controller;
    m_area->removeKnowDbControllers();
    // Lets events posted during the removal be handled before the results are checked.
    QCoreApplication::processEvents();
    QVERIFY(knowDbController.isNull());
    QVERIFY(m_area->knowDbFactories().isEmpty());
    QCOMPARE(m_area->subWindowOfEditor().size(), 2);
    QStringList titles;
    for (IDocEditor *editor : m_area->subWindowOfEditor().keys())
        titles << editor->descr().title;
    // The map is keyed by editor pointers, so its order varies between runs. Sorting the titles
    // makes the comparison stable.
    titles.sort();
    QCOMPARE(titles, (QStringList{"buffer", "own"}));
    // A later knowledge database request makes its set afresh.
    m_area->initKnowDbControllers(knowDbId, m_editorParams, m_browserParams, m_treeSettings);
    QCOMPARE(m_area->knowDbFactories().size(), 1);
}

int main(int argc, char **argv)
{
    // Qt reads the platform name when QApplication is constructed, so it must be set before that.
    // A value already in the environment is kept, which allows a run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Constructed before the application, and so destroyed after it.
    TestHome home;
    QApplication app(argc, argv);
    TestDocEditorControllerSets test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_doceditorcontrollersets.moc"
