#include "basecategoriesserverstorage.h"
#include "basedocumentsserverstorage.h"
#include "basefilesserverstorage.h"
#include "dialoganswerer.h"
#include "diskcategoriesstoragemanager.h"
#include "diskdocumentsstoragemanager.h"
#include "diskfilesstoragemanager.h"
#include "objectslistcontroller.h"
#include "objectstree.h"
#include "onlineservice.h"
#include "sqlcategoriesstorage.h"
#include "sqldocumentsstorage.h"
#include "sqlfilesstorage.h"
#include "testhome.h"
#include "testtypesconfig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

// The pane's uploads and downloads through the real managers and server storages, against
// the signed-in fake service on 127.0.0.1 when it fails, answers nonsense or falls silent.
class TestObjectsListControllerOnline : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void transferFailures_data();
    void transferFailures();
    void multiObjectRunGoesOn();

private:
    struct Set
    {
        explicit Set(const QString &folder)
        {
            documentsLocal.open(folder + QStringLiteral("/Documents"));
            categoriesLocal.open(folder + QStringLiteral("/Categories"));
            filesLocal.open(folder + QStringLiteral("/Files"));
            categories.openSyncDb(folder + QStringLiteral("/Categories"), true, false);
            documents.openSyncDb(folder + QStringLiteral("/Documents"), true, false);
            files.openSyncDb(folder + QStringLiteral("/Files"), true, false);
            categories.setOnline(true);
            documents.setOnline(true);
            files.setOnline(true);
        }
        TestTypesConfig types;
        SqlDocumentsStorage documentsLocal{&types};
        SqlCategoriesStorage categoriesLocal{&types};
        SqlFilesStorage filesLocal{&types};
        BaseDocumentsServerStorage documentsServer{&types};
        BaseCategoriesServerStorage categoriesServer{&types};
        BaseFilesServerStorage filesServer{&types};
        DiskCategoriesStorageManager categories{&categoriesLocal, &categoriesServer, &types};
        DiskDocumentsStorageManager documents{&documentsLocal, &documentsServer, &types,
                                              &categories};
        DiskFilesStorageManager files{&filesLocal, &filesServer, &types, &documents};
    };

    // A document or category that came down from the service, so it has a full record.
    qint64 downloaded(FakeXmlService::Kind kind, const QString &title);
    void breakService(const QString &fault);
    std::unique_ptr<ObjectsListController> makePane();

    std::unique_ptr<OnlineService> m_service;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Set> m_set;
};

void TestObjectsListControllerOnline::init()
{
    m_service.reset(new OnlineService);
    QVERIFY(m_service->isReady());
    m_dir.reset(new QTemporaryDir);
    m_set.reset(new Set(m_dir->path()));
}

void TestObjectsListControllerOnline::cleanup()
{
    m_set.reset();
    m_dir.reset();
    m_service.reset();
}

qint64 TestObjectsListControllerOnline::downloaded(FakeXmlService::Kind kind, const QString &title)
{
    FakeXmlService &xml = m_service->xml;
    SyncObject record;
    record.isNewServer = true;
    if (kind == FakeXmlService::Documents) {
        record.serverId = xml.add(kind, {{"title", title}, {"types", "1"}, {"unsorted", "1"}});
        xml.setContent(record.serverId, "server text");
        m_set->documents.addSyncObject(record);
        if (!m_set->documents.downloadObject(record))
            qWarning() << m_set->documents.lastError();
    } else {
        record.serverId = xml.add(kind, {{"title", title}});
        m_set->categories.addSyncObject(record);
        if (!m_set->categories.downloadObject(record))
            qWarning() << m_set->categories.lastError();
    }
    return record.localId;
}

void TestObjectsListControllerOnline::breakService(const QString &fault)
{
    FakeHttpService &http = m_service->http;
    if (fault == QLatin1String("500")) {
        http.routePrefix("*", QStringLiteral("/"), [](const FakeHttpRequest &) {
            return FakeHttpReply::text(500, "Internal Server Error");
        });
    } else if (fault == QLatin1String("malformed")) {
        http.routePrefix("*", QStringLiteral("/"), [](const FakeHttpRequest &) {
            return FakeHttpReply::xml("<document><title>cut in the mid");
        });
    } else {
        http.setSilent(true);
    }
}

std::unique_ptr<ObjectsListController> TestObjectsListControllerOnline::makePane()
{
    ObjectsListControllerSettings s;
    s.treeSettings.storages = StoragesSet(&m_set->documents, &m_set->categories, &m_set->files,
                                          nullptr, &m_set->types);
    s.treeSettings.documentTypes = {0, 1, 7};
    s.treeSettings.categoryTypes = {0, 2};
    s.viewMode = ObjectsSimpleTreeView;
    std::unique_ptr<ObjectsListController> pane(new ObjectsListController(s));
    pane->reloadObjectsList();
    pane->setServerActionsVisible(true);
    pane->mainWidget()->show();
    return pane;
}

void TestObjectsListControllerOnline::transferFailures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("category");
    QTest::addColumn<bool>("upload");
    for (const char *fault : {"500", "malformed", "silent"}) {
        for (bool category : {false, true}) {
            for (bool upload : {false, true}) {
                QTest::addRow("%s %s %s", fault, category ? "category" : "document",
                              upload ? "upload" : "download")
                    << QString::fromLatin1(fault) << category << upload;
            }
        }
    }
}

void TestObjectsListControllerOnline::transferFailures()
{
    QFETCH(QString, fault);
    QFETCH(bool, category);
    QFETCH(bool, upload);
    const qint64 id = downloaded(category ? FakeXmlService::Categories : FakeXmlService::Documents,
                                 QStringLiteral("kept"));
    QVERIFY(id != -1);
    SyncObject before;
    before.localId = id;
    if (category)
        QVERIFY(m_set->categories.getSyncObjectByLocalId(before));
    else
        QVERIFY(m_set->documents.getSyncObjectByLocalId(before));
    // A local change, so that an upload has something to send.
    if (category) {
        BaseCategoryDescr descr;
        descr.id = id;
        QVERIFY(m_set->categoriesLocal.getObjectDescr(descr));
        descr.title = QStringLiteral("changed here");
        QVERIFY(m_set->categoriesLocal.setObjectDescr(descr));
    } else {
        BaseDocumentDescr descr;
        descr.id = id;
        QVERIFY(m_set->documentsLocal.getObjectDescr(descr));
        descr.title = QStringLiteral("changed here");
        QVERIFY(m_set->documentsLocal.setObjectDescr(descr));
    }
    auto pane = makePane();
    breakService(fault);

    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    QElapsedTimer clock;
    clock.start();
    if (category)
        upload ? pane->uploadCategory(id) : pane->downloadCategory(id);
    else
        upload ? pane->uploadDocument(id) : pane->downloadDocument(id);
    QCOMPARE(answerer.unexpectedCount(), 0);
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("Warning!"));
    const QString prefix = upload ? QStringLiteral("Upload error: ") : QStringLiteral("Download error: ");
    QVERIFY2(answerer.lastSeen().text.startsWith(prefix), qPrintable(answerer.lastSeen().text));
    QVERIFY2(answerer.lastSeen().text.size() > prefix.size(), "the manager's reason is shown");
    if (fault == QLatin1String("silent"))
        // Reported once the transfer time-out ran out, not at once.
        QVERIFY2(clock.elapsed() >= OnlineService::transferTimeoutMs / 2
                     && answerer.lastSeen().text.contains(QStringLiteral("timed out")),
                 qPrintable(answerer.lastSeen().text));

    // The local object and its record are as they were.
    SyncObject after;
    after.localId = id;
    if (category) {
        BaseCategoryDescr descr;
        descr.id = id;
        QVERIFY(m_set->categoriesLocal.getObjectDescr(descr));
        QCOMPARE(descr.title, QStringLiteral("changed here"));
        QVERIFY(m_set->categories.getSyncObjectByLocalId(after));
    } else {
        BaseDocumentDescr descr;
        descr.id = id;
        QVERIFY(m_set->documentsLocal.getObjectDescr(descr));
        QCOMPARE(descr.title, QStringLiteral("changed here"));
        QVERIFY(m_set->documents.getSyncObjectByLocalId(after));
    }
    QCOMPARE(after.serverId, before.serverId);
    QCOMPARE(after.serverCounter, before.serverCounter);
    QCOMPARE(pane->pages()->currentIndex(), 0);
}

void TestObjectsListControllerOnline::multiObjectRunGoesOn()
{
    const qint64 first = downloaded(FakeXmlService::Documents, QStringLiteral("first"));
    const qint64 second = downloaded(FakeXmlService::Documents, QStringLiteral("second"));
    const qint64 folder = downloaded(FakeXmlService::Categories, QStringLiteral("folder"));
    QVERIFY(first != -1 && second != -1 && folder != -1);
    auto pane = makePane();
    QTreeWidget *tree = pane->mainWidget()->findChild<QTreeWidget *>(
        QStringLiteral("ObjectsControllerDocumentsTree"));
    for (const QString &title : {QStringLiteral("first"), QStringLiteral("second"),
                                 QStringLiteral("folder")}) {
        const auto items = tree->findItems(title, Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY2(!items.isEmpty(), qPrintable(title));
        items.first()->setSelected(true);
    }
    breakService(QStringLiteral("500"));
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok).pressButton(QMessageBox::Ok).pressButton(QMessageBox::Ok);
    pane->onDownloadTriggered();
    QCOMPARE(answerer.unexpectedCount(), 0);
    QCOMPARE(answerer.seen().size(), 3);
    for (const DialogAnswerer::Seen &seen : answerer.seen())
        QVERIFY(seen.text.startsWith(QStringLiteral("Download error: ")));
}

LUMENHALL_TEST_MAIN(TestObjectsListControllerOnline)
#include "tst_objectslistcontrolleronline.moc"
