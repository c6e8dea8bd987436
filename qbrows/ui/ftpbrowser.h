#pragma once

#include "ibrowsableelement.h"

#include <QEventLoop>
#include <QFile>
#include <QFileIconProvider>
#include <QStringList>
#include <QWidget>

#include <functional>

class QFtp;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;
class QUrlInfo;
class ManualShowingLayoutItem;

namespace QBrows {

class SimpleElementHistory;

// Shows one folder of an FTP server at a time ("ftp://host:port/path"), walks into folders and
// up again, and downloads a double-clicked file into a file chosen in a save dialog, with
// progress and abort. Every command is awaited in a local event loop that ends when the
// command finishes or fails; the client fails a command that hears nothing for the transfer
// time-out, so a silent server never holds the window. A browser that its tab lets go while a
// command is awaited is deleted once the wait has returned (releaseLater).
class FtpBrowser final : public QWidget, public IBrowsableElement
{
    Q_OBJECT
public:
    // Proposes a local path for a remote file name; empty: cancelled.
    using SaveFileChooser = std::function<QString(QWidget *parent, const QString &proposedName)>;

    explicit FtpBrowser(QWidget *parent = nullptr);
    ~FtpBrowser() override;

    QString address() const override { return m_address; }
    QString title() const override { return m_address; }
    void goToAddress(const QString &address) override;
    void stop() override;
    void goBack() override;
    void goForward() override;

    SimpleElementHistory *history() const { return m_history; }

    // The tab is done with this browser: deleted at once when nothing is awaited, otherwise
    // the awaited command is aborted (a partial download deleted), the browser leaves its
    // parent and is deleted after the wait has returned.
    void releaseLater();
    bool isWaiting() const { return m_waitDepth > 0; }
    bool isDownloading() const { return m_downloading; }

    void setLogin(const QString &login, const QString &password);
    QString login() const { return m_login; }
    // Milliseconds a command may go without progress before it fails; 0: the client's 120 s.
    void setTransferTimeout(int ms);
    // For browsers made from now on (the tabs make theirs): the time-out above.
    static void setDefaultTransferTimeout(int ms);
    // Replaces the save dialog (tests); an empty chooser restores the dialog.
    static void setSaveFileChooser(SaveFileChooser chooser);

    QTreeWidget *tree() const { return m_tree; }
    QStatusBar *statusBar() const { return m_statusBar; }
    QPushButton *settingsButton() const { return m_settingsButton; }
    QPushButton *abortButton() const { return m_abortButton; }
    QProgressBar *progressBar() const { return m_progress; }
    bool downloadPanelShown() const;
    QFtp *ftp() const { return m_ftp; }

signals:
    void urlChanged(const QString &address);
    void closeRequest();
    void titleChanged(const QString &title);
    void beginLoading();
    void endLoading();

public slots:
    void onCommandFinished(int id, bool error);
    void onDirEntryInfo(const QUrlInfo &info);
    void onItemDoubleClicked(QTreeWidgetItem *item);
    void onSettingsClicked();
    void onDataTransferProgress(qint64 done, qint64 total);
    void onAbortDownloadClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    // Waits for command id; false when it failed, was abandoned or the browser was released
    // meanwhile (then the caller touches nothing more of its work).
    bool await(int id, QEventLoop::ProcessEventsFlags flags);
    // Lists the folder, connecting and logging in first for another server or when the
    // connection is gone.
    void openFolder(const QString &folder, bool otherServer);
    void connectAndLogin();
    void endFailedConnection();
    void listFolder(const QString &path);
    void download(const QString &remotePath);
    void endDownload(bool removeFile);
    void updateAddress();
    void showError(const QString &text);
    QString remoteFolder() const;
    void retranslate();

    QFtp *m_ftp;
    QString m_host;
    quint16 m_port = 0;
    QString m_address;
    QStringList m_pathList;
    QEventLoop *m_loop = nullptr;   // the innermost running wait
    int m_waitDepth = 0;
    int m_currentCommand = 0;
    bool m_commandFailed = false;
    bool m_releasePending = false;
    QString m_login;
    QString m_password;
    bool m_downloading = false;
    QFile m_downloadFile;
    QTreeWidget *m_tree;
    QStatusBar *m_statusBar;
    QPushButton *m_settingsButton;
    QWidget *m_downloadWidget;
    QProgressBar *m_progress;
    QPushButton *m_abortButton;
    ManualShowingLayoutItem *m_downloadPanel;
    SimpleElementHistory *m_history;
    QFileIconProvider m_iconProvider;
};

} // namespace QBrows
