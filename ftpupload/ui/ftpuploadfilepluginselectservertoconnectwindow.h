/*
 * Gives the caller the host, login and password for one FTP connection. FtpUploadPlugin::upload()
 * runs the dialog with exec(), goes on only after Accepted and then reads the three texts while
 * the dialog object still exists.
 */
#pragma once

#include "ftpserverlist.h"

#include <QDialog>

class IFilePluginSettings;
class QDialogButtonBox;
class QLineEdit;
class QTreeWidget;

// Picks one of the stored FTP servers before an upload; its fields may be edited before OK.
class FtpUploadFilePluginSelectServerToConnectWindow final : public QDialog
{
    Q_OBJECT
public:
    FtpUploadFilePluginSelectServerToConnectWindow(IFilePluginSettings *settings,
                                                   QWidget *parent = nullptr);
    ~FtpUploadFilePluginSelectServerToConnectWindow() override;

    QString hostText() const;
    QString loginText() const;
    QString passwordText() const;
    int selectedIndex() const { return m_index; }
    QTreeWidget *tree() const { return m_treeWidget; }

public slots:
    void acceptWindow();
    void enableButtonOk();
    void addToLineEdit();

private:
    IFilePluginSettings *m_settings;
    QList<FtpServerDescr> m_servers;
    // Starts at -1, which is no position in m_servers; selectedIndex() hands it out unchanged, so
    // callers have to allow for it.
    int m_index = -1;
    QTreeWidget *m_treeWidget = nullptr;
    QLineEdit *m_lineEditIpServer = nullptr;
    QLineEdit *m_lineEditLogin = nullptr;
    QLineEdit *m_lineEditPassword = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
};
