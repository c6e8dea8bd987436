#pragma once

#include "versionnumber.h"

#include <QObject>
#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Asks the service's IoT site which client version is current and, when it is newer and the
// user agrees, hands the installer's address to the system's URL handler. The wait for the
// version file is bounded, so a silent server cannot hold the caller; start-up uses the
// background form, which does not wait at all.
class UpdatesCheckSimple : public QObject
{
    Q_OBJECT
public:
    static constexpr int defaultTimeoutMs = 10000;
    static constexpr int maximumVersionFileSize = 4096;

    UpdatesCheckSimple(const VersionNumber &current, const QString &serverUrl,
                       QObject *parent = nullptr);
    ~UpdatesCheckSimple() override;

    // Relative to the server address; empty means this build has no installer to offer.
    void setInstallerPath(const QString &path) { m_installerPath = path; }
    QString installerPath() const { return m_installerPath; }
    void setTimeout(int ms) { m_timeoutMs = ms; }
    int timeout() const { return m_timeoutMs; }
    // The program's manager by default, so the proxy settings apply.
    void setNetworkAccessManager(QNetworkAccessManager *manager) { m_manager = manager; }

    // The version last read from the server; invalid when the last check failed.
    VersionNumber serverVersion() const { return m_serverVersion; }
    bool isChecking() const { return m_fetching; }

public slots:
    // Waits for the answer (events keep being processed); true when the user accepted the
    // update and the installer's address was handed on.
    bool checkUpdates();
    // Returns at once; the offer, if any, is made when the answer arrives, and
    // `backgroundCheckFinished` reports the outcome.
    void checkUpdatesInBackground();

signals:
    void backgroundCheckFinished(bool updateAccepted);
    // Internal: the version file has been read or the attempt has failed.
    void versionFetched();

private:
    bool startFetch();
    void onReadyRead();
    void finishFetch(bool timedOut);
    bool offerUpdate();

    VersionNumber m_currentVersion;
    QString m_serverUrl;
    QString m_versionFilePath = QStringLiteral("clients/version.txt");
    QString m_installerPath;
    int m_timeoutMs = defaultTimeoutMs;
    QNetworkAccessManager *m_manager = nullptr;
    VersionNumber m_serverVersion;
    QPointer<QNetworkReply> m_reply;
    QTimer *m_timer;
    QByteArray m_body;
    bool m_tooLarge = false;
    bool m_fetching = false;
};
