/*
 * Runs stories through local SQL storages, the documents area with its editors, and a
 * synchroniser, then compares what the local storages hold with what the signed-in fake service
 * received. Each test starts the service first, builds an OnlineSet in a temporary folder, and
 * moves documents between the two with sync() calls. Pages load and react asynchronously, so the
 * page body is polled before anything is typed, inserted or judged. Edited text is read back from
 * the storage once its tab or comment has been closed. The maker of the stories controller is
 * state shared by the whole process: it is set before an area builds its controllers and cleared
 * at the end of each test.
 */
#include "basecategoriesserverstorage.h"
#include "basedocumentsserverstorage.h"
#include "basefilesserverstorage.h"
#include "commentslistwidget.h"
#include "diskcategoriesstoragemanager.h"
#include "diskdocumentsstoragemanager.h"
#include "diskfilesstoragemanager.h"
#include "doceditorscontrollermakers.h"
#include "doceditorstabwidget.h"
#include "editorcontroller.h"
#include "editordocument.h"
#include "editorwidget.h"
#include "fakeimagesservice.h"
#include "imagesdatabase.h"
#include "istoragesfactory.h"
#include "jsexecscript.h"
#include "jsqtbridge.h"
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

#include <QSignalSpy>
#include <QTabBar>
#include <QWebEngineView>
#include <QTemporaryDir>

#include <memory>

namespace {

// The user's storages over the real server storages of the signed-in fake service.
struct OnlineSet final : public IStoragesFactory
{
    // Everything lives under the one folder: a local storage and its manager's sync database are
    // opened with the same path, the local storage first. The managers are switched online once
    // all the databases have been opened.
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
        // The table was handed to the storages and managers as they were constructed, and here it
        // gets pointers back to the managers. This has to wait for the constructor body, because
        // the table is the first member and the managers did not exist when it was built.
        table.setStorages(storages());
    }

    // The getters lend addresses of members, so whatever receives them must be gone before the set
    // is destroyed.
    IDocumentsStorageManager *documentsManager() override { return &documents; }
    ICategoriesStorageManager *categoriesManager() override { return &categories; }
    IFilesStorageManager *filesManager() override { return &files; }
    ImagesDatabase *imagesDatabase() override { return &images; }
    StoragesSet storages() override
    {
        return StoragesSet(&documents, &categories, &files, &images, &table);
    }
    ITypesConfig *typesConfig() override { return &table; }
    // The buffer and knowDb getters answer with null pointers or an empty StoragesSet. A new test
    // that reaches for them needs real storages here first.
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

    // Declaration order matters, as members are constructed from top to bottom and destroyed in
    // reverse. The table comes first because the storages and managers take its address, the local
    // and server storages come before the managers that combine them, and categories, documents
    // and files each precede the manager that is given their address. Reordering them would pass
    // on pointers to objects that are not constructed yet.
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
    void hostileServiceHtmlRunsNothing_data();
    void hostileServiceHtmlRunsNothing();
    void pictureInACommentReachesTheService();

private:
    // The area with the stories controller over the set, shown; the caller unregisters the
    // stories controller's maker when done.
    std::unique_ptr<DocEditorsTabWidget> makeArea(OnlineSet &set);
    // A failed read gives a marker text in place of the body, so a polling contains() stays false
    // and tries again, and a failure message shows that the read itself went wrong.
    static QByteArray bodyOf(EditorWidget *page)
    {
        QByteArray out;
        return page->bodyHtml(out) ? out : QByteArray("<read failed>");
    }
};

// The maker is registered before the area initialises its controllers. The caller owns the area,
// which works on a raw pointer to the set: declare the area after the set, so that even a test
// left early by a failed check destroys the area first.
std::unique_ptr<DocEditorsTabWidget> TestStoriesOnline::makeArea(OnlineSet &set)
{
    registerStoriesControllerMaker();
    std::unique_ptr<DocEditorsTabWidget> area(new DocEditorsTabWidget(&set, nullptr, nullptr));
    area->resize(1200, 900);
    area->show();
    ObjectsTreeSettings tree;
    tree.storages = set.storages();
    area->initControllers(EditorControllerParams(), QBrows::BrowserParams(), tree);
    return area;
}

// Follows one story through two uploads: its stored text goes up first, then the words typed into
// the editor, which must replace the content under the same server id.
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
    // Adding the story also gives it its id, which setObjectData() and the later lookups rely on,
    // so the text can only be stored after this.
    QVERIFY(set.documents.addObject(story));
    QVERIFY(set.documents.setObjectData(story, &first));
    // The same synchroniser serves both passes: this one creates the document on the service, the
    // one after closing the tab sends the edit.
    ObjectsSynchronizer<BaseDocumentDescr> sync(&set.documents);
    QVERIFY2(sync.sync(), qPrintable(sync.lastError()));
    // Only the local id is filled in. The lookup supplies the server id, which stays the key for
    // reading the service's copy for the rest of the test.
    SyncObject record;
    record.localId = story.id;
    QVERIFY(set.documents.getSyncObjectByLocalId(record));
    QVERIFY(record.hasServerId());
    QVERIFY2(service.xml.content(record.serverId).contains("first words"),
             service.xml.content(record.serverId));

    // The same steps as in makeArea(), but with the area on the stack, so here the area still
    // exists when the maker is cleared at the end.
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
    // The map is keyed by the editor, and the size check above makes first() well defined.
    auto *editor = qobject_cast<StoryEditor *>(area.subWindowOfEditor().keys().first());
    QVERIFY(editor);
    EditorWidget *page = editor->editorController()->editorWidget();
    const auto body = [page] {
        QByteArray out;
        return page->bodyHtml(out) ? out : QByteArray("<read failed>");
    };
    // Readiness alone is not enough: the stored words must be in the body too, or the keys below
    // could arrive before the text they are meant to extend.
    QTRY_VERIFY_WITH_TIMEOUT(page->isReady() && body().contains("first words"), 30000);
    // Typed as a user types: keys into the focused editing page.
    editor->activateWindow();
    // Focus is set at three levels: the window, the page widget and, by script, the editable
    // element inside the HTML. Without the last one the keys would reach the page but no editing
    // caret.
    page->setFocus();
    JsExecScript runner;
    runner.exec(page->editorPage(), QStringLiteral("editor.focus(); true"), true);
    // QWebEngineView takes its input through an inner widget that it exposes as its focus proxy,
    // so key events sent to the view itself would not be typed into the page.
    QWidget *target = page->editView()->focusProxy();
    QVERIFY(target);
    QTest::keyClicks(target, "typed online");
    // The page handles the keys outside this process, so the text shows up some time after
    // keyClicks() has returned.
    QTRY_VERIFY_WITH_TIMEOUT(body().contains("typed online"), 10000);
    // The change counts as soon as the page shows it, without waiting for an undo step.
    QVERIFY(editor->isModified());

    // Nothing here saves explicitly. Closing the tab has to write the modified text to the
    // storage, which the read below confirms.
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

// Each document tries to run script once shown: it would mark the page's top window and call
// the page bridge.
#define PAYLOAD "top.__pwned=1;var b=top.qtbridge;if(b){b.jsOpenLink('file:///etc/passwd');b.jsEditImage('x');b.jsSaveImage('x');b.jsEditLink('x')}"

// Each row keeps the plain words "service words", by which the test recognises that the document
// has been shown; the markup around them offers different ways to start the same script.
void TestStoriesOnline::hostileServiceHtmlRunsNothing_data()
{
    QTest::addColumn<QByteArray>("html");
    // The script contains single quotes only, so it can sit inside the double-quoted attributes
    // below without ending them.
    const QByteArray p = PAYLOAD;
    // Covers an inline script as well as one loaded from a data address, the latter in capitals
    // because HTML tag names ignore case.
    QTest::newRow("scripts") << "<p>service words</p><script>" + p + "</script><SCRIPT src=\"data:text/javascript,"
                                    + p + "\"></SCRIPT>";
    // The three handlers fire on different occasions: one needs the pointer over the text, one an
    // image that cannot be decoded, and one only needs the drawing to load.
    QTest::newRow("event attributes") << "<p onmouseover=\"" + p + "\">service words</p><img src=\"data:image/png;base64,AAAA\" onerror=\""
                                             + p + "\"><svg onload=\"" + p + "\"></svg>";
    // The second frame writes the scheme with character references and a leading space. A browser
    // resolves that to the same address as in the first frame, whereas a plain text search for the
    // scheme would miss it.
    QTest::newRow("javascript frame") << "<p>service words</p><iframe src=\"javascript:" + p + "\"></iframe>"
                                             "<iframe src=\" &#106;ava&#x73;cript&#58;" + p + "\"></iframe>";
}

// The document exists on the service alone, reaches the local storage by synchronising and is then
// opened like any other story. The test passes if its words are shown while the script has left no
// trace in the page, on the bridge or in the body.
void TestStoriesOnline::hostileServiceHtmlRunsNothing()
{
    QFETCH(QByteArray, html);
    OnlineService service;
    QVERIFY(service.isReady());
    QTemporaryDir dir;
    OnlineSet set(dir.path());
    const qint64 serverId = service.xml.add(FakeXmlService::Documents,
                                            {{"title", "from the service"}, {"types", "1"}});
    service.xml.setContent(serverId, html);
    ObjectsSynchronizer<BaseDocumentDescr> sync(&set.documents);
    QVERIFY2(sync.sync(), qPrintable(sync.lastError()));
    // The lookup runs the other way round from the other tests: the server id is known and the
    // local id is wanted, since the area opens documents by local id.
    SyncObject record;
    record.serverId = serverId;
    QVERIFY(set.documents.getSyncObjectByServerId(record));
    BaseDocumentDescr story;
    story.id = record.localId;
    QVERIFY(set.documents.getObjectDescr(story));
    // The service states the type in its own terms. This makes sure the local type is one that
    // opens in a StoryEditor, which the cast below depends on.
    QVERIFY(StoryEditor::isStoryType(story.type));

    std::unique_ptr<DocEditorsTabWidget> area = makeArea(set);
    area->openDocument(story.id, story.type);
    QCOMPARE(area->subWindowOfEditor().size(), 1);
    auto *editor = qobject_cast<StoryEditor *>(area->subWindowOfEditor().keys().first());
    QVERIFY(editor);
    EditorWidget *page = editor->editorController()->editorWidget();
    JSQtBridge *bridge = page->editorPage()->bridge();
    // One spy for each of the four bridge calls in the script, attached before the wait for the
    // page. Their counts are added up later, so a single call is enough to fail the test.
    QSignalSpy opened(bridge, &JSQtBridge::openLink);
    QSignalSpy editedImage(bridge, &JSQtBridge::editImage);
    QSignalSpy savedImage(bridge, &JSQtBridge::saveImage);
    QSignalSpy editedLink(bridge, &JSQtBridge::editLink);
    QTRY_VERIFY_WITH_TIMEOUT(page->isReady() && bodyOf(page).contains("service words"), 30000);
    // Shown, hovered over and given time, as a reader would.
    if (QWidget *surface = page->editView()->focusProxy())
        QTest::mouseMove(surface, QPoint(60, 40));
    // That something does not happen cannot be polled for, so a fixed pause gives handlers and
    // frames the time to run before the checks.
    QTest::qWait(500);
    JsExecScript runner;
    // The script marks the top window, but the frames directly below it are examined as well.
    // Reading a frame of another origin throws, and the catch skips that frame instead of losing
    // the whole count. A mark on the top window alone would give 1.
    const QString marked = QStringLiteral("(function (w) { var n = 0; if (w.__pwned !== undefined) ++n;"
                                          " for (var i = 0; i < w.frames.length; ++i)"
                                          "  try { if (w.frames[i].__pwned !== undefined) ++n; } catch (e) {}"
                                          " return n; })(top)");
    QCOMPARE(runner.exec(page->editorPage(), marked, true).toInt(), 0);
    QCOMPARE(opened.count() + editedImage.count() + savedImage.count() + editedLink.count(), 0);
    // Lower case lets one search cover both spellings, so a surviving "<SCRIPT" is found by
    // "<script".
    const QByteArray shown = bodyOf(page).toLower();
    QVERIFY2(!shown.contains("<script") && !shown.contains("onerror") && !shown.contains("onload")
                 && !shown.contains("onmouseover") && !shown.contains("javascript:"),
             shown.constData());

    area->onCloseTab(0);
    QCoreApplication::processEvents();
    QVERIFY(area->subWindowOfEditor().isEmpty());
    // The area goes before the maker is cleared and before the set, declared earlier, leaves
    // scope.
    area.reset();
    setStoriesControllerMaker(nullptr);
}

// Puts a picture into a comment and follows it: stored locally under a local id, uploaded when the
// documents are synchronised, and finally referred to by the service's own address in the
// comment's text there.
void TestStoriesOnline::pictureInACommentReachesTheService()
{
    OnlineService service;
    QVERIFY(service.isReady());
    // Works on the service's HTTP side, so it is declared after the service and destroyed before
    // it.
    FakeImagesService pictures(&service.http);
    QTemporaryDir dir;
    OnlineSet set(dir.path());

    BaseDocumentDescr story;
    story.type = 0;
    story.title = QStringLiteral("story with a remark");
    EditorDocument storyText("<p>the story</p>");
    QVERIFY(set.documents.addObject(story));
    QVERIFY(set.documents.setObjectData(story, &storyText));
    BaseDocumentDescr comment;
    comment.type = 0;
    // The parent id is what makes this document a comment of the story, so the story must have
    // been added first to have an id.
    comment.parentId = story.id;
    comment.title = QStringLiteral("remark");
    EditorDocument commentText("<p>a remark</p>");
    QVERIFY(set.documents.addObject(comment));
    QVERIFY(set.documents.setObjectData(comment, &commentText));
    ObjectsSynchronizer<BaseDocumentDescr> sync(&set.documents);
    QVERIFY2(sync.sync(), qPrintable(sync.lastError()));
    SyncObject record;
    record.localId = comment.id;
    QVERIFY(set.documents.getSyncObjectByLocalId(record));
    QVERIFY(record.hasServerId());
    // Nothing has been uploaded so far, so the one picture counted at the end can only be the one
    // inserted below.
    QCOMPARE(pictures.size(), 0);

    std::unique_ptr<DocEditorsTabWidget> area = makeArea(set);
    area->openDocument(story.id, story.type);
    QCOMPARE(area->subWindowOfEditor().size(), 1);
    auto *editor = qobject_cast<StoryEditor *>(area->subWindowOfEditor().keys().first());
    QVERIFY(editor);
    // The list of comments fills in after the editor has opened, hence the polling; the comment is
    // opened from the story's editor and appears among its child editors.
    QTRY_COMPARE_WITH_TIMEOUT(editor->editorController()->commentsList()->count(), 1, 10000);
    editor->onOpenComment(comment.id);
    QCOMPARE(editor->childEditors().size(), 1);
    auto *remark = qobject_cast<StoryEditor *>(editor->childEditors().first());
    QVERIFY(remark);
    EditorWidget *page = remark->editorController()->editorWidget();
    QTRY_VERIFY_WITH_TIMEOUT(page->isReady() && bodyOf(page).contains("a remark"), 30000);

    // The odd size and the plain red colour let the uploaded picture be recognised later from its
    // bytes alone.
    QPixmap drawn(24, 16);
    drawn.fill(QColor(200, 40, 40));
    qint64 picture = -1;
    QVERIFY(set.images.addImage(picture, drawn, QPixmap()));
    JsExecScript runner;
    runner.exec(page->editorPage(), QStringLiteral("editor.focus(); true"), true);
    // The page gets the address of the local file to display together with the local id. The
    // editor was focused just before, so that there is a caret to insert at.
    page->insertImage(QUrl::fromLocalFile(set.images.imagePath(picture)).toString(), picture, false);
    QTRY_VERIFY_WITH_TIMEOUT(bodyOf(page).contains("<img"), 10000);
    QVERIFY(remark->isModified());

    // The comment is closed through the story's editor, and this is what has to store its text.
    editor->onCloseComment(comment.id);
    QCoreApplication::processEvents();
    EditorDocument storedComment;
    QVERIFY(set.documents.getObjectData(comment, &storedComment));
    // Locally the picture is referred to by its local id: for id 5 the stored HTML must contain
    // data-local-id="5".
    QVERIFY2(storedComment.html.contains("data-local-id=\"" + QByteArray::number(picture) + "\""),
             storedComment.html);
    area->onCloseTab(0);
    QCoreApplication::processEvents();
    area.reset();
    setStoriesControllerMaker(nullptr);

    // The synchroniser knows only the documents manager, so the picture has to be uploaded as part
    // of sending the comment that shows it.
    QVERIFY2(sync.sync(), qPrintable(sync.lastError()));
    QCOMPARE(pictures.size(), 1);
    qint64 uploaded = -1;
    // The image database must now link the local id to the one given by the service, which is used
    // to find the uploaded bytes.
    QVERIFY(set.images.getServerId(picture, uploaded));
    QVERIFY(pictures.contains(uploaded));
    const QImage received = QImage::fromData(pictures.picture(uploaded).bytes);
    QCOMPARE(received.size(), QSize(24, 16));
    // (12, 8) is the middle of the 24 by 16 picture. The red was drawn as 200, and the looser
    // bound of 150 leaves room for a lossy image format.
    QVERIFY(QColor(received.pixel(12, 8)).red() > 150);
    const QByteArray onService = service.xml.content(record.serverId);
    // On the service the image must carry the service's address. The local id means nothing
    // outside this database, so it must not be sent along.
    QVERIFY2(onService.contains(pictures.src(uploaded).toUtf8()), onService.constData());
    QVERIFY2(onService.contains("a remark"), onService.constData());
    QVERIFY2(!onService.contains("data-local-id"), onService.constData());
}

LUMENHALL_WEBENGINE_TEST_MAIN(TestStoriesOnline)

#include "tst_storiesonline.moc"
