/*
 * Runs the storages factory as the application would: a test logs a user in through ZADEAuth,
 * builds the factory over a temporary settings folder, lets it synchronise, and compares the local
 * managers, the fake service and the log lines. The service and the authorization singleton must
 * be ready before logIn(), and the factory must exist before connectKnowledgeDatabase(). Log and
 * status signals are collected in m_lines and m_statuses. Tests that interrupt a run do it from
 * slots on those signals, which are called while the run is still on the stack.
 */
#include "basecategorydescr.h"
#include "diskdocumentsstoragemanager.h"
#include "diskcategoriesstoragemanager.h"
#include "diskfilesstoragemanager.h"
#include "fakehttpservice.h"
#include "fakesigninservice.h"
#include "fakexmlservice.h"
#include "icategoriesstorage.h"
#include "messagecapture.h"
#include "testhome.h"
#include "testtypesconfig.h"
#include "zadeauth.h"
#include "zadestoragesfactory.h"
#include "zadestoragesupgrade.h"
#include "zadetypesconfig.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Known to both sides: Service registers this user with the fake sign-in, and signInUser() logs in
// with the same pair.
const char *const email = "ann@example.org";
const char *const password = "secret";

enum UserKind { Nobody, LocalUser, ExternalUser, NetworkUser };

// The service's sign-in and XML interface on loopback; its XML interface answers only
// requests that carry the signed-in user's bearer token.
struct Service
{
    // The authorizer captures this, so a Service must stay at one address; the test class holds it
    // through a unique_ptr.
    Service()
    {
        ready = http.listen();
        signIn.addUser(email, password, 17);
        xml.setAuthorizer([this](const FakeHttpRequest &r) {
            // The token is looked up for each request, so the check follows a later sign-in or
            // sign-out. The empty case is refused separately: otherwise a bare "Bearer " header
            // would equal the expected text while nobody is signed in.
            const QString token = signIn.tokenOf(email);
            return !token.isEmpty() && r.header("Authorization") == "Bearer " + token.toUtf8();
        });
    }

    // False when the server never started listening, when the login fails, or when the login
    // succeeds but leaves the authorization offline, which would make the later synchronisation
    // tests meaningless.
    bool signInUser()
    {
        ZADEAuth &auth = ZADEAuth::instance();
        auth.setHost(signIn.hostUrl().toString());
        return ready
            && auth.loginNetworkUserChecked(signIn.hostUrl().toString(), email, password, false, false)
            && auth.isOnline();
    }

    // "METHOD /path" of every request to the XML interface since the last clear.
    QStringList requestLines() const
    {
        QStringList lines;
        for (const FakeHttpRequest &r : http.requests()) {
            // Sign-in traffic is left out, so an expected list such as the three GET requests of
            // an idle run does not depend on when the authorization talks to the service.
            if (r.path.contains("sign_in") || r.path.contains("sign_out") || r.path.contains("user_info"))
                continue;
            lines << QString::fromUtf8(r.method) + QLatin1Char(' ') + r.path;
        }
        return lines;
    }

    // Must be declared first. The two services below take its address when they are initialised,
    // and members are destroyed in reverse order, so both are gone before it.
    FakeHttpService http;
    FakeSignInService signIn{&http};
    FakeXmlService xml{&http};
    bool ready = false;
};

// Stands in for the data kind of one document type: the content as plain bytes, as the test
// types table keeps it.
class BytesKind final : public DocumentDataKind
{
public:
    // The other methods of this kind accept only this RawData type. They cast the data they are
    // given and report failure for null or for any other type.
    BaseData *createData() const override { return new RawData; }
    bool write(ZADETypesConfig &, const BaseDocumentDescr &, BaseData *data, QPixmap &, QString &,
               const QString &filePath, QString &) override
    {
        auto *raw = dynamic_cast<RawData *>(data);
        QFile file(filePath);
        // A short write counts as a failure too, since the number of bytes written is compared
        // with the size of the content.
        return raw && file.open(QIODevice::WriteOnly) && file.write(raw->data) == raw->data.size();
    }
    bool read(ZADETypesConfig &, const BaseDocumentDescr &, BaseData *data,
              const QString &filePath, QString &) override
    {
        auto *raw = dynamic_cast<RawData *>(data);
        // On failure the data object is left as it was; its bytes are replaced only once the file
        // is open.
        QFile file(filePath);
        if (!raw || !file.open(QIODevice::ReadOnly))
            return false;
        raw->data = file.readAll();
        return true;
    }
    bool toServer(ZADETypesConfig &, const BaseDocumentDescr &, BaseData *data, QByteArray &content,
                  QByteArray &binary, QString &) override
    {
        auto *raw = dynamic_cast<RawData *>(data);
        if (!raw)
            return false;
        // The whole content crosses in the text part. The binary part is emptied so that nothing
        // left over from the caller goes along, and fromServer() accordingly ignores it.
        content = raw->data;
        binary.clear();
        return true;
    }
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

} // namespace

// Lets QtTest carry the enum through addColumn() and QFETCH(). The macro has to stand at global
// scope, hence outside the unnamed namespace.
Q_DECLARE_METATYPE(UserKind)

// The storages factory over real storages, managers and server storages: which back-ends each
// kind of user gets, the local buffer, the synchronisation runs against the fake service on
// loopback (requests counted), stopping, knowledge databases and changes made during a run.
class TestZADEStoragesFactory : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void nobodyLoggedInLeavesOnlyTheBuffer();
    void userKindsChooseTheirStorages_data();
    void userKindsChooseTheirStorages();

    void syncAllCopiesEveryKindBothWays();
    void stacksAreBuiltOnTheApplicationTable();
    void syncOfTenObjectsLogsAScreenful();
    void offlineCategoriesEndTheRun();
    void stopDuringDocumentsSkipsFiles();
    void userChangeDuringRunWaitsForItsEnd();

    void knowledgeDatabaseIsBuiltSyncedAndDropped();
    void failedKnowledgeCategoriesStillRunDocuments();
    void unknownKnowledgeDatabaseWritesNothing();
    void removalDuringKnowledgeRunWaitsForItsEnd();
    void knowledgeManagersFollowTheOnlineSwitch();
    void knowledgeStackIsAnnouncedBeforeItGoes_data();
    void knowledgeStackIsAnnouncedBeforeItGoes();
    void failedKnowledgeStackIsNotHandedOut();

private:
    // Kept out of the slots section, because QtTest runs the private slots as tests, apart from
    // init(), cleanup() and the _data functions.
    void makeFactory();
    bool logIn(UserKind kind);
    qint64 connectKnowledgeDatabase();
    QString settings() const { return m_dir->path() + QStringLiteral("/settings/"); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Service> m_service;
    std::unique_ptr<ZADEStoragesFactory> m_factory;
    // Lines of the synchronisation log since the factory last cleared it; tests read headings,
    // errors and their order from here.
    QStringList m_lines;
    // Texts of updateSyncStatus, kept apart from the log because knowledge database runs must not
    // produce any.
    QStringList m_statuses;
};

// The users root is moved into the temporary folder before any login, so user folders are created
// there. One test object serves all tests, so the collected lines have to be emptied by hand.
void TestZADEStoragesFactory::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    ZADEAuth::resetInstance();
    ZADEAuth &auth = ZADEAuth::instance();
    auth.setTransferTimeout(3000);
    auth.setUsersRoot(m_dir->path() + QStringLiteral("/users/"));
    m_service.reset(new Service);
    QVERIFY(m_service->ready);
    m_lines.clear();
    m_statuses.clear();
}

void TestZADEStoragesFactory::cleanup()
{
    // The factory goes first, while the authorization, the service and the files under the
    // temporary folder that it works with still exist. The folder goes last, once the factory has
    // let go of its databases.
    m_factory.reset();
    ZADEAuth::resetInstance();
    m_service.reset();
    m_dir.reset();
}

// The callback supplies the types table for each stack the factory builds. TestTypesConfig keeps
// document content as plain bytes, so tests can compare it directly. A test that needs the
// application's own table constructs the factory itself without the callback.
void TestZADEStoragesFactory::makeFactory()
{
    m_factory.reset(new ZADEStoragesFactory(
        settings(), [](QObject *parent) { return new TestTypesConfig(parent); }));
    connect(m_factory.get(), &ZADEStoragesFactory::writeToSyncLog, this,
            [this](const QString &html) { m_lines << html; });
    connect(m_factory.get(), &ZADEStoragesFactory::updateSyncStatus, this,
            [this](const QString &text) { m_statuses << text; });
    // A clearing request empties the log lines only. The status texts remain, so a test that wants
    // to see those of one run clears them itself.
    connect(m_factory.get(), &ZADEStoragesFactory::clearSyncLog, this, [this] { m_lines.clear(); });
}

// Performs the real login for each kind and returns false as soon as one step fails. Nobody needs
// no action, since init() leaves a fresh authorization without a user. Local and external users
// must be created before they can log in.
bool TestZADEStoragesFactory::logIn(UserKind kind)
{
    ZADEAuth &auth = ZADEAuth::instance();
    switch (kind) {
    case Nobody:
        return true;
    case LocalUser:
        return auth.createLocalUser(QStringLiteral("bob"), QStringLiteral("pass1234"), false)
            && auth.loginLocalUser(QStringLiteral("bob"), QStringLiteral("pass1234"), false, false);
    case ExternalUser: {
        const QString folder = m_dir->path() + QStringLiteral("/external");
        return QDir().mkpath(folder) && auth.createExternalUser(folder, QStringLiteral("Stick"))
            && auth.loginExternalUser(QDir(folder).absolutePath());
    }
    case NetworkUser:
        return m_service->signInUser();
    }
    // Reached only by a value outside the enumeration, as each case above returns.
    return false;
}

void TestZADEStoragesFactory::nobodyLoggedInLeavesOnlyTheBuffer()
{
    makeFactory();
    BaseDocumentDescr descr;
    descr.title = QStringLiteral("Nowhere");
    descr.type = 1;
    // Without a user the main manager exists but refuses to store anything. The buffer below works
    // all the same, because it lives in the settings folder and not in a user's.
    QVERIFY(!m_factory->documentsManager()->addObject(descr));

    BaseDocumentDescr copied;
    copied.title = QStringLiteral("Copied");
    copied.type = 1;
    IDocumentsStorageManager *buffer = m_factory->bufferDocumentsManager();
    QVERIFY2(buffer->addObject(copied), qPrintable(buffer->lastError()));
    QVERIFY(QFile::exists(settings() + QStringLiteral("buffer/Documents/db.sqlite")));
    // Both upgrade steps are marked as done on the new folder, and the old documents.sqlite file
    // is not created beside db.sqlite.
    QCOMPARE(ZADEStoragesUpgrade::appliedSteps(settings() + QStringLiteral("buffer/")), 2);
    QVERIFY(!QFile::exists(settings() + QStringLiteral("buffer/Documents/documents.sqlite")));
    // Nothing of the buffer is synchronised: a delete drops the record.
    QVERIFY(buffer->deleteObject(copied.id));
    // Starts as true so that the false checked below must have been written by the call. The call
    // itself succeeds: "no such record" is an answer, not an error.
    bool known = true;
    QVERIFY(buffer->hasSyncObjectByLocalId(copied.id, known));
    QVERIFY(!known);

    const StoragesSet set = m_factory->bufferStorages();
    QCOMPARE(set.documentsManager, buffer);
    QCOMPARE(set.typesConfig, m_factory->bufferTypesConfig());
    // The buffer has a types table of its own, whose storages are the buffer's managers and not
    // the user's.
    QVERIFY(set.typesConfig != m_factory->typesConfig());
    QCOMPARE(m_factory->knowDbCategoryType(), qint64(2));
}

// Two independent choices are covered. Only the external folder works without SQL, and only the
// network user keeps the record of a deleted object, since the deletion has yet to reach the
// service.
void TestZADEStoragesFactory::userKindsChooseTheirStorages_data()
{
    QTest::addColumn<UserKind>("kind");
    QTest::addColumn<bool>("useSql");
    QTest::addColumn<bool>("dropOnDelete");
    QTest::newRow("local user") << LocalUser << true << true;
    QTest::newRow("external folder") << ExternalUser << false << true;
    QTest::newRow("network user") << NetworkUser << true << false;
}

void TestZADEStoragesFactory::userKindsChooseTheirStorages()
{
    QFETCH(UserKind, kind);
    QFETCH(bool, useSql);
    QFETCH(bool, dropOnDelete);

    makeFactory();
    // Taken before the login on purpose. Callers may hold on to this pointer, so
    // updateStoragesPaths() has to move the same object to the user's folder and not replace it.
    IDocumentsStorageManager *documents = m_factory->documentsManager();
    QVERIFY2(logIn(kind), qPrintable(ZADEAuth::instance().lastError()));
    m_factory->updateStoragesPaths();
    QCOMPARE(m_factory->documentsManager(), documents);

    const QString userDir = ZADEAuth::instance().userDir();
    BaseDocumentDescr descr;
    descr.title = QStringLiteral("Mine");
    descr.type = 1;
    QVERIFY2(documents->addObject(descr), qPrintable(documents->lastError()));
    auto *disk = static_cast<DiskDocumentsStorageManager *>(documents);
    QCOMPARE(disk->useSql(), useSql);
    QCOMPARE(disk->dropRecordOnDelete(), dropOnDelete);
    QCOMPARE(disk->syncDbPath(), userDir + QStringLiteral("Documents"));
    // db.sqlite must be there for the kinds that use SQL and absent for the external folder, so
    // the flag is checked against the disk as well.
    QCOMPARE(QFile::exists(userDir + QStringLiteral("Documents/db.sqlite")), useSql);
    QCOMPARE(ZADEStoragesUpgrade::appliedSteps(userDir), 2);
    QVERIFY(!QFile::exists(userDir + QStringLiteral("Documents/documents.sqlite")));
    QVERIFY(!QFile::exists(userDir + QStringLiteral("Files/files.sqlite")));

    BaseCategoryDescr database;
    database.id = 4242;
    database.title = QStringLiteral("Encyclopedia");
    database.type = 2;
    QVERIFY(m_factory->knowDbListStorage()->addObject(database));
    // Checked for each user kind, so the list of connected knowledge databases is in db.sqlite
    // even for the external folder, whose documents use no SQL.
    QVERIFY(QFile::exists(userDir + QStringLiteral("AlienKnowledgeDatabases/db.sqlite")));

    // Back to nobody: the user's stack closes, the same objects stay handed out.
    ZADEAuth::instance().logout();
    m_factory->updateStoragesPaths();
    QVERIFY(m_factory->knowledgeDatabaseIds().isEmpty());
    QList<BaseDocumentDescr> list;
    // With the stack closed the manager reports failure, which a caller can tell apart from a user
    // who has no documents.
    QVERIFY(!documents->getObjects(list));
}

// Follows the data through four runs: a first download, a run with nothing to do, an upload of one
// changed and one new document, and another idle run. The request log is cleared before each idle
// run so that only its own requests are counted.
void TestZADEStoragesFactory::syncAllCopiesEveryKindBothWays()
{
    FakeXmlService &xml = m_service->xml;
    const qint64 category = xml.add(FakeXmlService::Categories, {{"title", "Travel"}});
    const qint64 document = xml.add(FakeXmlService::Documents,
                                    {{"title", "Trip"}, {"types", "1"},
                                     {"categories-ids", QString::number(category)}, {"unsorted", "0"}});
    xml.setContent(document, "a long way");
    xml.add(FakeXmlService::Documents, {{"title", "Second"}, {"types", "1"}});
    const qint64 file = xml.add(FakeXmlService::Files,
                                {{"title", "map.txt"}, {"document-id", QString::number(document)}});
    xml.setFileBytes(file, "north");

    QVERIFY(logIn(NetworkUser));
    makeFactory();
    m_factory->setOnline(true);
    m_factory->syncAll();

    QCOMPARE(m_lines.count(QStringLiteral("<h1>Categories</h1><br/>")), 1);
    // indexOf() gives -1 for a missing line. Since the count above proves that the Categories
    // heading is present, a missing Stories heading makes this comparison fail, and the next one
    // catches a missing Files heading in the same way.
    QVERIFY(m_lines.indexOf(QStringLiteral("<h1>Categories</h1><br/>"))
            < m_lines.indexOf(QStringLiteral("<h1>Stories</h1><br/>")));
    QVERIFY(m_lines.indexOf(QStringLiteral("<h1>Stories</h1><br/>"))
            < m_lines.indexOf(QStringLiteral("<h1>Files</h1><br/>")));
    // Failures are logged as <h2> lines, so one search over the joined log covers every step of
    // the run.
    QVERIFY2(!m_lines.join(QString()).contains(QLatin1String("<h2>")), qPrintable(m_lines.join('\n')));
    QVERIFY(!m_statuses.isEmpty());

    QList<BaseDocumentDescr> documents;
    QVERIFY(m_factory->documentsManager()->getObjects(documents));
    QCOMPARE(documents.size(), 2);
    // Local and server ids are separate numbers. The record found by server id supplies the local
    // id with which the managers are asked.
    SyncObject record;
    record.serverId = document;
    QVERIFY(m_factory->documentsManager()->getSyncObjectByServerId(record));
    BaseDocumentDescr trip;
    trip.id = record.localId;
    QVERIFY(m_factory->documentsManager()->getObjectDescr(trip));
    RawData content;
    QVERIFY(m_factory->documentsManager()->getObjectData(trip, &content));
    QCOMPARE(content.data, QByteArray("a long way"));
    SyncObject categoryRecord;
    categoryRecord.serverId = category;
    QVERIFY(m_factory->categoriesManager()->getSyncObjectByServerId(categoryRecord));
    // The service names the category by its server id; after the run the document must refer to
    // the local id of the downloaded category.
    QCOMPARE(trip.categories, QList<qint64>{categoryRecord.localId});
    QList<BaseFileDescr> files;
    QVERIFY(m_factory->filesManager()->getFilesOfDocument(trip.id, files));
    QCOMPARE(files.size(), 1);
    RawData bytes;
    QVERIFY(m_factory->filesManager()->getObjectData(files.first(), &bytes));
    QCOMPARE(bytes.data, QByteArray("north"));

    // In step now: one list per kind and not a single request per object.
    m_service->http.clearLog();
    m_factory->syncAll();
    QCOMPARE(m_service->requestLines(),
             (QStringList{"GET /categories.xml", "GET /documents.xml", "GET /files.xml"}));
    QVERIFY(m_factory->documentsManager()->syncLog().isEmpty());

    // A change made here goes up at the next run.
    RawData changed("a longer way");
    QVERIFY(m_factory->documentsManager()->setObjectData(trip, &changed));
    BaseDocumentDescr added;
    added.title = QStringLiteral("Written here");
    added.type = 1;
    QVERIFY(m_factory->documentsManager()->addObject(added));
    RawData words("fresh words");
    QVERIFY(m_factory->documentsManager()->setObjectData(added, &words));
    m_factory->syncAll();
    QCOMPARE(xml.content(document), QByteArray("a longer way"));
    // The two documents from the first run plus the one written here. The changed document must be
    // updated in place and not uploaded as a new one.
    QCOMPARE(xml.size(FakeXmlService::Documents), 3);
    SyncObject addedRecord;
    addedRecord.localId = added.id;
    // The upload fills in the server id of the new document, which is then used to look at the
    // service's copy.
    QVERIFY(m_factory->documentsManager()->getSyncObjectByLocalId(addedRecord));
    QCOMPARE(xml.fields(FakeXmlService::Documents, addedRecord.serverId).value("title"),
             QStringLiteral("Written here"));
    QCOMPARE(xml.content(addedRecord.serverId), QByteArray("fresh words"));

    m_service->http.clearLog();
    m_factory->syncAll();
    // Only the three lists again: the upload has to record the new state on both sides, or the
    // changed and added documents would cost further requests here.
    QCOMPARE(m_service->requestLines().size(), 3);
}

void TestZADEStoragesFactory::stacksAreBuiltOnTheApplicationTable()
{
    FakeXmlService &xml = m_service->xml;
    const qint64 category = xml.add(FakeXmlService::Categories, {{"title", "Travel"}});
    const qint64 document = xml.add(FakeXmlService::Documents,
                                    {{"title", "Trip"}, {"types", "1"},
                                     {"categories-ids", QString::number(category)}, {"unsorted", "0"}});
    xml.setContent(document, "a long way");

    QVERIFY(logIn(NetworkUser));
    // No callback is passed, so the factory creates its own ZADETypesConfig. Only the log signal
    // is connected, so m_statuses stays empty in this test.
    m_factory.reset(new ZADEStoragesFactory(settings()));
    connect(m_factory.get(), &ZADEStoragesFactory::writeToSyncLog, this,
            [this](const QString &html) { m_lines << html; });
    auto *types = qobject_cast<ZADETypesConfig *>(m_factory->typesConfig());
    QVERIFY(types);
    auto *bufferTypes = qobject_cast<ZADETypesConfig *>(m_factory->bufferTypesConfig());
    QVERIFY(bufferTypes && bufferTypes != types);
    // Each types table refers back to the managers of the stack it belongs to. Mixing up the two
    // would make the buffer's table work on the user's documents or the reverse.
    QCOMPARE(types->storages().documentsManager, m_factory->documentsManager());
    QCOMPARE(types->storages().imagesDatabase, m_factory->imagesDatabase());
    QCOMPARE(types->storages().typesConfig, static_cast<ITypesConfig *>(types));
    QCOMPARE(bufferTypes->storages().documentsManager, m_factory->bufferDocumentsManager());
    QCOMPARE(bufferTypes->storages().filesManager, m_factory->bufferFilesManager());
    // Must come before the first run: document type 1 is then read, written and transferred as
    // plain bytes, which the comparisons below depend on.
    types->setDataKind(1, std::make_unique<BytesKind>());

    // New objects on either side cross through the placeholder row of the table.
    m_factory->setOnline(true);
    m_factory->syncAll();
    QVERIFY2(!m_lines.join(QString()).contains(QLatin1String("<h2>")), qPrintable(m_lines.join('\n')));
    SyncObject record;
    record.serverId = document;
    QVERIFY(m_factory->documentsManager()->getSyncObjectByServerId(record));
    BaseDocumentDescr trip;
    trip.id = record.localId;
    QVERIFY(m_factory->documentsManager()->getObjectDescr(trip));
    QCOMPARE(trip.type, qint64(1));
    RawData content;
    QVERIFY(m_factory->documentsManager()->getObjectData(trip, &content));
    QCOMPARE(content.data, QByteArray("a long way"));

    BaseDocumentDescr added;
    added.title = QStringLiteral("Written here");
    added.type = 1;
    QVERIFY(m_factory->documentsManager()->addObject(added));
    RawData words("fresh words");
    QVERIFY(m_factory->documentsManager()->setObjectData(added, &words));
    m_factory->syncAll();
    SyncObject addedRecord;
    addedRecord.localId = added.id;
    QVERIFY(m_factory->documentsManager()->getSyncObjectByLocalId(addedRecord));
    QVERIFY(addedRecord.hasServerId());
    QCOMPARE(xml.content(addedRecord.serverId), QByteArray("fresh words"));
    QList<BaseDocumentDescr> documents;
    QVERIFY(m_factory->documentsManager()->getObjects(documents));
    // Trip and the document written here. A placeholder left behind as an object of its own would
    // raise the count.
    QCOMPARE(documents.size(), 2);

    const qint64 knowledge = connectKnowledgeDatabase();
    QVERIFY(knowledge != -1);
    auto *knowledgeTypes = qobject_cast<ZADETypesConfig *>(m_factory->knowDbTypesConfig(knowledge));
    QVERIFY(knowledgeTypes);
    QCOMPARE(knowledgeTypes->storages().documentsManager, m_factory->knowDbDocumentsManager(knowledge));
    // The user's table and the knowledge database's table are separate objects, and this one must
    // come without any link selectors.
    QVERIFY(knowledgeTypes->linkSelectors.isEmpty());
}

// The ten objects are three categories, three documents and two files on the service, plus one
// document and one category made locally.
void TestZADEStoragesFactory::syncOfTenObjectsLogsAScreenful()
{
    FakeXmlService &xml = m_service->xml;
    for (int i = 0; i < 3; ++i)
        xml.add(FakeXmlService::Categories, {{"title", QStringLiteral("Category %1").arg(i)}});
    // Keeps the id of the last document added, so both files below are attached to "Document 2".
    qint64 document = -1;
    for (int i = 0; i < 3; ++i) {
        document = xml.add(FakeXmlService::Documents,
                           {{"title", QStringLiteral("Document %1").arg(i)}, {"types", "1"}});
        xml.setContent(document, "text");
    }
    for (int i = 0; i < 2; ++i) {
        const qint64 file = xml.add(FakeXmlService::Files,
                                    {{"title", QStringLiteral("file%1.txt").arg(i)},
                                     {"document-id", QString::number(document)}});
        xml.setFileBytes(file, "bytes");
    }

    QVERIFY(logIn(NetworkUser));
    makeFactory();
    m_factory->setOnline(true);
    {
        BaseDocumentDescr local;
        local.title = QStringLiteral("Written here");
        local.type = 1;
        RawData content("local");
        QVERIFY(m_factory->documentsManager()->addObject(local));
        QVERIFY(m_factory->documentsManager()->setObjectData(local, &content));
        BaseCategoryDescr category;
        category.title = QStringLiteral("Local category");
        QVERIFY(m_factory->categoriesManager()->addObject(category));
    }

    // Starts only after login and preparation, so the limit of 60 lines, six for each object,
    // applies to the run alone.
    MessageCapture capture;
    m_factory->syncAll();
    const QStringList lines = capture.lines();
    // A record of what the run did, not of every request and cookie: a screenful.
    QVERIFY2(lines.size() <= 60, qPrintable(lines.join('\n')));
    // A silent run would pass the upper limit too, so at least one line is required.
    QVERIFY(!lines.isEmpty());

    QList<BaseDocumentDescr> documents;
    QVERIFY(m_factory->documentsManager()->getObjects(documents));
    // Three documents came down and one went up, so both sides end with four; the categories on
    // the service grow from three to four likewise.
    QCOMPARE(documents.size(), 4);
    QCOMPARE(xml.size(FakeXmlService::Documents), 4);
    QCOMPARE(xml.size(FakeXmlService::Categories), 4);
}

// The user is signed in, but the factory is switched offline. The failure in Categories ends the
// whole run: no heading for Stories or Files follows, and nothing is requested from the service.
void TestZADEStoragesFactory::offlineCategoriesEndTheRun()
{
    m_service->xml.add(FakeXmlService::Documents, {{"title", "Trip"}, {"types", "1"}});
    QVERIFY(logIn(NetworkUser));
    makeFactory();
    m_factory->setOnline(false);
    m_service->http.clearLog();
    m_factory->syncAll();
    QCOMPARE(m_lines, (QStringList{"<h1>Categories</h1><br/>", "<h2>offline</h2>"}));
    QVERIFY(m_service->requestLines().isEmpty());
}

void TestZADEStoragesFactory::stopDuringDocumentsSkipsFiles()
{
    for (int i = 0; i < 3; ++i)
        m_service->xml.add(FakeXmlService::Documents, {{"title", QStringLiteral("Doc %1").arg(i)}, {"types", "1"}});
    QVERIFY(logIn(NetworkUser));
    makeFactory();
    m_factory->setOnline(true);
    // The condition on the Stories heading matters because categories are handled first; without
    // it a status text from that step could stop the run too early. The slot is called inside
    // syncAll(), so the stop request arrives in the middle of the documents.
    connect(m_factory.get(), &ZADEStoragesFactory::updateSyncStatus, this, [this](const QString &text) {
        if (m_lines.contains(QStringLiteral("<h1>Stories</h1><br/>"))
            && text.startsWith(QLatin1String("checkServerObject ")))
            m_factory->stopSync();
    });
    m_factory->syncAll();
    QVERIFY(m_lines.contains(QStringLiteral("sync stopped")));
    QVERIFY(!m_lines.contains(QStringLiteral("<h1>Files</h1><br/>")));
    // The request stays set after the run has ended, while the documents manager must have left
    // its busy state.
    QVERIFY(m_factory->isStopRequested());
    QVERIFY(!m_factory->documentsManager()->isBusy());
}

void TestZADEStoragesFactory::userChangeDuringRunWaitsForItsEnd()
{
    for (int i = 0; i < 3; ++i)
        m_service->xml.add(FakeXmlService::Documents, {{"title", QStringLiteral("Doc %1").arg(i)}, {"types", "1"}});
    QVERIFY(logIn(NetworkUser));
    makeFactory();
    m_factory->setOnline(true);
    const QString userDir = ZADEAuth::instance().userDir();
    bool switched = false;
    connect(m_factory.get(), &ZADEStoragesFactory::updateSyncStatus, this, [&](const QString &text) {
        if (!switched && m_lines.contains(QStringLiteral("<h1>Stories</h1><br/>"))
            && text.startsWith(QLatin1String("checkServerObject "))) {
            // Set before the logout and the path change, since either may lead to further status
            // texts and call this slot again.
            switched = true;
            ZADEAuth::instance().logout();
            m_factory->updateStoragesPaths();
            // The run still holds the storages it started with.
            QCOMPARE(static_cast<DiskDocumentsStorageManager *>(m_factory->documentsManager())->syncDbPath(),
                     userDir + QStringLiteral("Documents"));
        }
    });
    m_factory->syncAll();
    QVERIFY(switched);
    // The change of user also asks the running synchronisation to stop. Once it has, the postponed
    // change takes effect: nobody is logged in, so the path is empty and reading documents fails.
    QVERIFY(m_lines.contains(QStringLiteral("sync stopped")));
    QCOMPARE(static_cast<DiskDocumentsStorageManager *>(m_factory->documentsManager())->syncDbPath(),
             QString());
    QList<BaseDocumentDescr> list;
    QVERIFY(!m_factory->documentsManager()->getObjects(list));
}

// Sets up both sides. The service gets a category of type 2 as the database, a chapter below it
// and an article in that chapter; then the database is entered in the local list under its server
// id. That entry makes the factory build the stack, so the factory must exist and a user must be
// logged in. Returns -1 if the entry can't be stored.
qint64 TestZADEStoragesFactory::connectKnowledgeDatabase()
{
    FakeXmlService &xml = m_service->xml;
    const qint64 database = xml.add(FakeXmlService::Categories, {{"title", "Encyclopedia"}, {"types", "2"}});
    const qint64 chapter = xml.add(FakeXmlService::Categories,
                                   {{"title", "Chapter"}, {"category-id", QString::number(database)}});
    const qint64 article = xml.add(FakeXmlService::Documents,
                                   {{"title", "Article"}, {"types", "1"},
                                    {"categories-ids", QString::number(chapter)}, {"unsorted", "0"}});
    xml.setContent(article, "knowledge");

    BaseCategoryDescr descr;
    descr.id = database;
    descr.title = QStringLiteral("Encyclopedia");
    descr.type = 2;
    if (!m_factory->knowDbListStorage()->addObject(descr))
        return -1;
    return database;
}

void TestZADEStoragesFactory::knowledgeDatabaseIsBuiltSyncedAndDropped()
{
    QVERIFY(logIn(NetworkUser));
    makeFactory();
    m_factory->setOnline(true);
    const qint64 id = connectKnowledgeDatabase();
    QVERIFY(id != -1);
    QCOMPARE(m_factory->knowledgeDatabaseIds(), QList<qint64>{id});
    const QString folder = m_factory->knowledgeDatabaseFolder(id);
    // The folder counts the users connected to it. With a single one the counter is 1, so the
    // disconnection further down brings it to nothing and the folder is deleted.
    QCOMPARE(QSettings(folder + QStringLiteral("/counter.ini"), QSettings::IniFormat).value("counter").toInt(), 1);
    QCOMPARE(ZADEStoragesUpgrade::appliedSteps(folder + QStringLiteral("/")), 2);

    m_statuses.clear();
    m_factory->syncKnowledgeDatabase(id);
    // The common start of both headings, ending in a space. The second one reads "Documents" here,
    // where the user's own run says "Stories".
    const QString name = QStringLiteral("<h1>Knowledge database %1 ").arg(id);
    QCOMPARE(m_lines.first(), name + QStringLiteral("Categories</h1><br/>"));
    QVERIFY(m_lines.contains(name + QStringLiteral("Documents</h1><br/>")));
    QVERIFY2(!m_lines.join(QString()).contains(QLatin1String("<h2>")), qPrintable(m_lines.join('\n')));
    // Knowledge databases report lines, never the status text.
    QVERIFY(m_statuses.isEmpty());

    QList<BaseDocumentDescr> documents;
    QVERIFY(m_factory->knowDbDocumentsManager(id)->getObjects(documents));
    QCOMPARE(documents.size(), 1);
    QCOMPARE(documents.first().title, QStringLiteral("Article"));
    QList<BaseCategoryDescr> categories;
    QVERIFY(m_factory->knowDbCategoriesManager(id)->getObjects(categories));
    // The database's own category is stored together with its chapter, which makes two.
    QCOMPARE(categories.size(), 2);
    QCOMPARE(m_factory->knowDbStorages(id).documentsManager, m_factory->knowDbDocumentsManager(id));

    // The last user to disconnect takes the folder with it.
    QVERIFY(m_factory->knowDbListStorage()->deleteObject(id));
    QVERIFY(m_factory->knowledgeDatabaseIds().isEmpty());
    QVERIFY(!QFileInfo::exists(folder));
    // Emptied so that the next check sees only the run requested for the database that has just
    // gone: it must end without writing a heading.
    m_lines.clear();
    m_factory->syncKnowledgeDatabase(id);
    QVERIFY(m_lines.isEmpty());
}

void TestZADEStoragesFactory::failedKnowledgeCategoriesStillRunDocuments()
{
    QVERIFY(logIn(NetworkUser));
    makeFactory();
    m_factory->setOnline(true);
    const qint64 id = connectKnowledgeDatabase();
    // Makes the service answer the list of subcategories with status 500. The run must log that
    // failure and still go on to the documents, unlike an offline run of the user's own storages,
    // which ends at the categories.
    m_service->http.injectStatus("GET", QStringLiteral("/categories/%1/subcategories.xml").arg(id), 500);
    m_factory->syncKnowledgeDatabase(id);
    const int failure = m_lines.indexOf(QRegularExpression(QStringLiteral("^<h2>.+</h2>$")));
    // Greater than 0, not just found: index 0 belongs to the Categories heading, so the failure
    // has to follow it.
    QVERIFY2(failure > 0, qPrintable(m_lines.join('\n')));
    QVERIFY(m_lines.indexOf(QStringLiteral("<h1>Knowledge database %1 Documents</h1><br/>").arg(id)) > failure);
}

void TestZADEStoragesFactory::unknownKnowledgeDatabaseWritesNothing()
{
    QVERIFY(logIn(NetworkUser));
    makeFactory();
    m_factory->setOnline(true);
    // An id that was not connected must neither start a run nor create a stack, and removing it
    // has to pass without effect.
    m_factory->syncKnowledgeDatabase(777);
    QVERIFY(m_lines.isEmpty());
    m_factory->removeKnowledgeDatabase(777);
    QVERIFY(m_factory->knowledgeDatabaseIds().isEmpty());
}

void TestZADEStoragesFactory::removalDuringKnowledgeRunWaitsForItsEnd()
{
    QVERIFY(logIn(NetworkUser));
    makeFactory();
    m_factory->setOnline(true);
    const qint64 id = connectKnowledgeDatabase();
    const QString folder = m_factory->knowledgeDatabaseFolder(id);
    bool removed = false;
    // Watches the log and not the status signal, because progress of a knowledge database run is
    // reported only as log lines.
    connect(m_factory.get(), &ZADEStoragesFactory::writeToSyncLog, this, [&](const QString &html) {
        if (!removed && html.contains(QLatin1String("checkServerObject: "))) {
            removed = true;
            // The list accepts the deletion at once, yet the stack is still counted, since the run
            // on the stack is using it. The run is stopped before its documents step, and only
            // then are the stack and the folder removed.
            QVERIFY(m_factory->knowDbListStorage()->deleteObject(id));
            QCOMPARE(m_factory->knowledgeDatabaseIds(), QList<qint64>{id});
        }
    });
    m_factory->syncKnowledgeDatabase(id);
    QVERIFY(removed);
    QVERIFY(m_lines.contains(QStringLiteral("sync stopped")));
    QVERIFY(!m_lines.contains(QStringLiteral("<h1>Knowledge database %1 Documents</h1><br/>").arg(id)));
    QVERIFY(m_factory->knowledgeDatabaseIds().isEmpty());
    QVERIFY(!QFileInfo::exists(folder));
}

void TestZADEStoragesFactory::knowledgeManagersFollowTheOnlineSwitch()
{
    QVERIFY(logIn(NetworkUser));
    makeFactory();
    m_factory->setOnline(true);
    const qint64 id = connectKnowledgeDatabase();
    // A stack built while the factory is online starts online, without a further setOnline() call.
    QVERIFY(m_factory->knowDbDocumentsManager(id)->isOnline());
    m_factory->syncAll();
    QVERIFY(!m_factory->isStopRequested());
    // The switch has to reach the knowledge managers as well as the user's own, and to ask each of
    // them to stop.
    m_factory->setOnline(false);
    QVERIFY(!m_factory->knowDbDocumentsManager(id)->isOnline());
    QVERIFY(m_factory->knowDbCategoriesManager(id)->isStopRequested());
    QVERIFY(!m_factory->documentsManager()->isOnline());
    QVERIFY(m_factory->documentsManager()->isStopRequested());
    // Going offline stops the managers, not the factory's own run.
    QVERIFY(!m_factory->isStopRequested());
}

// The three ways in which a knowledge stack can end; each must follow the same order of
// announcement and destruction.
void TestZADEStoragesFactory::knowledgeStackIsAnnouncedBeforeItGoes_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("disconnection") << QStringLiteral("disconnection");
    QTest::newRow("change of user") << QStringLiteral("change of user");
    QTest::newRow("end of the factory") << QStringLiteral("end of the factory");
}

void TestZADEStoragesFactory::knowledgeStackIsAnnouncedBeforeItGoes()
{
    QFETCH(QString, how);
    QVERIFY(logIn(NetworkUser));
    makeFactory();
    const qint64 id = connectKnowledgeDatabase();
    // QPointer becomes null when its object is destroyed, so it tells inside the slot whether the
    // manager still exists and afterwards whether it has really gone.
    QPointer<QObject> manager(m_factory->knowDbDocumentsManager(id));
    QList<qint64> announced;
    bool aliveWhenAnnounced = false;
    connect(m_factory.get(), &IStoragesFactory::knowDbStoragesDestroying, this, [&](qint64 gone) {
        announced << gone;
        aliveWhenAnnounced = !manager.isNull();
    });
    // In the second case the user does not actually change: updateStoragesPaths() alone takes the
    // knowledge stacks down. In the third the signal must still arrive while the factory is being
    // destroyed.
    if (how == QLatin1String("disconnection"))
        QVERIFY(m_factory->knowDbListStorage()->deleteObject(id));
    else if (how == QLatin1String("change of user"))
        m_factory->updateStoragesPaths();
    else
        m_factory.reset();
    // Exactly one announcement with the right id; a repeated signal would make the list longer and
    // fail.
    QCOMPARE(announced, QList<qint64>{id});
    QVERIFY(aliveWhenAnnounced);
    QVERIFY(manager.isNull());
}

void TestZADEStoragesFactory::failedKnowledgeStackIsNotHandedOut()
{
    QVERIFY(logIn(NetworkUser));
    makeFactory();
    const QString folder = m_factory->knowledgeDatabaseFolder(55);
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/Documents")));
    QFile damaged(folder + QStringLiteral("/Documents/db.sqlite"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a database at all, not even close to one");
    // Closed so that the bytes are on disk before the factory tries to open the file as a
    // database.
    damaged.close();
    QSignalSpy announced(m_factory.get(), &IStoragesFactory::knowDbStoragesDestroying);
    // Asking for the set is enough to start building a stack, even for an id that is not in the
    // list. When that fails, the result holds null managers and the reason is kept in
    // knowDbLastError().
    const StoragesSet set = m_factory->knowDbStorages(55);
    QVERIFY(!set.documentsManager && !set.categoriesManager && !set.typesConfig);
    QVERIFY2(m_factory->knowDbLastError().contains(QLatin1String("can't open database")),
             qPrintable(m_factory->knowDbLastError()));
    QVERIFY(m_factory->knowledgeDatabaseIds().isEmpty());
    // Opening stopped at the documents: the later kinds made nothing.
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Categories")));
    m_factory->syncKnowledgeDatabase(55);
    QVERIFY(m_lines.isEmpty());
    // The half-built stack was never handed out, so nobody needs to be told that it is going.
    QCOMPARE(announced.count(), 0);
    // Once the file is mended, the next request builds the stack.
    QVERIFY(QFile::remove(folder + QStringLiteral("/Documents/db.sqlite")));
    QVERIFY(m_factory->knowDbStorages(55).documentsManager);
    // A successful build also clears the error kept from the earlier attempt.
    QVERIFY(m_factory->knowDbLastError().isEmpty());
}

LUMENHALL_TEST_MAIN(TestZADEStoragesFactory)
#include "tst_zadestoragesfactory.moc"
