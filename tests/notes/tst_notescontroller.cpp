// The notes page over a real storage set: notebooks as tabs, notes placed by their
// categories, adding, editing in place, the full view, deleting, notebooks added, renamed and
// deleted, the storage failures with their warnings, the edits stored while lists are torn
// down, and the single-note synchronisation and notebook creation against the signed-in fake
// service, with the service failing in four ways.

#include "basecategoriesserverstorage.h"
#include "basedata.h"
#include "basedocumentsserverstorage.h"
#include "dialoganswerer.h"
#include "fixturestoragesfactory.h"
#include "iconchangingbutton.h"
#include "managersfixture.h"
#include "menuaction.h"
#include "notescontroller.h"
#include "noteslistcontroller.h"
#include "noteslistwidgetitem.h"
#include "onlineservice.h"
#include "readonlypath.h"
#include "testhome.h"
#include "testtypesconfig.h"
#include "textbrowserwithhideeventredirections.h"
#include "zadeauth.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

namespace {

using DocumentsFaults = FaultyDocumentsStorage;
using CategoriesFaults = FaultyLocalStorage<ICategoriesStorage>;

// The signed-in states a test runs under, with the real current-user object.
enum class User { Nobody, Local, NetworkOnline, NetworkOffline };

} // namespace

Q_DECLARE_METATYPE(User)

class TestNotesController : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void signedInStatesDecideWhatIsRead_data();
    void signedInStatesDecideWhatIsRead();
    void notesLandOnTheirNotebooksPage();
    void showNoteSelectsTheFirstNotebookAndOpensTheFullView();
    void unreadableNoteShowsEmptyAndIsNotWrittenBack();
    void addNoteLandsInTheCurrentNotebook();
    void createdNotesLandInTheFirstTab();
    void createNoteWithDialogAsksForTheText();
    void failedDataStoreLeavesNoHalfMadeNote();
    void editsInPlaceAreStored();
    void fullViewEditsAreStoredOnClose();
    void deletingAsksAndRemoves();
    void offlineRefusesNotebooksAndSync_data();
    void offlineRefusesNotebooksAndSync();
    void renamingANotebook();
    void deletingANotebookMovesItsNotes();
    void editsSurviveTheTearDownOfTheirList_data();
    void editsSurviveTheTearDownOfTheirList();
    void switchViewTurnsTheContent();

    void writeEditSyncAndDeleteANote();
    void notebookIsCreatedOnTheService();
    void serviceFailures_data();
    void serviceFailures();
    void notebookReadBackFailure();

private:
    void signIn(User user);
    // A fresh storage set over the memory service, or over the real server storages when
    // the fake service is up, and a controller over it with its page built and shown.
    void makeController(bool overService = false);
    qint64 addNotebook(const QString &title, qint64 type = 1);
    qint64 addNote(const QString &text, const QList<qint64> &categories);
    QString storedText(qint64 id);
    NotesListWidgetItem *box(qint64 notebookId, qint64 noteId) const;
    void selectTab(qint64 notebookId);
    DocumentsFaults &documentsFaults() { return m_fixture->documentsLocal; }
    CategoriesFaults &categoriesFaults() { return m_fixture->categoriesLocal; }

    std::unique_ptr<QTemporaryDir> m_users;
    std::unique_ptr<OnlineService> m_service;
    TestTypesConfig m_serviceTypes;
    std::unique_ptr<BaseDocumentsServerStorage> m_documentsServer;
    std::unique_ptr<BaseCategoriesServerStorage> m_categoriesServer;
    std::unique_ptr<ManagersFixture> m_fixture;
    std::unique_ptr<FixtureStoragesFactory> m_factory;
    std::unique_ptr<NotesController> m_controller;
    std::unique_ptr<DialogAnswerer> m_answers;
};

void TestNotesController::init()
{
    qRegisterMetaType<MenuAction *>();
    m_answers.reset(new DialogAnswerer);
}

void TestNotesController::cleanup()
{
    m_controller.reset();
    m_factory.reset();
    m_fixture.reset();
    m_categoriesServer.reset();
    m_documentsServer.reset();
    m_service.reset();
    ZADEAuth::resetInstance();
    m_users.reset();
    QCOMPARE(m_answers->unexpectedCount(), 0);
    m_answers.reset();
}

void TestNotesController::signIn(User user)
{
    if (user == User::NetworkOnline || user == User::NetworkOffline) {
        m_service.reset(new OnlineService);
        QVERIFY(m_service->isReady());
        if (user == User::NetworkOffline)
            m_service->goOffline();
        return;
    }
    ZADEAuth::resetInstance();
    m_users.reset(new QTemporaryDir);
    ZADEAuth &auth = ZADEAuth::instance();
    auth.setUsersRoot(m_users->filePath(QStringLiteral("users")));
    if (user == User::Local) {
        QVERIFY(auth.createLocalUser(QStringLiteral("bob"), QStringLiteral("bobpass"), true));
        QVERIFY(auth.loginLocalUser(QStringLiteral("bob"), QStringLiteral("bobpass"), false, true));
        QVERIFY(auth.isAuthorized());
    }
}

void TestNotesController::makeController(bool overService)
{
    m_controller.reset();
    m_factory.reset();
    m_fixture.reset();
    if (overService) {
        m_documentsServer.reset(new BaseDocumentsServerStorage(&m_serviceTypes));
        m_categoriesServer.reset(new BaseCategoriesServerStorage(&m_serviceTypes));
        m_fixture.reset(new ManagersFixture(m_documentsServer.get(), m_categoriesServer.get()));
    } else {
        m_fixture.reset(new ManagersFixture);
    }
    QVERIFY(m_fixture->isReady());
    m_factory.reset(new FixtureStoragesFactory(m_fixture.get()));
    NotesControllerSettings settings;
    settings.listSettings.storagesFactory = m_factory.get();
    m_controller.reset(new NotesController(settings));
    QWidget *page = m_controller->widget();
    page->resize(900, 700);
    page->show();
}

qint64 TestNotesController::addNotebook(const QString &title, qint64 type)
{
    BaseCategoryDescr descr;
    descr.title = title;
    descr.type = type;
    return m_fixture->categories.addObject(descr) ? descr.id : -1;
}

qint64 TestNotesController::addNote(const QString &text, const QList<qint64> &categories)
{
    BaseDocumentDescr descr;
    descr.type = 4;
    descr.title = QStringLiteral("note");
    descr.categories = categories;
    if (!m_fixture->documents.addObject(descr))
        return -1;
    NoteData data(text);
    return m_fixture->documents.setObjectData(descr, &data) ? descr.id : -1;
}

QString TestNotesController::storedText(qint64 id)
{
    BaseDocumentDescr descr;
    descr.id = id;
    NoteData data;
    if (!m_fixture->documentsSql.getObjectDescr(descr) || !m_fixture->documentsSql.getObjectData(descr, &data))
        return QStringLiteral("<none>");
    return data.text;
}

NotesListWidgetItem *TestNotesController::box(qint64 notebookId, qint64 noteId) const
{
    for (const NotesController::NotebookPage &page : m_controller->pages()) {
        if (page.id == notebookId)
            return page.list->box(noteId);
    }
    return nullptr;
}

void TestNotesController::selectTab(qint64 notebookId)
{
    QTabBar *tabs = m_controller->tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabData(i).toLongLong() == notebookId)
            tabs->setCurrentIndex(i);
    }
    QCOMPARE(m_controller->currentNotebookId(), notebookId);
}

void TestNotesController::signedInStatesDecideWhatIsRead_data()
{
    QTest::addColumn<User>("user");
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("notes");
    QTest::newRow("nobody") << User::Nobody << 1 << 0;
    QTest::newRow("local user") << User::Local << 2 << 1;
    QTest::newRow("network user online") << User::NetworkOnline << 2 << 1;
    QTest::newRow("network user offline") << User::NetworkOffline << 2 << 1;
}

void TestNotesController::signedInStatesDecideWhatIsRead()
{
    QFETCH(User, user);
    QFETCH(int, tabs);
    QFETCH(int, notes);
    signIn(user);
    makeController();
    addNotebook(QStringLiteral("Ideas"));
    addNote(QStringLiteral("hello"), {-1});
    m_controller->reload();
    QCOMPARE(m_controller->tabBar()->count(), tabs);
    QCOMPARE(m_controller->tabBar()->tabText(0), QStringLiteral("Miscellaneous"));
    QCOMPARE(m_controller->pages().first().list->noteIds().size(), notes);
    QCOMPARE(m_controller->currentView(), int(NotesController::MainView));
    QCOMPARE(m_controller->currentNotebookId(), qint64(-1));
}

void TestNotesController::notesLandOnTheirNotebooksPage()
{
    signIn(User::Local);
    makeController();
    const qint64 a = addNotebook(QStringLiteral("A"));
    const qint64 b = addNotebook(QStringLiteral("B"));
    const qint64 plain = addNotebook(QStringLiteral("plain"), 0);
    const qint64 inA = addNote(QStringLiteral("in A"), {a});
    const qint64 inBoth = addNote(QStringLiteral("in A and B"), {a, b});
    const qint64 inPlain = addNote(QStringLiteral("in a plain category"), {plain});
    const qint64 unsorted = addNote(QStringLiteral("unsorted"), {-1});
    const qint64 none = addNote(QStringLiteral("no category"), {});
    m_controller->reload();

    QCOMPARE(m_controller->notebooks().size(), 2);
    QCOMPARE(m_controller->tabBar()->count(), 3);
    QCOMPARE(m_controller->tabBar()->tabText(1), QStringLiteral("A"));
    QCOMPARE(m_controller->tabBar()->tabData(2).toLongLong(), b);
    QCOMPARE(m_controller->pages().at(0).list->noteIds(), QList<qint64>({inPlain, unsorted, none}));
    QCOMPARE(m_controller->pages().at(1).list->noteIds(), QList<qint64>{inA});
    QCOMPARE(m_controller->pages().at(2).list->noteIds(), QList<qint64>{inBoth});
    QCOMPARE(box(a, inA)->textView()->toPlainText(), QStringLiteral("in A"));
}

void TestNotesController::showNoteSelectsTheFirstNotebookAndOpensTheFullView()
{
    signIn(User::Local);
    makeController();
    const qint64 a = addNotebook(QStringLiteral("A"));
    const qint64 b = addNotebook(QStringLiteral("B"));
    const qint64 both = addNote(QStringLiteral("twice filed"), {a, b});
    const qint64 plain = addNotebook(QStringLiteral("plain"), 0);
    const qint64 inPlain = addNote(QStringLiteral("filed under no notebook"), {plain});
    m_controller->reload();

    m_controller->showNote(both);
    QCOMPARE(m_controller->currentNotebookId(), a);
    QCOMPARE(m_controller->currentView(), int(NotesController::FullView));
    QCOMPARE(m_controller->fullViewText()->toPlainText(), QStringLiteral("twice filed"));
    QCOMPARE(m_controller->fullViewText()->property("noteId").toLongLong(), both);
    QCOMPARE(m_controller->fullViewTitle()->text(), QStringLiteral("note"));
    m_controller->onCloseFullView();
    QCOMPARE(m_controller->currentView(), int(NotesController::MainView));
    QCOMPARE(m_controller->fullViewText()->property("noteId").toLongLong(), qint64(-1));

    // Its first category is no notebook: the page it is listed on.
    m_controller->showNote(inPlain);
    QCOMPARE(m_controller->currentNotebookId(), qint64(-1));
    QCOMPARE(m_controller->currentView(), int(NotesController::FullView));
    m_controller->onCloseFullView();
    m_controller->showNote(987654);
    QCOMPARE(m_controller->currentView(), int(NotesController::MainView));
}

void TestNotesController::unreadableNoteShowsEmptyAndIsNotWrittenBack()
{
    signIn(User::Local);
    makeController();
    const qint64 id = addNote(QStringLiteral("kept on disk"), {-1});
    documentsFaults().faults().failOn(DocumentsFaults::GetObjectData);
    m_controller->reload();
    documentsFaults().faults().clear();
    QCOMPARE(box(-1, id)->textView()->toPlainText(), QString());
    documentsFaults().faults().resetCalls();
    m_controller->clear();
    m_controller.reset();
    QCOMPARE(documentsFaults().faults().calls(DocumentsFaults::SetObjectData), 0);
    QCOMPARE(storedText(id), QStringLiteral("kept on disk"));
}

void TestNotesController::addNoteLandsInTheCurrentNotebook()
{
    signIn(User::Local);
    makeController();
    const qint64 a = addNotebook(QStringLiteral("A"));
    m_controller->reload();
    selectTab(a);
    QTextBrowser *editor = m_controller->currentEditor();
    QVERIFY(editor);
    QCOMPARE(editor->font().pointSizeF(), QTextBrowser().font().pointSizeF() + 6);

    // Nothing for an empty editor; blanks are a note.
    m_controller->onAddNoteClicked();
    QVERIFY(m_controller->notes().isEmpty());
    editor->setPlainText(QStringLiteral("   "));
    m_controller->onAddNoteClicked();
    QCOMPARE(m_controller->notes().size(), 1);
    const BaseDocumentDescr note = m_controller->notes().first();
    QCOMPARE(note.categories, QList<qint64>{a});
    QCOMPARE(note.type, qint64(4));
    QVERIFY(QDateTime::fromString(note.title, Qt::TextDate).isValid());
    QCOMPARE(storedText(note.id), QStringLiteral("   "));
    QVERIFY(editor->toPlainText().isEmpty());
    QVERIFY(box(a, note.id));
    QCOMPARE(m_controller->currentView(), int(NotesController::MainView));

    // A storage that refuses the note: the warning, no note, the text stays in the editor.
    editor->setPlainText(QStringLiteral("refused"));
    documentsFaults().faults().failOn(DocumentsFaults::AddObject, QStringLiteral("disk full"));
    m_answers->pressButton(QMessageBox::Ok);
    m_controller->onAddNoteClicked();
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("manager error: "));
    QVERIFY(m_answers->lastSeen().text.contains(QStringLiteral("disk full")));
    QCOMPARE(m_controller->notes().size(), 1);
    QCOMPARE(editor->toPlainText(), QStringLiteral("refused"));
    QCOMPARE(m_controller->currentView(), int(NotesController::MainView));
}

void TestNotesController::createdNotesLandInTheFirstTab()
{
    signIn(User::Local);
    makeController();
    const qint64 a = addNotebook(QStringLiteral("A"));
    m_controller->reload();
    selectTab(a);
    BaseDocumentDescr descr;
    descr.type = 4;
    descr.categories = {a};
    m_controller->createNote(descr, QStringLiteral("from the calendar"));
    QVERIFY(descr.id != -1);
    QCOMPARE(descr.categories, QList<qint64>{-1});
    QVERIFY(box(-1, descr.id));
    QVERIFY(!box(a, descr.id));
    QCOMPARE(storedText(descr.id), QStringLiteral("from the calendar"));
    QCOMPARE(m_controller->currentNotebookId(), a);
}

void TestNotesController::createNoteWithDialogAsksForTheText()
{
    signIn(User::Local);
    makeController();
    m_controller->reload();
    BaseDocumentDescr descr;
    descr.type = 4;
    m_answers->enterText(QStringLiteral("typed\nin the dialog"));
    m_controller->createNoteWithDialog(descr);
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("text"));
    QCOMPARE(m_answers->lastSeen().text, QStringLiteral("text"));
    QVERIFY(descr.id != -1);
    QCOMPARE(storedText(descr.id), QStringLiteral("typed\nin the dialog"));

    BaseDocumentDescr cancelled;
    cancelled.type = 4;
    m_answers->enterText(QStringLiteral("never"), false);
    m_controller->createNoteWithDialog(cancelled);
    BaseDocumentDescr empty;
    empty.type = 4;
    m_answers->enterText(QString());
    m_controller->createNoteWithDialog(empty);
    BaseDocumentDescr story;
    story.type = 1;
    m_controller->createNoteWithDialog(story);
    QCOMPARE(cancelled.id, qint64(-1));
    QCOMPARE(empty.id, qint64(-1));
    QCOMPARE(story.id, qint64(-1));
    QCOMPARE(m_controller->notes().size(), 1);
    QCOMPARE(m_answers->seen().size(), 3);
}

void TestNotesController::failedDataStoreLeavesNoHalfMadeNote()
{
    signIn(User::Local);
    makeController();
    m_controller->reload();
    documentsFaults().faults().failOn(DocumentsFaults::SetObjectData, QStringLiteral("no room"));

    BaseDocumentDescr descr;
    descr.type = 4;
    m_answers->pressButton(QMessageBox::Ok);
    m_controller->createNote(descr, QStringLiteral("lost?"));
    QCOMPARE(descr.id, qint64(-1));
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("manager error: "));
    QVERIFY(m_answers->lastSeen().text.contains(QStringLiteral("no room")));

    m_controller->currentEditor()->setPlainText(QStringLiteral("typed"));
    m_answers->pressButton(QMessageBox::Ok);
    m_controller->onAddNoteClicked();
    QCOMPARE(m_controller->currentEditor()->toPlainText(), QStringLiteral("typed"));

    QList<BaseDocumentDescr> stored;
    QVERIFY(m_fixture->documentsSql.getObjects(stored));
    QVERIFY(stored.isEmpty());
    QVERIFY(m_controller->notes().isEmpty());
    QVERIFY(m_controller->pages().first().list->noteIds().isEmpty());
    documentsFaults().faults().clear();
    m_controller->reload();
    QVERIFY(m_controller->notes().isEmpty());
}

void TestNotesController::editsInPlaceAreStored()
{
    signIn(User::Local);
    makeController();
    const qint64 id = addNote(QStringLiteral("before"), {-1});
    m_controller->reload();
    const QString title = m_controller->notes().first().title;

    documentsFaults().faults().resetCalls();
    m_controller->onNoteChanged(id, QStringLiteral("before"));
    QCOMPARE(documentsFaults().faults().calls(DocumentsFaults::SetObjectData), 0);

    // Offline the sync is refused, but the edit it reports first is stored.
    box(-1, id)->textView()->setPlainText(QStringLiteral("after"));
    m_answers->pressButton(QMessageBox::Ok);
    QTest::mouseClick(box(-1, id)->syncButton(), Qt::LeftButton);
    QCOMPARE(storedText(id), QStringLiteral("after"));
    QCOMPARE(m_controller->noteText(id), QStringLiteral("after"));

    m_controller->onNoteChanged(id, QString());
    QCOMPARE(storedText(id), QStringLiteral("#note#"));
    QCOMPARE(box(-1, id)->textView()->toPlainText(), QStringLiteral("#note#"));

    // A refused write: the warning, the text kept in memory.
    documentsFaults().faults().failOn(DocumentsFaults::SetObjectData, QStringLiteral("locked"));
    m_answers->pressButton(QMessageBox::Ok);
    m_controller->onNoteChanged(id, QStringLiteral("in memory only"));
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Manager error: "));
    QCOMPARE(m_controller->noteText(id), QStringLiteral("in memory only"));
    QCOMPARE(storedText(id), QStringLiteral("#note#"));
    documentsFaults().faults().clear();

    BaseDocumentDescr descr;
    descr.id = id;
    QVERIFY(m_fixture->documentsSql.getObjectDescr(descr));
    QCOMPARE(descr.title, title);
}

void TestNotesController::fullViewEditsAreStoredOnClose()
{
    signIn(User::Local);
    makeController();
    const qint64 id = addNote(QStringLiteral("short"), {-1});
    m_controller->reload();
    QTest::mouseClick(box(-1, id)->expandButton(), Qt::LeftButton);
    QCOMPARE(m_controller->currentView(), int(NotesController::FullView));
    m_controller->fullViewText()->setPlainText(QStringLiteral("longer, edited in full"));
    m_controller->onCloseFullView();
    QCOMPARE(storedText(id), QStringLiteral("longer, edited in full"));
    QCOMPARE(box(-1, id)->textView()->toPlainText(), QStringLiteral("longer, edited in full"));
    documentsFaults().faults().resetCalls();
    m_controller->onCloseFullView();
    QCOMPARE(documentsFaults().faults().calls(DocumentsFaults::SetObjectData), 0);
}

void TestNotesController::deletingAsksAndRemoves()
{
    signIn(User::Local);
    makeController();
    const qint64 id = addNote(QStringLiteral("doomed"), {-1});
    m_controller->reload();
    m_answers->pressButton(QMessageBox::No);
    QTest::mouseClick(box(-1, id)->deleteButton(), Qt::LeftButton);
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Are you sure?"));
    QCOMPARE(m_answers->lastSeen().text, QStringLiteral("Do you wan't delete notes?"));
    QCOMPARE(storedText(id), QStringLiteral("doomed"));

    documentsFaults().faults().failOn(DocumentsFaults::DeleteObject, QStringLiteral("busy"));
    m_answers->pressButton(QMessageBox::Yes).pressButton(QMessageBox::Ok);
    m_controller->onDelNote(id);
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("manager error: "));
    QVERIFY(box(-1, id));
    documentsFaults().faults().clear();

    m_answers->pressButton(QMessageBox::Yes);
    m_controller->onDelNote(id);
    QCOMPARE(storedText(id), QStringLiteral("<none>"));
    QVERIFY(!box(-1, id));
    QVERIFY(m_controller->notes().isEmpty());
    QCOMPARE(m_controller->currentView(), int(NotesController::MainView));
}

void TestNotesController::offlineRefusesNotebooksAndSync_data()
{
    QTest::addColumn<User>("user");
    QTest::newRow("local user") << User::Local;
    QTest::newRow("network user offline") << User::NetworkOffline;
}

void TestNotesController::offlineRefusesNotebooksAndSync()
{
    QFETCH(User, user);
    signIn(user);
    makeController();
    const qint64 id = addNote(QStringLiteral("stay home"), {-1});
    m_controller->reload();

    m_answers->pressButton(QMessageBox::Ok);
    m_controller->onAddCatClicked();
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Warning"));
    QCOMPARE(m_answers->lastSeen().text, QStringLiteral("Can't add notebook in offline mode"));
    QList<BaseCategoryDescr> categories;
    QVERIFY(m_fixture->categoriesSql.getObjects(categories));
    QVERIFY(categories.isEmpty());
    QCOMPARE(m_controller->tabBar()->count(), 1);

    m_answers->pressButton(QMessageBox::Ok);
    QTest::mouseClick(box(-1, id)->syncButton(), Qt::LeftButton);
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Warning!"));
    QCOMPARE(m_answers->lastSeen().text, QStringLiteral("Sync in offline isn't allowed"));
    QCOMPARE(m_fixture->documentRecord(id).serverId, qint64(-1));
    QCOMPARE(m_controller->currentView(), int(NotesController::MainView));
}

void TestNotesController::renamingANotebook()
{
    signIn(User::Local);
    makeController();
    const qint64 a = addNotebook(QStringLiteral("Old"));
    m_controller->reload();

    // The first tab is no notebook.
    m_controller->onEditCatClicked();
    selectTab(a);
    m_answers->enterText(QStringLiteral("New"));
    m_controller->onEditCatClicked();
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Note book title"));
    QCOMPARE(m_answers->lastSeen().text, QStringLiteral("title: "));
    BaseCategoryDescr stored;
    stored.id = a;
    QVERIFY(m_fixture->categoriesSql.getObjectDescr(stored));
    QCOMPARE(stored.title, QStringLiteral("New"));
    QCOMPARE(m_controller->tabBar()->tabText(1), QStringLiteral("New"));

    categoriesFaults().faults().failOn(CategoriesFaults::SetObjectDescr, QStringLiteral("read-only"));
    m_answers->enterText(QStringLiteral("Newer")).pressButton(QMessageBox::Ok);
    m_controller->onEditCatClicked();
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Warning!"));
    QVERIFY(m_answers->lastSeen().text.startsWith(QStringLiteral("Can't save category: ")));
    QVERIFY(m_answers->lastSeen().text.endsWith(QStringLiteral("read-only")));
    QVERIFY(m_fixture->categoriesSql.getObjectDescr(stored));
    QCOMPARE(stored.title, QStringLiteral("New"));
    QCOMPARE(m_controller->tabBar()->tabText(1), QStringLiteral("Newer"));
    categoriesFaults().faults().clear();

    m_answers->enterText(QString());
    m_controller->onEditCatClicked();
    QCOMPARE(m_controller->tabBar()->tabText(1), QStringLiteral("Newer"));
}

void TestNotesController::deletingANotebookMovesItsNotes()
{
    signIn(User::Local);
    makeController();
    const qint64 a = addNotebook(QStringLiteral("A"));
    const qint64 b = addNotebook(QStringLiteral("B"));
    const qint64 first = addNote(QStringLiteral("first"), {a});
    const qint64 second = addNote(QStringLiteral("second"), {a});
    const qint64 third = addNote(QStringLiteral("third"), {b, a});
    m_controller->reload();
    selectTab(a);

    m_answers->pressButton(QMessageBox::No);
    m_controller->onDelCatClicked();
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Delete note book?"));
    QCOMPARE(m_controller->tabBar()->count(), 3);

    // The first note's save fails: warned, the others still move, the category goes.
    documentsFaults().faults().failOn(DocumentsFaults::SetObjectDescr, QStringLiteral("jammed"));
    m_answers->pressButton(QMessageBox::Yes).handle([this](QDialog *dialog) {
        documentsFaults().faults().clear();
        dialog->reject();
    });
    m_controller->onDelCatClicked();
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Warning!"));
    QVERIFY(m_answers->lastSeen().text.startsWith(QStringLiteral("Can't save note: ")));
    QVERIFY(m_answers->lastSeen().text.endsWith(QStringLiteral("jammed")));
    QCOMPARE(m_controller->tabBar()->count(), 2);
    QCOMPARE(m_controller->pages().at(1).id, b);
    QCOMPARE(m_controller->pages().first().list->noteIds(), QList<qint64>({first, second}));
    QCOMPARE(m_controller->pages().at(1).list->noteIds(), QList<qint64>{third});
    BaseDocumentDescr moved;
    moved.id = second;
    QVERIFY(m_fixture->documentsSql.getObjectDescr(moved));
    QVERIFY(!moved.categories.contains(a));
    moved.id = first;
    QVERIFY(m_fixture->documentsSql.getObjectDescr(moved));
    QVERIFY(moved.categories.contains(a));   // the failed one keeps its category
    QCOMPARE(storedText(first), QStringLiteral("first"));

    // A category that cannot be deleted: the warning, its page comes back.
    selectTab(b);
    categoriesFaults().faults().failOn(CategoriesFaults::DeleteObject, QStringLiteral("in use"));
    m_answers->pressButton(QMessageBox::Yes).pressButton(QMessageBox::Ok);
    m_controller->onDelCatClicked();
    QVERIFY(m_answers->lastSeen().text.startsWith(QStringLiteral("Can't delete category: ")));
    QVERIFY(m_answers->lastSeen().text.endsWith(QStringLiteral("in use")));
    QCOMPARE(m_controller->tabBar()->count(), 2);
    QCOMPARE(m_controller->pages().first().list->noteIds(), QList<qint64>({first, second, third}));
}

void TestNotesController::editsSurviveTheTearDownOfTheirList_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("reload") << "reload";
    QTest::newRow("clear") << "clear";
    QTest::newRow("notebook deleted") << "delete notebook";
    QTest::newRow("controller deleted") << "delete controller";
    QTest::newRow("page deleted by its holder") << "delete page";
}

void TestNotesController::editsSurviveTheTearDownOfTheirList()
{
    QFETCH(QString, how);
    signIn(User::Local);
    makeController();
    const qint64 a = addNotebook(QStringLiteral("A"));
    const qint64 first = addNote(QStringLiteral("first"), {a});
    const qint64 second = addNote(QStringLiteral("second"), {a});
    m_controller->reload();
    selectTab(a);
    box(a, first)->textView()->setPlainText(QStringLiteral("first, edited"));
    box(a, second)->textView()->setPlainText(QStringLiteral("second, edited"));

    if (how == QLatin1String("reload")) {
        m_controller->reload();
    } else if (how == QLatin1String("clear")) {
        m_controller->clear();
        QVERIFY(m_controller->pages().isEmpty());
        QCOMPARE(m_controller->currentList(), static_cast<NotesListController *>(nullptr));
    } else if (how == QLatin1String("delete notebook")) {
        m_answers->pressButton(QMessageBox::Yes);
        m_controller->onDelCatClicked();
    } else if (how == QLatin1String("delete page")) {
        delete m_controller->widget();
    } else {
        m_controller.reset();
    }
    QCOMPARE(storedText(first), QStringLiteral("first, edited"));
    QCOMPARE(storedText(second), QStringLiteral("second, edited"));
    if (!m_controller)
        return;
    if (how == QLatin1String("delete page")) {
        // Built again on demand, with every page and note.
        m_controller->clear();
        m_controller->reload();
        QVERIFY(m_controller->widget());
        QCOMPARE(m_controller->tabBar()->count(), 2);
        QCOMPARE(box(a, second)->textView()->toPlainText(), QStringLiteral("second, edited"));
        m_controller->onEditCatClicked();
        m_controller->onTurnClicked();
        return;
    }
    if (how != QLatin1String("clear")) {
        const qint64 page = how == QLatin1String("reload") ? a : -1;
        QCOMPARE(box(page, first)->textView()->toPlainText(), QStringLiteral("first, edited"));
    }
}

void TestNotesController::switchViewTurnsTheContent()
{
    signIn(User::Local);
    makeController();
    QCOMPARE(m_controller->contentLayout()->direction(), QBoxLayout::TopToBottom);
    QTest::mouseClick(m_controller->button(QStringLiteral("Switch view")), Qt::LeftButton);
    QCOMPARE(m_controller->contentLayout()->direction(), QBoxLayout::LeftToRight);
    m_controller->onTurnClicked();
    QCOMPARE(m_controller->contentLayout()->direction(), QBoxLayout::TopToBottom);
    for (const char *text : {"Add note book", "Del note book", "Edit note book", "Add note", "Close"}) {
        IconChangingButton *button = m_controller->button(QLatin1String(text));
        QVERIFY2(button, text);
        QCOMPARE(button->buttonText(), QLatin1String(text));
        QCOMPARE(button->property("styleExButton").toBool(), true);
    }
}

void TestNotesController::writeEditSyncAndDeleteANote()
{
    signIn(User::NetworkOnline);
    makeController(true);
    m_controller->reload();
    FakeXmlService &xml = m_service->xml;

    m_controller->currentEditor()->setPlainText(QStringLiteral("Buy milk. And bread"));
    QTest::mouseClick(m_controller->button(QStringLiteral("Add note")), Qt::LeftButton);
    QCOMPARE(m_controller->notes().size(), 1);
    const qint64 id = m_controller->notes().first().id;
    NotesListWidgetItem *item = box(-1, id);
    QVERIFY(item);
    QCOMPARE(item->syncState().cacheKey(), m_controller->currentList()->greenPixmap().cacheKey());

    // Edited in place, then synchronised: the edit goes first, then the note to the service.
    item->textView()->setPlainText(QStringLiteral("Buy oat milk. And bread"));
    QTest::mouseClick(item->syncButton(), Qt::LeftButton);
    QCOMPARE(m_answers->seen().size(), 0);
    QCOMPARE(storedText(id), QStringLiteral("Buy oat milk. And bread"));
    const SyncObject record = m_fixture->documentRecord(id);
    QVERIFY(record.serverId != -1);
    QVERIFY(!record.isNewLocal && !record.isModifiedLocalData);
    QVERIFY(xml.contains(FakeXmlService::Documents, record.serverId));
    QCOMPARE(xml.content(record.serverId), QByteArray("Buy oat milk. And bread"));
    QVERIFY(box(-1, id)->syncState().isNull());
    QCOMPARE(m_controller->currentView(), int(NotesController::MainView));

    m_answers->pressButton(QMessageBox::Yes);
    QTest::mouseClick(box(-1, id)->deleteButton(), Qt::LeftButton);
    QCOMPARE(storedText(id), QStringLiteral("<none>"));
    QVERIFY(m_controller->notes().isEmpty());
    QVERIFY(!box(-1, id));
}

void TestNotesController::notebookIsCreatedOnTheService()
{
    signIn(User::NetworkOnline);
    makeController(true);
    m_controller->reload();
    m_answers->enterText(QStringLiteral("Travel"));
    QTest::mouseClick(m_controller->button(QStringLiteral("Add note book")), Qt::LeftButton);
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Note book title"));
    QCOMPARE(m_answers->lastSeen().text, QStringLiteral("title"));
    QCOMPARE(m_controller->notebooks().size(), 1);
    const BaseCategoryDescr notebook = m_controller->notebooks().first();
    QCOMPARE(notebook.type, qint64(1));
    QCOMPARE(m_controller->tabBar()->count(), 2);
    QCOMPARE(m_controller->tabBar()->tabText(1), QStringLiteral("Travel"));
    SyncObject record;
    record.localId = notebook.id;
    QVERIFY(m_fixture->categories.getSyncObjectByLocalId(record));
    QVERIFY(record.serverId != -1);
    QCOMPARE(m_service->xml.fields(FakeXmlService::Categories, record.serverId).value("title"),
             QStringLiteral("Travel"));

    // A note added on its page belongs to it after a reload too.
    selectTab(notebook.id);
    m_controller->currentEditor()->setPlainText(QStringLiteral("pack"));
    m_controller->onAddNoteClicked();
    m_controller->reload();
    QCOMPARE(m_controller->pages().at(1).list->noteIds().size(), 1);

    // An empty or cancelled title creates nothing.
    m_answers->enterText(QString()).enterText(QStringLiteral("x"), false);
    m_controller->onAddCatClicked();
    m_controller->onAddCatClicked();
    QCOMPARE(m_controller->notebooks().size(), 1);
}

void TestNotesController::serviceFailures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("notebook");
    for (const char *fault : {"500", "malformed reply", "silent peer", "local write refused"}) {
        QTest::newRow(qPrintable(QStringLiteral("note sync, %1").arg(QLatin1String(fault))))
            << QString::fromLatin1(fault) << false;
        QTest::newRow(qPrintable(QStringLiteral("notebook, %1").arg(QLatin1String(fault))))
            << QString::fromLatin1(fault) << true;
    }
}

void TestNotesController::serviceFailures()
{
    QFETCH(QString, fault);
    QFETCH(bool, notebook);
    signIn(User::NetworkOnline);
    makeController(true);
    const qint64 id = addNote(QStringLiteral("local note"), {-1});
    m_controller->reload();
    FakeHttpService &http = m_service->http;
    const QRegularExpression everyObject(QStringLiteral("^/(documents|categories)(/.*)?\\.xml$"));
    std::unique_ptr<ReadOnlyDatabaseFolder> readOnly;
    if (fault == QLatin1String("500")) {
        http.routeRegex("*", everyObject, [](const FakeHttpRequest &) {
            return FakeHttpReply::text(500, "Internal Server Error");
        });
    } else if (fault == QLatin1String("malformed reply")) {
        http.routeRegex("*", everyObject, [](const FakeHttpRequest &) {
            return FakeHttpReply::xml("<?xml version=\"1.0\"?><document><id>12");
        });
    } else if (fault == QLatin1String("silent peer")) {
        http.setSilent(true);
    } else if (notebook) {
        categoriesFaults().faults().failOn(CategoriesFaults::AddObject, QStringLiteral("no room"));
    } else {
        // The record of the upload cannot be written.
        readOnly.reset(new ReadOnlyDatabaseFolder(m_fixture->syncPath(QStringLiteral("Documents"))));
        if (!readOnly->isActive())
            QSKIP("can't make the sync records unwritable here");
    }

    if (notebook) {
        m_answers->enterText(QStringLiteral("Travel")).pressButton(QMessageBox::Ok);
        m_controller->onAddCatClicked();
        QCOMPARE(m_answers->seen().size(), 2);
        QCOMPARE(m_controller->notebooks().size(), 0);
        QCOMPARE(m_controller->tabBar()->count(), 1);
    } else {
        m_answers->pressButton(QMessageBox::Ok);
        m_controller->onSyncNote(id);
        QCOMPARE(m_answers->seen().size(), 1);
        QCOMPARE(m_controller->noteText(id), QStringLiteral("local note"));
        QCOMPARE(storedText(id), QStringLiteral("local note"));
    }
    readOnly.reset();
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("manager error: "));
    QVERIFY(!m_answers->lastSeen().text.isEmpty());
    QCOMPARE(m_controller->currentView(), int(NotesController::MainView));
    if (fault == QLatin1String("silent peer"))
        QVERIFY2(m_answers->lastSeen().text.contains(QStringLiteral("timed out")),
                 qPrintable(m_answers->lastSeen().text));
    QCOMPARE(m_answers->pending(), 0);
    if (notebook) {
        // Nothing half-made is left behind that a later run would upload.
        QList<BaseCategoryDescr> categories;
        QVERIFY(m_fixture->categoriesSql.getObjects(categories));
        for (const BaseCategoryDescr &category : qAsConst(categories))
            QVERIFY(category.type != 1 || fault != QLatin1String("local write refused"));
    }
}

void TestNotesController::notebookReadBackFailure()
{
    signIn(User::NetworkOnline);
    makeController(true);
    m_controller->reload();
    // A first notebook counts the reads of the chain; the second fails at its last one.
    categoriesFaults().faults().resetCalls();
    m_answers->enterText(QStringLiteral("First"));
    m_controller->onAddCatClicked();
    QCOMPARE(m_controller->notebooks().size(), 1);
    const int reads = categoriesFaults().faults().calls(CategoriesFaults::GetObjectDescr);
    QVERIFY(reads >= 1);
    categoriesFaults().faults().failOn(CategoriesFaults::GetObjectDescr, QStringLiteral("unreadable"),
                                       reads - 1);
    m_answers->enterText(QStringLiteral("Second")).pressButton(QMessageBox::Ok);
    m_controller->onAddCatClicked();
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("manager error: "));
    QVERIFY2(m_answers->lastSeen().text.contains(QStringLiteral("unreadable")),
             qPrintable(m_answers->lastSeen().text));
    QCOMPARE(m_controller->notebooks().size(), 1);
    QCOMPARE(m_controller->tabBar()->count(), 2);
    QCOMPARE(m_controller->currentView(), int(NotesController::MainView));
}

LUMENHALL_TEST_MAIN(TestNotesController)
#include "tst_notescontroller.moc"
