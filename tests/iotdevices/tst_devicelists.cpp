/*
 * Checks the port list and the device list through the source interface they share, so that the
 * same widgets run over hand-filled stubs, a server connection and emulated firmware on
 * pseudo-terminals. The lists query devices in waits that run the event loop. Stub hooks use this
 * to delete a device, a list or a source's entries in the middle of a wait, and the tests check
 * that late answers are dropped and shared state such as the override cursor is restored. Dialogs
 * are answered by handlers queued before the click that opens them.
 */
#include "scripteddevice.h"

#include "connecteddeviceslist.h"
#include "controlui.h"
#include "dialoganswerer.h"
#include "iconchangingbutton.h"
#include "iotservercommands.h"
#include "iotserverdevices.h"
#include "iotservertestkit.h"
#include "iottiming.h"
#include "localdevicessource.h"
#include "ptyfirmware.h"
#include "searchlineedit.h"
#include "systemttydeviceslist.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QScopeGuard>
#include <QtTest>

#include <functional>
#include <memory>

// Lets the list serve as a column type in addColumn() and QFETCH, which go through the meta-type
// system.
Q_DECLARE_METATYPE(QList<IotServerTtyPortDescr>)

namespace {

// Written in the braced lower-case form that QUuid::toString() gives, because tests compare row
// texts and server arguments with these very bytes.
const QByteArray lampId = "{a0000000-0000-4000-8000-000000000001}";
const QByteArray pumpId = "{a0000000-0000-4000-8000-000000000002}";
const QByteArray fanId = "{a0000000-0000-4000-8000-000000000003}";
const QByteArray offId = "{a0000000-0000-4000-8000-000000000004}";

// "temp" carries a title, a unit and an attribute, "acc" only a name and a type. The rows do not
// keep this order: acc is shown first and temp second.
const QByteArray sensorsXml = "<sensors><sensor name=\"temp\" type=\"f32_sv_nt\" title=\"T\" unit=\"C\">"
                              "<attributes min=\"-40\"/></sensor><sensor name=\"acc\" type=\"s16_d3_pv_gt\"/>"
                              "</sensors>";
// "dim" is the first command inside the group, which is what firstCommandName() looks for.
// "power", pressed untouched, sends its three parameters in this order: the hidden "k", "0" for
// the clear check box and an empty text.
const QByteArray controlsXml = "<controls><group title=\"Lamp\"><control command=\"dim\">"
                               "<param type=\"slider\" title=\"level\"><attributes min=\"0\" max=\"100\"/></param>"
                               "</control><control command=\"power\" title=\"Power\">"
                               "<param type=\"hidden\"><attributes value=\"k\"/></param>"
                               "<param type=\"checkbox\"/><param type=\"text_edit\"/></control></group></controls>";

// A device that answers "sync", "#sensors" and "#controls" from the event loop; a query whose
// hook is set runs the hook (from the event loop) instead of being answered at once.
struct StubDevice
{
    // Held by pointer so that a test can delete the device alone while the hooks, and the lambda
    // running in one of them, stay alive.
    std::unique_ptr<ScriptedDevice> device{new ScriptedDevice};
    std::function<void(const QByteArray &callId)> onSensors;
    std::function<void(const QByteArray &callId)> onControls;

    StubDevice(const QByteArray &id, const QByteArray &name, bool connected = true)
    {
        ScriptedDevice *d = device.get();
        // The lambda keeps this, so a StubDevice must stay at its address while its device can
        // still be asked something.
        d->answer = [this, d](const Message &m) {
            if (m.title == "sync") {
                d->injectLater(Message("syncr"));
                return;
            }
            if (m.title != "call" || m.args.size() < 2)
                return;
            const QByteArray callId = m.args[0];
            // onControls stands for every call other than "#sensors", so a test sets it only when
            // the next such call is the one it wants to catch.
            const auto &hook = m.args[1] == "#sensors" ? onSensors : onControls;
            if (hook) {
                // The hook is copied into the timer's lambda, and d is the timer's context, so a
                // device deleted before the timer fires cancels the call.
                QTimer::singleShot(0, d, [hook, callId] { hook(callId); });
                return;
            }
            if (m.args[1] == "#sensors")
                d->injectLater(Message("ok", {callId, sensorsXml}));
            else if (m.args[1] == "#controls")
                d->injectLater(Message("ok", {callId, controlsXml}));
            else if (m.args[1] == "#state")
                d->injectLater(Message("ok", {callId}));
            else
                d->injectLater(Message("ok", {callId}));
        };
        // The answer function, the id and the name are in place before onConnected(), so anything
        // sent or read on connecting already finds them.
        d->resetIdentification(QUuid(id.constData()), name);
        if (connected)
            d->onConnected();
    }
    // Delivers the answer at once, in the caller's stack, unlike the injectLater() calls above. It
    // suits the hooks, which already run from the event loop.
    void answer(const QByteArray &callId, const QByteArray &text) { device->inject(Message("ok", {callId, text})); }
};

// A device source the test fills by hand.
class StubSource : public IotServerIDevicesSource
{
public:
    QList<IotServerTtyPortDescr> ports;
    // The pointers are not owned. A test that deletes a device has to take it out of here first,
    // or the source would hand out a dangling pointer.
    QMap<QUuid, RealDevice *> devices;
    QByteArrayList identifyAsked;
    bool identifyResult = true;
    // Runs inside identifyTty(), that is while the list is still waiting for the result, so it can
    // look at the busy state or even delete the list.
    std::function<void()> duringIdentify;

    QList<IotServerTtyPortDescr> listTty() override { return ports; }
    bool identifyTty(const QByteArray &portName) override
    {
        // Noted before the hook runs, so a second request made from within the hook would show up
        // as a second entry.
        identifyAsked.append(portName);
        if (duringIdentify)
            duringIdentify();
        return identifyResult;
    }
    bool identifyTcp(const QByteArray &) override { return false; }
    QList<QUuid> identifiedDevices() override { return devices.keys(); }
    // An unknown id gives null. This is how a list meets a device that left the source after the
    // rows were filled.
    RealDevice *device(const QUuid &id) override { return devices.value(id); }
    RealDevice *findDevice(const QByteArray &) override { return nullptr; }

    // With announce false the device is simply there, with no signal: it plays one that was
    // present before the list looked, or lets the test emit the signal itself.
    void add(RealDevice *d, bool announce = true)
    {
        devices.insert(d->id(), d);
        if (announce)
            emit deviceIdentified(d->id(), d->name());
    }
};

// The local source with the test's pty listed among the computer's ports.
class PtySource : public LocalDevicesSource
{
public:
    QByteArray ptyPort;
    // ptyPort is read on each call, so a test changes the port and presses update. The computer's
    // own ports are listed as well, so rows must be found by name and not by index.
    QList<IotServerTtyPortDescr> listTty() override
    {
        QList<IotServerTtyPortDescr> ports = LocalDevicesSource::listTty();
        IotServerTtyPortDescr pty;
        pty.portName = ptyPort;
        ports.append(pty);
        return ports;
    }
};

// The parameters follow the column order of the ports tree: name, manufacturer, serial number,
// vendor, product.
IotServerTtyPortDescr port(const QByteArray &name, const QByteArray &manufacturer = {}, const QByteArray &serial = {},
                           const QByteArray &vendor = {}, const QByteArray &product = {})
{
    IotServerTtyPortDescr p;
    p.portName = name;
    p.manufacturer = manufacturer;
    p.serialNumber = serial;
    p.usbVendorId = vendor;
    p.usbProductId = product;
    return p;
}

QStringList rowTexts(QTreeWidgetItem *item)
{
    QStringList out;
    for (int c = 0; c < item->columnCount(); ++c)
        out << item->text(c);
    return out;
}

// Only column 0 is looked at. A row with no colour of its own returns a default brush, which is
// black, and is not counted.
QStringList redPorts(QTreeWidget *tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->foreground(0).color() == Qt::red)
            out << tree->topLevelItem(i)->text(0);
    }
    return out;
}

QStringList deviceNames(QTreeWidget *tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(0);
    return out;
}

// The recursive match reaches sensor rows below their devices, and only column 0 is searched. The
// result is null when nothing matches.
QTreeWidgetItem *findRow(QTreeWidget *tree, const QString &text)
{
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
}

// Selects a row with the mouse, as the user does.
void clickRow(QTreeWidget *tree, QTreeWidgetItem *item)
{
    // An item scrolled out of view has its rectangle outside the viewport, and the click would
    // miss it.
    tree->scrollToItem(item);
    const QRect rect = tree->visualItemRect(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
}

void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// The style option is filled by hand because QSlider's own initStyleOption() is protected. The
// press has to land on the handle: elsewhere on the slider it counts as a click on the groove and
// can change the value.
QPoint handleCentre(QSlider *slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
}

// Walks depth first in document order, because a group's children go in front of what is still
// pending. For controlsXml it opens the groups, meets "dim" before "power" and returns "dim".
// Without any command the result is empty.
QString firstCommandName(ControlUi *panel)
{
    QList<ControlUiElement *> pending{panel->rootElement()};
    while (!pending.isEmpty()) {
        ControlUiElement *e = pending.takeFirst();
        if (e->isCommand())
            return static_cast<ControlUiCommand *>(e)->command();
        if (e->isGroup())
            pending = static_cast<ControlUiGroup *>(e)->childElements() + pending;
    }
    return QString();
}

// A received message is a list with the title and the call id in front, so the command is at index
// 2. value() gives an empty array for a shorter message instead of reading out of range.
int callsOf(const PtyFirmware &firmware, const QByteArray &command)
{
    int n = 0;
    for (const QByteArrayList &m : firmware.receivedTitled("call"))
        n += m.value(2) == command ? 1 : 0;
    return n;
}

// In hex, neither the newline nor the bars of a device's line appear in the text of the firmware
// command that carries it.
QByteArray lineToHex(const QByteArray &line)
{
    return line.toHex();
}

} // namespace

class TestDeviceLists : public QObject
{
    Q_OBJECT
private slots:
    // The period is global to the process, so cleanupTestCase() puts the default back.
    void initTestCase() { IotTiming::setSyncPeriod(500); }
    void cleanupTestCase() { IotTiming::setSyncPeriod(IotTiming::defaultSyncPeriod); }

    void portRows_data();
    void portRows();
    void newPortsInRed();
    void identifyFromTheList();
    void identifyShowsBusyState();
    void filter_data();
    void filter();
    void addSensor();
    void controlDevice();
    void controlDialogOutlivesDevice();
    void queryAnswerAfterChange_data();
    void queryAnswerAfterChange();
    void switchSourceAndBack();
    void capture_data();
    void capture();
    void remoteSource();
    void ptyFirmwareAsAUser();
};

void TestDeviceLists::portRows_data()
{
    QTest::addColumn<QList<IotServerTtyPortDescr>>("ports");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::newRow("full") << QList<IotServerTtyPortDescr>{port("ttyUSB0", "FTDI", "A1", "0403", "6001")}
                          << QList<QStringList>{{"ttyUSB0", "FTDI", "A1", "0403", "6001"}};
    QTest::newRow("empty fields") << QList<IotServerTtyPortDescr>{port("ttyS0")}
                                  << QList<QStringList>{{"ttyS0", "N/A", "N/A", "N/A", "N/A"}};
    QTest::newRow("empty name stays empty") << QList<IotServerTtyPortDescr>{port("", "x")}
                                            << QList<QStringList>{{"", "x", "N/A", "N/A", "N/A"}};
    // 0xff and a cut-off 0xc3 sequence are not valid UTF-8. The expected texts go through the same
    // fromUtf8(), so replacement characters are compared with replacement characters. The markup
    // must come out as plain text.
    QTest::newRow("not UTF-8") << QList<IotServerTtyPortDescr>{port("tty\xff", "ma\xc3(", "<b>1</b>")}
                               << QList<QStringList>{{QString::fromUtf8("tty\xff"), QString::fromUtf8("ma\xc3("),
                                                      "<b>1</b>", "N/A", "N/A"}};
    QTest::newRow("order kept") << QList<IotServerTtyPortDescr>{port("b"), port("a")}
                                << QList<QStringList>{{"b", "N/A", "N/A", "N/A", "N/A"},
                                                      {"a", "N/A", "N/A", "N/A", "N/A"}};
}

void TestDeviceLists::portRows()
{
    QFETCH(QList<IotServerTtyPortDescr>, ports);
    QFETCH(QList<QStringList>, rows);
    StubSource source;
    source.ports = ports;
    // The rows are read with no wait and no show(): this list fills itself while it is
    // constructed, whereas ConnectedDevicesList leaves its first fill to the next event.
    SystemTtyDevicesList list(&source);
    QList<QStringList> shown;
    for (int i = 0; i < list.portsTree()->topLevelItemCount(); ++i)
        shown << rowTexts(list.portsTree()->topLevelItem(i));
    QCOMPARE(shown, rows);
}

// A port is red when the listing before did not have it. So both ports are red at first, none
// after an update with nothing new, only ttyACM0 after it is added, and none again on the next
// update.
void TestDeviceLists::newPortsInRed()
{
    StubSource source;
    source.ports = {port("ttyUSB0"), port("ttyUSB1")};
    SystemTtyDevicesList list(&source);
    list.show();
    QCOMPARE(list.portsTree()->headerItem()->text(4), QString("USB product"));
    QCOMPARE(redPorts(list.portsTree()), (QStringList{"ttyUSB0", "ttyUSB1"}));
    QSignalSpy info(&list, &SystemTtyDevicesList::infoMessage);
    click(list.updatePortsButton());
    QCOMPARE(info.size(), 1);
    QCOMPARE(info.first().first().toString(), QString("Rebuild ports tree"));
    QCOMPARE(redPorts(list.portsTree()), QStringList());
    source.ports.append(port("ttyACM0"));
    click(list.updatePortsButton());
    QCOMPARE(redPorts(list.portsTree()), QStringList{"ttyACM0"});
    click(list.updatePortsButton());
    QCOMPARE(redPorts(list.portsTree()), QStringList());

    // Another source's ports are new on their first display.
    StubSource other;
    other.ports = {port("ttyUSB0"), port("ttyX")};
    list.setSource(&other);
    // ttyUSB0 stays plain although it comes from another source: ports are compared by name with
    // the listing shown just before, whichever source that was.
    QCOMPARE(redPorts(list.portsTree()), QStringList{"ttyX"});
}

void TestDeviceLists::identifyFromTheList()
{
    StubSource source;
    source.ports = {port("ttyUSB0"), port("ttyUSB1")};
    SystemTtyDevicesList list(&source);
    list.resize(500, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy errors(&list, &SystemTtyDevicesList::errorMessage);
    click(list.identifyPortButton());   // no row chosen
    QVERIFY(source.identifyAsked.isEmpty());
    clickRow(list.portsTree(), list.portsTree()->topLevelItem(1));
    click(list.identifyPortButton());
    QCOMPARE(source.identifyAsked, QByteArrayList{"ttyUSB1"});
    QCOMPARE(errors.size(), 0);
    // The row is still selected after the first identification, so the same port is asked again. A
    // false result has to reach the user as an error that names the port.
    source.identifyResult = false;
    click(list.identifyPortButton());
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().first().toString(), QString("ttyUSB1: identification failed"));
}

// The busy state exists only while the list is inside identifyTty(), so it is observed from the
// source's hook and kept in busySeen for the check afterwards.
void TestDeviceLists::identifyShowsBusyState()
{
    StubSource source;
    source.ports = {port("ttyUSB0")};
    SystemTtyDevicesList list(&source);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QStringList log;
    connect(&list, &SystemTtyDevicesList::infoMessage, this, [&](const QString &m) { log << m; });
    bool busySeen = false;
    source.identifyResult = false;
    source.duringIdentify = [&] {
        busySeen = !list.identifyPortButton()->isEnabled() && QApplication::overrideCursor()
            && QApplication::overrideCursor()->shape() == Qt::BusyCursor && log == QStringList{"Identifying ttyUSB0"};
        // A second press while the first waits starts nothing.
        click(list.identifyPortButton());
        // A disabled button swallows the click, so the slot is also called directly: it has to
        // refuse a second run by itself. One entry in identifyAsked proves that neither attempt
        // got through.
        list.onIdentifyClicked();
    };
    clickRow(list.portsTree(), list.portsTree()->topLevelItem(0));
    click(list.identifyPortButton());
    QVERIFY(busySeen);
    QCOMPARE(source.identifyAsked.size(), 1);
    QVERIFY(list.identifyPortButton()->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    // The list deleted while it waits gives the cursor back.
    auto *doomed = new SystemTtyDevicesList(&source);
    doomed->portsTree()->topLevelItem(0)->setSelected(true);
    // The hook deletes the list in the middle of its own slot, so after the wait
    // onIdentifyClicked() must not touch its members. The override cursor belongs to the
    // application, and one left behind would stay for the tests that follow.
    source.duringIdentify = [&] { delete doomed; };
    doomed->onIdentifyClicked();
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestDeviceLists::filter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");
    // Expected in name order, '<' before 'L' before 'p'. The source hands the devices out by id,
    // as Lamp, pump and fan, so the list has to sort them.
    const QStringList all{"<b>fan</b>*", "Lamp", "pump[1]"};
    QTest::newRow("none") << QString() << all;
    QTest::newRow("blanks only") << QString("   ") << all;
    QTest::newRow("capitals") << QString("LAMP") << QStringList{"Lamp"};
    QTest::newRow("blanks around") << QString("  amp ") << QStringList{"Lamp"};
    QTest::newRow("star is plain") << QString("*") << QStringList{"<b>fan</b>*"};
    QTest::newRow("bracket is plain") << QString("[") << QStringList{"pump[1]"};
    QTest::newRow("markup is plain") << QString("<B>") << QStringList{"<b>fan</b>*"};
    QTest::newRow("no match") << QString("zz") << QStringList{};
    // "off" would match the name "offline", so the empty result comes from that device not being
    // connected and not from the filter text.
    QTest::newRow("not connected never shown") << QString("off") << QStringList{};
}

void TestDeviceLists::filter()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);
    StubSource source;
    StubDevice lamp(lampId, "Lamp"), pump(pumpId, "pump[1]"), fan(fanId, "<b>fan</b>*"), off(offId, "offline", false);
    for (auto *d : {&lamp, &pump, &fan, &off})
        source.add(d->device.get(), false);
    ConnectedDevicesList list(nullptr);
    list.setSource(&source, false);
    list.filterEdit()->lineEdit()->setText(filter);
    // The rows are compared right after Return with no wait, so Return has to apply the filter at
    // once.
    QTest::keyClick(list.filterEdit()->lineEdit(), Qt::Key_Return);
    QCOMPARE(deviceNames(list.devicesTree()), shown);
}

// The signal must come for a sensor row only. Title, unit and attributes are not shown in the
// rows, so the emitted definition has to come from what the list cached for the device.
void TestDeviceLists::addSensor()
{
    StubSource source;
    StubDevice lamp(lampId, "lamp");
    ConnectedDevicesList list(&source);
    list.resize(600, 400);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    source.add(lamp.device.get());
    QTreeWidget *tree = list.devicesTree();
    QTRY_COMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *device = tree->topLevelItem(0);
    QCOMPARE(rowTexts(device), (QStringList{"lamp", QString::fromLatin1(lampId)}));
    QCOMPARE(device->childCount(), 2);
    QCOMPARE(rowTexts(device->child(1)), (QStringList{"temp", "f32_sv_nt"}));
    QVERIFY(device->isExpanded());

    QSignalSpy added(&list, &ConnectedDevicesList::addSensor);
    clickRow(tree, device);
    click(list.addSensorStorageButton());
    QCOMPARE(added.size(), 0);
    clickRow(tree, findRow(tree, "temp"));
    click(list.addSensorStorageButton());
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.first().at(0).toUuid(), QUuid(lampId.constData()));
    const SensorDef sensor = added.first().at(1).value<SensorDef>();
    QCOMPARE(sensor.name, QByteArray("temp"));
    QCOMPARE(sensor.title, QByteArray("T"));
    QCOMPARE(sensor.unit, QByteArray("C"));
    QCOMPARE(sensor.attributes.value("min"), QByteArray("-40"));

    // The device leaves the source without a word between the fill and the press.
    source.devices.clear();
    // The sensor row is still there and still selected. The press sends nothing because the device
    // is looked up in the source again, not taken from the tree.
    click(list.addSensorStorageButton());
    QCOMPARE(added.size(), 1);
    // And is lost with a word: its rows go.
    source.add(lamp.device.get(), false);
    emit source.deviceLost(lamp.device->id());
    QCOMPARE(list.hasCachedSensors(lamp.device->id()), false);
    QCOMPARE(tree->topLevelItem(0)->childCount(), 0);
}

// The button works from a device row and from a sensor row below it. Both must open the panel of
// the same device, hence "dim" twice.
void TestDeviceLists::controlDevice()
{
    StubSource source;
    StubDevice lamp(lampId, "lamp");
    ConnectedDevicesList list(&source);
    list.resize(600, 400);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    source.add(lamp.device.get());
    QTreeWidget *tree = list.devicesTree();
    QTRY_COMPARE(tree->topLevelItemCount(), 1);

    DialogAnswerer answerer;
    QStringList commandsSeen;
    for (const QString &row : {QString("lamp"), QString("acc")}) {
        answerer.handle([&](QDialog *dialog) {
        // A failed check leaves the handler early. The guard then still closes the dialog, so the
        // test can go on to report the failure instead of staying in it.
        const auto closer = qScopeGuard([dialog] { dialog->reject(); });
            auto *panel = dialog->findChild<ControlUi *>();
            QVERIFY(panel);
            QVERIFY(dialog->findChild<QScrollArea *>());
            QVERIFY(!dialog->parentWidget());
            QCOMPARE(panel->device(), lamp.device.get());
            commandsSeen << firstCommandName(panel);
            dialog->reject();
        });
        clickRow(tree, findRow(tree, row));
        click(list.controlDeviceButton());
        QVERIFY(answerer.waitUntilAnswered(10000));
    }
    QCOMPARE(commandsSeen, (QStringList{"dim", "dim"}));
    QCOMPARE(answerer.unexpectedCount(), 0);

    // Nothing selected, or the device gone since the fill: no dialog.
    source.devices.clear();
    click(list.controlDeviceButton());
    tree->clearSelection();
    click(list.controlDeviceButton());
    // Runs the event loop for a moment, so a dialog opened late would still be noticed. The count
    // stays at 2, one for each pass of the loop above.
    QTest::qWait(50);
    QCOMPARE(answerer.unexpectedCount(), 0);
    QCOMPARE(answerer.seen().size(), 2);
}

void TestDeviceLists::controlDialogOutlivesDevice()
{
    StubSource source;
    // On the heap so that the dialog's handler can destroy the device while the panel made for it
    // is open.
    auto lamp = std::make_unique<StubDevice>(lampId, "lamp");
    ConnectedDevicesList list(&source);
    list.show();
    source.add(lamp->device.get());
    QTRY_COMPARE(list.devicesTree()->topLevelItemCount(), 1);
    DialogAnswerer answerer;
    answerer.handle([&](QDialog *dialog) {
        const auto closer = qScopeGuard([dialog] { dialog->reject(); });
        auto *panel = dialog->findChild<ControlUi *>();
        QVERIFY(panel);
        // Whether or not its state has come yet.
        source.devices.clear();
        lamp.reset();
        QCOMPARE(panel->device(), nullptr);
        // A dead display: its buttons send nowhere.
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            click(button);
        QVERIFY(dialog->isVisible());
        dialog->reject();
    });
    // The row is made both selected and current, and the slot is called directly, so the test
    // needs neither an exposed window nor knowledge of which of the two the list reads.
    list.devicesTree()->topLevelItem(0)->setSelected(true);
    list.devicesTree()->setCurrentItem(list.devicesTree()->topLevelItem(0));
    list.onControlClicked();
    QVERIFY(answerer.waitUntilAnswered(10000));
    QCOMPARE(answerer.unexpectedCount(), 0);
}

// While the list waits for a device's sensors or controls, the device goes or the list takes
// another source: the answer is dropped and no dialog opens.
void TestDeviceLists::queryAnswerAfterChange_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("change");
    for (const char *query : {"sensors", "controls"}) {
        for (const char *change : {"device deleted", "source switched", "device lost"})
            QTest::newRow(qPrintable(QString("%1, %2").arg(query, change))) << QString(query) << QString(change);
    }
}

// The hook makes the change first and sends the answer after it, so a well-formed answer reaches a
// list that should no longer want it. The exception is the deleted device, which has nobody left
// to answer.
void TestDeviceLists::queryAnswerAfterChange()
{
    QFETCH(QString, query);
    QFETCH(QString, change);
    StubSource source, other;
    auto lamp = std::make_unique<StubDevice>(lampId, "lamp");
    ConnectedDevicesList list(&source);
    source.add(lamp->device.get(), false);
    QPointer<ScriptedDevice> device(lamp->device.get());
    bool hookRan = false;
    const auto changeHook = [&](const QByteArray &callId) {
        hookRan = true;
        if (change == "device deleted") {
            source.devices.clear();
            lamp->device.reset();
            return;
        }
        if (change == "source switched")
            list.setSource(&other, false);
        else
            source.devices.clear();
        lamp->answer(callId, query == "sensors" ? sensorsXml : controlsXml);
    };
    DialogAnswerer answerer;
    if (query == "sensors") {
        lamp->onSensors = changeHook;
        // The signal is handled in this very call, and the list's wait for the sensors runs the
        // event loop inside it. That is why hookRan can be checked on the next line.
        emit source.deviceIdentified(QUuid(lampId.constData()), "lamp");
        QVERIFY(hookRan);
        QVERIFY(!list.hasCachedSensors(QUuid(lampId.constData())));
        QCOMPARE(list.devicesTree()->topLevelItemCount(), 0);
    } else {
        // Fills the list at once and undisturbed. The hook is set only afterwards, so the change
        // hits the query for the controls and not the fill.
        list.setSource(&source, false);
        QCOMPARE(list.devicesTree()->topLevelItemCount(), 1);
        lamp->onControls = changeHook;
        list.devicesTree()->topLevelItem(0)->setSelected(true);
        list.devicesTree()->setCurrentItem(list.devicesTree()->topLevelItem(0));
        list.onControlClicked();
        QVERIFY(hookRan);
        QTest::qWait(50);
        QCOMPARE(answerer.seen().size(), 0);
    }
}

void TestDeviceLists::switchSourceAndBack()
{
    StubSource first, second;
    StubDevice lamp(lampId, "lamp"), pump(pumpId, "pump");
    first.add(lamp.device.get(), false);
    second.add(pump.device.get(), false);
    ConnectedDevicesList list(&first);
    QCOMPARE(list.devicesTree()->topLevelItemCount(), 0);   // filled on the next event
    // Comes before the first fill of the constructor has run, so the list must show the new
    // source's devices and nothing left over from the old one.
    list.setSource(&second, false);
    QCOMPARE(deviceNames(list.devicesTree()), QStringList{"pump"});
    // The old source is no longer heard.
    emit first.deviceIdentified(lamp.device->id(), "lamp");
    QCOMPARE(deviceNames(list.devicesTree()), QStringList{"pump"});
    // Quick switching to and fro must leave one row with two sensors, not duplicates from repeated
    // fills.
    list.setSource(&first, false);
    list.setSource(&second, false);
    list.setSource(&first, false);
    QCOMPARE(deviceNames(list.devicesTree()), QStringList{"lamp"});
    QCOMPARE(list.devicesTree()->topLevelItem(0)->childCount(), 2);
    // A device that is already shown and is identified again keeps its single row, and its sensors
    // are not added twice.
    emit first.deviceIdentified(lamp.device->id(), "lamp");
    QCOMPARE(deviceNames(list.devicesTree()), QStringList{"lamp"});
    QCOMPARE(list.devicesTree()->topLevelItem(0)->childCount(), 2);
}

// An empty "captured" column means that no signal may come. The bare form is the 36 characters
// between the braces and must give the same id; the null id is well formed but still refused.
void TestDeviceLists::capture_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("captured");
    QTest::newRow("braced") << QString::fromLatin1(lampId) << QString::fromLatin1(lampId);
    QTest::newRow("bare") << QString::fromLatin1(lampId.mid(1, 36)) << QString::fromLatin1(lampId);
    QTest::newRow("blanks around") << " " + QString::fromLatin1(lampId) + " " << QString::fromLatin1(lampId);
    QTest::newRow("not a uuid") << QString("lamp") << QString();
    QTest::newRow("too short") << QString::fromLatin1(lampId.left(20)) << QString();
    QTest::newRow("null uuid") << QString("{00000000-0000-0000-0000-000000000000}") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestDeviceLists::capture()
{
    QFETCH(QString, text);
    QFETCH(QString, captured);
    StubSource source;
    ConnectedDevicesList list(&source);
    list.show();
    QVERIFY(!list.isCaptureRowShown());
    // The second argument alone decides about the capture row, so the same source is passed again
    // just to show the row, and later to hide it.
    list.setSource(&source, true);
    QVERIFY(list.isCaptureRowShown());
    QSignalSpy spy(&list, &ConnectedDevicesList::captureDevice);
    list.captureEdit()->setText(text);
    click(list.captureButton());
    QCOMPARE(spy.size(), captured.isEmpty() ? 0 : 1);
    if (!captured.isEmpty())
        QCOMPARE(spy.first().first().toUuid(), QUuid(captured));
    list.setSource(&source, false);
    QVERIFY(!list.isCaptureRowShown());
}

void TestDeviceLists::remoteSource()
{
    IotServerTestKit kit;
    QVERIFY(kit.create());
    kit.newServer();
    // These records have the serial number before the manufacturer, while the rows have them the
    // other way round, so "SN1" and "FTDI" change places in the check below.
    kit.server->ttyRecords = {{"ttyUSB0", "SN1", "FTDI", "0403", "6001"}, {"ttyUSB1", "", "", "", ""}};
    kit.server->identifiedRecords = {{lampId, "lamp", "", ""}, {pumpId, "pump", "", ""}};
    kit.server->sensorsXml.insert(lampId, sensorsXml);
    kit.server->controlsXml.insert(lampId, controlsXml);
    IotServerConnection connection;
    auto *commands = new IotServerCommands(&connection);
    auto *devices = new IotServerDevices(&connection, commands);
    QVERIFY(IotServerTestKit::linkAndLogIn(connection, *kit.server));
    // The devices are reported only after the log-in, by messages from the server, so the lists
    // below are built when both are known.
    QTRY_COMPARE(devices->identifiedDevices().size(), 2);

    StubSource local;
    SystemTtyDevicesList ports(&local);
    ports.setSource(devices);
    QCOMPARE(ports.portsTree()->topLevelItemCount(), 2);
    QCOMPARE(rowTexts(ports.portsTree()->topLevelItem(0)), (QStringList{"ttyUSB0", "FTDI", "SN1", "0403", "6001"}));
    QCOMPARE(rowTexts(ports.portsTree()->topLevelItem(1)), (QStringList{"ttyUSB1", "N/A", "N/A", "N/A", "N/A"}));
    QCOMPARE(redPorts(ports.portsTree()).size(), 2);
    ports.portsTree()->topLevelItem(1)->setSelected(true);
    ports.onIdentifyClicked();
    QCOMPARE(kit.server->lastReceived("identify_tty").args.mid(1), QByteArrayList{"ttyUSB1"});

    ConnectedDevicesList list(&local);
    list.show();
    list.setSource(devices, true);
    QVERIFY(list.isCaptureRowShown());
    QTreeWidget *tree = list.devicesTree();
    QTRY_COMPARE(deviceNames(tree), (QStringList{"lamp", "pump"}));
    // Only lamp has sensor XML on the server, so pump must appear as a device without rows below
    // it.
    QCOMPARE(tree->topLevelItem(0)->childCount(), 2);   // the server knows lamp's sensors only
    QCOMPARE(tree->topLevelItem(1)->childCount(), 0);
    QSignalSpy added(&list, &ConnectedDevicesList::addSensor);
    findRow(tree, "acc")->setSelected(true);
    tree->setCurrentItem(findRow(tree, "acc"));
    list.onAddSensorClicked();
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.first().at(1).value<SensorDef>().type.toString(), QByteArray("s16_d3_pv_gt"));

    DialogAnswerer answerer;
    answerer.handle([&](QDialog *dialog) {
        const auto closer = qScopeGuard([dialog] { dialog->reject(); });
        auto *panel = dialog->findChild<ControlUi *>();
        QVERIFY(panel);
        // The power block: hidden "k", the check box, the text.
        auto *power = dialog->findChildren<QPushButton *>().last();
        click(power);
        // The dialog stays open until the server has the command, so closing it cannot be what the
        // check depends on.
        QTRY_VERIFY(!kit.server->receivedWithTitle("exec_command").isEmpty());
        dialog->reject();
    });
    tree->setCurrentItem(tree->topLevelItem(0));
    tree->topLevelItem(0)->setSelected(true);
    list.onControlClicked();
    QVERIFY(answerer.waitUntilAnswered(10000));
    // After the device id and the command come the parameters in the order of the XML: the hidden
    // "k", "0" for the clear check box and the empty text.
    QCOMPARE(kit.server->lastReceived("exec_command").args.mid(1), (QByteArrayList{lampId, "power", "k", "0", ""}));

    QSignalSpy captured(&list, &ConnectedDevicesList::captureDevice);
    list.captureEdit()->setText(QString::fromLatin1(fanId));
    click(list.captureButton());
    QCOMPARE(captured.size(), 1);
    QCOMPARE(captured.first().first().toUuid(), QUuid(fanId.constData()));
}

void TestDeviceLists::ptyFirmwareAsAUser()
{
    QTemporaryDir folder;
    PtyFirmware firmware(folder.path());
    QJsonObject config = PtyFirmware::deviceConfig(lampId, "lamp");
    config.insert("sensors", QString::fromLatin1(sensorsXml));
    config.insert("controls", QString::fromLatin1(controlsXml));
    // Command, parameter and value: parameter 1 of "dim", its only one, starts at 20. The slider
    // must show this before the first step below is taken.
    config.insert("state", QJsonArray{"dim", "1", "20"});
    config.insert("commands", QJsonObject{{"dim", QJsonArray{}}, {"power", QJsonArray{}}});
    QVERIFY2(firmware.start(config), qPrintable(firmware.errorString()));
    QTemporaryDir silentFolder;
    PtyFirmware silent(silentFolder.path());
    QVERIFY2(silent.start(QJsonObject()), qPrintable(silent.errorString()));

    PtySource source;
    source.ptyPort = firmware.portName().toUtf8();
    QWidget page;
    auto *layout = new QHBoxLayout(&page);
    // Both lists share one source, and that is their only link: the port list asks for an
    // identification, and the device list learns of the result from the source. Source is declared
    // before page, so the lists are destroyed first.
    auto *ports = new SystemTtyDevicesList(&source, &page);
    auto *devices = new ConnectedDevicesList(&source, &page);
    layout->addWidget(ports);
    layout->addWidget(devices);
    page.resize(1000, 500);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QStringList log;
    connect(ports, &SystemTtyDevicesList::infoMessage, this, [&](const QString &m) { log << m; });
    connect(ports, &SystemTtyDevicesList::errorMessage, this, [&](const QString &m) { log << "error " + m; });

    // A silent port: the list is busy while it waits, then tells the failure.
    source.ptyPort = silent.portName().toUtf8();
    click(ports->updatePortsButton());
    QTreeWidgetItem *silentRow = findRow(ports->portsTree(), silent.portName());
    QVERIFY(silentRow);
    clickRow(ports->portsTree(), silentRow);
    bool busySeen = false;
    // The click on the identify button returns only when the attempt is over, so the busy state
    // can be seen only from a timer that fires during that wait.
    QTimer probe;
    connect(&probe, &QTimer::timeout, this, [&] {
        if (ports->isIdentifying())
            busySeen = busySeen || (!ports->identifyPortButton()->isEnabled() && QApplication::overrideCursor());
    });
    probe.start(20);
    click(ports->identifyPortButton());
    probe.stop();
    QVERIFY(busySeen);
    QVERIFY(log.contains("Identifying " + silent.portName()));
    QVERIFY(log.contains("error " + silent.portName() + ": identification failed"));
    QCOMPARE(devices->devicesTree()->topLevelItemCount(), 0);

    // The talking firmware: identified, with its sensors.
    source.ptyPort = firmware.portName().toUtf8();
    click(ports->updatePortsButton());
    QTreeWidgetItem *row = findRow(ports->portsTree(), firmware.portName());
    QVERIFY(row);
    // Red again although this port was already listed at construction: the update in between
    // showed the silent port instead, and only the previous listing counts.
    QCOMPARE(row->foreground(0).color(), QColor(Qt::red));
    clickRow(ports->portsTree(), row);
    click(ports->identifyPortButton());
    QTreeWidget *tree = devices->devicesTree();
    QTRY_COMPARE_WITH_TIMEOUT(deviceNames(tree), QStringList{"lamp"}, 20000);
    QCOMPARE(tree->topLevelItem(0)->childCount(), 2);
    QVERIFY(findRow(tree, "temp"));

    // "Control device": the slider sends on release, a state change moves it. The panel asks
    // for the state in a wait of its own that the dialog's handler must not block, so the
    // user's steps run from a timer, each once the previous one shows its effect.
    DialogAnswerer answerer;
    // Turns null when the dialog is destroyed, so a late tick of the timer finds nothing to act
    // on.
    QPointer<QDialog> shown;
    answerer.handle([&](QDialog *dialog) { shown = dialog; });
    int step = 0;
    QString failure;
    QElapsedTimer clock;
    QTimer steps;
    // Each tick tries only the current step and does nothing until its condition holds: the start
    // state 20, one "dim" call, one "power" call, then the value 80. Success, a failure or 60
    // seconds closes the dialog, which also ends the click that opened it.
    connect(&steps, &QTimer::timeout, this, [&] {
        if (!shown)
            return;
        QSlider *slider = shown->findChild<QSlider *>();
        auto *panel = shown->findChild<ControlUi *>();
        if (!slider || !panel) {
            failure = "no panel";
        } else if (step == 0 && !panel->isWaitingForState() && slider->value() == 20) {
            // The device's state at start stands; the user drags and releases.
            slider->setValue(50);
            const QPoint at = handleCentre(slider);
            QTest::mousePress(slider, Qt::LeftButton, {}, at);
            if (callsOf(firmware, "dim") != 0)
                failure = "sent before the release";
            QTest::mouseRelease(slider, Qt::LeftButton, {}, at);
            step = 1;
        } else if (step == 1 && callsOf(firmware, "dim") == 1) {
            // mid(2) drops the title and the call id, leaving the command and its arguments.
            if (firmware.receivedTitled("call").last().mid(2) != QByteArrayList{"dim", "50"})
                failure = "slider arguments";
            click(shown->findChildren<QPushButton *>().last());
            step = 2;
        } else if (step == 2 && callsOf(firmware, "power") == 1) {
            if (firmware.receivedTitled("call").last().mid(2) != QByteArrayList{"power", "k", "0", ""})
                failure = "power arguments";
            // The device reports a change the user did not make, and the slider has to move from
            // 50 to 80.
            firmware.command("send " + lineToHex("statechanged|dim|1|80|#|mode|auto\n"));
            step = 3;
        } else if (step == 3 && slider->value() == 80) {
            step = 4;
        }
        if (step == 4 || !failure.isEmpty() || clock.elapsed() > 60000)
            shown->reject();
    });
    clock.start();
    // The timer has to run before the click below, which returns only once the dialog has closed.
    steps.start(50);
    clickRow(tree, findRow(tree, "lamp"));
    click(devices->controlDeviceButton());
    steps.stop();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // A timeout closes the dialog but leaves failure empty, so only a step below 4 tells that the
    // sequence got stuck, and where.
    QCOMPARE(step, 4);
    QCOMPARE(answerer.unexpectedCount(), 0);
    QCOMPARE(answerer.seen().size(), 1);
}

QTEST_MAIN(TestDeviceLists)
#include "tst_devicelists.moc"
