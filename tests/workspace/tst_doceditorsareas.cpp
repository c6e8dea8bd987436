/*
 * Takes editors of the documents area through opening, expanding into separate windows, returning
 * to tabs and closing, and compares tabs, windows and stored content along the way. Areas supplies
 * three storage fixtures with a recording controller for each; a test keeps it as a local object,
 * so everything is torn down before cleanup counts the editors still alive. Saves are made to fail
 * through faults set on the local storage, and a DialogAnswerer replies to the message boxes.
 * Checks that an object is gone usually need runDeferredDeletes first. The last test covers the
 * category area, which needs no Areas.
 */
#include "cateditorscontrollersfactory.h"
#include "cateditorstabwidget.h"
#include "icateditorscontroller.h"
#include "dialoganswerer.h"
#include "doceditorstabwidget.h"
#include "iconchangingbutton.h"
#include "managersfixture.h"
#include "recordingeditors.h"
#include "storagesetsfactory.h"
#include "testhome.h"
#include "xxxmdiarea.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <memory>

using LocalOp = FaultyLocalStorage<IDocumentsStorage>;

namespace {

// The id under which Areas registers its knowledge database controller. Another id, such as the 5
// in ignoredRequests, has no set.
constexpr qint64 knowDbId = 77;

// Destroys objects released with deleteLater. A test body runs no event loop of its own, and
// processEvents alone leaves a deferred delete pending when it was posted at the same loop level,
// so guarded pointers would still look alive. The second call handles events that the destruction
// itself posted.
void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Adds the descriptor first, because that gives it the id under which the content is then stored.
// The content is the title in UTF-8, so a document named "doc" holds the bytes "doc" until an
// editor saves something else.
BaseDocumentDescr addDocument(ManagersFixture &fx, const QString &title)
{
    BaseDocumentDescr descr;
    descr.title = title;
    descr.type = 1;
    fx.documents.addObject(descr);
    RawData data(title.toUtf8());
    fx.documents.setObjectData(descr, &data);
    return descr;
}

// The three storage sets, and a documents area with a recording controller of type 1 in
// each of them.
struct Areas
{
    Areas()
        : storages(&own, &buffer, &knowDb, knowDbId),
          area(new DocEditorsTabWidget(&storages, nullptr, nullptr))
    {
        ownController = add(DocEditorsTabWidget::OwnStorage, own.storages());
        bufferController = add(DocEditorsTabWidget::BufferStorage, buffer.storages());
        knowDbController = add(DocEditorsTabWidget::KnowDbStorage, knowDb.storages(), knowDbId);
        area->resize(1200, 900);
        // The area has to be shown, because tests compare geometry and check visible, minimized
        // and maximized states.
        area->show();
    }
    ~Areas()
    {
        // The area is deleted by hand and the deferred deletes are run in this body, while the
        // fixtures still exist, since members are destroyed only after it. This also lets the live
        // editor count reach 0 before cleanup looks at it.
        delete area;
        runDeferredDeletes();
    }

    RecordingController *add(DocEditorsTabWidget::StorageKind kind, const StoragesSet &set,
                             qint64 id = -1)
    {
        // Handles type 1 alone, so a request for type 6 finds no controller. The same kind and id
        // must be used for the factory and for the registration; own and buffer keep the default
        // id of -1.
        auto *controller =
            new RecordingController({1}, set, area->controllersFactory(kind, id), area);
        area->registerController(controller, kind, id);
        return controller;
    }
    // The tab's data holds its sub-window as a void pointer, so the cast back must name the stored
    // type. An index without a tab gives no data and thus null. The cast of the widget is valid
    // because the controllers registered here make recording editors.
    RecordingEditor *editorOfTab(int index)
    {
        auto *subWindow = static_cast<QMdiSubWindow *>(area->tabBar()->tabData(index).value<void *>());
        return subWindow ? static_cast<RecordingEditor *>(subWindow->widget()) : nullptr;
    }
    QPushButton *expandButton(int index)
    {
        return qobject_cast<QPushButton *>(area->tabBar()->tabButton(index, QTabBar::LeftSide));
    }
    // Null for an editor that has no separate window.
    QWidget *windowOf(IDocEditor *editor) { return area->windowOfEditor().value(editor); }
    IconChangingButton *windowButton(QWidget *window, const QString &text)
    {
        // Searches all descendants by their text, so a changed caption makes the lookup return
        // null.
        for (IconChangingButton *b : window->findChildren<IconChangingButton *>()) {
            if (b->buttonText() == text)
                return b;
        }
        return nullptr;
    }

    // Members are initialised in the order of declaration. The fixtures must come before storages,
    // which takes their addresses, and storages before area, which takes its address.
    ManagersFixture own;
    ManagersFixture buffer;
    ManagersFixture knowDb;
    StorageSetsFactory storages;
    DocEditorsTabWidget *area;
    RecordingController *ownController;
    RecordingController *bufferController;
    RecordingController *knowDbController;
};

} // namespace

class TestDocEditorsAreas : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test, and after each row of a data-driven one, when the local Areas is
    // already gone. An editor still counted here has outlived its area.
    void cleanup() { QCOMPARE(RecordingEditor::liveCount(), 0); }

    void opensInATab();
    void openingAnOpenDocumentAddsNoTab();
    void ignoredRequests_data();
    void ignoredRequests();
    void readOnlyByStorage();
    void expandAndBackToTabs();
    void titleChangeReachesTheWindowOnly();
    void closingTabs_data();
    void closingTabs();
    void closingASeparateWindowWithAFailedSave();
    void subWindowCloseButtonAndCloseAllEditors();
    void documentDeletedInASeparateWindow();
    void tabClicks();
    void openExpandBackAndClose();

    void categoryAreaSets();
};

void TestDocEditorsAreas::opensInATab()
{
    Areas a;
    const BaseDocumentDescr doc = addDocument(a.own, QStringLiteral("first"));
    QSignalSpy showMe(a.area, &DocEditorsTabWidget::showMe);
    a.area->openDocument(doc.id, 1, -1);
    QCOMPARE(showMe.count(), 1);
    QCOMPARE(a.area->tabBar()->count(), 1);
    QCOMPARE(a.area->tabBar()->tabText(0), QStringLiteral("first"));
    RecordingEditor *editor = a.editorOfTab(0);
    QVERIFY(editor);
    // Finds the same sub-window from the editor's side; the tab's data gave it from the tab's
    // side.
    QMdiSubWindow *subWindow = a.area->subWindowOfEditor().value(editor);
    // A new window fills the shown area and stays inside it.
    QTRY_COMPARE(subWindow->geometry(), a.area->mdiArea()->viewport()->rect());
    QCOMPARE(subWindow->windowTitle(), QStringLiteral("first"));
    QVERIFY(subWindow->property("styleExMdiWindow").toBool());
    QPushButton *e = a.expandButton(0);
    QVERIFY(e);
    QCOMPARE(e->text(), QStringLiteral("E"));
    QCOMPARE(e->size(), QSize(16, 16));
    QCOMPARE(e->toolTip(), QStringLiteral("Expand as a separated window"));
    // An own document opens editable, unlike those in readOnlyByStorage.
    QVERIFY(!editor->isReadOnly());
}

void TestDocEditorsAreas::openingAnOpenDocumentAddsNoTab()
{
    Areas a;
    const BaseDocumentDescr doc = addDocument(a.own, QStringLiteral("first"));
    a.area->openDocument(doc.id, 1, -1);
    // Created after the first opening, so the count of 1 belongs to the repeated request: it
    // brings the area forward without adding a tab.
    QSignalSpy showMe(a.area, &DocEditorsTabWidget::showMe);
    DialogAnswerer answerer;
    a.area->openDocument(doc.id, 1, -1);
    QCOMPARE(showMe.count(), 1);
    QCOMPARE(a.area->tabBar()->count(), 1);
    QCOMPARE(answerer.seen().size(), 0);
}

void TestDocEditorsAreas::ignoredRequests_data()
{
    QTest::addColumn<qint64>("type");
    QTest::addColumn<qint64>("knowDb");
    // The first row fails on the type, as the controllers handle only 1. The second has a valid
    // type but an id that was never registered.
    QTest::newRow("type nobody handles") << qint64(6) << qint64(-1);
    QTest::newRow("knowledge database without a set") << qint64(1) << qint64(5);
}

void TestDocEditorsAreas::ignoredRequests()
{
    QFETCH(qint64, type);
    QFETCH(qint64, knowDb);
    Areas a;
    const BaseDocumentDescr doc = addDocument(a.own, QStringLiteral("first"));
    QSignalSpy showMe(a.area, &DocEditorsTabWidget::showMe);
    DialogAnswerer answerer;
    a.area->openDocument(doc.id, type, knowDb);
    a.area->openDocumentInNewWindow(doc.id, type, knowDb);
    // Uses type 6 in both rows, because the buffer's controller does handle type 1 and would take
    // the request.
    a.area->openBufferDocument(doc.id, 6);
    QCOMPARE(showMe.count(), 0);
    QCOMPARE(a.area->tabBar()->count(), 0);
    QVERIFY(a.area->windowOfEditor().isEmpty());
    QCOMPARE(answerer.seen().size(), 0);
}

void TestDocEditorsAreas::readOnlyByStorage()
{
    Areas a;
    const BaseDocumentDescr inBuffer = addDocument(a.buffer, QStringLiteral("buffer"));
    const BaseDocumentDescr inKnowDb = addDocument(a.knowDb, QStringLiteral("knowdb"));
    // Tabs stand in the order of opening: 0 is the buffer's document and 1 the knowledge
    // database's.
    a.area->openBufferDocument(inBuffer.id, 1);
    a.area->openDocument(inKnowDb.id, 1, knowDbId);
    QCOMPARE(a.area->tabBar()->count(), 2);
    QVERIFY(a.editorOfTab(0)->isReadOnly());
    QVERIFY(a.editorOfTab(1)->isReadOnly());
    QCOMPARE(a.editorOfTab(0)->controller(), a.bufferController);

    // The same knowledge-database document in a separate window is editable; it is another
    // controller's editor only when the tab is closed first.
    a.area->onCloseTab(1);
    a.area->openDocumentInNewWindow(inKnowDb.id, 1, knowDbId);
    // Also guards the next line, since firstKey needs a map that isn't empty.
    QCOMPARE(a.area->windowOfEditor().size(), 1);
    QVERIFY(!a.area->windowOfEditor().firstKey()->isReadOnly());
}

void TestDocEditorsAreas::expandAndBackToTabs()
{
    Areas a;
    const BaseDocumentDescr one = addDocument(a.own, QStringLiteral("one"));
    a.area->openDocument(one.id, 1, -1);
    // A guarded pointer, because the point of the test is that this one editor survives both
    // moves.
    QPointer<RecordingEditor> editor = a.editorOfTab(0);
    QSignalSpy noMoreTabs(a.area, &DocEditorsTabWidget::noMoreTabs);
    QSignalSpy showMe(a.area, &DocEditorsTabWidget::showMe);

    a.expandButton(0)->click();
    runDeferredDeletes();
    // Expanding empties the tab bar, so noMoreTabs is emitted although the editor lives on in its
    // window.
    QCOMPARE(a.area->tabBar()->count(), 0);
    QCOMPARE(noMoreTabs.count(), 1);
    QVERIFY(editor);
    QVERIFY(a.area->subWindowOfEditor().isEmpty());
    QWidget *window = a.windowOf(editor);
    QVERIFY(window);
    QVERIFY(window->isWindow());
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("one"));
    // window() gives the topmost ancestor, so this proves that the editor was moved into the new
    // window.
    QCOMPARE(editor->window(), window);
    QVERIFY(window->windowFlags() & Qt::WindowMaximizeButtonHint);

    IconChangingButton *stayOnTop = a.windowButton(window, QStringLiteral("Stay on top"));
    QVERIFY(stayOnTop && stayOnTop->isCheckable());
    // The button is checkable: the first click sets the flag and the second removes it.
    stayOnTop->click();
    QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
    stayOnTop->click();
    QVERIFY(!(window->windowFlags() & Qt::WindowStaysOnTopHint));

    // Taken before the click, since the window that holds the button is destroyed when its editor
    // goes back.
    QPointer<QWidget> windowGuard = window;
    a.windowButton(window, QStringLiteral("Back to tabs"))->click();
    runDeferredDeletes();
    QVERIFY(!windowGuard);
    QVERIFY(editor);
    QCOMPARE(a.area->tabBar()->count(), 1);
    QCOMPARE(a.editorOfTab(0), editor.data());
    // The spy was made after the first opening, so this one signal comes from the return to the
    // tabs.
    QCOMPARE(showMe.count(), 1);
    QVERIFY(a.area->windowOfEditor().isEmpty());
    // The controller must still list the same editor under its id; neither move may drop or
    // replace it.
    QCOMPARE(a.ownController->editors().value(one.id), editor.data());
}

void TestDocEditorsAreas::titleChangeReachesTheWindowOnly()
{
    Areas a;
    const BaseDocumentDescr doc = addDocument(a.own, QStringLiteral("old"));
    a.area->openDocument(doc.id, 1, -1);
    RecordingEditor *editor = a.editorOfTab(0);
    // Works on a copy read back from the storage and writes it through the manager, so the open
    // editor learns of the new title from the manager's side.
    BaseDocumentDescr changed = a.own.localDocument(doc.id);
    changed.title = QStringLiteral("new");
    a.own.documents.setObjectDescr(changed);
    QCOMPARE(a.area->subWindowOfEditor().value(editor)->windowTitle(), QStringLiteral("new"));
    QCOMPARE(a.area->tabBar()->tabText(0), QStringLiteral("old"));
}

void TestDocEditorsAreas::closingTabs_data()
{
    QTest::addColumn<bool>("saveFails");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    // The answer 0 is a filler, because a working save raises no question and no button is
    // prepared for it.
    QTest::newRow("working save") << false << 0 << true;
    QTest::newRow("failing save, kept") << true << int(QMessageBox::No) << false;
    QTest::newRow("failing save, closed anyway") << true << int(QMessageBox::Yes) << true;
}

void TestDocEditorsAreas::closingTabs()
{
    QFETCH(bool, saveFails);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    Areas a;
    const BaseDocumentDescr doc = addDocument(a.own, QStringLiteral("doc"));
    a.area->openDocument(doc.id, 1, -1);
    QPointer<RecordingEditor> editor = a.editorOfTab(0);
    editor->edit("changed");
    if (saveFails)
        a.own.documentsLocal.faults().failOn(LocalOp::SetObjectData, QStringLiteral("disk full"));
    QSignalSpy noMoreTabs(a.area, &DocEditorsTabWidget::noMoreTabs);
    DialogAnswerer answerer;
    // The answer has to be arranged before onCloseTab, since the question comes up during the
    // close.
    if (saveFails)
        answerer.pressButton(QMessageBox::StandardButton(answer));
    a.area->onCloseTab(0);
    // Lifted before anything else is destroyed, so that the fault can't reach the teardown, where
    // the kept editor still holds unsaved content.
    a.own.documentsLocal.faults().clear();
    runDeferredDeletes();

    QCOMPARE(answerer.seen().size(), saveFails ? 1 : 0);
    if (saveFails) {
        QCOMPARE(answerer.seen().first().title, QStringLiteral("Can't save document"));
        QVERIFY(answerer.seen().first().text.contains(QStringLiteral("disk full")));
    }
    // With No, the editor and its tab remain and noMoreTabs stays silent. With Yes, or with a
    // working save, the editor is gone, no tab is left and the signal came once.
    QCOMPARE(bool(editor), !closed);
    QCOMPARE(a.area->tabBar()->count(), closed ? 0 : 1);
    QCOMPARE(noMoreTabs.count(), closed ? 1 : 0);
    // A refused close must lose nothing: the editor keeps "changed" and its modified mark, while
    // the storage still holds "doc". The closed rows check the stored content only where the save
    // worked.
    if (!closed) {
        QVERIFY(editor->isModified());
        QCOMPARE(editor->content, QByteArray("changed"));
        QCOMPARE(a.own.localContent(doc.id), QByteArray("doc"));
    } else if (!saveFails) {
        QCOMPARE(a.own.localContent(doc.id), QByteArray("changed"));
    }
}

void TestDocEditorsAreas::closingASeparateWindowWithAFailedSave()
{
    Areas a;
    const BaseDocumentDescr doc = addDocument(a.own, QStringLiteral("doc"));
    // Opens the window directly, without a tab before it.
    a.area->openDocumentInNewWindow(doc.id, 1, -1);
    QPointer<RecordingEditor> editor =
        static_cast<RecordingEditor *>(a.area->windowOfEditor().firstKey());
    QPointer<QWidget> window = a.windowOf(editor);
    editor->edit("changed");
    a.own.documentsLocal.faults().failOn(LocalOp::SetObjectData);
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::No);
    // close() returns false when the window refuses its close event, which is what the answer No
    // leads to here.
    QVERIFY(!window->close());
    QVERIFY(window && editor && window->isVisible());
    QCOMPARE(answerer.seen().size(), 1);
    a.own.documentsLocal.faults().clear();
    // With the fault gone, the same window closes and the edit is stored, so the refusal left it
    // in working order.
    QVERIFY(window->close());
    runDeferredDeletes();
    QVERIFY(!window);
    QVERIFY(!editor);
    QCOMPARE(a.own.localContent(doc.id), QByteArray("changed"));
}

void TestDocEditorsAreas::subWindowCloseButtonAndCloseAllEditors()
{
    Areas a;
    const BaseDocumentDescr one = addDocument(a.own, QStringLiteral("one"));
    const BaseDocumentDescr two = addDocument(a.own, QStringLiteral("two"));
    const BaseDocumentDescr three = addDocument(a.own, QStringLiteral("three"));
    a.area->openDocument(one.id, 1, -1);
    a.area->openDocument(two.id, 1, -1);
    a.area->openDocument(three.id, 1, -1);
    // Closes the sub-window itself instead of going through onCloseTab, and its tab must vanish
    // too. The others move up: "two" is now at 0 and "three" at 1, so the edit below goes to
    // "three".
    a.area->subWindowOfEditor().value(a.editorOfTab(0))->close();
    runDeferredDeletes();
    QCOMPARE(a.area->tabBar()->count(), 2);
    QCOMPARE(a.area->tabBar()->tabText(0), QStringLiteral("two"));

    // The storage goes away: a refused save is shown, and the editors close anyway.
    a.editorOfTab(1)->edit("lost");
    a.own.documentsLocal.faults().failOn(LocalOp::SetObjectData);
    QSignalSpy noMoreTabs(a.area, &DocEditorsTabWidget::noMoreTabs);
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    a.ownController->closeAllEditors();
    a.own.documentsLocal.faults().clear();
    runDeferredDeletes();
    // Two editors were closed but only "three" was modified, so one message appears.
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("Can't save document"));
    QCOMPARE(a.area->tabBar()->count(), 0);
    // Emitted once, for the last tab, and not for both.
    QCOMPARE(noMoreTabs.count(), 1);
    QVERIFY(a.area->subWindowOfEditor().isEmpty());
}

void TestDocEditorsAreas::documentDeletedInASeparateWindow()
{
    Areas a;
    const BaseDocumentDescr doc = addDocument(a.own, QStringLiteral("doc"));
    a.area->openDocument(doc.id, 1, -1);
    a.expandButton(0)->click();
    runDeferredDeletes();
    QPointer<QWidget> window = a.area->windowOfEditor().first();
    // Deleting the document must take the separate window and its editor with it.
    QVERIFY(a.own.documents.deleteObject(doc.id));
    runDeferredDeletes();
    QVERIFY(!window);
    QVERIFY(a.area->windowOfEditor().isEmpty());
    // Nothing is compared after these calls. They check that the controller has dropped the
    // deleted editor, which it would otherwise reach through a stale pointer.
    a.ownController->saveAll();
    a.ownController->closeAllEditors();
}

void TestDocEditorsAreas::tabClicks()
{
    Areas a;
    const BaseDocumentDescr one = addDocument(a.own, QStringLiteral("one"));
    const BaseDocumentDescr two = addDocument(a.own, QStringLiteral("two"));
    a.area->openDocument(one.id, 1, -1);
    a.area->openDocument(two.id, 1, -1);
    QMdiSubWindow *first = a.area->subWindowOfEditor().value(a.editorOfTab(0));
    a.area->onTabDClicked(0);
    QVERIFY(first->isMaximized());
    // Minimized first, so that activating the tab has something to restore.
    first->showMinimized();
    a.area->onTabActivated(0);
    QVERIFY(!first->isMinimized());
    QCOMPARE(a.area->mdiArea()->activeSubWindow(), first);
    QCOMPARE(a.area->tabBar()->currentIndex(), 0);
    // QTabBar reports -1 as its current index when it has no tabs, so the slot must accept it.
    a.area->onTabActivated(-1);
    a.area->onTileClicked();
}

// The whole road of one editor: opened, taken out, put back, then closed twice, first with
// a refused save that the user declines to lose, then with a working one.
void TestDocEditorsAreas::openExpandBackAndClose()
{
    Areas a;
    const BaseDocumentDescr doc = addDocument(a.own, QStringLiteral("road"));
    a.area->openDocument(doc.id, 1, -1);
    QPointer<RecordingEditor> editor = a.editorOfTab(0);
    a.expandButton(0)->click();
    runDeferredDeletes();
    QWidget *window = a.windowOf(editor);
    QVERIFY(window);
    a.windowButton(window, QStringLiteral("Back to tabs"))->click();
    runDeferredDeletes();
    // The editor that came back is the one that went out, so the edit below tests a save after
    // both moves.
    QCOMPARE(a.editorOfTab(0), editor.data());

    editor->edit("edited on the road");
    a.own.documentsLocal.faults().failOn(LocalOp::SetObjectData, QStringLiteral("no space"));
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::No);
    a.area->onCloseTab(0);
    QVERIFY(answerer.waitUntilAnswered());
    QVERIFY(editor);
    QCOMPARE(a.area->tabBar()->count(), 1);
    QVERIFY(editor->isModified());

    a.own.documentsLocal.faults().clear();
    a.area->onCloseTab(0);
    runDeferredDeletes();
    QVERIFY(!editor);
    QCOMPARE(a.area->tabBar()->count(), 0);
    QCOMPARE(a.own.localContent(doc.id), QByteArray("edited on the road"));
    // Still the one question from the first attempt: the second close saved without asking.
    QCOMPARE(answerer.seen().size(), 1);
}

void TestDocEditorsAreas::categoryAreaSets()
{
    ManagersFixture own, buffer, knowDb;
    StorageSetsFactory storages(&own, &buffer, &knowDb, knowDbId);
    // Declared after the fixtures and storages, so it is destroyed before them.
    CatEditorsTabWidget area(&storages);
    QSignalSpy createCat(&area, &CatEditorsTabWidget::createCat);
    area.createButton()->click();
    QCOMPARE(createCat.count(), 1);
    QCOMPARE(area.createButton()->buttonText(), QStringLiteral("Create category"));

    area.initControllers();
    area.initControllers();
    area.initBufferControllers();
    QPointer<ICatEditorsController> local = area.localController();
    QPointer<ICatEditorsController> inBuffer = area.bufferController();
    QVERIFY(local && inBuffer);
    // initControllers ran twice, yet the factory holds one controller.
    QCOMPARE(area.localFactory()->controllers().size(), 1);
    // This controller answers for types 0 and 2. Type 1 has none, and the lookup gives null.
    QCOMPARE(area.controllerForType(0), local.data());
    QCOMPARE(area.controllerForType(2), local.data());
    QCOMPARE(area.controllerForType(1), nullptr);
    QCOMPARE(local->storages().categoriesManager, &own.categories);
    QCOMPARE(inBuffer->storages().categoriesManager, &buffer.categories);

    area.initKnowDbControllers(knowDbId);
    CatEditorsControllersFactory *factory = area.knowDbFactory(knowDbId);
    QPointer<ICatEditorsController> first = area.controllerForType(2, knowDbId);
    area.initKnowDbControllers(knowDbId);
    // A repeated init for a known id keeps both the factory and its single controller.
    QCOMPARE(area.knowDbFactory(knowDbId), factory);
    QCOMPARE(factory->controllers().size(), 1);
    QCOMPARE(first->storages().categoriesManager, &knowDb.categories);

    area.removeKnowDbControllers();
    // Checked without runDeferredDeletes, so the removal has to destroy the controller at once.
    QVERIFY(!first);
    QVERIFY(area.knowDbIds().isEmpty());
    QCOMPARE(area.controllerForType(2, knowDbId), nullptr);
    area.initKnowDbControllers(knowDbId);
    QVERIFY(area.controllerForType(2, knowDbId));
    // Removing and rebuilding the knowledge database set leaves the other two controllers alone.
    QVERIFY(local && inBuffer);
    QCOMPARE(area.tabBar()->count(), 0);
}

LUMENHALL_TEST_MAIN(TestDocEditorsAreas)
#include "tst_doceditorsareas.moc"
