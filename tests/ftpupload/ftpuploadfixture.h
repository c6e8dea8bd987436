#pragma once

#include "dataprotection.h"
#include "fileuploadpluginsqlsettings.h"
#include "ftpuploadplugin.h"
#include "ifilepluginsettings.h"
#include "zadeauth.h"

#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A settings store in memory, for the cases the SQLite store would only slow down.
class MemoryPluginSettings final : public IFilePluginSettings
{
public:
    QStringList keys() override { return m_values.keys(); }
    QVariant value(const QString &key) override { return m_values.value(key); }
    void remove(const QString &key) override { m_values.remove(key); }
    void setValue(const QString &key, const QVariant &value) override
    {
        m_values.insert(key, value);
        ++writes;
    }
    int writes = 0;

private:
    QHash<QString, QVariant> m_values;
};

// A signed-in local user in a temporary folder with the plugin's real SQLite store, and the
// data-protection layer on a key folder of its own.
class FtpUploadFixture
{
public:
    FtpUploadFixture()
    {
        ZADEAuth::resetInstance();
        DataProtection::reset();
        DataProtection::setEntropy("entropy-for-ftp-tests-0123456789");
        DataProtection::setKeyFolder(m_dir.filePath("keys"));
        ZADEAuth &auth = ZADEAuth::instance();
        auth.setUsersRoot(m_dir.filePath("users"));
        auth.setup(m_dir.filePath("settings"), QString());
        ok = auth.createLocalUser("ann", "password", true)
             && auth.loginLocalUser("ann", "password", false, false);
        settings = std::make_unique<FileUploadPluginSqlSettings>(FtpUploadPlugin::pluginUid());
    }
    ~FtpUploadFixture()
    {
        settings.reset();
        ZADEAuth::resetInstance();
        DataProtection::reset();
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Another key folder: what was protected before does not unprotect any more.
    void switchKey()
    {
        DataProtection::reset();
        DataProtection::setEntropy("entropy-for-ftp-tests-0123456789");
        DataProtection::setKeyFolder(m_dir.filePath("other-keys"));
    }

    bool ok = false;
    std::unique_ptr<FileUploadPluginSqlSettings> settings;

private:
    QTemporaryDir m_dir;
};
