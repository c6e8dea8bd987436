/*
 * Runs the sensor data translators against real sockets: a UDP socket on the local host receives
 * the agent's datagrams, and one fake HTTP service plays both the channel host and the account
 * service. A fresh service is made before each test and published through the current export
 * settings together with the agent port. Most tests make a translator by service id, hand it a
 * value parsed from text arguments and read back what arrived. Silence is tested either with a
 * marker sent afterwards by a second translator or with a short fixed wait. The log of the whole
 * run is gathered and searched for secrets at the very end.
 */
#include "exporttestkit.h"
#include "messagecapture.h"
#include "sensordatatranslator.h"
#include "sensorvalue.h"

#include <QJsonArray>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

namespace {

const QUuid deviceId("{a1b2c3d4-0000-4000-8000-0000000000bb}");
// Upper limit in milliseconds, not a delay: the waiting checks go on as soon as their condition
// holds.
const int replyWait = 30000;
// Distinctive on purpose, because cleanupTestCase() searches the whole log for it and a common
// word could match by chance.
const QByteArray apiKey = "WRITEKEY9F3A2B";

// The result of fromString() is not looked at here, so pass a type string that parses. The default
// name "temp" is also the JSON key under which serviceExport() looks for the measurements.
SensorDef sensorOf(const QByteArray &type, const QByteArray &name = "temp")
{
    SensorDef sensor;
    sensor.name = name;
    sensor.title = "Temperature";
    sensor.type.fromString(type);
    return sensor;
}

// Gives null if the type does not parse, no value can be made for it or the arguments do not fit
// it. Arguments are one flat list with the time, if the type has one, in front: "f32_d2_sv_gt"
// with {"12", "3.5", "4"} is time 12 and values 3.5 and 4.
std::unique_ptr<SensorValue> valueOf(const QByteArray &type, const QByteArrayList &args)
{
    SensorDef::Type t;
    if (!t.fromString(type))
        return nullptr;
    std::unique_ptr<SensorValue> value(SensorValue::createSensorValue(t));
    if (!value || !value->parseMsgArgs(args))
        return nullptr;
    return value;
}

// The form body read back as a receiver of application/x-www-form-urlencoded does.
QList<QPair<QByteArray, QByteArray>> decodeForm(const QByteArray &body)
{
    QList<QPair<QByteArray, QByteArray>> items;
    // Splitting comes before decoding, so an encoded delimiter stays inside its item:
    // "field1=a%26b" is one item with the value "a&b".
    for (const QByteArray &item : body.split('&')) {
        // Only the first '=' separates, so a further one would stay in the value.
        const int eq = item.indexOf('=');
        QByteArray key = item.left(eq), value = item.mid(eq + 1);
        // Plus signs become blanks before the percent codes are decoded. "1%2B1+%3D+2" turns into
        // "1%2B1 %3D 2" and then "1+1 = 2"; in the other order the real plus would be lost as
        // well.
        key.replace('+', ' ');
        value.replace('+', ' ');
        items.append({QByteArray::fromPercentEncoding(key), QByteArray::fromPercentEncoding(value)});
    }
    return items;
}

} // namespace

// The kit, the agent socket and the message capture serve the whole run. The HTTP service is
// replaced for each test, so its request counts start at zero.
class TestSensorDataTranslator : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void serviceTable();
    void checkConfig_data();
    void checkConfig();
    void agentDatagram_data();
    void agentDatagram();
    void channelForm_data();
    void channelForm();
    void channelSilentHost();
    void serviceExport();
    void serviceWithoutPasswordNeverReady_data();
    void serviceWithoutPasswordNeverReady();

private:
    QByteArray nextDatagram();

    ExportTestKit m_kit;
    std::unique_ptr<FakeHttpService> m_service;
    QUdpSocket m_agent;
    // Holds the messages of the current test only; cleanup() moves them to m_wholeLog and empties
    // it.
    std::unique_ptr<MessageCapture> m_capture;
    QStringList m_wholeLog;
};

void TestSensorDataTranslator::initTestCase()
{
    QVERIFY2(m_kit.create(), qPrintable(m_kit.ca.errorString()));
    // Port 0 lets the system pick a free port, which init() then reads with localPort() for the
    // settings.
    QVERIFY(m_agent.bind(QHostAddress(QHostAddress::LocalHost), 0));
    m_capture.reset(new MessageCapture);
}

void TestSensorDataTranslator::init()
{
    m_service.reset(new FakeHttpService);
    QVERIFY(m_kit.listen(*m_service));
    ExportTestKit::routeService(*m_service);
    // The channel's update request is answered by the same service that plays the account service,
    // since channelHost below names it too.
    m_service->route("POST", QStringLiteral("/update"),
                     [](const FakeHttpRequest &) { return FakeHttpReply::text(200, "1"); });
    // Stored for this service's host. The row "no stored password" gets past this entry by using
    // another e-mail address.
    m_kit.storePassword(ExportTestKit::hostOf(*m_service));
    IotExportSettings settings;
    settings.agentPort = m_agent.localPort();
    settings.channelHost = QString::fromLatin1(ExportTestKit::hostOf(*m_service));
    IotExportSettings::setCurrent(settings);
    // Datagrams left over from a test that failed half-way would otherwise be read as the first
    // ones of the next test.
    while (m_agent.hasPendingDatagrams())
        m_agent.receiveDatagram();
}

void TestSensorDataTranslator::cleanup()
{
    // Kept for the final search, then cleared, so that a test looking for a message cannot find
    // one logged by an earlier test.
    m_wholeLog += m_capture->lines();
    m_capture->clear();
    m_service.reset();
    IotExportSettings::reset();
    // channelSilentHost() lowers this to 1000. It is raised again here and not there, because a
    // failed check leaves the test function at once while cleanup() still runs.
    ZADEAuth::instance().setTransferTimeout(120000);
}

void TestSensorDataTranslator::cleanupTestCase()
{
    const QString log = m_wholeLog.join(QLatin1Char('\n'));
    // Shows that the capture really worked, without which the absence checks below would pass on
    // an empty log. A run limited to test functions that do not log this line therefore fails
    // here.
    QVERIFY(log.contains(QLatin1String("VALUE EXPORT THINGSPEAK")));
    QVERIFY(!log.contains(QString::fromLatin1(apiKey)));
    QVERIFY(!log.contains(QLatin1String(ExportTestKit::password)));
    QVERIFY(!log.contains(QLatin1String(ExportTestKit::token)));
    m_capture.reset();
}

// Takes one datagram per call in order of arrival, at once if one is already waiting. After a
// time-out it gives an empty array, on which the callers' JSON comparisons fail.
QByteArray TestSensorDataTranslator::nextDatagram()
{
    if (!m_agent.hasPendingDatagrams() && !m_agent.waitForReadyRead(replyWait))
        return QByteArray();
    return m_agent.receiveDatagram().data();
}

void TestSensorDataTranslator::serviceTable()
{
    // The order of the services is compared too, not just which ones there are.
    QCOMPARE(ISensorDataTranslator::availableServices(),
             (QList<QUuid>{QUuid("{22cc9b49-a596-48c6-8300-b3ecf519f70c}"),
                           QUuid("{020c84e2-f9f1-4020-850e-7375530b65de}"),
                           QUuid("{de16460a-1d2a-4096-b664-bed96f0c6e9a}")}));
    // Both outputs start filled and are still filled with the channel's data when the unknown id
    // is asked for, so the last check proves that serviceInfo() empties them.
    QByteArray key = "x";
    QByteArrayList keys{"y"};
    ISensorDataTranslator::serviceInfo(ISensorDataTranslator::cindermoorServiceId, key, keys);
    QCOMPARE(key, QByteArray("cindermoor"));
    QCOMPARE(keys, (QByteArrayList{"host", "email"}));
    ISensorDataTranslator::serviceInfo(ISensorDataTranslator::thingSpeakServiceId, key, keys);
    QCOMPARE(key, QByteArray("thingspeak"));
    QCOMPARE(keys, QByteArrayList{"api_key"});
    ISensorDataTranslator::serviceInfo(QUuid::createUuid(), key, keys);
    QVERIFY(key.isEmpty() && keys.isEmpty());
    // An unknown service id gives null, so a caller that takes ids from outside has to check the
    // result.
    QCOMPARE(ISensorDataTranslator::makeTranslator(QUuid::createUuid(), deviceId, "lamp",
                                                   sensorOf("f32"), {}), nullptr);
    // Made without a parent, so the caller owns the translator and has to delete it.
    std::unique_ptr<ISensorDataTranslator> agent(ISensorDataTranslator::makeTranslator(
        ISensorDataTranslator::iotkitAgentServiceId, deviceId, "lamp", sensorOf("f32"), {}));
    QVERIFY(agent && !agent->parent());
    QCOMPARE(agent->type(), QByteArray("iotkit-agent"));
    QCOMPARE(agent->uid(), ISensorDataTranslator::iotkitAgentServiceId);
}

// A configuration passes only if each key that its service needs is there and not empty; the
// service rows need both "host" and "email".
void TestSensorDataTranslator::checkConfig_data()
{
    QTest::addColumn<QUuid>("service");
    QTest::addColumn<ISensorDataTranslator::Config>("config");
    QTest::addColumn<bool>("ok");
    using C = ISensorDataTranslator::Config;
    const QUuid agent = ISensorDataTranslator::iotkitAgentServiceId;
    const QUuid channel = ISensorDataTranslator::thingSpeakServiceId;
    const QUuid service = ISensorDataTranslator::cindermoorServiceId;
    QTest::newRow("agent") << agent << C{{"sensor_name", "t"}} << true;
    QTest::newRow("agent empty") << agent << C{{"sensor_name", ""}} << false;
    // Filled with another service's key, so a map that is merely not empty does not pass.
    QTest::newRow("agent missing") << agent << C{{"api_key", "k"}} << false;
    QTest::newRow("channel") << channel << C{{"api_key", "k"}} << true;
    QTest::newRow("channel missing") << channel << C{} << false;
    QTest::newRow("service") << service << C{{"host", "h"}, {"email", "e"}} << true;
    QTest::newRow("service no email") << service << C{{"host", "h"}} << false;
    QTest::newRow("service empty host") << service << C{{"host", ""}, {"email", "e"}} << false;
}

void TestSensorDataTranslator::checkConfig()
{
    QFETCH(QUuid, service);
    QFETCH(ISensorDataTranslator::Config, config);
    QFETCH(bool, ok);
    // Made without configuration, so that the service translator sends nothing.
    std::unique_ptr<ISensorDataTranslator> translator(
        ISensorDataTranslator::makeTranslator(service, deviceId, "lamp", sensorOf("f32"), {}));
    // The map passed in is judged, not the one the translator was made with: that one is empty
    // here, and the good rows still give true.
    QCOMPARE(translator->checkConfig(config), ok);
}

void TestSensorDataTranslator::agentDatagram_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<QString>("expected");   // empty: nothing sent
    QTest::newRow("single") << QByteArray("t1") << QByteArray("f32") << QByteArrayList{"21.5"}
                            << QStringLiteral("21.5");
    // Six arguments for packets of three go out in one datagram as one string of numbers with
    // blanks between them; the packet border is not marked.
    QTest::newRow("two packets of three") << QByteArray("t1") << QByteArray("s16_d3_pv")
        << QByteArrayList{"1", "2", "3", "4", "5", "6"} << QStringLiteral("1 2 3 4 5 6");
    // The first argument is the time of the "gt" type, so only 7 and 8 are expected.
    QTest::newRow("time stamp not sent") << QByteArray("t1") << QByteArray("u8_d2_sv_gt")
        << QByteArrayList{"1700000000000", "7", "8"} << QStringLiteral("7 8");
    // The line break in the name has to arrive escaped, because the test allows a single raw
    // newline per datagram, the one at its end.
    QTest::newRow("quotes and newlines in the name") << QByteArray("a \"b\"\n\\c\u00e9")
        << QByteArray("txt") << QByteArrayList{"x\"y"} << QStringLiteral("x\"y");
    // A null array, for which the test leaves "sensor_name" out of the configuration altogether.
    QTest::newRow("empty name") << QByteArray() << QByteArray("f32") << QByteArrayList{"1"}
                                << QString();
}

void TestSensorDataTranslator::agentDatagram()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, type);
    QFETCH(QByteArrayList, args);
    QFETCH(QString, expected);
    ISensorDataTranslator::Config config;
    if (!name.isNull())
        config.insert("sensor_name", name);
    std::unique_ptr<ISensorDataTranslator> translator(ISensorDataTranslator::makeTranslator(
        ISensorDataTranslator::iotkitAgentServiceId, deviceId, "lamp", sensorOf(type), config));
    const auto value = valueOf(type, args);
    QVERIFY(value);
    translator->writeSensorValue(value.get());
    // A marker from a second translator shows that nothing came before it.
    std::unique_ptr<ISensorDataTranslator> marker(ISensorDataTranslator::makeTranslator(
        ISensorDataTranslator::iotkitAgentServiceId, deviceId, "lamp", sensorOf("f32"),
        {{"sensor_name", "marker"}}));
    const auto one = valueOf("f32", {"1"});
    marker->writeSensorValue(one.get());

    QByteArray datagram = nextDatagram();
    if (!expected.isEmpty()) {
        QVERIFY(datagram.endsWith('\n'));
        // The newline ends the message, so a second one inside it would cut the JSON text in two
        // for a receiver that reads by lines.
        QCOMPARE(datagram.count('\n'), 1);
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(datagram, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(doc.object().value("n").toString(), QString::fromUtf8(name));
        QCOMPARE(doc.object().value("v").toString(), expected);
        // Just "n" and "v": a time or any further key would make the object larger.
        QCOMPARE(doc.object().size(), 2);
        // The next datagram has to be the marker, which also shows that the value was sent once
        // and not in several parts.
        datagram = nextDatagram();
    }
    QCOMPARE(QJsonDocument::fromJson(datagram).object().value("n").toString(),
             QStringLiteral("marker"));
}

void TestSensorDataTranslator::channelForm_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<QByteArrayList>("fields");   // empty: nothing sent
    QTest::newRow("text with delimiters, blanks and non-ASCII") << QByteArray("txt_d2_sv")
        << QByteArrayList{"a&b=c#d", "1+1 = 2 % \xc3\xbc\xe2\x82\xac"}
        << QByteArrayList{"a&b=c#d", "1+1 = 2 % \xc3\xbc\xe2\x82\xac"};
    // Six significant digits, rounded: 0.1234567 becomes 0.123457.
    QTest::newRow("float to six digits") << QByteArray("f64") << QByteArrayList{"0.1234567"}
                                         << QByteArrayList{"0.123457"};
    // The exponent brings a plus sign into the value. Sent raw it would be read back as a blank,
    // giving "1.23457e 07".
    QTest::newRow("large float") << QByteArray("f64") << QByteArrayList{"12345678"}
                                 << QByteArrayList{"1.23457e+07"};
    // The local time counts as a field and comes first: -5 is field1, and the values 7 and 8 move
    // to field2 and field3.
    QTest::newRow("time first") << QByteArray("s32_d2_sv_lt") << QByteArrayList{"-5", "7", "8"}
                                << QByteArrayList{"-5", "7", "8"};
    QTest::newRow("eight fields") << QByteArray("u8_d8_sv")
        << QByteArrayList{"1", "2", "3", "4", "5", "6", "7", "8"}
        << QByteArrayList{"1", "2", "3", "4", "5", "6", "7", "8"};
    // Eight values and a time make nine fields, one more than the row above, and then nothing is
    // sent rather than a shortened set.
    QTest::newRow("nine fields") << QByteArray("u8_d8_sv_gt")
        << QByteArrayList{"9", "1", "2", "3", "4", "5", "6", "7", "8"} << QByteArrayList{};
    // Packet types are not sent at all, however few numbers they hold.
    QTest::newRow("packets") << QByteArray("u8_d1_pv") << QByteArrayList{"1", "2"}
                             << QByteArrayList{};
}

void TestSensorDataTranslator::channelForm()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArrayList, args);
    QFETCH(QByteArrayList, fields);
    std::unique_ptr<ISensorDataTranslator> translator(ISensorDataTranslator::makeTranslator(
        ISensorDataTranslator::thingSpeakServiceId, deviceId, "lamp", sensorOf(type),
        {{"api_key", apiKey}}));
    const auto value = valueOf(type, args);
    QVERIFY(value);
    translator->writeSensorValue(value.get());
    std::unique_ptr<ISensorDataTranslator> marker(ISensorDataTranslator::makeTranslator(
        ISensorDataTranslator::thingSpeakServiceId, deviceId, "lamp", sensorOf("u8"),
        {{"api_key", "marker"}}));
    const auto one = valueOf("u8", {"1"});
    marker->writeSensorValue(one.get());
    // The marker's request is expected in either case, the value's only if the row lists fields.
    const int expected = fields.isEmpty() ? 1 : 2;
    QTRY_COMPARE_WITH_TIMEOUT(m_service->count("POST", QStringLiteral("/update")), expected,
                              replyWait);
    // The two requests may come over two connections in either order.
    QList<FakeHttpRequest> posts = m_service->requests("POST", QStringLiteral("/update"));
    // The API key is the first item of a body, so its value tells which of the two requests is the
    // marker's.
    const int markerAt = decodeForm(posts.first().body).first().second == "marker" ? 0 : 1;
    // Takes the marker's request out of the list, so that first() below is the value's request.
    QCOMPARE(decodeForm(posts.takeAt(markerAt).body).first().second, QByteArray("marker"));
    if (fields.isEmpty())
        return;
    const FakeHttpRequest request = posts.first();
    QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    // Nothing in the body is left raw that a form reader would change.
    for (const char c : request.body)
        QVERIFY2(QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~%&=")
                     .contains(c), request.body.constData());
    // The list is compared in order: the key first, then the fields numbered from 1, so index 0
    // goes with "field1".
    QList<QPair<QByteArray, QByteArray>> expectedItems{{"api_key", apiKey}};
    for (int i = 0; i < fields.size(); ++i)
        expectedItems.append({"field" + QByteArray::number(i + 1), fields.at(i)});
    QCOMPARE(decodeForm(request.body), expectedItems);
}

// Finished replies must not pile up under the translator while a host does not answer. The
// shortened time-out is set before the first request and lets the test see them all end within
// replyWait.
void TestSensorDataTranslator::channelSilentHost()
{
    ZADEAuth::instance().setTransferTimeout(1000);
    m_service->setSilent(true);
    std::unique_ptr<ISensorDataTranslator> translator(ISensorDataTranslator::makeTranslator(
        ISensorDataTranslator::thingSpeakServiceId, deviceId, "lamp", sensorOf("u8"),
        {{"api_key", apiKey}}));
    const auto one = valueOf("u8", {"1"});
    for (int i = 0; i < 5; ++i)
        translator->writeSensorValue(one.get());
    QTRY_COMPARE_WITH_TIMEOUT(m_service->count("POST", QStringLiteral("/update")), 5, replyWait);
    // Each request ends at the transfer time-out and its reply is gone.
    QTRY_COMPARE_WITH_TIMEOUT(translator->findChildren<QNetworkReply *>().size(), 0, replyWait);
}

void TestSensorDataTranslator::serviceExport()
{
    const QByteArray host = ExportTestKit::hostOf(*m_service);
    const SensorDef sensor = sensorOf("f32_d2_sv_gt");
    std::unique_ptr<ISensorDataTranslator> translator(ISensorDataTranslator::makeTranslator(
        ISensorDataTranslator::cindermoorServiceId, deviceId, "lamp", sensor,
        {{"host", host}, {"email", ExportTestKit::email}}));
    // isReady() belongs to the derived class; the cast is valid because the translator was made
    // with that service's id.
    auto *service = static_cast<CindermoorSensorDataTranslator *>(translator.get());
    // Written before the sign-in can have finished. It is dropped and not queued, as the single
    // measurement with time 12 shows at the end.
    const auto early = valueOf("f32_d2_sv_gt", {"10", "1", "2"});
    translator->writeSensorValue(early.get());
    // Signed in, device unknown (404), device and component created: ready.
    QTRY_VERIFY_WITH_TIMEOUT(service->isReady(), replyWait);
    QCOMPARE(m_service->count("POST", QStringLiteral("/iot/devices")), 1);

    // Three values for a sensor declared with two: the translator is ready by now but does not
    // send this one.
    const auto other = valueOf("f32_d3_sv_gt", {"11", "1", "2", "3"});
    translator->writeSensorValue(other.get());
    const auto good = valueOf("f32_d2_sv_gt", {"12", "3.5", "4"});
    translator->writeSensorValue(good.get());
    QTRY_COMPARE_WITH_TIMEOUT(m_service->count("POST", QStringLiteral("/iot/measurements")), 1,
                              replyWait);
    // The check above stops at the first measurement, so a little more time is given for an
    // unwanted second one to show up.
    QTest::qWait(100);
    QCOMPARE(m_service->count("POST", QStringLiteral("/iot/measurements")), 1);
    // The body maps the device path to an object, this one maps the sensor name to an array, and
    // the array's first entry holds the time and the values.
    const QJsonObject m = QJsonDocument::fromJson(m_service->lastRequest().body).object()
                              .value(ExportTestKit::devicePath(deviceId)).toObject()
                              .value("temp").toArray().first().toObject();
    // Time 12 is that of the last value; the early one had 10 and the one of the wrong size 11.
    QCOMPARE(m.value("timestamp").toDouble(), 12.0);
    QCOMPARE(m.value("values").toArray(), (QJsonArray{3.5, 4.0}));
    QVERIFY(m_capture->all().contains(QStringLiteral("VALUE EXPORTED CINDERMOOR: ")));
}

void TestSensorDataTranslator::serviceWithoutPasswordNeverReady_data()
{
    QTest::addColumn<bool>("withHost");
    QTest::addColumn<QByteArray>("email");
    QTest::newRow("no stored password") << true << QByteArray("nobody@example.org");
    QTest::newRow("empty host") << false << QByteArray(ExportTestKit::email);
    QTest::newRow("missing email") << true << QByteArray();
}

void TestSensorDataTranslator::serviceWithoutPasswordNeverReady()
{
    QFETCH(bool, withHost);
    QFETCH(QByteArray, email);
    // The "host" key is present in each row, if need be with an empty text, whereas an empty
    // e-mail leaves its key out.
    ISensorDataTranslator::Config config{{"host", withHost ? ExportTestKit::hostOf(*m_service) : ""}};
    if (!email.isEmpty())
        config.insert("email", email);
    std::unique_ptr<ISensorDataTranslator> translator(ISensorDataTranslator::makeTranslator(
        ISensorDataTranslator::cindermoorServiceId, deviceId, "lamp", sensorOf("f32"), config));
    // Checked before any value is written, so the password is looked up while the translator is
    // being made.
    if (withHost && !email.isEmpty())
        QVERIFY(m_capture->all().contains(QStringLiteral("No user password found")));
    const auto value = valueOf("f32", {"1"});
    translator->writeSensorValue(value.get());
    // There is no event to wait for when nothing should happen, hence a fixed time.
    QTest::qWait(200);
    QVERIFY(!static_cast<CindermoorSensorDataTranslator *>(translator.get())->isReady());
    // Counts requests of any kind, so not even a sign-in may have been tried.
    QCOMPARE(m_service->requests().size(), 0);
}

QTEST_MAIN(TestSensorDataTranslator)
#include "tst_sensordatatranslator.moc"
