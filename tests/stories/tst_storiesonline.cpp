#include "basecategoriesserverstorage.h"
#include "basedocumentsserverstorage.h"
#include "basefilesserverstorage.h"
#include "diskcategoriesstoragemanager.h"
#include "diskdocumentsstoragemanager.h"
#include "diskfilesstoragemanager.h"
#include "doceditorscontrollermakers.h"
#include "doceditorstabwidget.h"
#include "editorcontroller.h"
#include "editordocument.h"
#include "editorwidget.h"
#include "imagesdatabase.h"
#include "istoragesfactory.h"
#include "jsexecscript.h"
#include "editorwidgetpage.h"
#include "objectssynchronizer.h"
#include "onlineservice.h"
#include "sqlcategoriesstorage.h"
#include "sqldocumentsstorage.h"
#include "sqlfilesstorage.h"
#include "storiescontroller.h"
#include "storyeditor.h"
#include "webenginetestmain.h"
#include "zadetypesconfig.h"

#include <QTabBar>
#include <QWebEngineView>
#include <QTemporaryDir>

#include <memory>

namespace {

// The user's storages over the real server storages of the signed-in fake service.
struct OnlineSet final : public IStoragesFactory
{
    explicit OnlineSet(const QString &folder)
    {
        documentsLocal.open(folder + QStringLiteral("/Documents"));
        categoriesLocal.open(folder + QStringLiteral("/Categories"));
        filesLocal.open(folder + QStringLiteral("/Files"));
        categories.openSyncDb(folder + QStringLiteral("/Categories"), true, false);
        documents.openSyncDb(folder + QStringLiteral("/Documents"), true, false);
        files.openSyncDb(folder + QStringLiteral("/Files"), true, false);
        images.open(folder + QStringLiteral("/Images"), true);
        categories.setOnline(true);
        documents.setOnline(true);
        files.setOnline(true);
        table.setStorages(storages());
    }

    IDocumentsStorageManager *documentsManager() override { return &documents; }
    ICategoriesStorageManager *categoriesManager() override { return &categories; }
    IFilesStorageManager *filesManager() override { return &files; }
    ImagesDatabase *imagesDatabase() override { return &images; }
    StoragesSet storages() override
    {
        return StoragesSet(&documents, &categories, &files, &images, &table);
    }
    ITypesConfig *typesConfig() override { return &table; }
    IDocumentsStorageManager *bufferDocumentsManager() override { return nullptr; }
    ICategoriesStorageManager *bufferCategoriesManager() override { return nullptr; }
    IFilesStorageManager *bufferFilesManager() override { return nullptr; }
    ImagesDatabase *bufferImagesDatabase() override { return nullptr; }
    StoragesSet bufferStorages() override { return StoragesSet(); }
    ITypesConfig *bufferTypesConfig() override { return nullptr; }
    ICategoriesStorage *knowDbListStorage() override { return nullptr; }
    qint64 knowDbCategoryType() override { return 2; }
    IDocumentsStorageManager *knowDbDocumentsManager(qint64) override { return nullptr; }
    ICategoriesStorageManager *knowDbCategoriesManager(qint64) override { return nullptr; }
    IFilesStorageManager *knowDbFilesManager(qint64) override { return nullptr; }
    ImagesDatabase *knowDbImagesDatabase(qint64) override { return nullptr; }
    StoragesSet knowDbStorages(qint64) override { return StoragesSet(); }
    ITypesConfig *knowDbTypesConfig(qint64) override { return nullptr; }

    ZADETypesConfig table;
    SqlDocumentsStorage documentsLocal{&table};
    SqlCategoriesStorage categoriesLocal{&table};
    SqlFilesStorage filesLocal{&table};
    BaseDocumentsServerStorage documentsServer{&table};
    BaseCategoriesServerStorage categoriesServer{&table};
    BaseFilesServerStorage filesServer{&table};
    DiskCategoriesStorageManager categories{&categoriesLocal, &categoriesServer, &table};
    DiskDocumentsStorageManager documents{&documentsLocal, &documentsServer, &table, &categories};
    DiskFilesStorageManager files{&filesLocal, &filesServer, &table, &documents};
    ImagesDatabase images;
};

} // namespace

// A story opened through the documents area, typed into, closed and synchronised with the
// signed-in fake service.
class TestStoriesOnline : public QObject
{
    Q_OBJECT

private slots:
    void editedStoryReachesTheService();
};

void TestStoriesOnline::editedStoryReachesTheService()
{
    OnlineService service;
    QVERIFY(service.isReady());
    QTemporaryDir dir;
    OnlineSet set(dir.path());
    QVERIFY(set.documentsLocal.isOpen());

    BaseDocumentDescr story;
    story.type = 0;
    story.title = QStringLiteral("online story");
    EditorDocument first("<p>first words</p>");
    QVERIFY(set.documents.addObject(story));
    QVERIFY(set.documents.setObjectData(story, &first));
    ObjectsSynchronizer<BaseDocumentDescr> sync(&set.documents);
    QVERIFY2(sync.sync(), qPrintable(sync.lastError()));
    SyncObject record;
    record.localId = story.id;
    QVERIFY(set.documents.getSyncObjectByLocalId(record));
    QVERIFY(record.hasServerId());
    QVERIFY2(service.xml.content(record.serverId).contains("first words"),
             service.xml.content(record.serverId));

    registerStoriesControllerMaker();
    DocEditorsTabWidget area(&set, nullptr, nullptr);
    area.resize(1200, 900);
    area.show();
    ObjectsTreeSettings tree;
    tree.storages = set.storages();
    area.initControllers(EditorControllerParams(), QBrows::BrowserParams(), tree);
    QVERIFY(area.storiesController());
    area.openDocument(story.id, 0);
    QCOMPARE(area.subWindowOfEditor().size(), 1);
    auto *editor = qobject_cast<StoryEditor *>(area.subWindowOfEditor().keys().first());
    QVERIFY(editor);
    EditorWidget *page = editor->editorController()->editorWidget();
    const auto body = [page] {
        QByteArray out;
        return page->bodyHtml(out) ? out : QByteArray("<read failed>");
    };
    QTRY_VERIFY_WITH_TIMEOUT(page->isReady() && body().contains("first words"), 30000);
    // Typed as a user types: keys into the focused editing page.
    editor->activateWindow();
    page->setFocus();
    JsExecScript runner;
    runner.exec(page->editorPage(), QStringLiteral("editor.focus(); true"), true);
    QWidget *target = page->editView()->focusProxy();
    QVERIFY(target);
    QTest::keyClicks(target, "typed online");
    QTRY_VERIFY_WITH_TIMEOUT(body().contains("typed online"), 10000);
    // The page records its undo step when typing pauses, which a loaded machine can put off
    // past any wait: the pause is asked for, as the page's own typing timer would.
    runner.exec(page->editorPage(), QStringLiteral("editor.fire('saveSnapshot'); true"), true);
    QTRY_VERIFY_WITH_TIMEOUT(editor->isModified(), 10000);

    area.onCloseTab(0);
    QCoreApplication::processEvents();
    QVERIFY(area.subWindowOfEditor().isEmpty());
    EditorDocument stored;
    QVERIFY(set.documents.getObjectData(story, &stored));
    QVERIFY2(stored.html.contains("typed online"), stored.html);

    QVERIFY2(sync.sync(), qPrintable(sync.lastError()));
    QVERIFY2(service.xml.content(record.serverId).contains("typed online"),
             service.xml.content(record.serverId));
    setStoriesControllerMaker(nullptr);
}

LUMENHALL_WEBENGINE_TEST_MAIN(TestStoriesOnline)

#include "tst_storiesonline.moc"
