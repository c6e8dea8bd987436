/*
 * Drives an FTP client from a modal dialog: it lists, enters and creates folders and uploads one
 * file. Commands are only queued here; their numbers are kept in m_listId, m_cdId and m_uploads,
 * and comStart() and comFinish() match them when the client reports back. m_segments is the folder
 * last confirmed by the server, and the navigation label and resultUrl() follow it.
 * setConnectionParams() has to come before connectToServer(), which makes the client that the
 * other actions need.
 */
#include "ftpuploadpluginuploaddialogwindow.h"

#include "ftpserverlist.h"
#include "protectedtext.h"
#include "qftp.h"
#include "zadeauth.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace {

// Set on every list entry, the ".." row included; doubleClickToPath() ignores entries where it is
// false.
constexpr int isDirRole = Qt::UserRole;
const QString parentName = QStringLiteral("..");

// Gives the row its layout at once, because button() and the constructor add widgets through
// row->layout() and would otherwise meet a null pointer.
QWidget *buttonRow(QWidget *parent, const QString &name)
{
    auto *row = new QWidget(parent);
    row->setObjectName(name);
    auto *layout = new QHBoxLayout(row);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    return row;
}

QPushButton *button(QWidget *row, const QString &name, const QString &text)
{
    auto *result = new QPushButton(text, row);
    result->setObjectName(name);
    row->layout()->addWidget(result);
    return result;
}

} // namespace

FtpUploadPluginUploadDialogWindow::FtpUploadPluginUploadDialogWindow(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Dialog"));
    resize(793, 365);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    m_navLabel = new QLabel(QStringLiteral("/"), this);
    m_navLabel->setObjectName(QStringLiteral("navLabel"));
    layout->addWidget(m_navLabel);
    m_listWidget = new QListWidget(this);
    m_listWidget->setObjectName(QStringLiteral("listWidget"));
    layout->addWidget(m_listWidget);

    QWidget *stateRow = buttonRow(this, QStringLiteral("widget"));
    m_progressBar = new QProgressBar(stateRow);
    m_progressBar->setObjectName(QStringLiteral("stateProgressBar"));
    m_progressBar->setValue(0);
    stateRow->layout()->addWidget(m_progressBar);
    m_stateLabel = new QLabel(tr("TextLabel"), stateRow);
    m_stateLabel->setObjectName(QStringLiteral("stateLabel"));
    // The label shows error texts that can come from the server. Left to detect the format itself,
    // QLabel could render such a text as rich text.
    m_stateLabel->setTextFormat(Qt::PlainText);
    stateRow->layout()->addWidget(m_stateLabel);
    layout->addWidget(stateRow);

    QWidget *buttons = buttonRow(this, QStringLiteral("widget_2"));
    m_connectButton = button(buttons, QStringLiteral("connectButton"), tr("Upload"));
    m_abortButton = button(buttons, QStringLiteral("abortButton"), tr("Abort"));
    m_mkDirButton = button(buttons, QStringLiteral("mkDirButton"), tr("New dir"));
    m_mkDirLineEdit = new QLineEdit(tr("New dir"), buttons);
    m_mkDirLineEdit->setObjectName(QStringLiteral("mkDirLineEdit"));
    buttons->layout()->addWidget(m_mkDirLineEdit);
    // The cast holds because buttonRow() installs a QHBoxLayout. The expanding spacer pushes the
    // two buttons added after it to the right edge.
    static_cast<QHBoxLayout *>(buttons->layout())
        ->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_updateListButton = button(buttons, QStringLiteral("updateListButton"), tr("Update"));
    m_cancelButton = button(buttons, QStringLiteral("cancelButton"), tr("Cancel"));
    layout->addWidget(buttons);
    // Both wait for the client: state() enables the upload button on Connected, dataProgress() the
    // abort button when a transfer begins.
    m_connectButton->setEnabled(false);
    m_abortButton->setEnabled(false);

    // The update button is missing here because connectToServer() connects it.
    connect(m_connectButton, &QPushButton::clicked, this,
            &FtpUploadPluginUploadDialogWindow::uploadFile);
    connect(m_abortButton, &QPushButton::clicked, this,
            &FtpUploadPluginUploadDialogWindow::abortUpload);
    connect(m_mkDirButton, &QPushButton::clicked, this, &FtpUploadPluginUploadDialogWindow::mkDir);
    connect(m_cancelButton, &QPushButton::clicked, this,
            &FtpUploadPluginUploadDialogWindow::cancel);
    connect(m_listWidget, &QListWidget::itemDoubleClicked, this,
            &FtpUploadPluginUploadDialogWindow::doubleClickToPath);
}

FtpUploadPluginUploadDialogWindow::~FtpUploadPluginUploadDialogWindow()
{
    // The client goes first: it aborts what runs and lets go of the files.
    delete m_ftp.data();
    // comFinish() takes finished uploads out of the hash, so what is left are files whose put
    // command never reported its end.
    qDeleteAll(m_uploads);
    ProtectedText::wipe(m_password);
}

// Only stores the values; nothing is checked until connectToServer() parses the host. The old
// password is wiped before the assignment, as it can't be reached through m_password afterwards.
void FtpUploadPluginUploadDialogWindow::setConnectionParams(const QString &host,
                                                            const QString &login,
                                                            const QString &password,
                                                            const QString &localPath)
{
    m_host = host;
    m_login = login;
    ProtectedText::wipe(m_password);
    m_password = password;
    m_localPath = localPath;
}

bool FtpUploadPluginUploadDialogWindow::connectToServer()
{
    FtpServerAddress address;
    QString error;
    // Parsed before the old client is deleted, so an unusable server field leaves an existing
    // connection alone.
    if (!FtpServerAddress::parse(m_host, address, &error)) {
        qDebug() << "Error connect to ftp:" << error;
        showError(error);
        return false;
    }
    m_port = address.port;
    m_authority = address.authority();
    delete m_ftp.data();
    m_ftp = new QFtp(this);
    m_ftp->setTransferTimeout(ZADEAuth::instance().transferTimeout());
    connect(m_ftp, &QFtp::commandStarted, this, &FtpUploadPluginUploadDialogWindow::comStart);
    connect(m_ftp, &QFtp::commandFinished, this, &FtpUploadPluginUploadDialogWindow::comFinish);
    connect(m_ftp, &QFtp::stateChanged, this, &FtpUploadPluginUploadDialogWindow::state);
    connect(m_ftp, &QFtp::dataTransferProgress, this,
            &FtpUploadPluginUploadDialogWindow::dataProgress);
    connect(m_ftp, &QFtp::listInfo, this, &FtpUploadPluginUploadDialogWindow::listFtp);
    // The button outlives the client, and this method can run again. Without UniqueConnection
    // every further call would add a connection, and one click would queue several listings.
    connect(m_updateListButton, &QPushButton::clicked, this,
            &FtpUploadPluginUploadDialogWindow::updateListFiles, Qt::UniqueConnection);
    // A new session begins in the login folder, so the path of the previous one no longer applies.
    m_segments.clear();
    m_navLabel->setText(QStringLiteral("/"));
    m_ftp->connectToHost(address.host, address.port);
    m_ftp->login(m_login, m_password);
    m_listId = m_ftp->list();
    return true;
}

// Without a slash lastIndexOf() gives -1 and mid(0) returns the whole text. For "/home/a/pic.png"
// the last slash is at 7, and mid(8) gives "pic.png".
QString FtpUploadPluginUploadDialogWindow::fileName() const
{
    return m_localPath.mid(m_localPath.lastIndexOf(QLatin1Char('/')) + 1);
}

QString FtpUploadPluginUploadDialogWindow::resultUrl() const
{
    QString authority = m_authority;
    // Empty until connectToServer() has parsed the field; then the field is parsed here, and used
    // as typed if that fails.
    if (authority.isEmpty()) {
        FtpServerAddress address;
        authority = FtpServerAddress::parse(m_host, address) ? address.authority() : m_host;
    }
    QString path;
    // Each segment is encoded separately, so the only plain slashes are those added here. The
    // folder "my docs" and the file "a#b.txt" give "/my%20docs/a%23b.txt"; an unencoded # would
    // cut the address off as a fragment.
    for (const QString &segment : m_segments + QStringList{fileName()})
        path += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return QStringLiteral("ftp://") + authority + path;
}

void FtpUploadPluginUploadDialogWindow::showError(const QString &text)
{
    m_lastError = text;
    m_stateLabel->setText(text);
}

// With the error "Timeout" kept in m_lastError, the state "Unconnected" is shown as "Timeout
// (Unconnected)". The error lasts until comStart() clears it for the next command.
void FtpUploadPluginUploadDialogWindow::showState(const QString &name)
{
    // A change of state after a failure (the hang-up that follows it) keeps the reason shown.
    m_stateLabel->setText(m_lastError.isEmpty() ? name
                                                : m_lastError + QStringLiteral(" (") + name
                                                      + QLatin1Char(')'));
}

void FtpUploadPluginUploadDialogWindow::comStart(int id)
{
    qDebug() << "Command started" << id;
    m_lastError.clear();
    // The entries shown are replaced when the new listing starts, not before: a command that
    // fails first leaves them as they were.
    if (id == m_listId) {
        m_listWidget->clear();
        // In the login folder there is no ".." row, which keeps browsing from going above it.
        if (!m_segments.isEmpty()) {
            auto *up = new QListWidgetItem(m_iconProvider.icon(QFileIconProvider::Folder),
                                           parentName, m_listWidget);
            up->setData(isDirRole, true);
        }
    }
}

void FtpUploadPluginUploadDialogWindow::comFinish(int id, bool error)
{
    qDebug() << "Command finished" << id << error;
    if (error && m_ftp) {
        qDebug() << "FTP error" << m_ftp->error() << m_ftp->errorString();
        showError(m_ftp->errorString());
    }
    // The number is reset on failure too, or doubleClickToPath() would refuse every later change
    // of folder. Only success moves m_segments, so after a refused change the label, the list and
    // resultUrl() still agree on the old folder.
    if (id == m_cdId) {
        m_cdId = 0;
        if (!error) {
            m_segments = m_cdSegments;
            m_navLabel->setText(QLatin1Char('/') + m_segments.join(QLatin1Char('/')));
            startListing();
        }
    }
    // take() returns null for commands that are not uploads. For an upload it passes the file's
    // ownership to this method, which deletes it whether the transfer succeeded or not.
    if (QFile *file = m_uploads.take(id)) {
        delete file;
        m_abortButton->setEnabled(false);
        // Only the server's own confirmation makes the file exist.
        if (!error) {
            qDebug() << "Upload confirmed by the server";
            // Ends exec() with Accepted; the caller then fetches resultUrl().
            accept();
        }
    }
}

void FtpUploadPluginUploadDialogWindow::state(int value)
{
    static const char *const names[] = {"Unconnected", "HostLookup", "Connecting",
                                        "Connected", "LoggedIn", "Closed"};
    // The value is used as an index into the six names, so anything outside 0 to 5 has to be
    // turned away first.
    if (value < 0 || value > 5) {
        qDebug() << "Unknoun state";
        showState(tr("Unconnected"));
        return;
    }
    qDebug() << "Change state " << names[value];
    showState(tr(names[value]));
    if (value == QFtp::Connected)
        m_connectButton->setEnabled(true);
    else if (value == QFtp::Closing)
        m_connectButton->setEnabled(false);
}

void FtpUploadPluginUploadDialogWindow::read(bool value)
{
    qDebug() << "Ready to read" << value;
}

void FtpUploadPluginUploadDialogWindow::dataProgress(qint64 done, qint64 total)
{
    qDebug() << "Progress" << done << total;
    // The first report of a transfer has done at 0, which is what makes Abort available;
    // comFinish() disables it again.
    if (done == 0)
        m_abortButton->setEnabled(true);
    // The bar's range is an int: large files are shown in kibibytes.
    const int shift = total > 0x7fffffff ? 10 : 0;
    // Both values are shifted by the same amount, so the proportion stays. A total of 5368709120
    // bytes exceeds the int range and becomes 5242880, while 1000000 is used unshifted.
    m_progressBar->setMaximum(int(total >> shift));
    m_progressBar->setValue(int(done >> shift));
}

void FtpUploadPluginUploadDialogWindow::listFtp(const QUrlInfo &info)
{
    qDebug() << "List entry" << info.name();
    // The server's own "." and ".." are dropped, since comStart() adds the ".." row where one is
    // wanted.
    if (info.name() == QLatin1String(".") || info.name() == parentName)
        return;
    auto *item = new QListWidgetItem(m_listWidget);
    item->setIcon(info.isDir() ? m_iconProvider.icon(QFileIconProvider::Folder)
                               : m_iconProvider.icon(QFileInfo(info.name())));
    item->setText(info.name());
    item->setData(isDirRole, info.isDir());
}

// Queues everything in one go: the client runs its commands in order, so the close comes after the
// upload.
void FtpUploadPluginUploadDialogWindow::conn()
{
    if (!connectToServer())
        return;
    uploadFile();
    if (m_ftp)
        m_ftp->close();
}

void FtpUploadPluginUploadDialogWindow::uploadFile()
{
    if (!m_ftp)
        return;
    // The unique_ptr deletes the file on the early return; release() hands it to m_uploads once
    // the command number is known.
    auto file = std::make_unique<QFile>(m_localPath);
    const QFileInfo info(m_localPath);
    // Opening the file here is a trial that gives the user a precise reason before any command is
    // sent. A folder or a missing path fails isFile() and is not opened at all.
    if (!info.isFile() || !file->open(QIODevice::ReadOnly)) {
        const QString reason = !info.exists() ? tr("it does not exist")
                               : !info.isFile() ? tr("it is not a file")
                                                : file->errorString();
        const QString text = tr("Can't read the file %1: %2").arg(m_localPath, reason);
        qDebug() << text;
        showError(text);
        return;
    }
    file->close();   // the client opens it itself
    const int id = m_ftp->put(file.get(), fileName(), QFtp::Binary);
    m_uploads.insert(id, file.release());
}

// Only asks for the change; comFinish() makes it count. While one is pending, m_cdId is not 0 and
// further double-clicks are ignored, as they would build on a path not yet confirmed. From {"a",
// "b"}, ".." prepares {"a"} and the entry "c" prepares {"a", "b", "c"}.
void FtpUploadPluginUploadDialogWindow::doubleClickToPath(QListWidgetItem *item)
{
    if (!item || !item->data(isDirRole).toBool() || !m_ftp || m_cdId)
        return;
    QStringList next = m_segments;
    if (item->text() == parentName) {
        if (next.isEmpty())
            return;
        next.removeLast();
    } else {
        next.append(item->text());
    }
    m_cdSegments = next;
    m_cdId = m_ftp->cd(item->text());
}

void FtpUploadPluginUploadDialogWindow::startListing()
{
    if (m_ftp)
        m_listId = m_ftp->list();
}

void FtpUploadPluginUploadDialogWindow::cancel()
{
    reject();
}

void FtpUploadPluginUploadDialogWindow::abortUpload()
{
    if (m_ftp)
        m_ftp->abort();
}

void FtpUploadPluginUploadDialogWindow::mkDir()
{
    // Outer spaces are cut first, so " photos " creates "photos". A slash is refused because the
    // name must be one folder directly inside the current one.
    const QString name = m_mkDirLineEdit->text().trimmed();
    if (!m_ftp || name.isEmpty() || name.contains(QLatin1Char('/')) || name == parentName
        || name == QLatin1String(".")) {
        showError(tr("Not a folder name: %1").arg(name));
        return;
    }
    m_ftp->mkdir(name);
    // Queued behind the mkdir command, so that the listing already contains the new folder.
    startListing();
}

void FtpUploadPluginUploadDialogWindow::updateListFiles()
{
    startListing();
}
