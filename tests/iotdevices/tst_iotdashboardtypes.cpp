/*
 * Drives dashboard documents of type 16 through the registered types table, a storage-set fixture
 * and a storages factory that synchronises with a fake HTTP service. init() registers the module's
 * types before a test, and cleanup() tears down what the test built. The tests that talk to the
 * service call startService() first, because the members it fills are null until then. Dashboards
 * are compared through the XML that toXml() writes, so two of them count as equal when those bytes
 * match.
 */
#include "fakehttpservice.h"
#include "fakesigninservice.h"
#include "fakexmlservice.h"
#include "formsdatakind.h"
#include "idocumentsstoragemanager.h"
#include "iotdocumentdata.h"
#include "managersfixture.h"
#include "moduledocuments.h"
#include "testhome.h"
#include "zadeauth.h"
#include "zadestoragesfactory.h"
#include "zadetypesconfig.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const char *const email = "ann@example.org";
const char *const password = "secret";
// The fake sign-in service gives this id to the account above. The HTML written for the user
// carries it directly in front of the device id, as 17{...}.
const quint64 userId = 17;
const qint64 dashboardType = 16;

const QUuid lamp(QStringLiteral("{6a1f2c3d-0000-4000-8000-000000000001}"));

// A small dashboard with a device command, a sensor view and a label in a fixed group.
void fillDashboard(IotDocumentData &document)
{
    document.root.title = QStringLiteral("Garden");
    // The items are made with new and handed to addItem(); nothing in these tests deletes them
    // afterwards.
    auto *command = new IotDocumentDataItemCommand;
    command->deviceId = lamp;
    command->deviceName = "Lamp";
    command->control.command = "toggle";
    document.root.addItem(command);
    auto *fixed = new IotDocumentDataItemGroup;
    fixed->layout = IotDocumentDataItemGroup::FIXED;
    fixed->fixedLayoutSize = QSize(300, 200);
    auto *view = new IotDocumentDataItemView;
    view->deviceId = lamp;
    view->sensorName = QStringLiteral("temp");
    view->config = {{"mode", "dial"}};
    // Covers x 10 to 109 and y 20 to 69, which lies inside the group's fixed 300 by 200 area.
    view->pos = QRect(10, 20, 100, 50);
    fixed->addItem(view);
    auto *label = new IotDocumentDataItemLabel;
    // Puts markup characters through both the XML round trip and the HTML.
    label->title = QStringLiteral("<b>not bold</b>");
    fixed->addItem(label);
    // Added after the command, so the group is root.itemAt(1) and the view is its itemAt(0).
    // storedAndReadBack() relies on these indexes.
    document.root.addItem(fixed);
}

QByteArray xmlOf(const IotDocumentData &document)
{
    QByteArray out;
    document.toXml(out);
    return out;
}

// The HTML depends on the user it is written for, which the XML does not, so a comparison has to
// pass the id the upload was made with.
QByteArray htmlOf(const IotDocumentData &document, quint64 user)
{
    QByteArray out;
    document.toHtml(out, user);
    return out;
}

// A file that can't be opened gives the same empty array as an empty file. The callers compare
// with non-empty XML, so both cases count as a mismatch.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file under a folder whose bytes are those given; empty when none is.
QString fileHolding(const QString &folder, const QByteArray &bytes)
{
    // The iteration order is not specified, so with two files of equal content either could be
    // returned. The caller stores a single dashboard before it searches.
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (fileBytes(path) == bytes)
            return path;
    }
    return QString();
}

bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    // Truncate matters when the new bytes are shorter than the old ones, since a rest of the old
    // file would otherwise stay behind. The file is closed when this object goes out of scope.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

// IoT dashboards (type 16) through the program's own types table once the module has
// registered them: listed and offered, stored and read back in the storage-set fixture, packed
// for the local buffer, and synchronised with the fake service, the HTML for the signed-in user
// as content and the XML as data.
class TestIotDashboardTypes : public QObject
{
    Q_OBJECT
private:
    // Declared first and so destroyed last, after the objects that keep files under it. cleanup()
    // follows the same order.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeHttpService> m_http;
    std::unique_ptr<FakeSignInService> m_signIn;
    std::unique_ptr<FakeXmlService> m_xml;
    std::unique_ptr<ZADEStoragesFactory> m_factory;
    // Sync log lines since startService() finished or the test last cleared them. They serve as
    // the message when a check fails.
    QStringList m_lines;

    // The signed-in user's storages, online with the fake service.
    bool startService()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // The instance is shared by the whole process, so it is reset before the timeout, users
        // root and host are set on it.
        ZADEAuth::resetInstance();
        ZADEAuth &auth = ZADEAuth::instance();
        auth.setTransferTimeout(3000);
        // Keeps the user's files inside the temporary directory. It is set before the login.
        auth.setUsersRoot(m_dir->path() + QStringLiteral("/users/"));
        m_http = std::make_unique<FakeHttpService>();
        if (!m_http->listen())
            return false;
        m_signIn = std::make_unique<FakeSignInService>(m_http.get());
        m_xml = std::make_unique<FakeXmlService>(m_http.get());
        m_signIn->addUser(email, password, userId);
        // The URL is taken after listen() has succeeded, and the user is added before the login
        // asks for it.
        auth.setHost(m_signIn->hostUrl().toString());
        // A login that succeeds with another id also fails the setup, because the expected HTML is
        // computed for userId.
        if (!auth.loginNetworkUserChecked(m_signIn->hostUrl().toString(), email, password, false,
                                          false)
            || auth.userId() != userId)
            return false;
        // Made after the login, so that the storages belong to the signed-in user.
        m_factory = std::make_unique<ZADEStoragesFactory>(m_dir->path() + QStringLiteral("/settings/"));
        connect(m_factory.get(), &ZADEStoragesFactory::writeToSyncLog, this,
                [this](const QString &html) { m_lines << html; });
        m_factory->setOnline(true);
        // Drops whatever going online wrote, so the log a test prints covers its own runs.
        m_lines.clear();
        return true;
    }
    IDocumentsStorageManager *documents() { return m_factory->documentsManager(); }
    // Goes from server id to sync record to local descriptor. Without a record the default
    // descriptor comes back, whose id is -1, and the tests use that to tell that nothing was
    // stored.
    BaseDocumentDescr localOf(qint64 serverId)
    {
        SyncObject record;
        record.serverId = serverId;
        BaseDocumentDescr descr;
        if (documents()->getSyncObjectByServerId(record)) {
            descr.id = record.localId;
            documents()->getObjectDescr(descr);
        }
        return descr;
    }
    // The way back from a local id; -1 means the document has no sync record, so it did not reach
    // the service.
    qint64 serverOf(qint64 localId)
    {
        SyncObject record;
        record.localId = localId;
        return documents()->getSyncObjectByLocalId(record) ? record.serverId : -1;
    }

private slots:
    void init()
    {
        // Clears any earlier registration first, because the call below has to report success.
        unregisterModuleDocuments();
        QVERIFY(registerModuleDocuments());
    }
    void cleanup()
    {
        // The factory goes first, while the sign-in and the service it works with still exist. The
        // two fakes go before the HTTP service whose pointer they were given, and the directory
        // goes last. For tests that never called startService() these resets act on null pointers
        // and do nothing.
        m_factory.reset();
        ZADEAuth::resetInstance();
        m_xml.reset();
        m_signIn.reset();
        m_http.reset();
        m_dir.reset();
        unregisterModuleDocuments();
    }

    void listedOnlyOnceRegistered()
    {
        unregisterModuleDocuments();
        {
            // Built while nothing is registered and gone before the registration below; the second
            // table is built after it.
            ZADETypesConfig table;
            QVERIFY(!table.documentTypes().contains(dashboardType));
            QVERIFY(!table.creatableDocumentTypes().contains(dashboardType));
        }
        QVERIFY(registerModuleDocuments());
        ZADETypesConfig table;
        QVERIFY(table.documentTypes().contains(dashboardType));
        // Types and names are parallel lists, so the index found in one is used in the other.
        const int index = table.creatableDocumentTypes().indexOf(dashboardType);
        QVERIFY(index >= 0);
        QCOMPARE(table.creatableDocumentTypeNames().at(index), QStringLiteral("Iot dashboard"));
        QVERIFY(!table.documentTypeIcon(dashboardType).isNull());

        std::unique_ptr<BaseData> data(table.createDocumentData(dashboardType));
        auto *dashboard = dynamic_cast<IotDocumentData *>(data.get());
        QVERIFY(dashboard);
        // A new dashboard is not blank: its root already has a title, but no items.
        QCOMPARE(dashboard->root.title, QStringLiteral("group"));
        QCOMPARE(dashboard->root.childCount(), 0);
    }

    void storedAndReadBack()
    {
        ZADETypesConfig table;
        ManagersFixture managers(&table);
        QVERIFY(managers.isReady());
        BaseDocumentDescr descr;
        descr.type = dashboardType;
        descr.title = QStringLiteral("Board");
        QVERIFY(managers.documents.addObject(descr));
        IotDocumentData dashboard;
        fillDashboard(dashboard);
        QVERIFY2(managers.documents.setObjectData(descr, &dashboard),
                 qPrintable(managers.documents.lastError()));
        // The stored file is the dashboard's XML itself.
        const QString path = fileHolding(managers.localPath(QStringLiteral("Documents")), xmlOf(dashboard));
        QVERIFY(!path.isEmpty());

        // Read into a separate object, so the equality below can't come from data left in the one
        // that was stored.
        IotDocumentData read;
        QVERIFY2(managers.documents.getObjectData(descr, &read),
                 qPrintable(managers.documents.lastError()));
        QCOMPARE(xmlOf(read), xmlOf(dashboard));
        const IotDocumentDataItemGroup *fixed = read.root.itemAt(1)->asGroup();
        QVERIFY(fixed);
        QCOMPARE(fixed->itemAt(0)->asView()->config.value("mode"), QByteArray("dial"));

        // A data object of another kind is refused and the stored dashboard stays.
        NoteData note(QStringLiteral("not a dashboard"));
        QVERIFY(!managers.documents.setObjectData(descr, &note));
        QCOMPARE(fileBytes(path), xmlOf(dashboard));

        // A stored file that is no dashboard fails the read and leaves the target as it was.
        QVERIFY(writeFileBytes(path, "<iot_document><group/></iot_document>"));
        // Filled and retitled beforehand, so a failed read that cleared or partly replaced it
        // would change its XML. The file itself is well-formed XML, which leaves the refusal to
        // the dashboard reader.
        IotDocumentData target;
        fillDashboard(target);
        target.root.title = QStringLiteral("kept");
        const QByteArray before = xmlOf(target);
        QVERIFY(!managers.documents.getObjectData(descr, &target));
        QCOMPARE(xmlOf(target), before);
    }

    void packedForTheBufferAndBack()
    {
        // Two tables and two storage fixtures, so the copy can reach the buffer through the
        // package alone.
        ZADETypesConfig ownTable;
        ZADETypesConfig bufferTable;
        ManagersFixture own(&ownTable);
        ManagersFixture buffer(&bufferTable);
        BaseDocumentDescr descr;
        descr.type = dashboardType;
        descr.title = QStringLiteral("Board");
        QVERIFY(own.documents.addObject(descr));
        IotDocumentData dashboard;
        fillDashboard(dashboard);
        QVERIFY(own.documents.setObjectData(descr, &dashboard));

        // As the main window copies a document to the buffer: read, pack, unpack, store.
        std::unique_ptr<BaseData> data(ownTable.createDocumentData(descr.type));
        QVERIFY(own.documents.getObjectData(descr, data.get()));
        RawData package;
        QVERIFY2(ownTable.exportDataToRaw(descr, data.get(), &package), qPrintable(ownTable.lastError()));
        QCOMPARE(package.data, xmlOf(dashboard));
        std::unique_ptr<BaseData> copy(bufferTable.createDocumentData(descr.type));
        QVERIFY(bufferTable.importDataFromRaw(descr, copy.get(), &package));
        // A fresh descriptor, because the buffer's storage assigns its own id and the one in descr
        // belongs to the other storage.
        BaseDocumentDescr copied;
        copied.type = dashboardType;
        copied.title = descr.title;
        QVERIFY(buffer.documents.addObject(copied));
        QVERIFY(buffer.documents.setObjectData(copied, copy.get()));
        IotDocumentData inBuffer;
        QVERIFY(buffer.documents.getObjectData(copied, &inBuffer));
        QCOMPARE(xmlOf(inBuffer), xmlOf(dashboard));

        // A package that is no dashboard is refused by name and changes nothing.
        for (const QByteArray &bad : {QByteArray("not xml"), QByteArray("<controls/>"),
                                      QByteArray("<iot_document><group pos=\"1|2\"/></iot_document>")}) {
            // The first package is not XML, the second has another root element, and the third has
            // the right root but a pos of two numbers.
            RawData broken(bad);
            QVERIFY(!bufferTable.importDataFromRaw(descr, &inBuffer, &broken));
            QCOMPARE(bufferTable.lastError(), QStringLiteral("can't parse iot dashboard file"));
            QCOMPARE(xmlOf(inBuffer), xmlOf(dashboard));
        }
    }

    // --- against the fake service, through the program's storages factory ---

    void uploadCarriesTheUsersHtmlAndTheXml()
    {
        QVERIFY(startService());
        BaseDocumentDescr descr;
        descr.type = dashboardType;
        descr.title = QStringLiteral("Up");
        QVERIFY(documents()->addObject(descr));
        IotDocumentData dashboard;
        fillDashboard(dashboard);
        QVERIFY(documents()->setObjectData(descr, &dashboard));

        // The results are read right after this call, so the tests rely on syncAll() having
        // finished the exchange when it returns.
        m_factory->syncAll();
        const QString log = m_lines.join(QLatin1Char('\n'));
        const qint64 serverId = serverOf(descr.id);
        QVERIFY2(serverId != -1, qPrintable(log));
        QCOMPARE(m_xml->fields(FakeXmlService::Documents, serverId).value(QStringLiteral("types")),
                 QStringLiteral("16"));
        const QByteArray content = m_xml->content(serverId);
        QCOMPARE(content, htmlOf(dashboard, userId));
        // The comparison above uses toHtml() on both sides; this literal checks independently that
        // the user id stands before the lamp's id.
        QVERIFY(content.contains("data-device-id=\"17{6a1f2c3d-0000-4000-8000-000000000001}\""));
        QCOMPARE(m_xml->binary(serverId), xmlOf(dashboard));
    }

    void downloadReadsTheXmlBack()
    {
        QVERIFY(startService());
        IotDocumentData dashboard;
        fillDashboard(dashboard);
        const qint64 good = m_xml->add(FakeXmlService::Documents, {{"title", "Board"}, {"types", "16"}});
        // The service holds both forms, as after an upload; the local dashboard is compared with
        // the XML one.
        m_xml->setContent(good, htmlOf(dashboard, userId));
        m_xml->setBinary(good, xmlOf(dashboard));

        m_factory->syncAll();
        const QString log = m_lines.join(QLatin1Char('\n'));
        const BaseDocumentDescr board = localOf(good);
        QVERIFY2(board.id != -1, qPrintable(log));
        QCOMPARE(board.type, dashboardType);
        IotDocumentData read;
        QVERIFY(documents()->getObjectData(board, &read));
        QCOMPARE(xmlOf(read), xmlOf(dashboard));
    }

    void brokenChangeOnTheServiceKeepsTheLocalDashboard()
    {
        QVERIFY(startService());
        IotDocumentData dashboard;
        fillDashboard(dashboard);
        const qint64 serverId = m_xml->add(FakeXmlService::Documents, {{"title", "Board"}, {"types", "16"}});
        m_xml->setContent(serverId, htmlOf(dashboard, userId));
        m_xml->setBinary(serverId, xmlOf(dashboard));
        m_factory->syncAll();
        const BaseDocumentDescr board = localOf(serverId);
        QVERIFY2(board.id != -1, qPrintable(m_lines.join(QLatin1Char('\n'))));

        m_xml->setField(FakeXmlService::Documents, serverId, QStringLiteral("counter"), QStringLiteral("7"));
        // Here pos has its four numbers, and what can't be read is the view inside, whose deviceId
        // is no UUID. The content stays the good HTML, so the data alone is broken.
        m_xml->setBinary(serverId, "<iot_document><group pos=\"0|0|1|1\"><view deviceId=\"x\"/></group></iot_document>");
        m_lines.clear();
        m_factory->syncAll();
        IotDocumentData read;
        // Uses the descriptor from before the second run, so the document must still exist under
        // the same local id.
        QVERIFY(documents()->getObjectData(board, &read));
        QCOMPARE(xmlOf(read), xmlOf(dashboard));
    }

    void undecodableDownloadStoresNothing()
    {
        QVERIFY(startService());
        const qint64 bad = m_xml->add(FakeXmlService::Documents, {{"title", "Broken"}, {"types", "16"}});
        m_xml->setContent(bad, "<table/>");
        // Well-formed, but pos has three numbers. The content is no dashboard HTML either.
        m_xml->setBinary(bad, "<iot_document><group pos=\"0|0|1\"/></iot_document>");

        m_factory->syncAll();
        const BaseDocumentDescr broken = localOf(bad);
        QList<BaseDocumentDescr> all;
        documents()->getObjects(all);
        // May pass over nothing at all; the check after the loop is what requires that the record
        // got no local document.
        for (const BaseDocumentDescr &descr : all) {
            if (descr.type != dashboardType)
                continue;
            // Whatever the run kept of it reads as a dashboard, never as a half-read one.
            IotDocumentData read;
            QVERIFY(documents()->getObjectData(descr, &read));
        }
        QCOMPARE(broken.id, qint64(-1));
    }
};

LUMENHALL_TEST_MAIN(TestIotDashboardTypes)
#include "tst_iotdashboardtypes.moc"
