// The IoT devices controller and its page against the fake IoT server over TLS on loopback:
// connecting, switching between the local devices and a server, a link that drops and comes
// back, failed first connections, a refused password and a server without an id.

#include "connecteddeviceslist.h"
#include "fsstoragesdatabase.h"
#include "iotserverdevices.h"
#include "iotserverstoragesdatabase.h"
#include "dialoganswerer.h"
#include "iconchangingbutton.h"
#include "datacollectionunit.h"
#include "iotdevicescontroller.h"
#include "iotremoteports.h"
#include "iotservertestkit.h"
#include "localdevicessource.h"
#include "managersfixture.h"
#include "basedata.h"
#include "logcoalescer.h"
#include "logview.h"
#include "adddataexportdialog.h"
#include "remoteproxyserver.h"
#include "sensordatatranslator.h"
#include "storedsensorslist.h"
#include "systemttydeviceslist.h"

#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>
#include <QLineEdit>
#include <QTcpServer>
#include <QtTest>

#include <memory>

namespace {

// Upper limit in milliseconds, one minute. The QTRY macros go on as soon as their condition holds,
// so it costs time only when a test fails.
const int wait = 60000;

// Makes the answer for the connection dialog. It has to be queued before the click that opens the
// dialog, and it captures copies because it runs after this function has returned.
DialogAnswerer::Handler connectTo(const QString &address, const QString &user,
                                  const QString &password)
{
    return [=](QDialog *dialog) {
        // The fields are told apart by their order among the dialog's children: address, user,
        // password. A line edit added in front of them would shift all three.
        const QList<QLineEdit *> edits = dialog->findChildren<QLineEdit *>();
        // QVERIFY returns from the lambda alone, so on failure the dialog is left without being
        // accepted.
        QVERIFY(edits.size() >= 3);
        edits.at(0)->setText(address);
        edits.at(1)->setText(user);
        edits.at(2)->setText(password);
        dialog->accept();
    };
}

} // namespace

// Gives each test its own fake server, dialog answerer, controller and page, while the kit behind
// the servers is created once. A test queues its dialog answers, clicks a button and then waits on
// the controller's log, lists or server ids, because the connection completes in the event loop.
class TestIotDevicesController : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void connectSwitchDropAndReconnect();
    void failedFirstConnectionsGoBackToTheLocalDevices_data();
    void failedFirstConnectionsGoBackToTheLocalDevices();
    void serverWithoutAnIdIsDropped();
    void destroyedWhileConnected();
    void remoteBindingsLogInOrSayWhy_data();
    void remoteBindingsLogInOrSayWhy();
    void dashboardsOfOtherTypesAreIgnored();
    void dashboardWhoseDataFailsIsNotKept();
    void collectedValuesReachTheLogCoalesced();
    void refusedSessionCallsChangeNothing_data();
    void refusedSessionCallsChangeNothing();

private:
    bool listsOnLocal() const;
    bool listsEnabled() const;
    QString log() const { return m_iot->messagesLog()->toPlainText(); }

    IotServerTestKit m_kit;
    std::unique_ptr<DialogAnswerer> m_answers;
    std::unique_ptr<IotDevicesController> m_iot;
    // The page returned by devicesWidget() is owned here and not by the controller, so its
    // lifetime can end first.
    std::unique_ptr<QWidget> m_page;
};

void TestIotDevicesController::initTestCase()
{
    // When this fails, Qt Test runs none of the test functions.
    QVERIFY(m_kit.create());
}

void TestIotDevicesController::init()
{
    // A new server per test, so scripted answers and received commands don't carry over into the
    // next one.
    m_kit.newServer();
    // The port is a static setting that the controller uses when it connects, so it must follow
    // the new server before any connection is made.
    IotRemotePorts::setServerPort(m_kit.server->port());
    m_answers = std::make_unique<DialogAnswerer>();
    // The storage set is empty here; the one test that stores documents builds its own controller
    // on a fixture.
    m_iot = std::make_unique<IotDevicesController>(StoragesSet(), nullptr, QList<ILinkSelector *>(),
                                                   nullptr, nullptr);
    m_page.reset(m_iot->devicesWidget());
}

void TestIotDevicesController::cleanup()
{
    // A dialog that no queued answer was meant for fails the test here, even when its own checks
    // passed.
    QCOMPARE(m_answers->unexpectedCount(), 0);
    // The page goes before the controller that filled it, and the server goes last, so a live link
    // is closed from the controller's side.
    m_page.reset();
    m_iot.reset();
    m_answers.reset();
    m_kit.server.reset();
}

// True when both device lists show the local source and the stored sensors list uses the local
// database with no server set. One list left on a remote server makes it false.
bool TestIotDevicesController::listsOnLocal() const
{
    return m_iot->ttyDevicesList()->source() == m_iot->localSource() &&
           m_iot->connectedDevicesList()->source() == m_iot->localSource() &&
           m_iot->storedSensorsList()->storagesDatabase() ==
               static_cast<IStoragesDatabase *>(m_iot->localStorages()) &&
           !m_iot->storedSensorsList()->server();
}

// True when all three lists are enabled. Its negation therefore shows that at least one is
// disabled, not that all are.
bool TestIotDevicesController::listsEnabled() const
{
    return m_iot->ttyDevicesList()->isEnabled() && m_iot->connectedDevicesList()->isEnabled() &&
           m_iot->storedSensorsList()->isEnabled();
}

void TestIotDevicesController::connectSwitchDropAndReconnect()
{
    m_answers->handle(connectTo(QStringLiteral("127.0.0.1"), QStringLiteral("alice"),
                                QStringLiteral("secret")));
    QTest::mouseClick(m_iot->connectButton(), Qt::LeftButton);
    // Checked without waiting: the message and the disabled lists must be there when the click
    // returns, before the server has been accepted.
    QVERIFY(log().contains(QStringLiteral("Connecting to 127.0.0.1")));
    QVERIFY(!listsEnabled());
    // An id shows up once the server has been accepted and has given one, so this is the sign that
    // the connection is complete.
    QTRY_COMPARE_WITH_TIMEOUT(m_iot->serverIds().size(), 1, wait);
    const QUuid id = m_iot->serverIds().first();
    QCOMPARE(id, QUuid(m_kit.server->serverId));
    RemoteProxyServer *server = m_iot->server(id);
    QComboBox *select = m_iot->serverSelector();
    // Item 0 stands for the local devices and item 1 for the server, which is selected without the
    // user choosing it.
    QCOMPARE(select->count(), 2);
    QCOMPARE(select->itemText(1), QStringLiteral("Remote server: fake marrowgate (127.0.0.1)"));
    QCOMPARE(select->currentIndex(), 1);
    QVERIFY(listsEnabled());
    QCOMPARE(m_iot->ttyDevicesList()->source(), server->devices());
    QCOMPARE(m_iot->storedSensorsList()->server(), server);
    QVERIFY(m_iot->connectedDevicesList()->isCaptureRowShown());
    QVERIFY(m_iot->changePasswordButton()->isEnabled());
    QCOMPARE(m_iot->currentStoragesDatabase(), static_cast<IStoragesDatabase *>(server->storagesDb()));

    // Back to the local devices.
    select->setCurrentIndex(0);
    // QComboBox sends activated() for a user's choice and not for setCurrentIndex(), so the test
    // emits it itself.
    emit select->activated(0);
    QVERIFY(listsOnLocal() && listsEnabled());
    QVERIFY(!m_iot->changePasswordButton()->isEnabled());
    QVERIFY(!m_iot->connectedDevicesList()->isCaptureRowShown());

    // The server drops while it is not selected: the lists stay.
    m_kit.server->dropClients();
    // The server object is kept after its link fell, which is why this pointer is still used here
    // and compared below.
    QTRY_VERIFY_WITH_TIMEOUT(!server->isConnected(), wait);
    QVERIFY(listsOnLocal() && listsEnabled());

    // Chosen again after its link fell: it reconnects, and no second item appears.
    select->setCurrentIndex(1);
    emit select->activated(1);
    // Choosing a dropped server disables the lists at once, and they come back when the new link
    // is up.
    QVERIFY(!listsEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(listsEnabled(), wait);
    QCOMPARE(m_iot->ttyDevicesList()->source(), server->devices());
    QCOMPARE(select->count(), 2);
    // The reconnection must reuse the same object; a new one under the same id would leave earlier
    // pointers to it stale.
    QCOMPARE(m_iot->server(id), server);

    // It drops while selected: the lists wait for it.
    m_kit.server->dropClients();
    QTRY_VERIFY_WITH_TIMEOUT(!listsEnabled(), wait);
    // The lists are disabled while the link is down, but the server stays selected and its
    // password button stays enabled.
    QVERIFY(m_iot->changePasswordButton()->isEnabled());
}

void TestIotDevicesController::failedFirstConnectionsGoBackToTheLocalDevices_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("password");
    // Text that must appear in the log. A refused password has its own message, while the other
    // rows share one.
    QTest::addColumn<QString>("logged");
    QTest::newRow("wrong password") << QStringLiteral("127.0.0.1") << QStringLiteral("wrong")
                                    << QStringLiteral("authentification failed");
    // "closed" is a marker and not an address; the test replaces it with loopback and a port on
    // which nothing listens.
    QTest::newRow("nobody listens") << QStringLiteral("closed") << QStringLiteral("secret")
                                    << QStringLiteral("Can't connect to");
    QTest::newRow("a scheme") << QStringLiteral("https://127.0.0.1") << QStringLiteral("secret")
                              << QStringLiteral("Can't connect to");
    // The port comes from IotRemotePorts, so an address that brings its own is refused like a
    // malformed one.
    QTest::newRow("a port") << QStringLiteral("127.0.0.1:4083") << QStringLiteral("secret")
                            << QStringLiteral("Can't connect to");
    QTest::newRow("blanks") << QStringLiteral("127.0 .0.1") << QStringLiteral("secret")
                            << QStringLiteral("Can't connect to");
}

void TestIotDevicesController::failedFirstConnectionsGoBackToTheLocalDevices()
{
    QFETCH(QString, address);
    QFETCH(QString, password);
    QFETCH(QString, logged);
    if (address == QLatin1String("closed")) {
        // Listening without a port number lets the system pick a free one. Closing the socket
        // again leaves a port where a connection is refused, without relying on a fixed number.
        QTcpServer unused;
        QVERIFY(unused.listen(QHostAddress::LocalHost));
        // Read before close(), since a server that isn't listening reports port 0.
        IotRemotePorts::setServerPort(unused.serverPort());
        unused.close();
        address = QStringLiteral("127.0.0.1");
    }
    m_answers->handle(connectTo(address, QStringLiteral("alice"), password));
    QTest::mouseClick(m_iot->connectButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(log().contains(logged), wait);
    // Waited for separately, because the message may be logged before the lists are enabled again.
    QTRY_VERIFY_WITH_TIMEOUT(listsEnabled(), wait);
    QVERIFY(listsOnLocal());
    QVERIFY(m_iot->serverIds().isEmpty());
    // Only the local item is left, so a failed first connection leaves no entry to choose again.
    QCOMPARE(m_iot->serverSelector()->count(), 1);
    QVERIFY(!m_iot->changePasswordButton()->isEnabled());
    // The dropped server object goes, and its link with it.
    QTRY_COMPARE_WITH_TIMEOUT(m_kit.server->clientCount(), 0, wait);

    // An empty address makes no server at all.
    m_answers->handle(connectTo(QString(), QStringLiteral("alice"), password));
    // No waiting follows, because the refusal has to be complete when the click returns. The page
    // is the one the failed attempt left behind, so this also shows that it can still be used.
    QTest::mouseClick(m_iot->connectButton(), Qt::LeftButton);
    QVERIFY(log().contains(QStringLiteral("No server address given")));
    QVERIFY(listsEnabled() && listsOnLocal());
}

void TestIotDevicesController::serverWithoutAnIdIsDropped()
{
    // Changed after init() made the server and before the client asks for the id.
    m_kit.server->serverId = "";
    m_answers->handle(connectTo(QStringLiteral("127.0.0.1"), QStringLiteral("alice"),
                                QStringLiteral("secret")));
    QTest::mouseClick(m_iot->connectButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(log().contains(QStringLiteral("gave no server id")), wait);
    // Not waited for: by the time the message is in the log, the lists must already be back on the
    // local devices.
    QVERIFY(listsEnabled() && listsOnLocal());
    QVERIFY(m_iot->serverIds().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(m_kit.server->clientCount(), 0, wait);
}

void TestIotDevicesController::destroyedWhileConnected()
{
    m_answers->handle(connectTo(QStringLiteral("127.0.0.1"), QStringLiteral("alice"),
                                QStringLiteral("secret")));
    QTest::mouseClick(m_iot->connectButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_iot->serverIds().size(), 1, wait);
    // The page went first (the window's stack), then the controller with its live link.
    m_page.reset();
    // The controller outlives its page, so its list accessors must return null afterwards and not
    // a deleted widget.
    QVERIFY(!m_iot->ttyDevicesList());
    m_iot.reset();
    // The link has to close because the controller was destroyed; the server is still running at
    // this point. cleanup() later resets null pointers, which does nothing.
    QTRY_COMPARE_WITH_TIMEOUT(m_kit.server->clientCount(), 0, wait);
}

void TestIotDevicesController::remoteBindingsLogInOrSayWhy_data()
{
    // refused makes the server reject the account; bound says whether an export must exist on the
    // server at the end.
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("bound");
    QTest::newRow("new account") << QStringLiteral("pw 1") << false << true;
    // Fails before the server is asked, unlike the next row, where the request is sent and
    // answered with an error.
    QTest::newRow("empty password") << QString() << false << false;
    QTest::newRow("account refused") << QStringLiteral("pw 1") << true << false;
}

void TestIotDevicesController::remoteBindingsLogInOrSayWhy()
{
    QFETCH(QString, password);
    QFETCH(bool, refused);
    QFETCH(bool, bound);
    const QByteArray device = "{0a0b0c0d-0000-4000-8000-000000000001}";
    const QByteArray service = ISensorDataTranslator::cindermoorServiceId.toByteArray();
    // A single storage record, so the tree gets one item and the test can pick it by index. It is
    // set before connecting, because the list is read from the server after that.
    m_kit.server->storageRecords = {
        {device, "lamp", "temp", "f32_sv", "", "continuous", "dont_touch", "f32_sv"}};
    m_kit.server->script("available_data_export_services", {{service, "cindermoor", "host", "email"}});
    if (refused)
        m_kit.server->scriptError("cindermoor_auth", {"account refused"});
    m_answers->handle(connectTo(QStringLiteral("127.0.0.1"), QStringLiteral("alice"),
                                QStringLiteral("secret")));
    QTest::mouseClick(m_iot->connectButton(), Qt::LeftButton);
    // The server is set on this list first and its storages arrive later, so the item count is
    // waited for on its own.
    QTRY_VERIFY_WITH_TIMEOUT(m_iot->storedSensorsList()->server(), wait);
    QTreeWidget *tree = m_iot->storedSensorsList()->storagesTree();
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 1, wait);
    // The bind button acts on the current item.
    tree->setCurrentItem(tree->topLevelItem(0));

    m_answers->handle([password](QDialog *dialog) {
        auto *exports = qobject_cast<AddDataExportDialog *>(dialog);
        QVERIFY(exports);
        const AddDataExportDialogCindermoorWidget *form = exports->accountForm();
        QVERIFY(form);
        // The fields for a new account are part of newAuthWidget, which must be enabled by this
        // click before they are filled.
        form->newAuthBtn->click();
        QVERIFY(form->newAuthWidget->isEnabled());
        form->newAuthHostEdit->setText(QStringLiteral("iot.example"));
        form->newAuthEmailEdit->setText(QStringLiteral("ann@example.org"));
        form->newAuthPassEdit->setText(password);
        dialog->accept();
    });
    QTest::mouseClick(m_iot->storedSensorsList()->bindStorageButton(), Qt::LeftButton);
    // Zero pending answers proves that the export dialog did open and was handled; otherwise the
    // checks below could pass with nothing done.
    QCOMPARE(m_answers->pending(), 0);
    // mid(1) drops the first argument and keeps host, email and password. For a command that was
    // not received the list is empty and stays so, which is what the empty password row expects.
    const QByteArrayList authArgs = m_kit.server->lastReceived("cindermoor_auth").args.mid(1);
    if (password.isEmpty())
        QVERIFY(authArgs.isEmpty());
    else
        QCOMPARE(authArgs, (QByteArrayList{"iot.example", "ann@example.org", password.toUtf8()}));
    // The fake server keys an export by device, sensor name and service id joined with bars, as in
    // {0a0b...}|temp|{service id}.
    const QByteArray exportKey = device + "|temp|" + service;
    QCOMPARE(m_kit.server->dataExports.contains(exportKey), bound);
    if (bound) {
        QVERIFY(m_kit.server->dataExports.value(exportKey).contains("email:ann@example.org"));
        // The password never goes into the stored binding.
        QVERIFY(!m_kit.server->dataExports.value(exportKey).join('|').contains("pw 1"));
    } else {
        // The line breaks become # so that the log stays on one line in the failure message.
        QVERIFY2(log().contains(QStringLiteral("Storage not bound")), qPrintable(log().replace(QLatin1Char('\n'), QLatin1Char('#'))));
    }
    // Holds for the refused account too, so the message about the failure must not repeat what was
    // sent.
    QVERIFY(!log().contains(QStringLiteral("pw 1")));
}

void TestIotDevicesController::dashboardsOfOtherTypesAreIgnored()
{
    BaseDocumentDescr descr;
    descr.type = 7;
    m_iot->createDocument(descr, false, nullptr);
    // The descriptor keeps its default id, which shows that no document was created for type 7.
    QCOMPARE(descr.id, qint64(-1));
    QVERIFY(!m_iot->createEditor(descr, nullptr));
    QCOMPARE(m_iot->supportedTypes(), QList<qint64>{16});
}

void TestIotDevicesController::dashboardWhoseDataFailsIsNotKept()
{
    ManagersFixture fixture;
    QVERIFY(fixture.isReady());
    // Built on the fixture's storages, because m_iot has none. Declared after the fixture, it is
    // destroyed before the storages it uses.
    IotDevicesController iot(fixture.storages(), nullptr, {}, nullptr, nullptr);
    // Makes the writing of the data fail and not the adding of the document, so createDocument()
    // has to undo an entry that already exists.
    fixture.documentsLocal.faults().failOn(FaultyLocalStorage<IDocumentsStorage>::SetObjectData, QStringLiteral("disk full"));
    // The failure is shown in a message box, which needs its answer queued before the call.
    m_answers->pressButton(QMessageBox::Ok);
    BaseDocumentDescr descr;
    descr.type = IotDevicesController::dashboardType;
    descr.title = QStringLiteral("dash");
    RawData data(QByteArray("<dashboard/>"));
    iot.createDocument(descr, false, &data);
    // Cleared before the storage is looked at, and so that the second half of the test can store
    // its document.
    fixture.documentsLocal.faults().clear();
    // The id must go back to -1, or the caller would hold a descriptor of a document that is gone.
    QCOMPARE(descr.id, qint64(-1));
    QCOMPARE(m_answers->seen().size(), 1);
    QCOMPARE(m_answers->seen().first().title, QStringLiteral("Warning!"));
    QVERIFY(m_answers->seen().first().text.contains(QStringLiteral("disk full")));
    QList<BaseDocumentDescr> all;
    fixture.documents.getObjects(all);
    // No entry without data may remain in the storage.
    QVERIFY(all.isEmpty());

    // Stored with its data when the storage works.
    BaseDocumentDescr good;
    good.type = IotDevicesController::dashboardType;
    good.title = QStringLiteral("dash");
    iot.createDocument(good, false, &data);
    QVERIFY(good.id != -1);
    QCOMPARE(fixture.localContent(good.id), QByteArray("<dashboard/>"));
}

void TestIotDevicesController::collectedValuesReachTheLogCoalesced()
{
    LocalDataCollectionUnits *units = m_iot->collectionUnits();
    // The signals are emitted in one loop without returning to the event loop, so they arrive as a
    // single burst and no device is needed.
    for (int i = 0; i < 50; ++i)
        emit units->infoMessage("SENSOR VALUE WRITTEN: " + QByteArray::number(i));
    // A burst shows its first lines, the count left out and its last line, each on its own line.
    QTRY_VERIFY_WITH_TIMEOUT(log().contains(QStringLiteral("SENSOR VALUE WRITTEN: 49")), wait);
    const QString text = log();
    const int shown = LogCoalescer::linesPerPeriod;
    // The colon in front and the line break behind show that the message has a line to itself; the
    // break also keeps 1 from matching 10.
    for (int i = 0; i < shown; ++i)
        QVERIFY(text.contains(QStringLiteral(": SENSOR VALUE WRITTEN: %1\n").arg(i)));
    QVERIFY2(text.contains(QStringLiteral(": ... %1 more lines ...\n").arg(49 - shown)),
             qPrintable(QString(text).replace(QLatin1Char('\n'), QLatin1Char('#'))));
    // The number after the last one shown is the first that must be missing.
    QVERIFY(!text.contains(QStringLiteral("SENSOR VALUE WRITTEN: %1\n").arg(shown)));
    QVERIFY(text.indexOf(QStringLiteral("more lines")) < text.indexOf(QStringLiteral("WRITTEN: 49")));

    // An error goes after the lines that came before it.
    emit units->infoMessage("SENSOR VALUE WRITTEN: 50");
    emit units->errorMessage("device lost");
    // Read without waiting: an error must push out the held lines at once, or the log would show
    // them after it.
    const QString after = log();
    QVERIFY(after.indexOf(QStringLiteral("WRITTEN: 50")) < after.indexOf(QStringLiteral("device lost")));
    // indexOf() gives -1 for a missing text, which would satisfy the comparison above, so the
    // line's presence is checked as well.
    QVERIFY(after.indexOf(QStringLiteral("WRITTEN: 50")) > 0);
}

void TestIotDevicesController::refusedSessionCallsChangeNothing_data()
{
    // Compared as text in the test below, where a value that no branch names is taken as the
    // removal of a session.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("refused");   // the command the server answers "err"
    QTest::addColumn<QString>("error");
    QTest::newRow("remove attribute") << "remove attribute" << QByteArray("session_set_attr")
                                      << "Can't remove attribute place";
    QTest::newRow("edit attribute") << "edit attribute" << QByteArray("session_set_attr")
                                    << "Can't set attribute place";
    QTest::newRow("add attribute") << "add attribute" << QByteArray("session_set_attr")
                                   << "Can't add attribute colour";
    // Starting takes two commands, create and then start. The user sees the same message whichever
    // is refused, but the second case leaves a session to remove.
    QTest::newRow("start, create refused") << "start" << QByteArray("session_create")
                                           << "Can't start session evening";
    QTest::newRow("start, start refused") << "start" << QByteArray("session_start")
                                          << "Can't start session evening";
    QTest::newRow("stop session") << "stop" << QByteArray("session_stop") << "Can't stop session";
    QTest::newRow("remove session") << "remove session" << QByteArray("session_remove")
                                    << "Can't remove session morning";
}

// The server refuses a session call: the panel says so in "Messages:" and shows what the server
// holds, nothing more or less.
void TestIotDevicesController::refusedSessionCallsChangeNothing()
{
    QFETCH(QString, action);
    QFETCH(QByteArray, refused);
    QFETCH(QString, error);
    const QByteArray device = "{0a0b0c0d-0000-4000-8000-000000000002}";
    const QByteArray session = "{5e550000-0000-4000-8000-000000000001}";
    // Differs from the existing session's id, so a removal on the server can be traced to the one
    // just created.
    const QByteArray created = "{5e550000-0000-4000-8000-000000000002}";
    FakeIotServer *server = m_kit.server.get();
    // The manual sessions mode is what makes the start and stop buttons appear, which is checked
    // before the action.
    server->storageRecords = {
        {device, "lamp", "temp", "f32_sv", "", "manual_sessions", "dont_touch", "f32_sv"}};
    server->script("session_list", {{session, "morning"}});
    server->script("session_list_attrs", {{"place", "garden"}});
    server->script("session_get_write_id", {}, {session});
    server->script("session_create", {}, {created});
    server->script("session_remove", {});
    // Set after the scripts above, because the refused command may be one that was just given a
    // good answer, such as session_create.
    server->scriptError(refused, {"refused"});
    m_answers->handle(connectTo(QStringLiteral("127.0.0.1"), QStringLiteral("alice"),
                                QStringLiteral("secret")));
    QTest::mouseClick(m_iot->connectButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_iot->storedSensorsList()->server(), wait);
    QTreeWidget *tree = m_iot->storedSensorsList()->storagesTree();
    QTRY_COMPARE_WITH_TIMEOUT(tree->topLevelItemCount(), 1, wait);
    tree->setCurrentItem(tree->topLevelItem(0));
    SessionStorageControl *sessions = m_iot->storedSensorsList()->sessionsControl();
    QVERIFY(sessions->storage());
    QVERIFY(sessions->areStartStopShown());
    QCOMPARE(sessions->sessions()->count(), 1);
    QCOMPARE(sessions->selectedSessionId(), QUuid(session));
    QTreeWidget *attributes = sessions->attributes();
    QCOMPARE(attributes->topLevelItemCount(), 1);
    // What the server holds from now on; a reload shows it.
    server->script("session_list_attrs", {{"colour", "red"}, {"place", "garden"}});
    // Forgets the commands sent while connecting, so those found later come from the action.
    server->clearReceived();

    if (action == QLatin1String("remove attribute")) {
        attributes->setCurrentItem(attributes->topLevelItem(0));
        QTest::mouseClick(sessions->removeAttributeButton(), Qt::LeftButton);
    } else if (action == QLatin1String("edit attribute")) {
        // Changing the text of the value column is treated as the user's edit and sends the
        // command; there is no button for it.
        attributes->topLevelItem(0)->setText(1, QStringLiteral("kitchen"));
    } else if (action == QLatin1String("add attribute")) {
        // The name is asked for in a dialog that opens within the click, so the text is queued
        // first.
        m_answers->enterText(QStringLiteral("colour"));
        QTest::mouseClick(sessions->addAttributeButton(), Qt::LeftButton);
    } else if (action == QLatin1String("start")) {
        m_answers->enterText(QStringLiteral("evening"));
        QTest::mouseClick(sessions->startSessionBtn(), Qt::LeftButton);
    } else if (action == QLatin1String("stop")) {
        QTest::mouseClick(sessions->stopSessionBtn(), Qt::LeftButton);
    } else {
        // Removal asks for confirmation, and without a Yes the command would not be sent.
        m_answers->pressButton(QMessageBox::Yes);
        QTest::mouseClick(sessions->removeSessionBtn(), Qt::LeftButton);
    }
    QCOMPARE(m_answers->pending(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(log().contains(error), wait);
    // Shows that the server was really asked, so the message comes from its refusal and not from a
    // check made beforehand.
    QVERIFY(!server->receivedWithTitle(refused).isEmpty());

    // The sessions as they were, the same one selected.
    QCOMPARE(sessions->sessions()->count(), 1);
    QCOMPARE(sessions->sessions()->item(0)->text(), QStringLiteral("morning"));
    // Holds after a refused start as well: the selection must not move to a session that did not
    // start.
    QCOMPARE(sessions->selectedSessionId(), QUuid(session));
    QVERIFY(sessions->areStartStopShown());
    if (refused == "session_start") {
        // The session made for it is not left on the server.
        const QList<Message> removals = server->receivedWithTitle("session_remove");
        // One removal, and it names the session just created and not the one that was there
        // before.
        QCOMPARE(removals.size(), 1);
        QVERIFY(removals.first().args.contains(created));
    }
    if (action == QLatin1String("remove attribute") || action == QLatin1String("edit attribute")) {
        // A refused removal or edit reloads the attributes: the server's, as they are now.
        QTRY_COMPARE_WITH_TIMEOUT(attributes->topLevelItemCount(), 2, wait);
        // The new list puts "colour" first, so "place" has moved to row 1. Its value is the
        // server's "garden" and not the "kitchen" typed in the edit row.
        QCOMPARE(attributes->topLevelItem(1)->text(0), QStringLiteral("place"));
        QCOMPARE(attributes->topLevelItem(1)->text(1), QStringLiteral("garden"));
    } else {
        // The remaining actions don't reload the attributes, so the single old row stays. After a
        // refused add, a second row here would mean the panel showed an attribute the server had
        // turned down.
        QCOMPARE(attributes->topLevelItemCount(), 1);
        QCOMPARE(attributes->topLevelItem(0)->text(0), QStringLiteral("place"));
    }
}

QTEST_MAIN(TestIotDevicesController)
#include "tst_iotdevicescontroller.moc"
