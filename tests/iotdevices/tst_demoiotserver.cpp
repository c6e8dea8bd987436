/*
 * Starts one server process for the whole run and drives the client's dialogs and pages against it
 * with simulated mouse and key input. The set-up ties both sides together at run time: the process
 * is told the discovery port the client has bound, and the client is told the port the process
 * reports. The two tests share that process and the global settings made in the set-up, which the
 * clean-up puts back. Handlers for the dialogs are queued before the click that opens them, and
 * what they read there is mostly compared after the dialogs have closed.
 */
#include "chpassdialog.h"
#include "dataprotection.h"
#include "dialoganswerer.h"
#include "iconchangingbutton.h"
#include "iotaccesspolicydialog.h"
#include "iotdevicescontroller.h"
#include "iotserverconnection.h"
#include "iotserverstoragesdatabase.h"
#include "iottiming.h"
#include "proxyserversdiscovery.h"
#include "pythonpeer.h"
#include "remoteproxyserver.h"
#include "remoteserverconnectdialog.h"
#include "testhome.h"
#include "zadestorediotservers.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The demo IoT server of tests/demo, tried as a person would: it is detected, connected with
// the dialog's choices, its storages read, the connection stored and the password dialog used.
class TestDemoIotServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        DataProtection::reset();
        DataProtection::setEntropy("DemoIotServerTestEntropy0123");
        DataProtection::setKeyFolder(dir.filePath("keys"));
        // Port 0 lets the system pick a free port, so the real number is known only from
        // boundPort() once startDiscovery() has run. That is why discovery starts before the
        // server's environment is filled.
        IotRemotePorts::setDiscoveryPort(0);
        ProxyServersDiscovery::resetForTest();
        startDiscovery();
        QProcessEnvironment env;
        // The server is asked for any free port too. The one it got is read back through
        // demo.port(), which means something only after start() has succeeded.
        env.insert(QStringLiteral("DEMO_IOT_PORT"), QStringLiteral("0"));
        env.insert(QStringLiteral("DEMO_IOT_PRINT_PORT"), QStringLiteral("1"));
        env.insert(QStringLiteral("DEMO_IOT_DISCOVERY_PORT"),
                   QString::number(ProxyServersDiscovery::instance()->boundPort()));
        QVERIFY2(demo.start(QStringLiteral(DEMO_IOT_SERVER), {dir.filePath("certs")}, env, 60000),
                 qPrintable(demo.lastError()));
        // The folder is fresh and the test itself writes no certificates, so ca.crt exists only
        // once the server process has started. Loading it before start() would fail.
        QVERIFY(IotServerConnection::loadExtraTrustedCertificates(dir.filePath("certs/ca.crt")));
        IotRemotePorts::setServerPort(demo.port());
    }
    void cleanupTestCase()
    {
        // The ports, certificates and key settings are global to the process, so each goes back to
        // its default instead of leaking out of this test case.
        demo.stop(5000);
        ProxyServersDiscovery::resetForTest();
        IotRemotePorts::setDiscoveryPort(IotRemotePorts::defaultDiscoveryPort);
        IotRemotePorts::setServerPort(IotRemotePorts::defaultServerPort);
        IotServerConnection::setExtraTrustedCertificates({});
        DataProtection::reset();
    }

    void detectConnectStoreAndChangePassword();
    void manageAccessPolicyFromThePage();

private:
    // Holds keys, certificates and stored connections for both tests. Declared before demo, so it
    // is destroyed after it and the folder outlasts the process object.
    QTemporaryDir dir;
    PythonPeer demo;
};

void TestDemoIotServer::detectConnectStoreAndChangePassword()
{
    // Detection is asynchronous, and the dialog below must show exactly one server as soon as it
    // opens, so wait for the list to fill first.
    QTRY_VERIFY_WITH_TIMEOUT(!detectedServers().isEmpty(), 30000);
    ZADEStoredIotServers stored(dir.filePath("settings"));
    QString address;
    QString user;
    QString password;
    bool store = false;
    {
        RemoteServerConnectDialog dialog(detectedServers(), &stored);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QListWidget *detected = dialog.detectedServersList();
        QCOMPARE(detected->count(), 1);
        QCOMPARE(detected->item(0)->text(), QStringLiteral("127.0.0.1 (demo)"));
        QTest::mouseClick(detected->viewport(), Qt::LeftButton, Qt::NoModifier,
                          detected->visualItemRect(detected->item(0)).center());
        const QList<QLineEdit *> edits = dialog.findChildren<QLineEdit *>();
        QTest::keyClicks(edits[1], QStringLiteral("user"));
        QTest::keyClicks(edits[2], QStringLiteral("demo"));
        QTest::mouseClick(dialog.findChild<QCheckBox *>(), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        address = dialog.address();
        user = dialog.user();
        password = dialog.password();
        store = dialog.storeConnection();
    }
    QCOMPARE(address, QStringLiteral("127.0.0.1"));
    QVERIFY(store);

    // The spy can be attached only after construction, so the test relies on connected being
    // emitted later, from the event loop that wait() runs.
    RemoteProxyServer server(address, user, password, store);
    QSignalSpy connected(&server, &RemoteProxyServer::connected);
    QVERIFY(connected.wait(30000));
    QCOMPARE(server.serverName(), QStringLiteral("demo"));
    QList<StorageId> ids;
    QVERIFY(server.storagesDb()->listStorages(ids));
    QCOMPARE(ids.size(), 3);
    QUuid deviceId;
    ISensorStorage *temp = server.storagesDb()->findStorage("weather station", "temp", deviceId);
    QVERIFY(temp);
    QVERIFY(temp->open());
    QCOMPARE(temp->sampleCount(), quint64(1000));
    PagedPointerArray<SensorValue> values;
    QVERIFY(temp->readSamples(0, 1000, 1, values));
    QCOMPARE(values.count(), quint64(1000));
    // The stored samples alone would not show that the server keeps sending; this waits for a
    // value written after the history was read.
    QSignalSpy live(temp, &ISensorStorage::newValueWritten);
    QVERIFY(live.wait(30000));

    // The store choice travels from the dialog's check box through the server object, and storing
    // is left to the caller. The next dialog must then list the entry as address:user, without the
    // password.
    if (server.storeConnection())
        stored.store({server.address(), server.user(), server.password()});
    {
        RemoteServerConnectDialog next(detectedServers(), &stored);
        QCOMPARE(next.storedConnectionsList()->count(), 1);
        QCOMPARE(next.storedConnectionsList()->item(0)->text(), QStringLiteral("127.0.0.1:user"));
    }

    ChPassDialog chpass(&server);
    chpass.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chpass));
    QTest::keyClicks(chpass.oldPasswordEdit(), QStringLiteral("demo"));
    QTest::keyClicks(chpass.newPasswordEdit(), QStringLiteral("new one"));
    // One letter short on purpose: "new on" against "new one" makes the first OK raise the message
    // box. The single E typed later completes it, and the same dialog is then accepted.
    QTest::keyClicks(chpass.confirmationEdit(), QStringLiteral("new on"));
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    QTest::mouseClick(chpass.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QVERIFY(answerer.waitUntilAnswered(30000));
    QCOMPARE(answerer.lastSeen().text, QStringLiteral("Password and its confirmation don't match"));
    QTest::keyClick(chpass.confirmationEdit(), Qt::Key_E);
    QTest::mouseClick(chpass.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(chpass.result(), int(QDialog::Accepted), 30000);
    QCOMPARE(answerer.unexpectedCount(), 0);
}

namespace {

// A failed QVERIFY returns from this helper only, so the test is marked failed but the caller
// carries on. The click goes to the viewport because visualItemRect() uses its coordinates.
void clickListItem(QListWidget *list, int row)
{
    QListWidgetItem *item = list->item(row);
    QVERIFY(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
}

// Copies the three columns as text, so the rows can still be compared after the dialog and its
// items are gone.
QList<QStringList> ruleRows(const QTreeWidget *tree)
{
    QList<QStringList> out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = tree->topLevelItem(i);
        out.append({item->text(0), item->text(1), item->text(2)});
    }
    return out;
}

} // namespace

// As a person tries it: connect from the IoT page, keep the server selected, press "Manage
// access policy", pick a device, add a rule for a user and remove it again.
void TestDemoIotServer::manageAccessPolicyFromThePage()
{
    IotDevicesController iot(StoragesSet(), nullptr, QList<ILinkSelector *>(), nullptr, nullptr);
    std::unique_ptr<QWidget> page(iot.devicesWidget());
    page->show();
    DialogAnswerer answers;
    answers.handle([](QDialog *dialog) {
        const QList<QLineEdit *> edits = dialog->findChildren<QLineEdit *>();
        edits.at(0)->setText(QStringLiteral("127.0.0.1"));
        edits.at(1)->setText(QStringLiteral("alice"));
        edits.at(2)->setText(QStringLiteral("wonderland"));
        dialog->accept();
    });
    QTest::mouseClick(iot.connectButton(), Qt::LeftButton);
    // The connection is made after the click returns; the button turning enabled is the sign that
    // a connected server is selected.
    QTRY_VERIFY_WITH_TIMEOUT(iot.manageRulesButton()->isEnabled(), 30000);

    QStringList devices;
    QList<QStringList> rulesShown;
    QList<QStringList> afterAdd;
    QList<QStringList> afterRemove;
    QStringList users;
    // Handles the policy dialog. It gathers lists into the outer variables, and the click on the
    // add button below opens a second dialog while this handler is still running.
    answers.handle([&](QDialog *d) {
        auto *dialog = qobject_cast<IotAccessPolicyDialog *>(d);
        QVERIFY(dialog);
        for (int i = 0; i < dialog->devicesList()->count(); ++i)
            devices.append(dialog->devicesList()->item(i)->text());
        clickListItem(dialog->devicesList(), 0);
        rulesShown = ruleRows(dialog->rulesList());
        QTest::mouseClick(dialog->addUserButton(), Qt::LeftButton);
        afterAdd = ruleRows(dialog->rulesList());
        // With the two demo rules at rows 0 and 1 and the new one appended, added is 2. That row
        // is clicked so that the remove button acts on it and not on a demo rule.
        const int added = afterAdd.indexOf(QStringList{"u", "bob", "re"});
        QVERIFY(added >= 0);
        QTreeWidgetItem *row = dialog->rulesList()->topLevelItem(added);
        QTest::mouseClick(dialog->rulesList()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          dialog->rulesList()->visualItemRect(row).center());
        QTest::mouseClick(dialog->removeButton(), Qt::LeftButton);
        afterRemove = ruleRows(dialog->rulesList());
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close), Qt::LeftButton);
    });
    // Queued second, so it answers the dialog opened from inside the first handler. Its OK lets
    // that handler go on, which is why afterAdd already holds the new rule. The two ticked boxes
    // give the "re" in the rule's third column.
    answers.handle([&](QDialog *dialog) {
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("targetList"));
        for (int i = 0; i < list->count(); ++i)
            users.append(list->item(i)->text());
        clickListItem(list, users.indexOf(QStringLiteral("bob")));
        QTest::mouseClick(dialog->findChild<QCheckBox *>(QStringLiteral("readStoragesCheck")), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QCheckBox *>(QStringLiteral("execCommandsCheck")), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(iot.manageRulesButton(), Qt::LeftButton);
    QVERIFY(answers.waitUntilAnswered(30000));
    // The order matters: the handler clicked row 0, so the rules compared below are those of the
    // weather station.
    QCOMPARE(devices, (QStringList{QStringLiteral("weather station:{d3e0c0de-0000-4000-8000-000000000001}"),
                                   QStringLiteral("greenhouse:{d3e0c0de-0000-4000-8000-000000000002}")}));
    const QList<QStringList> demoRules{{"u", "alice", "rs"}, {"g", "guests", "r"}};
    QCOMPARE(rulesShown, demoRules);
    QVERIFY(users.contains(QStringLiteral("bob")));
    QCOMPARE(afterAdd, (demoRules + QList<QStringList>{{"u", "bob", "re"}}));
    QCOMPARE(afterRemove, demoRules);
    QCOMPARE(answers.unexpectedCount(), 0);
    page.reset();
}

LUMENHALL_TEST_MAIN(TestDemoIotServer)
#include "tst_demoiotserver.moc"
