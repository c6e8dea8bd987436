/*
 * Drives an FTP client one command at a time and shows the result as a one-level tree, a status
 * bar and a download panel. Addresses and double clicks lead through openFolder to connectAndLogin
 * when there is no usable connection, then to listFolder; files go to download. Those steps read
 * as straight-line code because await runs a nested event loop until onCommandFinished sees the
 * awaited id. The user or the tab may end a wait or delete the browser while such a loop runs, so
 * code after a wait checks a QPointer and m_releasePending before it touches members. m_pathList
 * holds the folder as its parts, and remoteFolder and updateAddress build the path and the address
 * from it.
 */
#include "ftpbrowser.h"

#include "manualshowinglayoutitem.h"
#include "qbrowstranslator.h"
#include "qftp.h"
#include "qurlinfo.h"
#include "simpleelementhistory.h"

#include <QDebug>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace QBrows {

namespace {

const char *const context = "QBrows::FtpBrowser";

QString text(const char *source)
{
    return QBrowsTranslator::text(context, source);
}

// One value for the whole process, read once in each constructor; 0 leaves the client's own
// time-out in place.
int &defaultTimeout()
{
    static int ms = 0;
    return ms;
}

FtpBrowser::SaveFileChooser &saveFileChooser()
{
    static FtpBrowser::SaveFileChooser chooser;
    return chooser;
}

// A name a listing may hold that no folder walk may follow: it would leave the folder shown
// or name another path than the item's.
bool isWalkableName(const QString &name)
{
    // A walked name becomes one element of m_pathList. "a/b" would be one element but two levels
    // on the server, so removing the last element for ".." would climb from /a/b to / instead of
    // /a.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/'));
}

} // namespace

// Members are initialised in the order the header declares them. The progress bar, the abort
// button and the panel item all use m_downloadWidget, so it must stay declared before them.
FtpBrowser::FtpBrowser(QWidget *parent)
    : QWidget(parent),
      m_ftp(new QFtp(this)),
      m_tree(new QTreeWidget(this)),
      m_statusBar(new QStatusBar(this)),
      m_settingsButton(new QPushButton(this)),
      m_downloadWidget(new QWidget(this)),
      m_progress(new QProgressBar(m_downloadWidget)),
      m_abortButton(new QPushButton(m_downloadWidget)),
      m_downloadPanel(new ManualShowingLayoutItem(m_downloadWidget)),
      m_history(new SimpleElementHistory(this, this))
{
    setObjectName(QStringLiteral("QBrowsFtpBrowser"));
    if (defaultTimeout() > 0)
        m_ftp->setTransferTimeout(defaultTimeout());

    m_tree->setColumnCount(1);
    m_tree->setHeaderHidden(true);
    m_tree->setObjectName(QStringLiteral("QBrowsFtpTree"));

    const QPixmap settingsPicture(QStringLiteral(":/qbrows/ftp_settings.png"));
    m_settingsButton->setObjectName(QStringLiteral("QBrowsFtpSettingsBtn"));
    m_settingsButton->setIcon(QIcon(settingsPicture));
    m_settingsButton->setIconSize(settingsPicture.size());
    m_settingsButton->setFixedSize(settingsPicture.size() + QSize(4, 4));
    m_settingsButton->setFlat(true);

    m_abortButton->setProperty("styleExButton", true);
    m_abortButton->setObjectName(QStringLiteral("QBrowsFtpAbortBtn"));
    auto *panelRow = new QHBoxLayout(m_downloadWidget);
    panelRow->setContentsMargins(0, 0, 0, 0);
    panelRow->addWidget(m_progress, 1);
    panelRow->addWidget(m_abortButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree, 1);
    // The layout takes over the panel item; the download row is shown and hidden through that
    // item, not through the widget.
    layout->addItem(m_downloadPanel);
    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(m_statusBar, 1);
    statusRow->addWidget(m_settingsButton);
    layout->addLayout(statusRow);
    m_downloadPanel->setVisible(false);

    connect(m_ftp, &QFtp::commandFinished, this, &FtpBrowser::onCommandFinished);
    connect(m_ftp, &QFtp::listInfo, this, &FtpBrowser::onDirEntryInfo);
    connect(m_ftp, &QFtp::dataTransferProgress, this, &FtpBrowser::onDataTransferProgress);
    connect(m_settingsButton, &QPushButton::clicked, this, &FtpBrowser::onSettingsClicked);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &FtpBrowser::onItemDoubleClicked);
    connect(m_abortButton, &QPushButton::clicked, this, &FtpBrowser::onAbortDownloadClicked);
    retranslate();
}

// The client's signals are cut first, so that nothing abort() sets off can call back into a
// browser that is being destroyed.
FtpBrowser::~FtpBrowser()
{
    // A tab lets go of a waiting browser through releaseLater; whatever ends it otherwise
    // still leaves no partial file behind.
    disconnect(m_ftp, nullptr, this, nullptr);
    if (m_downloading) {
        m_ftp->abort();
        m_downloadFile.close();
        m_downloadFile.remove();
    }
    if (m_loop)
        m_loop->quit();
    // The client goes before the file it may still point at.
    delete m_ftp;
    m_ftp = nullptr;
}

void FtpBrowser::setLogin(const QString &login, const QString &password)
{
    m_login = login;
    m_password = password;
}

void FtpBrowser::setTransferTimeout(int ms)
{
    m_ftp->setTransferTimeout(ms);
}

void FtpBrowser::setDefaultTransferTimeout(int ms)
{
    defaultTimeout() = ms;
}

void FtpBrowser::setSaveFileChooser(SaveFileChooser chooser)
{
    saveFileChooser() = std::move(chooser);
}

bool FtpBrowser::downloadPanelShown() const
{
    return m_downloadPanel->isShown();
}

// Called from inside a wait, this can't delete the browser, because await and its callers are
// still on the stack. It cuts the browser's outgoing signals, detaches it so that a dying parent
// doesn't take it along, and ends the loop; await then does the deleting.
void FtpBrowser::releaseLater()
{
    if (!isWaiting()) {
        deleteLater();
        return;
    }
    m_releasePending = true;
    disconnect(this, nullptr, nullptr, nullptr);
    hide();
    setParent(nullptr);
    m_ftp->abort();
    if (m_downloading)
        endDownload(true);
    m_currentCommand = 0;
    if (m_loop)
        m_loop->quit();
}

// Waits can nest: a second download may start from the event loop of the first. The outer loop is
// therefore kept in a local and put back afterwards, and m_loop names the innermost one.
bool FtpBrowser::await(int id, QEventLoop::ProcessEventsFlags flags)
{
    QPointer<FtpBrowser> self(this);
    QEventLoop loop;
    QEventLoop *outer = m_loop;
    m_loop = &loop;
    m_currentCommand = id;
    m_commandFailed = false;
    ++m_waitDepth;
    loop.exec(flags);
    // The browser may have been deleted inside exec(). The loop and the pointer live on the stack,
    // but no member may be read any more.
    if (!self)
        return false;
    --m_waitDepth;
    m_loop = outer;
    // A command that is still current was not finished: the wait was ended from outside.
    const bool abandoned = m_currentCommand == id;
    if (abandoned)
        m_currentCommand = 0;
    // Only the outermost wait schedules the deletion, since the frames of outer waits still use
    // the object when an inner one returns.
    if (m_releasePending) {
        if (m_waitDepth == 0)
            deleteLater();
        return false;
    }
    return !abandoned && !m_commandFailed;
}

// Clearing m_currentCommand is what tells await that the command finished. Other ids are passed
// over, such as that of the close() queued before a reconnect or of a download given up earlier.
void FtpBrowser::onCommandFinished(int id, bool error)
{
    if (id == 0 || id != m_currentCommand)
        return;
    m_currentCommand = 0;
    m_commandFailed = error;
    if (error) {
        // The server's refusal code says what went wrong (530: the log-in was refused).
        const int code = m_ftp->lastReplyCode();
        showError(code >= 400 ? QString::number(code) + QStringLiteral(": ") + m_ftp->errorString()
                              : m_ftp->errorString());
    }
    if (m_downloading)
        endDownload(error);
    if (m_loop)
        m_loop->quit();
}

// The message has no time limit: it stays until another replaces it or the next connection or
// listing clears it.
void FtpBrowser::showError(const QString &message)
{
    qDebug().noquote() << "FtpBrowser:" << message;
    m_statusBar->showMessage(message);
}

// Without a port, 21 is used. Leading slashes shrink to one, so "//pub" gives "/pub", and an empty
// path gives "/".
void FtpBrowser::goToAddress(const QString &address)
{
    if (isWaiting()) {
        // One wait at a time: a folder change during a download would share its loop.
        showError(text("Wait for the download to end or abort it"));
        return;
    }
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty()) {
        showError(text("Not an FTP address: ") + address.left(200));
        return;
    }
    const QString host = url.host(QUrl::FullyDecoded);
    const quint16 port = quint16(url.port(21));
    QString folder = url.path(QUrl::FullyDecoded);
    while (folder.startsWith(QLatin1Char('/')))
        folder.remove(0, 1);
    folder.prepend(QLatin1Char('/'));
    // Compared before the members are overwritten; afterwards the old server would be unknown.
    const bool otherServer = host != m_host || port != m_port;
    m_host = host;
    m_port = port;
    openFolder(folder, otherServer);
}

void FtpBrowser::openFolder(const QString &folder, bool otherServer)
{
    // A connection that failed or that the server ended is made again for the same server.
    if (otherServer || m_ftp->state() != QFtp::LoggedIn) {
        QPointer<FtpBrowser> self(this);
        connectAndLogin();
        if (!self || m_releasePending || m_ftp->state() != QFtp::LoggedIn)
            return;
        // The log-in has listed the root already.
        if (folder == QLatin1String("/"))
            return;
    }
    listFolder(folder);
}

// Each beginLoading here and in listFolder is paired with one endLoading, also after a failure;
// only a released or deleted browser leaves it out.
void FtpBrowser::connectAndLogin()
{
    QPointer<FtpBrowser> self(this);
    emit beginLoading();
    // An earlier failure no longer stands once this try starts; this one's shows instead.
    m_statusBar->clearMessage();
    // The close is not awaited; the client works its commands in order, so the new connection
    // starts after it.
    if (m_ftp->state() != QFtp::Unconnected)
        m_ftp->close();
    // User input is held back during this wait, so a click can't start a second command in the
    // middle of the log-in.
    const bool connected = await(m_ftp->connectToHost(m_host, m_port),
                                 QEventLoop::ExcludeUserInputEvents);
    if (!self || m_releasePending)
        return;
    // The log-in starts at the root, so the address names the root even when the connection
    // failed.
    m_pathList.clear();
    updateAddress();
    if (!connected) {
        endFailedConnection();
        return;
    }
    if (!await(m_ftp->login(m_login, m_password), QEventLoop::ExcludeUserInputEvents)) {
        // await also returns false when the browser was deleted or released, so this must be ruled
        // out before a failure is reported.
        if (self && !m_releasePending)
            endFailedConnection();
        return;
    }
    listFolder(QStringLiteral("/"));
    if (!self || m_releasePending)
        return;
    emit endLoading();
    emit urlChanged(m_address);
    emit titleChanged(m_address);
}

void FtpBrowser::endFailedConnection()
{
    emit endLoading();
    // The address stays in the address bar and on the tab, to be tried again.
    emit urlChanged(m_address);
    emit titleChanged(m_address);
}

// The address changes only once the listing has ended; after a refused cd the tree stays empty and
// the earlier address stands. Empty path parts are dropped: "/pub//a/" becomes "pub", "a".
void FtpBrowser::listFolder(const QString &path)
{
    QPointer<FtpBrowser> self(this);
    emit beginLoading();
    m_statusBar->clearMessage();
    m_tree->clear();
    m_pathList = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!await(m_ftp->cd(path), QEventLoop::ExcludeUserInputEvents)) {
        if (self && !m_releasePending)
            emit endLoading();
        return;
    }
    if (!m_pathList.isEmpty()) {
        auto *up = new QTreeWidgetItem(m_tree, QStringList{QStringLiteral("..")});
        // The user role holds 1 for a folder and 0 for anything else; onItemDoubleClicked chooses
        // between walking and downloading by it.
        up->setData(0, Qt::UserRole, 1);
        up->setIcon(0, m_iconProvider.icon(QFileIconProvider::Folder));
    }
    // The tree fills as the entries arrive; a server that ends the listing early leaves the
    // entries it sent and its error in the status bar.
    m_tree->setUpdatesEnabled(false);
    const bool listed = await(m_ftp->list(), QEventLoop::ExcludeUserInputEvents);
    if (!self || m_releasePending)
        return;
    m_tree->setUpdatesEnabled(true);
    Q_UNUSED(listed)
    updateAddress();
    emit endLoading();
    emit urlChanged(m_address);
    emit titleChanged(m_address);
}

void FtpBrowser::onDirEntryInfo(const QUrlInfo &info)
{
    const QString name = info.name();
    // The server's own "." and ".." would duplicate the way up the browser adds itself.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return;
    auto *item = new QTreeWidgetItem(m_tree, QStringList{name});
    item->setData(0, Qt::UserRole, info.isDir() ? 1 : 0);
    item->setIcon(0, info.isDir() ? m_iconProvider.icon(QFileIconProvider::Folder)
                                  : m_iconProvider.icon(QFileInfo(name)));
}

// The root, an empty list, gives "/"; the parts "pub" and "a" give "/pub/a".
QString FtpBrowser::remoteFolder() const
{
    return QLatin1Char('/') + m_pathList.join(QLatin1Char('/'));
}

void FtpBrowser::onItemDoubleClicked(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // Copied now, because listFolder clears the tree and deletes the item with it.
    const QString name = item->text(0);
    if (item->data(0, Qt::UserRole).toInt() == 1) {
        if (isWaiting()) {
            showError(text("Wait for the download to end or abort it"));
            return;
        }
        // Only the first item can be the browser's own way up, and there is none at the root.
        if (name == QLatin1String("..") && m_tree->indexOfTopLevelItem(item) == 0
            && !m_pathList.isEmpty()) {
            m_pathList.removeLast();
        } else if (isWalkableName(name)) {
            m_pathList.append(name);
        } else {
            showError(text("Can't open the folder: ") + name.left(200));
            return;
        }
        // The path is passed as a finished string: a reconnect clears m_pathList before this
        // folder is listed.
        openFolder(remoteFolder(), false);
        return;
    }
    download(remoteFolder() + QLatin1Char('/') + name);
}

// A new download may start while an older one is awaited further down the stack. m_downloading and
// the panel then simply stay on for the new one.
void FtpBrowser::download(const QString &remotePath)
{
    QPointer<FtpBrowser> self(this);
    if (m_downloading) {
        // Only the newest download goes on; the one before leaves no partial file.
        m_ftp->abort();
        m_downloadFile.close();
        m_downloadFile.remove();
        // A late finish of the old command no longer matches, so it can't close or remove the new
        // download's file.
        m_currentCommand = 0;
        // The old wait can return only after this call has, as its loop lies below this one on the
        // stack.
        if (m_loop)
            m_loop->quit();
    } else {
        m_downloading = true;
        m_downloadPanel->setVisible(true);
    }
    m_progress->setRange(0, 100);
    m_progress->setValue(0);

    // Only the name's last part is proposed: a listing's name must not pick the folder.
    const QString proposed = QFileInfo(remotePath).fileName();
    QString target;
    if (saveFileChooser())
        target = saveFileChooser()(this, proposed);
    else
        target = QFileDialog::getSaveFileName(this, QString(), proposed);
    if (!self || m_releasePending)
        return;
    if (target.isEmpty()) {
        m_downloading = false;
        m_downloadPanel->setVisible(false);
        return;
    }
    m_downloadFile.setFileName(target);
    // WriteOnly empties an existing target at once, before the server has answered.
    if (!m_downloadFile.open(QIODevice::WriteOnly)) {
        showError(text("Can't write the file: ") + m_downloadFile.errorString());
        m_downloading = false;
        m_downloadPanel->setVisible(false);
        return;
    }
    // User input stays allowed here, unlike in the other waits, so that the abort button works.
    await(m_ftp->get(remotePath, &m_downloadFile, QFtp::Binary), QEventLoop::AllEvents);
}

// The file object is reused by the next download. Where a transfer is cut short, the callers abort
// the client first, so that it no longer writes when the file closes.
void FtpBrowser::endDownload(bool removeFile)
{
    m_downloading = false;
    m_downloadFile.close();
    if (removeFile)
        m_downloadFile.remove();
    m_downloadPanel->setVisible(false);
}

// An unknown total gives the range 0 to 0, which Qt shows as a busy bar. Otherwise 1500 of 6000
// bytes gives 250; multiplying before dividing keeps the fraction, and a count above the total
// stops at 1000.
void FtpBrowser::onDataTransferProgress(qint64 done, qint64 total)
{
    // The bar counts in parts of a thousand, so sizes beyond its integer range still show.
    if (total <= 0) {
        m_progress->setRange(0, 0);
        return;
    }
    m_progress->setRange(0, 1000);
    m_progress->setValue(int(qBound<qint64>(0, done * 1000 / total, 1000)));
}

void FtpBrowser::onAbortDownloadClicked()
{
    if (!m_downloading)
        return;
    m_ftp->abort();
    endDownload(true);
    m_currentCommand = 0;
    if (m_loop)
        m_loop->quit();
}

void FtpBrowser::stop()
{
    if (!isWaiting())
        return;
    m_ftp->abort();
    if (m_downloading)
        endDownload(true);
    // m_currentCommand is not cleared here, so await takes the command as abandoned and returns
    // false; a connection or log-in stopped this way ends as a failed one.
    if (m_loop)
        m_loop->quit();
}

// A running wait is not ended first; goToAddress turns down any address while one runs.
void FtpBrowser::goBack()
{
    m_history->back();
}

void FtpBrowser::goForward()
{
    m_history->forward();
}

void FtpBrowser::updateAddress()
{
    m_address = QStringLiteral("ftp://") + m_host + QLatin1Char(':') + QString::number(m_port)
        + QLatin1Char('/') + m_pathList.join(QLatin1Char('/'));
    m_history->onAddressChanged(m_address);
}

void FtpBrowser::onSettingsClicked()
{
    // The dialog has no parent: it lives on the stack, and a browser deleted during exec() would
    // otherwise delete it as a child.
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("QBrowsFtpSettingsDialog"));
    dialog.setProperty("styleExDialog", true);
    auto *grid = new QGridLayout(&dialog);
    auto *loginEdit = new QLineEdit(m_login, &dialog);
    loginEdit->setObjectName(QStringLiteral("login"));
    loginEdit->setProperty("styleExLineEdit", true);
    auto *passwordEdit = new QLineEdit(m_password, &dialog);
    passwordEdit->setObjectName(QStringLiteral("password"));
    passwordEdit->setProperty("styleExLineEdit", true);
    passwordEdit->setEchoMode(QLineEdit::Password);
    grid->addWidget(new QLabel(text("login"), &dialog), 0, 0);
    grid->addWidget(loginEdit, 0, 1);
    grid->addWidget(new QLabel(text("password"), &dialog), 1, 0);
    grid->addWidget(passwordEdit, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(text("Ok"), &dialog);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setProperty("styleExButton", true);
    auto *cancel = new QPushButton(text("Cancel"), &dialog);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setProperty("styleExButton", true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 0, 1, 2);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);

    QPointer<FtpBrowser> self(this);
    const int answer = dialog.exec();
    if (!self || answer != QDialog::Accepted)
        return;
    // A download may be running, as its wait lets clicks through. The new log-in is then dropped,
    // since reconnecting would break the transfer.
    if (isWaiting()) {
        showError(text("Wait for the download to end or abort it"));
        return;
    }
    m_login = loginEdit->text();
    m_password = passwordEdit->text();
    // An accepted dialog reconnects and shows the root, whatever folder was open; before the first
    // address the log-in is just kept.
    if (!m_host.isEmpty())
        connectAndLogin();
}

void FtpBrowser::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// Only the abort button keeps its text; messages and the settings dialog look theirs up when they
// are shown.
void FtpBrowser::retranslate()
{
    m_abortButton->setText(text("Abort"));
}

} // namespace QBrows
