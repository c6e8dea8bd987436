// The access rules dialogs against the fake IoT server's access policy: the devices and their
// names, the rules of the selected device, adding a rule through the add-rule form (answered
// offscreen by the dialog answerer) and removing one; failures, silence and a dropped link; and
// the IoT page's server buttons while one of their dialogs is built or shown.

#include "iotservertestkit.h"

#include "chpassdialog.h"
#include "dialoganswerer.h"
#include "iconchangingbutton.h"
#include "iotaccesspolicydialog.h"
#include "iotdevicescontroller.h"
#include "iotremoteports.h"
#include "remoteproxyserver.h"
#include "testhome.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

namespace {

// Milliseconds. This is an upper bound for a slow machine; the waits end as soon as their
// condition holds.
const int wait = 30000;
// Kept as bytes with braces, the form in which the ids appear in the server's messages; QUuid()
// parses the same text for comparisons with the dialog.
const QByteArray devA = "{11111111-2222-3333-4444-555555555555}";
const QByteArray devB = "{22222222-2222-3333-4444-555555555555}";

// Presses a row the way a user does. The row is scrolled into view first, because a click outside
// the visible viewport would miss it. QVERIFY returns from this helper only: a missing row is
// recorded as a failure, but the calling test goes on.
void clickItem(QListWidget *list, int row)
{
    QListWidgetItem *item = list->item(row);
    QVERIFY(item);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
}

// Does the same for a top-level row of a tree, aiming at its first column's item rectangle in the
// viewport.
void clickRow(QTreeWidget *tree, int row)
{
    QTreeWidgetItem *item = tree->topLevelItem(row);
    QVERIFY(item);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
}

QStringList itemTexts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

// Reads the three columns of each rule as shown, so that tests compare display text; the names as
// received are in shownRules().
QList<QStringList> rows(const QTreeWidget *tree)
{
    QList<QStringList> out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = tree->topLevelItem(i);
        out.append({item->text(0), item->text(1), item->text(2)});
    }
    return out;
}

// What the add-rule form showed.
struct AddRuleSeen
{
    QString title;
    QSize size;
    QString label;
    QStringList targets;
    QStringList checks;   // the four boxes' texts, in the order of their bits
    // Tells a form that never appeared from one that appeared with empty lists.
    bool called = false;
};

// Answers the add-rule form: picks the target row (none when negative), ticks the boxes of the
// policy bits and presses OK or Cancel, all with the mouse.
DialogAnswerer::Handler answerAddRule(int targetRow, int bits, bool ok, AddRuleSeen *seen)
{
    // The copy capture keeps the row, bits and button choice, but seen is copied as a pointer. The
    // caller's AddRuleSeen must therefore live until the form has been answered.
    return [=](QDialog *dialog) {
        seen->called = true;
        seen->title = dialog->windowTitle();
        seen->size = dialog->size();
        auto *label = dialog->findChild<QLabel *>(QStringLiteral("targetLabel"));
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("targetList"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        const QStringList boxes{QStringLiteral("readStoragesCheck"), QStringLiteral("setupStoragesCheck"),
                                QStringLiteral("readStateCheck"), QStringLiteral("execCommandsCheck")};
        // The form is closed before QFAIL leaves the lambda; otherwise the modal loop that shows
        // it would go on waiting for an answer.
        if (!label || !list || !buttons) {
            dialog->reject();
            QFAIL("the add-rule form lacks its widgets");
        }
        seen->label = label->text();
        seen->targets = itemTexts(list);
        if (targetRow >= 0)
            clickItem(list, targetRow);
        // Bit i belongs to box i. For bits 9, that is 1 + 8, the first and the fourth box are
        // ticked, which the dialog turns into the policy "re".
        for (int bit = 0; bit < boxes.size(); ++bit) {
            auto *check = dialog->findChild<QCheckBox *>(boxes[bit]);
            // A missing box leaves checks one entry short, which addRule() notices when it
            // compares the four texts.
            if (!check)
                continue;
            seen->checks.append(check->text());
            if (bits & (1 << bit))
                QTest::mouseClick(check, Qt::LeftButton);
        }
        QTest::mouseClick(buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
        // If the press did not close the form, it is closed here so that the test fails on its
        // comparisons and does not hang.
        if (dialog->isVisible())
            dialog->reject();
    };
}

} // namespace

// Runs the real dialog over a real client connection to a fake server. The usual order in a test
// is to connect, set the server's faults, build the dialog and then press its widgets. Faults that
// concern the device listing must be set before the dialog is built, because its constructor
// already asks for the devices.
class TestAccessPolicyDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Calls time out after four periods: short, yet long enough under a sanitizer.
        IotTiming::setSyncPeriod(500);
        // The kit is created once for the whole class; init() replaces just its server.
        QVERIFY(kit.create());
    }
    void cleanupTestCase()
    {
        // The period and the port are static settings, so they are put back to their defaults
        // after the last test.
        IotTiming::setSyncPeriod(IotTiming::defaultSyncPeriod);
        IotRemotePorts::setServerPort(IotRemotePorts::defaultServerPort);
    }
    void init();
    void cleanup();

    void formAsBuilt();
    void devicesListed_data();
    void devicesListed();
    void rulesOfTheSelectedDevice_data();
    void rulesOfTheSelectedDevice();
    void addRule_data();
    void addRule();
    void noTargetsShowNoForm_data();
    void noTargetsShowNoForm();
    void removeRule_data();
    void removeRule();
    void buttonsWithoutADevice();
    void linkDroppedWhileOpen();
    void silentServerKeepsTheDialogFromTakingInput();
    void pageButtonsWhileTheDialogIsBuiltAndShown();
    void pageRunsTheWholeDialog();

private:
    bool connectServer();
    QList<QByteArrayList> apmSentBesidesListings() const { return kit.server->apmSent(); }

    // Members are destroyed in reverse order, so the client would go before the kit that holds its
    // server; cleanup() keeps the same order.
    IotServerTestKit kit;
    std::unique_ptr<RemoteProxyServer> server;
    std::unique_ptr<DialogAnswerer> answers;
};

void TestAccessPolicyDialogs::init()
{
    // A new server for each test, so no fault, rule or recorded message carries over from the one
    // before.
    kit.newServer();
    // The client takes its port from this setting, so it has to be in place before connectServer()
    // or a page connects.
    IotRemotePorts::setServerPort(kit.server->port());
    FakeIotServer &s = *kit.server;
    s.apmFamily = true;
    s.apmDevices = {devA, devB};
    // One name has markup and the other a line break. The dialog has to show the first literally
    // and the second on a single line.
    s.deviceNames.insert(devA, "weather <b>station</b>");
    s.deviceNames.insert(devB, "green\nhouse");
    // The second device has no rules, which lets tests see the list become empty when they switch
    // to it.
    s.apmRules.insert(devA, {{"u", "bob", "rs"}, {"g", "staff", "rmse"}});
    // The third user's name has both a line break and markup: it must be shown on one line but
    // sent back to the server unchanged.
    s.apmUsers = {{"1", "alice"}, {"2", "bob"}, {"3", "carol\n<i>x</i>"}};
    s.apmGroups = {{"10", "staff", "0", "1,2"}, {"11", "guests", "0", "3"}};
    answers = std::make_unique<DialogAnswerer>();
}

void TestAccessPolicyDialogs::cleanup()
{
    // Fails any test in which a dialog appeared that no handler was waiting for.
    QCOMPARE(answers->unexpectedCount(), 0);
    answers.reset();
    // The client is destroyed before the server it talks to.
    server.reset();
    kit.server.reset();
}

// Makes the client and waits until it is connected. The log-in name is that of the first user in
// the server's list. Returns false on a time-out, so callers wrap it in QVERIFY.
bool TestAccessPolicyDialogs::connectServer()
{
    server = std::make_unique<RemoteProxyServer>(QStringLiteral("127.0.0.1"), QStringLiteral("alice"),
                                                 QStringLiteral("secret"), false);
    QSignalSpy connected(server.get(), &RemoteProxyServer::connected);
    // wait() reports only a signal that arrives while it runs; the count covers one that the spy
    // has already recorded.
    return connected.wait(wait) || connected.count() == 1;
}

void TestAccessPolicyDialogs::formAsBuilt()
{
    QVERIFY(connectServer());
    IotAccessPolicyDialog dialog(server.get());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Access policy"));
    // Compared before show(), after which a window manager may change the size.
    QCOMPARE(dialog.size(), QSize(496, 342));
    // The layouts and widgets are looked up by object name, and the name doubles as the failure
    // text, so a missing one is identified.
    for (const char *name : {"verticalLayout", "horizontalLayout", "verticalLayout_2", "verticalLayout_3",
                             "horizontalLayout_2"})
        QVERIFY2(dialog.findChild<QLayout *>(QString::fromLatin1(name)), name);
    for (const char *name : {"widget", "widget_2", "widget_3", "rulesToolbar"})
        QVERIFY2(dialog.findChild<QWidget *>(QString::fromLatin1(name)), name);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("Devices"));
    // The accessor must return the very widget that carries the object name, since other tests
    // rely on the accessors.
    QCOMPARE(dialog.findChild<QListWidget *>(QStringLiteral("devicesList")), dialog.devicesList());
    QCOMPARE(dialog.findChild<QTreeWidget *>(QStringLiteral("rulesList")), dialog.rulesList());
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("addUserPolicyBtn"))->text(), QStringLiteral("add user"));
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("addGroupPolicyBtn"))->text(),
             QStringLiteral("add group"));
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("removeBtn"))->text(), QStringLiteral("remove"));
    QTreeWidgetItem *header = dialog.rulesList()->headerItem();
    QCOMPARE(dialog.rulesList()->columnCount(), 3);
    // The outer parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    QCOMPARE((QStringList{header->text(0), header->text(1), header->text(2)}),
             (QStringList{QStringLiteral("User/group"), QStringLiteral("Name"), QStringLiteral("Policy")}));
    auto *box = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QCOMPARE(box->standardButtons(), QDialogButtonBox::StandardButtons(QDialogButtonBox::Close));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(box->button(QDialogButtonBox::Close), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
}

void TestAccessPolicyDialogs::devicesListed_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("namesAsked");
    const QString a = QString::fromLatin1(devA);
    const QString b = QString::fromLatin1(devB);
    // An entry is the name, a colon and the id. The line break in the second name is shown as a
    // space.
    QTest::newRow("names, shown as plain text on one line")
        << QString() << QStringList{QStringLiteral("weather <b>station</b>:") + a, QStringLiteral("green house:") + b}
        << true;
    // A single name for two devices cannot be matched to them, so both entries fall back to the
    // bare id.
    QTest::newRow("one name missing") << "one name" << QStringList{a, b} << true;
    QTest::newRow("names refused") << "names refused" << QStringList{a, b} << true;
    QTest::newRow("one device, names refused") << "one device, names refused" << QStringList{a} << true;
    // Without any ids there is nothing to name, so the names request must not be sent.
    QTest::newRow("listing refused") << "listing refused" << QStringList{} << false;
    QTest::newRow("no devices") << "no devices" << QStringList{} << false;
    QTest::newRow("link dropped on the listing") << "listing drops" << QStringList{} << false;
    // The listing is devA followed by an empty id. Reading stops at the empty one, and the device
    // before it keeps its entry and its name.
    QTest::newRow("a bad id in the listing: the ids before it")
        << "bad id" << QStringList{QStringLiteral("weather <b>station</b>:") + a} << true;
}

void TestAccessPolicyDialogs::devicesListed()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, items);
    QFETCH(bool, namesAsked);
    QVERIFY(connectServer());
    FakeIotServer &s = *kit.server;
    if (fault == QLatin1String("one name"))
        s.script("dev_names", {}, {"weather"});
    // contains() also matches the "one device, names refused" row, which additionally shortens the
    // device list below.
    if (fault.contains(QLatin1String("names refused")))
        s.scriptError("dev_names", {"access denied"});
    if (fault.startsWith(QLatin1String("one device")))
        s.apmDevices = {devA};
    if (fault == QLatin1String("listing refused"))
        s.apmRefuse("dev list");
    if (fault == QLatin1String("no devices"))
        s.apmDevices.clear();
    if (fault == QLatin1String("listing drops"))
        s.apmDropLink("dev list");
    if (fault == QLatin1String("bad id"))
        s.apmDevices = {devA, ""};
    IotAccessPolicyDialog dialog(server.get());
    // The list is read directly after construction: the constructor returns once the listing and
    // the names have been answered or have failed.
    QCOMPARE(itemTexts(dialog.devicesList()), items);
    QCOMPARE(!s.receivedWithTitle("dev_names").isEmpty(), namesAsked);
    // The id is stored in the item's user role, so it stays usable whatever text is shown. Row 0
    // is devA and row 1 is devB.
    for (int i = 0; i < dialog.devicesList()->count(); ++i)
        QCOMPARE(dialog.devicesList()->item(i)->data(Qt::UserRole).toUuid(), QUuid(i ? devB : devA));
    // The recorded commands are the ones that change rules; listing devices must not cause one.
    QVERIFY(s.apmSent().isEmpty());
}

void TestAccessPolicyDialogs::rulesOfTheSelectedDevice_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QList<QStringList>>("rulesOfA");
    const QList<QStringList> both{{"u", "bob", "rs"}, {"g", "staff", "rmse"}};
    QTest::newRow("listed") << QString() << both;
    // The rule that arrived before the failure stays in the list.
    QTest::newRow("fails part-way") << "part-way" << QList<QStringList>{{"u", "bob", "rs"}};
    // The letter x is not among r, m, s and e, so the second rule is left out while the first
    // remains.
    QTest::newRow("a bad policy text") << "bad policy" << QList<QStringList>{{"u", "bob", "rs"}};
    QTest::newRow("refused") << "refused" << QList<QStringList>{};
    // Both kinds of line break become a space on display. An empty policy in a listed rule is
    // shown as an empty cell.
    QTest::newRow("names with markup and line breaks")
        << "names" << QList<QStringList>{{"u", "<b>bob</b> x", ""}, {"g", "st aff", "e"}};
}

void TestAccessPolicyDialogs::rulesOfTheSelectedDevice()
{
    QFETCH(QString, fault);
    QFETCH(QList<QStringList>, rulesOfA);
    QVERIFY(connectServer());
    FakeIotServer &s = *kit.server;
    if (fault == QLatin1String("part-way"))
        s.apmFailAfter("dev list_rules", 1);
    // Index 1 is the staff rule and index 2 its policy text.
    if (fault == QLatin1String("bad policy"))
        s.apmRules[devA][1][2] = "rx";
    if (fault == QLatin1String("refused"))
        s.apmRefuse("dev list_rules");
    if (fault == QLatin1String("names"))
        s.apmRules[devA] = {{"u", "<b>bob</b>\nx", ""}, {"g", "st\raff", "e"}};
    IotAccessPolicyDialog dialog(server.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    clickItem(dialog.devicesList(), 0);
    QCOMPARE(dialog.selectedDeviceId(), QUuid(devA));
    // No further waiting is needed, because the click returns only after the rules request has
    // finished or failed.
    QCOMPARE(rows(dialog.rulesList()), rulesOfA);
    QCOMPARE(dialog.shownRules().size(), rulesOfA.size());
    // The name is kept as received, line break included, since a later command has to name the
    // target exactly as the server knows it.
    if (fault == QLatin1String("names"))
        QCOMPARE(dialog.shownRules().first().targetName, QByteArray("<b>bob</b>\nx"));
    clickItem(dialog.devicesList(), 1);
    QCOMPARE(dialog.selectedDeviceId(), QUuid(devB));
    // The rows of the first device must not remain when the newly selected one has none.
    QVERIFY(rows(dialog.rulesList()).isEmpty());
    // mid(1) skips the argument in front of the command words.
    QCOMPARE(s.lastReceived("apm").args.mid(1), (QByteArrayList{"dev", "list_rules", devB}));
    QVERIFY(s.apmSent().isEmpty());
}

void TestAccessPolicyDialogs::addRule_data()
{
    QTest::addColumn<bool>("user");
    QTest::addColumn<int>("targetRow");
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QList<QByteArrayList>>("sent");
    QTest::addColumn<QList<QStringList>>("rulesAfter");
    const QList<QStringList> before{{"u", "bob", "rs"}, {"g", "staff", "rmse"}};
    // Row 2 is the user with the line break. Bits 1 and 8 give "re"; the command carries the raw
    // name, while the new row shows a space in it.
    QTest::newRow("user, read sensor data and execute commands")
        << true << 2 << (1 | 8) << true << QString()
        << QList<QByteArrayList>{{"dev", "set_rule", devA, "u", "carol\n<i>x</i>", "re"}}
        << (before + QList<QStringList>{{"u", "carol <i>x</i>", "re"}});
    QTest::newRow("group, every right") << false << 1 << 15 << true << QString()
                                        << QList<QByteArrayList>{{"dev", "set_rule", devA, "g", "guests", "rmse"}}
                                        << (before + QList<QStringList>{{"g", "guests", "rmse"}});
    // Bob already has "rs". Ticking just bit 4 sends "s", which replaces the old policy in the
    // same row and is not merged with it.
    QTest::newRow("user's rule changed") << true << 1 << 4 << true << QString()
                                         << QList<QByteArrayList>{{"dev", "set_rule", devA, "u", "bob", "s"}}
                                         << QList<QStringList>{{"u", "bob", "s"}, {"g", "staff", "rmse"}};
    // OK without a tick sends nothing. An empty policy would be the command that removes a rule,
    // as removeRule() shows.
    QTest::newRow("no right ticked") << true << 0 << 0 << true << QString() << QList<QByteArrayList>{} << before;
    // The row -1 leaves the list without a choice, so the ticked right has no target and no
    // command goes out.
    QTest::newRow("no target chosen") << false << -1 << 2 << true << QString() << QList<QByteArrayList>{}
                                      << before;
    QTest::newRow("cancelled") << true << 0 << 15 << false << QString() << QList<QByteArrayList>{} << before;
    // The command does reach the server, but after the refusal the list still shows the old rules.
    QTest::newRow("refused by the server") << true << 0 << 1 << true << "refused"
                                           << QList<QByteArrayList>{{"dev", "set_rule", devA, "u", "alice", "r"}}
                                           << before;
}

void TestAccessPolicyDialogs::addRule()
{
    QFETCH(bool, user);
    QFETCH(int, targetRow);
    QFETCH(int, bits);
    QFETCH(bool, ok);
    QFETCH(QString, fault);
    QFETCH(QList<QByteArrayList>, sent);
    QFETCH(QList<QStringList>, rulesAfter);
    QVERIFY(connectServer());
    if (!fault.isEmpty())
        kit.server->apmRefuse("dev set_rule");
    IotAccessPolicyDialog dialog(server.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    clickItem(dialog.devicesList(), 0);
    AddRuleSeen seen;
    // The handler is queued before the click: the press opens a modal form and returns only when
    // that form has closed.
    answers->handle(answerAddRule(targetRow, bits, ok, &seen));
    QTest::mouseClick(user ? dialog.addUserButton() : dialog.addGroupButton(), Qt::LeftButton);
    QVERIFY(seen.called);
    QCOMPARE(seen.title, QStringLiteral("Add rule"));
    QCOMPARE(seen.size, QSize(400, 400));
    QCOMPARE(seen.label, user ? QStringLiteral("Users") : QStringLiteral("Groups"));
    // Bob and staff are offered although they already have rules, which is how an existing rule
    // gets changed.
    QCOMPARE(seen.targets, user ? (QStringList{"alice", "bob", "carol <i>x</i>"}) : (QStringList{"staff", "guests"}));
    QCOMPARE(seen.checks, (QStringList{"read sensor data", "setup storages", "read device state", "execute commands"}));
    QCOMPARE(kit.server->apmSent(), sent);
    QCOMPARE(rows(dialog.rulesList()), rulesAfter);
    // Closing the form, by either button, must leave the rules dialog open.
    QVERIFY(dialog.isVisible());
}

void TestAccessPolicyDialogs::noTargetsShowNoForm_data()
{
    QTest::addColumn<bool>("user");
    QTest::addColumn<QString>("fault");
    QTest::newRow("no users") << true << "none";
    QTest::newRow("no groups") << false << "none";
    QTest::newRow("users refused") << true << "refused";
    QTest::newRow("groups refused") << false << "refused";
    // Here the listing does arrive, but its one record has an empty last field and cannot be used.
    QTest::newRow("a bad group record") << false << "bad record";
}

void TestAccessPolicyDialogs::noTargetsShowNoForm()
{
    QFETCH(bool, user);
    QFETCH(QString, fault);
    QVERIFY(connectServer());
    FakeIotServer &s = *kit.server;
    if (fault == QLatin1String("none")) {
        s.apmUsers.clear();
        s.apmGroups.clear();
    } else if (fault == QLatin1String("refused")) {
        s.apmRefuse(user ? "user list" : "grp list");
    } else {
        s.apmGroups = {{"10", "staff", "0", ""}};
    }
    IotAccessPolicyDialog dialog(server.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    clickItem(dialog.devicesList(), 0);
    QTest::mouseClick(user ? dialog.addUserButton() : dialog.addGroupButton(), Qt::LeftButton);
    // Shows that the targets were really asked for, so the missing form comes from the answer and
    // not from a press that was ignored.
    QCOMPARE(s.lastReceived("apm").args.mid(1, 2), (QByteArrayList{user ? "user" : "grp", "list"}));
    QVERIFY(answers->seen().isEmpty());
    QVERIFY(s.apmSent().isEmpty());
}

void TestAccessPolicyDialogs::removeRule_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QList<QStringList>>("rulesAfter");
    // The row that is removed is the one that was clicked; the other rule must stay.
    QTest::newRow("the group's rule") << 1 << QString() << QList<QStringList>{{"u", "bob", "rs"}};
    QTest::newRow("the user's rule") << 0 << QString() << QList<QStringList>{{"g", "staff", "rmse"}};
    QTest::newRow("refused") << 0 << "refused" << QList<QStringList>{{"u", "bob", "rs"}, {"g", "staff", "rmse"}};
}

void TestAccessPolicyDialogs::removeRule()
{
    QFETCH(int, row);
    QFETCH(QString, fault);
    QFETCH(QList<QStringList>, rulesAfter);
    QVERIFY(connectServer());
    if (!fault.isEmpty())
        kit.server->apmRefuse("dev set_rule");
    IotAccessPolicyDialog dialog(server.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    clickItem(dialog.devicesList(), 0);
    // Nothing is current yet: nothing goes.
    QTest::mouseClick(dialog.removeButton(), Qt::LeftButton);
    QVERIFY(kit.server->apmSent().isEmpty());
    clickRow(dialog.rulesList(), row);
    QTest::mouseClick(dialog.removeButton(), Qt::LeftButton);
    // Follows the order in which init() lists the rules: row 0 is bob, row 1 is staff.
    const QByteArrayList target = row ? QByteArrayList{"g", "staff"} : QByteArrayList{"u", "bob"};
    // A rule is removed by the same set_rule command that adds one, with an empty policy as its
    // last argument.
    QCOMPARE(kit.server->apmSent(), QList<QByteArrayList>{(QByteArrayList{"dev", "set_rule", devA} + target + QByteArrayList{""})});
    QCOMPARE(rows(dialog.rulesList()), rulesAfter);
    // The rules were read again after the change.
    QCOMPARE(kit.server->lastReceived("apm").args.mid(1), (QByteArrayList{"dev", "list_rules", devA}));
}

void TestAccessPolicyDialogs::buttonsWithoutADevice()
{
    QVERIFY(connectServer());
    IotAccessPolicyDialog dialog(server.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // With no device selected the three buttons must neither open a form nor send a request.
    for (QPushButton *b : {dialog.addUserButton(), dialog.addGroupButton(), dialog.removeButton()})
        QTest::mouseClick(b, Qt::LeftButton);
    // Selected and unselected again: the rules go with the device.
    clickItem(dialog.devicesList(), 0);
    QCOMPARE(dialog.rulesList()->topLevelItemCount(), 2);
    // Clears the selection without a click, so the dialog has to react to the selection change
    // itself.
    dialog.devicesList()->clearSelection();
    QVERIFY(dialog.selectedDeviceId().isNull());
    QCOMPARE(dialog.rulesList()->topLevelItemCount(), 0);
    for (QPushButton *b : {dialog.addUserButton(), dialog.addGroupButton(), dialog.removeButton()})
        QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(answers->seen().isEmpty());
    // Checks the whole access policy traffic of the test: one device listing and one rules
    // listing. The six button presses added nothing.
    QByteArrayList asked;
    for (const Message &m : kit.server->receivedWithTitle("apm"))
        asked.append(m.args.value(1) + ' ' + m.args.value(2));
    QCOMPARE(asked, (QByteArrayList{"dev list", "dev list_rules"}));
}

void TestAccessPolicyDialogs::linkDroppedWhileOpen()
{
    QVERIFY(connectServer());
    IotAccessPolicyDialog dialog(server.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    clickItem(dialog.devicesList(), 0);
    QCOMPARE(dialog.rulesList()->topLevelItemCount(), 2);
    // The spy is attached before the link is cut, so the signal cannot be missed.
    QSignalSpy disconnected(server.get(), &RemoteProxyServer::disconnected);
    kit.server->dropClients();
    QVERIFY(disconnected.wait(wait));
    // Counted after the disconnect, so any request made by the presses below would change the
    // number.
    const int before = kit.server->received().size();
    QTest::mouseClick(dialog.addUserButton(), Qt::LeftButton);
    // The rules read earlier stay visible after the drop, which is why a row can still be clicked.
    clickRow(dialog.rulesList(), 0);
    QTest::mouseClick(dialog.removeButton(), Qt::LeftButton);
    clickItem(dialog.devicesList(), 1);
    QVERIFY(answers->seen().isEmpty());
    QCOMPARE(kit.server->received().size(), before);
    // A request that fails at once must not leave the dialog in its disabled waiting state.
    QVERIFY(dialog.devicesList()->isEnabled());
    QTest::mouseClick(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
}

void TestAccessPolicyDialogs::silentServerKeepsTheDialogFromTakingInput()
{
    QVERIFY(connectServer());
    auto dialog = std::make_unique<IotAccessPolicyDialog>(server.get());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // Set after the dialog was built, so the device listing was answered and just the rules
    // request stays without a reply.
    kit.server->apmSilence("dev list_rules");
    // Both flags start at the failing value, so the test also fails if the timer below never
    // fires.
    bool enabledDuringWait = true;
    bool closeEnabled = false;
    // Runs inside the event loop in which the click further down waits for its reply. At 100 ms it
    // falls well within the time-out of four periods of 500 ms, that is 2 seconds.
    QTimer::singleShot(100, dialog.get(), [&]() {
        enabledDuringWait = dialog->devicesList()->isEnabled() || dialog->addUserButton()->isEnabled();
        closeEnabled = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close)->isEnabled();
        // A press on the other device while the first one's rules are awaited does nothing.
        clickItem(dialog->devicesList(), 1);
    });
    // Returns when the request has timed out; the timer's checks have been made by then.
    clickItem(dialog->devicesList(), 0);
    QVERIFY(!enabledDuringWait);
    // Close stays usable during the wait, so the user can leave the dialog.
    QVERIFY(closeEnabled);
    QCOMPARE(dialog->selectedDeviceId(), QUuid(devA));
    QCOMPARE(dialog->rulesList()->topLevelItemCount(), 0);
    // The time-out must enable the widgets again.
    QVERIFY(dialog->devicesList()->isEnabled());
    // The two requests are the device listing and the rules of the first device. The press made
    // during the wait did not cause a third.
    QCOMPARE(kit.server->receivedWithTitle("apm").size(), 2);


    // The server object goes while the dialog is open: the buttons do nothing.
    kit.server->clearApmFaults();
    // The faults were cleared first, so a request that was still sent now would be recorded and
    // answered.
    server.reset();
    clickItem(dialog->devicesList(), 1);
    QVERIFY(dialog->rulesList()->topLevelItemCount() == 0);
    QTest::mouseClick(dialog->addUserButton(), Qt::LeftButton);
    QTest::mouseClick(dialog->removeButton(), Qt::LeftButton);
    QVERIFY(answers->seen().isEmpty());
    QCOMPARE(kit.server->receivedWithTitle("apm").size(), 2);
}

void TestAccessPolicyDialogs::pageButtonsWhileTheDialogIsBuiltAndShown()
{
    // The controller gets an empty storage set and null pointers, since the test uses just its
    // server side.
    IotDevicesController iot(StoragesSet(), nullptr, QList<ILinkSelector *>(), nullptr, nullptr);
    // The test owns the page. It is declared after the controller and reset before the end, so it
    // goes first.
    std::unique_ptr<QWidget> page(iot.devicesWidget());
    page->show();
    // Without a server the button is visible but takes no press.
    QVERIFY(!iot.manageRulesButton()->isHidden());
    QVERIFY(!iot.manageRulesButton()->isEnabled());
    // Answers the connect dialog. Its line edits are filled by position: host, user, password.
    answers->handle([](QDialog *dialog) {
        const QList<QLineEdit *> edits = dialog->findChildren<QLineEdit *>();
        edits.at(0)->setText(QStringLiteral("127.0.0.1"));
        edits.at(1)->setText(QStringLiteral("alice"));
        edits.at(2)->setText(QStringLiteral("secret"));
        dialog->accept();
    });
    QTest::mouseClick(iot.connectButton(), Qt::LeftButton);
    // The dialog only starts the connection; the button becomes enabled later, when the link is
    // up.
    QTRY_VERIFY_WITH_TIMEOUT(iot.manageRulesButton()->isEnabled(), wait);
    QVERIFY(iot.changePasswordButton()->isEnabled());

    // The devices listing waits for the server: the page's server buttons take no press.
    kit.server->apmSilence("dev list");
    bool disabledWhileBuilt = false;
    // Fires while the dialog's constructor still waits for the device listing, before any dialog
    // is on screen. The direct call to the slot bypasses the disabled button, so the slot itself
    // has to refuse a second run.
    QTimer::singleShot(100, this, [&]() {
        disabledWhileBuilt = !iot.manageRulesButton()->isEnabled() && !iot.changePasswordButton()->isEnabled();
        QTest::mouseClick(iot.manageRulesButton(), Qt::LeftButton);
        QTest::mouseClick(iot.changePasswordButton(), Qt::LeftButton);
        iot.onManageRulesClicked();
    });
    bool disabledWhileShown = false;
    QString shownClass;
    // Queued before the click, because the click below returns only after the dialog was built,
    // shown and rejected.
    answers->handle([&](QDialog *dialog) {
        shownClass = QString::fromLatin1(dialog->metaObject()->className());
        disabledWhileShown = !iot.manageRulesButton()->isEnabled() && !iot.changePasswordButton()->isEnabled();
        // The page must be the parent, which ties the dialog to its window.
        QCOMPARE(dialog->parentWidget(), page.get());
        dialog->reject();
    });
    QTest::mouseClick(iot.manageRulesButton(), Qt::LeftButton);
    QVERIFY(disabledWhileBuilt);
    QVERIFY(disabledWhileShown);
    QCOMPARE(shownClass, QStringLiteral("IotAccessPolicyDialog"));
    // The connect dialog and one rules dialog. The two presses and the direct call made during
    // construction opened none.
    QCOMPARE(answers->seen().size(), 2);
    // A second dialog under construction would have sent a second listing.
    QCOMPARE(kit.server->receivedWithTitle("apm").size(), 1);
    QVERIFY(iot.manageRulesButton()->isEnabled());
    QVERIFY(iot.changePasswordButton()->isEnabled());

    // The same for the password dialog.
    answers->handle([&](QDialog *dialog) {
        // Runs while the password dialog is open and calls its slot again, which must not open
        // another one.
        shownClass = QString::fromLatin1(dialog->metaObject()->className());
        disabledWhileShown = !iot.manageRulesButton()->isEnabled() && !iot.changePasswordButton()->isEnabled();
        iot.onChangePasswordClicked();
        dialog->reject();
    });
    // Still true from the rules dialog, so it is cleared before the password dialog sets it anew.
    disabledWhileShown = false;
    QTest::mouseClick(iot.changePasswordButton(), Qt::LeftButton);
    QCOMPARE(shownClass, QStringLiteral("ChPassDialog"));
    QVERIFY(disabledWhileShown);
    // One more than before, so the nested call had no effect.
    QCOMPARE(answers->seen().size(), 3);
    QVERIFY(iot.changePasswordButton()->isEnabled());

    // Back to the local devices: no server, no server buttons.
    iot.serverSelector()->setCurrentIndex(0);
    // setCurrentIndex() does not emit activated(), which reports a user's choice, so the signal is
    // sent by hand.
    emit iot.serverSelector()->activated(0);
    QVERIFY(!iot.manageRulesButton()->isEnabled());
    page.reset();
}

// Adds and removes a rule in one visit to the dialog, opened from the page, for the device that
// starts without rules.
void TestAccessPolicyDialogs::pageRunsTheWholeDialog()
{
    IotDevicesController iot(StoragesSet(), nullptr, QList<ILinkSelector *>(), nullptr, nullptr);
    std::unique_ptr<QWidget> page(iot.devicesWidget());
    page->show();
    answers->handle([](QDialog *dialog) {
        const QList<QLineEdit *> edits = dialog->findChildren<QLineEdit *>();
        edits.at(0)->setText(QStringLiteral("127.0.0.1"));
        edits.at(1)->setText(QStringLiteral("alice"));
        edits.at(2)->setText(QStringLiteral("secret"));
        dialog->accept();
    });
    QTest::mouseClick(iot.connectButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(iot.manageRulesButton()->isEnabled(), wait);

    QList<QStringList> afterAdd;
    QList<QStringList> afterRemove;
    AddRuleSeen seen;
    // Handlers are used in the order they were queued. This one gets the rules dialog; its press
    // on the add button opens the form, which the handler queued next answers while this one is
    // still running.
    answers->handle([&](QDialog *d) {
        auto *dialog = qobject_cast<IotAccessPolicyDialog *>(d);
        QVERIFY(dialog);
        clickItem(dialog->devicesList(), 1);
        QTest::mouseClick(dialog->addUserButton(), Qt::LeftButton);
        afterAdd = rows(dialog->rulesList());
        // The device had no rules, so row 0 is the one just added.
        clickRow(dialog->rulesList(), 0);
        QTest::mouseClick(dialog->removeButton(), Qt::LeftButton);
        afterRemove = rows(dialog->rulesList());
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close), Qt::LeftButton);
    });
    // Row 1 of the users is bob, and bits 1 and 8 give "re".
    answers->handle(answerAddRule(1, 1 | 8, true, &seen));
    QTest::mouseClick(iot.manageRulesButton(), Qt::LeftButton);
    // Makes sure both queued handlers were used before their results are compared.
    QVERIFY(answers->waitUntilAnswered(wait));
    QCOMPARE(afterAdd, QList<QStringList>{(QStringList{"u", "bob", "re"})});
    QVERIFY(afterRemove.isEmpty());
    // The two commands differ only in the policy: "re" sets the rule, the empty text removes it.
    QCOMPARE(kit.server->apmSent(), (QList<QByteArrayList>{{"dev", "set_rule", devB, "u", "bob", "re"},
                                                           {"dev", "set_rule", devB, "u", "bob", ""}}));
    // After the dialog has closed, the page must accept presses again.
    QVERIFY(iot.manageRulesButton()->isEnabled());
    page.reset();
}

LUMENHALL_TEST_MAIN(TestAccessPolicyDialogs)
#include "tst_accesspolicydialogs.moc"
