/*
 * Checks the access policy commands at two levels: the static parsers are fed records directly,
 * and the command objects talk to a fake server over a real, logged-in link. For the second kind a
 * test scripts the server's reply to "apm", makes the call, then looks at the result and at the
 * arguments the server received. The kit lives as long as the test object, but its server is
 * replaced for each test function and data row, so scripts, received messages and changed
 * passwords do not carry over.
 */
#include "iotservertestkit.h"

#include "iotserveraccesspolicycommands.h"
#include "iotservercommands.h"
#include "iottiming.h"
#include "messagecapture.h"

namespace {

// The braced form is also how a QUuid is written out, so one constant serves as scripted input and
// as the expected argument text.
const QByteArray devA = "{11111111-2222-3333-4444-555555555555}";
const QByteArray devB = "{22222222-2222-3333-4444-555555555555}";

// One client end with its command objects. Members are initialised in the order they are declared,
// so connection has to stay above commands, which takes its address.
struct Client
{
    IotServerConnection connection;
    IotServerCommands *commands = new IotServerCommands(&connection);
    IotServerAccessPolicyCommands *apm() const { return commands->accessPolicy(); }
};

} // namespace

class TestIotServerAccessPolicy : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The base period is shared by the whole process and the other periods scale with it: at
        // 250 instead of 5000 a query time-out of 20 s shrinks to 1 s.
        IotTiming::setSyncPeriod(250);
        QVERIFY(kit.create());
    }
    void cleanupTestCase() { IotTiming::setSyncPeriod(IotTiming::defaultSyncPeriod); }
    void init() { kit.newServer(); }
    // Runs after the test function has returned, so its local Client is already gone when the
    // server is destroyed.
    void cleanup() { kit.server.reset(); }

    void policyText_data();
    void policyText();
    void records_data();
    void records();
    void listings();
    void argumentLists();
    void passwordChange();

private:
    IotServerTestKit kit;
};

void TestIotServerAccessPolicy::policyText_data()
{
    // The columns are the text to read, whether it is accepted, the resulting bits, and the text
    // written back. Writing uses the fixed order r, m, s, e and drops repeats: "esrre" sets 13,
    // which is 15 without the 2 of m, and comes back as "rse".
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("all") << QByteArray("rmse") << true << 15 << QByteArray("rmse");
    QTest::newRow("any order, repeated") << QByteArray("esrre") << true << 13 << QByteArray("rse");
    QTest::newRow("none") << QByteArray("") << true << 0 << QByteArray("");
    QTest::newRow("other letter") << QByteArray("rx") << false << 0 << QByteArray();
    QTest::newRow("upper case") << QByteArray("R") << false << 0 << QByteArray();
    QTest::newRow("blank") << QByteArray("r ") << false << 0 << QByteArray();
}

void TestIotServerAccessPolicy::policyText()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(int, flags);
    QFETCH(QByteArray, written);
    // Starts with a flag set on purpose. A successful read must replace it, as the row expecting 0
    // shows, and a failed read must leave it alone.
    IotServerPolicyFlags read(ExecCommands);
    QCOMPARE(policyFlagsFromString(text, read), ok);
    if (ok) {
        QCOMPARE(int(read), flags);
        QCOMPARE(policyFlagsToString(read), written);
    } else {
        QCOMPARE(int(read), int(ExecCommands));
    }
}

void TestIotServerAccessPolicy::records_data()
{
    // The rows pin down the record formats: a rule has exactly three values and a kind of exactly
    // "u" or "g", a user has two, and ids are plain digits without a sign. The second id of a
    // group is the exception and may be negative.
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QByteArrayList>("record");
    QTest::addColumn<bool>("ok");
    QTest::newRow("rule of a user") << QByteArray("rule") << QByteArrayList{"u", "bob", "rs"} << true;
    QTest::newRow("rule of a group") << QByteArray("rule") << QByteArrayList{"g", "staff", ""} << true;
    QTest::newRow("rule other kind") << QByteArray("rule") << QByteArrayList{"x", "bob", "r"} << false;
    QTest::newRow("rule long kind") << QByteArray("rule") << QByteArrayList{"user", "bob", "r"} << false;
    QTest::newRow("rule bad letters") << QByteArray("rule") << QByteArrayList{"u", "bob", "rwx"} << false;
    QTest::newRow("rule empty name") << QByteArray("rule") << QByteArrayList{"u", "", "r"} << false;
    QTest::newRow("rule four values") << QByteArray("rule") << QByteArrayList{"u", "bob", "r", "x"} << false;
    QTest::newRow("user") << QByteArray("user") << QByteArrayList{"0", "root"} << true;
    QTest::newRow("user negative") << QByteArray("user") << QByteArrayList{"-1", "x"} << false;
    QTest::newRow("user no number") << QByteArray("user") << QByteArrayList{"1a", "x"} << false;
    QTest::newRow("user signed") << QByteArray("user") << QByteArrayList{"+1", "x"} << false;
    QTest::newRow("user empty name") << QByteArray("user") << QByteArrayList{"3", ""} << false;
    QTest::newRow("user one value") << QByteArray("user") << QByteArrayList{"3"} << false;
    QTest::newRow("group") << QByteArray("group") << QByteArrayList{"2", "staff", "-5", "1,7,9"} << true;
    QTest::newRow("group empty members") << QByteArray("group") << QByteArrayList{"2", "staff", "0", ""} << false;
    QTest::newRow("group empty member") << QByteArray("group") << QByteArrayList{"2", "staff", "0", "1,,2"} << false;
    QTest::newRow("group negative member") << QByteArray("group") << QByteArrayList{"2", "s", "0", "-1"} << false;
    QTest::newRow("group negative id") << QByteArray("group") << QByteArrayList{"-2", "s", "0", "1"} << false;
    QTest::newRow("group empty name") << QByteArray("group") << QByteArrayList{"2", "", "0", "1"} << false;
    QTest::newRow("group bad second id") << QByteArray("group") << QByteArrayList{"2", "s", "z", "1"} << false;
}

void TestIotServerAccessPolicy::records()
{
    QFETCH(QByteArray, kind);
    QFETCH(QByteArrayList, record);
    QFETCH(bool, ok);
    if (kind == "rule") {
        IotServerPolicyRule rule;
        QCOMPARE(IotServerAccessPolicyCommands::parseRuleRecord(record, rule), ok);
    } else if (kind == "group") {
        IotServerUsersGroup group;
        QCOMPARE(IotServerAccessPolicyCommands::parseGroupRecord(record, group), ok);
        // The expected values are those of the single accepted group row. Another accepted row
        // would have to carry the same second id and members, or bring its own columns.
        if (ok) {
            QCOMPARE(group.secondId, -5);
            QCOMPARE(group.members, (QSet<qint32>{1, 7, 9}));
        }
    } else {
        IotServerUser user;
        QCOMPARE(IotServerAccessPolicyCommands::parseUserRecord(record, user), ok);
    }
}

// Runs each listing over the link, with good replies first and then, for users and devices,
// replies that must fail. The same output lists are reused between calls, which shows what a
// failed call leaves in them.
void TestIotServerAccessPolicy::listings()
{
    Client c;
    QVERIFY(IotServerTestKit::linkAndLogIn(c.connection, *kit.server));
    // A rejected record ends the call; what came before it stays.
    kit.server->script("apm", {{"u", "bob", "rs"}, {"g", "staff", "me"}, {"q", "x", "r"}, {"u", "eve", "r"}});
    QList<IotServerPolicyRule> rules;
    // The third record has the unknown kind "q", so the call fails there and the valid record for
    // "eve" is not added: two rules remain.
    QVERIFY(!c.apm()->devs()->listDeviceRules(QUuid(devA), rules));
    QCOMPARE(rules.size(), 2);
    // targetType is true for a user ("u") and false for a group ("g").
    QVERIFY(rules[0].targetType);
    QVERIFY(!rules[1].targetType);
    QCOMPARE(int(rules[1].policy), int(SetupStorages | ExecCommands));
    // The first argument of a command is its call id, which differs from call to call, so mid(1)
    // compares the rest.
    QCOMPARE(kit.server->lastReceived("apm").args.mid(1), (QByteArrayList{"dev", "list_rules", devA}));

    kit.server->script("apm", {{"1", "alice"}, {"2", "bob"}});
    QList<IotServerUser> users;
    QVERIFY(c.apm()->users()->listUsers(users));
    QCOMPARE(users.size(), 2);
    QCOMPARE(users[1].name, QByteArray("bob"));
    kit.server->script("apm", {{"1", "alice", "x"}});
    // The record has three values instead of two. The list still held alice and bob from the call
    // before, so finding it empty shows that a listing clears its output first.
    QVERIFY(!c.apm()->users()->listUsers(users));
    QVERIFY(users.isEmpty());

    kit.server->script("apm", {{"4", "staff", "0", "1,2"}});
    QList<IotServerUsersGroup> groups;
    QVERIFY(c.apm()->groups()->listGroups(groups));
    QCOMPARE(groups.size(), 1);
    QCOMPARE(kit.server->lastReceived("apm").args.mid(1), (QByteArrayList{"grp", "list"}));

    QList<QUuid> devices;
    kit.server->script("apm", {}, {devA, devB});
    // Device ids come as one flat list of values instead of one record each, hence the empty
    // record list in the script.
    QVERIFY(c.apm()->devs()->listDevices(devices));
    QCOMPARE(devices, (QList<QUuid>{QUuid(devA), QUuid(devB)}));
    kit.server->script("apm", {}, {devA, ""});
    QVERIFY(!c.apm()->devs()->listDevices(devices));
    kit.server->scriptError("apm", {"no rights"});
    // An error reply also leaves the output empty.
    QVERIFY(!c.apm()->devs()->listDevices(devices));
    QVERIFY(devices.isEmpty());
}

// Checks the exact argument lists the commands send. A script stays in force until it is replaced,
// so the one set here answers all four calls.
void TestIotServerAccessPolicy::argumentLists()
{
    Client c;
    QVERIFY(IotServerTestKit::linkAndLogIn(c.connection, *kit.server));
    kit.server->script("apm", {});
    // The fields are targetType, name and policy. A rule without rights still sends its policy
    // argument, so the command keeps six arguments after the call id.
    IotServerPolicyRule rule{false, "staff", IotServerPolicyFlags()};
    QVERIFY(c.apm()->devs()->setDeviceRule(QUuid(devA), rule));
    QCOMPARE(kit.server->lastReceived("apm").args.mid(1), (QByteArrayList{"dev", "set_rule", devA, "g", "staff", ""}));
    rule = {true, "bob", ReadStorages | ReadState};
    QVERIFY(c.apm()->devs()->setDeviceRule(QUuid(devA), rule));
    QCOMPARE(kit.server->lastReceived("apm").args.mid(1), (QByteArrayList{"dev", "set_rule", devA, "u", "bob", "rs"}));
    // Without a new owner the argument is left out altogether, not sent empty: three arguments
    // here, four in the call below.
    QVERIFY(c.apm()->devs()->changeDeviceOwner(QUuid(devA)));
    QCOMPARE(kit.server->lastReceived("apm").args.mid(1), (QByteArrayList{"dev", "chown", devA}));
    QVERIFY(c.apm()->devs()->changeDeviceOwner(QUuid(devA), "bob"));
    QCOMPARE(kit.server->lastReceived("apm").args.mid(1), (QByteArrayList{"dev", "chown", devA, "bob"}));
}

// No reply is scripted, so the fake server checks the old password against its own user table and
// stores the new one. Capturing starts after the login, so the log holds only what the password
// calls write.
void TestIotServerAccessPolicy::passwordChange()
{
    Client c;
    QVERIFY(IotServerTestKit::linkAndLogIn(c.connection, *kit.server));
    MessageCapture capture;
    QVERIFY(!c.apm()->users()->changeUserPassword("wrong-old", "n3w-pass"));
    QVERIFY(c.apm()->users()->changeUserPassword("secret", "n3w-pass"));
    QCOMPARE(kit.server->users.value("alice").first, QByteArray("n3w-pass"));
    QCOMPARE(kit.server->lastReceived("apm").args.mid(1), (QByteArrayList{"user", "passwd", "secret", "n3w-pass"}));
    // The command itself must be in the log; otherwise the two checks for missing passwords would
    // pass on an empty capture.
    QVERIFY(capture.all().contains(QStringLiteral("apm")));
    QVERIFY(!capture.all().contains(QStringLiteral("n3w-pass")));
    QVERIFY(!capture.all().contains(QStringLiteral("secret")));
    // The link lost during the change: false.
    kit.server->dropLinkOn("apm");
    // The old password given is the current one, so only the lost link can make this call fail.
    QVERIFY(!c.apm()->users()->changeUserPassword("n3w-pass", "other"));
}

QTEST_MAIN(TestIotServerAccessPolicy)
#include "tst_iotserveraccesspolicy.moc"
