/*
 * Drives the dispatcher by emitting signals of the list pane or calling its slots, then reads back
 * what it did. Requests that reach an editor controller land in a shared string log, while
 * switches to a page are counted by signal spies. build() has to come before the first request in
 * a test, because it creates the storages, the pane, the controllers and the spies that the rest
 * relies on. cleanup() takes all of it down again after each data row, so no document or log entry
 * passes from one row to the next.
 */
#include "basedocumentsapi.h"
#include "calendarcontrollernotodos.h"
#include "cateditorstabwidget.h"
#include "dialoganswerer.h"
#include "doceditorscontrollersfactory.h"
#include "doceditorstabwidget.h"
#include "fixturestoragesfactory.h"
#include "idoceditorscontroller.h"
#include "inetbookmarkscontroller.h"
#include "managersfixture.h"
#include "notescontroller.h"
#include "objectslistcontroller.h"
#include "objectssyncronizer.h"
#include "onlineservice.h"
#include "testhome.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>

// A controller of the own storage that writes every request into a log; it creates
// documents through the manager and opens no editor.
class RecordingController : public IDocEditorsController
{
    Q_OBJECT
public:
    // The log is borrowed, not owned, and must outlive the controller. Several controllers share
    // one log, so it also shows the order in which they were called.
    RecordingController(const QString &name, const QList<qint64> &types, QStringList *log,
                        const StoragesSet &storages, DocEditorsControllersFactory *factory)
        : IDocEditorsController(storages, factory, nullptr), m_name(name), m_types(types), m_log(log)
    {
    }

    const QList<qint64> &supportedTypes() const override { return m_types; }
    void editDocumentProperties(BaseDocumentDescr &descr) override
    {
        m_log->append(QStringLiteral("%1 edit %2").arg(m_name).arg(descr.id));
    }
    void createDocument(BaseDocumentDescr &descr, bool showDialog, BaseData *data) override
    {
        // The fields are name, type, id, showDialog and whether data was passed. "stories create 7
        // -1 1 1" is a document of type 7 without an id, with the dialog wanted and data given.
        m_log->append(QStringLiteral("%1 create %2 %3 %4 %5")
                          .arg(m_name)
                          .arg(descr.type)
                          .arg(descr.id)
                          .arg(showDialog)
                          .arg(data != nullptr));
        // Only a document that has no id yet is stored. The manager writes the new id into descr,
        // which the caller holds by reference; the log line above was written earlier and
        // therefore still shows -1.
        if (descr.id == -1)
            storages().documentsManager->addObject(descr);
    }
    IDocEditor *createEditor(const BaseDocumentDescr &descr, QWidget *) override
    {
        // The entry in the log is the whole result. The null return means that no editor widget
        // comes into being.
        m_log->append(QStringLiteral("%1 open %2").arg(m_name).arg(descr.id));
        return nullptr;
    }

private:
    QString m_name;
    QList<qint64> m_types;
    QStringList *m_log;
};

class TestObjectsSyncronizer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openRoutesByType_data();
    void openRoutesByType();
    void unreadableOrUnknownEndsSilently_data();
    void unreadableOrUnknownEndsSilently();
    void missingControllerEndsSilently();
    void newWindowIgnoresDashboards();
    void createRoutesByType_data();
    void createRoutesByType();
    void editPropertiesRoutesByType();
    void bookmarkEditGoesToTheBookmarks();
    void webLinkOpensTheBookmarkDialog();
    void removalTakesTheSubtreeDeepestFirst();
    void removalEndsOnAParentCycle();
    void removalKeepsWhatCannotBeDeleted();
    void calendarNoteCancelledStillShowsNotes();
    void saveAlienDocument_data();
    void saveAlienDocument();
    void saveAlienDocumentFailures_data();
    void saveAlienDocumentFailures();

private:
    void build(bool withGraphics = true, ManagersFixture *fixture = nullptr);
    qint64 addDocument(qint64 type, qint64 parentId = -1, const QString &source = QString());
    int pageSignals() const;
    // Asks the SQL storage itself, not the manager. The result is false for a missing document and
    // also when the query fails, since both the return value and the flag must be true.
    bool exists(qint64 id)
    {
        bool found = false;
        return m_f->documentsSql.hasObject(id, found) && found;
    }

    // Declared ahead of the other members and so destroyed after them.
    TestHome m_home;
    std::unique_ptr<ManagersFixture> m_ownFixture;
    // Points at m_ownFixture or at a fixture lent to build(). A lent one stays the property of the
    // caller, and cleanup() merely forgets it.
    ManagersFixture *m_f = nullptr;
    std::unique_ptr<FixtureStoragesFactory> m_factory;
    std::unique_ptr<ObjectsListController> m_pane;
    std::unique_ptr<InetBookmarksController> m_bookmarks;
    std::unique_ptr<NotesController> m_notes;
    std::unique_ptr<CalendarControllerNoTodos> m_calendar;
    std::unique_ptr<DocEditorsTabWidget> m_docArea;
    std::unique_ptr<ObjectsSyncronizer> m_dispatcher;
    std::unique_ptr<QSignalSpy> m_editors, m_browser, m_notesShown, m_links;
    QStringList m_log;
};

void TestObjectsSyncronizer::init()
{
    m_log.clear();
}

// Releases in the reverse order of build(): the later objects hold plain pointers to the earlier
// ones, so a spy goes before the dispatcher, the dispatcher before the controllers, and the
// storages last. Qt Test calls this after a failed test too.
void TestObjectsSyncronizer::cleanup()
{
    m_editors.reset();
    m_browser.reset();
    m_notesShown.reset();
    m_links.reset();
    m_dispatcher.reset();
    m_docArea.reset();
    m_calendar.reset();
    m_notes.reset();
    m_bookmarks.reset();
    m_pane.reset();
    m_factory.reset();
    m_ownFixture.reset();
    m_f = nullptr;
}

// Builds the whole chain from storages to spies, each step using the raw pointers of the steps
// before. Without withGraphics nothing is registered for the types 6, 8 and 9.
void TestObjectsSyncronizer::build(bool withGraphics, ManagersFixture *fixture)
{
    if (fixture) {
        m_f = fixture;
    } else {
        m_ownFixture.reset(new ManagersFixture);
        m_f = m_ownFixture.get();
    }
    QVERIFY(m_f->isReady());
    m_factory.reset(new FixtureStoragesFactory(m_f));
    ObjectsListControllerSettings paneSettings;
    paneSettings.treeSettings.storages = m_factory->storages();
    paneSettings.treeSettings.documentTypes = {0, 1, 4, 5, 6, 7, 16, 17};
    paneSettings.treeSettings.categoryTypes = {0};
    m_pane.reset(new ObjectsListController(paneSettings));
    m_bookmarks.reset(new InetBookmarksController(m_factory.get(), nullptr, nullptr));
    NotesControllerSettings notesSettings;
    notesSettings.listSettings.storagesFactory = m_factory.get();
    m_notes.reset(new NotesController(notesSettings));
    CalendarControllerSettings calendarSettings;
    calendarSettings.storagesFactory = m_factory.get();
    m_calendar.reset(new CalendarControllerNoTodos(calendarSettings));
    m_dispatcher.reset(new ObjectsSyncronizer(m_pane.get(), m_bookmarks.get(), m_notes.get(),
                                              m_calendar.get(), m_factory.get()));
    m_docArea.reset(new DocEditorsTabWidget(m_factory.get(), nullptr, nullptr));
    // The recording controllers are both constructed with this factory and registered under the
    // same storage kind, so requests for own documents find them by type.
    DocEditorsControllersFactory *own =
        m_docArea->controllersFactory(DocEditorsTabWidget::OwnStorage);
    const StoragesSet storages = m_factory->storages();
    m_docArea->registerController(
        new RecordingController(QStringLiteral("stories"), {0, 1, 7, 17}, &m_log, storages, own),
        DocEditorsTabWidget::OwnStorage);
    if (withGraphics)
        m_docArea->registerController(
            new RecordingController(QStringLiteral("graphics"), {6, 8, 9}, &m_log, storages, own),
            DocEditorsTabWidget::OwnStorage);
    m_docArea->registerController(
        new RecordingController(QStringLiteral("iot"), {16}, &m_log, storages, own),
        DocEditorsTabWidget::OwnStorage);
    // The area is handed over only now, when its controllers are already registered.
    m_dispatcher->setDocEditorsTabWidget(m_docArea.get());
    // The spies are attached last, so signals emitted during the construction are not counted.
    m_editors.reset(new QSignalSpy(m_dispatcher.get(), &ObjectsSyncronizer::showEditors));
    m_browser.reset(new QSignalSpy(m_dispatcher.get(), &ObjectsSyncronizer::showBrowser));
    m_notesShown.reset(new QSignalSpy(m_dispatcher.get(), &ObjectsSyncronizer::showNotes));
    m_links.reset(new QSignalSpy(m_dispatcher.get(), &ObjectsSyncronizer::openLink));
}

// Stores a document through the manager and returns the id that the manager wrote into the
// descriptor, or -1 if it refused. Without a parentId the document gets the parent -1.
qint64 TestObjectsSyncronizer::addDocument(qint64 type, qint64 parentId, const QString &source)
{
    BaseDocumentDescr d;
    d.type = type;
    d.parentId = parentId;
    d.title = QStringLiteral("doc of type %1").arg(type);
    d.source = source;
    return m_f->documents.addObject(d) ? d.id : -1;
}

// The sum of all four spies. As counts cannot be negative, 0 proves that none of the signals was
// emitted.
int TestObjectsSyncronizer::pageSignals() const
{
    return m_editors->count() + m_browser->count() + m_notesShown->count() + m_links->count();
}

void TestObjectsSyncronizer::openRoutesByType_data()
{
    // "logged" is only the start of the expected entry, because the id is not known before the
    // document is stored. An empty string means that no editor controller may be called.
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<int>("browser");
    QTest::addColumn<int>("notes");
    QTest::newRow("text") << qint64(0) << "stories open" << 0 << 0;
    QTest::newRow("story class") << qint64(17) << "stories open" << 0 << 0;
    QTest::newRow("graphic") << qint64(6) << "graphics open" << 0 << 0;
    QTest::newRow("dashboard") << qint64(16) << "iot open" << 0 << 0;
    QTest::newRow("bookmark") << qint64(5) << "" << 1 << 0;
    QTest::newRow("note") << qint64(4) << "" << 0 << 1;
}

void TestObjectsSyncronizer::openRoutesByType()
{
    QFETCH(qint64, type);
    QFETCH(QString, logged);
    QFETCH(int, browser);
    QFETCH(int, notes);
    build();
    // Every row stores the address as its source, but only the bookmark row is expected to send it
    // on through openLink.
    const qint64 id = addDocument(type, -1, QStringLiteral("http://127.0.0.1/x"));
    emit m_pane->openObjectRequest(id, -1);
    // For the graphic row with the id 3 the log must be exactly "graphics open 3". Comparing the
    // whole list also rules out a second call.
    if (!logged.isEmpty())
        QCOMPARE(m_log, QStringList{logged + QStringLiteral(" %1").arg(id)});
    else
        QVERIFY(m_log.isEmpty());
    QCOMPARE(m_browser->count(), browser);
    QCOMPARE(m_notesShown->count(), notes);
    // A bookmark must give two signals, one to show the browser page and one with the address, so
    // both counts share one column.
    QCOMPARE(m_links->count(), browser);
    if (browser)
        QCOMPARE(m_links->at(0).at(0).toString(), QStringLiteral("http://127.0.0.1/x"));
    QCOMPARE(m_editors->count(), 0);   // the area shows itself
    // The opened document must be first in the list of recent ones, whichever page it went to. The
    // default -1 turns an empty list into a failed comparison.
    QCOMPARE(m_pane->lastOpenedDocuments().value(0, -1), id);
}

void TestObjectsSyncronizer::unreadableOrUnknownEndsSilently_data()
{
    QTest::addColumn<qint64>("type");
    QTest::newRow("unreadable") << qint64(-1);
    QTest::newRow("to-do list") << qint64(12);
    QTest::newRow("outside the table") << qint64(99);
}

void TestObjectsSyncronizer::unreadableOrUnknownEndsSilently()
{
    QFETCH(qint64, type);
    build();
    // The row with -1 stores nothing and asks for an id that the fresh storage does not hold. The
    // other rows store a real document whose type no registered controller supports.
    const qint64 id = type < 0 ? 4242 : addDocument(type);
    emit m_pane->openObjectRequest(id, -1);
    emit m_pane->openObjectInNewWindowRequest(id, -1);
    emit m_pane->editDocumentAttributesRequest(id);
    m_dispatcher->openBufferDocument(id);
    BaseDocumentDescr d;
    // Creation starts from a descriptor and not from an id, so the row without a document borrows
    // type 12 for this step.
    d.type = type < 0 ? 12 : type;
    emit m_pane->createDocumentRequest(d, nullptr);
    // The descriptor is passed by reference, and an id still at -1 shows that nothing stored it.
    QCOMPARE(d.id, qint64(-1));
    QVERIFY(m_log.isEmpty());
    QCOMPARE(pageSignals(), 0);
}

void TestObjectsSyncronizer::missingControllerEndsSilently()
{
    // With the graphics controller left out, types 6 and 9 have no taker. The empty log also
    // proves that the request does not fall through to one of the other two controllers.
    build(false);
    const qint64 id = addDocument(6);
    emit m_pane->editDocumentAttributesRequest(id);
    BaseDocumentDescr d;
    d.type = 9;
    emit m_pane->createDocumentRequest(d, nullptr);
    QCOMPARE(d.id, qint64(-1));
    QVERIFY(m_log.isEmpty());
    QCOMPARE(pageSignals(), 0);
}

// The dashboard must cause neither a call nor a page change. The text after it shows that the same
// signal does work, and that here showEditors is emitted, unlike with a plain open.
void TestObjectsSyncronizer::newWindowIgnoresDashboards()
{
    build();
    const qint64 dashboard = addDocument(16);
    emit m_pane->openObjectInNewWindowRequest(dashboard, -1);
    QVERIFY(m_log.isEmpty());
    QCOMPARE(m_editors->count(), 0);
    const qint64 text = addDocument(1);
    emit m_pane->openObjectInNewWindowRequest(text, -1);
    QCOMPARE(m_log, QStringList{QStringLiteral("stories open %1").arg(text)});
    QCOMPARE(m_editors->count(), 1);
}

void TestObjectsSyncronizer::createRoutesByType_data()
{
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QString>("controller");
    QTest::newRow("text") << qint64(7) << "stories";
    QTest::newRow("math") << qint64(9) << "graphics";
    QTest::newRow("dashboard") << qint64(16) << "iot";
}

void TestObjectsSyncronizer::createRoutesByType()
{
    QFETCH(qint64, type);
    QFETCH(QString, controller);
    build();
    BaseDocumentDescr d;
    d.type = type;
    d.id = 555;   // a preset id is dropped before routing
    RawData data("content");
    emit m_pane->createDocumentRequest(d, &data);
    // The -1 shows that 555 was gone before the controller was called. The two ones at the end are
    // the wanted dialog and the data passed along.
    QCOMPARE(m_log, QStringList{QStringLiteral("%1 create %2 -1 1 1").arg(controller).arg(type)});
    // Depends on that reset as well, since the recording controller stores only a descriptor whose
    // id is -1.
    QVERIFY(d.id >= 0);
    QCOMPARE(m_editors->count(), 1);
}

void TestObjectsSyncronizer::editPropertiesRoutesByType()
{
    build();
    const qint64 text = addDocument(0);
    const qint64 sensor = addDocument(8);
    const qint64 dashboard = addDocument(16);
    const qint64 note = addDocument(4);
    for (qint64 id : {text, sensor, dashboard, note})
        emit m_pane->editDocumentAttributesRequest(id);
    // Four requests but three entries: the note, asked for last, must not reach an editor
    // controller.
    QCOMPARE(m_log, (QStringList{QStringLiteral("stories edit %1").arg(text),
                                 QStringLiteral("graphics edit %1").arg(sensor),
                                 QStringLiteral("iot edit %1").arg(dashboard)}));
}

void TestObjectsSyncronizer::bookmarkEditGoesToTheBookmarks()
{
    build();
    const qint64 id = addDocument(5, -1, QStringLiteral("http://127.0.0.1/"));
    DialogAnswerer answerer;
    QString title;
    // The handler has to be in place before the request, because the dialog opens and closes while
    // the request is still running. The title is copied out here, as the dialog may be gone
    // afterwards.
    answerer.handle([&](QDialog *dialog) {
        title = dialog->windowTitle();
        dialog->reject();
    });
    emit m_pane->editDocumentAttributesRequest(id);
    QCOMPARE(title, QStringLiteral("Browser bookmark properties"));
}

void TestObjectsSyncronizer::webLinkOpensTheBookmarkDialog()
{
    build();
    DialogAnswerer answerer;
    QString title;
    answerer.handle([&](QDialog *dialog) {
        title = dialog->windowTitle();
        dialog->reject();
    });
    m_dispatcher->saveWebLink(QStringLiteral("http://127.0.0.1/link"));
    QCOMPARE(title, QStringLiteral("Browser bookmark properties"));
    QList<BaseDocumentDescr> all;
    QVERIFY(m_f->documents.getObjects(all));
    // Rejecting the dialog must leave no trace of the link in the storage.
    QVERIFY(all.isEmpty());
}

void TestObjectsSyncronizer::removalTakesTheSubtreeDeepestFirst()
{
    build();
    // The tree: a has the children b and d, and c lies below b. "other" stands outside it.
    const qint64 a = addDocument(1);
    const qint64 b = addDocument(1, a);
    const qint64 c = addDocument(1, b);
    const qint64 d = addDocument(1, a);
    const qint64 other = addDocument(1);
    QSignalSpy deleted(&m_f->documents, &IDocumentsStorageManager::objectDeleted);
    emit m_pane->removeDocumentRequest(a);
    QList<qint64> order;
    for (const QList<QVariant> &args : deleted)
        order << args.at(0).toLongLong();
    // Each child goes before its parent, so at no point is there a document whose parent is
    // already gone. Siblings go in the order in which they were added: b with its child c first,
    // then d, and a at the end.
    QCOMPARE(order, (QList<qint64>{c, b, d, a}));
    QVERIFY(exists(other));
}

void TestObjectsSyncronizer::removalEndsOnAParentCycle()
{
    build();
    const qint64 a = addDocument(1);
    const qint64 b = addDocument(1, a);
    const qint64 c = addDocument(1, b);
    BaseDocumentDescr top = m_f->localDocument(a);
    // The cycle can only be closed afterwards, because c has no id until a and b exist.
    top.parentId = c;   // a, b and c are each other's ancestors
    QVERIFY(m_f->documents.setObjectDescr(top));
    QSignalSpy deleted(&m_f->documents, &IDocumentsStorageManager::objectDeleted);
    emit m_pane->removeDocumentRequest(a);
    // Compared as a set, since a ring has no deepest member and therefore no order to demand. What
    // counts is that the walk ends and that all three are deleted.
    QSet<qint64> ids;
    for (const QList<QVariant> &args : deleted)
        ids << args.at(0).toLongLong();
    QCOMPARE(ids, (QSet<qint64>{a, b, c}));
    QList<BaseDocumentDescr> all;
    QVERIFY(m_f->documents.getObjects(all));
    QVERIFY(all.isEmpty());
}

void TestObjectsSyncronizer::removalKeepsWhatCannotBeDeleted()
{
    build();
    const qint64 a = addDocument(1);
    const qint64 b = addDocument(1, a);
    const qint64 c = addDocument(1, b);
    // The deepest child goes, the rest is refused.
    m_f->documentsLocal.faults().failOn(FaultyDocumentsStorage::DeleteObject,
                                        QStringLiteral("refused"), 1);
    // The order is c, b, a. The first deletion passes and that of b is refused; a must then remain
    // too, or b would be left without its parent.
    emit m_pane->removeDocumentRequest(a);
    // Switched off before the checks, so that they ask a storage without injected faults.
    m_f->documentsLocal.faults().clear();
    QVERIFY(!exists(c));
    QVERIFY(exists(b));
    QVERIFY(exists(a));
}

// The notes page must be shown once even though the dialog was cancelled, and no note may be
// stored.
void TestObjectsSyncronizer::calendarNoteCancelledStillShowsNotes()
{
    build();
    DialogAnswerer answerer;
    answerer.handle([](QDialog *dialog) { dialog->reject(); });
    m_calendar->onDateSelected(QDate(2026, 5, 3));
    m_calendar->createNoteAction()->trigger();
    QCOMPARE(m_notesShown->count(), 1);
    QList<BaseDocumentDescr> all;
    QVERIFY(m_f->documents.getObjects(all));
    QVERIFY(all.isEmpty());
}

void TestObjectsSyncronizer::saveAlienDocument_data()
{
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QString>("logged");
    QTest::newRow("text") << qint64(0) << "stories create 0 -1 1 1";
    QTest::newRow("story") << qint64(7) << "stories create 7 -1 1 1";
    QTest::newRow("story class") << qint64(17) << "stories create 17 -1 1 1";
    // The "stories" controller does support type 1, so an empty log here means that the dispatcher
    // itself turned the document down before choosing a controller.
    QTest::newRow("class of stories") << qint64(1) << "";
}

void TestObjectsSyncronizer::saveAlienDocument()
{
    QFETCH(qint64, type);
    QFETCH(QString, logged);
    OnlineService service;
    QVERIFY(service.isReady());
    // The document on the server has access 1, which the saved copy must not take over.
    const qint64 serverId = service.xml.add(
        FakeXmlService::Documents,
        {{"title", "public"}, {"types", QString::number(type)}, {"access", "1"}});
    service.xml.setContent(serverId, "<html>public</html>");
    build();
    m_dispatcher->saveAlienDocument(serverId);
    if (logged.isEmpty())
        QVERIFY(m_log.isEmpty());
    else
        QCOMPARE(m_log, QStringList{logged});
    QList<BaseDocumentDescr> all;
    QVERIFY(m_f->documents.getObjects(all));
    // The recording controller stores what it is asked to create, so one logged request means one
    // document and no request means an empty storage.
    QCOMPARE(all.size(), logged.isEmpty() ? 0 : 1);
    if (!all.isEmpty()) {
        // No category of the server may come along: the list is either empty or holds just -1.
        QVERIFY(all.first().categories.isEmpty() || all.first().categories == QList<qint64>{-1});
        QCOMPARE(all.first().access, 0);
    }
}

void TestObjectsSyncronizer::saveAlienDocumentFailures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("404") << "404";
    QTest::newRow("malformed") << "malformed";
    QTest::newRow("silent") << "silent";
}

void TestObjectsSyncronizer::saveAlienDocumentFailures()
{
    QFETCH(QString, fault);
    OnlineService service;
    QVERIFY(service.isReady());
    // No document with this id is added to the server, which is all the "404" row needs.
    qint64 serverId = 4242;
    if (fault == QLatin1String("malformed")) {
        serverId = service.xml.add(FakeXmlService::Documents, {{"title", "x"}, {"types", "0"}});
        // The record stays on the server and loses only its id field, so the request is answered
        // but the answer cannot be used.
        service.xml.removeField(FakeXmlService::Documents, serverId, QStringLiteral("id"));
    } else if (fault == QLatin1String("silent")) {
        serverId = service.xml.add(FakeXmlService::Documents, {{"title", "x"}, {"types", "0"}});
        // The server no longer answers, so saveAlienDocument() has to come back by itself for the
        // checks below to run.
        service.http.setSilent(true);
    }
    build();
    m_dispatcher->saveAlienDocument(serverId);
    // All three failures must look the same from outside: no controller called, no page shown,
    // nothing stored.
    QVERIFY(m_log.isEmpty());
    QCOMPARE(pageSignals(), 0);
    QList<BaseDocumentDescr> all;
    QVERIFY(m_f->documents.getObjects(all));
    QVERIFY(all.isEmpty());
}

QTEST_MAIN(TestObjectsSyncronizer)
#include "tst_objectssyncronizer.moc"
