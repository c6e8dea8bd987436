#pragma once

#include "ifileuploadpluginsstorage.h"

#include <QList>
#include <QString>

#include <functional>

class FileUploadPluginSqlSettings;
class IFileUploadPlugin;

// Loads the upload plugins from the "plugins/file_upload" folder beside the program, gives
// each its own settings store and owns both until the end of the run. The built-in plugin, when
// one is registered, comes last.
class FileUploadPluginsManager final : public IFileUploadPluginsStorage
{
public:
    // Makes the program's built-in plugin; none while no maker is registered.
    using BuiltInPluginMaker = std::function<IFileUploadPlugin *()>;

    // The process-wide manager over the program's own plugin folder, created on first use.
    static FileUploadPluginsManager *instance();
    // Destroys the process-wide manager, so the next instance() loads afresh. For tests.
    static void resetInstance();
    static void setBuiltInPluginMaker(BuiltInPluginMaker maker);
    // The folder the process-wide manager loads from: the program's folder +
    // "/plugins/file_upload" unless set (an empty path restores that). For tests.
    static QString pluginFolder();
    static void setPluginFolder(const QString &folder);

    explicit FileUploadPluginsManager(const QString &folderPath);
    ~FileUploadPluginsManager();
    FileUploadPluginsManager(const FileUploadPluginsManager &) = delete;
    FileUploadPluginsManager &operator=(const FileUploadPluginsManager &) = delete;

    QList<IFileUploadPlugin *> plugins() override { return m_plugins; }
    // The settings store handed to the plugin at that index of plugins().
    FileUploadPluginSqlSettings *settingsAt(int index) const { return m_settings.value(index); }

private:
    void loadLibrary(const QString &path);
    // Takes the plugin in, or releases and deletes it when its uid is taken already.
    void adopt(IFileUploadPlugin *plugin, const QString &origin);

    QList<IFileUploadPlugin *> m_plugins;
    QList<FileUploadPluginSqlSettings *> m_settings;
};
