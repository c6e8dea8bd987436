#pragma once

#include "istorediotservers.h"

#include <QSettings>
#include <QString>

#include <memory>

// The IoT server connections the user asked to remember, one entry of "address|user" in
// "storediotconnections.ini" of the settings folder, the password kept only in the protected
// "!crypted!:" form of the data-protection layer.
class ZADEStoredIotServers final : public IStoredIotServers
{
public:
    explicit ZADEStoredIotServers(const QString &settingsFolder);
    ~ZADEStoredIotServers() override;

    QList<StoredIotServerConnection> list() override;
    // Refuses (with a warning, writing nothing) a connection that could not be listed again
    // or whose password could not be protected.
    void store(const StoredIotServerConnection &connection) override;
    void remove(const StoredIotServerConnection &connection) override;

    // Why the last store or remove wrote nothing; empty after a success.
    QString lastError() const { return m_lastError; }
    QString filePath() const { return m_filePath; }

    // The settings key of an address and user, and back. The settings file collapses and
    // trims "/" in keys, so "%" and "/" are escaped first; every other character is left to
    // the settings file's own key escaping.
    static QString keyFor(const QString &address, const QString &user);
    static bool splitKey(const QString &key, QString &address, QString &user);

private:
    bool fail(const QString &text);   // sets the last error, logs a warning, returns false
    bool writeFile();
    void undo(const QString &key, const QVariant &previous);
    void reopen();

    QString m_filePath;
    std::unique_ptr<QSettings> m_settings;
    QString m_lastError;
};
