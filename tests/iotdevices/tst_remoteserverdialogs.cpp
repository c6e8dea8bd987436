/*
 * Clicks and types through two dialogs. The connect dialog gets a ready map of detected servers
 * and a store of saved connections in a temporary folder, so it needs no network. The password
 * dialog works over a live link to a fake server, so its test first waits for connected and
 * afterwards compares the password the fake server holds. Message boxes are answered by
 * DialogAnswerer, which is given its answer before the step that opens the box.
 */
#include "iotservertestkit.h"

#include "chpassdialog.h"
#include "dataprotection.h"
#include "dialoganswerer.h"
#include "proxyserversdiscovery.h"
#include "remoteproxyserver.h"
#include "remoteserverconnectdialog.h"
#include "testhome.h"
#include "zadestorediotservers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace {

const QByteArray testEntropy = "TestEntropy4IotServers01234";

// The click goes to the viewport, because visualItemRect() is in its coordinates and it receives
// the mouse events. Scrolling comes first, as the centre of an item out of view could lie outside
// the widget. The row must exist: item() returns null for others.
void clickItem(QListWidget *list, int row)
{
    QListWidgetItem *item = list->item(row);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
}

void clickButton(QDialog *dialog, QDialogButtonBox::StandardButton which)
{
    QPushButton *button = dialog->findChild<QDialogButtonBox *>()->button(which);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Picks a line edit by its order among the dialog's children, so adding one to the dialog can
// shift the indices. In the connect dialog 1 is the user and 2 the password. An index past the end
// gives null.
QLineEdit *editAt(QDialog *dialog, int index)
{
    return dialog->findChildren<QLineEdit *>().value(index);
}

} // namespace

class TestRemoteServerDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        IotTiming::setSyncPeriod(250);
        QVERIFY(kit.create());
    }
    void cleanupTestCase()
    {
        IotTiming::setSyncPeriod(IotTiming::defaultSyncPeriod);
        IotRemotePorts::setServerPort(IotRemotePorts::defaultServerPort);
    }
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        // Settings left from before are dropped first, then the entropy and key folder are set
        // before a test stores any connection. The folder lies in this test's own directory, so
        // tests do not share keys.
        DataProtection::reset();
        DataProtection::setEntropy(testEntropy);
        DataProtection::setKeyFolder(dir->filePath("keys"));
    }
    void cleanup()
    {
        // DataProtection is reset before the directory that holds its key folder is deleted.
        DataProtection::reset();
        dir.reset();
        kit.server.reset();
    }

    void detectedAndStoredConnections();
    void removingAStoredConnectionAsksFirst();
    void passwordChange_data();
    void passwordChange();

private:
    IotServerTestKit kit;
    std::unique_ptr<QTemporaryDir> dir;
};

void TestRemoteServerDialogs::detectedAndStoredConnections()
{
    ZADEStoredIotServers stored(dir->path());
    stored.store({"127.0.0.1", "user", "pw1"});
    stored.store({"10.1.1.1", "bob", "pw2"});
    QMap<QUuid, QPair<QString, QString>> servers;
    // The map sorts by id, so the server inserted second, with the smaller id, becomes row 0. Its
    // name looks like markup and must be shown letter for letter.
    servers.insert(QUuid("{20000000-0000-0000-0000-000000000000}"), {"127.0.0.1", "demo"});
    servers.insert(QUuid("{10000000-0000-0000-0000-000000000000}"), {"127.0.0.9", "<b>bold</b>"});
    RemoteServerConnectDialog dialog(servers, &stored);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QListWidget *detected = dialog.detectedServersList();
    QListWidget *storedList = dialog.storedConnectionsList();
    QCOMPARE(detected->count(), 2);
    QCOMPARE(detected->item(0)->text(), QStringLiteral("127.0.0.9 (<b>bold</b>)"));
    QCOMPARE(detected->item(1)->text(), QStringLiteral("127.0.0.1 (demo)"));
    QStringList storedTexts;
    for (int i = 0; i < storedList->count(); ++i)
        storedTexts << storedList->item(i)->text();
    QVERIFY(storedTexts.contains(QStringLiteral("127.0.0.1:user")));
    QVERIFY(storedTexts.contains(QStringLiteral("10.1.1.1:bob")));

    // The order of the stored list is not assumed, so the row is looked up; the checks above make
    // sure that indexOf() does not give -1.
    const int userRow = storedTexts.indexOf(QStringLiteral("127.0.0.1:user"));
    clickItem(storedList, userRow);
    QCOMPARE(dialog.address(), QStringLiteral("127.0.0.1"));
    QCOMPARE(dialog.user(), QStringLiteral("user"));
    QCOMPARE(dialog.password(), QStringLiteral("pw1"));
    QVERIFY(dialog.storeConnection());

    clickItem(detected, 0);
    QCOMPARE(dialog.address(), QStringLiteral("127.0.0.9"));
    // Choosing a detected server clears the user and password taken from the stored connection, so
    // pw1 is not carried over to another address.
    QVERIFY(dialog.user().isEmpty());
    QVERIFY(dialog.password().isEmpty());

    QLineEdit *user = editAt(&dialog, 1);
    QTest::keyClicks(user, QStringLiteral("carol"));
    QCOMPARE(dialog.user(), QStringLiteral("carol"));
    QCOMPARE(editAt(&dialog, 2)->echoMode(), QLineEdit::Password);
    clickButton(&dialog, QDialogButtonBox::Ok);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestRemoteServerDialogs::removingAStoredConnectionAsksFirst()
{
    ZADEStoredIotServers stored(dir->path());
    stored.store({"127.0.0.1", "user", "pw1"});
    RemoteServerConnectDialog dialog({}, &stored);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QListWidget *list = dialog.storedConnectionsList();
    QCOMPARE(list->contextMenuPolicy(), Qt::ActionsContextMenu);
    QVERIFY(list->actions().contains(dialog.removeStoredConnectionAction()));
    clickItem(list, 0);

    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::No);
    dialog.removeStoredConnectionAction()->trigger();
    QVERIFY(answerer.waitUntilAnswered());
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("Sure?"));
    QCOMPARE(answerer.lastSeen().text, QStringLiteral("Remove stored connection?"));
    QCOMPARE(list->count(), 1);
    // A second store object on the same folder shows what was really saved, not what the first one
    // holds in memory.
    QCOMPARE(ZADEStoredIotServers(dir->path()).list().size(), 1);

    answerer.pressButton(QMessageBox::Yes);
    dialog.removeStoredConnectionAction()->trigger();
    QVERIFY(answerer.waitUntilAnswered());
    QCOMPARE(list->count(), 0);
    QVERIFY(ZADEStoredIotServers(dir->path()).list().isEmpty());
    QCOMPARE(answerer.unexpectedCount(), 0);

    // Nothing current: nothing asked.
    dialog.removeStoredConnectionAction()->trigger();
    QCOMPARE(answerer.seen().size(), 2);
    clickButton(&dialog, QDialogButtonBox::Cancel);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestRemoteServerDialogs::passwordChange_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<bool>("dropLink");
    QTest::addColumn<QString>("warning");
    // The new password is empty and also differs from its confirmation. The warning about the
    // empty one must win, so that check has to come first.
    QTest::newRow("empty new before mismatch") << "secret" << "" << "other" << false
                                               << "Empty password is not allowed!";
    QTest::newRow("mismatch") << "secret" << "n3w" << "n3W" << false
                              << "Password and its confirmation don't match";
    QTest::newRow("wrong old") << "wrong" << "n3w" << "n3w" << false << "Password changing failed!";
    QTest::newRow("link dropped") << "secret" << "n3w" << "n3w" << true << "Password changing failed!";
    // An empty warning means that the change is expected to succeed.
    QTest::newRow("changed") << "secret" << "n3w-pass" << "n3w-pass" << false << "";
}

void TestRemoteServerDialogs::passwordChange()
{
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirmation);
    QFETCH(bool, dropLink);
    QFETCH(QString, warning);
    // cleanup() runs between the rows, and a new server starts again with "secret" as alice's
    // password, so the "changed" row does not affect another.
    kit.newServer();
    IotRemotePorts::setServerPort(kit.server->port());
    RemoteProxyServer server(QStringLiteral("127.0.0.1"), QStringLiteral("alice"), QStringLiteral("secret"), false);
    QSignalSpy connected(&server, &RemoteProxyServer::connected);
    QVERIFY(connected.wait(30000));
    // The link is cut when the request arrives, so the dialog has to report a failure without
    // getting a reply.
    if (dropLink)
        kit.server->dropLinkOn("apm");

    ChPassDialog dialog(&server);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    for (QLineEdit *e : {dialog.oldPasswordEdit(), dialog.newPasswordEdit(), dialog.confirmationEdit()})
        QCOMPARE(e->echoMode(), QLineEdit::Password);
    QTest::keyClicks(dialog.oldPasswordEdit(), oldPassword);
    QTest::keyClicks(dialog.newPasswordEdit(), newPassword);
    QTest::keyClicks(dialog.confirmationEdit(), confirmation);
    DialogAnswerer answerer;
    // An answer is prepared just where a box is expected; in the successful row a box would count
    // as unexpected and fail the check below.
    if (!warning.isEmpty())
        answerer.pressButton(QMessageBox::Ok);
    clickButton(&dialog, QDialogButtonBox::Ok);
    if (warning.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(dialog.result(), int(QDialog::Accepted), 30000);
        QCOMPARE(kit.server->users.value("alice").first, newPassword.toUtf8());
    } else {
        QVERIFY(answerer.waitUntilAnswered(30000));
        QCOMPARE(answerer.lastSeen().title, QStringLiteral("Warning!"));
        QCOMPARE(answerer.lastSeen().text, warning);
        QVERIFY(dialog.isVisible());
        QCOMPARE(kit.server->users.value("alice").first, QByteArray("secret"));
    }
    QCOMPARE(answerer.unexpectedCount(), 0);
    // Tells whether the request got as far as the server. An empty or mismatched new password is
    // caught in the dialog, so nothing is sent; a wrong old password or a dropped link shows up
    // after asking.
    const bool asked = !kit.server->receivedWithTitle("apm").isEmpty();
    QCOMPARE(asked, warning.isEmpty() || warning == QStringLiteral("Password changing failed!"));
}

LUMENHALL_TEST_MAIN(TestRemoteServerDialogs)
#include "tst_remoteserverdialogs.moc"
