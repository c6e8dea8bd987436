// The IoT page through the real main window: the IoT button shows it, every user gets the
// storages of their own IoT folder, and a device on a serial port gets a storage and a session
// through the page's own buttons and dialogs; the demo IoT server is connected through the
// page's dialog, its devices and storages shown and its password dialog used.

#include "applicationcontext.h"
#include "authdialog.h"
#include "chpassdialog.h"
#include "connecteddeviceslist.h"
#include "datacollectionunit.h"
#include "dialoganswerer.h"
#include "doceditorstabwidget.h"
#include "formsdatakind.h"
#include "fsstoragesdatabase.h"
#include "graphicdata.h"
#include "iconchangingbutton.h"
#include "idocumentsstoragemanager.h"
#include "iotdevicescontroller.h"
#include "iotdocumentdata.h"
#include "iotdocumenteditor.h"
#include "iotremoteports.h"
#include "iotserverconnection.h"
#include "localdevicessource.h"
#include "logview.h"
#include "mainwindow.h"
#include "mainwindowhome.h"
#include "moduledocuments.h"
#include "newdocumentanswers.h"
#include "objectslistcontroller.h"
#include "proxyserversdiscovery.h"
#include "ptyfirmware.h"
#include "pythonpeer.h"
#include "remoteserverconnectdialog.h"
#include "selfmaintoolbar.h"
#include "sensordataview.h"
#include "sensordataviewsingle.h"
#include "sensordataviewtext.h"
#include "sensorstorage.h"
#include "sensorvalue.h"
#include "sensorviewgraphic.h"
#include "storedsensorslist.h"
#include "systemttydeviceslist.h"
#include "webenginetestmain.h"
#include "zadeauth.h"
#include "zadeeditorsettings.h"
#include "zadestoragesfactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// A limit in milliseconds, not a delay: the QTRY macros go on as soon as their condition holds, so
// only a failing run waits the whole minute. It is meant for steps that depend on another process
// or a port.
const int wait = 60000;
// The id is kept as text as well as a QUuid because the simulated firmware takes it as text, while
// storages are keyed by the QUuid. Both come from the same literal, so a storage made for lampId
// belongs to the simulated device.
const QByteArray lampIdText = "{a1b2c3d4-0000-4000-8000-0000000000dd}";
const QUuid lampId(lampIdText);

// Creates the user if need be and logs in. The result of the creation is not looked at, since a
// test also switches back to a user who already exists. The password has to be the one
// buildWithLocalUser gives, or logging in again as the window's first user fails.
bool switchToLocalUser(const QString &login)
{
    ZADEAuth &auth = ZADEAuth::instance();
    const QString password = QStringLiteral("secret12");
    auth.createLocalUser(login, password, false);
    return auth.loginLocalUser(login, password, false, false) && auth.login() == login;
}

// A message line as the firmware writes it, for its "send" command.
QByteArray sendCommand(const QByteArray &line)
{
    // The line end is added before the conversion, so it travels inside the hex: the line "a"
    // becomes "send 610a". Bars and line ends of the message thus can't be mistaken for parts of
    // the command itself.
    return "send " + (line + '\n').toHex();
}

// Fills in just the name and the type, with the type given in its text form such as "f32_sv"; the
// other fields keep their defaults.
SensorDef sensorOf(const QByteArray &name, const QByteArray &type)
{
    SensorDef sensor;
    sensor.name = name;
    sensor.type.fromString(type);
    return sensor;
}

// Reads one column of the top-level rows in the order shown. Child rows are left out, and an empty
// tree gives an empty list, so comparing with a one-element list checks the row count too.
QStringList column(QTreeWidget *tree, int col)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts.append(tree->topLevelItem(i)->text(col));
    return texts;
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and once more for each data
// row. The tests build their window as a local variable, so it is destroyed on return, before
// cleanup() takes away the answerer, the settings and the folder it works with.
class TestMainWindowIot : public QObject
{
    Q_OBJECT
private slots:
    // The start-up joins the modules' document kinds to the types tables; so does this test.
    void initTestCase()
    {
        // Unregistering first makes the registration start from tables without the modules' kinds,
        // so the result checked on the next line is that of a fresh registration.
        unregisterModuleDocuments();
        QVERIFY(registerModuleDocuments());
    }
    void cleanupTestCase() { unregisterModuleDocuments(); }
    void init();
    void cleanup();

    void buttonShowsThePageAndUsersHaveTheirOwnStorages();
    void unusableIotFolderLeavesAWorkingPage_data();
    void unusableIotFolderLeavesAWorkingPage();
    void deviceGetsAStorageAndAManualSession();
    void demoServerThroughTheConnectDialog();
    void storedSensorOpensInItsView();
    void savedSensorDataIsAStoredGraphic_data();
    void savedSensorDataIsAStoredGraphic();

private:
    // The caller owns the window. It keeps a pointer to m_context, so it must not outlive the test
    // object, and it should be gone before cleanup() runs.
    std::unique_ptr<MainWindow> buildWithLocalUser(const QString &login = QStringLiteral("dora"));
    IotDevicesController *controllerOf(MainWindow *window) const;
    // Depends on who is logged in at the moment of the call, so a test that needs a user's folder
    // after a switch has to save the result beforehand.
    QString iotFolder() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    // Holds a queue of answers: a test adds one before the action that opens the dialog, and
    // pending() tells how many are still unused.
    std::unique_ptr<DialogAnswerer> m_answers;
    ApplicationContext m_context;
};

void TestMainWindowIot::init()
{
    // The order matters: the context is prepared inside the new folder, and the answerer has to
    // exist before a test builds its window, since the user dialog comes up during that.
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = prepareWindowHome(*m_dir);
    m_answers = std::make_unique<DialogAnswerer>();
}

void TestMainWindowIot::cleanup()
{
    // Names the dialogs nobody had queued an answer for before the count is compared, as the
    // comparison alone would give just a number.
    for (const DialogAnswerer::Seen &seen : m_answers->seen())
        if (!seen.expected)
            qWarning().noquote() << "unexpected dialog" << seen.className << seen.title << seen.text;
    QCOMPARE(m_answers->unexpectedCount(), 0);
    // Taken down in the reverse order of init(): the answerer first, then the window's settings,
    // and last the folder they were prepared in.
    m_answers.reset();
    resetWindowHome();
    m_dir.reset();
}

std::unique_ptr<MainWindow> TestMainWindowIot::buildWithLocalUser(const QString &login)
{
    // Queued before the window is made, because the constructor itself asks for the user; with no
    // answer waiting, that dialog would count as unexpected.
    m_answers->handle(createLocalUser(login, QStringLiteral("secret12")));
    auto window = std::make_unique<MainWindow>(&m_context);
    // A warning and not QVERIFY, because that macro returns without a value and can't be used in a
    // function that returns the window. An answer still pending means that the user dialog never
    // came up.
    if (m_answers->pending() != 0 || !ZADEAuth::instance().isAuthorized())
        qWarning("the window was built without its user");
    return window;
}

IotDevicesController *TestMainWindowIot::controllerOf(MainWindow *window) const
{
    // Gives null if the editors' IoT controller is of another class, which is why the tests check
    // the result before they use it.
    return qobject_cast<IotDevicesController *>(window->docEditors()->iotController());
}

QString TestMainWindowIot::iotFolder() const
{
    // Puts together settingsDir, "hosts/", the host's folder, the user id and "IotDevices". With
    // user id 7 the path ends in "/7/IotDevices". No slash is added after settingsDir, so it has
    // to end with one.
    const ZADEAuth &auth = ZADEAuth::instance();
    return m_context.settingsDir + QStringLiteral("hosts/") + auth.hostDirName() +
           QLatin1Char('/') + QString::number(auth.userId()) + QStringLiteral("/IotDevices");
}

void TestMainWindowIot::buttonShowsThePageAndUsersHaveTheirOwnStorages()
{
    std::unique_ptr<MainWindow> window = buildWithLocalUser(QStringLiteral("dora"));
    window->show();
    IotDevicesController *iot = controllerOf(window.get());
    QVERIFY(iot);
    // Only the own storages' controller has the page; the buffer's, once made, has none.
    window->docEditors()->initBufferControllers(EditorControllerParams(), QBrows::BrowserParams(),
                                                ObjectsTreeSettings());
    // Fetched after initBufferControllers(), which makes it. It must be a second controller and
    // not the page's own under another name, hence the comparison with iot.
    auto *buffer = qobject_cast<IotDevicesController *>(window->docEditors()->bufferIotController());
    QVERIFY(buffer && buffer != iot);
    QVERIFY(!buffer->storedSensorsList());

    IconChangingButton *button = window->selfMainToolbar()->pageButton(SelfMainToolbar::IotDevices);
    QTRY_VERIFY(button->isVisible());
    click(button);
    // Compared without waiting: the page has to be switched by the time the click returns.
    // Visibility is retried, as it can take a few more events.
    QCOMPARE(window->contentStack()->currentWidget(), window->iotDevicesPage());
    QTRY_VERIFY(iot->storedSensorsList()->isVisible());
    QCOMPARE(iot->connectButton()->text(), QStringLiteral("Connect to IoT server"));
    QCOMPARE(iot->serverSelector()->itemText(0), QStringLiteral("Local devices"));
    // With "Local devices" chosen there is no server account whose password could be changed; the
    // demo server test checks that the button becomes enabled after connecting.
    QVERIFY(!iot->changePasswordButton()->isEnabled());

    // Saved now because iotFolder() follows the current user and would give eve's folder after the
    // switch.
    const QString doraFolder = iotFolder();
    QVERIFY(QFileInfo(doraFolder).isDir());
    QVERIFY(iot->localStorages()->isOpened());
    QVERIFY(iot->localStorages()->createStorage(lampId, "lamp", SensorStorageTypes::CONTINUOUS,
                                                sensorOf("temp", "f32_sv"),
                                                SensorStorageTypes::DONT_TOUCH, 1, false));
    // The tree pointer is used through both user switches below, so the page has to refill this
    // widget and not replace it. Column 0 is the device's name, 1 the sensor's and 3 the storing
    // mode.
    QTreeWidget *tree = iot->storedSensorsList()->storagesTree();
    QCOMPARE(column(tree, 0), QStringList{QStringLiteral("lamp")});
    QCOMPARE(column(tree, 1), QStringList{QStringLiteral("temp")});
    QCOMPARE(column(tree, 3), QStringList{QStringLiteral("continuous")});

    // Another user: another folder, none of dora's storages.
    QVERIFY(switchToLocalUser(QStringLiteral("eve")));
    QVERIFY(iotFolder() != doraFolder);
    QTRY_VERIFY(QFileInfo(iotFolder()).isDir());
    // The rows of the previous user have to go with the switch, and so do the units collecting
    // data into those storages, or eve's session would go on writing dora's data.
    QCOMPARE(tree->topLevelItemCount(), 0);
    QVERIFY(iot->collectionUnits()->unitKeys().isEmpty());

    QVERIFY(switchToLocalUser(QStringLiteral("dora")));
    QCOMPARE(iotFolder(), doraFolder);
    // The row is back though nothing was created again, so the switch closed dora's storages
    // without losing them.
    QCOMPARE(column(tree, 1), QStringList{QStringLiteral("temp")});
}

void TestMainWindowIot::unusableIotFolderLeavesAWorkingPage_data()
{
    // The two rows are the two ways a path can fail to be a folder: a regular file stands there,
    // or nothing does.
    QTest::addColumn<QString>("kind");
    QTest::newRow("a file") << QStringLiteral("file");
    QTest::newRow("missing") << QStringLiteral("missing");
}

void TestMainWindowIot::unusableIotFolderLeavesAWorkingPage()
{
    QFETCH(QString, kind);
    std::unique_ptr<MainWindow> window = buildWithLocalUser();
    IotDevicesController *iot = controllerOf(window.get());
    QVERIFY(iot && iot->storedSensorsList());
    QVERIFY(iot->localStorages()->createStorage(lampId, "lamp", SensorStorageTypes::CONTINUOUS,
                                                sensorOf("temp", "f32_sv"),
                                                SensorStorageTypes::DONT_TOUCH, 1, false));
    // The good folder is remembered together with one storage made in it, so the end of the test
    // can show that the failed opening did no harm to it.
    const QString stored = iotFolder();

    QTemporaryDir other;
    // This is just a name inside an empty temporary folder. For "missing" nothing is ever created
    // there; for "file" the block below writes a file, which is closed when the block ends and so
    // before the path is used.
    const QString bad = other.filePath(QStringLiteral("iot"));
    if (kind == QLatin1String("file")) {
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a folder");
    }
    iot->closeUserStorages();
    iot->closeUserStorages();   // nothing open: nothing happens
    iot->openUserStorages(bad);
    // The list must not go on showing storages of the folder closed before, and the failure is
    // told in the page's log and not in a dialog, which cleanup() would report as unexpected.
    QCOMPARE(iot->storedSensorsList()->storagesTree()->topLevelItemCount(), 0);
    QVERIFY(iot->messagesLog()->toPlainText().contains(QStringLiteral("Can't open the sensor storages")));
    // The page still lists ports and answers its buttons.
    click(iot->ttyDevicesList()->updatePortsButton());

    // Opened twice, and then the user's own folder again: the stored storage is all there.
    iot->openUserStorages(stored);
    // The second opening must not add the storages again: the comparison with a list of one name
    // fails on a doubled row as well as on a lost one.
    iot->openUserStorages(stored);
    QCOMPARE(column(iot->storedSensorsList()->storagesTree(), 1), QStringList{QStringLiteral("temp")});
}

void TestMainWindowIot::deviceGetsAStorageAndAManualSession()
{
    // Declared before the firmware, and the firmware before the window, so destruction goes the
    // other way: the window lets go of the port first, then the firmware ends, then the folder is
    // removed.
    QTemporaryDir ptyFolder;
    PtyFirmware firmware(ptyFolder.path());
    QJsonObject config = PtyFirmware::deviceConfig(lampIdText, "lamp");
    // The sensor list goes in as a string holding JSON, not as a nested object. It declares one
    // sensor, "temp", of type s64_d2, which is why one child row is waited for below.
    config.insert("sensors", R"({"sl": [{"n": "temp", "t": "s64_d2"}]})");
    QVERIFY2(firmware.start(config), qPrintable(firmware.errorString()));

    std::unique_ptr<MainWindow> window = buildWithLocalUser();
    window->show();
    IotDevicesController *iot = controllerOf(window.get());
    QVERIFY(iot);
    click(window->selfMainToolbar()->pageButton(SelfMainToolbar::IotDevices));
    // The port is named directly, so the test does not depend on which ports the system's own list
    // shows. Identification goes on afterwards, hence the waits for the device's rows.
    QVERIFY(iot->localSource()->identifyTty(firmware.portName().toUtf8()));

    // The device and its sensor in the devices list; the sensor selected, "Add storage".
    QTreeWidget *devices = iot->connectedDevicesList()->devicesTree();
    QTRY_COMPARE_WITH_TIMEOUT(devices->topLevelItemCount(), 1, wait);
    QTRY_COMPARE_WITH_TIMEOUT(devices->topLevelItem(0)->childCount(), 1, wait);
    // The child row is the sensor. The storage is added for the selected item, so the selection
    // has to come before the click on the button.
    devices->setCurrentItem(devices->topLevelItem(0)->child(0));
    // Runs while the button's click is still being handled, inside the dialog's own event loop. It
    // first checks that continuous storing is offered by default and then picks manual sessions,
    // the mode the rest of the test needs.
    m_answers->handle([](QDialog *dialog) {
        auto *types = qobject_cast<StoreTypeSelectDialog *>(dialog);
        QVERIFY(types);
        QCOMPARE(types->storeMode(), int(SensorStorageTypes::CONTINUOUS));
        click(types->modeButton(SensorStorageTypes::MANUAL_SESSIONS));
        dialog->accept();
    });
    click(iot->connectedDevicesList()->addSensorStorageButton());
    // No waiting is needed: the click returns after the dialog has closed, so an answer left over
    // would mean that no dialog was opened.
    QCOMPARE(m_answers->pending(), 0);

    StoredSensorsList *stored = iot->storedSensorsList();
    QTreeWidget *tree = stored->storagesTree();
    QCOMPARE(column(tree, 1), QStringList{QStringLiteral("temp")});
    QCOMPARE(column(tree, 3), QStringList{QStringLiteral("manual_sessions")});
    QVERIFY(tree->topLevelItem(0)->font(0).bold());   // the device is present
    // A storage is identified by the device id together with the sensor name; the same key finds
    // the collection unit and the storage itself.
    const StorageId key{lampId, "temp"};
    QTRY_VERIFY(iot->collectionUnits()->unit(key));

    // Selecting the row shows its sessions with "Start session"; a title asked, a session.
    tree->setCurrentItem(tree->topLevelItem(0));
    SessionStorageControl *sessions = stored->sessionsControl();
    // Selecting the row is what hands the storage to the sessions panel. The start and stop
    // buttons are shown because sessions of this mode are begun by hand.
    QVERIFY(sessions->storage());
    QVERIFY(sessions->areStartStopShown());
    // Answers are used in the order they are queued, so each is added right before its click. The
    // empty title must leave the list at 0 sessions, and "morning" then makes it 1.
    m_answers->enterText(QString());   // an empty title starts nothing
    click(sessions->startSessionBtn());
    QCOMPARE(sessions->sessions()->count(), 0);
    m_answers->enterText(QStringLiteral("morning"));
    click(sessions->startSessionBtn());
    QCOMPARE(sessions->sessions()->count(), 1);
    QCOMPARE(sessions->sessions()->item(0)->text(), QStringLiteral("morning"));
    // static_cast checks nothing at run time. It is right here because the storage was created
    // with manual sessions, as column 3 showed above; a continuous storage must not be cast this
    // way.
    auto *storage = static_cast<ISessionSensorStorage *>(iot->localStorages()->storage(key));
    QVERIFY(storage->hasWriteSession());
    // The id is read while the session is open for writing and names this session in the later
    // calls for samples and attributes.
    const QUuid session = storage->writeSessionId();

    // The two numbers are the parts of one s64_d2 value, so the count goes to 1 and not to 2. The
    // message comes through the port, so the count is waited for.
    firmware.command(sendCommand("meas|temp|1|2"));
    QTRY_COMPARE_WITH_TIMEOUT(storage->sampleCount(session), quint64(1), wait);
    // Written values are logged.
    QTRY_VERIFY_WITH_TIMEOUT(
        iot->messagesLog()->toPlainText().contains(QStringLiteral("SENSOR VALUE WRITTEN: ")), wait);

    // Attributes: an empty key and a present key add nothing.
    sessions->sessions()->setCurrentRow(0);
    sessions->sessions()->item(0)->setSelected(true);
    // Three answers are tried in turn: "place" adds a row, "place" again is a duplicate and adds
    // none, and an empty key adds none, so the count stays at 1.
    m_answers->enterText(QStringLiteral("place"));
    click(sessions->addAttributeButton());
    QCOMPARE(sessions->attributes()->topLevelItemCount(), 1);
    m_answers->enterText(QStringLiteral("place"));
    click(sessions->addAttributeButton());
    m_answers->enterText(QString());
    click(sessions->addAttributeButton());
    QCOMPARE(sessions->attributes()->topLevelItemCount(), 1);
    // Editing the key in place puts it back and writes the value under it.
    QTreeWidgetItem *row = sessions->attributes()->topLevelItem(0);
    // Setting an item's text makes the tree report a change, just as editing in place does. The
    // value is set first and stored under "place"; the key is then set to "renamed" and has to be
    // back to "place" as soon as setText() returns.
    row->setText(1, QStringLiteral("garden"));
    row->setText(0, QStringLiteral("renamed"));
    QCOMPARE(row->text(0), QStringLiteral("place"));
    QMap<QByteArray, QByteArray> attributes;
    QVERIFY(storage->listSessionAttributes(session, attributes));
    // Read from the storage and not from the tree. The whole map is compared, so a pair left under
    // "renamed" or under an empty key would fail too.
    QCOMPARE(attributes, (QMap<QByteArray, QByteArray>{{"place", "garden"}}));

    click(sessions->stopSessionBtn());
    QVERIFY(!storage->hasWriteSession());

    // The storage removed while its sessions are shown: the panel lets it go.
    m_answers->pressButton(QMessageBox::Yes);
    click(stored->removeStorageButton());
    QCOMPARE(tree->topLevelItemCount(), 0);
    // The panel must drop its pointer together with the removal, or it would go on using a storage
    // that is no longer there.
    QVERIFY(!sessions->storage());
    QVERIFY(!iot->localStorages()->hasStorage(key));
    // The device goes on sending for a sensor that has no storage now. The short wait lets the
    // message arrive while the window is alive; nothing is compared, the test just has to get
    // through it.
    firmware.command(sendCommand("meas|temp|3|4"));
    QTest::qWait(50);
}

// The demo server of tests/demo as a person tries it: its CA given in the settings, found by
// its announcement, connected through "Connect to IoT server", its devices and storages on
// the page, and its password changed through "Change password".
void TestMainWindowIot::demoServerThroughTheConnectDialog()
{
    std::unique_ptr<MainWindow> window = buildWithLocalUser();
    window->show();
    IotDevicesController *iot = controllerOf(window.get());
    QVERIFY(iot);
    click(window->selfMainToolbar()->pageButton(SelfMainToolbar::IotDevices));
    QTRY_VERIFY(iot->storedSensorsList()->isVisible());

    startDiscovery();
    // The port the discovery really listens on is handed to the demo below, so that its
    // announcement arrives here and not at some fixed port. Zero would mean that nothing is bound.
    const quint16 discoveryPort = ProxyServersDiscovery::instance()->boundPort();
    QVERIFY(discoveryPort != 0);
    QProcessEnvironment env;
    // Port 0 lets the system choose a free one, so parallel runs don't collide. The demo is told
    // to print its port, and demo.port() gives it further down.
    env.insert(QStringLiteral("DEMO_IOT_PORT"), QStringLiteral("0"));
    env.insert(QStringLiteral("DEMO_IOT_PRINT_PORT"), QStringLiteral("1"));
    env.insert(QStringLiteral("DEMO_IOT_DISCOVERY_PORT"), QString::number(discoveryPort));
    PythonPeer demo;
    // The folder given as the argument is where the demo keeps its files. The CA certificate is
    // taken from it below, so the settings can be made only after a successful start.
    QVERIFY2(demo.start(QStringLiteral(DEMO_IOT_SERVER), {m_dir->filePath(QStringLiteral("demo"))},
                        env, wait),
             qPrintable(demo.lastError()));
    // The settings name the demo's CA and port; they take effect as at start-up.
    ZADEEditorSettings *settings = ZADEEditorSettings::instance();
    settings->setValue(QStringLiteral("iotServerCertificates"),
                       m_dir->filePath(QStringLiteral("demo/ca.crt")));
    settings->setValue(QStringLiteral("iotServerPort"), demo.port());
    // Both calls change settings shared by the whole process and have to come before the
    // connection is made, as the certificate and the port are needed for it.
    QVERIFY(IotServerConnection::loadExtraTrustedCertificates(settings->iotServerCertificatesFile()));
    IotRemotePorts::setServerPort(settings->iotServerPort());
    // Puts the shared port and certificates back however the test ends, since a failed QVERIFY or
    // QCOMPARE returns from the function at once. Otherwise a later test would inherit the demo's
    // settings.
    const auto restore = qScopeGuard([] {
        IotRemotePorts::setServerPort(IotRemotePorts::defaultServerPort);
        IotServerConnection::setExtraTrustedCertificates({});
    });
    // The announcement has to be in before the dialog opens, because the handler compares the
    // number of detected servers at once and does not wait.
    QTRY_VERIFY_WITH_TIMEOUT(!detectedServers().isEmpty(), wait);

    // The dialog: the announced server picked, user and password typed.
    m_answers->handle([](QDialog *dialog) {
        auto *connect = qobject_cast<RemoteServerConnectDialog *>(dialog);
        QVERIFY(connect);
        QListWidget *detected = connect->detectedServersList();
        QCOMPARE(detected->count(), 1);
        QCOMPARE(detected->item(0)->text(), QStringLiteral("127.0.0.1 (demo)"));
        // List items are not widgets, so the click goes to the viewport at the centre of the
        // item's rectangle.
        QTest::mouseClick(detected->viewport(), Qt::LeftButton, Qt::NoModifier,
                          detected->visualItemRect(detected->item(0)).center());
        // The edits are told apart by their order, so a field added to the dialog would shift
        // them; the size check guards against that. The first one is not typed into: the address
        // comes from the picked server.
        const QList<QLineEdit *> edits = dialog->findChildren<QLineEdit *>();
        QCOMPARE(edits.size(), 3);
        typeInto(edits[1], QStringLiteral("user"));
        typeInto(edits[2], QStringLiteral("demo"));
        click(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok));
    });
    click(iot->connectButton());
    QCOMPARE(m_answers->pending(), 0);
    QVERIFY(iot->messagesLog()->toPlainText().contains(QStringLiteral("Connecting to 127.0.0.1")));

    const QString item = QStringLiteral("Remote server: demo (127.0.0.1)");
    // The click only starts the connection. The selector switches to the server once it is
    // established, so that is what is waited for before looking at the page.
    QTRY_COMPARE_WITH_TIMEOUT(iot->serverSelector()->currentText(), item, wait);
    QVERIFY(iot->changePasswordButton()->isEnabled());
    QVERIFY(iot->storedSensorsList()->isEnabled());
    QTreeWidget *devices = iot->connectedDevicesList()->devicesTree();
    QTRY_COMPARE_WITH_TIMEOUT(devices->topLevelItemCount(), 2, wait);
    // Sorted before comparing, because the test does not rely on the order in which the server's
    // devices arrive; the same goes for the sensors below.
    QStringList names = column(devices, 0);
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("greenhouse"), QStringLiteral("weather station")}));
    QTreeWidget *storages = iot->storedSensorsList()->storagesTree();
    QTRY_COMPARE_WITH_TIMEOUT(storages->topLevelItemCount(), 3, wait);
    QStringList sensors = column(storages, 1);
    sensors.sort();
    QCOMPARE(sensors, (QStringList{QStringLiteral("hum"), QStringLiteral("pressure"),
                                   QStringLiteral("temp")}));
    QVERIFY(column(storages, 3).contains(QStringLiteral("manual_sessions")));

    // "Change password": a confirmation that differs is refused with a warning, the dialog
    // stays; the right one changes it on the server.
    bool accepted = false;
    // The flag is captured by reference, which holds because the handler runs during the click
    // further down, while this function is still active.
    m_answers->handle([&accepted](QDialog *dialog) {
        auto *chpass = qobject_cast<ChPassDialog *>(dialog);
        QVERIFY(chpass);
        typeInto(chpass->oldPasswordEdit(), QStringLiteral("demo"));
        typeInto(chpass->newPasswordEdit(), QStringLiteral("new one"));
        // One letter short of the new password on purpose, so that the first OK is refused.
        typeInto(chpass->confirmationEdit(), QStringLiteral("new on"));
        QPushButton *ok = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        click(ok);
        // A dialog that has closed here took the wrong confirmation. Returning leaves accepted
        // false, so the check after the click fails.
        if (!dialog->isVisible())
            return;
        // Adds the missing "e" at the end: "new on" becomes "new one" and now matches the new
        // password.
        QTest::keyClick(chpass->confirmationEdit(), Qt::Key_E);
        click(ok);
        accepted = dialog->result() == QDialog::Accepted;
        // A dialog still open would keep the click from returning, so it is closed here and the
        // test can go on to report the failure.
        if (dialog->isVisible())
            dialog->reject();
    });
    // Queued after the password dialog's handler, because the warning opens second, from inside
    // that handler's first click on OK.
    m_answers->pressButton(QMessageBox::Ok);
    click(iot->changePasswordButton());
    QCOMPARE(m_answers->pending(), 0);
    QCOMPARE(m_answers->lastSeen().text, QStringLiteral("Password and its confirmation don't match"));
    QVERIFY(accepted);
    QVERIFY(!iot->messagesLog()->toPlainText().contains(QStringLiteral("authentification failed")));
    demo.stop(5000);
}

// A double click on a row of "Sensor data storages" opens the sensor's view in a dialog that
// can be maximised; "Close" closes it. Values show as a plot, a text sensor as its text log.
void TestMainWindowIot::storedSensorOpensInItsView()
{
    std::unique_ptr<MainWindow> window = buildWithLocalUser();
    window->show();
    IotDevicesController *iot = controllerOf(window.get());
    QVERIFY(iot);
    click(window->selfMainToolbar()->pageButton(SelfMainToolbar::IotDevices));
    QVERIFY(iot->localStorages()->isOpened());
    // One record for each storage to make: the sensor's name, its type in text form and the
    // samples to write, in order.
    struct Sensor
    {
        QByteArray name, type;
        QByteArrayList values;
    };
    for (const Sensor &sensor : {Sensor{"temp", "f32", {"1.5", "2.5", "4"}}, Sensor{"note", "txt", {"door open"}}}) {
        ISensorStorage *storage = iot->localStorages()->createStorage(
            lampId, "lamp", SensorStorageTypes::CONTINUOUS, sensorOf(sensor.name, sensor.type),
            SensorStorageTypes::DONT_TOUCH, 0, false);
        QVERIFY(storage);
        for (const QByteArray &text : sensor.values) {
            // The value object is made for the type the storage really keeps, not for the text in
            // the table, so that writeSample() gets a matching one. Each text is parsed as a
            // message with a single argument.
            std::unique_ptr<SensorValue> value(SensorValue::createSensorValue(storage->effectiveValueType()));
            QVERIFY(value && value->parseMsgArgs({text}));
            QVERIFY(storage->writeSample(value.get()));
        }
    }
    QTreeWidget *tree = iot->storedSensorsList()->storagesTree();
    QTRY_COMPARE(tree->topLevelItemCount(), 2);

    for (const QString &name : {QStringLiteral("temp"), QStringLiteral("note")}) {
        // The row is looked up by the sensor's name, so the test does not depend on the order of
        // the rows.
        QTreeWidgetItem *row = nullptr;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->text(1) == name)
                row = tree->topLevelItem(i);
        }
        QVERIFY(row);
        // The starting values are ones that fail the checks below, so a handler that stopped early
        // can't pass for a good one: -1 curves is neither none nor one.
        bool maximisable = false;
        int curves = -1;
        QString text;
        m_answers->handle([&](QDialog *dialog) {
            maximisable = dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
            auto *view = dialog->findChild<SensorDataView *>();
            // The container holds one view, and its class depends on the sensor. At most one of
            // the two casts below succeeds, so "temp" sets curves and "note" sets text.
            QWidget *hosted = view ? view->view() : nullptr;
            if (auto *single = qobject_cast<SensorDataViewSingle *>(hosted))
                curves = single->graphic()->curves().size();
            if (auto *log = qobject_cast<SensorDataViewText *>(hosted))
                text = log->textEdit()->toPlainText();
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            QPushButton *close = buttons ? buttons->button(QDialogButtonBox::Close) : nullptr;
            QVERIFY(close);
            click(close);
        });
        // The row has to be scrolled into sight before its rectangle is taken, or the click could
        // land outside the viewport.
        tree->scrollToItem(row);
        const QPoint at = tree->visualItemRect(row).center();
        // A double click is a press and release followed by the double-click press and release.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTRY_COMPARE_WITH_TIMEOUT(m_answers->pending(), 0, wait);
        QVERIFY(maximisable);
        if (name == QLatin1String("temp"))
            QCOMPARE(curves, 1);
        else
            QVERIFY2(text.contains(QStringLiteral("door open")), qPrintable(text));
        // Waits for the view to be gone and not merely closed, as a widget may be deleted later
        // from the event loop. Left alive, it would also be found during the next round.
        QTRY_VERIFY(!window->findChild<SensorDataView *>());
        // Looks at the top-level widgets as well, since a dialog without the window as its parent
        // would be missed by the search above. Hidden ones are allowed.
        for (QWidget *top : QApplication::topLevelWidgets())
            QVERIFY(!top->isVisible() || !top->findChild<SensorDataView *>());
    }
}

void TestMainWindowIot::savedSensorDataIsAStoredGraphic_data()
{
    // Both ways lead to the same save button, but in different surroundings: from the IoT page the
    // view sits in a dialog, from a dashboard it sits in a document's editor.
    QTest::addColumn<bool>("fromDashboard");
    QTest::newRow("the IoT page's sensor view") << false;
    QTest::newRow("a dashboard's sensor view") << true;
}

// "Save math doc" of a sensor's full graphic view makes a graphic document of the samples in
// the user's own storage, named in its properties dialog.
void TestMainWindowIot::savedSensorDataIsAStoredGraphic()
{
    QFETCH(bool, fromDashboard);
    std::unique_ptr<MainWindow> window = buildWithLocalUser();
    window->show();
    IotDevicesController *iot = controllerOf(window.get());
    QVERIFY(iot);
    click(window->selfMainToolbar()->pageButton(SelfMainToolbar::IotDevices));
    ISensorStorage *storage = iot->localStorages()->createStorage(
        lampId, "lamp", SensorStorageTypes::CONTINUOUS, sensorOf("temp", "f32"),
        SensorStorageTypes::DONT_TOUCH, 0, false);
    QVERIFY(storage);
    for (const QByteArray &text : {QByteArray("1.5"), QByteArray("2.5"), QByteArray("4")}) {
        std::unique_ptr<SensorValue> value(SensorValue::createSensorValue(storage->effectiveValueType()));
        QVERIFY(value && value->parseMsgArgs({text}));
        QVERIFY(storage->writeSample(value.get()));
    }
    IDocumentsStorageManager *documents = window->storagesFactory()->documentsManager();
    // The titles differ between the two rows, so the check at the end also shows that the name
    // typed in the dialog reached the stored document.
    const QString title = fromDashboard ? QStringLiteral("board temp") : QStringLiteral("page temp");

    if (fromDashboard) {
        BaseDocumentDescr board;
        board.type = IotDevicesController::dashboardType;
        board.title = QStringLiteral("garden board");
        // Comes before the two steps that use the descriptor: its data is stored for an existing
        // object, and board.id is needed for the request to open it.
        QVERIFY(documents->addObject(board));
        IotDocumentData dashboard;
        auto *view = new IotDocumentDataItemView;
        // The dashboard item refers to the sensor by device id and name, the same pair as the
        // storage made above, and so finds its samples.
        view->deviceId = lampId;
        view->sensorName = QStringLiteral("temp");
        dashboard.root.addItem(view);
        QVERIFY(documents->setObjectData(board, &dashboard));
        // The signal is emitted directly, standing in for opening the board from the objects list.
        // The editor and its view are made after that, so the searches below assign and test the
        // pointer again until it is found.
        emit window->objectsList()->openObjectRequest(board.id, -1);
        IotDocumentEditor *editor = nullptr;
        QTRY_VERIFY((editor = window->findChild<IotDocumentEditor *>()) != nullptr);
        SensorDataViewSingle *graphic = nullptr;
        QTRY_VERIFY((graphic = editor->findChild<SensorDataViewSingle *>()) != nullptr);
        QTRY_VERIFY(graphic->saveMathDocButton()->isVisible());
        // Here the view is not in a dialog, so the naming dialog is the only one and a single
        // answer is enough.
        m_answers->handle(nameNewDocument(title));
        click(graphic->saveMathDocButton());
    } else {
        QTreeWidget *tree = iot->storedSensorsList()->storagesTree();
        QTRY_COMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem *row = tree->topLevelItem(0);
        m_answers->handle([&](QDialog *dialog) {
            auto *single = dialog->findChild<SensorDataViewSingle *>();
            QVERIFY(single);
            // The properties dialog it opens is answered next, while this one stays up.
            click(single->saveMathDocButton());
            auto *buttons = dialog->findChild<QDialogButtonBox *>();
            QPushButton *close = buttons ? buttons->button(QDialogButtonBox::Close) : nullptr;
            QVERIFY(close);
            click(close);
        });
        // Second in the queue, for the naming dialog that opens inside the handler above. Queued
        // the other way round, it would be given the sensor's view instead.
        m_answers->handle(nameNewDocument(title));
        tree->scrollToItem(row);
        const QPoint at = tree->visualItemRect(row).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    }
    // Zero pending means that all the dialogs came up and were answered; the documents are looked
    // at only after that.
    QTRY_COMPARE_WITH_TIMEOUT(m_answers->pending(), 0, wait);

    QList<BaseDocumentDescr> stored;
    QVERIFY(documents->getObjects(stored));
    QList<BaseDocumentDescr> graphics;
    // From the dashboard the storage also holds the board itself, so the documents are filtered by
    // type before they are counted.
    for (const BaseDocumentDescr &descr : qAsConst(stored))
        if (descr.type == 6)
            graphics.append(descr);
    QCOMPARE(graphics.size(), 1);
    QCOMPARE(graphics.first().title, title);
    GraphicData table;
    QVERIFY(documents->getObjectData(graphics.first(), &table));
    // One row for each of the samples 1.5, 2.5 and 4. The value is in the last column, so 4 in the
    // last row shows that the order of writing was kept.
    QCOMPARE(table.rows.size(), 3);
    QCOMPARE(table.rows.last().last().toDouble(), 4.0);
}

// The test class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// here, after the class is complete.
LUMENHALL_WEBENGINE_TEST_MAIN(TestMainWindowIot)
#include "tst_mainwindowiot.moc"
