#pragma once

#include "versionnumber.h"

#include <QObject>

class QNetworkAccessManager;

// Asks the service's IoT site which client version is current and, when it is newer and the
// user agrees, hands the installer's address to the system's URL handler. The wait for the
// version file is bounded, so a silent server cannot hold the caller (start-up included).
class UpdatesCheckSimple : public QObject
{
    Q_OBJECT
public:
    static constexpr int defaultTimeoutMs = 10000;
    static constexpr int maximumVersionFileSize = 4096;

    UpdatesCheckSimple(const VersionNumber &current, const QString &serverUrl,
                       QObject *parent = nullptr);

    // Relative to the server address; empty means this build has no installer to offer.
    void setInstallerPath(const QString &path) { m_installerPath = path; }
    QString installerPath() const { return m_installerPath; }
    void setTimeout(int ms) { m_timeoutMs = ms; }
    int timeout() const { return m_timeoutMs; }
    // The program's manager by default, so the proxy settings apply.
    void setNetworkAccessManager(QNetworkAccessManager *manager) { m_manager = manager; }

    // The version last read from the server; invalid when the last check failed.
    VersionNumber serverVersion() const { return m_serverVersion; }

public slots:
    // True when the user accepted the update and the installer's address was handed on.
    bool checkUpdates();

private:
    bool fetchServerVersion();

    VersionNumber m_currentVersion;
    QString m_serverUrl;
    QString m_versionFilePath = QStringLiteral("clients/version.txt");
    QString m_installerPath;
    int m_timeoutMs = defaultTimeoutMs;
    QNetworkAccessManager *m_manager = nullptr;
    VersionNumber m_serverVersion;
    bool m_checking = false;
};
