#include "zadeauth.h"

#include "authorizedrequest.h"
#include "inivalues.h"
#include "iwebprofile.h"
#include "memorylocalauthstorage.h"
#include "protectedtext.h"
#include "privatefiles.h"
#include "zadeauthtranslator.h"
#include "zadenetworkaccessmanager.h"
#include "zadenetworkauthmanager.h"
#include "zadenetworkproxyfactory.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QNetworkReply>
#include <QSettings>
#include <QUuid>

namespace {

QBasicMutex instanceMutex;
ZADEAuth *theInstance = nullptr;
bool cleanupRegistered = false;

void destroyInstance()
{
    ZADEAuth::resetInstance();
}

const char *const busyText = "authentification process is now in progress";

} // namespace

// Marks a login as running for the life of the scope; survives the object being destroyed
// while a nested event loop waits.
class ZADEAuth::BusyScope
{
public:
    explicit BusyScope(ZADEAuth *auth) : m_auth(auth) { auth->m_busy = true; }
    ~BusyScope()
    {
        if (m_auth)
            m_auth->m_busy = false;
    }

private:
    QPointer<ZADEAuth> m_auth;
};

ZADEAuth &ZADEAuth::instance()
{
    QMutexLocker lock(&instanceMutex);
    if (!theInstance) {
        theInstance = new ZADEAuth;
        // Destroyed with the application object, while Qt is still whole.
        if (!cleanupRegistered) {
            cleanupRegistered = true;
            qAddPostRoutine(destroyInstance);
        }
    }
    return *theInstance;
}

void ZADEAuth::resetInstance()
{
    ZADEAuth *old = nullptr;
    {
        QMutexLocker lock(&instanceMutex);
        old = theInstance;
        theInstance = nullptr;
    }
    delete old;
}

ZADEAuth::ZADEAuth()
{
    m_localAuthStorage = new MemoryLocalAuthStorage(this);
    m_networkAccessManager = new ZADENetworkAccessManager(this);
    new ZADENetworkProxyFactory;  // installed for the whole process; Qt owns it
    m_authManager = new ZADENetworkAuthManager(m_networkAccessManager, this);
    m_usersRoot = QDir::homePath() + QStringLiteral("/.ZADE/");

    connect(m_networkAccessManager, &QNetworkAccessManager::sslErrors, this,
            &ZADEAuth::onSslErrors);
    connect(m_networkAccessManager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            &ZADEAuth::onProxyAuthRequired);
    connect(m_authManager, &INetworkAuthManager::asyncLoginComplete, this,
            &ZADEAuth::onAsyncLoginComplete);
    connect(m_authManager, &INetworkAuthManager::asyncLoginFailed, this,
            &ZADEAuth::onAsyncLoginFailed);
}

ZADEAuth::~ZADEAuth()
{
    delete m_localAuthStorage.data();
}

QString ZADEAuth::translated(const char *text) const
{
    return ZADEAuthTranslator::text("ZADEAuth", text);
}

ZADENetworkProxyFactory *ZADEAuth::proxyFactory()
{
    // Qt deletes a factory when another one is installed; put ours back in that case.
    ZADENetworkProxyFactory *factory = ZADENetworkProxyFactory::current();
    return factory ? factory : new ZADENetworkProxyFactory;
}

// ---- set-up ----

void ZADEAuth::setUsersRoot(const QString &folder)
{
    if (m_authorized || folder.isEmpty())
        return;
    PrivateFiles::makePrivateFolder(folder);
    if (!QFileInfo(folder).isDir())
        return;
    m_usersRoot = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

void ZADEAuth::setHost(const QString &url)
{
    if (!m_authorized)
        m_host = url;
}

ILocalAuthStorage *ZADEAuth::localAuthStorage()
{
    // A store deleted by someone else is replaced, so that there is always one.
    if (!m_localAuthStorage)
        m_localAuthStorage = new MemoryLocalAuthStorage(this);
    return m_localAuthStorage;
}

void ZADEAuth::setLocalAuthStorage(ILocalAuthStorage *storage)
{
    if (storage && storage == m_localAuthStorage)
        return;
    delete m_localAuthStorage.data();
    if (!storage)
        storage = new MemoryLocalAuthStorage;
    storage->setParent(this);
    m_localAuthStorage = storage;
}

void ZADEAuth::setup(const QString &settingsFolder, const QString &webEngineFolder)
{
    saveProxyConfig();
    if (!m_webProfile && m_webProfileFactory) {
        if (!webEngineFolder.isEmpty())
            QDir().mkpath(webEngineFolder + QStringLiteral("/Cache"));
        m_webProfile = m_webProfileFactory(this);
        if (m_webProfile) {
            m_webProfile->setStorageFolder(webEngineFolder);
            m_authManager->setWebProfile(m_webProfile);
            connect(m_webProfile, &IWebProfile::downloadRequested, this,
                    &ZADEAuth::onWebEngineDownoadRequest);
        }
    }
    m_settingsFolder = settingsFolder;
    if (!usableSettings())
        return;
    PrivateFiles::makePrivateFolder(settingsFolder);
    QSettings settings(configPath(), QSettings::IniFormat);
    bool ok = false;
    const double seconds = settings.value(QStringLiteral("transferTimeout")).toDouble(&ok);
    if (ok && seconds > 0 && seconds < 24 * 3600)
        setTransferTimeout(int(seconds * 1000));
    const int kind = settings.value(QStringLiteral("lastLoginKind"), int(NetworkUser)).toInt();
    if (kind == NetworkUser || kind == LocalUser || kind == ExternalUser)
        m_lastLoginKind = UserKind(kind);
    m_lastLoginHost = settings.value(QStringLiteral("lastLoginHost")).toString();
    loadProxyConfig();
    autoLogin();
}

void ZADEAuth::readStartupAccount(QString &host, QString &login, QString &password)
{
    host.clear();
    login.clear();
    password.clear();
    if (!usableSettings())
        return;
    {
        const QSettings settings(configPath(), QSettings::IniFormat);
        if (!settings.contains(QStringLiteral("autoLogin"))
            || !settings.contains(QStringLiteral("autoHost")))
            return;
        host = settings.value(QStringLiteral("autoHost")).toString();
        login = settings.value(QStringLiteral("autoLogin")).toString();
    }
    ILocalAuthStorage *storage = localAuthStorage();
    if (!host.isEmpty()) {
        if (storage->hasUser(host, login))
            password = storage->password(host, login);
        if (password.isEmpty())
            login.clear();
        return;
    }
    // A local user the store no longer has keeps its login, so that the failed login says so.
    if (!storage->hasLocalUser(login))
        return;
    password = storage->localPassword(login);
    if (password.isEmpty())
        login.clear();
}

bool ZADEAuth::readStartupOnline() const
{
    if (!usableSettings())
        return false;
    // "force_offline" means what it says, whatever the file holds.
    if (QCoreApplication::arguments().contains(QStringLiteral("force_offline")))
        return false;
    const QSettings settings(configPath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("online"), false).toBool();
}

void ZADEAuth::autoLogin()
{
    if (m_settingsFolder.isEmpty())
        return;
    QString host;
    QString login;
    QString password;
    readStartupAccount(host, login, password);
    const bool online = readStartupOnline();
    if (login.isEmpty())
        return;
    bool ok = false;
    if (!host.isEmpty()) {
        ok = loginNetworkUser(host, login, password, true, true);
        if (ok && online)
            m_authManager->asyncLogin(host, login, password);
    } else {
        ok = loginLocalUser(login, password, true, true);
    }
    ProtectedText::wipe(password);
    if (ok)
        return;
    const QString title = translated("Authentification error");
    if (m_warningBox)
        m_warningBox(title, m_lastError);
    else
        qWarning().noquote() << "ZADEAuth::autoLogin: " + title + ": " + m_lastError;
}

QWebEngineProfile *ZADEAuth::webProfile() const
{
    return m_webProfile ? m_webProfile->engineProfile() : nullptr;
}

QNetworkAccessManager *ZADEAuth::networkAccessManager() const
{
    return m_networkAccessManager;
}

void ZADEAuth::setTransferTimeout(int ms)
{
    m_authManager->setTransferTimeout(ms);
}

int ZADEAuth::transferTimeout() const
{
    return m_authManager->transferTimeout();
}

// ---- settings ----

bool ZADEAuth::usableSettings() const
{
    return !m_settingsFolder.isEmpty() && m_settingsFolder != QLatin1String(":memory:");
}

QString ZADEAuth::configPath() const
{
    return m_settingsFolder + QStringLiteral("/config.ini");
}

void ZADEAuth::saveAutoLogin(const QString &host, const QString &login)
{
    if (!usableSettings())
        return;
    QSettings settings(configPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("autoHost"), host);
    settings.setValue(QStringLiteral("autoLogin"), login);
    settings.remove(QStringLiteral("autoPassword"));
}

void ZADEAuth::clearAutoLogin()
{
    saveAutoLogin(QString(""), QString(""));
}

void ZADEAuth::applyAutoLogin(bool autoLogin, const QString &host, const QString &login)
{
    if (autoLogin)
        saveAutoLogin(host, login);
    else
        clearAutoLogin();
}

void ZADEAuth::rememberLastLogin(UserKind kind, const QString &host)
{
    m_lastLoginKind = kind;
    if (kind == NetworkUser)
        m_lastLoginHost = host;
    if (!usableSettings())
        return;
    QSettings settings(configPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("lastLoginKind"), int(kind));
    if (kind == NetworkUser)
        settings.setValue(QStringLiteral("lastLoginHost"), host);
}

void ZADEAuth::saveOnlineState()
{
    if (!usableSettings())
        return;
    QSettings settings(configPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("online"), m_online);
}

void ZADEAuth::changeOnline(bool on)
{
    if (m_online == on)
        return;
    m_online = on;
    // Saved where it changes, so the stored state is the one reached, not the one asked for.
    saveOnlineState();
    emit onlineChanged();
}

void ZADEAuth::recordAccount(const QString &host, const QString &login, const QString &password,
                             quint64 id, bool savePassword)
{
    if (savePassword)
        localAuthStorage()->storeToDatabase(host, login, password, id, true);
    else
        localAuthStorage()->storeToDatabase(host, login, QString(), id, false);
}

// ---- queries ----

QString ZADEAuth::hostFolderName(const QString &hostUrl)
{
    const QUrl url(hostUrl);
    QString path = url.path(QUrl::FullyDecoded);
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    path.replace(QLatin1Char('/'), QLatin1Char('+'));
    int port = url.port();
    if (port == -1)
        port = url.scheme() == QLatin1String("https") ? 443 : 80;
    return url.host(QUrl::FullyDecoded) + QStringLiteral("_$_") + QString::number(port)
           + QStringLiteral("_$_") + path;
}

QString ZADEAuth::serverHostName() const
{
    return QUrl(m_host).host(QUrl::FullyDecoded);
}

QString ZADEAuth::hostName() const
{
    return isNetworkUserAuthorized() ? serverHostName() : QString();
}

QString ZADEAuth::password() const
{
    return isNetworkUserAuthorized() ? m_password : QString();
}

QString ZADEAuth::userDir() const
{
    if (!m_authorized)
        return QString();
    const QString id = QString::number(m_userId);
    switch (m_userKind) {
    case LocalUser:
        return m_usersRoot + QStringLiteral("local_users/") + id + QLatin1Char('/');
    case ExternalUser:
        return m_externalFolder + QLatin1Char('/');
    default:
        return m_usersRoot + QStringLiteral("hosts/") + hostDirName() + QLatin1Char('/') + id
               + QLatin1Char('/');
    }
}

bool ZADEAuth::listHosts(QStringList &hosts)
{
    ILocalAuthStorage *storage = localAuthStorage();
    const bool ok = storage->hosts(hosts);
    if (!m_host.isEmpty() && !hosts.contains(m_host, Qt::CaseSensitive))
        hosts.append(m_host);
    m_lastError = storage->lastError();
    return ok;
}

QNetworkRequest ZADEAuth::prepareRequest(const QUrl &url) const
{
    return AuthorizedRequest::build(url, m_host, m_authManager->accessToken(m_host));
}

// ---- logins ----

bool ZADEAuth::refuseWhileBusy()
{
    if (!m_busy)
        return false;
    m_lastError = QString::fromLatin1(busyText);
    return true;
}

void ZADEAuth::endSession(bool signOutService)
{
    if (m_online) {
        if (signOutService)
            m_authManager->asyncLogout(m_host);
        changeOnline(false);
    }
    emit preAuthChanging();
    m_login.clear();
    m_password.clear();
    m_userId = 0;
    m_authorized = false;
    m_userKind = NetworkUser;
    emit authChanged();
}

void ZADEAuth::logout()
{
    endSession(true);
}

bool ZADEAuth::loginNetworkUser(const QString &host, const QString &login,
                                const QString &password, bool autoLogin, bool savePassword)
{
    if (refuseWhileBusy())
        return false;
    BusyScope busy(this);
    if (host.isEmpty()) {
        m_lastError = QStringLiteral("invalid credentials");
        return false;
    }
    if (isNetworkUserAuthorized() && login == m_login && host == m_host
        && password == m_password) {
        recordAccount(host, login, password, m_userId, savePassword);
        applyAutoLogin(autoLogin, host, login);
        return true;
    }
    // The account is checked before anything changes: a refused login leaves the current
    // user signed in.
    quint64 id = 0;
    if (!localAuthStorage()->tryAuth(host, login, password, id)) {
        m_lastError = translated("Authentification failed");
        return false;
    }
    if (m_authorized)
        logout();
    m_host = host;
    m_login = login;
    m_password = password;
    m_userId = id;
    m_authorized = true;
    m_userKind = NetworkUser;
    recordAccount(host, login, password, id, savePassword);
    applyAutoLogin(autoLogin, host, login);
    rememberLastLogin(NetworkUser, host);
    // A data folder left by an older run may still be open to others.
    PrivateFiles::tightenFolder(userDir());
    emit authChanged();
    return true;
}

bool ZADEAuth::loginNetworkUserChecked(const QString &host, const QString &login,
                                       const QString &password, bool autoLogin,
                                       bool savePassword)
{
    if (refuseWhileBusy())
        return false;
    BusyScope busy(this);
    if (host.isEmpty()) {
        m_lastError = QStringLiteral("invalid credentials");
        return false;
    }
    if (isNetworkUserAuthorized() && login == m_login && host == m_host
        && password == m_password) {
        recordAccount(host, login, password, m_userId, savePassword);
        applyAutoLogin(autoLogin, host, login);
        if (!m_online)
            m_authManager->asyncLogin(m_host, m_login, m_password);
        return true;
    }

    ILocalAuthStorage *storage = localAuthStorage();
    const bool known = storage->hasUser(host, login);
    const quint64 knownId = known ? storage->userId(host, login) : 0;

    QPointer<ZADEAuth> self(this);
    // A session held for this host must not vouch for a password the service has not
    // checked: end it first. The current user keeps working meanwhile; the sign-in replaces
    // it only once it has succeeded.
    if (!m_authManager->accessToken(host).isEmpty()) {
        m_authManager->logout(host);
        if (!self)
            return false;
        m_authManager->forgetSession(host);
    }

    quint64 id = 0;
    QString token;
    bool clearPass = false;
    const bool signedIn = m_authManager->login(host, login, password, id, token, clearPass);
    if (!self)
        return false;
    const bool idChanged = signedIn && known && knownId != id;
    if (!signedIn || idChanged) {
        // The previous user stays; only a session on this very host has been ended.
        if (m_online && host == m_host)
            changeOnline(false);
        if (idChanged) {
            m_authManager->asyncLogout(host);
            m_lastError = QStringLiteral("EPIC FAIL, user id changed!!!!!");
            return false;
        }
        if (clearPass && known)
            localAuthStorage()->storeToDatabase(host, login, knownId);
        m_lastError = m_authManager->lastError();
        return false;
    }

    if (m_authorized) {
        // A session of the previous user on this host was ended above; one on another host
        // is signed out.
        endSession(m_online && m_host != host);
    }
    m_host = host;
    m_login = login;
    m_password = password;
    m_userId = id;
    m_userKind = NetworkUser;
    m_authorized = true;
    recordAccount(host, login, password, id, savePassword);
    applyAutoLogin(autoLogin, host, login);
    rememberLastLogin(NetworkUser, host);
    // A data folder left by an older run may still be open to others.
    PrivateFiles::tightenFolder(userDir());
    emit authChanged();
    changeOnline(true);
    return true;
}

bool ZADEAuth::loginLocalUser(const QString &login, const QString &password, bool autoLogin,
                              bool dontAskPassword)
{
    if (refuseWhileBusy())
        return false;
    BusyScope busy(this);
    if (isLocalUserAuthorized() && login == m_login && password == m_password) {
        applyAutoLogin(autoLogin, QString(""), login);
        return true;
    }
    quint64 id = 0;
    ILocalAuthStorage *storage = localAuthStorage();
    if (!storage->tryLocalAuth(login, password, id)) {
        m_lastError = translated("Authentification failed");
        return false;
    }
    if (m_authorized)
        logout();
    storage->storeLocalUserToDatabase(login, password, id, dontAskPassword);
    m_host.clear();
    m_login = login;
    m_password = password;
    m_userId = id;
    m_authorized = true;
    m_userKind = LocalUser;
    changeOnline(false);
    applyAutoLogin(autoLogin, QString(""), login);
    rememberLastLogin(LocalUser, QString());
    // A data folder left by an older run may still be open to others.
    PrivateFiles::tightenFolder(userDir());
    emit authChanged();
    return true;
}

bool ZADEAuth::loginExternalUser(const QString &folder)
{
    if (refuseWhileBusy())
        return false;
    BusyScope busy(this);
    if (isExternalUserAuthorized() && m_externalFolder == folder)
        return true;
    quint64 id = 0;
    if (!localAuthStorage()->tryExternalAuth(folder, id)) {
        m_lastError = translated("Authentification failed");
        return false;
    }
    if (m_authorized)
        logout();
    m_host.clear();
    m_login = folder;
    m_password.clear();
    m_userId = id;
    m_externalFolder = folder;
    m_authorized = true;
    m_userKind = ExternalUser;
    changeOnline(false);
    rememberLastLogin(ExternalUser, QString());
    emit authChanged();
    return true;
}

bool ZADEAuth::createLocalUser(const QString &login, const QString &password,
                               bool dontAskPassword)
{
    if (login.isEmpty() || password.size() < 4) {
        m_lastError = translated("Invalid credintials");
        return false;
    }
    ILocalAuthStorage *storage = localAuthStorage();
    if (storage->hasLocalUser(login))
        return false;
    quint64 id = 0;
    if (!storage->addLocalUser(login, password, id, dontAskPassword)) {
        m_lastError = storage->lastError();
        return false;
    }
    m_lastError.clear();
    return true;
}

bool ZADEAuth::createExternalUser(const QString &folder, const QString &title)
{
    if (title.isEmpty()) {
        m_lastError = QStringLiteral("empty login");
        return false;
    }
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) {
        m_lastError = QStringLiteral("no directory");
        return false;
    }
    if (!dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
             .isEmpty()) {
        m_lastError = QStringLiteral("directory must be empty!");
        return false;
    }
    {
        QSettings settings(dir.filePath(QStringLiteral("user.settings")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("uuid"), QUuid::createUuid().toString());
        settings.setValue(QStringLiteral("title"), title);
        settings.sync();
        if (settings.status() != QSettings::NoError) {
            // A folder without its marker could never be opened again: do not register it.
            m_lastError = QStringLiteral("can't write user.settings");
            return false;
        }
    }
    ILocalAuthStorage *storage = localAuthStorage();
    const bool ok = storage->addExternalUser(dir.absolutePath());
    m_lastError = storage->lastError();
    return ok;
}

bool ZADEAuth::openExternalUser(const QString &folder)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) {
        m_lastError = QStringLiteral("no directory");
        return false;
    }
    const QString file = dir.filePath(QStringLiteral("user.settings"));
    if (!QFileInfo(file).isFile()) {
        m_lastError = QStringLiteral("not a user directory");
        return false;
    }
    // The folder may come from anywhere: its settings file is read like any stored file.
    const CheckedIniFile checked(file);
    const QSettings settings(checked.path(), QSettings::IniFormat);
    if (checked.path().isEmpty() || settings.status() != QSettings::NoError
        || QUuid(settings.value(QStringLiteral("uuid")).toString()).isNull()
        || settings.value(QStringLiteral("title")).toString().isEmpty()) {
        m_lastError = QStringLiteral("not a user directory");
        return false;
    }
    ILocalAuthStorage *storage = localAuthStorage();
    const bool ok = storage->addExternalUser(dir.absolutePath());
    m_lastError = storage->lastError();
    return ok;
}

void ZADEAuth::setOnline(bool on)
{
    if (on == m_online || !m_authorized || m_host.isEmpty())
        return;
    if (on) {
        // Online only once the posted sign-in has completed (onAsyncLoginComplete).
        m_authManager->asyncLogin(m_host, m_login, m_password);
        return;
    }
    m_authManager->asyncLogout(m_host);
    changeOnline(false);
}

bool ZADEAuth::checkOnlineUser()
{
    if (!m_authorized || !m_online)
        return false;
    QString email;
    quint64 id = 0;
    QString token;
    bool loggedIn = false;
    QPointer<ZADEAuth> self(this);
    const bool ok = m_authManager->getUserInfo(m_host, email, id, token, loggedIn);
    if (!self)
        return false;
    if (!ok)
        m_onlineCheckError = m_authManager->lastError();
    else if (!loggedIn)
        m_onlineCheckError = translated("The service holds no session for this user");
    else
        m_onlineCheckError.clear();
    return ok && loggedIn && email == m_login && id == m_userId;
}

void ZADEAuth::onAsyncLoginComplete(const QString &host, const QString &name,
                                    const QString &pass, quint64 id)
{
    qDebug().noquote() << "ASYNC LOGIN COMPLETE: " + host + ":" + name;
    if (host == m_host)
        m_onlineCheckError.clear();
    if (host == m_host && id != m_userId) {
        // The service knows this login under another id: the session is not this user's.
        m_authManager->logout(host);
        return;
    }
    if (host == m_host && name == m_login && pass == m_password && id == m_userId && !m_online)
        changeOnline(true);
}

void ZADEAuth::onAsyncLoginFailed(const QString &host, const QString &, bool)
{
    qDebug().noquote() << "ASYNC LOGIN FAILED: " + m_authManager->lastError();
    if (host == m_host)
        m_onlineCheckError = m_authManager->lastError();
    changeOnline(false);
}

void ZADEAuth::onSslErrors(QNetworkReply *reply, const QList<QSslError> &errs)
{
    // Never ignored: the request fails and its caller reports the network error.
    QStringList texts;
    for (const QSslError &e : errs)
        texts << e.errorString();
    qDebug().noquote() << "ZADEAuth::onSslErrors: " + (reply ? reply->url().host() : QString())
                              + ": " + texts.join(QStringLiteral("; "));
}

// ---- proxy ----

void ZADEAuth::setProxy(int policy, const QNetworkProxy &proxy)
{
    ZADENetworkProxyFactory *factory = proxyFactory();
    factory->setPolicy(policy);
    m_proxyPromptDeclined = false;
    if (policy == ZADENetworkProxyFactory::ManualProxy) {
        factory->setManualProxy(proxy);
        if (!proxy.password().isEmpty())
            m_keepStoredProxyPassword = false;
    }
    // Kept connections were opened under the old policy.
    m_networkAccessManager->clearConnectionCache();
    saveProxyConfig();
    emit proxyChanged();
}

void ZADEAuth::loadProxyConfig()
{
    if (!usableSettings())
        return;
    const QSettings settings(configPath(), QSettings::IniFormat);
    bool ok = false;
    int policy = settings.value(QStringLiteral("proxyPolicy")).toInt(&ok);
    if (!ok || policy < ZADENetworkProxyFactory::NoProxy
        || policy > ZADENetworkProxyFactory::ManualProxy)
        policy = ZADENetworkProxyFactory::NoProxy;

    QNetworkProxy proxy;
    proxy.setType(settings.value(QStringLiteral("manualProxySocks5")).toString()
                          == QLatin1String("1")
                      ? QNetworkProxy::Socks5Proxy
                      : QNetworkProxy::HttpProxy);
    proxy.setHostName(settings.value(QStringLiteral("manualProxyHost")).toString());
    const uint port = settings.value(QStringLiteral("manualProxyPort")).toUInt(&ok);
    if (ok && port >= 1 && port <= 65535)
        proxy.setPort(quint16(port));
    proxy.setUser(settings.value(QStringLiteral("manualProxyUser")).toString());

    m_keepStoredProxyPassword = false;
    const QString stored = settings.value(QStringLiteral("manualProxyPassword")).toString();
    if (ProtectedText::hasPrefix(stored)) {
        QByteArray plain;
        QString error;
        if (ProtectedText::unprotect(stored.toLatin1(), plain, &error)) {
            proxy.setPassword(QString::fromUtf8(plain));
            ProtectedText::wipe(plain);
        } else {
            qWarning().noquote() << "ZADEAuth::loadProxyConfig: the proxy password can't be "
                                    "read (" + error + "); it is kept until a new one is given";
            m_keepStoredProxyPassword = true;
        }
    } else {
        // An older file's clear password; it is protected at the next save.
        proxy.setPassword(stored);
    }

    ZADENetworkProxyFactory *factory = proxyFactory();
    factory->setPolicy(policy);
    factory->setManualProxy(proxy);
    m_networkAccessManager->clearConnectionCache();
}

void ZADEAuth::saveProxyConfig()
{
    if (!usableSettings())
        return;
    const QNetworkProxy proxy = manualProxy();
    QSettings settings(configPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("proxyPolicy"), proxyPolicy());
    settings.setValue(QStringLiteral("manualProxyHost"), proxy.hostName());
    settings.setValue(QStringLiteral("manualProxyPort"), uint(proxy.port()));
    settings.setValue(QStringLiteral("manualProxyUser"), proxy.user());
    const QString password = proxy.password();
    if (password.isEmpty()) {
        if (!m_keepStoredProxyPassword)
            settings.setValue(QStringLiteral("manualProxyPassword"), QString());
    } else {
        QByteArray plain = password.toUtf8();
        QByteArray text;
        QString error;
        if (ProtectedText::protect(plain, text, &error)) {
            settings.setValue(QStringLiteral("manualProxyPassword"), QString::fromLatin1(text));
        } else {
            // Never written in the clear; the value saved before stays.
            qWarning().noquote() << "ZADEAuth::saveProxyConfig: proxy password not saved, "
                                    "protection refused: " + error;
        }
        ProtectedText::wipe(plain);
    }
    settings.setValue(QStringLiteral("manualProxySocks5"),
                      proxy.type() == QNetworkProxy::Socks5Proxy ? QStringLiteral("1")
                                                                 : QStringLiteral("0"));
}

int ZADEAuth::proxyPolicy() const
{
    const ZADENetworkProxyFactory *factory = ZADENetworkProxyFactory::current();
    return factory ? factory->policy() : ZADENetworkProxyFactory::NoProxy;
}

QNetworkProxy ZADEAuth::manualProxy() const
{
    const ZADENetworkProxyFactory *factory = ZADENetworkProxyFactory::current();
    return factory ? factory->manualProxy() : QNetworkProxy();
}

void ZADEAuth::onProxyAuthRequired(const QNetworkProxy &proxy, QAuthenticator *auth)
{
    if (m_proxyPromptDeclined || !m_proxyAuthPrompt || !auth)
        return;
    const QString title = proxy.hostName() + QLatin1Char(':') + QString::number(proxy.port());
    QString user;
    QString password;
    QPointer<ZADEAuth> self(this);
    const bool accepted = m_proxyAuthPrompt(title, auth->realm(), user, password);
    if (!self)
        return;
    if (accepted) {
        auth->setUser(user);
        auth->setPassword(password);
    } else {
        m_proxyPromptDeclined = true;
    }
}

// ---- web-engine downloads ----

void ZADEAuth::onWebEngineDownoadRequest(IWebDownloadRequest *request)
{
    if (!request)
        return;
    // Only the file-name part: a page must not steer the chooser to a folder of its choosing.
    QString fileName = QFileInfo(request->suggestedPath()).fileName();
    if (fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        fileName.clear();
    if (!m_downloadPathChooser)
        return;
    QPointer<ZADEAuth> self(this);
    const QString path = m_downloadPathChooser(fileName);
    if (!self || path.isEmpty())
        return;
    request->setPath(path);
    request->accept();
    emit downloadOccured(request->engineItem());
}
