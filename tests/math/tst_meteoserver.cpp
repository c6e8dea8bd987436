#include "dialoganswerer.h"
#include "doceditorscontrollersfactory.h"
#include "documentpropertiesdialog.h"
#include "editordocument.h"
#include "fakehttpreply.h"
#include "fakehttprequest.h"
#include "fakehttpservice.h"
#include "formsdatakind.h"
#include "graphicstranslator.h"
#include "graphicscontroller.h"
#include "managersfixture.h"
#include "memorylocalauthstorage.h"
#include "meteohostkey.h"
#include "meteoserverauth.h"
#include "meteoserverauthdialog.h"
#include "meteoservereditdialog.h"
#include "meteoserverserversstorage.h"
#include "readonlypath.h"
#include "meteoservernetworkmanager.h"
#include "moduledocuments.h"
#include "replywaiter.h"
#include "testcertificateauthority.h"
#include "testhome.h"
#include "zadetypesconfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>
#include <QSslSocket>
#include <QtTest>

namespace {

const QByteArray statisticsXml =
    "<sensor id=\"s\" title=\"T\" version=\"2\" types=\"REAL|INT32\" titles=\"x||y\">"
    "<item value0=\"1.5\" value1=\"7\"/><item value0=\"2\" value1=\"8\"/></sensor>";
const QByteArray sensorXml =
    "<sensor sensor_name=\"Hill\" sensor_url=\"/s/42.php\" latitule=\"56.3\" longitude=\"44.1\">"
    "<![CDATA[<p>wind <b>vane</b></p><script>alert(1)</script>]]></sensor>";

// The value of a text field of a multipart form body.
QByteArray field(const QByteArray &body, const QByteArray &name)
{
    const int at = body.indexOf("name=\"" + name + "\"");
    const int start = at < 0 ? -1 : body.indexOf("\r\n\r\n", at);
    const int end = start < 0 ? -1 : body.indexOf("\r\n", start + 4);
    return end < 0 ? QByteArray() : body.mid(start + 4, end - start - 4);
}

// A meteo site on loopback: log-in with a session cookie, capture replies only to that
// cookie, the go-back page, and a log-in page. With a key and a chain it speaks https.
struct MeteoSite
{
    MeteoSite(const QSslKey &key = QSslKey(), const QList<QSslCertificate> &chain = {})
    {
        http.route("POST", QStringLiteral("/zade_api/auth.php"), [this](const FakeHttpRequest &r) {
            lastAuthBody = r.body;
            if (!r.header("Content-Type").startsWith("multipart/form-data"))
                return FakeHttpReply::text(400, "no form");
            if (field(r.body, "user_name") == user && field(r.body, "password") == password)
                return FakeHttpReply::text(200, "ok").withHeader("Set-Cookie",
                                                                  "session=s1; Path=/");
            return FakeHttpReply::text(refusalStatus, "refused")
                .withHeader("Location", "/login.php");
        });
        const auto capture = [this](const QByteArray &body) {
            return [this, body](const FakeHttpRequest &r) {
                if (!r.header("Cookie").contains("session=s1"))
                    return FakeHttpReply::text(403, "log in first");
                return FakeHttpReply::xml(body);
            };
        };
        http.route("GET", QStringLiteral("/generate_stat_4zade.php"), capture(statisticsXml));
        http.route("GET", QStringLiteral("/zade_api/generate_xml_4import.php"), capture(sensorXml));
        http.route("GET", QStringLiteral("/go_back_from_here.php"), [](const FakeHttpRequest &) {
            return FakeHttpReply::text(200, "<html>back</html>", "text/html");
        });
        http.route("GET", QStringLiteral("/login.php"), [](const FakeHttpRequest &) {
            return FakeHttpReply::text(200, "<html>log in</html>", "text/html");
        });
        listening = chain.isEmpty() ? http.listen() : http.listenTls(key, chain);
    }
    QString host() const { return hostKey(http.baseUrl()); }
    QUrl url(const QString &path) const { return http.baseUrl().resolved(QUrl(path)); }

    FakeHttpService http;
    QByteArray user = "alice";
    QByteArray password = "pw1";
    int refusalStatus = 401;
    QByteArray lastAuthBody;
    bool listening = false;
};

QPointer<QNetworkReply> getThrough(QNetworkAccessManager *manager, const QUrl &url)
{
    QPointer<QNetworkReply> reply = manager->get(QNetworkRequest(url));
    QSignalSpy finished(reply.data(), &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(30000);
    return reply;
}

} // namespace

class TestMeteoServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        unregisterModuleDocuments();
        QVERIFY(registerModuleDocuments());
    }
    void init()
    {
        MeteoServerAuth::instance().setAuthStorage(new MemoryLocalAuthStorage);
        MeteoServerAuth::instance().setTransferTimeout(30000);
    }
    void cleanupTestCase() { unregisterModuleDocuments(); }

private:
    // The CA the default SSL configuration trusts, and one it does not; made on first use.
    bool makeAuthorities();

    std::unique_ptr<TestCertificateAuthority> m_trusted;
    std::unique_ptr<TestCertificateAuthority> m_stranger;

private slots:

    void sensorRepliesRead_data();
    void sensorRepliesRead();
    void loginStoresTheAccount();
    void loginFailures_data();
    void loginFailures();
    void loginAddressIsComposedAsAUrl_data();
    void loginAddressIsComposedAsAUrl();
    void dialogWarnsOfPlainHttp_data();
    void dialogWarnsOfPlainHttp();
    void loginOverTls_data();
    void loginOverTls();
    void refusedCertificateFailsTheDialogsLogin();
    void silentServerTimesOut();
    void capturesBecomeTablesAndSensors();
    void loginPageAsksForTheDialog();
    void controllerAttachesOnce();
    void storageHasOneOwner();
    void dialogLogsIn();
    void serversFileKeepsTheList();
    void serversFileFailures();
    void editDialogComposesAddresses_data();
    void editDialogComposesAddresses();
    void editDialogReadsAddressesAndSwitchesPorts();
    void loginPageOpensTheDialogFromTheController();
    void russianTexts();
};

void TestMeteoServer::dialogLogsIn()
{
    MeteoSite site;
    DialogAnswerer answerer;
    {
        MeteoServerAuthDialog dialog(site.host());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Authentification on meteo server"));
        QCOMPARE(dialog.loginSelect()->count(), 0);
        // An empty user name goes nowhere.
        answerer.pressButton(QMessageBox::Ok);
        QTest::mouseClick(dialog.loginButton(), Qt::LeftButton);
        QCOMPARE(answerer.lastSeen().text, QStringLiteral("Login can't be empty"));
        QCOMPARE(answerer.lastSeen().title, QStringLiteral("Warning!"));
        // A wrong password: the error and the server's reason.
        dialog.loginSelect()->setEditText(QStringLiteral("Alice"));
        dialog.passwordEdit()->setText(QStringLiteral("nope"));
        answerer.pressButton(QMessageBox::Ok);
        QTest::mouseClick(dialog.loginButton(), Qt::LeftButton);
        QCOMPARE(answerer.lastSeen().title, QStringLiteral("Error!"));
        QVERIFY(answerer.lastSeen().text.startsWith(QStringLiteral("Authentification error")));
        QVERIFY(answerer.lastSeen().text.size() > QStringLiteral("Authentification error").size());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // "Alice" is sent and kept as "alice".
        dialog.passwordEdit()->setText(QStringLiteral("pw1"));
        QTest::mouseClick(dialog.loginButton(), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(field(site.lastAuthBody, "user_name"), QByteArray("alice"));
    }
    QCOMPARE(MeteoServerAuth::instance().logins(site.host()), QStringList{"alice"});
    MeteoServerAuthDialog again(site.host());
    QCOMPARE(again.loginSelect()->currentText(), QStringLiteral("alice"));
    QCOMPARE(again.passwordEdit()->text(), QStringLiteral("pw1"));
    again.loginSelect()->setEditText(QStringLiteral("nobody"));
    QVERIFY(again.passwordEdit()->text().isEmpty());
    again.loginSelect()->setEditText(QStringLiteral("alice"));
    QCOMPARE(again.passwordEdit()->text(), QStringLiteral("pw1"));
    QCOMPARE(answerer.unexpectedCount(), 0);
}

void TestMeteoServer::loginPageOpensTheDialogFromTheController()
{
    MeteoSite site;
    ZADETypesConfig table;
    ManagersFixture managers{&table};
    table.setStorages(managers.storages());
    DocEditorsControllersFactory factory;
    GraphicsControllerSettings settings;
    settings.storages = managers.storages();
    auto *controller = new GraphicsController(settings, &factory, nullptr);
    factory.registerController(controller);
    controller->attachHost(site.host());
    DialogAnswerer answerer;
    QString title;
    answerer.handle([&](QDialog *dialog) {
        title = dialog->windowTitle();
        QVERIFY(qobject_cast<MeteoServerAuthDialog *>(dialog));
        dialog->reject();
    });
    MeteoServerNetworkManager *manager = MeteoServerAuth::instance().networkManager(site.host());
    delete getThrough(manager, site.url("/login.php")).data();
    QVERIFY(answerer.waitUntilAnswered(30000));
    QCOMPARE(title, QStringLiteral("Authentification on meteo server"));
}

void TestMeteoServer::sensorRepliesRead_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("element");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("positioned");
    QTest::newRow("relative sensor") << sensorXml << "sensor" << true << "Hill"
                                     << "https://meteo/s/42.php" << true;
    QTest::newRow("absolute device")
        << QByteArray("<device device_name=\"D\" device_url=\"https://other/s\" latitule=\"1\""
                      " longitude=\"2\">text</device>")
        << "device" << true << "D" << "https://other/s" << true;
    QTest::newRow("empty latitude")
        << QByteArray("<sensor sensor_name=\"N\" sensor_url=\"/n\" longitude=\"56.3\""
                      " latitule=\"\">t</sensor>")
        << "sensor" << true << "N" << "https://meteo/n" << false;
    QTest::newRow("unparsable coordinates")
        << QByteArray("<sensor sensor_name=\"N\" sensor_url=\"/n\" longitude=\"east\""
                      " latitule=\"1\">t</sensor>")
        << "sensor" << true << "N" << "https://meteo/n" << false;
    // Without a web page as its source no sensor document is offered.
    QTest::newRow("missing attributes") << QByteArray("<sensor/>") << "sensor" << false
                                        << QString() << QString() << false;
    QTest::newRow("script source")
        << QByteArray("<sensor sensor_name=\"N\" sensor_url=\"javascript:alert(1)\"/>")
        << "sensor" << false << QString() << QString() << false;
    QTest::newRow("file source")
        << QByteArray("<sensor sensor_name=\"N\" sensor_url=\"file:///etc/passwd\"/>")
        << "sensor" << false << QString() << QString() << false;
    QTest::newRow("not xml") << QByteArray("<html><p>oops") << "sensor" << false << QString()
                             << QString() << false;
    QTest::newRow("other root") << QByteArray("<device/>") << "sensor" << false << QString()
                                << QString() << false;
    QTest::newRow("empty") << QByteArray() << "sensor" << false << QString() << QString() << false;
}

void TestMeteoServer::sensorRepliesRead()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, element);
    QFETCH(bool, read);
    QFETCH(QString, title);
    QFETCH(QString, source);
    QFETCH(bool, positioned);
    BaseDocumentDescr descr;
    QByteArray html;
    QCOMPARE(MeteoServerNetworkManager::readSensorReply(body, element, "https://meteo/", descr,
                                                        html),
             read);
    if (!read)
        return;
    QCOMPARE(descr.type, qint64(8));
    QCOMPARE(descr.title, title);
    QCOMPARE(descr.source, source);
    QCOMPARE(descr.moreAttribs.value("savedSensorHost").toString(), QStringLiteral("https://meteo/"));
    QCOMPARE(descr.geoPos.isSet, positioned);
    // The description is stored as rich text with nothing left that runs.
    QVERIFY(!html.contains("<script"));
    if (body == sensorXml) {
        QVERIFY(html.contains("vane"));
        QCOMPARE(descr.geoPos.x, 44.1);
        QCOMPARE(descr.geoPos.y, 56.3);
    }
}

void TestMeteoServer::loginStoresTheAccount()
{
    MeteoSite site;
    MeteoServerAuth &auth = MeteoServerAuth::instance();
    QSignalSpy complete(&auth, &MeteoServerAuth::authentificationComplete);
    QVERIFY2(auth.login(site.host(), "alice", "pw1"), qPrintable(auth.lastError()));
    QCOMPARE(complete.count(), 1);
    QCOMPARE(complete.first().first().toString(), site.host());
    QCOMPARE(auth.logins(site.host()), QStringList{"alice"});
    QCOMPARE(auth.password(site.host(), "alice"), QStringLiteral("pw1"));

    // A second user replaces the stored account.
    site.user = "bob";
    site.password = "pw2";
    QVERIFY(auth.login(site.host(), "bob", "pw2"));
    QCOMPARE(auth.logins(site.host()), QStringList{"bob"});
    QCOMPARE(auth.password(site.host(), "bob"), QStringLiteral("pw2"));
}

void TestMeteoServer::loginFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("password");
    QTest::newRow("refused") << 401 << "wrong";
    QTest::newRow("redirected") << 302 << "wrong";
    QTest::newRow("server error") << 500 << "wrong";
}

void TestMeteoServer::loginFailures()
{
    QFETCH(int, status);
    QFETCH(QString, password);
    MeteoSite site;
    site.refusalStatus = status;
    MeteoServerAuth &auth = MeteoServerAuth::instance();
    QSignalSpy complete(&auth, &MeteoServerAuth::authentificationComplete);
    QVERIFY(!auth.login(site.host(), "alice", password));
    QVERIFY(!auth.lastError().isEmpty());
    QCOMPARE(complete.count(), 0);
    QVERIFY(auth.logins(site.host()).isEmpty());
}

void TestMeteoServer::loginAddressIsComposedAsAUrl_data()
{
    QTest::addColumn<QString>("address");   // %1: the site's port
    QTest::addColumn<QString>("path");      // where the log-in arrives; empty: nothing is sent
    QTest::newRow("address key") << "http://127.0.0.1:%1/" << "/zade_api/auth.php";
    QTest::newRow("no trailing slash") << "http://127.0.0.1:%1" << "/zade_api/auth.php";
    QTest::newRow("base folder") << "http://127.0.0.1:%1/base/" << "/base/zade_api/auth.php";
    QTest::newRow("base folder without slash") << "http://127.0.0.1:%1/base"
                                               << "/base/zade_api/auth.php";
    QTest::newRow("query and fragment left out") << "http://127.0.0.1:%1/base?x=1#top"
                                                 << "/base/zade_api/auth.php";
    QTest::newRow("dot segments resolved") << "http://127.0.0.1:%1/a/../b" << "/b/zade_api/auth.php";
    QTest::newRow("user info left out") << "http://someone:secret@127.0.0.1:%1/"
                                        << "/zade_api/auth.php";
    QTest::newRow("upper-case scheme") << "HTTP://127.0.0.1:%1/" << "/zade_api/auth.php";
    QTest::newRow("no scheme") << "127.0.0.1:%1/" << "";
    QTest::newRow("ftp") << "ftp://127.0.0.1:%1/" << "";
    QTest::newRow("file") << "file:///tmp/meteo/" << "";
    QTest::newRow("no host") << "http:///zade_api/" << "";
    QTest::newRow("empty") << "" << "";
}

// The stored address is the server's folder: the user name and password go to the log-in page
// under it on the same host, or nowhere at all.
void TestMeteoServer::loginAddressIsComposedAsAUrl()
{
    QFETCH(QString, address);
    QFETCH(QString, path);
    MeteoSite site;
    QList<FakeHttpRequest> received;
    site.http.routePrefix("*", QStringLiteral("/"), [&received](const FakeHttpRequest &r) {
        received.append(r);
        return FakeHttpReply::text(200, "ok");
    });
    const QString host = address.contains(QLatin1String("%1")) ? address.arg(site.http.port())
                                                               : address;
    MeteoServerAuth &auth = MeteoServerAuth::instance();
    QSignalSpy complete(&auth, &MeteoServerAuth::authentificationComplete);
    const bool loggedIn = auth.login(host, QStringLiteral("alice"), QStringLiteral("pw1"));
    if (path.isEmpty()) {
        QVERIFY(!loggedIn);
        QVERIFY(!auth.lastError().isEmpty());
        QVERIFY(!auth.lastError().contains(QLatin1String("pw1")));
        QVERIFY(site.http.requests().isEmpty());
        QCOMPARE(complete.count(), 0);
        return;
    }
    QVERIFY2(loggedIn, qPrintable(auth.lastError()));
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().method, QByteArray("POST"));
    QCOMPARE(received.first().path, path);
    QVERIFY(received.first().target.startsWith(path.toUtf8()));
    QCOMPARE(field(received.first().body, "user_name"), QByteArray("alice"));
    QCOMPARE(field(received.first().body, "password"), QByteArray("pw1"));
    QVERIFY(received.first().header("Authorization").isEmpty());
    QCOMPARE(complete.count(), 1);
}

void TestMeteoServer::dialogWarnsOfPlainHttp_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("warned");
    QTest::newRow("http") << "http://meteo.example/" << true;
    QTest::newRow("http with a port") << "http://meteo.example:8080/" << true;
    QTest::newRow("https") << "https://meteo.example/" << false;
}

// Before anything is typed, let alone sent, the dialog says when the password would travel in
// the clear.
void TestMeteoServer::dialogWarnsOfPlainHttp()
{
    QFETCH(QString, address);
    QFETCH(bool, warned);
    MeteoServerAuthDialog dialog(address);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.plainHttpWarning()->isVisible(), warned);
    QVERIFY(dialog.plainHttpWarning()->text().contains(QLatin1String("unencrypted")));
}

bool TestMeteoServer::makeAuthorities()
{
    if (m_trusted)
        return true;
    auto trusted = std::make_unique<TestCertificateAuthority>();
    auto stranger = std::make_unique<TestCertificateAuthority>();
    if (!trusted->create() || !stranger->create()) {
        qWarning() << trusted->errorString() << stranger->errorString();
        return false;
    }
    trusted->trustByDefault();
    m_trusted = std::move(trusted);
    m_stranger = std::move(stranger);
    return true;
}

void TestMeteoServer::loginOverTls_data()
{
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<bool>("loggedIn");
    QTest::newRow("trusted") << "trusted" << true;
    QTest::newRow("another CA") << "stranger" << false;
    QTest::newRow("expired") << "expired" << false;
    QTest::newRow("other name") << "other name" << false;
}

// Verification stays on: only a certificate of the trusted CA for this address, still valid,
// lets the password go out.
void TestMeteoServer::loginOverTls()
{
    QFETCH(QString, certificate);
    QFETCH(bool, loggedIn);
    if (!QSslSocket::supportsSsl())
        QSKIP("no TLS support in this Qt");
    QVERIFY(makeAuthorities());
    QSslKey key = m_trusted->serverKey();
    QList<QSslCertificate> chain = m_trusted->serverChain();
    if (certificate == QLatin1String("stranger")) {
        key = m_stranger->serverKey();
        chain = m_stranger->serverChain();
    } else if (certificate != QLatin1String("trusted")) {
        const bool expired = certificate == QLatin1String("expired");
        const QStringList names{expired ? QStringLiteral("IP:127.0.0.1") : QStringLiteral("DNS:meteo.test")};
        QSslCertificate issued;
        QVERIFY(m_trusted->issueServerCertificate(names, expired, issued, key));
        chain = {issued, m_trusted->caCertificate()};
    }
    MeteoSite site(key, chain);
    QVERIFY(site.listening);
    QVERIFY(site.host().startsWith(QLatin1String("https://127.0.0.1:")));
    MeteoServerAuth &auth = MeteoServerAuth::instance();
    QSignalSpy complete(&auth, &MeteoServerAuth::authentificationComplete);
    QCOMPARE(auth.login(site.host(), "alice", "pw1"), loggedIn);
    QCOMPARE(complete.count(), loggedIn ? 1 : 0);
    if (loggedIn) {
        QCOMPARE(field(site.lastAuthBody, "user_name"), QByteArray("alice"));
        QCOMPARE(auth.logins(site.host()), QStringList{"alice"});
        // The session holds for the captures over the same connection kind.
        MeteoServerNetworkManager *manager = auth.networkManager(site.host());
        QPointer<QNetworkReply> reply =
            getThrough(manager, site.url("/zade_api/generate_xml_4import.php"));
        QVERIFY(reply);
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        delete reply.data();
        return;
    }
    QVERIFY(!auth.lastError().isEmpty());
    QVERIFY(auth.logins(site.host()).isEmpty());
    // The refused handshake let nothing through: no password reached the server.
    QVERIFY(site.http.requests().isEmpty());
    QVERIFY(site.lastAuthBody.isEmpty());
}

void TestMeteoServer::refusedCertificateFailsTheDialogsLogin()
{
    if (!QSslSocket::supportsSsl())
        QSKIP("no TLS support in this Qt");
    QVERIFY(makeAuthorities());
    MeteoSite site(m_stranger->serverKey(), m_stranger->serverChain());
    QVERIFY(site.listening);
    DialogAnswerer answerer;
    MeteoServerAuthDialog dialog(site.host());
    dialog.loginSelect()->setEditText(QStringLiteral("alice"));
    dialog.passwordEdit()->setText(QStringLiteral("pw1"));
    answerer.pressButton(QMessageBox::Ok);
    QTest::mouseClick(dialog.loginButton(), Qt::LeftButton);
    QVERIFY(answerer.waitUntilAnswered(30000));
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("Error!"));
    QVERIFY(answerer.lastSeen().text.startsWith(QStringLiteral("Authentification error")));
    QVERIFY(answerer.lastSeen().text.size() > QStringLiteral("Authentification error").size());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(MeteoServerAuth::instance().logins(site.host()).isEmpty());
    QCOMPARE(answerer.unexpectedCount(), 0);
}

void TestMeteoServer::silentServerTimesOut()
{
    MeteoSite site;
    site.http.route("POST", QStringLiteral("/zade_api/auth.php"),
                    [](const FakeHttpRequest &) { return FakeHttpReply::noAnswer(); });
    site.http.route("GET", QStringLiteral("/zade_api/generate_xml_4import.php"),
                    [](const FakeHttpRequest &) { return FakeHttpReply::noAnswer(); });
    MeteoServerAuth &auth = MeteoServerAuth::instance();
    auth.setTransferTimeout(500);
    QVERIFY(!auth.login(site.host(), "alice", "pw1"));
    QCOMPARE(auth.lastError(), ReplyWaiter::timeoutText(500));
    QVERIFY(auth.logins(site.host()).isEmpty());

    MeteoServerNetworkManager *manager = auth.networkManager(site.host());
    QSignalSpy sensors(manager, &MeteoServerNetworkManager::sensorSaveRequest);
    QPointer<QNetworkReply> reply =
        getThrough(manager, site.url("/zade_api/generate_xml_4import.php"));
    QCOMPARE(sensors.count(), 0);
    QVERIFY(reply);
    QCOMPARE(reply->url().path(), QStringLiteral("/go_back_from_here.php"));
    delete reply;
}

void TestMeteoServer::capturesBecomeTablesAndSensors()
{
    MeteoSite site;
    MeteoServerAuth &auth = MeteoServerAuth::instance();
    MeteoServerNetworkManager *manager = auth.networkManager(site.host());
    QSignalSpy tables(manager, &MeteoServerNetworkManager::graphicGenerated);
    QSignalSpy sensors(manager, &MeteoServerNetworkManager::sensorSaveRequest);

    // Before the log-in the site answers the captures with a refusal: nothing is made.
    delete getThrough(manager, site.url("/generate_stat_4zade.php")).data();
    QCOMPARE(tables.count(), 0);

    QVERIFY(auth.login(site.host(), "alice", "pw1"));
    QPointer<QNetworkReply> reply = getThrough(manager, site.url("/generate_stat_4zade.php?id=3"));
    QCOMPARE(tables.count(), 1);
    QCOMPARE(tables.first().first().value<GraphicData>().rows.size(), 2);
    QCOMPARE(reply->url().path(), QStringLiteral("/go_back_from_here.php"));
    QCOMPARE(reply->url().query(), QStringLiteral("id=3"));
    QCOMPARE(reply->readAll(), QByteArray("<html>back</html>"));
    delete reply;

    reply = getThrough(manager, site.url("/zade_api/generate_xml_4import.php"));
    QCOMPARE(sensors.count(), 1);
    const auto descr = sensors.first().at(0).value<BaseDocumentDescr>();
    QCOMPARE(descr.source, site.host() + "s/42.php");
    QVERIFY(!sensors.first().at(1).toByteArray().contains("<script"));
    delete reply;

    // An oversized capture is dropped.
    site.http.route("GET", QStringLiteral("/zade_api/generate_xml_4import.php"),
                    [](const FakeHttpRequest &) {
                        return FakeHttpReply::xml(
                            "<sensor>" + QByteArray(MeteoServerNetworkManager::maxCaptureBytes, 'x')
                            + "</sensor>");
                    });
    delete getThrough(manager, site.url("/zade_api/generate_xml_4import.php")).data();
    QCOMPARE(sensors.count(), 1);
}

void TestMeteoServer::loginPageAsksForTheDialog()
{
    MeteoSite site;
    MeteoServerNetworkManager *manager = MeteoServerAuth::instance().networkManager(site.host());
    QSignalSpy asked(manager, &MeteoServerNetworkManager::loginRequested);
    QPointer<QNetworkReply> reply = getThrough(manager, site.url("/login.php?x=1"));
    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked.first().first().toString(), site.host());
    QCOMPARE(reply->url(), site.url("/login.php?x=1"));
    delete reply;
}

void TestMeteoServer::controllerAttachesOnce()
{
    MeteoSite site;
    ZADETypesConfig table;
    ManagersFixture managers{&table};
    table.setStorages(managers.storages());
    DocEditorsControllersFactory factory;
    GraphicsControllerSettings settings;
    settings.storages = managers.storages();
    auto *controller = new GraphicsController(settings, &factory, nullptr);
    factory.registerController(controller);
    controller->attachHost(site.host());
    controller->attachHost(site.host());
    QCOMPARE(controller->attachedHosts(), QStringList{site.host()});

    QVERIFY(MeteoServerAuth::instance().login(site.host(), "alice", "pw1"));
    DialogAnswerer answerer;
    answerer.handle([](QDialog *dialog) {
        QVERIFY(qobject_cast<DocumentPropertiesDialog *>(dialog));
        dialog->accept();
    });
    MeteoServerNetworkManager *manager = MeteoServerAuth::instance().networkManager(site.host());
    delete getThrough(manager, site.url("/zade_api/generate_xml_4import.php")).data();
    QVERIFY(answerer.waitUntilAnswered(30000));
    QCOMPARE(answerer.unexpectedCount(), 0);
    QList<BaseDocumentDescr> all;
    managers.documents.getObjects(all);
    QCOMPARE(all.size(), 1);
    QCOMPARE(all.first().type, qint64(8));
    QCOMPARE(all.first().title, QStringLiteral("Hill"));
    QCOMPARE(all.first().source, site.host() + "s/42.php");
    EditorDocument doc;
    QVERIFY(managers.documents.getObjectData(all.first(), &doc));
    QVERIFY(doc.html.contains("vane"));
    QVERIFY(!doc.html.contains("<script"));
}

void TestMeteoServer::storageHasOneOwner()
{
    // A storage made as another object's child is taken over, not deleted twice.
    auto *owner = new QObject;
    QPointer<MemoryLocalAuthStorage> storage = new MemoryLocalAuthStorage(owner);
    MeteoServerAuth::instance().setAuthStorage(storage);
    delete owner;
    QVERIFY(storage);
    QCOMPARE(MeteoServerAuth::instance().authStorage(), storage.data());
    MeteoServerAuth::instance().setAuthStorage(nullptr);
    QVERIFY(!storage);
    QVERIFY(MeteoServerAuth::instance().authStorage());
}

void TestMeteoServer::serversFileKeepsTheList()
{
    QTemporaryDir dir;
    MeteoServerServersStorage storage;
    storage.setPath(dir.filePath("user/MeteoServers"));
    QVERIFY(QFileInfo(dir.filePath("user/MeteoServers")).isDir());
    QVERIFY(storage.addServer("https://meteo/"));
    QVERIFY(storage.addServer("http://127.0.0.1:8080/"));
    QVERIFY(storage.addServer("https://meteo/"));
    QFile file(dir.filePath("user/MeteoServers/meteo_servers_list.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("https://meteo/\nhttp://127.0.0.1:8080/"));
    file.close();
    QVERIFY(storage.removeServer("https://meteo/"));
    QCOMPARE(storage.servers(), QStringList{"http://127.0.0.1:8080/"});

    // Blank lines, duplicates and lines that are no web server are not listed.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\nhttps://a/\n\nhttps://a/\nfile:///etc/\njavascript:x\nnot a url\nhttp://b:81/\n");
    file.close();
    QCOMPARE(storage.servers(), (QStringList{"https://a/", "http://b:81/"}));
}

void TestMeteoServer::serversFileFailures()
{
    MeteoServerServersStorage storage;
    QVERIFY(storage.servers().isEmpty());
    QCOMPARE(storage.lastError(), QStringLiteral("Config path not set"));
    QVERIFY(!storage.addServer("https://a/"));
    QVERIFY(!storage.removeServer("https://a/"));

    QTemporaryDir dir;
    storage.setPath(dir.path());
    QVERIFY(storage.addServer("https://a/"));
    // A folder that cannot be written keeps the list it has.
    {
        ReadOnlyPath readOnly(dir.path());
        if (readOnly.isActive()) {
            QVERIFY(!storage.addServer("https://b/"));
            QCOMPARE(storage.lastError(), QStringLiteral("Can't open config file"));
        }
    }
    QCOMPARE(storage.servers(), QStringList{"https://a/"});
    // A folder that cannot be made leaves none set.
    QFile blocker(dir.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    storage.setPath(dir.filePath("blocker/sub"));
    QVERIFY(storage.path().isEmpty());
}

void TestMeteoServer::editDialogComposesAddresses_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("ssl");
    QTest::addColumn<QString>("url");
    QTest::newRow("secure default") << "meteo" << 443 << true << "https://meteo/";
    QTest::newRow("plain other port") << "meteo" << 8080 << false << "http://meteo:8080/";
    QTest::newRow("plain default") << "meteo" << 80 << false << "http://meteo/";
    QTest::newRow("whole address") << "http://meteo/a/b?c=1" << 443 << true << "https://meteo/";
    QTest::newRow("secure on 80") << "meteo" << 80 << true << "https://meteo:80/";
}

void TestMeteoServer::editDialogComposesAddresses()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(bool, ssl);
    QFETCH(QString, url);
    MeteoServerEditDialog dialog;
    dialog.hostEdit()->setText(host);
    dialog.sslCheck()->setChecked(ssl);
    dialog.portEdit()->setValue(port);
    QCOMPARE(dialog.url(), url);
}

void TestMeteoServer::editDialogReadsAddressesAndSwitchesPorts()
{
    MeteoServerEditDialog dialog;
    QCOMPARE(dialog.portEdit()->value(), 443);
    QVERIFY(dialog.sslCheck()->isChecked());
    dialog.setUrl("http://meteo:8080/");
    QVERIFY(!dialog.sslCheck()->isChecked());
    QCOMPARE(dialog.portEdit()->value(), 8080);
    QCOMPARE(dialog.hostEdit()->text(), QStringLiteral("meteo"));
    dialog.setUrl("https://meteo/");
    QVERIFY(dialog.sslCheck()->isChecked());
    QCOMPARE(dialog.portEdit()->value(), 443);
    // The switch moves the default ports only.
    QTest::mouseClick(dialog.sslCheck(), Qt::LeftButton);
    QCOMPARE(dialog.portEdit()->value(), 80);
    QTest::mouseClick(dialog.sslCheck(), Qt::LeftButton);
    QCOMPARE(dialog.portEdit()->value(), 443);
    dialog.portEdit()->setValue(8443);
    QTest::mouseClick(dialog.sslCheck(), Qt::LeftButton);
    QCOMPARE(dialog.portEdit()->value(), 8443);
    // An empty host keeps the dialog open.
    dialog.hostEdit()->clear();
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    QCOMPARE(answerer.lastSeen().text, QStringLiteral("Host can't be empty"));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

// The log-in, the address dialog and the servers list speak Russian, the reasons of a failed
// log-in too.
void TestMeteoServer::russianTexts()
{
    const std::shared_ptr<void> english(nullptr, [](void *) {
        GraphicsTranslator::instance()->setLocale(QLocale(QLocale::English, QLocale::AnyCountry));
    });
    GraphicsTranslator::instance()->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    MeteoSite site;
    site.refusalStatus = 302;
    DialogAnswerer answerer;
    {
        MeteoServerAuthDialog dialog(site.host());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Вход на метеосервер"));
        QCOMPARE(dialog.loginButton()->text(), QStringLiteral("Войти"));
        dialog.loginSelect()->setEditText(QStringLiteral("alice"));
        dialog.passwordEdit()->setText(QStringLiteral("wrong"));
        answerer.pressButton(QMessageBox::Ok);
        QTest::mouseClick(dialog.loginButton(), Qt::LeftButton);
        QVERIFY(answerer.waitUntilAnswered(30000));
        QCOMPARE(answerer.lastSeen().title, QStringLiteral("Ошибка!"));
        QCOMPARE(answerer.lastSeen().text, QStringLiteral("Ошибка входасервер ответил 302"));
    }
    MeteoServerEditDialog edit;
    QCOMPARE(edit.sslCheck()->text(), QStringLiteral("Использовать ssl (защищённое соединение)"));

    MeteoServerServersStorage storage;
    QVERIFY(storage.servers().isEmpty());
    QCOMPARE(storage.lastError(), QStringLiteral("Путь к файлу настроек не задан"));
    QCOMPARE(answerer.unexpectedCount(), 0);
}

LUMENHALL_TEST_MAIN(TestMeteoServer)
#include "tst_meteoserver.moc"
