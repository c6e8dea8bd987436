#pragma once

#include "ilocalauthstorage.h"
#include "iwebdownloadrequest.h"
#include "iwebprofile.h"

#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QSslError>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QAuthenticator;
class QNetworkAccessManager;
class QNetworkReply;
class QWebEngineDownloadItem;
class QWebEngineProfile;
class ZADENetworkAccessManager;
class ZADENetworkAuthManager;
class ZADENetworkProxyFactory;

// Who is working: a network user signed in to a service host, a local user, or a user whose
// data lives in an external folder. Holds the host, login, user id and online state, derives
// the user's data folder, keeps the module's "config.ini", switches between online and
// offline work, and prepares every request to the service with the bearer token and the
// desktop-client header. One process-wide object, created on first use.
class ZADEAuth final : public QObject
{
    Q_OBJECT
public:
    enum UserKind { NetworkUser = 0, LocalUser = 1, ExternalUser = 2 };

    // Asks for proxy credentials; false when the user declined. Installed by the module's
    // widget library so that this class needs no widgets.
    using ProxyAuthPrompt = std::function<bool(const QString &title, const QString &message,
                                               QString &user, QString &password)>;
    // Shows a modal warning box without parent (the automatic login's "Authentification error").
    using WarningBox = std::function<void(const QString &title, const QString &text)>;
    // Asks where to save a download, offering `fileName`; an empty answer cancels it.
    using DownloadPathChooser = std::function<QString(const QString &fileName)>;
    // Makes the object standing for the web engine's default profile (owned by `parent`).
    using WebProfileFactory = std::function<IWebProfile *(QObject *parent)>;

    static ZADEAuth &instance();
    // Destroys the process-wide object, so that the next instance() starts afresh. For tests,
    // which then point the new one at their own folders with setUsersRoot and setup.
    static void resetInstance();
    ~ZADEAuth() override;

    // Creation and set-up.
    void setUsersRoot(const QString &folder);
    QString usersRoot() const { return m_usersRoot; }
    void setHost(const QString &url);
    void setLocalAuthStorage(ILocalAuthStorage *storage);
    void setWebProfileFactory(WebProfileFactory factory)
    {
        m_webProfileFactory = std::move(factory);
    }
    void setProxyAuthPrompt(ProxyAuthPrompt prompt) { m_proxyAuthPrompt = std::move(prompt); }
    void setWarningBox(WarningBox box) { m_warningBox = std::move(box); }
    void setDownloadPathChooser(DownloadPathChooser chooser)
    {
        m_downloadPathChooser = std::move(chooser);
    }
    // Once per run: saves the proxy settings to the previous folder, takes the web profile,
    // sets the settings folder (":memory:" or empty keeps nothing on disk), then reads the
    // transfer time-out and the proxy settings from it and logs the remembered user in.
    void setup(const QString &settingsFolder, const QString &webEngineFolder);
    // Logs in the user remembered in "config.ini", signing in online when it was online.
    void autoLogin();
    QString settingsFolder() const { return m_settingsFolder; }

    // Queries.
    QString host() const { return m_host; }
    QString login() const { return m_login; }
    QString userDir() const;
    QString hostDirName() const { return hostFolderName(m_host); }
    QString lastError() const { return m_lastError; }
    // Why the last online check (checkOnlineUser) or posted sign-in did not confirm the user:
    // the network or service error; empty when the service answered for another user (or
    // for this one).
    QString onlineCheckError() const { return m_onlineCheckError; }
    // The kind and host of the last successful login, kept in "config.ini" across runs, so
    // that the login dialog can open where the user last signed in. NetworkUser and the
    // current host before any login.
    UserKind lastLoginKind() const { return m_lastLoginKind; }
    QString lastLoginHost() const { return m_lastLoginHost; }
    QString serverHostName() const;
    // The host part of the current network account's service address, fully decoded; empty
    // while no network user is logged in.
    QString hostName() const;
    // The password of the current network user as entered at the last network login; empty
    // for any other user or when none is held. Never to be logged.
    QString password() const;
    quint64 userId() const { return m_userId; }
    bool isAuthorized() const { return m_authorized; }
    bool isOnline() const { return m_online; }
    bool isNetworkUserAuthorized() const { return m_authorized && m_userKind == NetworkUser; }
    bool isLocalUserAuthorized() const { return m_authorized && m_userKind == LocalUser; }
    bool isExternalUserAuthorized() const { return m_authorized && m_userKind == ExternalUser; }
    bool isNotExternalUser() const { return m_userKind != ExternalUser; }
    ILocalAuthStorage *localAuthStorage();
    QNetworkAccessManager *networkAccessManager() const;
    ZADENetworkAuthManager *networkAuthManager() const { return m_authManager; }
    bool listHosts(QStringList &hosts);

    // The folder name of a host URL: host name, "_$_", port (443 for https, else 80 when
    // none is given), "_$_", the path without its first "/" and with "/" made "+".
    static QString hostFolderName(const QString &hostUrl);

    // A request with "Authorization: Bearer <token>" when the URL is on the current service
    // host (same scheme, host and port) and "X-CmDesktopClient: 1.0" always.
    QNetworkRequest prepareRequest(const QUrl &url) const;

    // Logins; each refuses while another one runs.
    bool loginNetworkUser(const QString &host, const QString &login, const QString &password,
                          bool autoLogin, bool savePassword);
    bool loginNetworkUserChecked(const QString &host, const QString &login,
                                 const QString &password, bool autoLogin, bool savePassword);
    bool loginLocalUser(const QString &login, const QString &password, bool autoLogin,
                        bool dontAskPassword);
    bool loginExternalUser(const QString &folder);

    bool createLocalUser(const QString &login, const QString &password, bool dontAskPassword);
    bool createExternalUser(const QString &folder, const QString &title);
    bool openExternalUser(const QString &folder);
    void logout();
    void setOnline(bool on);
    bool checkOnlineUser();

    // Proxy policy of the whole process (0 none, 1 system, 2 manual); saved at every change.
    void setProxy(int policy, const QNetworkProxy &proxy);
    void loadProxyConfig();
    void saveProxyConfig();
    int proxyPolicy() const;
    QNetworkProxy manualProxy() const;

    // Milliseconds without progress after which a request to the service is given up.
    void setTransferTimeout(int ms);
    int transferTimeout() const;

    QWebEngineProfile *webProfile() const;
    IWebProfile *webProfileAccess() const { return m_webProfile; }

public slots:
    void onAsyncLoginComplete(const QString &host, const QString &name, const QString &pass,
                              quint64 id);
    void onAsyncLoginFailed(const QString &host, const QString &name, bool clearPass);
    void onSslErrors(QNetworkReply *reply, const QList<QSslError> &errs);
    void onProxyAuthRequired(const QNetworkProxy &proxy, QAuthenticator *auth);
    void onWebEngineDownoadRequest(IWebDownloadRequest *request);

signals:
    void preAuthChanging();
    void authChanged();
    void onlineChanged();
    void proxyChanged();
    void downloadOccured(QWebEngineDownloadItem *item);

private:
    ZADEAuth();
    class BusyScope;

    bool refuseWhileBusy();
    bool usableSettings() const;
    QString configPath() const;
    void saveAutoLogin(const QString &host, const QString &login);
    void clearAutoLogin();
    void applyAutoLogin(bool autoLogin, const QString &host, const QString &login);
    void saveOnlineState();
    void rememberLastLogin(UserKind kind, const QString &host);
    void readStartupAccount(QString &host, QString &login, QString &password);
    bool readStartupOnline() const;
    void changeOnline(bool on);
    void recordAccount(const QString &host, const QString &login, const QString &password,
                       quint64 id, bool savePassword);
    void endSession(bool signOutService);
    ZADENetworkProxyFactory *proxyFactory();
    QString translated(const char *text) const;

    int m_userKind = NetworkUser;
    ZADENetworkAccessManager *m_networkAccessManager = nullptr;
    QString m_login;
    QString m_password;
    quint64 m_userId = 0;
    QString m_externalFolder;
    bool m_authorized = false;
    bool m_busy = false;
    bool m_online = false;
    QString m_lastError;
    QString m_onlineCheckError;
    UserKind m_lastLoginKind = NetworkUser;
    QString m_lastLoginHost;
    QString m_host;
    QString m_settingsFolder;
    bool m_proxyPromptDeclined = false;
    QString m_usersRoot;
    QPointer<ILocalAuthStorage> m_localAuthStorage;
    ZADENetworkAuthManager *m_authManager = nullptr;
    QPointer<IWebProfile> m_webProfile;
    WebProfileFactory m_webProfileFactory;
    ProxyAuthPrompt m_proxyAuthPrompt;
    WarningBox m_warningBox;
    DownloadPathChooser m_downloadPathChooser;
    // The stored proxy password could not be read (protected elsewhere): it stays in the file
    // until a new one is entered.
    bool m_keepStoredProxyPassword = false;
};
