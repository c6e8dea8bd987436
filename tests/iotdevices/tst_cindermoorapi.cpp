/*
 * Runs the Cindermoor client against a fake HTTPS service and checks both what the client sends
 * and what it makes of the replies. Each test gets a new service with a password stored for its
 * host, signs in through a shared helper where a token is needed, then starts a setup or a
 * measurement. Results come back as signals caught by spies, while the service's record of
 * requests shows what was really sent. Log lines are captured as well, both to find expected
 * messages and to search for secrets at the end.
 */
#include "cindermoorapi.h"
#include "exporttestkit.h"
#include "messagecapture.h"
#include "sensorvalue.h"

#include <QJsonArray>
#include <QNetworkCookie>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

const QUuid deviceId("{a1b2c3d4-0000-4000-8000-0000000000aa}");
// Milliseconds, and only an upper bound: the waits return as soon as their condition holds. It has
// to stay well above the 1000 ms transfer timeout that silentHostTimesOut sets, or that test would
// give up before the client does.
const int replyWait = 30000;

// Title and unit are fixed because newDeviceIsCreatedThenItsSensor compares them with the "name"
// and "unit" of the posted component.
SensorDef sensorOf(const QByteArray &name, const QByteArray &type)
{
    SensorDef sensor;
    sensor.name = name;
    sensor.title = "Temperature";
    sensor.unit = "C";
    sensor.type.fromString(type);
    return sensor;
}

// The device id is part of the reply because the client compares it with the device it asked for:
// the row "another id" differs from "found" in this alone and must fail.
QByteArray componentReply(const QJsonArray &components, const QString &id)
{
    QJsonObject device;
    device.insert(QStringLiteral("id"), id);
    device.insert(QStringLiteral("components"), components);
    return QJsonDocument(device).toJson();
}

QJsonObject field(const QString &name, const QString &type)
{
    return QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("type"), type}};
}

// The id is "temp" like the sensor name in deviceReplies, so a row with a component is judged by
// its format, time stamp and fields and not by a missing name.
QJsonObject component(const QString &format, const QString &ts, const QJsonArray &fields)
{
    return QJsonObject{{QStringLiteral("id"), QStringLiteral("temp")},
                       {QStringLiteral("format"), format},
                       {QStringLiteral("timestampType"), ts},
                       {QStringLiteral("fields"), fields}};
}

} // namespace

// Qt Test runs the private slots in the order of declaration, with init() and cleanup() around
// each test function and each data row. A failed QVERIFY or QCOMPARE only returns from the
// function it stands in, so whatever must be undone after a failure belongs in cleanup().
class TestCindermoorApi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void signInRequest();
    void signInReplies_data();
    void signInReplies();
    void hugeSignInReplyRefused();
    void foreignCertificates_data();
    void foreignCertificates();
    void noStoredPassword();
    void silentHostTimesOut();
    void destroyedWithRequestsInFlight();
    void deviceReplies_data();
    void deviceReplies();
    void newDeviceIsCreatedThenItsSensor();
    void measurementDocument();
    void nonFiniteValueNotPosted();
    void cookiesOfTheServiceRefused();

private:
    bool signIn(CindermoorApi &api);

    ExportTestKit m_kit;
    std::unique_ptr<FakeHttpService> m_service;
    // Host that signIn() uses. init() sets it to the fresh service, and foreignCertificates points
    // it at its own server for the rest of that row.
    QByteArray m_host;
    std::unique_ptr<MessageCapture> m_captureOwner;
    // Not an owner: it points at the object held by m_captureOwner and is valid from
    // initTestCase() until cleanupTestCase() resets that owner.
    MessageCapture *m_capture = nullptr;
    // Lines collected by cleanup() across the tests, since init() empties the capture each time.
    QStringList m_wholeLog;
};

void TestCindermoorApi::initTestCase()
{
    QVERIFY2(m_kit.create(), qPrintable(m_kit.ca.errorString()));
    // After the test library's own handler, so that every line of the run comes here.
    m_captureOwner.reset(new MessageCapture);
    m_capture = m_captureOwner.get();
}

void TestCindermoorApi::init()
{
    // A new service for each test starts with an empty request record, so the exact counts in the
    // tests include nothing from earlier ones.
    m_service.reset(new FakeHttpService);
    QVERIFY(m_kit.listen(*m_service));
    ExportTestKit::routeService(*m_service);
    m_host = ExportTestKit::hostOf(*m_service);
    // Without an entry for this host and the kit's email, authenticate() would report false before
    // sending anything, as noStoredPassword shows.
    m_kit.storePassword(m_host);
    // Tests search the capture for messages, and a line left by an earlier test could satisfy such
    // a search.
    m_capture->clear();
}

void TestCindermoorApi::cleanup()
{
    // Has to happen here, before the next init() clears the capture.
    m_wholeLog += m_capture->lines();
    m_service.reset();
    // The timeout sits in an object shared by all tests. Restoring it here rather than at the end
    // of silentHostTimesOut also covers the case where that test returns early on a failure.
    ZADEAuth::instance().setTransferTimeout(120000);
}

void TestCindermoorApi::cleanupTestCase()
{
    // No line of the whole run gives the password or the token away.
    const QString log = m_wholeLog.join(QLatin1Char('\n'));
    // An empty log would pass the two searches below without proving anything.
    QVERIFY(!log.isEmpty());
    QVERIFY(!log.contains(QLatin1String(ExportTestKit::password)));
    QVERIFY(!log.contains(QLatin1String(ExportTestKit::token)));
    m_captureOwner.reset();
}

// Returns the result carried by the first authenticationComplete, and also false if no signal
// comes within replyWait. The spy has to exist before authenticate() is called, because the signal
// can be emitted inside that call. For the same reason done is tested first: wait() looks for a
// new signal and would sit out the full time if the only one had already arrived.
bool TestCindermoorApi::signIn(CindermoorApi &api)
{
    QSignalSpy done(&api, &CindermoorApi::authenticationComplete);
    api.authenticate(m_host, ExportTestKit::email);
    if (done.isEmpty() && !done.wait(replyWait))
        return false;
    return done.first().at(0).toBool();
}

void TestCindermoorApi::signInRequest()
{
    CindermoorApi api;
    QVERIFY(signIn(api));
    QVERIFY(api.isAuthenticated(m_host, ExportTestKit::email));
    QCOMPARE(m_service->count("POST", QStringLiteral("/users/sign_in/token")), 1);
    const FakeHttpRequest request = m_service->lastRequest();
    QCOMPARE(request.header("X-CmIotServer"), QByteArray("1.0"));
    // No token exists yet, so nothing follows the space. After the sign-in the same header carries
    // the token, which deviceReplies checks.
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer "));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    QCOMPARE(body.value("scope").toString(), QStringLiteral("iot"));
    QCOMPARE(body.value("user").toObject().value("email").toString(),
             QString::fromLatin1(ExportTestKit::email));
    QCOMPARE(body.value("user").toObject().value("password").toString(),
             QString::fromLatin1(ExportTestKit::password));
    // A line break inside a JSON string is written as an escape, so a raw one could only come from
    // indented output. This holds the body to the compact form.
    QVERIFY(!request.body.contains('\n'));
    QVERIFY(m_capture->all().contains(QStringLiteral("Cindermoor authentication complete: 4242:")));

    // Signed in already: true at once, no second request.
    QSignalSpy again(&api, &CindermoorApi::authenticationComplete);
    api.authenticate(m_host, ExportTestKit::email);
    // Compared without waiting, because the signal must be emitted before authenticate() returns.
    QCOMPARE(again.size(), 1);
    QCOMPARE(again.first().at(0).toBool(), true);
    QCOMPARE(m_service->count("POST", QStringLiteral("/users/sign_in/token")), 1);
}

void TestCindermoorApi::signInReplies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("ok");
    const QByteArray good = ExportTestKit::signInReply();
    // The same good body returns below with the statuses 401, 500 and 302, so those rows can fail
    // only because of the status.
    QTest::newRow("good") << 200 << good << true;
    QTest::newRow("not JSON") << 200 << QByteArray("<html>hello</html>") << false;
    QTest::newRow("array") << 200 << QByteArray("[" + good + "]") << false;
    QTest::newRow("no user_id") << 200
        << QByteArray("{\"email\":\"ann@example.org\",\"access_token\":\"t\"}") << false;
    QTest::newRow("no email") << 200 << QByteArray("{\"user_id\":5,\"access_token\":\"t\"}") << false;
    QTest::newRow("no token") << 200 << QByteArray("{\"user_id\":5,\"email\":\"ann@example.org\"}")
                              << false;
    // The id is pasted in as raw JSON text, so a row decides its type as well as its value: "5.5"
    // becomes a number, while the quoted 5 becomes a string and must be refused even though its
    // digits are valid.
    auto withId = [](const QByteArray &id) {
        return "{\"user_id\":" + id + ",\"email\":\"ann@example.org\",\"access_token\":\"t\"}";
    };
    QTest::newRow("user_id 0") << 200 << withId("0") << false;
    QTest::newRow("user_id negative") << 200 << withId("-5") << false;
    QTest::newRow("user_id text") << 200 << withId("\"5\"") << false;
    QTest::newRow("user_id fraction") << 200 << withId("5.5") << false;
    // This is 2^65, too large for any 64-bit integer, so it must be refused and not wrapped or cut
    // to another id.
    QTest::newRow("user_id beyond 2^64") << 200 << withId("36893488147419103232") << false;
    // This is 2^53, the end of the range in which a double holds every whole number exactly. It
    // must still be accepted.
    QTest::newRow("user_id large") << 200 << withId("9007199254740992") << true;
    // The email in the reply has to match the requested one exactly, including upper and lower
    // case.
    QTest::newRow("email in other case") << 200 << ExportTestKit::signInReply("Ann@example.org")
                                         << false;
    QTest::newRow("empty token") << 200
        << QByteArray("{\"user_id\":5,\"email\":\"ann@example.org\",\"access_token\":\"\"}") << false;
    QTest::newRow("401") << 401 << good << false;
    QTest::newRow("500") << 500 << good << false;
    QTest::newRow("redirect") << 302 << good << false;
}

void TestCindermoorApi::signInReplies()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, ok);
    // Captures by value, because the service keeps the handler until cleanup(), after the row's
    // local variables are gone.
    m_service->route("POST", QStringLiteral("/users/sign_in/token"), [=](const FakeHttpRequest &) {
        FakeHttpReply reply = FakeHttpReply::json(body, status);
        if (status == 302)
            reply.withHeader("Location", "https://127.0.0.1:1/elsewhere");
        return reply;
    });
    CindermoorApi api;
    QCOMPARE(signIn(api), ok);
    QCOMPARE(api.isAuthenticated(m_host, ExportTestKit::email), ok);
    // One request for every row, so a refused reply must not lead to a second attempt at this
    // service.
    QCOMPARE(m_service->requests().size(), 1);
}

void TestCindermoorApi::hugeSignInReplyRefused()
{
    QByteArray huge = ExportTestKit::signInReply();
    // Drops the closing brace so that the padding can be added as one more member and the brace
    // put back. The document stays valid JSON with the needed members, which leaves its size, over
    // 52,428,800 bytes, as the reason to refuse it.
    huge.chop(1);
    huge += ",\"padding\":\"" + QByteArray(50 * 1024 * 1024, 'x') + "\"}";
    m_service->route("POST", QStringLiteral("/users/sign_in/token"),
                     [huge](const FakeHttpRequest &) { return FakeHttpReply::json(huge); });
    CindermoorApi api;
    QVERIFY(!signIn(api));
    QVERIFY(!api.isAuthenticated(m_host, ExportTestKit::email));
}

void TestCindermoorApi::foreignCertificates_data()
{
    QTest::addColumn<bool>("otherCa");
    QTest::newRow("another CA") << true;
    QTest::newRow("another name") << false;
}

// Each row breaks one part of the certificate check. With otherCa the chain comes from an
// authority created just for this test; otherwise the kit's own authority signs, but for a name
// that is not the host's.
void TestCindermoorApi::foreignCertificates()
{
    QFETCH(bool, otherCa);
    TestCertificateAuthority other;
    QSslCertificate certificate;
    QSslKey key;
    QList<QSslCertificate> chain;
    if (otherCa) {
        QVERIFY2(other.create(), qPrintable(other.errorString()));
        certificate = other.serverCertificate();
        key = other.serverKey();
        chain = other.serverChain();
    } else {
        QVERIFY(m_kit.ca.issueServerCertificate({QStringLiteral("DNS:elsewhere.example")}, false,
                                                certificate, key));
        chain = {certificate, m_kit.ca.caCertificate()};
    }
    FakeHttpService impostor;
    QVERIFY(impostor.listenTls(key, chain));
    ExportTestKit::routeService(impostor);
    m_host = ExportTestKit::hostOf(impostor);
    // The impostor has its own host, so it needs its own stored password. Without it signIn()
    // would fail for lack of a password, and the test would pass without ever trying the
    // connection.
    m_kit.storePassword(m_host);
    CindermoorApi api;
    QVERIFY(!signIn(api));
    // The connection must be dropped during the TLS handshake: no request, and so no password, may
    // reach the impostor.
    QCOMPARE(impostor.requests().size(), 0);
}

void TestCindermoorApi::noStoredPassword()
{
    CindermoorApi api;
    QSignalSpy done(&api, &CindermoorApi::authenticationComplete);
    // init() stores a password for the kit's email only, so the lookup for this address finds
    // none.
    api.authenticate(m_host, "nobody@example.org");
    // Checked without running the event loop: the failure is reported inside authenticate().
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.first().at(0).toBool(), false);
    QVERIFY(m_capture->all().contains(QStringLiteral("No user password found")));
    // Gives a request sent by mistake time to arrive; otherwise the count below would be zero too
    // early to mean anything.
    QTest::qWait(50);
    QCOMPARE(m_service->requests().size(), 0);
}

void TestCindermoorApi::silentHostTimesOut()
{
    // Cuts the wait for an answer to one second; cleanup() sets the longer value again.
    ZADEAuth::instance().setTransferTimeout(1000);
    m_service->setSilent(true);
    CindermoorApi api;
    QSignalSpy done(&api, &CindermoorApi::authenticationComplete);
    // All three calls are made before any can time out, and each must get its own signal, so three
    // results are expected and not one for the group.
    for (int i = 0; i < 3; ++i)
        api.authenticate(m_host, ExportTestKit::email);
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 3, replyWait);
    for (const QList<QVariant> &result : qAsConst(done))
        QCOMPARE(result.at(0).toBool(), false);
    // Every ended reply is gone.
    QTRY_COMPARE_WITH_TIMEOUT(api.findChildren<QNetworkReply *>().size(), 0, replyWait);
}

void TestCindermoorApi::destroyedWithRequestsInFlight()
{
    m_service->setSilent(true);
    {
        // The block ends the life of api while its reply is still open. The wait after the block
        // runs the event loop, so that a late signal from the aborted reply would show up as a
        // crash or an error here.
        CindermoorApi api;
        QSignalSpy done(&api, &CindermoorApi::authenticationComplete);
        api.authenticate(m_host, ExportTestKit::email);
        // Makes sure the request has reached the service, so that api is destroyed with a transfer
        // really under way and not one still waiting to start.
        QTRY_COMPARE_WITH_TIMEOUT(m_service->requests().size(), 1, replyWait);
        QCOMPARE(done.size(), 0);
    }
    // The aborted reply reports to nobody.
    QTest::qWait(100);
}

// "ok" is the result that sensorCreated must carry, and "creates" tells whether a component must
// be posted. Only the row with an empty component list sets both; a component that exists but does
// not fit is an error and is neither replaced nor added again.
void TestCindermoorApi::deviceReplies_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("creates");

    const QString path = ExportTestKit::devicePath(deviceId);
    // Dimension 3 means one field for each index from 0 to 2.
    const QJsonArray d3 = {field("0", "Float"), field("1", "Float"), field("2", "Float")};
    // Local time adds the field "lt", so dimension 3 needs four fields. They are shuffled because
    // they have to be matched by name and not by position.
    const QJsonArray d3lt = {field("lt", "Float"), field("2", "Float"), field("0", "Float"),
                             field("1", "Float")};
    QTest::newRow("found") << QByteArray("f32_d3_sv")
        << 200 << componentReply({component("Single", "No", d3)}, path) << true << false;
    QTest::newRow("found with local time, any order") << QByteArray("f32_d3_sv_lt")
        << 200 << componentReply({component("Single", "Local", d3lt)}, path) << true << false;
    QTest::newRow("missing: created") << QByteArray("f32_d3_sv")
        << 200 << componentReply({}, path) << true << true;
    QTest::newRow("another id") << QByteArray("f32_d3_sv")
        << 200 << componentReply({component("Single", "No", d3)}, QStringLiteral("1{x}")) << false << false;
    QTest::newRow("components not an array") << QByteArray("f32_d3_sv")
        << 200 << QByteArray("{\"id\":\"" + path.toUtf8() + "\",\"components\":{}}") << false << false;
    QTest::newRow("not JSON") << QByteArray("f32_d3_sv") << 200 << QByteArray("<") << false << false;
    QTest::newRow("500") << QByteArray("f32_d3_sv") << 500 << QByteArray("{}") << false << false;
    // The fields fit the dimension, so the row fails on the format alone: "Single" suits the sv
    // types here but not a pv type.
    QTest::newRow("packet sensor, Single") << QByteArray("f32_d3_pv")
        << 200 << componentReply({component("Single", "No", d3)}, path) << false << false;
    // Three fields, as dimension 3 asks for, so a check of the count alone would accept this. The
    // name has to be refused as out of range.
    QTest::newRow("field -1") << QByteArray("f32_d3_sv")
        << 200 << componentReply({component("Single", "No", {field("0", "Float"), field("1", "Float"), field("-1", "Float")})}, path)
        << false << false;
    // The valid indices end at 2, one below the dimension; the count of three is right here too.
    QTest::newRow("field 3 of dimension 3") << QByteArray("f32_d3_sv")
        << 200 << componentReply({component("Single", "No", {field("0", "Float"), field("1", "Float"), field("3", "Float")})}, path)
        << false << false;
    // Again three fields, but "lt" takes the place of "2" although neither the type nor the
    // component has local time.
    QTest::newRow("lt without local time") << QByteArray("f32_d3_sv")
        << 200 << componentReply({component("Single", "No", {field("lt", "Float"), field("0", "Float"), field("1", "Float")})}, path)
        << false << false;
    // The component says "Local" but has only the three value fields, while an _lt type of
    // dimension 3 needs four.
    QTest::newRow("too few fields") << QByteArray("f32_d3_sv_lt")
        << 200 << componentReply({component("Single", "Local", d3)}, path) << false << false;
    QTest::newRow("type word in other case") << QByteArray("f32_d3_sv")
        << 200 << componentReply({component("Single", "No", {field("0", "float"), field("1", "Float"), field("2", "Float")})}, path)
        << false << false;
    QTest::newRow("format word in other case") << QByteArray("f32_d3_sv")
        << 200 << componentReply({component("single", "No", d3)}, path) << false << false;
}

// Signs in, lets the service answer the device query with the row's reply and follows one
// setupSensor() to its signal. The requests are counted afterwards, which shows how the result
// came about: one query, a component posted only where the row says so, and no new device.
void TestCindermoorApi::deviceReplies()
{
    QFETCH(QByteArray, type);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, ok);
    QFETCH(bool, creates);
    m_service->routePrefix("GET", QStringLiteral("/iot/devices/"), [=](const FakeHttpRequest &) {
        return FakeHttpReply::json(body, status);
    });
    CindermoorApi api;
    QVERIFY(signIn(api));
    QSignalSpy created(&api, &CindermoorApi::sensorCreated);
    const SensorDef sensor = sensorOf("temp", type);
    api.setupSensor(m_host, ExportTestKit::email, deviceId, "lamp", sensor);
    QTRY_COMPARE_WITH_TIMEOUT(created.size(), 1, replyWait);
    QCOMPARE(created.first().at(0).toBool(), ok);
    QCOMPARE(created.first().at(3).toUuid(), deviceId);
    QCOMPARE(created.first().at(4).toByteArray(), QByteArray("temp"));
    const QString path = QStringLiteral("/iot/devices/") + ExportTestKit::devicePath(deviceId);
    QCOMPARE(m_service->count("GET", path), 1);
    QCOMPARE(m_service->requests("GET", path).first().header("Authorization"),
             QByteArray("Bearer ") + ExportTestKit::token);
    QCOMPARE(m_service->count("POST", QStringLiteral("/iot/components/")
                                          + ExportTestKit::devicePath(deviceId)), creates ? 1 : 0);
    // Even the rows with a broken reply or status 500 must not lead to a new device.
    QCOMPARE(m_service->count("POST", QStringLiteral("/iot/devices")), 0);
    // Leaves time for a second sensorCreated, since one setup must report exactly once.
    QTest::qWait(100);
    QCOMPARE(created.size(), 1);
}

// Here the device query keeps the answer set up by routeService(), and the client goes on to
// create the device. The steps run in order, the device first and then its component, and a
// failure in either ends the setup with false.
void TestCindermoorApi::newDeviceIsCreatedThenItsSensor()
{
    const QString componentsPath = QStringLiteral("/iot/components/")
        + ExportTestKit::devicePath(deviceId);
    CindermoorApi api;
    QVERIFY(signIn(api));
    const SensorDef sensor = sensorOf("temp", "f32_d2_sv_lt");

    // The device creation fails: the setup ends with false, no component is asked for.
    m_service->injectStatus("POST", QStringLiteral("/iot/devices"), 422);
    QSignalSpy created(&api, &CindermoorApi::sensorCreated);
    // The quotes in the name check that it is escaped in the JSON body; the comparison below
    // expects them back unchanged.
    api.setupSensor(m_host, ExportTestKit::email, deviceId, "lamp \"one\"", sensor);
    QTRY_COMPARE_WITH_TIMEOUT(created.size(), 1, replyWait);
    // takeFirst() also empties the spy, so the next wait for a size of 1 sees only the signal of
    // the next setup.
    QCOMPARE(created.takeFirst().at(0).toBool(), false);
    QCOMPARE(m_service->count("POST", componentsPath), 0);

    // Both creations succeed: the new sensor is reported ready.
    api.setupSensor(m_host, ExportTestKit::email, deviceId, "lamp \"one\"", sensor);
    QTRY_COMPARE_WITH_TIMEOUT(created.size(), 1, replyWait);
    QCOMPARE(created.takeFirst().at(0).toBool(), true);
    // Takes the last request because the attempt that failed with 422 is in the record as well.
    const QJsonObject device =
        QJsonDocument::fromJson(m_service->requests("POST", QStringLiteral("/iot/devices")).last().body)
            .object();
    QCOMPARE(device.value("id").toString(), ExportTestKit::devicePath(deviceId));
    QCOMPARE(device.value("name").toString(), QStringLiteral("lamp \"one\""));
    QVERIFY(device.value("components").isArray());
    const FakeHttpRequest request = m_service->requests("POST", componentsPath).last();
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    // The type f32_d2_sv_lt is spread over several members: f32 gives "Float", sv gives "Single"
    // and lt gives "Local".
    const QJsonObject c = QJsonDocument::fromJson(request.body).object();
    QCOMPARE(c.value("id").toString(), QStringLiteral("temp"));
    QCOMPARE(c.value("name").toString(), QStringLiteral("Temperature"));
    QCOMPARE(c.value("format").toString(), QStringLiteral("Single"));
    QCOMPARE(c.value("timestampType").toString(), QStringLiteral("Local"));
    QCOMPARE(c.value("type").toString(), QStringLiteral("Float"));
    QCOMPARE(c.value("unit").toString(), QStringLiteral("C"));
    // A component posted by the client must also pass its own matching check for the same type, or
    // the two would disagree about one sensor.
    QVERIFY(CindermoorApi::componentMatches(c, sensor.type));

    // The component creation fails: false with a debug line.
    m_service->injectStatus("POST", componentsPath, 500);
    api.setupSensor(m_host, ExportTestKit::email, deviceId, "lamp", sensor);
    QTRY_COMPARE_WITH_TIMEOUT(created.size(), 1, replyWait);
    QCOMPARE(created.takeFirst().at(0).toBool(), false);
    QVERIFY(m_capture->all().contains(QStringLiteral("component creation failed")));
}

// Follows a value from its text arguments to the JSON document, first through a real post and then
// by calling measurementDocument() directly, which needs no service.
void TestCindermoorApi::measurementDocument()
{
    CindermoorApi api;
    QVERIFY(signIn(api));
    SensorDef::Type type;
    QVERIFY(type.fromString("f64_d2_sv_gt"));
    std::unique_ptr<SensorValue> value(SensorValue::createSensorValue(type));
    // For a _gt type the first argument is the time. It goes to "timestamp", and the other two
    // become the values 1.5 and -2.
    QVERIFY(value->parseMsgArgs({"1700000000123", "1.5", "-2"}));
    // The null QUuid stands for no session, so "sessionId" must be left out and not sent as zeros.
    api.sendMeasurement(m_host, ExportTestKit::email, deviceId, "temp", value.get(), QUuid());
    QTRY_COMPARE_WITH_TIMEOUT(m_service->count("POST", QStringLiteral("/iot/measurements")), 1,
                              replyWait);
    const FakeHttpRequest request = m_service->lastRequest();
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + ExportTestKit::token);
    const QJsonObject doc = QJsonDocument::fromJson(request.body).object();
    QCOMPARE(doc.keys(), QStringList{ExportTestKit::devicePath(deviceId)});
    const QJsonArray list = doc.value(ExportTestKit::devicePath(deviceId)).toObject().value("temp").toArray();
    QCOMPARE(list.size(), 1);
    const QJsonObject m = list.first().toObject();
    QCOMPARE(m.value("timestamp").toDouble(), 1700000000123.0);
    QVERIFY(!m.contains("sessionId"));
    // The inner parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    QCOMPARE(m.value("values").toArray(), (QJsonArray{1.5, -2.0}));

    // Local time goes first into the values; a session is named; texts stay texts.
    QVERIFY(type.fromString("txt_d1_pv_lt"));
    // A new value object is needed because the type has changed from numbers with a global time to
    // texts with a local one.
    value.reset(SensorValue::createSensorValue(type));
    QVERIFY(value->parseMsgArgs({"77", "a&b", "ü c"}));
    QByteArray body;
    const QUuid session = QUuid::createUuid();
    // The device path is used as the key just as it is passed in, so a made-up one is enough here.
    QVERIFY(CindermoorApi::measurementDocument("9{x}", "s", value.get(), session, body));
    const QJsonObject m2 = QJsonDocument::fromJson(body).object().value("9{x}").toObject()
                               .value("s").toArray().first().toObject();
    QCOMPARE(m2.value("values").toArray(), (QJsonArray{77.0, QStringLiteral("a&b"), QStringLiteral("ü c")}));
    QCOMPARE(m2.value("sessionId").toString(), session.toString(QUuid::WithBraces));
    QVERIFY(!m2.contains("timestamp"));
}

// JSON has no form for NaN or infinity, so such a measurement has to be dropped with a message and
// not posted with a replaced value.
void TestCindermoorApi::nonFiniteValueNotPosted()
{
    CindermoorApi api;
    QVERIFY(signIn(api));
    SensorDef::Type type;
    QVERIFY(type.fromString("f64_d2_sv"));
    for (const QByteArray &bad : {QByteArray("nan"), QByteArray("inf"), QByteArray("-inf")}) {
        std::unique_ptr<SensorValue> value(SensorValue::createSensorValue(type));
        if (!value->parseMsgArgs({"1", bad}))
            continue;   // the parser may refuse such text itself
        // Removes the message of the previous round, so that each value has to cause its own.
        m_capture->clear();
        api.sendMeasurement(m_host, ExportTestKit::email, deviceId, "temp", value.get(), QUuid());
        QVERIFY(m_capture->all().contains(QStringLiteral("not a finite number")));
    }
    // Binary values can always carry them.
    std::unique_ptr<SensorValue> value(SensorValue::createSensorValue(type));
    const double elements[2] = {std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity()};
    // Hands over the raw memory of two doubles, 16 bytes, which is what f64 with dimension 2 takes
    // up.
    QVERIFY(value->parseBinary(QByteArray(reinterpret_cast<const char *>(elements), sizeof elements)));
    m_capture->clear();
    api.sendMeasurement(m_host, ExportTestKit::email, deviceId, "temp", value.get(), QUuid());
    QVERIFY(m_capture->all().contains(QStringLiteral("not a finite number")));
    // Lets a wrongly sent post arrive before the count, which covers the text values and the
    // binary one together.
    QTest::qWait(200);
    QCOMPARE(m_service->count("POST", QStringLiteral("/iot/measurements")), 0);
}

// The jar is built with the service's host name and must turn away cookies for that name and for
// names below it, while cookies for other hosts are kept as usual.
void TestCindermoorApi::cookiesOfTheServiceRefused()
{
    CindermoorNoCookieJar jar(QStringLiteral("service.example"));
    // Sets domain and path by hand, since the cookies go straight into the jar without a reply
    // whose URL could supply them.
    auto cookie = [](const QString &domain) {
        QNetworkCookie c("session", "1");
        c.setDomain(domain);
        c.setPath(QStringLiteral("/"));
        return c;
    };
    QVERIFY(!jar.insertCookie(cookie(QStringLiteral("service.example"))));
    QVERIFY(!jar.insertCookie(cookie(QStringLiteral("iot.service.example"))));
    // A leading dot is the usual way to write a domain cookie and must not get round the
    // comparison.
    QVERIFY(!jar.insertCookie(cookie(QStringLiteral(".service.example"))));
    QVERIFY(jar.insertCookie(cookie(QStringLiteral("other.example"))));
    // Ends in the same letters but is a different host. The match has to begin at a dot, so a
    // plain test of the ending would wrongly refuse this one.
    QVERIFY(jar.insertCookie(cookie(QStringLiteral("myservice.example"))));
    QCOMPARE(jar.cookiesForUrl(QUrl(QStringLiteral("https://service.example/"))).size(), 0);
    // Shows that the jar really stores what it accepts, so the empty result above is due to the
    // refusal.
    QCOMPARE(jar.cookiesForUrl(QUrl(QStringLiteral("https://other.example/"))).size(), 1);
}

// The class with Q_OBJECT is defined in a source file and not in a header, which is why the
// generated moc code has to be included after it.
QTEST_MAIN(TestCindermoorApi)
#include "tst_cindermoorapi.moc"
