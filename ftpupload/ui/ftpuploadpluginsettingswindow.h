#pragma once

#include <QWidget>

class IFilePluginSettings;
class QPushButton;
class QTreeWidget;

// Edits the FTP servers an upload plugin keeps: alias, server, login and password (masked).
// "Save settings" stores them and emits accept().
class FtpUploadPluginSettingsWindow final : public QWidget
{
    Q_OBJECT
public:
    FtpUploadPluginSettingsWindow(IFilePluginSettings *settings, QWidget *parent = nullptr);
    ~FtpUploadPluginSettingsWindow() override;

    QTreeWidget *tree() const { return m_treeWidget; }

signals:
    void accept();

public slots:
    void saveSettings();
    void addServer();
    void removeServer();

private:
    void addRow(const QString &alias, const QString &host, const QString &login,
                const QString &password, const QString &storedPassword, bool readable);

    IFilePluginSettings *m_settings;
    QTreeWidget *m_treeWidget = nullptr;
    QPushButton *m_addServerButton = nullptr;
    QPushButton *m_removeServerButton = nullptr;
    QPushButton *m_saveSettingsButton = nullptr;
};
