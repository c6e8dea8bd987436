/*
 * Runs ZADEAuth through whole program starts against a local fake service and checks what survives
 * from one start to the next: the remembered user, the online state and the proxy settings.
 * start() stands for one run; it drops the singleton and builds it again on the same temporary
 * folders, so what a later run knows has come from disk. config() and setConfig() reach config.ini
 * from outside the object, to check what was saved or to plant values before a run. The download
 * tests skip start() and drive a fresh object through fake requests.
 */
#include "dataprotection.h"
#include "fakehttpservice.h"
#include "fakesigninservice.h"
#include "fakewebprofile.h"
#include "iwebdownloadrequest.h"
#include "messagecapture.h"
#include "recordinghttpproxy.h"
#include "testhome.h"
#include "win32localauthstorage2.h"
#include "zadeauth.h"

#include <QApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The program's arguments as QCoreApplication reads them; "force_offline" is added and
// removed by the tests.
int appArgc = 0;
// main() fills slot 0 and a test adds at most one entry, so null slots always follow the
// arguments, as argv requires.
char *appArgv[8] = {};
// A writable array, since argv entries are plain char pointers. setForceOffline() recognises its
// own entry by this address, not by its text.
char forceOfflineArgument[] = "force_offline";

// QApplication holds appArgc by reference, so a changed count shows in later reads of the
// arguments. Switching on does not look for an earlier entry, so a test does it once; switching
// off when nothing was added does nothing.
void setForceOffline(bool on)
{
    if (on) {
        // With just the program name the count is 1, so the entry goes to slot 1 and the count
        // becomes 2.
        appArgv[appArgc++] = forceOfflineArgument;
    } else if (appArgc > 1 && appArgv[appArgc - 1] == forceOfflineArgument) {
        // The count drops first, from 2 to 1, and the index is then the slot to clear.
        appArgv[--appArgc] = nullptr;
    }
}

// Stands in for a download of the web engine and records what is done to it: the path it was given
// and whether it was accepted. Both start empty, so an untouched request can be told from a
// handled one.
class FakeDownloadRequest final : public IWebDownloadRequest
{
public:
    explicit FakeDownloadRequest(const QString &suggested) : m_suggested(suggested) {}
    QString suggestedPath() const override { return m_suggested; }
    void setPath(const QString &path) override { m_path = path; }
    void accept() override { m_accepted = true; }
    bool isAccepted() const override { return m_accepted; }
    // There is no engine item behind this request, so the tests count the download signal and do
    // not look at its argument.
    QWebEngineDownloadItem *engineItem() const override { return nullptr; }
    QString path() const { return m_path; }

private:
    QString m_suggested;
    QString m_path;
    bool m_accepted = false;
};

// Counts emissions of a signal that is connected by name. SIGNAL() and SLOT() need a real slot on
// a QObject, and a slot may take fewer arguments than the signal, so the item type need not be
// known.
class Counter : public QObject
{
    Q_OBJECT
public slots:
    void count() { ++value; }

public:
    int value = 0;
};

// A file that cannot be opened gives an empty array, which a caller cannot tell from an empty
// file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// QtTest runs init() before and cleanup() after each data row, so no row sees the folders or
// accounts of the row before it.
class TestZADEAuthStartup : public QObject
{
    Q_OBJECT
private:
    // Owns the settings and key folders of one test; destroying it deletes them from disk.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeHttpService> m_http;
    std::unique_ptr<FakeSignInService> m_service;
    QString m_host;
    // Filled by the warning box that start() installs, as "title: text". Only init() clears it, so
    // it gathers the warnings of all runs within one test.
    QStringList m_warnings;

    static ZADEAuth &auth() { return ZADEAuth::instance(); }
    QString settingsFolder() const { return m_dir->filePath("settings/ZADEAuth"); }
    QString configFile() const { return settingsFolder() + "/config.ini"; }
    // A key that is absent gives an invalid QVariant, which reads as false, 0 or an empty string
    // in the checks.
    QVariant config(const QString &key) const
    {
        return QSettings(configFile(), QSettings::IniFormat).value(key);
    }
    // The temporary QSettings writes its changes when it is destroyed at the end of the statement,
    // so the value is in the file before a following start().
    void setConfig(const QString &key, const QVariant &value)
    {
        QSettings(configFile(), QSettings::IniFormat).setValue(key, value);
    }
    // The entropy is the same on each call, so the folder alone decides which key is in use. A
    // second call with another folder acts like a move to a different key.
    static void useKeys(const QString &keyFolder)
    {
        DataProtection::reset();
        DataProtection::setEntropy("TestEntropy4Accounts0123456");
        DataProtection::setKeyFolder(keyFolder);
    }
    // A run of the program: a fresh object on the same folders, as the main window sets it up.
    void start()
    {
        // The old object has to end before a new one opens the same folder, as one run ends before
        // the next begins.
        ZADEAuth::resetInstance();
        auth().setUsersRoot(m_dir->filePath("settings"));
        // Not deleted here: once handed to setLocalAuthStorage() the store is left to ZADEAuth.
        auto *store = new Win32LocalAuthStorage2;
        store->open(settingsFolder());
        auth().setHost(m_host);
        auth().setLocalAuthStorage(store);
        auth().setWarningBox([this](const QString &title, const QString &text) {
            m_warnings << title + ": " + text;
        });
        auth().setTransferTimeout(3000);
        // Comes last because this is where the remembered user is logged in. The host, the store
        // and the timeout must be known by then, and a failed login already needs the warning box.
        auth().setup(settingsFolder(), QString());
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        useKeys(m_dir->filePath("keys"));
        m_http = std::make_unique<FakeHttpService>();
        QVERIFY(m_http->listen());
        // The service answers below "/api/", which is why the request counts in the tests name
        // "/api/users/sign_in/token".
        m_service = std::make_unique<FakeSignInService>(m_http.get(), "/api/");
        m_service->addUser("ann@example.org", "secret", 17);
        m_host = m_service->hostUrl().toString();
        m_warnings.clear();
    }
    void cleanup()
    {
        // Goes first, so that neither the objects created below nor the next test start with the
        // argument still present.
        setForceOffline(false);
        ZADEAuth::resetInstance();
        // The reset before this call ended the test's own object, so policy 0 goes to a new one
        // that start() never touched.
        ZADEAuth::instance().setProxy(0, QNetworkProxy());
        ZADEAuth::resetInstance();
        DataProtection::reset();
        // The sign-in service was built on a pointer to m_http and so goes before it. The folder
        // goes last, when nothing is left that works in it.
        m_service.reset();
        m_http.reset();
        m_dir.reset();
    }

    // ---- the remembered user ----

    void rememberedNetworkUserStartsOnlineWhenItWas_data()
    {
        QTest::addColumn<bool>("wasOnline");
        QTest::addColumn<bool>("forceOffline");
        QTest::addColumn<bool>("online");
        QTest::newRow("was online") << true << false << true;
        QTest::newRow("was offline") << false << false << false;
        // The saved state is the same as in the first row; the argument alone keeps this start
        // offline.
        QTest::newRow("was online, force_offline") << true << true << false;
    }
    void rememberedNetworkUserStartsOnlineWhenItWas()
    {
        QFETCH(bool, wasOnline);
        QFETCH(bool, forceOffline);
        QFETCH(bool, online);
        start();
        QVERIFY2(auth().loginNetworkUserChecked(m_host, "ann@example.org", "secret", true, true),
                 qPrintable(auth().lastError()));
        QVERIFY(auth().isOnline());
        if (!wasOnline)
            auth().setOnline(false);
        // The flag is in the file as soon as the login or setOnline() returns; it does not wait
        // for the object to end.
        QCOMPARE(config("online").toBool(), wasOnline);

        // Added only now, because the first run had to go online to store the account.
        setForceOffline(forceOffline);
        // Leaves only the requests of the second run for the count below.
        m_http->clearLog();
        start();
        // Checked without waiting: the user is authorised from the stored account, in the offline
        // rows too, while going online may take until the wait below.
        QVERIFY(auth().isNetworkUserAuthorized());
        QCOMPARE(auth().login(), QString("ann@example.org"));
        QCOMPARE(auth().userId(), quint64(17));
        if (online)
            QTRY_VERIFY_WITH_TIMEOUT(auth().isOnline(), 5000);
        // Offline rows have no event to wait for, so this gives an unwanted sign-in time to show
        // up.
        QTest::qWait(100);
        QCOMPARE(auth().isOnline(), online);
        // Going online again costs exactly one sign-in; a start that stays offline sends none.
        QCOMPARE(m_http->count("POST", "/api/users/sign_in/token"), online ? 1 : 0);
        QVERIFY(m_warnings.isEmpty());
        // The password reached the account files only in protected form.
        for (const QString name : {"accounts.dat", "config.ini"})
            QVERIFY(!fileBytes(settingsFolder() + "/" + name).contains("secret"));
    }

    void switchingOnlineAndQuittingSavesOffline()
    {
        start();
        QVERIFY(auth().loginNetworkUserChecked(m_host, "ann@example.org", "secret", true, true));
        auth().setOnline(false);
        // This only begins a sign-in. Nothing lets the event loop run before the reset, so the
        // answer cannot arrive, and the saved flag must still hold the last state that was really
        // reached.
        auth().setOnline(true);
        ZADEAuth::resetInstance();   // quit before the sign-in completed
        QCOMPARE(config("online").toBool(), false);
    }

    void rememberedLocalUserLogsIn()
    {
        start();
        QVERIFY(auth().createLocalUser("bob", "bobpass", true));
        QVERIFY(auth().loginLocalUser("bob", "bobpass", true, true));
        start();
        QVERIFY(auth().isLocalUserAuthorized());
        QCOMPARE(auth().login(), QString("bob"));
        // A local account does not go online, although start() has set a host.
        QVERIFY(!auth().isOnline());
        QVERIFY(m_warnings.isEmpty());
    }

    void rememberedUserThatCannotLogIn_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("login");
        QTest::addColumn<bool>("warned");
        // An empty host marks a local user. Its failed login is the one case here that warns; the
        // network accounts fail silently.
        QTest::newRow("local user the store no longer has") << "" << "gone" << true;
        QTest::newRow("network account without a stored password") << "host" << "carl" << false;
        QTest::newRow("unknown network account") << "host" << "nobody" << false;
        QTest::newRow("nobody remembered") << "" << "" << false;
    }
    void rememberedUserThatCannotLogIn()
    {
        QFETCH(QString, host);
        QFETCH(QString, login);
        QFETCH(bool, warned);
        start();
        // Creates the account with id 5 and no password, for the "carl" row; the other rows simply
        // ignore it.
        auth().localAuthStorage()->storeToDatabase(m_host, "carl", 5);
        // Planted while the first object still exists, so its end inside the next start() must
        // leave these two values as they are.
        setConfig("autoHost", host == "host" ? m_host : QString(""));
        setConfig("autoLogin", login);
        start();
        QVERIFY(!auth().isAuthorized());
        if (warned) {
            QCOMPARE(m_warnings.size(), 1);
            QVERIFY2(m_warnings.first().startsWith("Authentication error: "),
                     qPrintable(m_warnings.first()));
        } else {
            QVERIFY(m_warnings.isEmpty());
        }
    }

    // ---- proxy settings ----

    void proxySettingsAreSavedAndLoaded_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<int>("type");
        QTest::newRow("manual http") << 2 << int(QNetworkProxy::HttpProxy);
        QTest::newRow("manual socks5") << 2 << int(QNetworkProxy::Socks5Proxy);
        QTest::newRow("system, manual kept") << 1 << int(QNetworkProxy::HttpProxy);
    }
    void proxySettingsAreSavedAndLoaded()
    {
        QFETCH(int, policy);
        QFETCH(int, type);
        start();
        QSignalSpy changed(&auth(), &ZADEAuth::proxyChanged);
        // The manual proxy is set first in each row, so the "system" row has something to keep.
        auth().setProxy(2, QNetworkProxy(QNetworkProxy::ProxyType(type), "proxy.example", 3128,
                                         "pu", "proxysecret"));
        if (policy != 2)
            auth().setProxy(policy, QNetworkProxy());
        // One signal for each setProxy() call: 1 for the manual rows, 2 for the row that switches
        // the policy afterwards.
        QCOMPARE(changed.size(), policy == 2 ? 1 : 2);
        QCOMPARE(config("proxyPolicy").toInt(), policy);
        // These fields are checked in the "system" row too: the empty proxy passed with policy 1
        // must not wipe the saved manual one.
        QCOMPARE(config("manualProxyHost").toString(), QString("proxy.example"));
        QCOMPARE(config("manualProxyPort").toUInt(), 3128u);
        QCOMPARE(config("manualProxyUser").toString(), QString("pu"));
        // The type is stored as the text "1" or "0", not as true or false.
        QCOMPARE(config("manualProxySocks5").toString(),
                 type == QNetworkProxy::Socks5Proxy ? QString("1") : QString("0"));
        QVERIFY(config("manualProxyPassword").toString().startsWith("!crypted!:"));
        // Searches the raw file, so the clear password would be found under whatever key it was
        // written.
        QVERIFY(!fileBytes(configFile()).contains("proxysecret"));

        start();
        QCOMPARE(auth().proxyPolicy(), policy);
        const QNetworkProxy proxy = auth().manualProxy();
        QCOMPARE(int(proxy.type()), type);
        QCOMPARE(proxy.hostName(), QString("proxy.example"));
        QCOMPARE(proxy.port(), quint16(3128));
        QCOMPARE(proxy.user(), QString("pu"));
        QCOMPARE(proxy.password(), QString("proxysecret"));
    }

    // Both values are planted as text, as a file edited by hand could hold them. Each falls back
    // on its own: a bad policy becomes 0 and leaves the port alone, and a bad port becomes 0 and
    // leaves the policy alone.
    void badProxyValuesReadAsDefaults_data()
    {
        QTest::addColumn<QString>("policy");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("expectedPolicy");
        QTest::addColumn<int>("expectedPort");
        QTest::newRow("valid") << "2" << "8080" << 2 << 8080;
        QTest::newRow("policy 3") << "3" << "8080" << 0 << 8080;
        QTest::newRow("policy -1") << "-1" << "8080" << 0 << 8080;
        QTest::newRow("policy not a number") << "manual" << "8080" << 0 << 8080;
        QTest::newRow("port 0") << "2" << "0" << 2 << 0;
        QTest::newRow("port 65536") << "2" << "65536" << 2 << 0;
        // Cut to 16 bits, -80 would turn into port 65456, so the range has to be checked before
        // the value is narrowed.
        QTest::newRow("port negative") << "2" << "-80" << 2 << 0;
        QTest::newRow("port not a number") << "2" << "eighty" << 2 << 0;
        // The largest number a port can have, and it is kept.
        QTest::newRow("port 65535") << "1" << "65535" << 1 << 65535;
    }
    void badProxyValuesReadAsDefaults()
    {
        QFETCH(QString, policy);
        QFETCH(QString, port);
        QFETCH(int, expectedPolicy);
        QFETCH(int, expectedPort);
        // No run has created the folder yet, and the values must be there before the first one.
        QVERIFY(QDir().mkpath(settingsFolder()));
        setConfig("proxyPolicy", policy);
        setConfig("manualProxyHost", "p.example");
        setConfig("manualProxyPort", port);
        // Only "1" is written for SOCKS5, and this other text reads as an HTTP proxy.
        setConfig("manualProxySocks5", "yes");
        start();
        QCOMPARE(auth().proxyPolicy(), expectedPolicy);
        QCOMPARE(int(auth().manualProxy().port()), expectedPort);
        QCOMPARE(auth().manualProxy().type(), QNetworkProxy::HttpProxy);
    }

    void clearProxyPasswordIsProtectedAtTheNextSave()
    {
        QVERIFY(QDir().mkpath(settingsFolder()));
        setConfig("proxyPolicy", 2);
        // Has no "!crypted!:" in front, so it is taken as the password itself.
        setConfig("manualProxyPassword", "oldclear");
        start();
        QCOMPARE(auth().manualProxy().password(), QString("oldclear"));
        // Changes the policy only, yet this save also rewrites the kept manual password in
        // protected form.
        auth().setProxy(1, QNetworkProxy());
        QVERIFY(config("manualProxyPassword").toString().startsWith("!crypted!:"));
        QVERIFY(!fileBytes(configFile()).contains("oldclear"));
        // A further run shows that the protected text still leads back to the same password.
        start();
        QCOMPARE(auth().manualProxy().password(), QString("oldclear"));
    }

    void proxyPasswordOfAnotherKeyStaysUntilReplaced()
    {
        start();
        auth().setProxy(2, QNetworkProxy(QNetworkProxy::HttpProxy, "p.example", 3128, "pu", "pw1"));
        const QString stored = config("manualProxyPassword").toString();
        // The first run's password stays in the file, but the next run has a key that cannot open
        // it.
        useKeys(m_dir->filePath("other-keys"));
        start();
        // An unreadable password comes back empty while the other fields load as usual, so the
        // user has just the password to enter again.
        QVERIFY(auth().manualProxy().password().isEmpty());
        QCOMPARE(auth().manualProxy().user(), QString("pu"));
        auth().setProxy(1, QNetworkProxy());
        // Passes back the settings as they were read, with the empty password. Neither this save
        // nor the one before may replace the stored text, or it would be lost for the key that can
        // still open it.
        auth().setProxy(2, auth().manualProxy());
        QCOMPARE(config("manualProxyPassword").toString(), stored);
        // A password that is not empty does replace the stored text, now under the new key.
        auth().setProxy(2, QNetworkProxy(QNetworkProxy::HttpProxy, "p.example", 3128, "pu", "pw2"));
        QVERIFY(config("manualProxyPassword").toString() != stored);
        start();
        QCOMPARE(auth().manualProxy().password(), QString("pw2"));
    }

    void refusedProtectionKeepsTheSavedProxyPassword()
    {
        start();
        auth().setProxy(2, QNetworkProxy(QNetworkProxy::HttpProxy, "p.example", 3128, "pu", "pw1"));
        const QString stored = config("manualProxyPassword").toString();
        // Takes away the entropy and the key folder, so the save below has nothing to protect the
        // password with.
        DataProtection::reset();
        MessageCapture log;
        auth().setProxy(2, QNetworkProxy(QNetworkProxy::HttpProxy, "p.example", 3128, "pu",
                                         "newproxysecret"));
        // When protection fails the earlier text stays; the new password is written neither in
        // clear nor as an empty value.
        QCOMPARE(config("manualProxyPassword").toString(), stored);
        QVERIFY(log.all().contains("protection refused"));
        QVERIFY(!log.all().contains("newproxysecret"));
        QVERIFY(!fileBytes(configFile()).contains("newproxysecret"));
    }

    void requestsGoThroughTheLoadedProxy_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("prompt answered") << true;
        QTest::newRow("prompt declined") << false;
    }
    void requestsGoThroughTheLoadedProxy()
    {
        QFETCH(bool, answer);
        m_http->route("GET", "/ping", [](const FakeHttpRequest &) {
            return FakeHttpReply::text(200, "pong");
        });
        RecordingHttpProxy proxy;
        QVERIFY(proxy.listen());
        // Only the proxy knows where this name leads, so a request that reaches m_http has surely
        // passed through it.
        proxy.mapHost("service.lumenhall.test");
        proxy.requireCredentials("pu", "proxypw", "test realm");
        start();
        // Saved without user and password, so the proxy's demand for credentials has to reach the
        // prompt.
        auth().setProxy(2, QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", proxy.port()));
        start();   // a fresh run takes the proxy from the file

        QStringList prompts;
        // Fills in the right credentials even when it returns false. The declined row thus shows
        // that the return value decides, not the fields.
        auth().setProxyAuthPrompt([&](const QString &title, const QString &message,
                                      QString &user, QString &password) {
            prompts << title + " " + message;
            user = "pu";
            password = "proxypw";
            return answer;
        });
        const QUrl url(QString("http://service.lumenhall.test:%1/ping").arg(m_http->port()));
        auto get = [&]() {
            QNetworkReply *reply = auth().networkAccessManager()->get(QNetworkRequest(url));
            QSignalSpy finished(reply, &QNetworkReply::finished);
            // A reply may have finished before the spy was connected; waiting then would last the
            // full 5 seconds.
            if (!reply->isFinished())
                finished.wait(5000);
            const QNetworkReply::NetworkError error = reply->error();
            reply->deleteLater();
            return error;
        };
        QCOMPARE(get(), answer ? QNetworkReply::NoError
                               : QNetworkReply::ProxyAuthenticationRequiredError);
        QCOMPARE(prompts, QStringList{QString("127.0.0.1:%1 test realm").arg(proxy.port())});
        QVERIFY(!proxy.requests().isEmpty());
        QCOMPARE(m_http->count("GET", "/ping"), answer ? 1 : 0);
        if (answer)
            return;
        // Declined: silent until the settings change.
        get();
        QCOMPARE(prompts.size(), 1);
        // Setting the same proxy again still counts as a change and lifts the silence, so the next
        // request prompts a second time.
        auth().setProxy(2, auth().manualProxy());
        get();
        QCOMPARE(prompts.size(), 2);
    }

    // ---- downloads ----

    void downloadOffersOnlyTheFileName_data()
    {
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QString>("offered");
        QTest::newRow("plain") << "report.pdf" << "report.pdf";
        QTest::newRow("climbing") << "../../x" << "x";
        QTest::newRow("absolute") << "/abs/y" << "y";
        QTest::newRow("empty") << "" << "";
        // The last part is "..", which names a folder and not a file, so nothing is offered, as
        // for an empty suggestion.
        QTest::newRow("parent only") << "a/.." << "";
    }
    void downloadOffersOnlyTheFileName()
    {
        QFETCH(QString, suggested);
        QFETCH(QString, offered);
        ZADEAuth::resetInstance();
        FakeWebProfile *profile = nullptr;
        // Must be installed before setup(), which calls it. The profile belongs to the parent
        // passed in, so the pointer kept here is for looking only.
        auth().setWebProfileFactory([&profile](QObject *parent) {
            profile = new FakeWebProfile(parent);
            return profile;
        });
        QStringList asked;
        const QString target = m_dir->filePath("chosen.bin");
        // Returns the same target whatever was offered, which keeps the offered name and the
        // chosen path apart in the checks.
        auth().setDownloadPathChooser([&](const QString &fileName) {
            asked << fileName;
            return target;
        });
        auth().setup(":memory:", QString());
        QVERIFY(profile);
        // The item type is the web engine's, unknown here: count by name.
        Counter occurred;
        QObject::connect(&auth(), SIGNAL(downloadOccured(QWebEngineDownloadItem*)), &occurred,
                         SLOT(count()));
        FakeDownloadRequest request(suggested);
        // The signal is handled before emit returns, so the checks below need no wait.
        emit profile->downloadRequested(&request);
        QCOMPARE(asked, QStringList{offered});
        QVERIFY(request.isAccepted());
        QCOMPARE(request.path(), target);
        QCOMPARE(occurred.value, 1);
    }

    // Both rows leave the handler without a path: a chooser that returns an empty string, and no
    // chooser at all.
    void cancelledDownloadIsNotAccepted_data()
    {
        QTest::addColumn<bool>("chooser");
        QTest::newRow("chooser cancelled") << true;
        QTest::newRow("no chooser installed") << false;
    }
    void cancelledDownloadIsNotAccepted()
    {
        QFETCH(bool, chooser);
        ZADEAuth::resetInstance();
        if (chooser)
            auth().setDownloadPathChooser([](const QString &) { return QString(); });
        // The item type is the web engine's, unknown here: count by name.
        Counter occurred;
        QObject::connect(&auth(), SIGNAL(downloadOccured(QWebEngineDownloadItem*)), &occurred,
                         SLOT(count()));
        FakeDownloadRequest request("file.txt");
        // Calls the handler directly, so this test needs neither a profile nor setup().
        auth().onWebEngineDownoadRequest(&request);
        QVERIFY(!request.isAccepted());
        QVERIFY(request.path().isEmpty());
        QCOMPARE(occurred.value, 0);
    }
};

int main(int argc, char **argv)
{
    // Lets the tests run without a display but keeps a platform chosen by the caller. It has to be
    // set before QApplication is created, which reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestHome home;
    // The application reads its arguments from this array, so tests can add "force_offline".
    appArgc = 1;
    appArgv[0] = argv[0];
    // Gets the private array instead of argc and argv, so test options on the command line go to
    // qExec() alone.
    QApplication app(appArgc, appArgv);
    TestZADEAuthStartup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zadeauthstartup.moc"
