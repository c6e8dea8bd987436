// The stored sensors list, the store type dialog, the session panel and the export dialog over a
// real storages database in a temporary folder; the binding of a local storage to the agent
// export reaches a UDP receiver on loopback with the firmware's next value.

#include "adddataexportdialog.h"
#include "datacollectionunit.h"
#include "dialoganswerer.h"
#include "fsstoragesdatabase.h"
#include "iconchangingbutton.h"
#include "iotexportsettings.h"
#include "lastnvaluesstorage.h"
#include "localdevicessource.h"
#include "ptyfirmware.h"
#include "sensordatatranslator.h"
#include "storedsensorslist.h"

#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

using namespace SensorStorageTypes;

namespace {

// Milliseconds, so 60 s at most; the waiting macro returns as soon as its condition holds, and a
// normal run does not spend the whole time.
const int wait = 60000;
// The text form goes into the emulated device's config and the QUuid built from it goes into the
// storage key. Both must name the same device, or the collecting unit would not be found under
// that key.
const QByteArray lampIdText = "{a1b2c3d4-0000-4000-8000-0000000000ee}";
const QUuid lampId(lampIdText);

SensorDef sensorOf(const QByteArray &name, const QByteArray &type)
{
    SensorDef sensor;
    sensor.name = name;
    sensor.type.fromString(type);
    return sensor;
}

// The newline is appended before the hex encoding, so it travels as part of the payload. For
// example "meas|temp|7|8" becomes "send 6d6561737c74656d707c377c380a", where the closing 0a is the
// newline.
QByteArray sendCommand(const QByteArray &line)
{
    return "send " + (line + '\n').toHex();
}

// Builds the service list from the application's own translators, so the dialogs can be tested
// without a server supplying one. serviceInfo() fills the name and the config keys through its
// reference arguments.
QList<DataExportServiceDescr> localServices()
{
    QList<DataExportServiceDescr> services;
    for (const QUuid &id : ISensorDataTranslator::availableServices()) {
        DataExportServiceDescr descr;
        descr.uid = id;
        ISensorDataTranslator::serviceInfo(id, descr.name, descr.configKeys);
        services.append(descr);
    }
    return services;
}

// The position found here is used directly as a combo box index, which relies on the dialog
// listing services in the order it was given them. An absent id gives -1, which in a combo box
// means no selection.
int indexOf(const QList<DataExportServiceDescr> &services, const QUuid &id)
{
    for (int i = 0; i < services.size(); ++i)
        if (services.at(i).uid == id)
            return i;
    return -1;
}

QStringList labels(const AddDataExportDialog &dialog)
{
    QStringList texts;
    for (QLabel *label : dialog.configFieldLabels())
        texts.append(label->text());
    return texts;
}

} // namespace

// Qt Test runs init() and cleanup() around each test function, and around each data row of a
// data-driven one, so no test sees storages or prepared answers left by another.
class TestStoredSensorsList : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void storeTypeDialogModesAndCount();
    void exportDialogPerServiceRows_data();
    void exportDialogPerServiceRows();
    void exportDialogAccountForm();
    void listRowsAndSessionPanel();
    void bindingToTheAgentExportsTheNextValue();
    void failedBindingsSayWhyAndChangeNothing();

private:
    // The mode must be AUTO_SESSIONS or MANUAL_SESSIONS, because the result is cast to the session
    // interface without a check.
    ISessionSensorStorage *makeSessionStorage(int mode, const QByteArray &name = "temp");

    // The folder is declared first so that it is destroyed last: QTemporaryDir deletes its
    // directory when it goes, and the database works inside it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FSStoragesDatabase> m_db;
    std::unique_ptr<DialogAnswerer> m_answers;
};

void TestStoredSensorsList::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = std::make_unique<FSStoragesDatabase>();
    QVERIFY(m_db->open(m_dir->path()));
    m_answers = std::make_unique<DialogAnswerer>();
}

void TestStoredSensorsList::cleanup()
{
    // Compared before the answerer is released, since the count goes away with it. It makes every
    // test also check that no unexpected dialog was counted.
    QCOMPARE(m_answers->unexpectedCount(), 0);
    m_answers.reset();
    m_db.reset();
    m_dir.reset();
    // The export settings are shared by the whole process. Without the reset, the agent port set
    // by the binding test would carry over into later tests.
    IotExportSettings::reset();
}

ISessionSensorStorage *TestStoredSensorsList::makeSessionStorage(int mode, const QByteArray &name)
{
    // static_cast keeps a null pointer null, so a failed creation can still be detected by the
    // caller.
    return static_cast<ISessionSensorStorage *>(
        m_db->createStorage(lampId, "lamp", mode, sensorOf(name, "s64_d2"), DONT_TOUCH, 1, false));
}

void TestStoredSensorsList::storeTypeDialogModesAndCount()
{
    StoreTypeSelectDialog dialog(sensorOf("t", "f32_sv").type);
    QCOMPARE(dialog.storeMode(), int(CONTINUOUS));
    QCOMPARE(dialog.timestampRule(), int(DONT_TOUCH));
    QCOMPARE(dialog.valuesCount(), 1);
    // The dialog starts in continuous mode, where a number of values has no meaning, so the box is
    // disabled although it already holds 1.
    QVERIFY(!dialog.valuesCountBox()->isEnabled());
    // The box is capped at what a last-N storage can keep.
    QCOMPARE(dialog.valuesCountBox()->maximum(), SensorStorageTypes::maxStoredValuesCount);
    // Each pair is a mode and whether the count box must be enabled in it. LAST_N_VALUES comes
    // twice, the second time after the session modes, so the box is seen to be enabled again after
    // being disabled.
    const QList<QPair<int, int>> modes = {{LAST_N_VALUES, 1}, {AUTO_SESSIONS, 0},
                                          {MANUAL_SESSIONS, 0}, {LAST_N_VALUES, 1}, {CONTINUOUS, 0}};
    for (const auto &mode : modes) {
        QTest::mouseClick(dialog.modeButton(mode.first), Qt::LeftButton);
        QCOMPARE(dialog.storeMode(), mode.first);
        QCOMPARE(dialog.valuesCountBox()->isEnabled(), bool(mode.second));
    }
    dialog.ruleButton(DROP_TIME)->setChecked(true);
    QCOMPARE(dialog.timestampRule(), int(DROP_TIME));
    dialog.ruleButton(ADD_GLOBAL_TIME)->setChecked(true);
    QCOMPARE(dialog.timestampRule(), int(ADD_GLOBAL_TIME));
}

// Each row names a service, the labels its form must show, and whether the input must be masked.
void TestStoredSensorsList::exportDialogPerServiceRows_data()
{
    QTest::addColumn<QUuid>("service");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("iotkit-agent") << ISensorDataTranslator::iotkitAgentServiceId
                                  << QStringList{QStringLiteral("sensor_name")} << false;
    QTest::newRow("thingspeak") << ISensorDataTranslator::thingSpeakServiceId
                                << QStringList{QStringLiteral("api_key")} << true;
}

void TestStoredSensorsList::exportDialogPerServiceRows()
{
    QFETCH(QUuid, service);
    QFETCH(QStringList, rows);
    QFETCH(bool, hidden);
    const QList<DataExportServiceDescr> services = localServices();
    AddDataExportDialog dialog(services, {}, true);
    dialog.serviceSelector()->setCurrentIndex(indexOf(services, service));
    QCOMPARE(labels(dialog), rows);
    QVERIFY(!dialog.accountFormWidget());
    QLineEdit *edit = dialog.configFields().at(0);
    // Secrets are typed hidden.
    QCOMPARE(edit->echoMode() == QLineEdit::Password, hidden);
    QTest::keyClicks(edit, QStringLiteral("abc"));
    QCOMPARE(dialog.selectedServiceUid(), service);
    // The label text doubles as the config key: for thingspeak the typed text comes back as
    // api_key = abc.
    QCOMPARE(dialog.config(), (QMap<QByteArray, QByteArray>{{rows.at(0).toUtf8(), "abc"}}));

    // With no services at all the dialog must still answer every query, with an empty config and a
    // null service id.
    AddDataExportDialog empty({}, {}, true);
    QCOMPARE(empty.serviceSelector()->count(), 0);
    QVERIFY(empty.configFields().isEmpty());
    QVERIFY(empty.config().isEmpty());
    QVERIFY(empty.selectedServiceUid().isNull());
}

void TestStoredSensorsList::exportDialogAccountForm()
{
    const QList<DataExportServiceDescr> services = localServices();
    // This service has its own account form in place of the plain key and value rows, so
    // accountForm() is non-null only while it is selected.
    const int own = indexOf(services, ISensorDataTranslator::cindermoorServiceId);
    const int agent = indexOf(services, ISensorDataTranslator::iotkitAgentServiceId);

    // Local: "remove export" and the application's account only.
    AddDataExportDialog local(services, {}, true);
    local.serviceSelector()->setCurrentIndex(own);
    const AddDataExportDialogCindermoorWidget *form = local.accountForm();
    QVERIFY(form);
    QVERIFY(form->clearExportBtn->isChecked());
    // In the local form these buttons are not created at all, so the pointers are null; code using
    // the form must check them before use.
    QVERIFY(!form->existingSrvAuthBtn && !form->newAuthBtn);
    QVERIFY(local.removeExport());
    // Removing an export is reported by removeExport(), not by the config, which stays empty for
    // it.
    QVERIFY(local.config().isEmpty());

    // Remote without accounts: "existing server account" is off.
    AddDataExportDialog noAccounts(services, {}, false);
    noAccounts.serviceSelector()->setCurrentIndex(own);
    QVERIFY(!noAccounts.accountForm()->existingSrvAuthBtn->isEnabled());

    // Remote with accounts: one choice per account; a new account's password stays outside.
    AddDataExportDialog remote(services, {{"srv.example", "ann@example.org"}, {"b", "bob@b"}}, false);
    remote.serviceSelector()->setCurrentIndex(own);
    form = remote.accountForm();
    QCOMPARE(form->existingSrvAuthSelect->count(), 2);
    // Each item reads host, colon, email. The accounts keep the order they were passed in, so
    // index 1 is the second pair, b and bob@b.
    QCOMPARE(form->existingSrvAuthSelect->itemText(1), QStringLiteral("b: bob@b"));
    QVERIFY(!form->existingSrvAuthSelect->isEnabled());
    QTest::mouseClick(form->existingSrvAuthBtn, Qt::LeftButton);
    QVERIFY(form->existingSrvAuthSelect->isEnabled());
    form->existingSrvAuthSelect->setCurrentIndex(1);
    QCOMPARE(remote.config(), (QMap<QByteArray, QByteArray>{{"host", "b"}, {"email", "bob@b"}}));
    QTest::mouseClick(form->newAuthBtn, Qt::LeftButton);
    // The choices exclude each other: picking a new account enables its fields and disables the
    // list of existing ones.
    QVERIFY(form->newAuthWidget->isEnabled() && !form->existingSrvAuthSelect->isEnabled());
    QCOMPARE(form->newAuthPassEdit->echoMode(), QLineEdit::Password);
    form->newAuthHostEdit->setText(QStringLiteral("h"));
    form->newAuthEmailEdit->setText(QStringLiteral("e@h"));
    form->newAuthPassEdit->setText(QStringLiteral("pw"));
    QVERIFY(remote.newAccount());
    QCOMPARE(remote.newAccountPassword(), QByteArray("pw"));
    QCOMPARE(remote.config(), (QMap<QByteArray, QByteArray>{{"host", "h"}, {"email", "e@h"}}));

    // Away and back: a fresh form with "remove export" checked.
    remote.serviceSelector()->setCurrentIndex(agent);
    // The form exists only for its own service. The pointer taken earlier is not used past this
    // point; the form is fetched again after switching back.
    QVERIFY(!remote.accountForm());
    QVERIFY(!remote.removeExport());
    remote.serviceSelector()->setCurrentIndex(own);
    QVERIFY(remote.accountForm()->clearExportBtn->isChecked());
    QVERIFY(remote.config().isEmpty());
}

void TestStoredSensorsList::listRowsAndSessionPanel()
{
    LocalDevicesSource devices;
    // The list is built while the database is still empty, so the three rows counted below must
    // come from it following storages created later.
    StoredSensorsList list(m_db.get(), &devices, nullptr, nullptr);
    ISessionSensorStorage *autoStorage = makeSessionStorage(AUTO_SESSIONS, "auto");
    ISessionSensorStorage *manual = makeSessionStorage(MANUAL_SESSIONS, "manual");
    QVERIFY(autoStorage && manual);
    // The device name is empty here, which makes the row fall back to showing the device id in
    // braces.
    QVERIFY(m_db->createStorage(QUuid::createUuid(), QByteArray(), CONTINUOUS,
                                sensorOf("nameless", "f32_sv"), DONT_TOUCH, 1, false));
    QUuid a1, a2, m1;
    QVERIFY((autoStorage->isOpened() || autoStorage->open()) && (manual->isOpened() || manual->open()));
    QVERIFY(autoStorage->createSession("first", a1) && autoStorage->createSession("second", a2));
    QVERIFY(manual->createSession("only", m1));
    QTreeWidget *tree = list.storagesTree();
    QCOMPARE(tree->topLevelItemCount(), 3);

    // Finds a row by its sensor name in the second column, or returns null. Rows are looked up
    // again when needed because their positions may change as storages come and go.
    auto rowOf = [tree](const QString &sensor) -> QTreeWidgetItem * {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(1) == sensor)
                return tree->topLevelItem(i);
        return nullptr;
    };
    QTreeWidgetItem *nameless = rowOf(QStringLiteral("nameless"));
    QVERIFY(nameless->text(0).startsWith(QLatin1Char('{')));
    QVERIFY(!nameless->font(0).bold());

    // An auto-sessions storage: its sessions, no start and stop.
    SessionStorageControl *sessions = list.sessionsControl();
    // The folder's modification time moves when entries directly inside it are added, removed or
    // renamed, so it is taken before any selection and compared after.
    const QDateTime before = QFileInfo(m_dir->path()).lastModified();
    tree->setCurrentItem(rowOf(QStringLiteral("auto")));
    QCOMPARE(sessions->storage(), autoStorage);
    QVERIFY(!sessions->areStartStopShown());
    QCOMPARE(sessions->sessions()->count(), 2);
    const QUuid firstRow = sessions->sessions()->item(0)->data(Qt::UserRole).toUuid();
    const QUuid secondRow = sessions->sessions()->item(1)->data(Qt::UserRole).toUuid();
    // Compared as sets because the order in which sessions are listed is not part of what is
    // checked.
    QCOMPARE((QSet<QUuid>{firstRow, secondRow}), (QSet<QUuid>{a1, a2}));
    QCOMPARE(sessions->selectedSessionId(), firstRow);
    // Selecting a session writes nothing.
    sessions->sessions()->setCurrentRow(1);
    QCOMPARE(sessions->selectedSessionId(), secondRow);
    // Viewing a session must not make it the one being written to, so the write session id stays
    // null.
    QCOMPARE(autoStorage->writeSessionId(), QUuid());
    QCOMPARE(QFileInfo(m_dir->path()).lastModified(), before);

    // Another storage: only its sessions.
    tree->setCurrentItem(rowOf(QStringLiteral("manual")));
    QCOMPARE(sessions->storage(), manual);
    QVERIFY(sessions->areStartStopShown());
    QCOMPARE(sessions->sessions()->count(), 1);
    QCOMPARE(sessions->sessions()->item(0)->text(), QStringLiteral("only"));

    // A continuous storage has no sessions to show.
    tree->setCurrentItem(nameless);
    QVERIFY(!sessions->storage());
    QVERIFY(!sessions->isEnabled());

    // Removing a session asks first.
    tree->setCurrentItem(rowOf(QStringLiteral("auto")));
    // The answer is queued before the click, because the click does not return until the
    // confirmation box has been closed.
    m_answers->pressButton(QMessageBox::No);
    QTest::mouseClick(sessions->removeSessionBtn(), Qt::LeftButton);
    QCOMPARE(sessions->sessions()->count(), 2);
    m_answers->pressButton(QMessageBox::Yes);
    QTest::mouseClick(sessions->removeSessionBtn(), Qt::LeftButton);
    QCOMPARE(sessions->sessions()->count(), 1);
    QList<QUuid> ids;
    QByteArrayList titles;
    // Asks the storage itself, not the widget. Coming back to this storage selected its first row
    // again, so firstRow was removed and secondRow is what remains.
    QVERIFY(autoStorage->listSessions(ids, titles));
    QCOMPARE(ids, QList<QUuid>{secondRow});

    // The storage removed while shown.
    m_answers->pressButton(QMessageBox::Yes);
    // The row of the shown storage is still current, so this removes it. The panel must let go of
    // its pointer, and autoStorage is not used after this.
    QTest::mouseClick(list.removeStorageButton(), Qt::LeftButton);
    QVERIFY(!sessions->storage());
    QCOMPARE(tree->topLevelItemCount(), 2);
    QVERIFY(!rowOf(QStringLiteral("auto")));
}

void TestStoredSensorsList::bindingToTheAgentExportsTheNextValue()
{
    QUdpSocket agent;
    // Port 0 lets the system pick a free port, which is then read back and put into the settings,
    // so parallel runs do not collide.
    QVERIFY(agent.bind(QHostAddress::LocalHost, 0));
    IotExportSettings settings = IotExportSettings::current();
    settings.agentPort = agent.localPort();
    IotExportSettings::setCurrent(settings);

    QTemporaryDir ptyFolder;
    PtyFirmware firmware(ptyFolder.path());
    QJsonObject config = PtyFirmware::deviceConfig(lampIdText, "lamp");
    // The sensor list is JSON kept as a string inside the config. Its name and type match the
    // storage created below.
    config.insert("sensors", R"({"sl": [{"n": "temp", "t": "s64_d2"}]})");
    QVERIFY2(firmware.start(config), qPrintable(firmware.errorString()));
    QVERIFY(m_db->createStorage(lampId, "lamp", CONTINUOUS, sensorOf("temp", "s64_d2"),
                                DONT_TOUCH, 1, false));
    // Declaration order matters: units and list hold pointers to the objects declared before them,
    // and locals are destroyed in reverse order.
    LocalDevicesSource devices;
    LocalDataCollectionUnits units(&devices, m_db.get());
    StoredSensorsList list(m_db.get(), &devices, nullptr, &units);
    QSignalSpy errors(&list, &StoredSensorsList::errorMessage);
    QVERIFY(devices.identifyTty(firmware.portName().toUtf8()));
    const StorageId key{lampId, "temp"};
    QVERIFY(units.unit(key));
    // Bold marks a storage whose device is connected. The row may be updated later from the event
    // loop, hence the wait.
    QTRY_VERIFY(list.storagesTree()->topLevelItem(0)->font(0).bold());

    list.storagesTree()->setCurrentItem(list.storagesTree()->topLevelItem(0));
    // The handler is registered before the click because the dialog is modal and the click blocks
    // until the dialog is accepted.
    m_answers->handle([](QDialog *dialog) {
        auto *exports = qobject_cast<AddDataExportDialog *>(dialog);
        QVERIFY(exports);
        const int agentIndex = exports->serviceSelector()->findText(QStringLiteral("iotkit-agent"));
        QVERIFY(agentIndex >= 0);
        exports->serviceSelector()->setCurrentIndex(agentIndex);
        exports->configFields().at(0)->setText(QStringLiteral("kitchen"));
        dialog->accept();
    });
    QTest::mouseClick(list.bindStorageButton(), Qt::LeftButton);
    // Nothing pending means the dialog really opened and the handler was used up.
    QCOMPARE(m_answers->pending(), 0);
    QCOMPARE(errors.size(), 0);
    ISensorStorage *storage = m_db->storage(key);
    QVERIFY(storage->hasDataExport(ISensorDataTranslator::iotkitAgentServiceId));
    // The binding has two effects: it is recorded in the storage, checked above, and the unit
    // already running gets a translator without the device reconnecting.
    QCOMPARE(units.unit(key)->translators().size(), 1);

    firmware.command(sendCommand("meas|temp|7|8"));
    QTRY_VERIFY_WITH_TIMEOUT(agent.hasPendingDatagrams(), wait);
    // The buffer is sized to the waiting datagram, since readDatagram() drops whatever does not
    // fit.
    QByteArray datagram(int(agent.pendingDatagramSize()), '\0');
    agent.readDatagram(datagram.data(), datagram.size());
    // Looks for the name typed in the dialog, which shows that the binding's config reached the
    // exported message.
    QVERIFY2(datagram.contains("kitchen"), datagram.constData());
}

void TestStoredSensorsList::failedBindingsSayWhyAndChangeNothing()
{
    ISensorStorage *storage = m_db->createStorage(lampId, "lamp", CONTINUOUS,
                                                  sensorOf("temp", "f32_sv"), DONT_TOUCH, 1, false);
    QVERIFY(storage);
    // Built without devices, server or units, so the failure comes from the binding itself and no
    // running unit is involved.
    StoredSensorsList list(m_db.get(), nullptr, nullptr, nullptr);
    QSignalSpy errors(&list, &StoredSensorsList::errorMessage);
    list.storagesTree()->setCurrentItem(list.storagesTree()->topLevelItem(0));
    // The application's account with no password held: nothing bound, a line says why.
    m_answers->handle([](QDialog *dialog) {
        auto *exports = qobject_cast<AddDataExportDialog *>(dialog);
        QVERIFY(exports);
        exports->serviceSelector()->setCurrentIndex(
            exports->serviceSelector()->findText(QStringLiteral("cindermoor")));
        QVERIFY(exports->accountForm());
        exports->accountForm()->appAuthBtn->setChecked(true);
        dialog->accept();
    });
    QTest::mouseClick(list.bindStorageButton(), Qt::LeftButton);
    QCOMPARE(m_answers->pending(), 0);
    // Exactly one message, and the storage still has no exports: a failed binding leaves nothing
    // half done.
    QCOMPARE(errors.size(), 1);
    QVERIFY(storage->dataExportList().isEmpty());
}

// Supplies main() with an application object for the widgets. The moc file is included after it
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestStoredSensorsList)
#include "tst_storedsensorslist.moc"
