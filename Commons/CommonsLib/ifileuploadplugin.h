#pragma once

#include <QPixmap>
#include <QString>
#include <QUuid>
#include <QtGlobal>

class IFilePluginSettings;

// A plugin that uploads a local file somewhere and hands back the address of the copy. Plugin
// libraries export "createIFileUploadPluginInstance" (see below); the host owns what it
// returns. The order of these operations is the binary interface of plugin libraries.
class IFileUploadPlugin
{
public:
    virtual ~IFileUploadPlugin() = default;

    // Once after creation, with the plugin's own settings store, which outlives the plugin.
    virtual void init(IFilePluginSettings *settings) = 0;
    // Once before the plugin is deleted.
    virtual void release() = 0;
    // Uploads the file and puts its address into `url`; true when it was uploaded.
    virtual bool upload(const QString &localPath, QString &url) = 0;
    virtual QUuid uid() = 0;
    virtual qint64 version() = 0;
    virtual QPixmap icon() = 0;
    virtual QString description() = 0;
    virtual QString shortName() = 0;
    virtual QString title() = 0;
    // Shows the plugin's own settings window.
    virtual void showSettings() = 0;
    // Whether the link is one this plugin makes.
    virtual bool canHandle(const QString &url) = 0;
};

// The entry point every plugin library exports under this plain name.
extern "C" {
typedef IFileUploadPlugin *(*CreateIFileUploadPluginInstanceFunction)();
}
