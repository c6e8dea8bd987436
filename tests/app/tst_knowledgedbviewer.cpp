/*
 * Drives the knowledge databases page with button clicks and signals, over a real storages factory
 * and a fake HTTP service with two users. Tests with a user sign in first, then build the factory,
 * connect databases through its list storage and open rows in the viewer. The viewer asks for a
 * sync by a signal wired to the factory, whose log lines are gathered in a list. The factory
 * announces that a database's storages are about to go, and several tests check that the page has
 * let go of them by then. Viewer, factory, login and service are torn down in that order.
 */
#include "basecategorydescr.h"
#include "basedocumentdescr.h"
#include "dialoganswerer.h"
#include "documentdatakind.h"
#include "fakehttpservice.h"
#include "fakesigninservice.h"
#include "fakexmlservice.h"
#include "icategoriesstorage.h"
#include "icategoriesstoragemanager.h"
#include "idocumentsstoragemanager.h"
#include "knowledgedbviewer.h"
#include "mainmoduleresources.h"
#include "objectstree.h"
#include "readonlypath.h"
#include "testhome.h"
#include "zadeauth.h"
#include "zadeeditortranslator.h"
#include "zadestoragesfactory.h"
#include "zadetypesconfig.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

const char *const password = "secret";
const char *const ann = "ann@example.org";
const char *const bob = "bob@example.org";

// Two network users of one host; the XML interface answers the requests of either of them
// while signed in.
struct Service
{
    Service()
    {
        ready = http.listen();
        signIn.addUser(ann, password, 17);
        signIn.addUser(bob, password, 18);
        // Tokens are looked up at each request, so a user who signs out or in again is judged by
        // the current state. The empty check matters: without it a signed-out user's token would
        // turn the expected header into a bare "Bearer " that a request could match. The lambda
        // keeps this, so a Service must stay where it was built.
        xml.setAuthorizer([this](const FakeHttpRequest &r) {
            for (const char *user : {ann, bob}) {
                const QString token = signIn.tokenOf(user);
                if (!token.isEmpty() && r.header("Authorization") == "Bearer " + token.toUtf8())
                    return true;
            }
            return false;
        });
    }

    // The host is set before the login. True needs all three: the listener is up, the login was
    // accepted and the login object counts as online.
    bool signInUser(const char *email)
    {
        ZADEAuth &auth = ZADEAuth::instance();
        auth.setHost(signIn.hostUrl().toString());
        return ready
            && auth.loginNetworkUserChecked(signIn.hostUrl().toString(), email, password, false, false)
            && auth.isOnline();
    }

    // "METHOD /path" of every request to the XML interface.
    QStringList xmlRequests() const
    {
        QStringList lines;
        for (const FakeHttpRequest &r : http.requests()) {
            // Sign-in, sign-out and user-info calls go through the same HTTP service and are left
            // out by their paths.
            if (r.path.contains("sign_in") || r.path.contains("sign_out") || r.path.contains("user_info"))
                continue;
            lines << QString::fromUtf8(r.method) + QLatin1Char(' ') + r.path;
        }
        return lines;
    }

    // Must stay the first member: the two services below take its address when they are built, and
    // members are destroyed in reverse order, so they go before it.
    FakeHttpService http;
    FakeSignInService signIn{&http};
    FakeXmlService xml{&http};
    bool ready = false;
};

// The content of a document as plain bytes, for the one document type the test's service
// holds; the program's own kinds come with their modules.
class BytesKind final : public DocumentDataKind
{
public:
    BaseData *createData() const override { return new RawData; }
    // The chain stops at the first failure: data of another kind never opens the file, and a short
    // write counts as failed.
    bool write(ZADETypesConfig &, const BaseDocumentDescr &, BaseData *data, QPixmap &, QString &,
               const QString &filePath, QString &) override
    {
        auto *raw = dynamic_cast<RawData *>(data);
        QFile file(filePath);
        return raw && file.open(QIODevice::WriteOnly) && file.write(raw->data) == raw->data.size();
    }
    bool read(ZADETypesConfig &, const BaseDocumentDescr &, BaseData *data,
              const QString &filePath, QString &) override
    {
        auto *raw = dynamic_cast<RawData *>(data);
        QFile file(filePath);
        if (!raw || !file.open(QIODevice::ReadOnly))
            return false;
        raw->data = file.readAll();
        return true;
    }
    // Refuses every upload with an error, so a sync that tried to send a document could not pass
    // unnoticed.
    bool toServer(ZADETypesConfig &, const BaseDocumentDescr &, BaseData *, QByteArray &,
                  QByteArray &, QString &error) override
    {
        error = QStringLiteral("a knowledge database is never written");
        return false;
    }
    // Only the first byte array is kept as the document; the second is ignored, as this kind has
    // no extra data.
    bool fromServer(ZADETypesConfig &, const BaseDocumentDescr &, BaseData *data,
                    const QByteArray &content, const QByteArray &, QString &) override
    {
        auto *raw = dynamic_cast<RawData *>(data);
        if (!raw)
            return false;
        raw->data = content;
        return true;
    }
};

// The default of -100 tells a missing file or key from a stored 0. A value that is no number, such
// as "abc", reads as 0 through toInt().
int counterIn(const QString &folder)
{
    return QSettings(folder + QStringLiteral("/counter.ini"), QSettings::IniFormat)
        .value(QStringLiteral("counter"), -100)
        .toInt();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // The marker keeps a file that can't be opened from looking like an empty one when two
    // snapshots are compared.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Every file below the folder (relative path) with its bytes.
QMap<QString, QByteArray> filesUnder(const QString &folder)
{
    QMap<QString, QByteArray> files;
    // Hidden files count too, while empty folders leave no trace in the map. Two snapshots are
    // equal when the same relative paths hold the same bytes.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), fileBytes(path));
    }
    return files;
}

} // namespace

// The knowledge databases page over the real storages factory and the fake service on
// loopback: listing, opening as a tree, synchronising, disconnecting with the shared use
// counter, changes of user, and what it does with storages that cannot open.
class TestKnowledgeDbViewer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerMainModuleResources(); }
    void init();
    void cleanup();

    void formHasItsNamesAndTexts();
    void openedDatabaseIsSyncedIntoTheTreeAndOnlyRead();
    void twoUsersShareTheFolderUntilTheLastDisconnects();
    void disconnectLeavesThePageBeforeTheStackGoes();
    void userChangeLeavesThePageBeforeTheStacksGo();
    void failedOpenWarnsAndChangesNothing_data();
    void failedOpenWarnsAndChangesNothing();
    void damagedCounterReadsAsZero_data();
    void damagedCounterReadsAsZero();
    void unknownDatabaseFailsInTheSyncLog();
    void buttonsWithoutDatabaseDoNothing();
    void disconnectDuringSyncLeavesAtOnce();
    void titlesAreShownAsTyped();

private:
    void makeFactory();
    void makeViewer();
    qint64 addKnowledgeDatabase();
    bool connectDatabase(qint64 id, const QString &title);
    bool openRow(int row);
    // Failures are headings or red lines of the sync log.
    bool syncFailed() const
    {
        const QString log = m_syncLog.join(QLatin1Char('\n'));
        return log.contains(QLatin1String("<h2>")) || log.contains(QLatin1String("#dd0000"));
    }
    QString settings() const { return m_dir->path() + QStringLiteral("/settings/"); }
    QStackedWidget *contentSwitch() const { return m_viewer->findChild<QStackedWidget *>("contentSwitch"); }
    QTreeWidget *list() const { return m_viewer->findChild<QTreeWidget *>("knowDbList"); }
    QPushButton *button(const char *name) const { return m_viewer->findChild<QPushButton *>(name); }
    // The page is told by the object name of the current widget, so the order of pages in the
    // stack doesn't matter.
    bool onListPage() const { return contentSwitch()->currentWidget()->objectName() == "knowDbListWidget"; }

    // Declared in the order of dependence: should cleanup() not run, the viewer would still be
    // destroyed before the factory, and the folder last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Service> m_service;
    std::unique_ptr<ZADEStoragesFactory> m_factory;
    std::unique_ptr<KnowledgeDbViewer> m_viewer;
    QStringList m_syncLog;
    qint64 m_chapter = -1;
};

// Only the login, the folder and the service are prepared. Each test makes the factory and the
// viewer itself, because it signs in first and some tests replace the factory or lock its folder
// before there is a page.
void TestKnowledgeDbViewer::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    ZADEAuth::resetInstance();
    ZADEAuth &auth = ZADEAuth::instance();
    auth.setTransferTimeout(3000);
    auth.setUsersRoot(m_dir->path() + QStringLiteral("/users/"));
    m_service.reset(new Service);
    QVERIFY(m_service->ready);
    m_syncLog.clear();
}

// The translator is shared by the whole program, so a locale set by one test is undone here. The
// viewer holds a pointer to the factory and goes first; the service stays until the login object
// is gone, and the folder outlives everything that has files in it.
void TestKnowledgeDbViewer::cleanup()
{
    ZADEEditorTranslator::instance()->reset();
    m_viewer.reset();
    m_factory.reset();
    ZADEAuth::resetInstance();
    m_service.reset();
    m_dir.reset();
}

void TestKnowledgeDbViewer::makeFactory()
{
    // Called a second time within a test, this acts as a new run of the program: a fresh factory
    // over the same settings folder.
    m_factory.reset(new ZADEStoragesFactory(settings()));
    m_factory->setOnline(true);
    connect(m_factory.get(), &ZADEStoragesFactory::writeToSyncLog, this,
            [this](const QString &html) { m_syncLog << html; });
}

void TestKnowledgeDbViewer::makeViewer()
{
    ObjectsListControllerSettings s;
    // The lists include document type 1 and category type 2, which addKnowledgeDatabase() gives to
    // its documents and its root category.
    s.treeSettings.documentTypes = {0, 1};
    s.treeSettings.categoryTypes = {0, 2};
    // The pane's own storages are never shown here.
    s.treeSettings.storages = m_factory->storages();
    m_viewer.reset(new KnowledgeDbViewer(m_factory.get(), s));
    // The main window's part: it has the database synchronised.
    connect(m_viewer.get(), &KnowledgeDbViewer::syncKnowDb, m_factory.get(),
            &ZADEStoragesFactory::syncKnowledgeDatabase);
    m_viewer->show();
}

// A knowledge database on the service: a type-2 category with a sub-category, a document in
// each.
qint64 TestKnowledgeDbViewer::addKnowledgeDatabase()
{
    FakeXmlService &xml = m_service->xml;
    // The root comes first, because the chapter and the documents refer to the ids the service
    // hands out. That id is also what the caller gets back.
    const qint64 database = xml.add(FakeXmlService::Categories, {{"title", "Encyclopedia"}, {"types", "2"}});
    m_chapter = xml.add(FakeXmlService::Categories,
                        {{"title", "Chapter"}, {"category-id", QString::number(database)}});
    const qint64 article = xml.add(FakeXmlService::Documents,
                                   {{"title", "Article"}, {"types", "1"},
                                    {"categories-ids", QString::number(m_chapter)}, {"unsorted", "0"}});
    xml.setContent(article, "<p>knowledge</p>");
    // Hangs directly on the database itself, while the article sits one level down in the chapter,
    // so a sync has to cover both depths.
    const qint64 preface = xml.add(FakeXmlService::Documents,
                                   {{"title", "Preface"}, {"types", "1"},
                                    {"categories-ids", QString::number(database)}, {"unsorted", "0"}});
    xml.setContent(preface, "<p>first</p>");
    return database;
}

// As the main window connects a database: its descriptor goes into the user's list.
bool TestKnowledgeDbViewer::connectDatabase(qint64 id, const QString &title)
{
    BaseCategoryDescr descr;
    descr.id = id;
    descr.title = title;
    descr.type = ZADEStoragesFactory::knowledgeDatabaseType;
    // Adding the descriptor is the whole act of connecting: the tests find the use counter raised
    // and the new row in the list right afterwards.
    if (!m_factory->knowDbListStorage()->addObject(descr))
        return false;
    // The stack is built now, on the program's own types table.
    if (auto *types = qobject_cast<ZADETypesConfig *>(m_factory->knowDbTypesConfig(id)))
        types->setDataKind(1, std::make_unique<BytesKind>());
    // Reached even when no types table could be had. The read-only case depends on this: the
    // database is in the list, though its storages could not be created.
    return true;
}

// Sends the list's own double-click signal and tells by the page whether the database opened. A
// row out of range gives false without any signal.
bool TestKnowledgeDbViewer::openRow(int row)
{
    QTreeWidgetItem *item = list()->topLevelItem(row);
    if (!item)
        return false;
    emit list()->itemDoubleClicked(item, 0);
    return !onListPage();
}

void TestKnowledgeDbViewer::formHasItsNamesAndTexts()
{
    makeFactory();
    makeViewer();
    QCOMPARE(m_viewer->windowTitle(), QStringLiteral("Form"));
    for (const char *name : {"verticalLayout", "verticalLayout_2", "verticalLayout_3",
                             "horizontalLayout", "horizontalLayout_2"})
        QVERIFY2(m_viewer->findChild<QLayout *>(name), name);
    for (const char *name : {"knowDbListWidget", "treeAndButtonWidget", "buttons", "widget"})
        QVERIFY2(m_viewer->findChild<QWidget *>(name), name);
    for (const char *name : {"knowDbList", "catsTree", "docsTree"}) {
        auto *tree = m_viewer->findChild<QTreeWidget *>(name);
        QVERIFY2(tree && tree->isHeaderHidden(), name);
        // "1" is the text of a tree header that nobody has set.
        QCOMPARE(tree->headerItem()->text(0), QStringLiteral("1"));
    }
    QCOMPARE(m_viewer->findChild<QLabel *>("knowDbTitle")->text(), QStringLiteral("knowDbTitle"));
    QCOMPARE(button("backBtn")->text(), QStringLiteral("Select database"));
    QCOMPARE(button("syncBtn")->text(), QStringLiteral("Syncronize"));
    QCOMPARE(button("delBtn")->text(), QStringLiteral("Disconnect"));
    for (const char *name : {"backBtn", "syncBtn", "delBtn"})
        QCOMPARE(button(name)->property("styleExButton"), QVariant(true));
    QVERIFY(onListPage());
    // Before a database is opened the page offers no storages, so a caller has to expect a null
    // manager here.
    QVERIFY(!m_viewer->currentStorages().documentsManager);

    // The wrong text has to be overwritten by the event, which proves that the texts are set again
    // and not merely left from construction.
    button("syncBtn")->setText(QStringLiteral("stale"));
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(m_viewer.get(), &change);
    QCOMPARE(button("syncBtn")->text(), QStringLiteral("Syncronize"));

    // Setting the locale is followed by the same event once more, and the buttons must now take
    // their Russian texts. cleanup() puts the locale back.
    ZADEEditorTranslator::instance()->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    QApplication::sendEvent(m_viewer.get(), &change);
    QCOMPARE(button("backBtn")->text(), QStringLiteral("Выбрать базу"));
    QCOMPARE(button("syncBtn")->text(), QStringLiteral("Синхронизировать"));
    QCOMPARE(button("delBtn")->text(), QStringLiteral("Отключить"));
}

void TestKnowledgeDbViewer::openedDatabaseIsSyncedIntoTheTreeAndOnlyRead()
{
    QVERIFY(m_service->signInUser(ann));
    const qint64 id = addKnowledgeDatabase();
    makeFactory();
    makeViewer();
    QCOMPARE(list()->topLevelItemCount(), 0);
    QVERIFY(connectDatabase(id, QStringLiteral("Encyclopedia")));
    QCOMPARE(list()->topLevelItemCount(), 1);
    QCOMPARE(list()->topLevelItem(0)->text(0), QStringLiteral("Encyclopedia"));
    // The id kept with the row is what ties it to its database; titles may repeat.
    QCOMPARE(list()->topLevelItem(0)->data(0, Qt::UserRole).toLongLong(), id);

    QVERIFY(openRow(0));
    QCOMPARE(m_viewer->currentKnowDbId(), id);
    QCOMPARE(m_viewer->findChild<QLabel *>("knowDbTitle")->text(), QStringLiteral("Encyclopedia"));
    // Page, tree and factory must speak of the same managers, or the tree would show one set of
    // storages while another is synchronised.
    QCOMPARE(m_viewer->currentStorages().documentsManager, m_factory->knowDbDocumentsManager(id));
    QCOMPARE(m_viewer->objectsTree()->knowDbId(), id);
    QVERIFY(m_viewer->objectsTree()->settings().storages.categoriesManager
            == m_factory->knowDbCategoriesManager(id));

    // Forgets the requests made so far, so that the check for reading requests below sees the sync
    // alone.
    m_service->http.clearLog();
    QSignalSpy syncs(m_viewer.get(), &KnowledgeDbViewer::syncKnowDb);
    // The whole sync runs inside this click, as the signal is connected directly to the factory.
    // That is why the results can be checked without waiting.
    QTest::mouseClick(button("syncBtn"), Qt::LeftButton);
    QCOMPARE(syncs.count(), 1);
    QCOMPARE(syncs.first().first().toLongLong(), id);
    QVERIFY(!syncFailed());

    QList<BaseDocumentDescr> documents;
    QVERIFY(m_factory->knowDbDocumentsManager(id)->getObjects(documents));
    QCOMPARE(documents.size(), 2);
    for (const BaseDocumentDescr &descr : qAsConst(documents)) {
        ObjectsTreeDocumentNode *node = m_viewer->objectsTree()->documentNode(descr.id);
        QVERIFY2(node, qPrintable(descr.title));
    }
    QList<BaseCategoryDescr> categories;
    QVERIFY(m_factory->knowDbCategoriesManager(id)->getObjects(categories));
    // The root category counts as well: Encyclopedia and Chapter make two.
    QCOMPARE(categories.size(), 2);
    for (const BaseCategoryDescr &descr : qAsConst(categories))
        QVERIFY2(m_viewer->objectsTree()->categoryNode(descr.id), qPrintable(descr.title));
    QVERIFY(m_viewer->findChild<QTreeWidget *>("catsTree")->topLevelItemCount() > 0);

    // A knowledge database is only read from the service.
    const QStringList requests = m_service->xmlRequests();
    QVERIFY(!requests.isEmpty());
    // Any other method, such as a POST or PUT, would mean that the sync tried to change the
    // service.
    for (const QString &line : requests)
        QVERIFY2(line.startsWith(QLatin1String("GET ")) || line.startsWith(QLatin1String("HEAD ")),
                 qPrintable(line));

    // A document opened in the tree is asked for with its database.
    QSignalSpy opened(m_viewer.get(), &KnowledgeDbViewer::openDocument);
    // The tree knows only the document's id; the page adds the id of the open database when it
    // passes the request on.
    emit m_viewer->objectsTree()->documentOpened(documents.first().id);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.first().at(0).toLongLong(), documents.first().id);
    QCOMPARE(opened.first().at(1).toLongLong(), id);

    QTest::mouseClick(button("backBtn"), Qt::LeftButton);
    QVERIFY(onListPage());
    QCOMPARE(m_viewer->currentKnowDbId(), qint64(-1));
    QVERIFY(!m_viewer->objectsTree()->settings().storages.documentsManager);
    // A signal from the tree with no database open must be dropped, so the count stays at the 1
    // from before.
    emit m_viewer->objectsTree()->documentOpened(documents.first().id);
    QCOMPARE(opened.count(), 1);
}

// Follows the use counter of one shared folder: ann connects (1), bob connects (2), bob
// disconnects (1), ann disconnects, and with the last user the folder is deleted.
void TestKnowledgeDbViewer::twoUsersShareTheFolderUntilTheLastDisconnects()
{
    QVERIFY(m_service->signInUser(ann));
    const qint64 id = addKnowledgeDatabase();
    makeFactory();
    makeViewer();
    const QString folder = m_factory->knowledgeDatabaseFolder(id);
    QVERIFY(connectDatabase(id, QStringLiteral("Encyclopedia")));
    QCOMPARE(counterIn(folder), 1);
    QVERIFY(openRow(0));
    QTest::mouseClick(button("syncBtn"), Qt::LeftButton);

    // The main window's change of user: the factory first, then the page.
    ZADEAuth::instance().logout();
    QVERIFY(m_service->signInUser(bob));
    // The factory's change of user is enough to bring the page back to the list; the rows of the
    // new user are read by onKnowDbChanged() below.
    m_factory->updateStoragesPaths();
    QVERIFY(onListPage());
    QCOMPARE(m_viewer->currentKnowDbId(), qint64(-1));
    m_viewer->onKnowDbChanged();
    QCOMPARE(list()->topLevelItemCount(), 0);

    // Another title for the same id shows that each user has a list of their own, although the
    // stored copy is shared.
    QVERIFY(connectDatabase(id, QStringLiteral("Bob's encyclopedia")));
    QCOMPARE(counterIn(folder), 2);
    QCOMPARE(list()->topLevelItemCount(), 1);
    QCOMPARE(list()->topLevelItem(0)->text(0), QStringLiteral("Bob's encyclopedia"));
    // The copy ann synchronised is there for bob at once.
    QVERIFY(openRow(0));
    QList<BaseDocumentDescr> documents;
    QVERIFY(m_factory->knowDbDocumentsManager(id)->getObjects(documents));
    // Bob has not synchronised anything, so both documents come from the copy in the shared
    // folder.
    QCOMPARE(documents.size(), 2);
    QVERIFY(m_viewer->objectsTree()->documentNode(documents.first().id));

    QTest::mouseClick(button("delBtn"), Qt::LeftButton);
    QVERIFY(onListPage());
    QCOMPARE(list()->topLevelItemCount(), 0);
    // Bob's disconnection takes the count from 2 to 1, so the folder has to stay for ann, while
    // his own storages are closed.
    QVERIFY(QFileInfo::exists(folder));
    QCOMPARE(counterIn(folder), 1);
    QVERIFY(m_factory->knowledgeDatabaseIds().isEmpty());

    ZADEAuth::instance().logout();
    QVERIFY(m_service->signInUser(ann));
    m_factory->updateStoragesPaths();
    m_viewer->onKnowDbChanged();
    QCOMPARE(list()->topLevelItemCount(), 1);
    QCOMPARE(list()->topLevelItem(0)->text(0), QStringLiteral("Encyclopedia"));
    QVERIFY(openRow(0));
    QTest::mouseClick(button("delBtn"), Qt::LeftButton);
    QVERIFY(onListPage());
    QCOMPARE(list()->topLevelItemCount(), 0);
    // This time the count falls from 1 to 0, and the folder goes with its last user.
    QVERIFY(!QFileInfo::exists(folder));
}

void TestKnowledgeDbViewer::disconnectLeavesThePageBeforeTheStackGoes()
{
    QVERIFY(m_service->signInUser(ann));
    const qint64 id = addKnowledgeDatabase();
    makeFactory();
    makeViewer();
    QVERIFY(connectDatabase(id, QStringLiteral("Encyclopedia")));
    QVERIFY(openRow(0));
    QTest::mouseClick(button("syncBtn"), Qt::LeftButton);

    // What the page still held at the moment its managers were destroyed.
    bool destroyed = false;
    // Starts from values the checks would reject: 0 is not -1, and this is not null. If the
    // handler never ran, or found the page still in use, the test fails.
    qint64 shownId = 0;
    void *treeManager = this;
    // Runs inside the manager's destructor, in the middle of the disconnection, and so sees the
    // page exactly as it is when the storages go. The locals it refers to are still alive, because
    // the click returns within this test.
    connect(m_factory->knowDbDocumentsManager(id), &QObject::destroyed, this, [&] {
        destroyed = true;
        shownId = m_viewer->currentKnowDbId();
        treeManager = m_viewer->objectsTree()->settings().storages.documentsManager;
    });
    // The ids are read now, since the manager can't be asked any more after the disconnection.
    QList<BaseDocumentDescr> documents;
    QVERIFY(m_factory->knowDbDocumentsManager(id)->getObjects(documents));
    QVERIFY(!documents.isEmpty());
    QTest::mouseClick(button("delBtn"), Qt::LeftButton);
    QVERIFY(destroyed);
    QCOMPARE(shownId, qint64(-1));
    QCOMPARE(treeManager, nullptr);
    QVERIFY(onListPage());
    // The tree works on, over nothing, once the stack is gone.
    QTest::mouseClick(button("syncBtn"), Qt::LeftButton);
    // A refresh after the storages are gone has to work on null managers and must not bring back
    // nodes of the old documents.
    m_viewer->objectsTree()->refresh(true, false);
    QVERIFY(!m_viewer->objectsTree()->documentNode(documents.first().id));
}

void TestKnowledgeDbViewer::userChangeLeavesThePageBeforeTheStacksGo()
{
    QVERIFY(m_service->signInUser(ann));
    const qint64 id = addKnowledgeDatabase();
    makeFactory();
    makeViewer();
    QVERIFY(connectDatabase(id, QStringLiteral("Encyclopedia")));
    QVERIFY(openRow(0));
    QTest::mouseClick(button("syncBtn"), Qt::LeftButton);

    // The factory has to announce the end of the storages once, with the database's id; the page
    // can leave them only if it hears of it in time.
    QSignalSpy announced(m_factory.get(), &IStoragesFactory::knowDbStoragesDestroying);
    bool destroyed = false;
    qint64 shownId = 0;
    void *treeManager = this;
    // Watches the categories manager, where the disconnect test watches the documents manager.
    connect(m_factory->knowDbCategoriesManager(id), &QObject::destroyed, this, [&] {
        destroyed = true;
        shownId = m_viewer->currentKnowDbId();
        treeManager = m_viewer->objectsTree()->settings().storages.categoriesManager;
    });
    ZADEAuth::instance().logout();
    QVERIFY(m_service->signInUser(bob));
    m_factory->updateStoragesPaths();
    QVERIFY(destroyed);
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.first().first().toLongLong(), id);
    QCOMPARE(shownId, qint64(-1));
    QCOMPARE(treeManager, nullptr);
    QVERIFY(onListPage());
    // Before the main window gets to the page, the buttons find nothing to work on.
    QSignalSpy syncs(m_viewer.get(), &KnowledgeDbViewer::syncKnowDb);
    // The old row may still be in the list, but no database is open, so neither button may send or
    // delete anything.
    QTest::mouseClick(button("syncBtn"), Qt::LeftButton);
    QTest::mouseClick(button("delBtn"), Qt::LeftButton);
    QCOMPARE(syncs.count(), 0);
    m_viewer->onKnowDbChanged();
    QCOMPARE(list()->topLevelItemCount(), 0);
}

// The reason is looked for both in the warning shown to the user and in the factory's last error.
void TestKnowledgeDbViewer::failedOpenWarnsAndChangesNothing_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only settings folder") << true << QStringLiteral("can't create storage folder");
    QTest::newRow("damaged db.sqlite") << false << QStringLiteral("can't open database");
}

void TestKnowledgeDbViewer::failedOpenWarnsAndChangesNothing()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    QVERIFY(m_service->signInUser(ann));
    const qint64 id = addKnowledgeDatabase();
    makeFactory();
    const QString folder = m_factory->knowledgeDatabaseFolder(id);
    const QString damaged = folder + QStringLiteral("/Documents/db.sqlite");
    // The length takes in the two control bytes: 24 characters, a line break and 2 bytes make 27.
    const QByteArray garbage("this was a database once\n\x01\x02", 27);
    std::unique_ptr<ReadOnlyPath> locked;
    if (readOnly) {
        // The folder has to exist before it can be locked. It stays empty, which is checked at the
        // end.
        QVERIFY(QDir().mkpath(settings() + QStringLiteral("hosts")));
        locked.reset(new ReadOnlyPath(settings() + QStringLiteral("hosts")));
        if (!locked->isActive())
            QSKIP("the settings folder cannot be made read-only here");
        QVERIFY(connectDatabase(id, QStringLiteral("Encyclopedia")));
    } else {
        QVERIFY(connectDatabase(id, QStringLiteral("Encyclopedia")));
        // A later run finds the file damaged.
        m_factory.reset();
        // The first factory is gone by now, so its database is closed before the file is
        // overwritten.
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(garbage), qint64(garbage.size()));
        file.close();
        makeFactory();
    }
    // The database is in the list, but its storages are not open: they failed in the read-only
    // case, and the new factory has not tried yet in the other.
    QVERIFY(m_factory->knowledgeDatabaseIds().isEmpty());
    makeViewer();
    QCOMPARE(list()->topLevelItemCount(), 1);
    // Taken just before the attempt, so that any file created, changed or deleted by the failed
    // opening shows up in the comparison below.
    const QMap<QString, QByteArray> before = filesUnder(settings() + QStringLiteral("hosts"));

    DialogAnswerer answerer;
    // The answer is arranged beforehand, because a modal message box would hold up openRow() until
    // somebody presses its button.
    answerer.pressButton(QMessageBox::Ok);
    QVERIFY(!openRow(0));
    QVERIFY(answerer.waitUntilAnswered());
    QCOMPARE(answerer.unexpectedCount(), 0);
    QCOMPARE(answerer.lastSeen().className, QStringLiteral("QMessageBox"));
    QVERIFY2(answerer.lastSeen().text.contains(reason), qPrintable(answerer.lastSeen().text));
    QVERIFY(m_factory->knowDbLastError().contains(reason));
    QVERIFY(onListPage());
    QCOMPARE(m_viewer->currentKnowDbId(), qint64(-1));
    QVERIFY(!m_viewer->objectsTree()->settings().storages.documentsManager);
    QVERIFY(m_factory->knowledgeDatabaseIds().isEmpty());
    QCOMPARE(list()->topLevelItemCount(), 1);
    QCOMPARE(filesUnder(settings() + QStringLiteral("hosts")), before);

    if (readOnly) {
        QVERIFY(QDir(settings() + QStringLiteral("hosts")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    } else {
        QCOMPARE(fileBytes(damaged), garbage);
        // A failed opening is no disconnection, so the use counter keeps the 1 it got from
        // connecting.
        QCOMPARE(counterIn(folder), 1);
    }
}

void TestKnowledgeDbViewer::damagedCounterReadsAsZero_data()
{
    QTest::addColumn<QByteArray>("counter");   // empty: no counter.ini
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("abc") << QByteArray("abc");
    QTest::newRow("-3") << QByteArray("-3");
    QTest::newRow("0") << QByteArray("0");
}

// A good count of 1 falls to 0 at disconnection and the folder is deleted. A missing or damaged
// one is taken as 0, so there is no last user to remove: the folder stays and the counter reads 0,
// never -1 or -4.
void TestKnowledgeDbViewer::damagedCounterReadsAsZero()
{
    QFETCH(QByteArray, counter);
    QVERIFY(m_service->signInUser(ann));
    const qint64 id = addKnowledgeDatabase();
    makeFactory();
    makeViewer();
    const QString folder = m_factory->knowledgeDatabaseFolder(id);
    const QString counterPath = folder + QStringLiteral("/counter.ini");
    QVERIFY(connectDatabase(id, QStringLiteral("Encyclopedia")));
    // Fails if connecting wrote no counter, so each row really starts from a file that was there
    // and then went missing or bad.
    QVERIFY(QFile::remove(counterPath));
    if (!counter.isEmpty()) {
        QFile file(counterPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // QSettings keeps keys without a group under [General], so this is the entry that
        // counterIn() and the factory look up as "counter".
        file.write("[General]\ncounter=" + counter + "\n");
    }

    QVERIFY(openRow(0));
    QTest::mouseClick(button("delBtn"), Qt::LeftButton);
    QVERIFY(onListPage());
    QVERIFY(QFileInfo::exists(folder));
    QCOMPARE(counterIn(folder), 0);

    // Connected again, the count starts over from 0 and the one disconnection removes it.
    QVERIFY(connectDatabase(id, QStringLiteral("Encyclopedia")));
    QCOMPARE(counterIn(folder), 1);
    QVERIFY(openRow(0));
    QTest::mouseClick(button("delBtn"), Qt::LeftButton);
    QVERIFY(!QFileInfo::exists(folder));
}

void TestKnowledgeDbViewer::unknownDatabaseFailsInTheSyncLog()
{
    QVERIFY(m_service->signInUser(ann));
    addKnowledgeDatabase();
    makeFactory();
    makeViewer();
    // The service never gave out this id. Connecting and opening still work, since both need only
    // the local storages; the error has to come from the sync.
    QVERIFY(connectDatabase(987654, QStringLiteral("Gone")));
    QVERIFY(openRow(0));
    const int categoriesBefore = m_viewer->findChild<QTreeWidget *>("catsTree")->topLevelItemCount();
    QTest::mouseClick(button("syncBtn"), Qt::LeftButton);
    QVERIFY(syncFailed());
    // A failed sync must leave the tree as it was, and the page stays on the database so that the
    // user can try again.
    QCOMPARE(m_viewer->findChild<QTreeWidget *>("catsTree")->topLevelItemCount(), categoriesBefore);
    QList<BaseDocumentDescr> documents;
    QVERIFY(m_factory->knowDbDocumentsManager(987654)->getObjects(documents));
    QVERIFY(documents.isEmpty());
    QCOMPARE(m_viewer->currentKnowDbId(), qint64(987654));
}

void TestKnowledgeDbViewer::buttonsWithoutDatabaseDoNothing()
{
    QVERIFY(m_service->signInUser(ann));
    const qint64 id = addKnowledgeDatabase();
    makeFactory();
    makeViewer();
    QVERIFY(connectDatabase(id, QStringLiteral("Encyclopedia")));
    const QString folder = m_factory->knowledgeDatabaseFolder(id);
    QSignalSpy syncs(m_viewer.get(), &KnowledgeDbViewer::syncKnowDb);
    // Watches the list of databases itself: a disconnection would show up as a deleted entry even
    // if the page had not redrawn its rows.
    QSignalSpy deleted(m_factory->knowDbListStorage(), &ICategoriesStorage::objectDeleted);
    QTest::mouseClick(button("syncBtn"), Qt::LeftButton);
    QTest::mouseClick(button("delBtn"), Qt::LeftButton);
    QCOMPARE(syncs.count(), 0);
    QCOMPARE(deleted.count(), 0);
    QCOMPARE(list()->topLevelItemCount(), 1);
    // Still the 1 from connecting, so the click on the disconnect button did not touch the counter
    // either.
    QCOMPARE(counterIn(folder), 1);
    QVERIFY(onListPage());
    QCOMPARE(m_viewer->findChild<QTreeWidget *>("docsTree")->topLevelItemCount(), 0);
    // A row with no item under the pointer opens nothing either.
    m_viewer->onKnowDbListDClicked(nullptr);
    QVERIFY(onListPage());
}

void TestKnowledgeDbViewer::disconnectDuringSyncLeavesAtOnce()
{
    QVERIFY(m_service->signInUser(ann));
    const qint64 id = addKnowledgeDatabase();
    makeFactory();
    makeViewer();
    QVERIFY(connectDatabase(id, QStringLiteral("Encyclopedia")));
    const QString folder = m_factory->knowledgeDatabaseFolder(id);
    QVERIFY(openRow(0));

    bool clicked = false;
    bool leftAtOnce = false;
    bool stackKept = false;
    // Log lines arrive in the middle of the sync, which makes them the place to press the button
    // while the factory is still working. The flag is set before the click, so log lines written
    // during the click, or later in the sync, do not press it again.
    connect(m_factory.get(), &ZADEStoragesFactory::writeToSyncLog, this, [&](const QString &html) {
        if (clicked || !html.contains(QLatin1String("checkServerObject: ")))
            return;
        clicked = true;
        QTest::mouseClick(button("delBtn"), Qt::LeftButton);
        leftAtOnce = onListPage() && m_viewer->currentKnowDbId() == -1
            && !m_viewer->objectsTree()->settings().storages.documentsManager;
        // The factory must not destroy storages that its running sync still uses: the page leaves
        // at once, yet the database is still listed as open at this moment.
        stackKept = m_factory->knowledgeDatabaseIds().contains(id);
    });
    QTest::mouseClick(button("syncBtn"), Qt::LeftButton);
    QVERIFY(clicked);
    QVERIFY(leftAtOnce);
    QVERIFY(stackKept);
    // Once the sync has returned, the postponed work is done: the storages are closed, and the
    // folder of the only user is deleted.
    QVERIFY(m_factory->knowledgeDatabaseIds().isEmpty());
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(list()->topLevelItemCount(), 0);
    QVERIFY(onListPage());
}

void TestKnowledgeDbViewer::titlesAreShownAsTyped()
{
    QVERIFY(m_service->signInUser(ann));
    makeFactory();
    makeViewer();
    const QString markup = QStringLiteral("<b>Bold</b> & <i>co</i>");
    // Two databases share one title, so they can be told apart by their ids only.
    QVERIFY(connectDatabase(501, markup));
    QVERIFY(connectDatabase(502, markup));
    QVERIFY(connectDatabase(503, QStringLiteral("Plain")));
    QCOMPARE(list()->topLevelItemCount(), 3);
    QSet<qint64> ids;
    int withMarkup = 0;
    for (int row = 0; row < 3; ++row) {
        QTreeWidgetItem *item = list()->topLevelItem(row);
        ids.insert(item->data(0, Qt::UserRole).toLongLong());
        withMarkup += item->text(0) == markup ? 1 : 0;
    }
    // As a set, because the order of the rows is not part of the check.
    QCOMPARE(ids, (QSet<qint64>{501, 502, 503}));
    QCOMPARE(withMarkup, 2);

    int row = 0;
    // Ends for certain, as two rows with this title were counted above.
    while (list()->topLevelItem(row)->text(0) != markup)
        ++row;
    QVERIFY(openRow(row));
    auto *title = m_viewer->findChild<QLabel *>("knowDbTitle");
    QCOMPARE(title->text(), markup);
    // With its default format a QLabel would take the tags as rich text and show a bold word; as
    // plain text it shows them as they were typed.
    QCOMPARE(title->textFormat(), Qt::PlainText);
}

LUMENHALL_TEST_MAIN(TestKnowledgeDbViewer)
#include "tst_knowledgedbviewer.moc"
