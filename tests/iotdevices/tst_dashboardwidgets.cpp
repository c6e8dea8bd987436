// The dashboard's device widgets over the scripted firmware on a pty, found through the real
// IoT devices controller: live controls or "Device not connected" as the device identifies,
// loses its identification, drops its link or is destroyed, one command with the device's state,
// and a user command reaching the device with its fixed arguments, one call at a time.

#include "controlsdescription.h"
#include "dialoganswerer.h"
#include "iconchangingbutton.h"
#include "iotremoteports.h"
#include "iotservertestkit.h"
#include "remoteproxyserver.h"
#include "controlui.h"
#include "devicecommandwidget.h"
#include "devicecontrolwidget.h"
#include "deviceusercommandwidget.h"
#include "iotdevicescontroller.h"
#include "iotdocumentdata.h"
#include "iottiming.h"
#include "localdevicessource.h"
#include "ptyfirmware.h"
#include "realdevice.h"

#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Milliseconds a polling check may take before it fails; it returns earlier as soon as its
// condition holds.
const int wait = 60000;
const QByteArray lampId = "{a0000000-0000-4000-8000-000000000001}";
// The description the device itself gives. Its group is titled "Lamp" and the stored one below
// "Mine", so the title of a group box tells which of the two a widget was built from.
const QByteArray deviceControls =
    "<controls><group title=\"Lamp\"><control command=\"dim\">"
    "<param type=\"slider\" title=\"level\"><attributes min=\"0\" max=\"100\"/></param>"
    "</control></group></controls>";
// What a dashboard stored of the device: not what the device describes now.
const QByteArray storedControls =
    "<controls><group title=\"Mine\"><control command=\"dim\" title=\"Dim\">"
    "<param type=\"slider\" title=\"level\"><attributes min=\"0\" max=\"100\"/></param>"
    "</control></group></controls>";

// A null content counts as no placeholder, since the cast of a null pointer is null. Text and
// horizontal centring both have to match.
bool isPlaceholder(QWidget *content)
{
    auto *label = qobject_cast<QLabel *>(content);
    return label && label->text() == QLatin1String("Device not connected") &&
           label->alignment().testFlag(Qt::AlignHCenter);
}

// Finds boxes at every depth, nested ones included. A null content gives an empty list, which then
// fails the caller's comparison instead of crashing.
QStringList groupTitles(QWidget *content)
{
    QStringList titles;
    if (!content)
        return titles;
    for (QGroupBox *box : content->findChildren<QGroupBox *>())
        titles.append(box->title());
    return titles;
}

// Searches depth first and returns null if there is no control at all. The pointer leads into the
// given group and is good only as long as that group lives unchanged.
const CommandControl *firstControl(const ControlsGroup &group)
{
    for (const ControlsGroup::Element &element : group.elements) {
        if (element.control())
            return element.control();
        if (const CommandControl *inner = element.group() ? firstControl(*element.group()) : nullptr)
            return inner;
    }
    return nullptr;
}

} // namespace

// Each test starts with a fresh controller and fresh items; the firmware exists only in tests that
// call startDevice().
class TestDashboardWidgets : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void missingDeviceShowsThePlaceholder_data();
    void missingDeviceShowsThePlaceholder();
    void controlsFollowTheIdentification();
    void droppedLinkShowsThePlaceholder();
    void destroyedDevice();
    void commandWithTheDevicesState();
    void userCommandReachesTheDevice();
    void userCommandWidgetClosedDuringItsCall();
    void remoteDeviceOfAServerThatDrops();

private:
    // Returns null if the firmware does not start or the device is not identified. Keys in extra
    // replace the default ones.
    RealDevice *startDevice(const QJsonObject &extra = {});
    // The "blink" calls the firmware received: function and arguments.
    QList<QByteArrayList> blinkCalls() const;

    std::unique_ptr<QTemporaryDir> m_folder;
    // Null until startDevice() has run, so blinkCalls() may be used only after it.
    std::unique_ptr<PtyFirmware> m_firmware;
    std::unique_ptr<IotDevicesController> m_iot;
    // The widgets are given plain pointers to these items, so a test changes an item before it
    // builds the widget and lets the widget go before the next init() replaces the item.
    std::unique_ptr<IotDocumentDataItemControl> m_controlItem;
    std::unique_ptr<IotDocumentDataItemCommand> m_commandItem;
    std::unique_ptr<IotDocumentDataItemUserCommand> m_userCommandItem;

};

void TestDashboardWidgets::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_iot = std::make_unique<IotDevicesController>(StoragesSet(), nullptr, QList<ILinkSelector *>(),
                                                   nullptr, nullptr);
    m_controlItem = std::make_unique<IotDocumentDataItemControl>();
    m_commandItem = std::make_unique<IotDocumentDataItemCommand>();
    m_userCommandItem = std::make_unique<IotDocumentDataItemUserCommand>();
    m_controlItem->deviceId = QUuid(lampId.constData());
    // The control widget's item holds a whole stored group; the command widget's item below holds
    // a single control taken from the device's own description.
    QVERIFY(ControlsDescription::parseXml(storedControls, m_controlItem->controls));
    m_commandItem->deviceId = m_controlItem->deviceId;
    ControlsGroup device;
    QVERIFY(ControlsDescription::parseXml(deviceControls, device));
    const CommandControl *dim = firstControl(device);
    QVERIFY(dim);
    // Copied by value, because dim points into the local group, which ends with this function.
    m_commandItem->control = *dim;
    m_userCommandItem->deviceId = m_controlItem->deviceId;
    // The trailing bytes are one non-ASCII character in UTF-8, so the button's text is right only
    // if it is decoded as UTF-8.
    m_userCommandItem->buttonText = "Blink \xe2\x9c\xb3";
    m_userCommandItem->command = "blink";
    // The empty argument in the middle must reach the device in its place: dropping it would turn
    // three arguments into two.
    m_userCommandItem->args = {"2", "", "fast"};
}

// The controller closes its link before the firmware at the other end stops, and the folder the
// firmware was started in goes last.
void TestDashboardWidgets::cleanup()
{
    m_iot.reset();
    m_firmware.reset();
    m_folder.reset();
}

RealDevice *TestDashboardWidgets::startDevice(const QJsonObject &extra)
{
    m_firmware = std::make_unique<PtyFirmware>(m_folder->path());
    QJsonObject config = PtyFirmware::deviceConfig(lampId, "lamp");
    config.insert("controls", QString::fromLatin1(deviceControls));
    // The state from which the tests expect the slider to stand at 20.
    config.insert("state", QJsonArray{"dim", "1", "20"});
    config.insert("commands", QJsonObject{{"dim", QJsonArray{}}, {"blink", QJsonArray{}}});
    // Replaces whole top-level keys and does not merge them: passing "commands" with just "blink"
    // also removes the default "dim" from the list.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        config.insert(it.key(), it.value());
    if (!m_firmware->start(config)) {
        qWarning() << m_firmware->errorString();
        return nullptr;
    }
    // The port name exists once the firmware has started. identifyTty() gives its result on
    // return, so the device can be looked up right after it.
    if (!m_iot->localSource()->identifyTty(m_firmware->portName().toUtf8()))
        return nullptr;
    return m_iot->findDevice(QUuid(lampId.constData()));
}

QList<QByteArrayList> TestDashboardWidgets::blinkCalls() const
{
    QList<QByteArrayList> calls;
    // value(2) gives an empty array for a message that is too short, where at() would assert.
    // mid(2) drops the two leading parts and leaves, for instance, {"blink", "2", "", "fast"}.
    for (const QByteArrayList &m : m_firmware->receivedTitled("call")) {
        if (m.value(2) == "blink")
            calls.append(m.mid(2));
    }
    return calls;
}

// Kinds 0, 1 and 2 choose the control, command and user command widget. Kind 3 is the user command
// widget again, with the right device but an empty command.
void TestDashboardWidgets::missingDeviceShowsThePlaceholder_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("deviceRunning");
    QTest::newRow("control, no device") << 0 << false;
    QTest::newRow("command, no device") << 1 << false;
    QTest::newRow("user command, no device") << 2 << false;
    QTest::newRow("control of another id") << 0 << true;
    QTest::newRow("user command of another id") << 2 << true;
    QTest::newRow("user command, empty command") << 3 << true;
}

void TestDashboardWidgets::missingDeviceShowsThePlaceholder()
{
    QFETCH(int, kind);
    QFETCH(bool, deviceRunning);
    if (deviceRunning)
        QVERIFY(startDevice());
    const QUuid other = QUuid::createUuid();
    // A new random id cannot be the lamp's, so a running lamp must not be taken for the device
    // looked for.
    m_controlItem->deviceId = m_commandItem->deviceId = other;
    if (kind != 3)
        m_userCommandItem->deviceId = other;
    else
        m_userCommandItem->command.clear();
    std::unique_ptr<QWidget> widget;
    switch (kind) {
    case 0: widget.reset(new DeviceControlWidget(m_iot.get(), m_controlItem.get())); break;
    case 1: widget.reset(new DeviceCommandWidget(m_iot.get(), m_commandItem.get())); break;
    default: widget.reset(new DeviceUserCommandWidget(m_iot.get(), m_userCommandItem.get())); break;
    }
    // If the widget had no label, findChild() would give null and isPlaceholder() would be false.
    auto *content = widget->findChild<QLabel *>();
    QVERIFY(isPlaceholder(content));
    QCOMPARE(widget->layout()->contentsMargins(), QMargins());
    // Reached by two rows, the one with another id and the one with the empty command. The slot is
    // called by hand to show that a later notification does not bring up a button either.
    if (auto *user = qobject_cast<DeviceUserCommandWidget *>(widget.get()); user && deviceRunning) {
        // Whatever the device does, an empty command never gets a button.
        user->onDeviceIndentificationChanged();
        QVERIFY(!user->button());
        QVERIFY(isPlaceholder(user->content()));
    }
}

// The content is replaced as the identification goes and comes back, while the device object and
// the widget stay the same.
void TestDashboardWidgets::controlsFollowTheIdentification()
{
    RealDevice *device = startDevice();
    QVERIFY(device);
    DeviceControlWidget widget(m_iot.get(), m_controlItem.get());
    QCOMPARE(widget.device(), device);
    // A QPointer turns null when its object is deleted, which lets the test see that the old
    // controls are really gone.
    QPointer<ControlUi> first = qobject_cast<ControlUi *>(widget.content());
    QVERIFY(first);
    QCOMPARE(groupTitles(first), QStringList{"Mine"});
    // The state is fetched from the device after the widget is built, so its arrival and the
    // slider's value are polled for.
    QTRY_VERIFY_WITH_TIMEOUT(!first->isWaitingForState(), wait);
    QTRY_COMPARE_WITH_TIMEOUT(first->findChild<QSlider *>()->value(), 20, wait);

    // The device loses its identification: the placeholder.
    device->resetIdentification(QUuid(), QByteArray());
    // No wait: the placeholder must be there when resetIdentification() returns. The old controls
    // may be deleted later, hence the polling in the next check.
    QVERIFY(isPlaceholder(widget.content()));
    QTRY_VERIFY(!first);

    // Identified again: live controls, built from the stored description.
    QCOMPARE(device->identify(), int(RealDevice::Identified));
    auto *again = qobject_cast<ControlUi *>(widget.content());
    QVERIFY(again);
    // Still "Mine", so the second identification did not swap the stored description for the
    // device's own.
    QCOMPARE(groupTitles(again), QStringList{"Mine"});
    QCOMPARE(again->device(), device);
    // New controls start without the old value; the 20 has to be read from the device once more.
    QTRY_COMPARE_WITH_TIMEOUT(again->findChild<QSlider *>()->value(), 20, wait);
}

void TestDashboardWidgets::droppedLinkShowsThePlaceholder()
{
    RealDevice *device = startDevice();
    QVERIFY(device);
    DeviceControlWidget control(m_iot.get(), m_controlItem.get());
    DeviceCommandWidget command(m_iot.get(), m_commandItem.get());
    DeviceUserCommandWidget user(m_iot.get(), m_userCommandItem.get());
    QVERIFY(qobject_cast<ControlUi *>(control.content()));
    QVERIFY(qobject_cast<ControlUi *>(command.content()));
    QVERIFY(user.button());
    m_firmware->hangUp();
    // The hang-up is noticed in the event loop. Once the device reports itself disconnected, the
    // widgets must already have switched, so the checks after this do not wait.
    QTRY_VERIFY_WITH_TIMEOUT(!device->isConnected(), wait);
    QVERIFY(isPlaceholder(control.content()));
    QVERIFY(isPlaceholder(command.content()));
    QVERIFY(isPlaceholder(user.content()));

    // Made for a device that is known but not connected: the placeholder at once.
    DeviceControlWidget late(m_iot.get(), m_controlItem.get());
    // The controller still knows the local device after the link has dropped, so the widget finds
    // it and yet has nothing live to show.
    QCOMPARE(late.device(), device);
    QVERIFY(isPlaceholder(late.content()));
    DeviceCommandWidget lateCommand(m_iot.get(), m_commandItem.get());
    QVERIFY(isPlaceholder(lateCommand.content()));
    // A command widget that never saw its device connected does not follow it.
    device->resetIdentification(device->id(), device->name());
    // The reset was given the device's own id and name, so its identity did not change; the widget
    // made too late must stay on the placeholder.
    QVERIFY(isPlaceholder(lateCommand.content()));
}

// The widgets outlive the controller they were built with, so after its reset they must not rely
// on it or on its devices.
void TestDashboardWidgets::destroyedDevice()
{
    QVERIFY(startDevice());
    DeviceControlWidget control(m_iot.get(), m_controlItem.get());
    DeviceCommandWidget command(m_iot.get(), m_commandItem.get());
    DeviceUserCommandWidget user(m_iot.get(), m_userCommandItem.get());
    QPointer<ControlUi> commandUi = qobject_cast<ControlUi *>(command.content());
    QVERIFY(commandUi);
    QVERIFY(user.button());
    // The controller goes, and with it the local devices.
    m_iot.reset();
    QVERIFY(!control.device());
    QVERIFY(isPlaceholder(control.content()));
    QVERIFY(!user.device());
    QVERIFY(isPlaceholder(user.content()));
    // A serial device drops its link as it goes: the command shows the placeholder too, and
    // nothing is left that could send to it.
    QVERIFY(!command.device());
    QVERIFY(isPlaceholder(command.content()));
    // Polled, since the old controls may be deleted by a later pass of the event loop.
    QTRY_VERIFY(!commandUi);
    // Calls the slot directly because there is no button left to click. It must return without
    // starting a call for a device that is gone.
    user.onSendCommandButtonClicked();
    QVERIFY(!user.isCallRunning());
}

void TestDashboardWidgets::commandWithTheDevicesState()
{
    RealDevice *device = startDevice();
    QVERIFY(device);
    DeviceCommandWidget widget(m_iot.get(), m_commandItem.get());
    auto *ui = qobject_cast<ControlUi *>(widget.content());
    QVERIFY(ui);
    // One untitled group box around the command's block.
    const QStringList titles = groupTitles(ui);
    // The outer box has no title, although the device's group is called "Lamp": a single command
    // is shown without the name of the group it came from.
    QVERIFY(!titles.isEmpty());
    QCOMPARE(titles.first(), QString());
    QCOMPARE(ui->findChildren<QSlider *>().size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(ui->findChild<QSlider *>()->value(), 20, wait);
    // Sent by the device unasked. The slider going from 20 to 55 shows that the widget follows
    // later changes and not just the first state.
    m_firmware->command(PtyFirmware::sendMessageCommand({"statechanged", "dim", "1", "55"}));
    QTRY_COMPARE_WITH_TIMEOUT(ui->findChild<QSlider *>()->value(), 55, wait);

    // Identified again: the command is rebuilt.
    QCOMPARE(device->identify(), int(RealDevice::Identified));
    // The old pointer is compared but not followed, because its object may be deleted by now.
    QVERIFY(widget.content() != ui);
    QVERIFY(qobject_cast<ControlUi *>(widget.content()));
    device->resetIdentification(QUuid(), QByteArray());
    QVERIFY(isPlaceholder(widget.content()));
}

void TestDashboardWidgets::userCommandReachesTheDevice()
{
    // The given object replaces the default list of commands, so this device knows "blink" alone.
    QVERIFY(startDevice({{"commands", QJsonObject{{"blink", QJsonArray{}}}}}));
    DeviceUserCommandWidget widget(m_iot.get(), m_userCommandItem.get());
    QPushButton *button = widget.button();
    QVERIFY(button);
    QCOMPARE(button->text(), QString::fromUtf8("Blink \xe2\x9c\xb3"));
    // With the answer held back for 300 ms, the call is still running when the timer below fires
    // after 50 ms.
    m_firmware->command("delay 300");

    // A second click while the call runs starts nothing: the button is disabled meanwhile.
    bool disabledSeen = false;
    // The click further down returns only when the call has ended, as the slot keeps the event
    // loop running meanwhile. The timer therefore has to be started first, and its code runs in
    // the middle of the call.
    QTimer::singleShot(50, this, [&] {
        disabledSeen = !button->isEnabled() && widget.isCallRunning();
        QTest::mouseClick(button, Qt::LeftButton);
        // Goes round the disabled button: the slot itself must also refuse a second call while one
        // is running.
        widget.onSendCommandButtonClicked();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(disabledSeen);
    QVERIFY(!widget.isCallRunning());
    // A finished call does not rebuild the content; the same button is simply enabled again.
    QCOMPARE(widget.button(), button);
    QVERIFY(button->isEnabled());
    // One entry shows that neither the second click nor the direct call of the slot got through,
    // and the empty argument is still in its place.
    QCOMPARE(blinkCalls(), (QList<QByteArrayList>{{"blink", "2", "", "fast"}}));

    // An empty button text still sends.
    m_userCommandItem->buttonText.clear();
    DeviceUserCommandWidget plain(m_iot.get(), m_userCommandItem.get());
    QVERIFY(plain.button());
    QVERIFY(plain.button()->text().isEmpty());
    QTest::mouseClick(plain.button(), Qt::LeftButton);
    // The firmware's record goes on from the first widget, so two calls in total mean one from
    // this button.
    QTRY_COMPARE_WITH_TIMEOUT(blinkCalls().size(), 2, wait);
}

void TestDashboardWidgets::userCommandWidgetClosedDuringItsCall()
{
    // A shorter base period makes a shorter command time-out; the keep-alive goes on.
    const int period = IotTiming::syncPeriod();
    // Set before the device is started, so that the shorter period is in force from the beginning.
    IotTiming::setSyncPeriod(500);
    // The period is shared by the whole program. The guard restores it even when a failing check
    // leaves the function early.
    auto restore = qScopeGuard([period] { IotTiming::setSyncPeriod(period); });
    QVERIFY(startDevice());
    // The device answers calls only after a minute.
    m_firmware->command("delay 60000");
    // On the heap because the test deletes it in the middle of a call; guard shows afterwards
    // whether it is still there.
    auto *widget = new DeviceUserCommandWidget(m_iot.get(), m_userCommandItem.get());
    QPointer<DeviceUserCommandWidget> guard(widget);
    QPushButton *button = widget->button();
    QVERIFY(button);

    // The call ends at its time-out, and the button can be used again.
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(button, Qt::LeftButton);
    // The device would answer after 60000 ms, so a return within 50000 ms means that the time-out
    // ended the call and not the answer.
    QVERIFY(clock.elapsed() < 50000);
    QVERIFY(guard);
    QCOMPARE(widget->button(), button);
    QVERIFY(button->isEnabled());
    QVERIFY(!widget->isCallRunning());

    // Closing the dashboard during the call deletes the widget: the slot comes back at once,
    // without touching it.
    m_firmware->command("silence");
    // Fires inside the event loop that the widget's own slot is running. When that loop returns,
    // the slot must not use any member, as the object is gone; the button is deleted with it.
    QTimer::singleShot(50, this, [widget] { delete widget; });
    clock.restart();
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!guard);
    // Sooner than the query time-out, so the call was ended by the deletion and was not left to
    // run its full time.
    QVERIFY(clock.elapsed() < IotTiming::queryTimeout());
}

// Devices of a connected IoT server are found too; the server drops: the placeholder, and the
// device objects it made go.
void TestDashboardWidgets::remoteDeviceOfAServerThatDrops()
{
    // Declared before the page and the widgets, so the server outlives them when the function
    // ends.
    IotServerTestKit kit;
    QVERIFY(kit.create());
    kit.newServer();
    // The port has to be known before the connect button is clicked; the answers below do not
    // contain one.
    IotRemotePorts::setServerPort(kit.server->port());
    kit.server->makeIdentifiedDevices(1);
    const QByteArray remoteId = FakeIotServer::deviceIdText(0);
    kit.server->controlsXml.insert(remoteId, deviceControls);
    // 70 and not the 20 of the local firmware, so the slider's value shows that it comes from the
    // server.
    kit.server->deviceStates.insert(remoteId, {"dim", "1", "70"});
    std::unique_ptr<QWidget> page(m_iot->devicesWidget());
    DialogAnswerer answers;
    answers.handle([](QDialog *dialog) {
        const QList<QLineEdit *> edits = dialog->findChildren<QLineEdit *>();
        // Rejecting an unexpected form closes it, so the test fails at a later check and does not
        // hang in an open dialog.
        if (edits.size() < 3) {
            dialog->reject();
            return;
        }
        edits.at(0)->setText(QStringLiteral("127.0.0.1"));
        edits.at(1)->setText(QStringLiteral("alice"));
        edits.at(2)->setText(QStringLiteral("secret"));
        dialog->accept();
    });
    QTest::mouseClick(m_iot->connectButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_iot->serverIds().size(), 1, wait);
    const QUuid id(remoteId.constData());
    // The server is listed before its devices are known, hence a wait of its own.
    QTRY_VERIFY_WITH_TIMEOUT(m_iot->findDevice(id), wait);
    QPointer<RealDevice> device = m_iot->findDevice(id);
    // The widgets are built once the device is ready, so live content can be checked at once.
    QTRY_VERIFY_WITH_TIMEOUT(device->isReady(), wait);

    m_controlItem->deviceId = m_userCommandItem->deviceId = id;
    DeviceControlWidget control(m_iot.get(), m_controlItem.get());
    DeviceUserCommandWidget user(m_iot.get(), m_userCommandItem.get());
    auto *ui = qobject_cast<ControlUi *>(control.content());
    QVERIFY(ui);
    QTRY_COMPARE_WITH_TIMEOUT(ui->findChild<QSlider *>()->value(), 70, wait);
    QVERIFY(user.button());
    // Drops the traffic of connecting and identifying, so that the messages counted below come
    // from the click.
    kit.server->clearReceived();
    QTest::mouseClick(user.button(), Qt::LeftButton);
    // No wait: the click returns when the call is over, and by then the server has received the
    // command.
    const QList<Message> sent = kit.server->receivedWithTitle("exec_command");
    QCOMPARE(sent.size(), 1);
    // The first argument is left out of the comparison. The rest is the device id followed by the
    // command and its fixed arguments, with the empty one in place.
    QCOMPARE(sent.first().args.mid(1), (QByteArrayList{remoteId, "blink", "2", "", "fast"}));
    QCOMPARE(answers.unexpectedCount(), 0);

    kit.server->dropClients();
    // Just the first check has to wait for the drop to be noticed; the user command widget must
    // have switched by then.
    QTRY_VERIFY_WITH_TIMEOUT(isPlaceholder(control.content()), wait);
    QVERIFY(isPlaceholder(user.content()));
    // Unlike a local device that loses its link, a server's device object is deleted, and both
    // widgets must then report no device.
    QTRY_VERIFY(!device);
    QVERIFY(!control.device());
    QVERIFY(!user.device());
}

QTEST_MAIN(TestDashboardWidgets)
#include "tst_dashboardwidgets.moc"
