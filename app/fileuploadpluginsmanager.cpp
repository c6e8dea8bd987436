#include "fileuploadpluginsmanager.h"

#include "fileuploadpluginsqlsettings.h"
#include "ifileuploadplugin.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex instanceMutex;
FileUploadPluginsManager *theInstance = nullptr;
bool cleanupRegistered = false;

QString &pluginFolderOverride()
{
    static QString folder;
    return folder;
}

FileUploadPluginsManager::BuiltInPluginMaker &builtInMaker()
{
    static FileUploadPluginsManager::BuiltInPluginMaker maker;
    return maker;
}

void destroyInstance()
{
    FileUploadPluginsManager::resetInstance();
}

} // namespace

FileUploadPluginsManager *FileUploadPluginsManager::instance()
{
    QMutexLocker locker(&instanceMutex);
    if (!theInstance) {
        theInstance = new FileUploadPluginsManager(pluginFolder());
        // The plugins and their databases go with the application object, while Qt is
        // still there for them.
        if (!cleanupRegistered && QCoreApplication::instance()) {
            qAddPostRoutine(destroyInstance);
            cleanupRegistered = true;
        }
    }
    return theInstance;
}

void FileUploadPluginsManager::resetInstance()
{
    FileUploadPluginsManager *old = nullptr;
    {
        QMutexLocker locker(&instanceMutex);
        old = theInstance;
        theInstance = nullptr;
    }
    delete old;
}

void FileUploadPluginsManager::setBuiltInPluginMaker(BuiltInPluginMaker maker)
{
    builtInMaker() = std::move(maker);
}

QString FileUploadPluginsManager::pluginFolder()
{
    if (!pluginFolderOverride().isEmpty())
        return pluginFolderOverride();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/plugins/file_upload");
}

void FileUploadPluginsManager::setPluginFolder(const QString &folder)
{
    pluginFolderOverride() = folder;
}

FileUploadPluginsManager::FileUploadPluginsManager(const QString &folderPath)
{
    const QDir folder(folderPath);
    if (folder.exists()) {
        const QStringList names = folder.entryList({QStringLiteral("*.so")},
                                                   QDir::Files | QDir::NoDotAndDotDot,
                                                   QDir::Unsorted);
        for (const QString &name : names)
            loadLibrary(folder.absoluteFilePath(name));
    } else {
        qDebug() << "FileUploadPluginsManager: no plugin folder" << folderPath;
    }
    if (builtInMaker())
        adopt(builtInMaker()(), QStringLiteral("the built-in plugin"));
}

FileUploadPluginsManager::~FileUploadPluginsManager()
{
    // Libraries stay loaded: code of a plugin may still be referenced (its resources,
    // metatypes) until the process ends.
    for (int i = 0; i < m_plugins.size(); ++i) {
        m_plugins.at(i)->release();
        delete m_plugins.at(i);
        delete m_settings.at(i);
    }
}

void FileUploadPluginsManager::loadLibrary(const QString &path)
{
    QLibrary library(path);
    if (!library.load()) {
        qDebug() << "FileUploadPluginsManager: can't load" << path << library.errorString();
        return;
    }
    const auto create = reinterpret_cast<CreateIFileUploadPluginInstanceFunction>(
        library.resolve("createIFileUploadPluginInstance"));
    if (!create) {
        qDebug() << "FileUploadPluginsManager: no plugin entry point in" << path;
        return;
    }
    IFileUploadPlugin *plugin = create();
    if (!plugin) {
        qDebug() << "FileUploadPluginsManager: the entry point of" << path
                 << "made no plugin; skipped";
        return;
    }
    adopt(plugin, path);
}

void FileUploadPluginsManager::adopt(IFileUploadPlugin *plugin, const QString &origin)
{
    if (!plugin)
        return;
    const QUuid uid = plugin->uid();
    for (IFileUploadPlugin *loaded : qAsConst(m_plugins)) {
        // Two settings stores on one connection name would take each other's database.
        if (loaded->uid() == uid) {
            qDebug() << "FileUploadPluginsManager: plugin" << uid.toString() << "from" << origin
                     << "is loaded already; skipped";
            plugin->release();
            delete plugin;
            return;
        }
    }
    auto *settings = new FileUploadPluginSqlSettings(uid);
    plugin->init(settings);
    m_plugins.append(plugin);
    m_settings.append(settings);
    qDebug() << "FileUploadPluginsManager: loaded plugin" << uid.toString() << "from" << origin;
}
