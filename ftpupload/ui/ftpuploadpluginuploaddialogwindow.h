#pragma once

#include "qftp.h"
#include "qurlinfo.h"

#include <QDialog>
#include <QFileIconProvider>
#include <QHash>
#include <QPointer>
#include <QStringList>

class QFile;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;

// Browses the folders of one FTP server below its login folder, makes folders there and
// uploads one local file into the folder shown. Accepted once the server has confirmed an
// upload; the address of the uploaded file is then resultUrl().
class FtpUploadPluginUploadDialogWindow final : public QDialog
{
    Q_OBJECT
public:
    explicit FtpUploadPluginUploadDialogWindow(QWidget *parent = nullptr);
    ~FtpUploadPluginUploadDialogWindow() override;

    // `host` is a server field ("host", "host:port", "[::1]:port").
    void setConnectionParams(const QString &host, const QString &login, const QString &password,
                             const QString &localPath);
    // Queues the connection, the log-in and the listing of the login folder; false with the
    // reason shown when the server field can't be used.
    bool connectToServer();
    // "ftp://" + host + the current folder + the file name, percent-encoded.
    QString resultUrl() const;

    QStringList segments() const { return m_segments; }
    QFtp *client() const { return m_ftp; }

public slots:
    void comStart(int id);
    void comFinish(int id, bool error);
    void state(int state);
    void read(bool value);
    void dataProgress(qint64 done, qint64 total);
    void listFtp(const QUrlInfo &info);
    void conn();
    void uploadFile();
    void doubleClickToPath(QListWidgetItem *item);
    void cancel();
    void abortUpload();
    void mkDir();
    void updateListFiles();

private:
    void showError(const QString &text);
    void showState(const QString &name);
    void startListing();
    QString fileName() const;

    QLabel *m_navLabel = nullptr;
    QListWidget *m_listWidget = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_stateLabel = nullptr;
    QPushButton *m_connectButton = nullptr;
    QPushButton *m_abortButton = nullptr;
    QPushButton *m_mkDirButton = nullptr;
    QLineEdit *m_mkDirLineEdit = nullptr;
    QPushButton *m_updateListButton = nullptr;
    QPushButton *m_cancelButton = nullptr;

    QPointer<QFtp> m_ftp;
    QHash<int, QFile *> m_uploads;   // by the identifier of their put command
    QFileIconProvider m_iconProvider;
    QString m_host;
    quint16 m_port = 21;
    QString m_authority;
    QString m_login;
    QString m_password;
    QString m_localPath;
    QStringList m_segments;
    QString m_lastError;
    // A change of folder waits for the server's answer before it counts.
    int m_cdId = 0;
    int m_listId = 0;
    QStringList m_cdSegments;
};
