/*
 * Runs document and category controllers against storages whose local layer can be told to fail,
 * and checks how editors are opened, tracked, saved and closed. A Set joins one fixture, one
 * factory and one controller; a test adds documents through the manager, opens editors and then
 * compares the controller's call log, its maps of open editors and parents, and the stored bytes.
 * The log is shared by the editors of a controller and keeps call order, so tests clear it just
 * before the step they check. An opened editor belongs to the test unless the controller closes it
 * first, and a leaked one fails the live count.
 */
#include "cateditorscontrollersfactory.h"
#include "categorypropertiesdialog.h"
#include "commoncateditorscontroller.h"
#include "dialoganswerer.h"
#include "managersfixture.h"
#include "objectuidialogs.h"
#include "recordingeditors.h"
#include "testhome.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using LocalOp = FaultyLocalStorage<IDocumentsStorage>;

namespace {

// One storage with a recording controller of document type 1 in its factory.
struct Set
{
    // The controller is handed both the fixture's storages and the factory, so both must exist
    // before it is created; the member order below sees to that.
    Set()
    {
        controller = new RecordingController({1}, fixture.storages(), &factory);
        factory.registerController(controller);
    }

    // Goes through the manager rather than straight to the storage, so the set's controller hears
    // of the new document. The content is the title in UTF-8: a document "a" starts with the bytes
    // "a", which later comparisons count on. A parentId of -1 means no parent.
    BaseDocumentDescr addDocument(const QString &title, qint64 parentId = -1)
    {
        BaseDocumentDescr descr;
        descr.title = title;
        descr.type = 1;
        descr.parentId = parentId;
        fixture.documents.addObject(descr);
        RawData data(title.toUtf8());
        // Needs the id that addObject has put into descr, so it can't come first.
        fixture.documents.setObjectData(descr, &data);
        return descr;
    }
    // Starts from the stored descriptor, so that the parent is the one thing that changes. Written
    // through the manager, it reaches the controller as a move of the child.
    void setParent(qint64 id, qint64 parentId)
    {
        BaseDocumentDescr descr = fixture.localDocument(id);
        descr.parentId = parentId;
        fixture.documents.setObjectDescr(descr);
    }
    // Gives null when the controller refuses to open. The caller owns the editor, unless the
    // document is deleted or closeAllEditors() runs, since the controller then destroys it. The
    // cast holds because this controller makes recording editors.
    RecordingEditor *open(qint64 id)
    {
        return static_cast<RecordingEditor *>(controller->openDocument(id, nullptr));
    }

    // Declared before the factory and so destroyed after it: the controllers go while the storages
    // they point to are still there.
    ManagersFixture fixture;
    DocEditorsControllersFactory factory;
    // Not owned here: the factory deletes its controllers when it goes.
    RecordingController *controller;
};

} // namespace

// Qt Test runs the private slots in turn, and a slot ending in _data fills the rows for its
// namesake. The class has no members, so a test can be run alone or moved without upsetting the
// others.
class TestDocEditorsFramework : public QObject
{
    Q_OBJECT
private slots:
    // The program registers the pickers' dialogs at start-up.
    void initTestCase() { registerObjectDialogs(); }
    // The count spans all sets. Checking it before and after a test, and around each data row,
    // pins a leaked editor on the test that left it.
    void init() { QCOMPARE(RecordingEditor::liveCount(), 0); }
    void cleanup() { QCOMPARE(RecordingEditor::liveCount(), 0); }

    void factoryMapsTypes();
    void openFollowsTheSequence();
    void openingTwiceGivesNoSecondEditor();
    void anotherStorageOpensItsOwnEditor();
    void refusedOpenLeavesNothing_data();
    void refusedOpenLeavesNothing();
    void saveStates();
    void saveIgnoresItsOwnChangeSignals();
    void partlyFailedSaveKeepsTheEditor();
    void titleChangeIsAnnounced();
    void dataChangedElsewhereReloads();
    void childCreatedMovedAndDeleted();
    void signalsAboutOthersAreIgnored();
    void droppedEditorIsForgotten();
    void deletedDocumentClosesItsEditor();
    void deletedWhileSaving();
    void readOnlyReachesChildEditors();
    void closeAllEditorsSavesAndWarns();
    void saveWarningNamesTheEditorsReason();

    void categoryFactoryAndEditor();
    void failedCategoryPropertiesAreShown();
    void createCategory();
};

void TestDocEditorsFramework::factoryMapsTypes()
{
    ManagersFixture fx;
    // On the heap, so that it can be deleted halfway and the QPointers can show what went with it.
    auto *factory = new DocEditorsControllersFactory;
    QPointer<RecordingController> first = new RecordingController({1, 6}, fx.storages(), factory);
    QPointer<RecordingController> second = new RecordingController({6, 9}, fx.storages(), factory);
    factory->registerController(first);
    factory->registerController(second);
    QCOMPARE(factory->controllerForType(1), first.data());
    // Both controllers claim type 6; the one registered later wins. The first keeps type 1, and
    // type 4, claimed by neither, gives null.
    QCOMPARE(factory->controllerForType(6), second.data());
    QCOMPARE(factory->controllerForType(9), second.data());
    QCOMPARE(factory->controllerForType(4), nullptr);
    delete factory;
    QVERIFY(!first);
    QVERIFY(!second);
}

void TestDocEditorsFramework::openFollowsTheSequence()
{
    Set set;
    const BaseDocumentDescr doc = set.addDocument(QStringLiteral("a"));
    const BaseDocumentDescr child = set.addDocument(QStringLiteral("c"), doc.id);
    // The editor is created inside openDocument(), so a connection made after open() returns would
    // miss the title announced during opening. The prepare hook runs early enough to catch it.
    set.controller->prepare = [](RecordingEditor *editor) {
        QObject::connect(editor, &IDocEditor::titleChanged, editor,
                         [editor](const QString &t) { editor->setProperty("title", t); });
    };
    std::unique_ptr<RecordingEditor> editor(set.open(doc.id));
    QVERIFY(editor);
    // The read-only state is passed on first, while the log entry still has "?" where the title
    // goes, and the content is loaded after it.
    QCOMPARE(set.controller->log,
             QStringList({"? onReadOnlyChanged 0", "a loadDocument"}));
    QCOMPARE(editor->property("title").toString(), QStringLiteral("a"));
    QCOMPARE(editor->content, QByteArray("a"));
    QCOMPARE(editor->childDocIds(), QList<qint64>{child.id});
    QCOMPARE(set.controller->editors().keys(), QList<qint64>{doc.id});
    // The child has no editor of its own; opening its parent is enough to record the link in both
    // directions.
    QCOMPARE(set.controller->children().value(doc.id), QList<qint64>{child.id});
    QCOMPARE(set.controller->parentOf().value(child.id), doc.id);
    // An editor that holds a document refuses another one and says why in lastError(); it does not
    // swap documents.
    QVERIFY(!editor->openDocument(child.id));
    QCOMPARE(editor->lastError(), QStringLiteral("Already opened document"));
    editor.reset();
    // Destroying the editor drops its entry and the parent links recorded for it, although the
    // child document still exists in the storage.
    QVERIFY(set.controller->editors().isEmpty());
    QVERIFY(set.controller->parentOf().isEmpty());
}

void TestDocEditorsFramework::openingTwiceGivesNoSecondEditor()
{
    Set set;
    const BaseDocumentDescr doc = set.addDocument(QStringLiteral("a"));
    // Watches for message boxes: the second open has to be refused silently, unlike an unreadable
    // descriptor, which brings a message.
    DialogAnswerer answerer;
    std::unique_ptr<RecordingEditor> editor(set.open(doc.id));
    QVERIFY(editor);
    QCOMPARE(set.open(doc.id), nullptr);
    QCOMPARE(RecordingEditor::liveCount(), 1);
    QCOMPARE(answerer.seen().size(), 0);
}

void TestDocEditorsFramework::anotherStorageOpensItsOwnEditor()
{
    Set own;
    Set other;
    const BaseDocumentDescr doc = own.addDocument(QStringLiteral("a"));
    const BaseDocumentDescr same = other.addDocument(QStringLiteral("b"));
    // A precondition of the test: ids are given out per storage, so both sets have the same one.
    // Without the clash, two editors would prove nothing about separate tracking.
    QCOMPARE(same.id, doc.id);
    std::unique_ptr<RecordingEditor> first(own.open(doc.id));
    std::unique_ptr<RecordingEditor> second(other.open(doc.id));
    QVERIFY(first && second);
    QCOMPARE(second->content, QByteArray("b"));
}

void TestDocEditorsFramework::refusedOpenLeavesNothing_data()
{
    QTest::addColumn<QString>("refusal");
    // Tells whether the user sees a message box. Of the three refusals just the unreadable
    // descriptor brings one; the other two end with a null result.
    QTest::addColumn<bool>("message");
    QTest::newRow("unreadable descriptor") << "descriptor" << true;
    QTest::newRow("load refused") << "load" << false;
    QTest::newRow("child ids unreadable") << "children" << false;
}

void TestDocEditorsFramework::refusedOpenLeavesNothing()
{
    QFETCH(QString, refusal);
    QFETCH(bool, message);
    Set set;
    const BaseDocumentDescr doc = set.addDocument(QStringLiteral("a"));
    // Opened before the refused attempt, so the test also shows that a refusal leaves an editor
    // that is already open alone.
    const BaseDocumentDescr open = set.addDocument(QStringLiteral("b"));
    std::unique_ptr<RecordingEditor> editor(set.open(open.id));
    QVERIFY(editor);
    qint64 id = doc.id;
    // Two documents exist in a new storage, so an id 100 higher has no descriptor to read.
    if (refusal == "descriptor")
        id = doc.id + 100;
    else if (refusal == "load")
        set.controller->prepare = [](RecordingEditor *e) { e->refuseLoad = true; };
    else
        set.fixture.documentsLocal.faults().failOn(LocalOp::GetObjects);

    DialogAnswerer answerer;
    // An answer is queued just for the row that expects a message; in the other rows seen() has to
    // stay empty.
    if (message)
        answerer.pressButton(QMessageBox::Ok);
    QCOMPARE(set.open(id), nullptr);
    // The one left is the editor of "b". The editor made for the refused attempt must be gone by
    // the time open() returns.
    QCOMPARE(RecordingEditor::liveCount(), 1);
    QCOMPARE(set.controller->editors().keys(), QList<qint64>{open.id});
    QCOMPARE(answerer.seen().size(), message ? 1 : 0);
    if (message) {
        QCOMPARE(answerer.lastSeen().title, QStringLiteral("Can't open document"));
        QVERIFY(!answerer.lastSeen().text.isEmpty());
    }
    // The fault stays armed until it is cleared, and the editor and the set are still to be
    // destroyed.
    set.fixture.documentsLocal.faults().clear();
}

void TestDocEditorsFramework::saveStates()
{
    Set set;
    const BaseDocumentDescr doc = set.addDocument(QStringLiteral("a"));
    {
        // An editor that was never given a document has nowhere to save to, so save() reports
        // failure rather than "nothing to do".
        RecordingEditor empty(&set.controller->log, set.fixture.storages(), &set.factory,
                              set.controller, nullptr);
        QVERIFY(!empty.save());
    }
    std::unique_ptr<RecordingEditor> editor(set.open(doc.id));
    set.controller->log.clear();
    QVERIFY(editor->save());   // nothing changed
    // With read-only on, save() reports success but writes nothing: the storage still has "a". The
    // change is not lost, as the same save() after read-only is lifted writes it.
    editor->setReadOnly(true);
    editor->edit("read-only change");
    QVERIFY(editor->save());
    QCOMPARE(set.fixture.localContent(doc.id), QByteArray("a"));
    editor->setReadOnly(false);
    set.controller->log.clear();
    QVERIFY(editor->save());
    QCOMPARE(set.fixture.localContent(doc.id), QByteArray("read-only change"));
    // The data is written first and the descriptor read again afterwards, which is the gap the
    // partly failed save below makes use of.
    QCOMPARE(set.controller->log, QStringList({"a saveData", "a onDescrReloaded"}));
    QVERIFY(!editor->isModified());
}

void TestDocEditorsFramework::saveIgnoresItsOwnChangeSignals()
{
    Set set;
    const BaseDocumentDescr doc = set.addDocument(QStringLiteral("a"));
    std::unique_ptr<RecordingEditor> editor(set.open(doc.id));
    editor->edit("new");
    // Writing through the manager also sends out a data change for this document. Were the saving
    // editor to act on it, the log would show "a reloadData", and the editor would load over what
    // it is just saving.
    set.controller->log.clear();
    QVERIFY(editor->save());
    QVERIFY(!set.controller->log.contains("a reloadData"));
}

void TestDocEditorsFramework::partlyFailedSaveKeepsTheEditor()
{
    Set set;
    const BaseDocumentDescr doc = set.addDocument(QStringLiteral("a"));
    std::unique_ptr<RecordingEditor> editor(set.open(doc.id));
    // Arms the fault between the two halves of a save: the content is already stored when reading
    // the descriptor back fails. So save() returns false although the bytes on disk are new.
    editor->afterDataWritten = [&set] {
        set.fixture.documentsLocal.faults().failOn(LocalOp::GetObjectDescr);
    };
    editor->edit("kept");
    QVERIFY(!editor->save());
    QCOMPARE(set.fixture.localContent(doc.id), QByteArray("kept"));
    // After such a save the editor keeps its document, its content and its place in the
    // controller's map, so the user can try again.
    QCOMPARE(editor->docId(), doc.id);
    QCOMPARE(editor->content, QByteArray("kept"));
    QVERIFY(set.controller->editors().contains(doc.id));
    set.fixture.documentsLocal.faults().clear();
    // A later save would arm the fault again if the hook stayed.
    editor->afterDataWritten = nullptr;
}

void TestDocEditorsFramework::titleChangeIsAnnounced()
{
    Set set;
    const BaseDocumentDescr doc = set.addDocument(QStringLiteral("a"));
    std::unique_ptr<RecordingEditor> editor(set.open(doc.id));
    // Created after opening, so that the title announced while opening isn't counted.
    QSignalSpy titles(editor.get(), &IDocEditor::titleChanged);
    BaseDocumentDescr changed = set.fixture.localDocument(doc.id);
    changed.description = QStringLiteral("only the description");
    set.fixture.documents.setObjectDescr(changed);
    // The descriptor did change, but its title didn't, so nothing is announced. The rename that
    // follows gives exactly one signal, carrying the new title.
    QCOMPARE(titles.count(), 0);
    changed.title = QStringLiteral("renamed");
    set.fixture.documents.setObjectDescr(changed);
    QCOMPARE(titles.count(), 1);
    QCOMPARE(titles.at(0).at(0).toString(), QStringLiteral("renamed"));
    QCOMPARE(editor->descr().title, QStringLiteral("renamed"));
}

void TestDocEditorsFramework::dataChangedElsewhereReloads()
{
    Set set;
    const BaseDocumentDescr doc = set.addDocument(QStringLiteral("a"));
    std::unique_ptr<RecordingEditor> editor(set.open(doc.id));
    set.controller->log.clear();
    RawData data(QByteArrayLiteral("from elsewhere"));
    // setObjectData() takes a descriptor it may change, and doc is const.
    BaseDocumentDescr descr = doc;
    set.fixture.documents.setObjectData(descr, &data);
    QVERIFY(set.controller->log.contains("a onDescrReloaded"));
    // The descriptor is refreshed before the content is read again, so reloadData has to be the
    // last entry. The contrast with a save is that this write did not come from the editor.
    QCOMPARE(set.controller->log.last(), QStringLiteral("a reloadData"));
    QCOMPARE(editor->content, QByteArray("from elsewhere"));
}

void TestDocEditorsFramework::childCreatedMovedAndDeleted()
{
    Set set;
    const BaseDocumentDescr p = set.addDocument(QStringLiteral("p"));
    const BaseDocumentDescr q = set.addDocument(QStringLiteral("q"));
    std::unique_ptr<RecordingEditor> pe(set.open(p.id));
    std::unique_ptr<RecordingEditor> qe(set.open(q.id));
    set.controller->log.clear();

    // The document c has no editor, so writing its content logs nothing; what is logged comes from
    // the editors of p and q.
    const BaseDocumentDescr c = set.addDocument(QStringLiteral("c"), p.id);
    QCOMPARE(pe->childDocIds(), QList<qint64>{c.id});
    set.setParent(c.id, q.id);
    set.fixture.documents.deleteObject(c.id);
    // A move is told as two calls: the old parent loses the child before the new one gains it.
    // From p to q and then deleted, c makes four entries, and both lists end up empty.
    const QStringList expected = {
        QStringLiteral("p onChildDocumentCreated %1").arg(c.id),
        QStringLiteral("p onChildDocumentDeleted %1").arg(c.id),
        QStringLiteral("q onChildDocumentCreated %1").arg(c.id),
        QStringLiteral("q onChildDocumentDeleted %1").arg(c.id),
    };
    QCOMPARE(set.controller->log, expected);
    QVERIFY(pe->childDocIds().isEmpty());
    QVERIFY(qe->childDocIds().isEmpty());
    QVERIFY(set.controller->parentOf().isEmpty());
}

void TestDocEditorsFramework::signalsAboutOthersAreIgnored()
{
    Set set;
    const BaseDocumentDescr p = set.addDocument(QStringLiteral("p"));
    const BaseDocumentDescr c = set.addDocument(QStringLiteral("c"), p.id);
    const BaseDocumentDescr other = set.addDocument(QStringLiteral("other"));
    // A QPointer and not a unique_ptr, because the controller deletes this editor further down
    // when its document goes.
    QPointer<RecordingEditor> pe = set.open(p.id);
    set.controller->log.clear();
    const auto children = set.controller->children();
    const auto parents = set.controller->parentOf();

    // Documents not open here, a null descriptor, a document made its own parent.
    BaseDocumentDescr changed = set.fixture.localDocument(other.id);
    changed.title = QStringLiteral("x");
    set.fixture.documents.setObjectDescr(changed);
    // Calling the handlers directly lets the test pass a null descriptor and the id -1, with no
    // storage operation behind them.
    set.controller->onDocCreated(BaseDocumentDescr());
    set.controller->onDocDescrChanged(BaseDocumentDescr());
    set.controller->onDocDataChanged(BaseDocumentDescr());
    set.controller->onDocDeleted(-1);
    BaseDocumentDescr self = set.fixture.localDocument(other.id);
    // Taken at its word, this would file the document as its own child in both maps; the snapshots
    // taken above must still match.
    self.parentId = self.id;
    set.controller->onDocCreated(self);
    set.controller->onDocDescrChanged(self);
    QVERIFY(set.controller->log.isEmpty());
    QCOMPARE(set.controller->children(), children);
    QCOMPARE(set.controller->parentOf(), parents);

    // The child's recorded parent goes away; later news of the child reaches nobody.
    set.fixture.documents.deleteObject(p.id);
    QVERIFY(!pe);
    QVERIFY(!set.controller->parentOf().contains(c.id));
    set.controller->log.clear();
    BaseDocumentDescr orphan = set.fixture.localDocument(c.id);
    orphan.title = QStringLiteral("orphan");
    set.controller->onDocDescrChanged(orphan);
    set.controller->onDocDeleted(c.id);
    QVERIFY(set.controller->log.isEmpty());
    QVERIFY(set.controller->editors().isEmpty());
}

void TestDocEditorsFramework::droppedEditorIsForgotten()
{
    Set set;
    const BaseDocumentDescr doc = set.addDocument(QStringLiteral("a"));
    RecordingEditor *editor = set.open(doc.id);
    // Makes the editor turn down the changed descriptor. It then gives up its document, its id
    // falling back to -1, but the object lives on and is still the test's to delete.
    editor->refuseDescrReload = true;
    BaseDocumentDescr changed = set.fixture.localDocument(doc.id);
    changed.title = QStringLiteral("b");
    set.fixture.documents.setObjectDescr(changed);
    QCOMPARE(editor->docId(), qint64(-1));
    QVERIFY(set.controller->editors().isEmpty());

    // The document opens again, and the dropped editor goes without a trace.
    std::unique_ptr<RecordingEditor> again(set.open(doc.id));
    QVERIFY(again);
    // The old editor goes while a new one is registered under the same document id; its
    // destruction must not take the new entry with it.
    delete editor;
    QCOMPARE(set.controller->editors().keys(), QList<qint64>{doc.id});
    set.controller->closeAllEditors();
    // closeAllEditors() has already deleted this editor, so the unique_ptr has to let go of it or
    // it would be deleted twice.
    again.release();
    QCOMPARE(RecordingEditor::liveCount(), 0);
    // With nothing open the call must simply return.
    set.controller->closeAllEditors();
}

void TestDocEditorsFramework::deletedDocumentClosesItsEditor()
{
    Set set;
    const BaseDocumentDescr doc = set.addDocument(QStringLiteral("a"));
    QPointer<RecordingEditor> editor = set.open(doc.id);
    editor->edit("unsaved");
    set.controller->log.clear();
    QVERIFY(set.fixture.documents.deleteObject(doc.id));
    QVERIFY(!editor);
    // No "a saveData" in between: the unsaved edit is dropped, as there is no document left to
    // write it to.
    QCOMPARE(set.controller->log, QStringList({"a clearDocument", "a destroyed"}));
    QVERIFY(set.controller->editors().isEmpty());
    // Both calls walk the open editors and must not reach the one just destroyed.
    set.controller->saveAll();
    set.controller->closeAllEditors();
}

void TestDocEditorsFramework::deletedWhileSaving()
{
    Set set;
    const BaseDocumentDescr doc = set.addDocument(QStringLiteral("a"));
    QPointer<RecordingEditor> editor = set.open(doc.id);
    // Deletes the document from inside its own editor's save(). The id is copied into the hook,
    // while the set is held by reference and outlives the editor.
    editor->afterDataWritten = [&set, id = doc.id] { set.fixture.documents.deleteObject(id); };
    editor->edit("x");
    QVERIFY(!editor->save());
    QVERIFY(editor);   // still inside its own call: deleted once control is back
    // The editor still exists but is already off the controller's map, so the two calls below have
    // nothing to save or close.
    QVERIFY(set.controller->editors().isEmpty());
    set.controller->saveAll();
    set.controller->closeAllEditors();
    // No event loop runs here, so the deferred deletion has to be pushed through by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!editor);
}

void TestDocEditorsFramework::readOnlyReachesChildEditors()
{
    Set set;
    const BaseDocumentDescr p = set.addDocument(QStringLiteral("p"));
    const BaseDocumentDescr c = set.addDocument(QStringLiteral("c"), p.id);
    const BaseDocumentDescr stranger = set.addDocument(QStringLiteral("s"));
    std::unique_ptr<RecordingEditor> pe(set.open(p.id));
    // Set before the child is opened, to show that a new child editor takes over the state; the
    // later setReadOnly(false) shows that changes are passed on as well.
    pe->setReadOnly(true);
    // A document that isn't among the editor's children can't be opened through it.
    QCOMPARE(pe->openChildDocument(stranger.id), nullptr);
    QPointer<IDocEditor> ce = pe->openChildDocument(c.id);
    QVERIFY(ce);
    QCOMPARE(ce->parentWidget(), pe.get());
    QCOMPARE(ce->parentDescr().id, p.id);
    QVERIFY(ce->childDocIds().isEmpty());
    QVERIFY(ce->isReadOnly());
    pe->setReadOnly(false);
    QVERIFY(!ce->isReadOnly());
    set.controller->log.clear();
    pe->closeChildEditor(c.id);
    QVERIFY(!ce);
    QVERIFY(pe->childEditors().isEmpty());
    // The parent is told after the child editor has gone, and its own entry in the controller's
    // map stays.
    QCOMPARE(set.controller->log.last(), QStringLiteral("p onChildEditorDestroyed %1").arg(c.id));
    QCOMPARE(set.controller->editors().keys(), QList<qint64>{p.id});
}

void TestDocEditorsFramework::closeAllEditorsSavesAndWarns()
{
    Set set;
    const BaseDocumentDescr a = set.addDocument(QStringLiteral("a"));
    const BaseDocumentDescr b = set.addDocument(QStringLiteral("b"));
    // Plain pointers, as closeAllEditors() destroys both editors.
    RecordingEditor *ea = set.open(a.id);
    RecordingEditor *eb = set.open(b.id);
    ea->edit("saved a");
    eb->edit("refused b");
    // The fault stays armed once b's content is written, so the single warning expected below also
    // depends on a being saved before b.
    eb->afterDataWritten = [&set] {
        set.fixture.documentsLocal.faults().failOn(LocalOp::GetObjectDescr, QStringLiteral("disk gone"));
    };
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    set.controller->closeAllEditors();
    set.fixture.documentsLocal.faults().clear();
    // The failed save costs a warning but doesn't keep the editor open: both are closed.
    QCOMPARE(RecordingEditor::liveCount(), 0);
    QVERIFY(set.controller->editors().isEmpty());
    QCOMPARE(set.fixture.localContent(a.id), QByteArray("saved a"));
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("Can't save document"));
    QVERIFY2(answerer.lastSeen().text.contains(QStringLiteral("disk gone")),
             qPrintable(answerer.lastSeen().text));
}

// The warning names the editor's own reason when the storage has none to give.
void TestDocEditorsFramework::saveWarningNamesTheEditorsReason()
{
    Set set;
    const BaseDocumentDescr a = set.addDocument(QStringLiteral("a"));
    RecordingEditor *ea = set.open(a.id);
    ea->edit("unsaved");
    // The editor itself refuses to save here and no storage fault is armed, so the text in the
    // message can come from nowhere but the editor.
    ea->refuseWith = QStringLiteral("the page could not be read");
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    set.controller->closeAllEditors();
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.lastSeen().text, QStringLiteral("the page could not be read"));
}

void TestDocEditorsFramework::categoryFactoryAndEditor()
{
    ManagersFixture fx;
    auto *factory = new CatEditorsControllersFactory;
    QPointer<CommonCatEditorsController> common =
        new CommonCatEditorsController(fx.storages(), factory, nullptr);
    factory->registerController(common);
    // One controller serves the category types 0 and 2; 1 and 3 have none.
    QCOMPARE(factory->controllerForType(0), common.data());
    QCOMPARE(factory->controllerForType(2), common.data());
    QCOMPARE(factory->controllerForType(1), nullptr);
    QCOMPARE(factory->controllerForType(3), nullptr);
    // Categories have no editor to open, so null is the normal answer here.
    QCOMPARE(common->createEditor(BaseCategoryDescr(), nullptr), nullptr);
    delete factory;
    QVERIFY(!common);
}

void TestDocEditorsFramework::failedCategoryPropertiesAreShown()
{
    ManagersFixture fx;
    CatEditorsControllersFactory factory;
    auto *common = new CommonCatEditorsController(fx.storages(), &factory, nullptr);
    factory.registerController(common);
    BaseCategoryDescr category;
    category.title = QStringLiteral("c");
    QVERIFY(fx.categories.addObject(category));
    // Armed after the category has been added, so that it hits the write that follows the accepted
    // dialog.
    fx.categoriesLocal.faults().failOn(FaultyLocalStorage<ICategoriesStorage>::SetObjectDescr,
                                       QStringLiteral("categories locked"));
    DialogAnswerer answerer;
    // Two answers in the order the dialogs come: the properties dialog is accepted, then the
    // message about the failed write is closed.
    answerer.handle([](QDialog *dialog) { dialog->accept(); }).pressButton(QMessageBox::Ok);
    common->editCategoryProperties(category);
    QCOMPARE(answerer.seen().size(), 2);
    QCOMPARE(answerer.lastSeen().className, QStringLiteral("QMessageBox"));
    QVERIFY(answerer.lastSeen().text.contains(fx.categories.lastError()));
    QVERIFY(!fx.categories.lastError().isEmpty());
}

void TestDocEditorsFramework::createCategory()
{
    ManagersFixture fx;
    CatEditorsControllersFactory factory;
    auto *common = new CommonCatEditorsController(fx.storages(), &factory, nullptr);
    BaseCategoryDescr cancelled;
    cancelled.title = QStringLiteral("no");
    DialogAnswerer answerer;
    answerer.handle([](QDialog *dialog) { dialog->reject(); });
    // With true the properties dialog is shown first; rejecting it leaves the descriptor null and
    // the storage empty.
    common->createCategory(cancelled, true, nullptr);
    QVERIFY(cancelled.isNull());
    BaseCategoryDescr direct;
    direct.title = QStringLiteral("yes");
    // With false no dialog comes up and the category is added at once, which leaves it as the one
    // object counted below.
    common->createCategory(direct, false, nullptr);
    QVERIFY(!direct.isNull());
    QList<BaseCategoryDescr> all;
    fx.categories.getObjects(all);
    QCOMPARE(all.size(), 1);
}

LUMENHALL_TEST_MAIN(TestDocEditorsFramework)
#include "tst_doceditorsframework.moc"
