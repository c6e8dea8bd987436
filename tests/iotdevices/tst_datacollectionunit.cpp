/*
 * Tests the path of a measurement from a device message through a DataCollectionUnit into a
 * storage and out to the export services, as well as the LocalDataCollectionUnits that create and
 * drop such units. The earlier tests inject messages straight into a ScriptedDevice; the later
 * ones run a PtyFirmware and let a LocalDevicesSource identify its port. A UDP socket on the
 * loopback address plays the agent, and a fake HTTP service takes the posts. init and cleanup give
 * every test its own folder and database, while the socket and the log capture live through the
 * whole run.
 */
#include "datacollectionunit.h"
#include "exporttestkit.h"
#include "fsstoragesdatabase.h"
#include "iottiming.h"
#include "localdevicessource.h"
#include "messagecapture.h"
#include "ptyfirmware.h"
#include "scripteddevice.h"
#include "sensordatatranslator.h"
#include "sessionstorage.h"

#include <QJsonArray>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

using namespace SensorStorageTypes;

namespace {

const QByteArray deviceIdText = "{a1b2c3d4-0000-4000-8000-0000000000cc}";
const QUuid deviceId(deviceIdText.constData());
// Milliseconds, used as an upper bound for a single wait. The waits end as soon as their condition
// holds, so a passing test does not spend this time.
const int wait = 60000;
const QByteArray apiKey = "WRITEKEY77C1";

// The name has to equal the first argument of a measurement, case included, or the unit under test
// drops the value.
SensorDef sensorOf(const QByteArray &type, const QByteArray &name = "temp")
{
    SensorDef sensor;
    sensor.name = name;
    sensor.title = "Temperature";
    sensor.type.fromString(type);
    return sensor;
}

// A message line as the firmware writes it, for its "send" command.
QByteArray sendCommand(const QByteArrayList &fields)
{
    QByteArray line;
    for (int i = 0; i < fields.size(); ++i) {
        if (i)
            line += '|';
        // Separators and control bytes inside a field are escaped so that they cannot be taken for
        // the field separator or the end of the line. The 16 bytes of binaryOf(20, -1) hold seven
        // zero bytes, so they grow to 23 characters here.
        for (const char c : fields.at(i)) {
            switch (c) {
            case '\\': line += "\\\\"; break;
            case '|': line += "\\|"; break;
            case '\n': line += "\\n"; break;
            case '\0': line += "\\0"; break;
            default: line += c;
            }
        }
    }
    // Hex lets a line with its own newline travel inside one command. The fields meas, hum and 9
    // give "meas|hum|9" plus a newline, sent as 6d6561737c68756d7c390a.
    return "send " + (line + '\n').toHex();
}

// Builds the payload of a "measb" message for a sensor of two 64-bit numbers: 16 bytes, each
// number little-endian whatever the host. For 7 and -8 that is 07 and seven 00, then F8 and seven
// FF.
QByteArray binaryOf(qint64 a, qint64 b)
{
    QByteArray data(16, '\0');
    qToLittleEndian(a, data.data());
    qToLittleEndian(b, data.data() + 8);
    return data;
}

} // namespace

// Qt Test runs the private slots as tests in the order of declaration, apart from the four set-up
// and clean-up slots and the _data slot, which feeds rows to its namesake. init and cleanup also
// run around each row, so rows share no stored samples.
class TestDataCollectionUnit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void deviceMessages_data();
    void deviceMessages();
    void failedWriteStillExportsAndSaysSo();
    void manualSessionsWaitForAStartedSession();
    void autoSessionPerAppearance();
    void rebindingKeepsTheSession();
    void unitsFollowDevicesAndStorages();
    void endToEnd();
    void thousandValuesASecond();

private:
    ISensorStorage *createStorage(int mode, const SensorDef &sensor, const QUuid &id = deviceId);
    QByteArrayList datagramsUntil(const QByteArray &marker);

    ExportTestKit m_kit;
    // Holds the files of m_db, so it has to outlive the database.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<FSStoragesDatabase> m_db;
    // Stands in for the agent. It stays bound for the whole run, so datagrams of one test can
    // still be queued when the next one starts.
    QUdpSocket m_agent;
    std::unique_ptr<MessageCapture> m_capture;
    // Log lines of all finished tests, gathered by cleanup and searched once in cleanupTestCase.
    QStringList m_wholeLog;
};

void TestDataCollectionUnit::initTestCase()
{
    QVERIFY2(m_kit.create(), qPrintable(m_kit.ca.errorString()));
    // Port 0 lets the system pick a free port; init passes the chosen one on through the settings.
    QVERIFY(m_agent.bind(QHostAddress(QHostAddress::LocalHost), 0));
    m_capture.reset(new MessageCapture);
}

void TestDataCollectionUnit::init()
{
    // This setting and the export settings below are static, so they would leak into later tests
    // if cleanup did not put them back.
    IotTiming::setSyncPeriod(500);
    m_folder.reset(new QTemporaryDir);
    m_db.reset(new FSStoragesDatabase);
    QVERIFY(m_db->open(m_folder->path()));
    IotExportSettings settings;
    settings.agentPort = m_agent.localPort();
    IotExportSettings::setCurrent(settings);
    // Late datagrams of the previous test would otherwise show up as unexpected values in
    // datagramsUntil.
    while (m_agent.hasPendingDatagrams())
        m_agent.receiveDatagram();
}

void TestDataCollectionUnit::cleanup()
{
    // The database goes before the folder, since QTemporaryDir deletes the directory that the
    // database was opened on.
    m_db.reset();
    m_folder.reset();
    IotExportSettings::reset();
    IotTiming::setSyncPeriod(IotTiming::defaultSyncPeriod);
    // Lines are saved before the capture is emptied, which keeps them for the search in
    // cleanupTestCase.
    m_wholeLog += m_capture->lines();
    m_capture->clear();
}

void TestDataCollectionUnit::cleanupTestCase()
{
    // The check sits at the end so that it covers the log of every test: neither the API key nor
    // the password or token of the kit may appear in it.
    const QString log = m_wholeLog.join(QLatin1Char('\n'));
    QVERIFY(!log.contains(QString::fromLatin1(apiKey)));
    QVERIFY(!log.contains(QLatin1String(ExportTestKit::password)));
    QVERIFY(!log.contains(QLatin1String(ExportTestKit::token)));
    m_capture.reset();
}

ISensorStorage *TestDataCollectionUnit::createStorage(int mode, const SensorDef &sensor,
                                                      const QUuid &id)
{
    // Tests use the returned pointer while m_db is alive and do not delete it. The name "lamp"
    // matches the one the devices are given.
    return m_db->createStorage(id, "lamp", mode, sensor, DONT_TOUCH, 10, false);
}

// Collects the "v" texts that reach the agent before the marker, leaving the marker itself out. An
// empty result therefore means that the marker came first, not that nothing came.
QByteArrayList TestDataCollectionUnit::datagramsUntil(const QByteArray &marker)
{
    QByteArrayList values;
    // Queued datagrams are read at once; the timeout applies anew to each wait for the next one,
    // not to the whole loop.
    while (m_agent.hasPendingDatagrams() || m_agent.waitForReadyRead(wait)) {
        const QByteArray v = QJsonDocument::fromJson(m_agent.receiveDatagram().data())
                                 .object().value("v").toString().toUtf8();
        if (v == marker)
            return values;
        values.append(v);
    }
    // On a timeout this entry makes the list differ from what the caller expects, so a lost marker
    // cannot pass for an empty list.
    values.append("<no marker>");
    return values;
}

void TestDataCollectionUnit::deviceMessages_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<QByteArray>("written");   // the agent's text of the value; empty: dropped
    // The first argument names the sensor and the rest are the elements, here two for s64_d2_sv.
    // The agent gets the elements joined by a space.
    QTest::newRow("meas") << QByteArray("s64_d2_sv") << QByteArray("meas")
                          << QByteArrayList{"temp", "1", "-2"} << QByteArray("1 -2");
    QTest::newRow("meas without arguments") << QByteArray("s64_d2_sv") << QByteArray("meas")
                                            << QByteArrayList{} << QByteArray();
    QTest::newRow("meas with the name alone") << QByteArray("s64_d2_sv") << QByteArray("meas")
                                              << QByteArrayList{"temp"} << QByteArray();
    QTest::newRow("too few") << QByteArray("s64_d2_sv") << QByteArray("meas")
                             << QByteArrayList{"temp", "1"} << QByteArray();
    QTest::newRow("too many") << QByteArray("s64_d2_sv") << QByteArray("meas")
                              << QByteArrayList{"temp", "1", "2", "3"} << QByteArray();
    QTest::newRow("not a number") << QByteArray("s64_d2_sv") << QByteArray("meas")
                                  << QByteArrayList{"temp", "1", "2x"} << QByteArray();
    QTest::newRow("another sensor") << QByteArray("s64_d2_sv") << QByteArray("meas")
                                    << QByteArrayList{"hum", "1", "2"} << QByteArray();
    QTest::newRow("name in other case") << QByteArray("s64_d2_sv") << QByteArray("meas")
                                        << QByteArrayList{"Temp", "1", "2"} << QByteArray();
    QTest::newRow("measb") << QByteArray("s64_d2_sv") << QByteArray("measb")
                           << QByteArrayList{"temp", binaryOf(7, -8)} << QByteArray("7 -8");
    // One byte short of the 16 that two 64-bit numbers take.
    QTest::newRow("measb of the wrong size") << QByteArray("s64_d2_sv") << QByteArray("measb")
        << QByteArrayList{"temp", binaryOf(7, -8).left(15)} << QByteArray();
    QTest::newRow("measb one argument") << QByteArray("s64_d2_sv") << QByteArray("measb")
                                        << QByteArrayList{"temp"} << QByteArray();
    QTest::newRow("measb three arguments") << QByteArray("s64_d2_sv") << QByteArray("measb")
        << QByteArrayList{"temp", binaryOf(7, -8), "x"} << QByteArray();
    QTest::newRow("measb of another sensor") << QByteArray("s64_d2_sv") << QByteArray("measb")
        << QByteArrayList{"hum", binaryOf(7, -8)} << QByteArray();
    // The binary form is refused for a text sensor even though the sensor name matches.
    QTest::newRow("measb of a text sensor") << QByteArray("txt") << QByteArray("measb")
                                            << QByteArrayList{"temp", "abc"} << QByteArray();
    // The separator, the newline and the quotes must come out of storage and export unchanged.
    QTest::newRow("text") << QByteArray("txt") << QByteArray("meas")
                          << QByteArrayList{"temp", "a|b\n\"c\""} << QByteArray("a|b\n\"c\"");
    QTest::newRow("other title") << QByteArray("s64_d2_sv") << QByteArray("info")
                                 << QByteArrayList{"temp", "1", "2"} << QByteArray();
}

void TestDataCollectionUnit::deviceMessages()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, title);
    QFETCH(QByteArrayList, args);
    QFETCH(QByteArray, written);
    ScriptedDevice device;
    device.resetIdentification(deviceId, "lamp");
    ISensorStorage *storage = createStorage(CONTINUOUS, sensorOf(type));
    QVERIFY(storage);
    // The export is added before the unit is built, so the unit has it from the start and needs no
    // rebuildTranslators call.
    storage->addDataExport(ISensorDataTranslator::iotkitAgentServiceId, {{"sensor_name", "t"}});
    DataCollectionUnit unit(&device, storage);
    QSignalSpy info(&unit, &DataCollectionUnit::infoMessage);
    QSignalSpy errors(&unit, &DataCollectionUnit::errorMessage);
    device.inject(Message(title, args));
    // A dropped message leaves no trace to wait for, so a valid measurement follows each tested
    // one. Once it arrives, the earlier message has been dealt with. The marker must differ from
    // every value in the rows, and it splits into two arguments for the number sensor but one for
    // the text sensor.
    const QByteArray marker = type == "txt" ? QByteArray("marker") : QByteArray("99 99");
    device.inject(Message("meas", QByteArrayList{"temp"} + marker.split(' ')));

    const QByteArrayList exported = datagramsUntil(marker);
    QCOMPARE(exported, written.isEmpty() ? QByteArrayList{} : QByteArrayList{written});
    // The marker is always stored, so a dropped row leaves 1 sample and an accepted row leaves 2.
    const quint64 count = written.isEmpty() ? 1 : 2;
    QCOMPARE(storage->sampleCount(), count);
    QCOMPARE(quint64(info.size()), count);
    // A malformed or foreign message is ignored quietly; it does not count as an error.
    QCOMPARE(errors.size(), 0);
    if (!written.isEmpty()) {
        // The tested value was injected before the marker, so it is sample 0. The caller owns the
        // object that sampleAt returns.
        std::unique_ptr<SensorValue> first(storage->sampleAt(0));
        QCOMPARE(first->elementsAsText().join(' '), written);
        QCOMPARE(info.first().at(0).toByteArray(),
                 "SENSOR VALUE WRITTEN: " + deviceIdText + "|temp|" + first->toMessageArgs().join('|'));
    }
}

void TestDataCollectionUnit::failedWriteStillExportsAndSaysSo()
{
    ScriptedDevice device;
    device.resetIdentification(deviceId, "lamp");
    ISensorStorage *storage = createStorage(CONTINUOUS, sensorOf("s64_d2_sv"));
    storage->addDataExport(ISensorDataTranslator::iotkitAgentServiceId, {{"sensor_name", "t"}});
    DataCollectionUnit unit(&device, storage);
    QSignalSpy info(&unit, &DataCollectionUnit::infoMessage);
    QSignalSpy errors(&unit, &DataCollectionUnit::errorMessage);
    // Closing the storage behind the unit's back makes the next write fail while the device and
    // the export keep working.
    storage->close();
    device.inject(Message("meas", {"temp", "5", "6"}));
    QCOMPARE(info.size(), 0);
    QCOMPARE(errors.size(), 1);
    const QByteArray line = errors.first().at(0).toByteArray();
    QVERIFY2(line.contains(deviceIdText + "|temp") && line.contains("lamp"), line.constData());
    // The failed value is itself the marker here: the empty list shows that it was exported, and
    // as the first datagram.
    QCOMPARE(datagramsUntil("5 6"), QByteArrayList{});
    // The storage has to be open again before its count can show that nothing was written.
    QVERIFY(storage->open());
    QCOMPARE(storage->sampleCount(), quint64(0));
}

void TestDataCollectionUnit::manualSessionsWaitForAStartedSession()
{
    ScriptedDevice device;
    device.resetIdentification(deviceId, "lamp");
    // The static_cast relies on the session mode passed to createStorage. A null result stays
    // null, so the check that follows still works.
    auto *storage = static_cast<ISessionSensorStorage *>(
        createStorage(MANUAL_SESSIONS, sensorOf("s64_d2_sv")));
    QVERIFY(storage);
    storage->addDataExport(ISensorDataTranslator::iotkitAgentServiceId, {{"sensor_name", "t"}});
    std::unique_ptr<DataCollectionUnit> unit(new DataCollectionUnit(&device, storage));
    QSignalSpy info(unit.get(), &DataCollectionUnit::infoMessage);
    // No session is started yet, so this value must be neither reported nor exported. The agent's
    // list below would contain "1 1" if it were.
    device.inject(Message("meas", {"temp", "1", "1"}));
    QCOMPARE(info.size(), 0);
    QUuid session;
    QVERIFY(storage->createSession("by hand", session));
    QVERIFY(storage->startSession(session));
    device.inject(Message("meas", {"temp", "2", "2"}));
    QCOMPARE(info.size(), 1);
    QCOMPARE(datagramsUntil("2 2"), QByteArrayList{});
    QCOMPARE(storage->sampleCount(session), quint64(1));
    // The unit ends a session started by hand, too.
    unit.reset();
    QVERIFY(!storage->hasWriteSession());
}

void TestDataCollectionUnit::autoSessionPerAppearance()
{
    ScriptedDevice device;
    device.resetIdentification(deviceId, "lamp");
    auto *storage = static_cast<ISessionSensorStorage *>(
        createStorage(AUTO_SESSIONS, sensorOf("s64_d2_sv")));
    QVERIFY(storage);
    for (int appearance = 1; appearance <= 2; ++appearance) {
        // The session title holds whole seconds, so a unit made at 12:00:05.700 is titled
        // 12:00:05, earlier than its creation. The second taken off here and the one in the
        // comparison leave room for that.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        std::unique_ptr<DataCollectionUnit> unit(new DataCollectionUnit(&device, storage));
        QVERIFY(storage->hasWriteSession());
        QList<QUuid> ids;
        QByteArrayList titles;
        QVERIFY(storage->listSessions(ids, titles));
        // The session of the first unit stays listed after its end, so the second appearance finds
        // two.
        QCOMPARE(ids.size(), appearance);
        // The title is looked up through the id because both lists share their order, and nothing
        // is assumed about where the new session stands.
        const QByteArray title = titles.at(ids.indexOf(storage->writeSessionId()));
        const QDateTime made = QDateTime::fromString(QString::fromUtf8(title),
                                                     QStringLiteral("yyyy.MM.dd hh:mm:ss"));
        QVERIFY2(made.isValid() && made >= before.addSecs(-1)
                     && made <= QDateTime::currentDateTime(), title.constData());
        device.inject(Message("meas", {"temp", "1", "2"}));
        QCOMPARE(storage->sampleCount(storage->writeSessionId()), quint64(1));
        // Destroying the unit ends its session; the next round then has to open a new one.
        unit.reset();
        QVERIFY(!storage->hasWriteSession());
    }
}

void TestDataCollectionUnit::rebindingKeepsTheSession()
{
    ScriptedDevice device;
    device.resetIdentification(deviceId, "lamp");
    auto *storage = static_cast<ISessionSensorStorage *>(
        createStorage(AUTO_SESSIONS, sensorOf("s64_d2_sv")));
    LocalDevicesSource source;
    DataCollectionUnit unit(&device, storage);
    const QUuid session = storage->writeSessionId();
    QCOMPARE(unit.translators().size(), 0);
    storage->addDataExport(ISensorDataTranslator::iotkitAgentServiceId, {{"sensor_name", "t"}});
    // A service id made at random matches no known translator, so two exports give one translator.
    storage->addDataExport(QUuid::createUuid(), {{"x", "y"}});
    unit.rebuildTranslators();
    QCOMPARE(unit.translators().size(), 1);
    // Rebuilding the translators must not end the running session and start another, which would
    // split one appearance in two.
    QCOMPARE(storage->writeSessionId(), session);
    device.inject(Message("meas", {"temp", "3", "4"}));
    QCOMPARE(datagramsUntil("3 4"), QByteArrayList{});
}

void TestDataCollectionUnit::unitsFollowDevicesAndStorages()
{
    QTemporaryDir ptyFolder;
    PtyFirmware firmware(ptyFolder.path());
    QJsonObject config = PtyFirmware::deviceConfig(deviceIdText, "lamp");
    // The firmware declares two sensors, but only temp has a storage so far, and a unit needs
    // both. The declared type s64_d2 goes with the stored type s64_d2_sv.
    config.insert("sensors", R"({"sl": [{"n": "temp", "t": "s64_d2"}, {"n": "hum", "t": "u8"}]})");
    QVERIFY2(firmware.start(config), qPrintable(firmware.errorString()));
    QVERIFY(createStorage(CONTINUOUS, sensorOf("s64_d2_sv")));
    const StorageId temp{deviceId, "temp"}, hum{deviceId, "hum"};

    LocalDevicesSource source;
    // Declared after source and therefore destroyed first, while the source it was given still
    // exists.
    LocalDataCollectionUnits units(&source, m_db.get());
    QSignalSpy info(&units, &LocalDataCollectionUnits::infoMessage);
    QVERIFY(source.identifyTty(firmware.portName().toUtf8()));
    QCOMPARE(units.unitKeys(), QList<StorageId>{temp});
    DataCollectionUnit *first = units.unit(temp);
    // Identified again: the unit stays.
    units.onDeviceIdentified(deviceId);
    // The same pointer proves that the unit was kept, not replaced by an equal one; a new unit
    // would also mean a new session for storages that open one automatically.
    QCOMPARE(units.unit(temp), first);
    // The units of an identification report to nobody.
    firmware.command(sendCommand({"meas", "temp", "1", "2"}));
    QTRY_COMPARE_WITH_TIMEOUT(m_db->storage(temp)->sampleCount(), quint64(1), wait);
    QCOMPARE(info.size(), 0);

    // A storage made for the present device gets a unit that reports.
    QVERIFY(createStorage(CONTINUOUS, sensorOf("u8", "hum")));
    // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
    QCOMPARE(units.unitKeys(), (QList<StorageId>{hum, temp}));
    firmware.command(sendCommand({"meas", "hum", "9"}));
    QTRY_COMPARE_WITH_TIMEOUT(info.size(), 1, wait);
    QVERIFY(info.first().at(0).toByteArray().endsWith("|hum|9"));

    QVERIFY(m_db->removeStorage(hum));
    QCOMPARE(units.unitKeys(), QList<StorageId>{temp});
    units.clear();
    QVERIFY(units.unitKeys().isEmpty());
    // Units made by reload do report, unlike those made during identification. The spy was not
    // cleared, so the hum value and the next temp value make 2.
    units.reload();
    QCOMPARE(units.unitKeys(), QList<StorageId>{temp});
    firmware.command(sendCommand({"meas", "temp", "3", "4"}));
    QTRY_COMPARE_WITH_TIMEOUT(info.size(), 2, wait);

    // Losing the device drops its units although the storage for temp still exists.
    units.onDeviceLost(deviceId);
    QVERIFY(units.unitKeys().isEmpty());
}

void TestDataCollectionUnit::endToEnd()
{
    FakeHttpService service;
    QVERIFY(m_kit.listen(service));
    ExportTestKit::routeService(service);
    service.route("POST", QStringLiteral("/update"),
                  [](const FakeHttpRequest &) { return FakeHttpReply::text(200, "1"); });
    const QByteArray host = ExportTestKit::hostOf(service);
    m_kit.storePassword(host);
    // Starting from the current settings keeps the agent port that init has set.
    IotExportSettings settings = IotExportSettings::current();
    settings.channelHost = QString::fromLatin1(host);
    IotExportSettings::setCurrent(settings);

    QTemporaryDir ptyFolder;
    PtyFirmware firmware(ptyFolder.path());
    QJsonObject config = PtyFirmware::deviceConfig(deviceIdText, "lamp");
    config.insert("sensors", R"({"sl": [{"n": "t", "t": "s64_d2"}]})");
    config.insert("measSensor", "t");
    QVERIFY2(firmware.start(config), qPrintable(firmware.errorString()));
    ISensorStorage *storage = createStorage(CONTINUOUS, sensorOf("s64_d2_sv", "t"));
    storage->addDataExport(ISensorDataTranslator::iotkitAgentServiceId, {{"sensor_name", "lamp.t"}});
    storage->addDataExport(ISensorDataTranslator::thingSpeakServiceId, {{"api_key", apiKey}});
    storage->addDataExport(ISensorDataTranslator::cindermoorServiceId,
                           {{"host", host}, {"email", ExportTestKit::email}});

    LocalDevicesSource source;
    LocalDataCollectionUnits units(&source, m_db.get());
    QSignalSpy info(&units, &LocalDataCollectionUnits::infoMessage);
    QSignalSpy errors(&units, &LocalDataCollectionUnits::errorMessage);
    QVERIFY(source.identifyTty(firmware.portName().toUtf8()));
    // The units made by the identification do not report, so they are replaced here to let the
    // spies see the messages. Pointers to units must be fetched after this.
    units.clear();
    units.reload();
    DataCollectionUnit *unit = units.unit({deviceId, "t"});
    QVERIFY(unit);
    QCOMPARE(unit->translators().size(), 3);
    CindermoorSensorDataTranslator *toService = nullptr;
    for (ISensorDataTranslator *translator : unit->translators()) {
        if (auto *t = qobject_cast<CindermoorSensorDataTranslator *>(translator))
            toService = t;
    }
    QVERIFY(toService);
    // The posts are counted exactly below, so no measurement is sent before this translator is
    // ready.
    QTRY_VERIFY_WITH_TIMEOUT(toService->isReady(), wait);

    const int n = 20;
    // 40 values a second for half a second give 20 samples, numbered 0 to 19. The binary message
    // adds the value 20, and its second element -1 marks it as the one that came by "measb".
    firmware.command("meas 40 0.5");
    firmware.command(sendCommand({"measb", "t", binaryOf(n, -1)}));
    QTRY_COMPARE_WITH_TIMEOUT(storage->sampleCount(), quint64(n + 1), wait);
    QTRY_COMPARE_WITH_TIMEOUT(service.count("POST", QStringLiteral("/update")), n + 1, wait);
    QTRY_COMPARE_WITH_TIMEOUT(service.count("POST", QStringLiteral("/iot/measurements")), n + 1, wait);
    QCOMPARE(info.size(), n + 1);
    QCOMPARE(errors.size(), 0);

    // The stored values, in the order of arrival, are what the firmware sent.
    QList<qint64> stored;
    QList<qint64> seconds;
    for (quint64 i = 0; i < storage->sampleCount(); ++i) {
        std::unique_ptr<SensorValue> v(storage->sampleAt(i));
        const auto *value = static_cast<const SensorValueS64 *>(v.get());
        stored.append(value->element(0, 0));
        seconds.append(value->element(1, 0));
    }
    // Sets ignore the order of arrival, which may differ between the routes. As 21 samples have to
    // give the 21 different numbers 0 to 20, a lost or doubled value would show.
    QSet<qint64> expected;
    for (int i = 0; i <= n; ++i)
        expected.insert(i);
    QCOMPARE(QSet<qint64>(stored.begin(), stored.end()), expected);
    QVERIFY(seconds.contains(-1));

    QSet<qint64> agent;
    // Stops at 21 different values or when a wait times out; in the latter case the comparison
    // after the loop fails with the values that did arrive.
    while (agent.size() < n + 1 && (m_agent.hasPendingDatagrams() || m_agent.waitForReadyRead(wait))) {
        const QJsonObject d = QJsonDocument::fromJson(m_agent.receiveDatagram().data()).object();
        QCOMPARE(d.value("n").toString(), QStringLiteral("lamp.t"));
        // The agent's text holds both elements, such as "20 -1", and the first one identifies the
        // sample.
        agent.insert(d.value("v").toString().split(QLatin1Char(' ')).first().toLongLong());
    }
    QCOMPARE(agent, expected);
    QSet<qint64> channel;
    for (const FakeHttpRequest &r : service.requests("POST", QStringLiteral("/update"))) {
        const QUrlQuery q(QString::fromLatin1(r.body));
        QCOMPARE(q.queryItemValue("api_key"), QString::fromLatin1(apiKey));
        channel.insert(q.queryItemValue("field1").toLongLong());
    }
    QCOMPARE(channel, expected);
    QSet<qint64> toCloud;
    for (const FakeHttpRequest &r : service.requests("POST", QStringLiteral("/iot/measurements"))) {
        // Each post nests the sample as device path, sensor name, array of entries, then "values"
        // with the two elements.
        const QJsonArray values = QJsonDocument::fromJson(r.body).object()
                                      .value(ExportTestKit::devicePath(deviceId)).toObject()
                                      .value("t").toArray().first().toObject().value("values").toArray();
        QCOMPARE(values.size(), 2);
        toCloud.insert(qint64(values.first().toDouble()));
    }
    QCOMPARE(toCloud, expected);
}

void TestDataCollectionUnit::thousandValuesASecond()
{
    QTemporaryDir ptyFolder;
    PtyFirmware firmware(ptyFolder.path());
    QJsonObject config = PtyFirmware::deviceConfig(deviceIdText, "lamp");
    config.insert("sensors", R"({"sl": [{"n": "t", "t": "s64_d2"}]})");
    config.insert("measSensor", "t");
    QVERIFY2(firmware.start(config), qPrintable(firmware.errorString()));
    ISensorStorage *storage = createStorage(CONTINUOUS, sensorOf("s64_d2_sv", "t"));
    LocalDevicesSource source;
    LocalDataCollectionUnits units(&source, m_db.get());
    QSignalSpy info(&units, &LocalDataCollectionUnits::infoMessage);
    QVERIFY(source.identifyTty(firmware.portName().toUtf8()));
    // Replaces the silent units of the identification, as the count of messages below needs units
    // that report.
    units.clear();
    units.reload();
    firmware.command("meas 1000 1");
    QTRY_COMPARE_WITH_TIMEOUT(storage->sampleCount(), quint64(1000), wait);
    QCOMPARE(info.size(), 1000);
    // Sample i must hold the number i, so this checks the order as well as the count: a swapped,
    // lost or repeated value would shift the sequence.
    for (quint64 i = 0; i < 1000; ++i) {
        std::unique_ptr<SensorValue> v(storage->sampleAt(i));
        QCOMPARE(static_cast<const SensorValueS64 *>(v.get())->element(0, 0), qint64(i));
    }
}

// Supplies main() with an application object, which the sockets and the waiting macros need for
// their events. The moc output is included below because the Q_OBJECT class is declared in a
// source file, not in a header.
QTEST_MAIN(TestDataCollectionUnit)
#include "tst_datacollectionunit.moc"
