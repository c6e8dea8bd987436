#pragma once

#include "ifileuploadplugin.h"

// The program's built-in upload plugin: uploads to one of the FTP servers the user stored in
// its settings and hands back the ftp:// address of the uploaded file.
class FtpUploadPlugin final : public IFileUploadPlugin
{
public:
    FtpUploadPlugin() = default;
    ~FtpUploadPlugin() override = default;
    FtpUploadPlugin(const FtpUploadPlugin &) = delete;
    FtpUploadPlugin &operator=(const FtpUploadPlugin &) = delete;

    static QUuid pluginUid();
    static QString iconPath();

    void init(IFilePluginSettings *settings) override;
    void release() override {}
    bool upload(const QString &localPath, QString &url) override;
    QUuid uid() override { return pluginUid(); }
    qint64 version() override { return 1; }
    QPixmap icon() override;
    QString description() override;
    QString shortName() override;
    QString title() override;
    void showSettings() override;
    bool canHandle(const QString &url) override;

private:
    IFilePluginSettings *m_settings = nullptr;
};
