// The dashboard editor's item dialogs offscreen over the IoT devices controller: a device of
// the pty firmware on this computer, real local storages in a temporary folder and a remote
// server of the fake IoT server; the dialogs' bad inputs.

#include "commandselectdialog.h"
#include "devicesselectdialog.h"
#include "dialoganswerer.h"
#include "edititempositiondialog.h"
#include "edititemsizedialog.h"
#include "fsstoragesdatabase.h"
#include "grouppropertiesdialog.h"
#include "iotdevicescontroller.h"
#include "iotdocumenteditor.h"
#include "iotremoteports.h"
#include "iotservertestkit.h"
#include "localdevicessource.h"
#include "ptyfirmware.h"
#include "rectselectwidget.h"
#include "remoteproxyserver.h"
#include "sensorselectdialog.h"
#include "usercommanddialog.h"
#include "iconchangingbutton.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace SensorStorageTypes;

namespace {

// Upper bound in milliseconds for the polling checks. They return as soon as their condition
// holds, so the large value costs time only when a check fails.
const int wait = 60000;
// The lamp has a running firmware as well as storages; the fan below has just a storage, so it
// shows up among the sensors but not among the connected devices.
const QByteArray lampId = "{11111111-2222-4333-8444-555555555555}";
const QByteArray fanId = "{66666666-2222-4333-8444-555555555555}";

// Fills the name and the parsed type; the other fields keep their defaults.
SensorDef sensorOf(const QByteArray &name, const QByteArray &type)
{
    SensorDef sensor;
    sensor.name = name;
    sensor.type.fromString(type);
    return sensor;
}

// QVERIFY returns from this helper alone. If the button box is missing, the test is marked as
// failed, but the calling slot still runs its next lines.
void clickOk(QDialog &dialog)
{
    QDialogButtonBox *box = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(box);
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

void clickCancel(QDialog &dialog)
{
    QDialogButtonBox *box = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(box);
    QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
}

// Item rectangles are in viewport coordinates, so the clicks go to the viewport and not to the
// view itself.
void doubleClick(QAbstractItemView *view, const QModelIndex &index)
{
    const QPoint at = view->visualRect(index).center();
    // The first click of a double click selects; the view opens on the double click.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// The entry has to be on show: a child of a collapsed entry has no visible rectangle to click,
// which is why callers expand the tree before aiming at a sensor.
void doubleClick(QTreeWidget *tree, QTreeWidgetItem *item)
{
    const QPoint at = tree->visualItemRect(item).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// On the indicator: a check or radio button takes clicks on its indicator and text only.
void clickIndicator(QAbstractButton *button)
{
    // Six pixels from the left edge lands on the indicator. The centre of a widget stretched by
    // its layout may lie to the right of the text, where a click does nothing.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

// Setting the index from code does not emit activated(), which Qt keeps for a choice made by the
// user, so the signal is emitted by hand after the index is in place.
void activate(QComboBox *combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Keeps the order of the rows, so comparing the result checks the order as well as the contents.
QStringList entries(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

QStringList entries(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// "device(sensor sensor) device(sensor)".
QString shape(const QTreeWidget *tree)
{
    // A top-level entry "lamp" with the children "hum" and "temp" gives "lamp(hum temp)"; one
    // without children gives "lamp()". Both levels keep the tree's order.
    QStringList devices;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *device = tree->topLevelItem(i);
        QStringList sensors;
        for (int j = 0; j < device->childCount(); ++j)
            sensors << device->child(j)->text(0);
        devices << device->text(0) + '(' + sensors.join(' ') + ')';
    }
    return devices.join(' ');
}

// Without a title the control keeps an empty one, and the select dialog is then expected to list
// the command's own name.
CommandControl command(const QByteArray &cmd, const QByteArray &title = QByteArray())
{
    CommandControl control;
    control.command = cmd;
    control.title = title;
    return control;
}

} // namespace

// The slots run in the order declared here and share one controller, one firmware and one server,
// all set up once. A slot that changes that shared state for good therefore has to come after
// those that rely on it.
class TestDashboardDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void deviceSelectLocalAndRemote();
    void deviceSelectWithoutDevicesOrServers();
    void sensorSelectLocalAndRemote();
    void sensorSelectWithoutStorages();
    void commandSelectWalksDepthFirst();
    void commandSelectWithoutCommands();
    void userCommandEntries_data();
    void userCommandEntries();
    void userCommandFilledForEditing();
    void groupLayoutCodes();
    void sizesAtTheSpinBoxLimits_data();
    void sizesAtTheSpinBoxLimits();
    void positionsAtTheSpinBoxLimits_data();
    void positionsAtTheSpinBoxLimits();
    void positionDrawnOnTheSnapshot();
    // Drops the server's link: last.
    void serverGoneBetweenChoosingAndAdding();

private:
    // Declared first and so destroyed last: the server, the folders and the firmware outlive the
    // controller even when the members go by their destructors.
    IotServerTestKit m_kit;
    QTemporaryDir m_storagesFolder;
    QTemporaryDir m_firmwareFolder;
    std::unique_ptr<PtyFirmware> m_firmware;
    std::unique_ptr<IotDevicesController> m_iot;
    // Owns the page that the controller hands out; it is released before the controller.
    std::unique_ptr<QWidget> m_page;
    // Made anew for each test, so that answers set up in one test cannot serve a dialog of the
    // next.
    std::unique_ptr<DialogAnswerer> m_answers;
    // Null until initTestCase() has connected; the tests compare it with what the dialogs report
    // for a remote choice.
    QUuid m_serverId;
};

// Brings up the peers first, then the controller, and connects the two last. The dialogs under
// test read the controller's devices, storages and servers, so each wait here ends with data that
// the tests take for granted.
void TestDashboardDialogs::initTestCase()
{
    QVERIFY(m_kit.create());
    m_kit.newServer();
    // Two devices but storages of the first alone: the device dialog has to list dev0 and dev1,
    // the sensor dialog just dev0.
    m_kit.server->makeIdentifiedDevices(2);
    const QByteArray dev0 = FakeIotServer::deviceIdText(0);
    m_kit.server->storageRecords = {
        {dev0, "dev0", "hum", "f32_sv", "", "continuous", "dont_touch", "f32_sv"},
        {dev0, "dev0", "temp", "f32_sv", "", "continuous", "dont_touch", "f32_sv"}};
    // Set before the connect button is clicked, because the answers typed into the connection
    // dialog below name a host but no port.
    IotRemotePorts::setServerPort(m_kit.server->port());

    m_firmware = std::make_unique<PtyFirmware>(m_firmwareFolder.path());
    QVERIFY2(m_firmware->start(PtyFirmware::deviceConfig(lampId, "lamp")),
             qPrintable(m_firmware->errorString()));

    m_iot = std::make_unique<IotDevicesController>(StoragesSet(), nullptr, QList<ILinkSelector *>(),
                                                   nullptr, nullptr);
    m_page.reset(m_iot->devicesWidget());
    m_iot->openUserStorages(m_storagesFolder.path());
    FSStoragesDatabase *db = m_iot->localStorages();
    // The lamp's two storages are created with the fan's in between, and "temp" before "hum". The
    // sensor dialog is expected to show "hum temp" under a single lamp entry, so neither grouping
    // nor order can come from the order of creation.
    QVERIFY(db->createStorage(QUuid(lampId), "lamp", CONTINUOUS, sensorOf("temp", "f32_sv"),
                              DONT_TOUCH, 1, false));
    QVERIFY(db->createStorage(QUuid(fanId), "fan", LAST_N_VALUES, sensorOf("speed", "s64_sv"),
                              DONT_TOUCH, 10, false));
    QVERIFY(db->createStorage(QUuid(lampId), "lamp", CONTINUOUS, sensorOf("hum", "f32_sv"),
                              DONT_TOUCH, 1, false));
    // Until this succeeds the lamp is not a known local device; the device dialog's list depends
    // on it.
    QVERIFY(m_iot->localSource()->identifyTty(m_firmware->portName().toUtf8()));

    DialogAnswerer answers;
    // Registered before the click that opens the connection dialog. The line edits are picked by
    // their position among the dialog's children: host, user, password. A new edit placed ahead of
    // them would shift the values.
    answers.handle([](QDialog *dialog) {
        const QList<QLineEdit *> edits = dialog->findChildren<QLineEdit *>();
        QVERIFY(edits.size() >= 3);
        edits.at(0)->setText(QStringLiteral("127.0.0.1"));
        edits.at(1)->setText(QStringLiteral("alice"));
        edits.at(2)->setText(QStringLiteral("secret"));
        dialog->accept();
    });
    QTest::mouseClick(m_iot->connectButton(), Qt::LeftButton);
    // Connecting goes on in the event loop after the click has returned, so the server is polled
    // for.
    QTRY_COMPARE_WITH_TIMEOUT(m_iot->serverIds().size(), 1, wait);
    m_serverId = m_iot->serverIds().first();
    // The server's devices are identified after the server itself is listed; without this second
    // wait the first test could see an incomplete list.
    QTRY_COMPARE_WITH_TIMEOUT(m_iot->devicesSource(m_serverId)->identifiedDevices().size(), 2, wait);
    QCOMPARE(answers.unexpectedCount(), 0);
}

// The page goes before the controller it came from, and the controller before the firmware and the
// server, so that it closes its links while their other ends still exist.
void TestDashboardDialogs::cleanupTestCase()
{
    m_page.reset();
    m_iot.reset();
    m_firmware.reset();
    m_kit.server.reset();
}

void TestDashboardDialogs::init()
{
    m_answers = std::make_unique<DialogAnswerer>();
}

void TestDashboardDialogs::cleanup()
{
    // Fails the test that has just run if a dialog came up that it had not announced. A failure
    // leaves the function here; init() replaces the answerer anyway.
    QCOMPARE(m_answers->unexpectedCount(), 0);
    m_answers.reset();
}

// Takes one dialog object through several rounds, shown again after each accept, so that a choice
// left over from an earlier round would be noticed.
void TestDashboardDialogs::deviceSelectLocalAndRemote()
{
    DeviceSelectDialog dialog(m_iot.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QComboBox *servers = dialog.serversComboBox();
    QListWidget *list = dialog.devicesList();
    QCOMPARE(entries(servers), (QStringList{"Local devices", "Remote server: fake marrowgate"}));
    // Each remote entry carries its server's id as item data. Entry 0 stands for the local
    // devices, for which serverId() is null.
    QCOMPARE(servers->itemData(1).value<QUuid>(), m_serverId);
    // The fan is absent because it has a storage but no connected device.
    QCOMPARE(entries(list), QStringList{"lamp"});
    // The dialog brings no title of its own; an empty one or the application's name is accepted.
    QVERIFY(dialog.windowTitle().isEmpty() || dialog.windowTitle() == QCoreApplication::applicationName());

    // "Ok" with nothing selected leaves the dialog open.
    clickOk(dialog);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.deviceId().isNull());

    // A remote server's devices, one taken by "Ok"...
    activate(servers, 1);
    // Activating the entry refills the list without delay, so there is no wait before the
    // comparison.
    QCOMPARE(entries(list), (QStringList{"dev0", "dev1"}));
    QCOMPARE(dialog.serverId(), m_serverId);
    list->setCurrentRow(1);
    clickOk(dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.deviceId(), QUuid(FakeIotServer::deviceIdText(1)));

    // ...and back to the local devices, which forgets the device chosen before.
    dialog.show();
    // The dialog still holds dev1 from the accepted round. Switching servers must clear it, or a
    // device could be reported together with a server it does not belong to.
    activate(servers, 0);
    QVERIFY(dialog.serverId().isNull());
    QVERIFY(dialog.deviceId().isNull());
    QCOMPARE(entries(list), QStringList{"lamp"});

    // A current entry that is not selected is not taken.
    list->setCurrentRow(0);
    // Clearing the selection leaves row 0 as the current row. This tells a dialog that asks for
    // the selected entry from one that asks for the current entry.
    list->clearSelection();
    clickOk(dialog);
    QVERIFY(dialog.isVisible());

    // A double click takes the entry at once.
    dialog.setResult(0);
    // The result still held Accepted from the round before, since show() does not reset it as
    // exec() does. With the reset just above, Accepted can come from this double click alone.
    doubleClick(list, list->model()->index(0, 0));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.deviceId(), QUuid(lampId));
    QVERIFY(dialog.serverId().isNull());
}

// Uses a controller of its own, without user storages, devices or servers, and leaves the shared
// one as it is.
void TestDashboardDialogs::deviceSelectWithoutDevicesOrServers()
{
    IotDevicesController empty(StoragesSet(), nullptr, QList<ILinkSelector *>(), nullptr, nullptr);
    DeviceSelectDialog dialog(&empty);
    dialog.show();
    QCOMPARE(entries(dialog.serversComboBox()), QStringList{"Local devices"});
    QCOMPARE(dialog.devicesList()->count(), 0);
    // With an empty list there is nothing to select, so "Ok" must leave the dialog open and
    // "Cancel" is the way out.
    clickOk(dialog);
    QVERIFY(dialog.isVisible());
    clickCancel(dialog);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.deviceId().isNull());

    // Without a controller at all the dialog still opens, empty.
    DeviceSelectDialog none(nullptr);
    QCOMPARE(none.devicesList()->count(), 0);
    SensorSelectDialog noSensors(nullptr);
    QCOMPARE(noSensors.sensorsTreeWidget()->topLevelItemCount(), 0);
}

// Device entries read "name (id)" and hold their sensors as children. A choice is complete with a
// sensor entry; it yields the storage's device id and sensor name, plus the server's id when it is
// a remote one.
void TestDashboardDialogs::sensorSelectLocalAndRemote()
{
    SensorSelectDialog dialog(m_iot.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidget *tree = dialog.sensorsTreeWidget();
    QVERIFY(tree->isHeaderHidden());
    QCOMPARE(entries(dialog.serversComboBox()),
             (QStringList{"Local devices", "Remote server: fake marrowgate"}));
    // Two storages of one device under a single device entry, in the storages' order.
    QCOMPARE(shape(tree), "lamp (" + QUuid(lampId).toString() + ")(hum temp) fan (" +
                              QUuid(fanId).toString() + ")(speed)");
    QTreeWidgetItem *lamp = tree->topLevelItem(0);
    // The kind role tells the levels apart, 1 for a device and 2 for a sensor. The type under the
    // key role follows it: a QUuid for a device, the sensor's name as a byte array for a sensor.
    QCOMPARE(lamp->data(0, SensorSelectDialog::kindRole).toInt(), 1);
    QCOMPARE(lamp->data(0, SensorSelectDialog::keyRole).value<QUuid>(), QUuid(lampId));
    QCOMPARE(lamp->child(1)->data(0, SensorSelectDialog::kindRole).toInt(), 2);
    QCOMPARE(lamp->child(1)->data(0, SensorSelectDialog::keyRole).toByteArray(), QByteArray("temp"));

    // Nothing selected, or a device entry: "Ok" does nothing; a double click on a device
    // entry does nothing either.
    clickOk(dialog);
    QVERIFY(dialog.isVisible());
    tree->setCurrentItem(lamp);
    clickOk(dialog);
    QVERIFY(dialog.isVisible());
    // Aims at the fan's entry, not at the lamp's that is current, so the double click also moves
    // the selection.
    doubleClick(tree, tree->topLevelItem(1));
    QVERIFY(dialog.isVisible());

    // By default a double click on an entry with children toggles its expansion, so the tree's
    // state is made definite here before a sensor is chosen.
    tree->expandAll();
    // Child 1 is "temp", since "hum" comes first.
    tree->setCurrentItem(lamp->child(1));
    clickOk(dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.storageId(), (StorageId{QUuid(lampId), "temp"}));
    QVERIFY(dialog.serverId().isNull());

    // The remote server's storages; a double click on a sensor takes it.
    dialog.show();
    // Clears the Accepted of the local round, so the later check proves the double click.
    dialog.setResult(0);
    activate(dialog.serversComboBox(), 1);
    QCOMPARE(dialog.serverId(), m_serverId);
    const QString dev0 = QString::fromLatin1(FakeIotServer::deviceIdText(0));
    // dev1 has no storage on the server and therefore gets no entry, unlike in the device dialog.
    QCOMPARE(shape(tree), "dev0 (" + QUuid(dev0).toString() + ")(hum temp)");
    // The entries are new after the change of server and have to be expanded again; otherwise the
    // sensor would have no rectangle to click.
    tree->expandAll();
    doubleClick(tree, tree->topLevelItem(0)->child(0));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.storageId(), (StorageId{QUuid(dev0), "hum"}));
    QCOMPARE(dialog.serverId(), m_serverId);
}

void TestDashboardDialogs::sensorSelectWithoutStorages()
{
    // The storages of a controller whose user storages were never opened list nothing.
    IotDevicesController empty(StoragesSet(), nullptr, QList<ILinkSelector *>(), nullptr, nullptr);
    SensorSelectDialog dialog(&empty);
    dialog.show();
    QCOMPARE(dialog.sensorsTreeWidget()->topLevelItemCount(), 0);
    clickOk(dialog);
    QVERIFY(dialog.isVisible());
    clickCancel(dialog);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

// The tree is [power, [dim, [blink]], reset]. A depth-first walk lists Power, Dim, blink, reset:
// the contents of a nested group stand where the group stands, before whatever follows it.
void TestDashboardDialogs::commandSelectWalksDepthFirst()
{
    ControlsGroup inner;
    inner.elements.append(ControlsGroup::Element(new CommandControl(command("dim", "Dim"))));
    auto *deeper = new ControlsGroup;
    deeper->elements.append(ControlsGroup::Element(new CommandControl(command("blink"))));
    inner.elements.append(ControlsGroup::Element(deeper));
    ControlsGroup group;
    group.elements.append(ControlsGroup::Element(new CommandControl(command("power", "Power"))));
    // inner is a local object, so a heap copy of it goes into the outer group.
    group.elements.append(ControlsGroup::Element(new ControlsGroup(inner)));
    CommandControl last = command("reset");
    // Set to other than plain values so that the command handed back is compared with one carrying
    // more than a name.
    last.forceBtn = true;
    last.layout = Qt::Horizontal;
    group.elements.append(ControlsGroup::Element(new CommandControl(last)));

    CommandSelectDialog dialog(group);
    dialog.show();
    QListWidget *list = dialog.commandsListWidget();
    QCOMPARE(entries(list), (QStringList{"Power", "Dim", "blink", "reset"}));
    clickOk(dialog);
    QVERIFY(dialog.isVisible());
    // Until an entry is taken the dialog reports a default-constructed command, not the first in
    // the list.
    QCOMPARE(dialog.selectedCommand(), CommandControl());

    list->setCurrentRow(3);
    clickOk(dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.selectedCommand(), last);

    dialog.show();
    // Row 2 is "blink", two groups deep. The command changes from "reset" to "blink", which shows
    // that the new choice replaced the old one.
    doubleClick(list, list->model()->index(2, 0));
    QCOMPARE(dialog.selectedCommand().command, QByteArray("blink"));
}

void TestDashboardDialogs::commandSelectWithoutCommands()
{
    ControlsGroup group;
    // A nested group that is itself empty must add no row, not even a blank one.
    group.elements.append(ControlsGroup::Element(new ControlsGroup));
    CommandSelectDialog dialog(group);
    dialog.show();
    QCOMPARE(dialog.commandsListWidget()->count(), 0);
    clickOk(dialog);
    QVERIFY(dialog.isVisible());
    clickCancel(dialog);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

// The last column is what arguments() has to return, including for the rows in which the dialog
// refuses to close.
void TestDashboardDialogs::userCommandEntries_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QByteArrayList>("args");
    QTest::newRow("plain") << "dim" << "1|20" << true << QByteArrayList{"1", "20"};
    // Splitting an empty text gives one empty argument, not an empty list. In the same way "||"
    // gives three empty ones: n separators make n + 1 arguments.
    QTest::newRow("no arguments") << "dim" << "" << true << QByteArrayList{""};
    QTest::newRow("doubled separator") << "dim" << "a||b" << true << QByteArrayList{"a", "", "b"};
    QTest::newRow("separators only") << "dim" << "||" << true << QByteArrayList{"", "", ""};
    // Blanks are kept in the command and in the arguments alike; they matter just for the check
    // whether the command is empty.
    QTest::newRow("blanks around, kept") << "  dim " << " a " << true << QByteArrayList{" a "};
    QTest::newRow("non-ASCII") << "licht" << QString::fromUtf8("größe|ä") << true
                               << QByteArrayList{"größe", "ä"};
    // A refused command does not keep the arguments from being read: "a" still comes back as one
    // argument.
    QTest::newRow("empty command") << "" << "a" << false << QByteArrayList{"a"};
    QTest::newRow("blanks only") << "    " << "a" << false << QByteArrayList{"a"};
}

void TestDashboardDialogs::userCommandEntries()
{
    QFETCH(QString, command);
    QFETCH(QString, arguments);
    QFETCH(bool, accepted);
    QFETCH(QByteArrayList, args);
    UserCommandDialog dialog;
    dialog.show();
    QTest::keyClicks(dialog.commandLineEdit(), command);
    // QTest types ASCII keys only.
    dialog.argumentsLineEdit()->insert(arguments);
    QTest::keyClicks(dialog.buttonTextLineEdit(), QStringLiteral("Go"));
    // The answer is in place before the click, because that click raises the message box.
    if (!accepted)
        m_answers->pressButton(QMessageBox::Ok);
    clickOk(dialog);
    if (accepted) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    } else {
        // The box may be answered after the click has returned, so its title, text and parent are
        // looked at once this wait is over.
        QVERIFY(m_answers->waitUntilAnswered());
        QCOMPARE(m_answers->lastSeen().title, QStringLiteral("empty command!"));
        QCOMPARE(m_answers->lastSeen().text, QStringLiteral("command can't be empty"));
        QCOMPARE(m_answers->lastSeen().parent.data(), &dialog);
        QVERIFY(dialog.isVisible());
    }
    // Checked for accepted and refused input alike: the getters give what the fields hold. For the
    // row with blanks that is "  dim ", untrimmed.
    QCOMPARE(dialog.command(), command.toUtf8());
    QCOMPARE(dialog.arguments(), args);
    QCOMPARE(dialog.buttonText(), QByteArray("Go"));
}

void TestDashboardDialogs::userCommandFilledForEditing()
{
    UserCommandDialog dialog;
    // The reverse of reading: the list is joined with "|" to "a||b", and splitting that text gives
    // the same three arguments again, the empty one included.
    dialog.setData("dim", {"a", "", "b"}, "Dim it");
    QCOMPARE(dialog.commandLineEdit()->text(), QStringLiteral("dim"));
    QCOMPARE(dialog.argumentsLineEdit()->text(), QStringLiteral("a||b"));
    QCOMPARE(dialog.buttonTextLineEdit()->text(), QStringLiteral("Dim it"));
    QCOMPARE(dialog.arguments(), (QByteArrayList{"a", "", "b"}));
}

// A code is the position of its button: 0 is vertical, 2 is grid, 4 is auto. Reordering the
// buttons would change the meaning of the codes.
void TestDashboardDialogs::groupLayoutCodes()
{
    GroupPropertiesDialog dialog;
    QCOMPARE(dialog.layoutButtons().size(), 5);
    QStringList texts;
    for (QRadioButton *b : dialog.layoutButtons())
        texts << b->text();
    QCOMPARE(texts, (QStringList{"vertical", "horizontal", "grid", "fixed", "auto"}));
    QCOMPARE(dialog.layoutCode(), 0);
    for (int code = 0; code < 5; ++code) {
        dialog.setLayoutCode(code);
        QCOMPARE(dialog.layoutCode(), code);
    }
    // A code no button has changes nothing.
    dialog.setLayoutCode(7);
    dialog.setLayoutCode(-1);
    // The loop ended at code 4, so 4 must still stand after 7 and -1.
    QCOMPARE(dialog.layoutCode(), 4);
    dialog.show();
    // A click on the third button has to arrive at the same code that setLayoutCode(2) gives.
    clickIndicator(dialog.layoutButtons().at(2));
    QCOMPARE(dialog.layoutCode(), 2);
    clickOk(dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// Each dimension is clamped by itself to 1..16777215. QSize(-5, -1) becomes 1 by 1, and 16777216,
// one past the limit, becomes 16777215.
void TestDashboardDialogs::sizesAtTheSpinBoxLimits_data()
{
    QTest::addColumn<QSize>("given");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("no fixed size") << QSize(0, 0) << QSize(1, 1);
    QTest::newRow("negative") << QSize(-5, -1) << QSize(1, 1);
    QTest::newRow("plain") << QSize(640, 480) << QSize(640, 480);
    QTest::newRow("at the limit") << QSize(16777215, 16777215) << QSize(16777215, 16777215);
    QTest::newRow("beyond the limit") << QSize(INT_MAX, 16777216) << QSize(16777215, 16777215);
}

void TestDashboardDialogs::sizesAtTheSpinBoxLimits()
{
    QFETCH(QSize, given);
    QFETCH(QSize, shown);
    EditItemSizeDialog dialog;
    dialog.setSize(given);
    // size() here is the size being edited, not that of the dialog window.
    QCOMPARE(dialog.size(), shown);
    dialog.show();
    // Typing past the limit stops at it.
    dialog.widthSpinBox()->selectAll();
    // Seven nines, 9999999, still fit under 16777215; an eighth would make 99999999 and go past
    // it. The check asks just that the value stays within the limit, not for a particular number.
    QTest::keyClicks(dialog.widthSpinBox(), QStringLiteral("99999999"));
    QVERIFY(dialog.size().width() <= 16777215);
}

void TestDashboardDialogs::positionsAtTheSpinBoxLimits_data()
{
    QTest::addColumn<QRect>("given");
    QTest::addColumn<QRect>("shown");
    QTest::newRow("plain") << QRect(10, 20, 300, 200) << QRect(10, 20, 300, 200);
    // Positions may be 0 while sizes start at 1, so the same kind of bad input ends at 0 for left
    // and top and at 1 for width and height.
    QTest::newRow("negative") << QRect(-10, -20, 0, -3) << QRect(0, 0, 1, 1);
    // INT_MAX / 2 and not INT_MAX, because QRect stores its right edge as left + width - 1:
    // 1073741823 + 20000000 still fits in an int, whereas INT_MAX plus any such width would
    // overflow before the dialog saw it.
    QTest::newRow("beyond the limit") << QRect(INT_MAX / 2, 16777216, 20000000, 16777215)
                                      << QRect(16777215, 16777215, 16777215, 16777215);
}

void TestDashboardDialogs::positionsAtTheSpinBoxLimits()
{
    QFETCH(QRect, given);
    QFETCH(QRect, shown);
    QPixmap snapshot(300, 200);
    snapshot.fill(Qt::white);
    EditItemPositionDialog dialog(snapshot, true);
    // The second constructor argument picks the form of the dialog: true gives spin boxes and no
    // canvas, false gives the canvas with its white check box and no spin boxes. The accessors of
    // the absent form return null.
    QVERIFY(dialog.leftSpinBox() && !dialog.canvasWidget() && !dialog.whiteCheckBox());
    dialog.setRect(given);
    QCOMPARE(dialog.rect(), shown);
}

void TestDashboardDialogs::positionDrawnOnTheSnapshot()
{
    QPixmap snapshot(300, 200);
    snapshot.fill(Qt::white);
    EditItemPositionDialog dialog(snapshot, false);
    QVERIFY(!dialog.leftSpinBox() && dialog.canvasWidget());
    // Without spin boxes the rectangle is kept by the drawing form, and it must read back
    // unchanged before anything is drawn.
    dialog.setRect(QRect(10, 20, 30, 40));
    QCOMPARE(dialog.rect(), QRect(10, 20, 30, 40));
    dialog.resize(500, 400);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    RectSelectWidget *canvas = dialog.canvasWidget();
    QVERIFY(!canvas->isWhite());
    clickIndicator(dialog.whiteCheckBox());
    QVERIFY(canvas->isWhite());

    // A rectangle dragged beyond the snapshot's right and bottom edges ends at them.
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(250, 150));
    // Built by hand so that the move carries the held left button and a point outside the canvas,
    // as in a real drag. It is delivered synchronously, so an event on the stack is enough.
    QMouseEvent move(QEvent::MouseMove, QPointF(900, 700), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(900, 700));
    // The press at (250, 150) fixes the corner and the drag to (900, 700) is cut at the 300 by 200
    // snapshot: 300 - 250 = 50 wide and 200 - 150 = 50 high.
    QCOMPARE(dialog.rect(), QRect(250, 150, 50, 50));
    clickOk(dialog);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestDashboardDialogs::serverGoneBetweenChoosingAndAdding()
{
    IotDocumentEditor editor(StoragesSet(), nullptr, m_iot.get());
    editor.show();
    QAction *control = nullptr;
    // The action is looked up by its text inside the submenus of the context menu; the same word
    // on the top level would not be found.
    for (QAction *a : editor.contextMenuActions()) {
        if (a->menu()) {
            for (QAction *add : a->menu()->actions()) {
                if (add->text() == QLatin1String("control"))
                    control = add;
            }
        }
    }
    QVERIFY(control);
    RemoteProxyServer *server = m_iot->server(m_serverId);
    QVERIFY(server && server->isConnected());
    // Runs while trigger() below is waiting for the dialog, so the captured locals are still
    // alive.
    m_answers->handle([&](QDialog *dialog) {
        auto *devices = qobject_cast<DeviceSelectDialog *>(dialog);
        QVERIFY(devices);
        activate(devices->serversComboBox(), 1);
        // The device is chosen while the server is still connected; what is tested is confirming a
        // choice that has become stale.
        devices->devicesList()->setCurrentRow(0);
        // The server goes while the dialog is still open.
        m_kit.server->dropClients();
        // Spins the event loop inside the open dialog until the controller's side has noticed the
        // lost link.
        QTRY_VERIFY_WITH_TIMEOUT(!server->isConnected(), wait);
        // Same thread, so the slot runs directly and the dialog has dealt with "Ok" before the
        // handler returns.
        QMetaObject::invokeMethod(devices, "onOkClicked");
    });
    control->trigger();
    // Proves that the dialog came up and was answered. Without this, the two checks below would
    // also pass if the action had done nothing.
    QCOMPARE(m_answers->pending(), 0);
    QCOMPARE(editor.document().root.childCount(), 0);
    QVERIFY(!editor.isModified());
}

QTEST_MAIN(TestDashboardDialogs)
#include "tst_dashboarddialogs.moc"
