/*
 * Drives the client side of the storage commands and the storage database against an in-process
 * test server and checks both ends: the messages the server received and the state the client
 * holds afterwards. Client code goes through a logged-in connection; the server answers from its
 * own storage records, or from a scripted reply when a test sets one for a command. Logging in
 * makes the database list the server's storages, so records placed on the server before login
 * appear as storage objects, while later changes come as notices. Notices and disconnections reach
 * the client through the event loop, which is why those checks wait with a timeout. The server is
 * rebuilt for each test and each data row, so scripts and records do not carry over.
 */
#include "iotservertestkit.h"

#include "iotservercommands.h"
#include "iotserverstoragescommands.h"
#include "iotserverstoragesdatabase.h"
#include "iottiming.h"
#include "messagecapture.h"

#include <QtEndian>

#include <memory>

namespace {

// The ids are kept as text in braces because they are compared byte for byte with command
// arguments and used in the server's value keys; QUuid is built from them where the client API
// wants one.
const QByteArray devA = "{11111111-2222-3333-4444-555555555555}";
const QByteArray devB = "{22222222-2222-3333-4444-555555555555}";
const QByteArray session1 = "{33333333-2222-3333-4444-555555555555}";
const QByteArray service1 = "{44444444-2222-3333-4444-555555555555}";

// One storage as the server lists or announces it. Tests change values by position: 0 is the
// device id, 2 the sensor name, 3 the sensor's type, 5 the store mode, 6 the time rule and 7 the
// type of the stored values. Reordering the list would make those edits hit the wrong value.
QByteArrayList record(const QByteArray &device, const QByteArray &sensor, const QByteArray &mode = "continuous")
{
    return {device, "lamp", sensor, "f32_sv", "a=1", mode, "add_global_time", "f32_sv_gt"};
}

// A value of "f32_sv_gt" in its binary form: the time stamp, then the element, little-endian.
QByteArray binValue(qint64 ts, float v)
{
    // Eight bytes of time stamp plus four of float make 12, and the two writes below fill every
    // byte, so leaving the array uninitialized is fine. A change of layout must change the size
    // and the offset 8 together.
    QByteArray out(12, Qt::Uninitialized);
    qToLittleEndian<qint64>(ts, out.data());
    qToLittleEndian<float>(v, out.data() + 8);
    return out;
}

// Must match the layout binValue() writes, since samples are decoded by this type.
SensorDef::Type valuesType()
{
    SensorDef::Type t;
    t.fromString("f32_sv_gt");
    return t;
}

// A logged-in connection with its command holder and the server's storages.
struct Client
{
    IotServerConnection connection;
    IotServerCommands *commands = new IotServerCommands(&connection);
    IotServerStoragesDatabase *db = new IotServerStoragesDatabase(&connection, commands);
    IotServerStoragesCommands *storages() const { return commands->storages(); }
};

} // namespace

// Each private slot is a test, apart from the four set-up and clean-up slots and the _data slots,
// which supply rows for the test of the same name. The kit lives as long as the object; its server
// does not.
class TestIotServerStorages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A shorter period than the default for the whole run; cleanupTestCase() puts the default
        // back.
        IotTiming::setSyncPeriod(250);
        QVERIFY(kit.create());
    }
    void cleanupTestCase() { IotTiming::setSyncPeriod(IotTiming::defaultSyncPeriod); }
    // Qt Test calls init() and cleanup() around every data row too, so a row starts with a fresh
    // server, free of the last row's scripts and received messages.
    void init() { kit.newServer(); }
    void cleanup() { kit.server.reset(); }

    void argumentLists_data();
    void argumentLists();
    void badStorageRecords_data();
    void badStorageRecords();
    void binarySamples_data();
    void binarySamples();
    void exportConfig_data();
    void exportConfig();
    void recordsOfLists();
    void secretsStayOutOfTheLog();
    void reconciliation();
    void failedListingKeepsStorages();
    void linkDroppedDuringListing();
    void notices();
    void sessionAndPlainStorages();
    void disconnectionClosesStorages();
    void createStorage();
    void liveValues();
    void destroyedStorageDoesNotWait();

private:
    // Also used to reconnect after a drop. When it returns true the database has already dealt
    // with the listing made at login: reconciliation() checks the created count right after it,
    // without waiting.
    bool logIn(Client &c)
    {
        return IotServerTestKit::linkAndLogIn(c.connection, *kit.server);
    }
    IotServerTestKit kit;
};

using Call = std::function<bool(IotServerStoragesCommands *)>;
// Lets a std::function be a column of test data, so a row can carry the call to make beside the
// message expected from it.
Q_DECLARE_METATYPE(Call)

void TestIotServerStorages::argumentLists_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArrayList>("args");
    const QUuid s1(session1);
    const QUuid svc(service1);
    // The numbers select the words sent: mode 1 gives "continuous" and rule 2 "add_global_time".
    // The last argument, 9, is not sent, because a continuous storage has no value limit.
    QTest::newRow("add continuous")
        << Call([](IotServerStoragesCommands *c) { return c->addStorage(devA, "t", 1, 2, 9); })
        << QByteArray("add_storage") << QByteArrayList{devA, "t", "continuous", "add_global_time"};
    QTest::newRow("add auto sessions")
        << Call([](IotServerStoragesCommands *c) { return c->addStorage(devA, "t", 3, 1, 9); })
        << QByteArray("add_storage") << QByteArrayList{devA, "t", "auto_sessions", "dont_touch"};
    // Here the last argument does go out: modes 4 and 5 hold a limited number of values, so 100,
    // and 7 in the next row, end the list.
    QTest::newRow("add last n")
        << Call([](IotServerStoragesCommands *c) { return c->addStorage(devA, "t", 4, 3, 100); })
        << QByteArray("add_storage") << QByteArrayList{devA, "t", "last_n_values", "drop_time", "100"};
    QTest::newRow("add memory")
        << Call([](IotServerStoragesCommands *c) { return c->addStorage(devA, "t", 5, 1, 7); })
        << QByteArray("add_storage") << QByteArrayList{devA, "t", "memory", "dont_touch", "7"};
    QTest::newRow("export with config")
        << Call([svc](IotServerStoragesCommands *c) {
               // The pairs go out in key order, not in the order written, since the map sorts
               // them: api_key before z. The colon inside "k:x" is sent as it is, which works
               // because the reading side splits at the first colon.
               return c->storageAddDataExport(devA, "t", svc, {{"z", "1"}, {"api_key", "k:x"}});
           })
        << QByteArray("storage_add_data_export") << QByteArrayList{devA, "t", service1, "api_key:k:x", "z:1"};
    // An empty config is how an export is removed: same command, with nothing after the service
    // id.
    QTest::newRow("export removed")
        << Call([svc](IotServerStoragesCommands *c) { return c->storageAddDataExport(devA, "t", svc, {}); })
        << QByteArray("storage_add_data_export") << QByteArrayList{devA, "t", service1};
    // A session id left out must not be sent as an empty or null argument; the list just ends
    // after the sensor name.
    QTest::newRow("count without session")
        << Call([](IotServerStoragesCommands *c) {
               quint64 n = 0;
               return c->getSamplesCount(devA, "t", n);
           })
        << QByteArray("get_samples_count") << QByteArrayList{devA, "t"};
    QTest::newRow("count of a session")
        << Call([s1](IotServerStoragesCommands *c) {
               quint64 n = 0;
               return c->getSamplesCount(devA, "t", n, s1);
           })
        << QByteArray("get_samples_count") << QByteArrayList{devA, "t", session1};
    QTest::newRow("samples step 0")
        << Call([](IotServerStoragesCommands *c) {
               PagedPointerArray<SensorValue> out;
               // A step of 0 is sent as 1, while start 3 and count 10 pass unchanged.
               return c->getSamples(devA, "t", 3, 10, 0, valuesType(), out);
           })
        << QByteArray("get_samples_bin") << QByteArrayList{devA, "t", "3", "10", "1"};
    QTest::newRow("samples of a session")
        << Call([s1](IotServerStoragesCommands *c) {
               PagedPointerArray<SensorValue> out;
               // The session id goes between the sensor name and the range, so the numbers move
               // one place along compared with the row above.
               return c->getSamples(devA, "t", 0, 5, 2, valuesType(), out, s1);
           })
        << QByteArray("get_samples_bin") << QByteArrayList{devA, "t", session1, "0", "5", "2"};
    // Removing has no command of its own: it is session_set_attr without a value, and the next
    // row, with a value, sets it.
    QTest::newRow("session attribute removed")
        << Call([s1](IotServerStoragesCommands *c) { return c->removeSessionAttr(devA, "t", s1, "k"); })
        << QByteArray("session_set_attr") << QByteArrayList{devA, "t", session1, "k"};
    QTest::newRow("session attribute set")
        << Call([s1](IotServerStoragesCommands *c) { return c->setSessionAttr(devA, "t", s1, "k", "v"); })
        << QByteArray("session_set_attr") << QByteArrayList{devA, "t", session1, "k", "v"};
    QTest::newRow("session stop")
        << Call([](IotServerStoragesCommands *c) { return c->stopSession(devA, "t"); })
        << QByteArray("session_stop") << QByteArrayList{devA, "t"};
    QTest::newRow("service account")
        << Call([](IotServerStoragesCommands *c) { return c->cindermoorAuth("h", "e@x", "pw"); })
        << QByteArray("cindermoor_auth") << QByteArrayList{"h", "e@x", "pw"};
}

void TestIotServerStorages::argumentLists()
{
    QFETCH(Call, call);
    QFETCH(QByteArray, command);
    QFETCH(QByteArrayList, args);
    Client c;
    QVERIFY(logIn(c));
    // The reply "0" also reads as a number, which the two count rows need in order to return true;
    // get_samples_bin gets no records and still succeeds.
    kit.server->script(command, {}, {"0"});
    QVERIFY(call(c.storages()));
    const Message m = kit.server->lastReceived(command);
    // The first received argument is not one the call supplied, so it is left out of the
    // comparison.
    QCOMPARE(m.args.mid(1), args);
}

// Each row spoils one thing in a record that is otherwise good, so a failure points to the check
// for that one value. The copy is reset from the good record before every edit; without that,
// faults would pile up.
void TestIotServerStorages::badStorageRecords_data()
{
    QTest::addColumn<QByteArrayList>("bad");
    const QByteArrayList good = record(devA, "temp");
    QTest::newRow("seven values") << good.mid(0, 7);
    QByteArrayList r = good;
    r[0] = "{00000000-0000-0000-0000-000000000000}";
    QTest::newRow("null id") << r;
    r = good;
    r[0] = "lamp";
    QTest::newRow("id no uuid") << r;
    r = good;
    r[2] = "";
    QTest::newRow("empty sensor") << r;
    r = good;
    r[5] = "sometimes";
    QTest::newRow("unknown mode") << r;
    r = good;
    r[6] = "";
    QTest::newRow("unknown rule") << r;
    r = good;
    r[3] = "f33_sv";
    QTest::newRow("unknown type") << r;
    r = good;
    r[7] = "";
    QTest::newRow("no stored type") << r;
}

void TestIotServerStorages::badStorageRecords()
{
    QFETCH(QByteArrayList, bad);
    Client c;
    QVERIFY(logIn(c));
    // The bad record sits between two good ones to show where reading stops: the call fails, devA
    // before it stays in the output, and devB after it is not read.
    kit.server->storageRecords = {record(devA, "temp"), bad, record(devB, "temp")};
    QList<IotServerStorageDescr> out;
    QVERIFY(!c.storages()->listStorages(out));
    QCOMPARE(out.size(), 1);
    QCOMPARE(out[0].deviceId, QUuid(devA));
}

void TestIotServerStorages::binarySamples_data()
{
    QTest::addColumn<QList<QByteArrayList>>("records");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("kept");
    // Time stamps whose bytes are the framing's special ones: newline, "|", backslash, NUL.
    const QByteArray v1 = binValue(0x005c7c0a, 1.5f);
    // Stored little-endian, 0x0a0a0a0a0a is five newline bytes followed by three zero bytes, and
    // 0x005c7c0a starts with newline, "|" and backslash. Framing that did not escape them would
    // split or shorten the record.
    const QByteArray v2 = binValue(0x0a0a0a0a0a, -2.25f);
    QTest::newRow("escaped bytes") << QList<QByteArrayList>{{v1}, {v2}} << true << 2;
    // A record must hold exactly one value. The first record is already stored when the second,
    // with two, fails the call, so one sample is kept.
    QTest::newRow("two values in a record") << QList<QByteArrayList>{{v1}, {v1, v2}} << false << 1;
    // The type needs exactly 12 bytes: 11 are refused here and 13 in the next row, rather than
    // padded or cut.
    QTest::newRow("too short") << QList<QByteArrayList>{{v1.left(11)}} << false << 0;
    QTest::newRow("too long") << QList<QByteArrayList>{{v1 + 'x'}} << false << 0;
    QTest::newRow("empty record") << QList<QByteArrayList>{{}} << false << 0;
    // The test asks for three samples and the server sends four. This is no error: the surplus is
    // dropped and the call succeeds with three.
    QTest::newRow("more than asked") << QList<QByteArrayList>{{v1}, {v2}, {v1}, {v2}} << true << 3;
}

void TestIotServerStorages::binarySamples()
{
    QFETCH(QList<QByteArrayList>, records);
    QFETCH(bool, ok);
    QFETCH(int, kept);
    Client c;
    QVERIFY(logIn(c));
    kit.server->script("get_samples_bin", records);
    PagedPointerArray<SensorValue> out;
    // Count 3 is the limit that the row with four records relies on; changing it changes that
    // row's expected count.
    QCOMPARE(c.storages()->getSamples(devA, "t", 0, 3, 1, valuesType(), out), ok);
    QCOMPARE(int(out.count()), kept);
    if (kept > 0) {
        QCOMPARE(out.at(0)->timestamp(), qint64(0x005c7c0a));
        QCOMPARE(out.at(0)->elementToDouble(0, 0), 1.5);
    }
    if (kept > 1) {
        QCOMPARE(out.at(1)->timestamp(), qint64(0x0a0a0a0a0a));
        QCOMPARE(out.at(1)->elementToDouble(0, 0), -2.25);
    }
}

void TestIotServerStorages::exportConfig_data()
{
    QTest::addColumn<QByteArrayList>("values");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArrayList>("keys");
    QTest::addColumn<QByteArrayList>("read");
    QTest::newRow("colons in the value") << QByteArrayList{"url:http://h:80/x", "k:"} << true
                                         << QByteArrayList{"k", "url"} << QByteArrayList{"", "http://h:80/x"};
    // The entry without a colon ends the reading with a failure: a, read before it, stays, and b,
    // after it, is missing.
    QTest::newRow("no colon") << QByteArrayList{"a:1", "nocolon", "b:2"} << false << QByteArrayList{"a"}
                              << QByteArrayList{"1"};
    QTest::newRow("starts with colon") << QByteArrayList{":x"} << false << QByteArrayList{}
                                       << QByteArrayList{};
    QTest::newRow("none") << QByteArrayList{} << true << QByteArrayList{} << QByteArrayList{};
}

void TestIotServerStorages::exportConfig()
{
    QFETCH(QByteArrayList, values);
    QFETCH(bool, ok);
    QFETCH(QByteArrayList, keys);
    QFETCH(QByteArrayList, read);
    Client c;
    QVERIFY(logIn(c));
    kit.server->script("storage_get_data_export", {}, values);
    // The map starts with an old entry that is in no row's expected keys, so the comparison also
    // proves that the call empties the map first, even when it then fails.
    QMap<QByteArray, QByteArray> config{{"old", "kept?"}};
    QCOMPARE(c.storages()->storageGetDataExport(devA, "t", QUuid(service1), config), ok);
    QCOMPARE(QByteArrayList(config.keys()), keys);
    QCOMPARE(QByteArrayList(config.values()), read);
}

void TestIotServerStorages::recordsOfLists()
{
    Client c;
    QVERIFY(logIn(c));
    IotServerStoragesCommands *s = c.storages();

    // The null id fails the call, but the id read before it stays in the list.
    kit.server->script("storage_get_data_export_list", {{service1}, {"{00000000-0000-0000-0000-000000000000}"}});
    QList<QUuid> ids;
    QVERIFY(!s->storageGetDataExportList(devA, "t", ids));
    QCOMPARE(ids, QList<QUuid>{QUuid(service1)});

    // The blank key name in the first record is skipped, leaving api_key and channel. The second
    // record, with nothing but blank names, is refused, so the call fails with one service read.
    kit.server->script("available_data_export_services",
                       {{service1, "thingspeak", "api_key", "", "channel"}, {service1, "empty", "", ""}});
    QList<DataExportServiceDescr> services;
    QVERIFY(!s->availableDataExportServices(services));
    QCOMPARE(services.size(), 1);
    QCOMPARE(services[0].configKeys, (QByteArrayList{"api_key", "channel"}));
    kit.server->script("available_data_export_services", {{"{00000000-0000-0000-0000-000000000000}", "x", "k"}});
    QVERIFY(!s->availableDataExportServices(services));
    kit.server->script("available_data_export_services", {{service1, "", "k"}});
    QVERIFY(!s->availableDataExportServices(services));
    // The list held a service after the first call, so being empty here shows that later calls
    // clear it before reading.
    QVERIFY(services.isEmpty());

    QList<QPair<QByteArray, QByteArray>> accounts;
    // A blank host or account is passed over without failing the call, so one of three records
    // remains. A record with too few values, as in the next script, does fail it.
    kit.server->script("cindermoor_list", {{"host", "a@b"}, {"", "c@d"}, {"h2", ""}});
    QVERIFY(s->cindermoorList(accounts));
    QCOMPARE(accounts.size(), 1);
    kit.server->script("cindermoor_list", {{"host", "a@b"}, {"one value"}});
    QVERIFY(!s->cindermoorList(accounts));

    QList<QUuid> sessions;
    QByteArrayList titles;
    // The second session has no title. The call fails, and what came before it is kept.
    kit.server->script("session_list", {{session1, "first"}, {session1}});
    QVERIFY(!s->listSessions(devA, "t", sessions, titles));
    QCOMPARE(titles, QByteArrayList{"first"});

    QMap<QByteArray, QByteArray> attrs;
    // The repeated key does not fail the call; the later value wins, so k reads "2". An empty
    // value, as for j, is accepted, unlike the empty name scripted next.
    kit.server->script("session_list_attrs", {{"k", "1"}, {"k", "2"}, {"j", ""}});
    QVERIFY(s->listSessionAttrs(devA, "t", QUuid(session1), attrs));
    QCOMPARE(attrs.value("k"), QByteArray("2"));
    kit.server->script("session_list_attrs", {{"", "1"}});
    QVERIFY(!s->listSessionAttrs(devA, "t", QUuid(session1), attrs));

    // An "ok" without a result value leaves the output alone.
    QUuid id(session1);
    kit.server->script("session_create", {});
    QVERIFY(!s->createSession(devA, "t", "title", id));
    QCOMPARE(id, QUuid(session1));
    kit.server->script("session_get_write_id", {}, {"not an id"});
    QVERIFY(!s->getSessionWriteId(devA, "t", id));
    QCOMPARE(id, QUuid(session1));
    // Unlike the ids above, the count does not keep its old value on failure: "12x" is not taken
    // as 12, and n goes from 5 to 0.
    quint64 n = 5;
    kit.server->script("get_samples_count", {}, {"12x"});
    QVERIFY(!s->getSamplesCount(devA, "t", n));
    QCOMPARE(n, quint64(0));
}

void TestIotServerStorages::secretsStayOutOfTheLog()
{
    Client c;
    QVERIFY(logIn(c));
    // Capturing starts after login, so the text holds just what the calls below log.
    MessageCapture capture;
    QVERIFY(c.storages()->storageAddDataExport(devA, "t", QUuid(service1), {{"api_key", "s3cr3t-put"}}));
    QVERIFY(c.storages()->cindermoorAuth("host", "me@x", "s3cr3t-pass"));
    QMap<QByteArray, QByteArray> config;
    // Reading the config back puts the secret in a reply as well, so both directions are covered,
    // and the comparison proves that the real value still reaches the caller.
    QVERIFY(c.storages()->storageGetDataExport(devA, "t", QUuid(service1), config));
    QCOMPARE(config.value("api_key"), QByteArray("s3cr3t-put"));
    // Without this check an empty capture would pass the next one.
    QVERIFY(capture.all().contains(QStringLiteral("storage_add_data_export")));
    QVERIFY2(!capture.all().contains(QStringLiteral("s3cr3t")), qPrintable(capture.all()));
}

void TestIotServerStorages::reconciliation()
{
    kit.server->storageRecords = {record(devA, "temp"), record(devB, "hum", "manual_sessions")};
    Client c;
    // The spies must exist before login, because the storages are created by the listing made
    // during it.
    QSignalSpy created(c.db, &IStoragesDatabase::storageCreated);
    QSignalSpy removed(c.db, &IStoragesDatabase::storageRemoved);
    QVERIFY(logIn(c));
    QCOMPARE(created.count(), 2);
    ISensorStorage *temp = c.db->storage({QUuid(devA), "temp"});
    QVERIFY(temp);
    QCOMPARE(temp->deviceName(), QByteArray("lamp"));
    QCOMPARE(temp->effectiveValueType().toString(), QByteArray("f32_sv_gt"));
    QList<StorageId> ids;
    QByteArrayList names;
    QVERIFY(c.db->listStoragesWithNames(ids, names));
    QCOMPARE(ids.size(), 2);
    QCOMPARE(names, (QByteArrayList{"lamp", "lamp"}));

    // A new listing keeps the held object of a storage still listed and drops the others.
    QPointer<ISensorStorage> hum = c.db->storage({QUuid(devB), "hum"});
    kit.server->storageRecords = {record(devA, "temp")};
    created.clear();
    kit.server->dropClients();
    // The client learns of the drop through the event loop. Logging in again before it has noticed
    // would not test a new link.
    QTRY_VERIFY_WITH_TIMEOUT(!c.connection.isConnected(), 30000);
    QVERIFY(logIn(c));
    QCOMPARE(created.count(), 0);
    QCOMPARE(removed.count(), 1);
    // The pointer itself must be the same, since callers may still hold it; an equal storage in a
    // new object would not do.
    QCOMPARE(c.db->storage({QUuid(devA), "temp"}), temp);
    QVERIFY(!c.db->hasStorage({QUuid(devB), "hum"}));
    // Dropped objects go later, as those a notice removes.
    QVERIFY(hum);
    QTRY_VERIFY_WITH_TIMEOUT(!hum, 20000);

    // An empty listing that succeeded removes everything.
    kit.server->storageRecords.clear();
    kit.server->dropClients();
    QTRY_VERIFY_WITH_TIMEOUT(!c.connection.isConnected(), 30000);
    QVERIFY(logIn(c));
    QVERIFY(!c.db->hasStorage({QUuid(devA), "temp"}));
}

void TestIotServerStorages::failedListingKeepsStorages()
{
    kit.server->storageRecords = {record(devA, "temp"), record(devB, "hum")};
    Client c;
    QVERIFY(logIn(c));
    QCOMPARE(c.db->hasStorage({QUuid(devA), "temp"}), true);
    QSignalSpy removed(c.db, &IStoragesDatabase::storageRemoved);
    // Login succeeds although the listing is refused. A refused listing says nothing about which
    // storages exist, so it must not be taken for an empty one, which would remove both.
    kit.server->scriptError("list_storages", {"busy"});
    kit.server->dropClients();
    QTRY_VERIFY_WITH_TIMEOUT(!c.connection.isConnected(), 30000);
    QVERIFY(logIn(c));
    QCOMPARE(removed.count(), 0);
    QList<StorageId> ids;
    QVERIFY(c.db->listStorages(ids));
    QCOMPARE(ids.size(), 2);
}

void TestIotServerStorages::linkDroppedDuringListing()
{
    kit.server->storageRecords = {record(devA, "temp")};
    Client c;
    QVERIFY(logIn(c));
    // The interrupted listing names storages other than the held one, so applying even part of it
    // would show: x would be created, or temp removed.
    kit.server->script("list_storages", {record(devB, "x"), record(devB, "y")});
    kit.server->dropLinkOn("list_storages", 1);
    kit.server->dropClients();
    QTRY_VERIFY_WITH_TIMEOUT(!c.connection.isConnected(), 30000);
    QSignalSpy removed(c.db, &IStoragesDatabase::storageRemoved);
    QSignalSpy created(c.db, &IStoragesDatabase::storageCreated);
    QSignalSpy disconnected(&c.connection, &IotServerConnection::disconnected);
    // The steps are made one by one rather than through logIn(), because the link goes down in the
    // course of this login.
    IotServerTestKit::link(c.connection, *kit.server);
    c.connection.authenticate("alice", "secret");
    QTRY_VERIFY_WITH_TIMEOUT(!c.connection.isConnected(), 30000);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(created.count(), 0);
    QVERIFY(c.db->hasStorage({QUuid(devA), "temp"}));
}

void TestIotServerStorages::notices()
{
    Client c;
    QVERIFY(logIn(c));
    QSignalSpy created(c.db, &IStoragesDatabase::storageCreated);
    QSignalSpy removed(c.db, &IStoragesDatabase::storageRemoved);
    kit.server->sendStorageCreated(record(devA, "temp"));
    QTRY_COMPARE_WITH_TIMEOUT(created.count(), 1, 20000);
    ISensorStorage *held = c.db->storage({QUuid(devA), "temp"});
    // A notice for a held key changes nothing; a bad one adds nothing.
    QByteArrayList again = record(devA, "temp", "memory");
    kit.server->sendStorageCreated(again);
    QByteArrayList bad = record(devB, "x");
    bad[5] = "weekly";
    kit.server->sendStorageCreated(bad);
    // A good record sent last works as a marker. Notices are handled in order, so once y is
    // counted the repeated and the bad one have been handled too, and a total of 2 shows that
    // neither created anything.
    kit.server->sendStorageCreated(record(devB, "y"));
    QTRY_COMPARE_WITH_TIMEOUT(created.count(), 2, 20000);
    QCOMPARE(c.db->storage({QUuid(devA), "temp"}), held);
    QCOMPARE(held->storeMode(), int(SensorStorageTypes::CONTINUOUS));
    QVERIFY(!c.db->hasStorage({QUuid(devB), "x"}));

    QPointer<ISensorStorage> watched = held;
    bool usableInSignal = false;
    // Listeners may still use the object while the signal runs: the sensor name is read inside the
    // slot, and the object goes later, once the event loop gets to it.
    connect(c.db, &IStoragesDatabase::storageRemoved, this, [&](const StorageId &) {
        usableInSignal = watched && watched->sensor().name == "temp";
    });
    kit.server->sendStorageRemoved(devA, "temp");
    QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, 20000);
    QVERIFY(usableInSignal);
    QVERIFY(!c.db->hasStorage({QUuid(devA), "temp"}));
    QTRY_VERIFY_WITH_TIMEOUT(!watched, 20000);
    kit.server->sendStorageRemoved(devA, "never held");
    // A marker again: when it arrives, the removal notice for a key that was not held has been
    // handled without a signal.
    kit.server->sendStorageCreated(record(devA, "marker"));
    QTRY_COMPARE_WITH_TIMEOUT(created.count(), 3, 20000);
    QCOMPARE(removed.count(), 1);
}

void TestIotServerStorages::sessionAndPlainStorages()
{
    kit.server->storageRecords = {record(devA, "auto", "auto_sessions"), record(devA, "lastn", "last_n_values"),
                                  record(devA, "mem", "memory")};
    Client c;
    QVERIFY(logIn(c));
    // The store mode decides the class: the session interface is there for auto_sessions and
    // absent for last_n_values and memory.
    auto *sessions = dynamic_cast<ISessionSensorStorage *>(c.db->storage({QUuid(devA), "auto"}));
    QVERIFY(sessions);
    QVERIFY(!dynamic_cast<ISessionSensorStorage *>(c.db->storage({QUuid(devA), "lastn"})));
    QVERIFY(!dynamic_cast<ISessionSensorStorage *>(c.db->storage({QUuid(devA), "mem"})));

    // Nothing but open works before the storage is opened; attributes do.
    QList<QUuid> ids{QUuid(session1)};
    QByteArrayList titles{"x"};
    QVERIFY(!sessions->listSessions(ids, titles));
    QVERIFY(ids.isEmpty() && titles.isEmpty());
    sessions->setAttribute("color", "red");
    QCOMPARE(sessions->getAttribute("color"), QByteArray("red"));
    QVERIFY(sessions->getAttribute("missing").isEmpty());

    QVERIFY(sessions->open());
    QCOMPARE(kit.server->lastReceived("subscribe").args.mid(1), (QByteArrayList{devA, "auto"}));
    // The server's values are keyed by device, sensor and, for a session storage, session id,
    // joined with "|"; the plain storage further down leaves the last part out.
    kit.server->binaryValues.insert(devA + "|auto|" + session1, {binValue(1, 1), binValue(2, 2)});
    kit.server->clearReceived();
    // Opening a session sends nothing, and until a read session is set the count is 0 without
    // asking the server. The empty received list proves both.
    QVERIFY(sessions->openSession(QUuid(session1)));
    QVERIFY(sessions->isSessionOpened(QUuid()));
    QCOMPARE(sessions->sampleCount(), quint64(0));
    QVERIFY(kit.server->received().isEmpty());
    QVERIFY(sessions->setReadSession(QUuid(session1)));
    QCOMPARE(sessions->sampleCount(), quint64(2));
    // The caller owns the sample returned, hence the unique_ptr. Indexes start at 0, so index 1 is
    // the value stamped 2.
    std::unique_ptr<SensorValue> second(sessions->sampleAt(1));
    QVERIFY(second);
    QCOMPARE(second->timestamp(), qint64(2));
    PagedPointerArray<SensorValue> out;
    QVERIFY(sessions->readSamples(QUuid(session1), 0, 10, 1, out));
    QCOMPARE(out.count(), quint64(2));
    QVERIFY(!sessions->writeSample(second.get()));

    kit.server->script("session_get_write_id", {}, {session1});
    QVERIFY(sessions->hasWriteSession());
    QCOMPARE(sessions->writeSessionId(), QUuid(session1));

    sessions->removeDataExport(QUuid(service1));
    QCOMPARE(kit.server->lastReceived("storage_add_data_export").args.mid(1),
             (QByteArrayList{devA, "auto", service1}));
    sessions->addDataExport(QUuid(service1), {{"k", "v"}});
    QVERIFY(sessions->hasDataExport(QUuid(service1)));
    QCOMPARE(sessions->getDataExport(QUuid(service1)).value("k"), QByteArray("v"));
    QVERIFY(sessions->getDataExport(QUuid(session1)).isEmpty());

    ISensorStorage *lastN = c.db->storage({QUuid(devA), "lastn"});
    kit.server->binaryValues.insert(devA + "|lastn", {binValue(5, 5)});
    QCOMPARE(lastN->sampleCount(), quint64(0));
    QVERIFY(lastN->open());
    QCOMPARE(lastN->sampleCount(), quint64(1));
    QVERIFY(!lastN->writeSample(second.get()));
    lastN->close();
    QVERIFY(!lastN->isOpened());
    QCOMPARE(kit.server->lastReceived("unsubscribe").args.mid(1), (QByteArrayList{devA, "lastn"}));
}

void TestIotServerStorages::disconnectionClosesStorages()
{
    kit.server->storageRecords = {record(devA, "temp"), record(devA, "auto", "auto_sessions")};
    kit.server->binaryValues.insert(devA + "|temp", {binValue(1, 1)});
    Client c;
    QVERIFY(logIn(c));
    ISensorStorage *temp = c.db->storage({QUuid(devA), "temp"});
    ISensorStorage *autoStorage = c.db->storage({QUuid(devA), "auto"});
    QVERIFY(temp->open());
    QVERIFY(autoStorage->open());
    QCOMPARE(temp->sampleCount(), quint64(1));
    kit.server->dropClients();
    QTRY_VERIFY_WITH_TIMEOUT(!c.connection.isConnected(), 30000);
    // The storages close by themselves when the link goes: the count falls from 1 to 0 and reads
    // fail, though the objects stay valid.
    QVERIFY(!temp->isOpened());
    QVERIFY(!autoStorage->isOpened());
    QCOMPARE(temp->sampleCount(), quint64(0));
    PagedPointerArray<SensorValue> out;
    QVERIFY(!temp->readSamples(0, 1, 1, out));
    // A new link lists again without reopening.
    QVERIFY(logIn(c));
    QCOMPARE(c.db->storage({QUuid(devA), "temp"}), temp);
    QVERIFY(!temp->isOpened());
    // Opening again is left to the caller, who still holds the same pointer; after that the
    // samples can be read as before.
    QVERIFY(temp->open());
    QVERIFY(temp->readSamples(0, 1, 1, out));
    QCOMPARE(out.count(), quint64(1));
}

void TestIotServerStorages::createStorage()
{
    kit.server->deviceNames.insert(devA, "lamp");
    Client c;
    QVERIFY(logIn(c));
    SensorDef sensor;
    sensor.name = "temp";
    sensor.type.fromString("f32_sv");
    QSignalSpy created(c.db, &IStoragesDatabase::storageCreated);
    // The device name passed in is not used: the new storage is called "lamp", the name the server
    // has for devA. The limit of 50 is sent because the mode is last_n_values.
    ISensorStorage *s = c.db->createStorage(QUuid(devA), "ignored", SensorStorageTypes::LAST_N_VALUES, sensor,
                                            SensorStorageTypes::ADD_GLOBAL_TIME, 50, true);
    QVERIFY(s);
    QCOMPARE(created.count(), 1);
    QCOMPARE(s->deviceName(), QByteArray("lamp"));
    QCOMPARE(kit.server->lastReceived("add_storage").args.mid(1),
             (QByteArrayList{devA, "temp", "last_n_values", "add_global_time", "50"}));

    // Without the notice by the time of the reply, null; the storage arrives later.
    kit.server->announceNewStorages = false;
    sensor.name = "hum";
    QVERIFY(!c.db->createStorage(QUuid(devA), "", 1, sensor, 1, 0, false));
    // The server did record the storage it kept quiet about, so sending its last record is the
    // missing notice.
    kit.server->sendStorageCreated(kit.server->storageRecords.last());
    QTRY_COMPARE_WITH_TIMEOUT(created.count(), 2, 20000);

    // Refused, or the link lost during the call: null, nothing held changes.
    kit.server->scriptError("add_storage", {"no rights"});
    sensor.name = "refused";
    QVERIFY(!c.db->createStorage(QUuid(devA), "", 1, sensor, 1, 0, false));
    kit.server->unscript("add_storage");
    kit.server->dropLinkOn("add_storage");
    sensor.name = "dropped";
    QVERIFY(!c.db->createStorage(QUuid(devA), "", 1, sensor, 1, 0, false));
    QList<StorageId> ids;
    c.db->listStorages(ids);
    // The two are temp and hum; neither the refused storage nor the one cut off by the dropped
    // link was added.
    QCOMPARE(ids.size(), 2);

    QVERIFY(!c.db->removeStorage({QUuid(devA), "temp"}));   // the link is down
    kit.server->clearDropLink();
    QVERIFY(logIn(c));
    QSignalSpy removed(c.db, &IStoragesDatabase::storageRemoved);
    QVERIFY(c.db->removeStorage({QUuid(devA), "temp"}));
    QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, 20000);
    QVERIFY(!c.db->hasStorage({QUuid(devA), "temp"}));
}

void TestIotServerStorages::liveValues()
{
    kit.server->storageRecords = {record(devA, "temp")};
    Client c;
    QVERIFY(logIn(c));
    ISensorStorage *temp = c.db->storage({QUuid(devA), "temp"});
    QList<QPair<qint64, double>> seen;
    connect(temp, &ISensorStorage::newValueWritten, this, [&seen](const SensorValue *v) {
        // The numbers are copied out inside the slot, so the test does not depend on how long the
        // value behind the pointer lives.
        seen.append({v->timestamp(), v->elementToDouble(0, 0)});
    });
    QVERIFY(temp->open());
    kit.server->sendMeas(devA, "temp", {"1000", "2.5"});
    kit.server->sendMeas(devA, "temp", {"1001"});            // does not read: dropped
    kit.server->sendMeas(devA, "other", {"1002", "1"});      // no such storage
    kit.server->sendMeas(devA, "temp", {"1003", "x"});
    // Sent last, so its arrival shows that the three before it were handled. The final list is
    // then exactly the values stamped 1000 and 1004, in that order.
    kit.server->sendMeas(devA, "temp", {"1004", "-1"});
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 2, 20000);
    QCOMPARE(seen[0], qMakePair(qint64(1000), 2.5));
    QCOMPARE(seen[1], qMakePair(qint64(1004), -1.0));
}

void TestIotServerStorages::destroyedStorageDoesNotWait()
{
    kit.server->storageRecords = {record(devA, "temp"), record(devA, "auto", "auto_sessions")};
    Client c;
    QVERIFY(logIn(c));
    QVERIFY(c.db->storage({QUuid(devA), "temp"})->open());
    QVERIFY(c.db->storage({QUuid(devA), "auto"})->open());
    // With the server giving no replies, a destructor that waited for the answer to its
    // unsubscribe would have to run an event loop or block.
    kit.server->setSilent(true);
    kit.server->clearReceived();
    // No nested event loop runs while the storages go: a queued call stays queued.
    bool ran = false;
    // A zero timer fires as soon as any event loop runs, so the flag reveals a nested loop inside
    // the delete.
    QTimer::singleShot(0, this, [&ran]() { ran = true; });
    delete c.db;
    c.db = nullptr;
    QVERIFY(!ran);
    // Both unsubscribe messages still reach the server, once this wait lets the event loop run.
    QTRY_COMPARE_WITH_TIMEOUT(kit.server->receivedWithTitle("unsubscribe").size(), 2, 20000);
    QCOMPARE(kit.server->receivedWithTitle("unsubscribe")[0].args.mid(1), (QByteArrayList{devA, "temp"}));
}

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included here,
// after the class, for the test to link.
QTEST_MAIN(TestIotServerStorages)
#include "tst_iotserverstorages.moc"
