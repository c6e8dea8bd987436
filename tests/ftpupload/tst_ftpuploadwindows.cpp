// The upload plugin's windows driven as a user would: the upload window against the scripted
// server (replies pyftpdlib will not give on demand) and the whole road through the plugin,
// from the settings window to the uploaded file, against Debian's pyftpdlib.
#include "dialoganswerer.h"
#include "fakeftpserver.h"
#include "ftpserverlist.h"
#include "ftpuploadfilepluginselectservertoconnectwindow.h"
#include "ftpuploadfixture.h"
#include "ftpuploadplugin.h"
#include "ftpuploadpluginsettingswindow.h"
#include "ftpuploadpluginuploaddialogwindow.h"
#include "messagecapture.h"
#include "pyftpdserver.h"
#include "qftp.h"
#include "testhome.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QScopeGuard>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Runs the plugin's windows through real clicks and keys and checks both what the user sees and
// what reaches the server. Most cases write a script on FakeFtpServer, a chain of expected
// commands and replies, and then open the upload window on it with openWindow. Cases that call
// FtpUploadPlugin::upload queue handlers on a DialogAnswerer first, because that call blocks in
// modal dialogs until they are closed. Network steps are asynchronous, so results are awaited with
// QTRY checks or signal spies. The cases with the real server share the folder m_root and the
// server object m_pyftpd.
const QByteArray greeting("220 test server ready\r\n");
// {p1} and {p2} stand for the high and low byte of the data port, which is known only when the
// test runs. Port 40000 would be sent as 156,64, since 156 * 256 + 64 = 40000.
const QByteArray pasvReply("227 Entering Passive Mode (127,0,0,1,{p1},{p2})\r\n");
const QString ftpUser = QStringLiteral("tester");
const QString ftpPassword = QStringLiteral("pw-for-ftp-tests");

// The name comes last in a Unix listing line, so it may contain spaces, as "fresh dir" does. The
// leading d is what makes the entry a folder.
QByteArray dirLine(const QByteArray &name)
{
    return "drwxr-xr-x 1 ftp ftp 0 Aug 10  2004 " + name + "\r\n";
}

// The same line for a plain file of 10 bytes; the leading dash sets it apart from a folder.
QByteArray fileLine(const QByteArray &name)
{
    return "-rw-r--r-- 1 ftp ftp 10 Aug 10  2004 " + name + "\r\n";
}

// Log-in and the listing of the login folder.
FakeFtpServer &loginAndList(FakeFtpServer &server, const QByteArray &lines)
{
    // The script follows the order in which the client must send: log-in, text mode, passive mode,
    // LIST. The data goes out between the 150 and the 226 reply and its connection is closed
    // first, because that close marks the end of the listing. The server is returned so that a
    // test can go on with the chain.
    return server.greet(greeting)
        .on("USER anna").reply("331 password please\r\n")
        .on("PASS secret").reply("230 logged in\r\n")
        .on("TYPE A").reply("200 ok\r\n").on("PASV").reply(pasvReply)
        .on("LIST").reply("150 here it comes\r\n").sendData(lines).closeData()
        .reply("226 done\r\n");
}

FakeFtpServer &listing(FakeFtpServer &server, const QByteArray &lines)
{
    // One refresh of the list without the log-in. PASV is there again because each transfer needs
    // a data connection of its own.
    return server.on("TYPE A").reply("200 ok\r\n").on("PASV").reply(pasvReply)
        .on("LIST").reply("150 here it comes\r\n").sendData(lines).closeData()
        .reply("226 done\r\n");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as failure too, so a test never goes on with half a file.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file, so compare the
    // result with content that is not empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The texts in the order shown, so comparing them also checks that ".." comes first.
QStringList itemTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Looks the widget up by object name and type at any depth and gives null if there is none.
// Renaming a widget in a form therefore breaks the tests that use the name.
template <typename T>
T *child(QObject *parent, const char *name)
{
    return parent->findChild<T *>(QLatin1String(name));
}

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

bool doubleClickItem(QListWidget *list, const QString &text)
{
    // Returns false for a text that is not in the list, so the caller's QVERIFY fails there and
    // not at some later wait.
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    // Item views get their mouse events through the viewport, and visualItemRect is in its
    // coordinates.
    const QPoint at = list->visualItemRect(found.first()).center();
    // A real double click begins with an ordinary click, which also makes the item current.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    return true;
}

// The sum comes down to a point 5 pixels inside the given column, at half the height of the row:
// the centre's x is added once and taken away once. It holds while the tree is not scrolled
// sideways, and the row must exist.
void clickTreeRow(QTreeWidget *tree, int row, int column = 0)
{
    QTreeWidgetItem *item = tree->topLevelItem(row);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(item).center()
                          + QPoint(tree->header()->sectionPosition(column)
                                       - tree->visualItemRect(item).center().x() + 5,
                                   0));
}

// Types into a cell of the settings window's tree through its editor.
void typeIntoCell(QTreeWidget *tree, int row, int column, const QString &text)
{
    // The item must exist already; the helper edits cells and adds no rows.
    QTreeWidgetItem *item = tree->topLevelItem(row);
    tree->setCurrentItem(item, column);
    tree->editItem(item, column);
    // The open editor is found as the widget with the focus, which arrives through the event loop.
    // If it never comes, the check leaves only this helper and the calling test goes on, marked as
    // failed.
    QLineEdit *editor = nullptr;
    QTRY_VERIFY((editor = qobject_cast<QLineEdit *>(QApplication::focusWidget())));
    // Typing replaces the selected text. With an empty text no key is sent, so Return commits the
    // editor as it was opened.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

} // namespace

// The slots up to addressEncodesItsPath test the upload window alone, those after it the settings
// and selection windows and the plugin that joins them.
class TestFtpUploadWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void foldersStayBelowTheLoginFolder();
    void failedFolderChangeKeepsTheFolder();
    void acceptsOnlyWhenTheServerConfirms_data();
    void acceptsOnlyWhenTheServerConfirms();
    void missingLocalFile_data();
    void missingLocalFile();
    void lineBreakInCredentialsIsRefused();
    void badServerField();
    void addressEncodesItsPath();

    void settingsWindowStoresProtectedPasswords();
    void settingsWindowKeepsUnreadablePassword();
    void selectionWindow();
    void pluginAnswers();
    void cancelledSelectionMakesNoConnection();
    void uploadThroughThePlugin();
    void userWithoutWriteRights();
    void closingDuringTransferAborts();

private:
    // A window connected to the scripted server, shown and listed.
    std::unique_ptr<FtpUploadPluginUploadDialogWindow> openWindow(FakeFtpServer &server,
                                                                  const QString &localPath,
                                                                  int entries);
    // Stores one server in the plugin's store through the settings window.
    void storeServer(IFilePluginSettings *settings, const QString &host, const QString &login,
                     const QString &password);

    // The folder the real server offers. It lives as long as the test object, so files uploaded by
    // one slot are still there in the next.
    QTemporaryDir m_root;
    // Started and stopped within each slot that needs it; the slots with the scripted server do
    // not touch it.
    PyFtpdServer m_pyftpd;
};

void TestFtpUploadWindows::initTestCase()
{
    QVERIFY(m_root.isValid());
    // "in" gives userWithoutWriteRights an entry to wait for, which shows that the listing of pub
    // has arrived.
    QVERIFY(QDir(m_root.path()).mkpath("pub/in"));
    // The blank, # and % have special meaning in a URL, so this folder shows whether the resulting
    // address is encoded.
    QVERIFY(QDir(m_root.path()).mkpath("pub/odd name #1 %"));
}

// Gives null as soon as one step fails, so callers must check the window before using it. entries
// is the number of items expected in the login folder, which has no ".." row.
std::unique_ptr<FtpUploadPluginUploadDialogWindow>
TestFtpUploadWindows::openWindow(FakeFtpServer &server, const QString &localPath, int entries)
{
    // The server must listen first, because its port becomes part of the address given to the
    // window.
    if (!server.listen())
        return nullptr;
    auto window = std::make_unique<FtpUploadPluginUploadDialogWindow>();
    window->setConnectionParams(QStringLiteral("127.0.0.1:%1").arg(server.port()), "anna",
                                "secret", localPath);
    window->show();
    // This also creates the QFtp object, so client() can be used only afterwards.
    if (!window->connectToServer())
        return nullptr;
    // The connection makes progress only in the event loop, so a spy set up here, before the wait,
    // still catches the signal.
    QSignalSpy done(window->client(), &QFtp::done);
    auto *list = child<QListWidget>(window.get(), "listWidget");
    // QFtp sends done when its last pending command has finished, here the LIST. The count then
    // shows that the listing was read and not just received.
    if (!done.wait(10000) || list->count() != entries)
        return nullptr;
    return window;
}

void TestFtpUploadWindows::foldersStayBelowTheLoginFolder()
{
    QTemporaryDir dir;
    const QString local = dir.filePath("report.pdf");
    QVERIFY(writeFile(local, "%PDF-"));
    // The script walks login folder, pub, in, back to pub, then makes a folder, refreshes and
    // uploads. A command sent out of this order would be reported by unexpectedLines() at the end.
    FakeFtpServer server;
    // The login folder is "/home/anna": every change is relative to it.
    loginAndList(server, dirLine("pub") + fileLine("notes.txt"))
        .on("CWD pub").reply("250 now in /home/anna/pub\r\n");
    listing(server, dirLine("in"));
    server.on("CWD in").reply("250 ok\r\n");
    listing(server, QByteArray());
    server.on("CWD ..").reply("250 ok\r\n");
    listing(server, dirLine("in"));
    server.on("MKD fresh dir").reply("257 made\r\n");
    listing(server, dirLine("in") + dirLine("fresh dir"));
    listing(server, dirLine("in") + dirLine("fresh dir"));   // "Update"
    // ALLO carries the file size, 5 for "%PDF-". The reply 202 means the server does not need it,
    // and the upload has to go on all the same.
    server.on("TYPE I").reply("200 ok\r\n").on("PASV").reply(pasvReply)
        .on("ALLO 5").reply("202 no need\r\n").on("STOR report.pdf").reply("150 go\r\n")
        .receiveData().reply("226 stored\r\n");
    auto window = openWindow(server, local, 2);
    QVERIFY(window);
    auto *list = child<QListWidget>(window.get(), "listWidget");
    auto *nav = child<QLabel>(window.get(), "navLabel");
    QCOMPARE(nav->text(), QString("/"));
    // The flag under Qt::UserRole is true for folders; a double click relies on it to tell the two
    // kinds apart.
    QVERIFY(!list->findItems("notes.txt", Qt::MatchExactly).first()->data(Qt::UserRole).toBool());

    // A file does nothing on double click.
    QVERIFY(doubleClickItem(list, "notes.txt"));
    // Time for a wrong folder change to show itself, since there is no event to wait for when
    // nothing should happen.
    QTest::qWait(50);
    QCOMPARE(window->segments(), QStringList());

    // Once the server has accepted the change, the name is added to segments() and the list gets a
    // ".." row, which the login folder does not have.
    QVERIFY(doubleClickItem(list, "pub"));
    QTRY_COMPARE(itemTexts(list), (QStringList{"..", "in"}));
    QCOMPARE(nav->text(), QString("/pub"));
    QVERIFY(doubleClickItem(list, "in"));
    // The path and the new listing arrive at different moments, so each is awaited separately.
    QTRY_COMPARE(window->segments(), (QStringList{"pub", "in"}));
    QTRY_COMPARE(itemTexts(list), QStringList{".."});
    // Going up sends "CWD .." and takes the last name off the path, leaving just "pub".
    QVERIFY(doubleClickItem(list, ".."));
    QTRY_COMPARE(itemTexts(list), (QStringList{"..", "in"}));
    QCOMPARE(window->segments(), QStringList{"pub"});

    auto *name = child<QLineEdit>(window.get(), "mkDirLineEdit");
    // Selects whatever the field already holds, so the new name replaces it.
    name->selectAll();
    QTest::keyClicks(name, "fresh dir");
    click(child<QPushButton>(window.get(), "mkDirButton"));
    QTRY_COMPARE(itemTexts(list), (QStringList{"..", "in", "fresh dir"}));
    click(child<QPushButton>(window.get(), "updateListButton"));
    // The listing after "Update" equals the one before, so only the number of LIST commands proves
    // a refresh: login, pub, in, pub again, after MKD, after Update.
    QTRY_VERIFY(server.receivedLines().count("LIST") == 6);
    QTRY_COMPARE(itemTexts(list), (QStringList{"..", "in", "fresh dir"}));

    QSignalSpy accepted(window.get(), &QDialog::accepted);
    auto *upload = child<QPushButton>(window.get(), "connectButton");
    QVERIFY(upload->isEnabled());
    click(upload);
    QVERIFY(accepted.wait(10000));
    QCOMPARE(server.receivedData(), QByteArray("%PDF-"));
    // The address has only the folders entered since log-in. "/home/anna" from the server's reply
    // must not appear in it.
    QCOMPARE(window->resultUrl(),
             QStringLiteral("ftp://127.0.0.1:%1/pub/report.pdf").arg(server.port()));
    QVERIFY2(server.unexpectedLines().isEmpty(), server.unexpectedLines().join(' ').constData());
    // An absolute folder change would leave the login folder behind on servers that do not lock
    // the user into it.
    for (const QByteArray &line : server.receivedLines())
        QVERIFY2(!line.startsWith("CWD /"), line.constData());
}

void TestFtpUploadWindows::failedFolderChangeKeepsTheFolder()
{
    FakeFtpServer server;
    // After the 550 the script expects "CWD open" next, so the failed change must not be followed
    // by a listing.
    loginAndList(server, dirLine("locked") + dirLine("open"))
        .on("CWD locked").reply("550 no entry\r\n");
    server.on("CWD open").reply("250 ok\r\n");
    listing(server, fileLine("a"));
    auto window = openWindow(server, QString(), 2);
    QVERIFY(window);
    auto *list = child<QListWidget>(window.get(), "listWidget");
    auto *state = child<QLabel>(window.get(), "stateLabel");
    QVERIFY(doubleClickItem(list, "locked"));
    // The state label shows the server's own words, so the user learns why the folder did not
    // open.
    QTRY_VERIFY(state->text().contains("no entry"));
    // The path may change only after the server's yes. Otherwise the next upload would report an
    // address in a folder that was never entered.
    QCOMPARE(window->segments(), QStringList());
    QCOMPARE(child<QLabel>(window.get(), "navLabel")->text(), QString("/"));
    QCOMPARE(itemTexts(list), (QStringList{"locked", "open"}));
    QVERIFY(!server.receivedLines().contains("CWD open"));
    // The window goes on working.
    QVERIFY(doubleClickItem(list, "open"));
    QTRY_COMPARE(itemTexts(list), (QStringList{"..", "a"}));
    QCOMPARE(window->segments(), QStringList{"open"});
}

void TestFtpUploadWindows::acceptsOnlyWhenTheServerConfirms_data()
{
    // Two rows refuse after taking the whole file, the third drops the connection while it is
    // being sent. None of them may close the window as accepted.
    QTest::addColumn<QByteArray>("answer");   // empty: the server hangs up
    QTest::addColumn<QString>("shown");
    QTest::newRow("451 after the data") << QByteArray("451 local error\r\n") << "local error";
    QTest::newRow("552 after the data") << QByteArray("552 quota exceeded\r\n")
                                        << "quota exceeded";
    QTest::newRow("hang-up during STOR") << QByteArray() << "Uploading file failed";
}

void TestFtpUploadWindows::acceptsOnlyWhenTheServerConfirms()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    const QString local = dir.filePath("report.pdf");
    // The size has to agree with "ALLO 300000" in the script below.
    QVERIFY(writeFile(local, QByteArray(300000, 'r')));
    FakeFtpServer server;
    loginAndList(server, QByteArray())
        .on("TYPE I").reply("200 ok\r\n").on("PASV").reply(pasvReply)
        .on("ALLO 300000").reply("202 no need\r\n").on("STOR report.pdf").reply("150 go\r\n");
    // The short pause lets the transfer begin before the connection is cut. In the other branch
    // the server reads the whole file first and only then refuses.
    if (answer.isEmpty())
        server.pause(30).hangUp();
    else
        server.receiveData().reply(answer);
    auto window = openWindow(server, local, 0);
    QVERIFY(window);
    QSignalSpy accepted(window.get(), &QDialog::accepted);
    // The spy has to exist before the click, or the progress of the transfer would be missed.
    QSignalSpy progress(window->client(), &QFtp::dataTransferProgress);
    click(child<QPushButton>(window.get(), "connectButton"));
    auto *state = child<QLabel>(window.get(), "stateLabel");
    QTRY_VERIFY_WITH_TIMEOUT(state->text().contains(shown, Qt::CaseInsensitive), 10000);
    // Waits a little longer, in case a late success would still close the window.
    QTest::qWait(50);
    QCOMPARE(accepted.count(), 0);
    QVERIFY(window->isVisible());
    // Rejected is also the result of a dialog that has not finished, so this holds while the
    // window is open.
    QCOMPARE(window->result(), int(QDialog::Rejected));
    if (!answer.isEmpty()) {
        // Every byte had gone out before the server said no.
        QVERIFY(!progress.isEmpty());
        // The first argument is the number of bytes done. 300000 proves that sending everything is
        // not taken as success without the final reply.
        QCOMPARE(progress.last().at(0).toLongLong(), qint64(300000));
    }
    click(child<QPushButton>(window.get(), "cancelButton"));
    QVERIFY(!window->isVisible());
}

// Three ways in which the file can fail between choosing it and sending it. The user should see
// the same message for each.
void TestFtpUploadWindows::missingLocalFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("vanished") << "vanished";
    QTest::newRow("unreadable") << "unreadable";
    QTest::newRow("a folder") << "folder";
}

void TestFtpUploadWindows::missingLocalFile()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    // For "vanished" this file is never created, so the name points to nothing.
    QString local = dir.filePath("gone.txt");
    if (kind == "unreadable") {
        QVERIFY(writeFile(local, "x"));
        QFile::setPermissions(local, QFileDevice::WriteOwner);
        QFile probe(local);
        // A user such as root can read the file in spite of its permissions. The case cannot be
        // set up then, so it is skipped and does not fail.
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("running with rights that read any file");
    } else if (kind == "folder") {
        // The path exists but is a folder, so checking for existence alone would not be enough.
        local = dir.path();
    }
    FakeFtpServer server;
    // The script ends with the listing, because the upload has to stop before a command is sent.
    loginAndList(server, QByteArray());
    auto window = openWindow(server, local, 0);
    QVERIFY(window);
    click(child<QPushButton>(window.get(), "connectButton"));
    auto *state = child<QLabel>(window.get(), "stateLabel");
    QTRY_VERIFY(state->text().startsWith("Can't read the file"));
    QTest::qWait(50);
    QVERIFY(!server.receivedLines().contains("TYPE I"));
    QVERIFY(window->isVisible());
}

void TestFtpUploadWindows::lineBreakInCredentialsIsRefused()
{
    FakeFtpServer server;
    // Only the greeting is scripted, as the log-in cannot be completed.
    server.greet(greeting);
    QVERIFY(server.listen());
    FtpUploadPluginUploadDialogWindow window;
    window.setConnectionParams(QStringLiteral("127.0.0.1:%1").arg(server.port()), "anna",
                               "secret\r\nDELE important", QString());
    window.show();
    // The server field is in order, so the call succeeds. The password is refused later, when the
    // log-in is tried, and the message arrives through the event loop.
    QVERIFY(window.connectToServer());
    auto *state = child<QLabel>(&window, "stateLabel");
    QTRY_VERIFY(state->text().contains("invalid argument"));
    QTest::qWait(50);
    // Neither half of the password may go out: no PASS with the first part and no DELE made of the
    // second.
    for (const QByteArray &line : server.receivedLines())
        QVERIFY2(!line.startsWith("DELE") && !line.startsWith("PASS"), line.constData());
}

void TestFtpUploadWindows::badServerField()
{
    // Made before the window, so that it is in place when the connection error is logged.
    MessageCapture log;
    FtpUploadPluginUploadDialogWindow window;
    window.setConnectionParams("http://host", "anna", "secret", QString());
    QVERIFY(!window.connectToServer());
    // The address is refused before a QFtp object exists, so client() is null and nothing can be
    // sent.
    QVERIFY(!window.client());
    // The message names the scheme that would be accepted.
    QVERIFY(child<QLabel>(&window, "stateLabel")->text().contains("ftp://"));
    QVERIFY(log.all().contains("Error connect to ftp"));
}

void TestFtpUploadWindows::addressEncodesItsPath()
{
    FakeFtpServer server;
    // The commands carry the folder name as the server listed it; the percent encoding belongs to
    // the resulting address only.
    loginAndList(server, dirLine("my dir #1 %"))
        .on("CWD my dir #1 %").reply("250 ok\r\n");
    // \xe9 is é as one Latin-1 byte. It goes back to the server as that same byte, but in the
    // address it becomes the UTF-8 pair %C3%A9.
    listing(server, dirLine("caf\xe9"));
    server.on("CWD caf\xe9").reply("250 ok\r\n");
    listing(server, QByteArray());
    // The local file need not exist, since nothing is uploaded. The address takes just the last
    // part of its path.
    auto window = openWindow(server, "/tmp/docs/na me#%.txt", 1);
    QVERIFY(window);
    // In the start folder: no empty segment, port other than 21 kept.
    QCOMPARE(window->resultUrl(),
             QStringLiteral("ftp://127.0.0.1:%1/na%20me%23%25.txt").arg(server.port()));
    auto *list = child<QListWidget>(window.get(), "listWidget");
    QVERIFY(doubleClickItem(list, "my dir #1 %"));
    // Two rows: ".." and the folder inside.
    QTRY_COMPARE(list->count(), 2);
    QVERIFY(doubleClickItem(list, QString::fromLatin1("caf\xe9")));
    QTRY_COMPARE(window->segments().size(), 2);
    const QString url = window->resultUrl();
    // arg() replaces only the lowest place marker, %1. %20, %23 and %25 look like markers as well,
    // so a second arg() would damage the address.
    QCOMPARE(url, QStringLiteral("ftp://127.0.0.1:%1/my%20dir%20%231%20%25/caf%C3%A9/"
                                 "na%20me%23%25.txt")
                      .arg(server.port()));
    // Strict mode turns down an address with wrong encoding and does not repair it, and the
    // decoded path must give back the original names.
    const QUrl parsed(url, QUrl::StrictMode);
    QVERIFY(parsed.isValid());
    QCOMPARE(parsed.path(QUrl::FullyDecoded),
             QString::fromUtf8("/my dir #1 %/caf\xc3\xa9/na me#%.txt"));
}

void TestFtpUploadWindows::storeServer(IFilePluginSettings *settings, const QString &host,
                                       const QString &login, const QString &password)
{
    // The checks in here leave only this helper when they fail, so the calling test still runs on,
    // marked as failed.
    FtpUploadPluginSettingsWindow window(settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTreeWidget *tree = window.tree();
    // The new server is added at the end, so the old row count is its index. This lets the helper
    // be called again on a store that already has servers.
    const int row = tree->topLevelItemCount();
    click(child<QPushButton>(&window, "addServerButton"));
    QCOMPARE(tree->topLevelItemCount(), row + 1);
    // A new row starts with sample texts; typeIntoCell replaces them.
    QCOMPARE(tree->topLevelItem(row)->text(0), QString("MyServer"));
    QCOMPARE(tree->topLevelItem(row)->text(2), QString("login"));
    typeIntoCell(tree, row, 0, "pyftpd");
    typeIntoCell(tree, row, 1, host);
    typeIntoCell(tree, row, 2, login);
    typeIntoCell(tree, row, 3, password);
    // The window reports a successful save with accept, so one signal means that the servers were
    // written.
    QSignalSpy accepted(&window, &FtpUploadPluginSettingsWindow::accept);
    click(child<QPushButton>(&window, "saveSettingsButton"));
    QCOMPARE(accepted.count(), 1);
}

void TestFtpUploadWindows::settingsWindowStoresProtectedPasswords()
{
    FtpUploadFixture fixture;
    QVERIFY(fixture.ok);
    // Catches log messages from the first typed character on; the passwords are looked for in them
    // later.
    MessageCapture log;
    storeServer(fixture.settings.get(), "127.0.0.1:2121", "tester", "Typed-Secret-1");
    // Saved through a second window, which has to load the first server and keep it. The address
    // with brackets shows that the host field is stored as typed.
    storeServer(fixture.settings.get(), "[::1]:2121", "other", "Typed-Secret-2");
    const QByteArray stored = fixture.settings->value("servers").toByteArray();
    const QList<FtpServerDescr> raw = FtpServerList::fromBytes(stored);
    QCOMPARE(raw.size(), 2);
    QCOMPARE(raw.at(0).host, QString("127.0.0.1:2121"));
    QCOMPARE(raw.at(1).host, QString("[::1]:2121"));
    QCOMPARE(raw.at(1).login, QString("other"));
    for (const FtpServerDescr &server : raw)
        QVERIFY(server.storedPassword.startsWith("!crypted!:"));
    // Looks for each password as 8-bit text, as Base64, as the UTF-16 of the stream, and in the
    // log. Base64 is there because it would hide the text from the other searches without
    // protecting it.
    for (const char *secret : {"Typed-Secret-1", "Typed-Secret-2"}) {
        QVERIFY(!stored.contains(secret));
        QVERIFY(!stored.contains(QString(secret).toUtf8().toBase64()));
        QByteArray utf16;
        {
            // Written in an inner block, so the stream is finished before its buffer is read;
            // mid(4) then skips the length of the string.
            QDataStream stream(&utf16, QIODevice::WriteOnly);
            stream.setVersion(QDataStream::Qt_4_8);
            stream << QString(secret);
        }
        QVERIFY(!stored.contains(utf16.mid(4)));
        QVERIFY(!log.all().contains(secret));
    }

    // Shown again: masked, one bullet per character, never the text.
    FtpUploadPluginSettingsWindow window(fixture.settings.get());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTreeWidget *tree = window.tree();
    QCOMPARE(tree->topLevelItemCount(), 2);
    // Nothing of the password is a text of the tree: the delegate draws bullets.
    for (int role : {Qt::DisplayRole, Qt::EditRole, Qt::ToolTipRole, Qt::AccessibleTextRole})
        QVERIFY(tree->topLevelItem(0)->data(3, role).toString().isEmpty());
    QVERIFY(tree->itemDelegateForColumn(3));
    // Opening the editor is the moment when a password could become visible, so its echo mode is
    // checked as well.
    tree->editItem(tree->topLevelItem(0), 3);
    QLineEdit *editor = nullptr;
    QTRY_VERIFY((editor = qobject_cast<QLineEdit *>(QApplication::focusWidget())));
    QCOMPARE(editor->echoMode(), QLineEdit::Password);
    // Escape closes the editor without committing, so the stored password is left as it is.
    QTest::keyClick(editor, Qt::Key_Escape);

    // Removing the first row and saving keeps the second.
    clickTreeRow(tree, 0);
    click(child<QPushButton>(&window, "removeServerButton"));
    QCOMPARE(tree->topLevelItemCount(), 1);
    click(child<QPushButton>(&window, "saveSettingsButton"));
    // The password is the right one of the two, so the hidden passwords moved along with their
    // rows.
    const QList<FtpServerDescr> left = FtpServerList::read(fixture.settings.get());
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.at(0).password, QString("Typed-Secret-2"));
}

void TestFtpUploadWindows::settingsWindowKeepsUnreadablePassword()
{
    FtpUploadFixture fixture;
    QVERIFY(fixture.ok);
    storeServer(fixture.settings.get(), "host", "tester", "first-key-secret");
    // The sealed text under the first key. It is all there is of the password once the key has
    // changed.
    const QString sealed =
        FtpServerList::fromBytes(fixture.settings->value("servers").toByteArray())
            .at(0).storedPassword;
    fixture.switchKey();
    {
        FtpUploadPluginSettingsWindow window(fixture.settings.get());
        window.show();
        // Column 3 keeps the password under Qt::UserRole, not as visible text. It is empty here
        // because the new key cannot unseal it.
        QCOMPARE(window.tree()->topLevelItem(0)->data(3, Qt::UserRole).toString(), QString());
        // Another field is changed, so the save really rewrites this record and does not just
        // leave the store as it was.
        typeIntoCell(window.tree(), 0, 2, "renamed");
        typeIntoCell(window.tree(), 0, 3, QString());   // opened and left empty
        click(child<QPushButton>(&window, "saveSettingsButton"));
    }
    QList<FtpServerDescr> raw =
        FtpServerList::fromBytes(fixture.settings->value("servers").toByteArray());
    QCOMPARE(raw.at(0).login, QString("renamed"));
    // An empty editor on an unreadable password means unchanged, so the sealed text survives and
    // can be read again if the old key comes back.
    QCOMPARE(raw.at(0).storedPassword, sealed);
    {
        // Typing a text does replace the sealed one. It is protected with the key now in use, and
        // the read below returns it.
        FtpUploadPluginSettingsWindow window(fixture.settings.get());
        window.show();
        typeIntoCell(window.tree(), 0, 3, "second-key-secret");
        click(child<QPushButton>(&window, "saveSettingsButton"));
    }
    QCOMPARE(FtpServerList::read(fixture.settings.get()).at(0).password,
             QString("second-key-secret"));

    // With the layer refusing, nothing is written and the user is told.
    const QByteArray before = fixture.settings->value("servers").toByteArray();
    // This also removes the entropy, without which the layer refuses to protect anything.
    DataProtection::reset();
    // The failed save opens a modal message box, so its answer has to be queued before the click
    // on the save button.
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    FtpUploadPluginSettingsWindow window(fixture.settings.get());
    window.show();
    typeIntoCell(window.tree(), 0, 3, "third");
    QSignalSpy accepted(&window, &FtpUploadPluginSettingsWindow::accept);
    click(child<QPushButton>(&window, "saveSettingsButton"));
    QVERIFY(answerer.waitUntilAnswered());
    QVERIFY(answerer.lastSeen().text.contains("not saved"));
    // The window stays open, so the user does not lose what was typed.
    QCOMPARE(accepted.count(), 0);
    QCOMPARE(fixture.settings->value("servers").toByteArray(), before);
}

void TestFtpUploadWindows::selectionWindow()
{
    // An empty store, as on first use: the window opens with no rows and OK is off.
    MemoryPluginSettings empty;
    {
        FtpUploadFilePluginSelectServerToConnectWindow window(&empty);
        window.show();
        QCOMPARE(window.tree()->topLevelItemCount(), 0);
        auto *ok = child<QDialogButtonBox>(&window, "buttonBox")->button(QDialogButtonBox::Ok);
        QVERIFY(!ok->isEnabled());
        // Typing a host enables OK, but with no row chosen it leaves the window open.
        QTest::keyClicks(child<QLineEdit>(&window, "lineEditIpServer"), "h");
        QVERIFY(ok->isEnabled());
        click(ok);
        QVERIFY(window.isVisible());
        // -1 means that no stored server was chosen. An OK now would point at no entry.
        QCOMPARE(window.selectedIndex(), -1);
    }
    MemoryPluginSettings settings;
    // The fifth member is the stored form of the password, which toBytes writes as it is. It has
    // no "!crypted!:" mark, so reading takes it as the plain password.
    FtpServerDescr a{"a", "h1", "l1", QString(), "p1", true};
    FtpServerDescr b{"b", "h2:2121", "l2", QString(), "p2", true};
    settings.setValue("servers", FtpServerList::toBytes({a, b}));   // plain, as old stores
    FtpUploadFilePluginSelectServerToConnectWindow window(&settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.tree()->topLevelItemCount(), 2);
    // Choosing a row copies its fields into the edit lines, and the password line masks its text.
    clickTreeRow(window.tree(), 1);
    QCOMPARE(window.hostText(), QString("h2:2121"));
    QCOMPARE(window.loginText(), QString("l2"));
    QCOMPARE(window.passwordText(), QString("p2"));
    QCOMPARE(child<QLineEdit>(&window, "lineEditPassword")->echoMode(), QLineEdit::Password);
    auto *login = child<QLineEdit>(&window, "lineEditLogin");
    login->selectAll();
    // The user may change the login for this connection. The window returns the edited text while
    // selectedIndex still names the stored row.
    QTest::keyClicks(login, "edited");
    click(child<QDialogButtonBox>(&window, "buttonBox")->button(QDialogButtonBox::Ok));
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(window.selectedIndex(), 1);
    QCOMPARE(window.loginText(), QString("edited"));
}

void TestFtpUploadWindows::pluginAnswers()
{
    FtpUploadPlugin plugin;
    MemoryPluginSettings settings;
    plugin.init(&settings);
    // The uid is also the name of the plugin's SQLite file, so another value would leave the
    // users' saved servers behind.
    QCOMPARE(plugin.uid(), QUuid("{7c6bfbd1-14a1-4366-84bc-d7613633aa57}"));
    QCOMPARE(plugin.version(), qint64(1));
    QCOMPARE(plugin.title(), QString("Ftp file upload plugin"));
    QCOMPARE(plugin.shortName(), QString("Plugin FTP"));
    QCOMPARE(plugin.description(), QString("Plugin FTP"));
    QVERIFY(!plugin.icon().isNull());
    // The answer depends on the scheme. A Windows path such as "C:/docs" can look like a URL with
    // the scheme "c" and must not be taken for one.
    QVERIFY(plugin.canHandle("ftp://10.0.0.5/dir/file.txt"));
    QVERIFY(!plugin.canHandle("https://example.org/file.txt"));
    QVERIFY(!plugin.canHandle("/home/ann/file.txt"));
    QVERIFY(!plugin.canHandle("C:/docs/report.pdf"));
}

void TestFtpUploadWindows::cancelledSelectionMakesNoConnection()
{
    FakeFtpServer server;
    // The server listens without a script, only to notice whether somebody connects.
    QVERIFY(server.listen());
    MemoryPluginSettings settings;
    FtpServerDescr s{"s", QStringLiteral("127.0.0.1:%1").arg(server.port()), "l", "", QString(),
                     true};
    settings.setValue("servers", FtpServerList::toBytes({s}));
    FtpUploadPlugin plugin;
    plugin.init(&settings);
    DialogAnswerer answerer;
    answerer.handle([](QDialog *dialog) {
        // Closes the dialog even if a check fails in the handler; upload() would otherwise wait
        // for it without end.
        const auto closer = qScopeGuard([dialog] {
            if (dialog->isVisible())
                dialog->reject();
        });
        auto *window = qobject_cast<FtpUploadFilePluginSelectServerToConnectWindow *>(dialog);
        QVERIFY(window);
        // With a row chosen, a connection would be possible, so it is the Cancel button alone that
        // prevents it.
        clickTreeRow(window->tree(), 0);
        click(child<QDialogButtonBox>(window, "buttonBox")->button(QDialogButtonBox::Cancel));
    });
    // A value that would show if upload() wrote to the address in spite of failing.
    QString url = "unchanged";
    QVERIFY(!plugin.upload("/tmp/x.txt", url));
    QCOMPARE(url, QString("unchanged"));
    // A connection would arrive through the event loop, so it gets some time before the check.
    QTest::qWait(50);
    QVERIFY(!server.controlConnected());
    // No second dialog appeared: the upload window must not open after Cancel.
    QCOMPARE(answerer.unexpectedCount(), 0);
}

void TestFtpUploadWindows::uploadThroughThePlugin()
{
    if (!PyFtpdServer::available())
        QSKIP("Debian's python3-pyftpdlib is not installed (scripts/install-deps.sh)");
    // The server works on m_root, so the test can look for the uploaded file directly on the disk.
    QVERIFY2(m_pyftpd.start(m_root.path(), ftpUser, ftpPassword), qPrintable(m_pyftpd.lastError()));
    FtpUploadFixture fixture;
    QVERIFY(fixture.ok);
    MessageCapture log;
    const QString host = QStringLiteral("127.0.0.1:%1").arg(m_pyftpd.port());
    storeServer(fixture.settings.get(), host, ftpUser, ftpPassword);

    QTemporaryDir dir;
    // The loop sets each byte, so the array need not be cleared first. The first values are 0, 221
    // and 187, and the largest product, 199999 * 7919, still fits into an int.
    QByteArray picture(200000, Qt::Uninitialized);
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = char((i * 7919) >> 3);
    const QString local = dir.filePath("holiday picture.png");
    QVERIFY(writeFile(local, picture));

    FtpUploadPlugin plugin;
    plugin.init(fixture.settings.get());
    DialogAnswerer answerer;
    // The handlers are used in the order in which they are queued: this one answers the selection
    // window, the next one the upload window.
    answerer.handle([](QDialog *dialog) {
        const auto closer = qScopeGuard([dialog] {
            if (dialog->isVisible())
                dialog->reject();
        });
        auto *window = qobject_cast<FtpUploadFilePluginSelectServerToConnectWindow *>(dialog);
        QVERIFY(window);
        clickTreeRow(window->tree(), 0);
        click(child<QDialogButtonBox>(window, "buttonBox")->button(QDialogButtonBox::Ok));
    });
    // Runs inside the upload window's own event loop, so the waits in it also let the network
    // traffic go on.
    answerer.handle([](QDialog *dialog) {
        const auto closer = qScopeGuard([dialog] {
            if (dialog->isVisible())
                dialog->reject();
        });
        auto *window = qobject_cast<FtpUploadPluginUploadDialogWindow *>(dialog);
        QVERIFY(window);
        auto *list = child<QListWidget>(window, "listWidget");
        QTRY_VERIFY_WITH_TIMEOUT(!list->findItems("pub", Qt::MatchExactly).isEmpty(), 10000);
        QVERIFY(doubleClickItem(list, "pub"));
        QTRY_VERIFY_WITH_TIMEOUT(!list->findItems("odd name #1 %", Qt::MatchExactly).isEmpty(),
                                 10000);
        QVERIFY(doubleClickItem(list, "odd name #1 %"));
        // Waiting for the path first makes sure that the list checked next belongs to the inner
        // folder.
        QTRY_VERIFY_WITH_TIMEOUT(window->segments().size() == 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(list->count() == 1, 10000);   // ".."
        click(child<QPushButton>(window, "connectButton"));
        // The window accepts itself once the server confirmed.
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 20000);
    });
    QString url;
    // Blocks through both dialogs and returns only when the second is closed.
    QVERIFY(plugin.upload(local, url));
    QCOMPARE(answerer.unexpectedCount(), 0);
    // The blanks and signs of both the folder and the file are encoded, and the slashes between
    // them are not. Only %1 is filled in, as it is the lowest marker.
    QCOMPARE(url, QStringLiteral("ftp://%1/pub/odd%20name%20%231%20%25/holiday%20picture.png")
                      .arg(host));
    // Read from the disk, so this checks what really arrived and not what the client reports.
    QCOMPARE(readFile(m_root.filePath("pub/odd name #1 %/holiday picture.png")), picture);
    QVERIFY(!log.all().contains(ftpPassword));
    // Stopped so that the next slot can start the same object again.
    m_pyftpd.stop();
}

void TestFtpUploadWindows::userWithoutWriteRights()
{
    if (!PyFtpdServer::available())
        QSKIP("Debian's python3-pyftpdlib is not installed (scripts/install-deps.sh)");
    QVERIFY2(m_pyftpd.start(m_root.path(), ftpUser, ftpPassword), qPrintable(m_pyftpd.lastError()));
    QTemporaryDir dir;
    const QString local = dir.filePath("denied.txt");
    QVERIFY(writeFile(local, "no"));
    // The upload window is opened directly, without plugin or store, because only the refusal of
    // the server matters here.
    FtpUploadPluginUploadDialogWindow window;
    window.setConnectionParams(QStringLiteral("127.0.0.1:%1").arg(m_pyftpd.port()), "anonymous",
                               "guest@", local);
    window.show();
    QVERIFY(window.connectToServer());
    auto *list = child<QListWidget>(&window, "listWidget");
    QTRY_VERIFY_WITH_TIMEOUT(!list->findItems("pub", Qt::MatchExactly).isEmpty(), 10000);
    QVERIFY(doubleClickItem(list, "pub"));
    QTRY_VERIFY_WITH_TIMEOUT(window.segments() == QStringList{"pub"}, 10000);
    // Waits for the listing of pub as well as the path, so that the upload starts when no other
    // command is pending.
    QTRY_VERIFY_WITH_TIMEOUT(!list->findItems("in", Qt::MatchExactly).isEmpty(), 10000);
    QSignalSpy accepted(&window, &QDialog::accepted);
    click(child<QPushButton>(&window, "connectButton"));
    auto *state = child<QLabel>(&window, "stateLabel");
    QTRY_VERIFY_WITH_TIMEOUT(state->text().contains("Uploading file failed"), 10000);
    QCOMPARE(accepted.count(), 0);
    QVERIFY(window.isVisible());
    // The refusal must not leave an empty file behind either.
    QVERIFY(!QFile::exists(m_root.filePath("pub/denied.txt")));
    m_pyftpd.stop();
}

void TestFtpUploadWindows::closingDuringTransferAborts()
{
    QTemporaryDir dir;
    const QString local = dir.filePath("big.bin");
    // 48 MiB, so that the transfer is still under way when Cancel is clicked.
    const qint64 size = 48 * 1024 * 1024;
    QVERIFY(writeFile(local, QByteArray(int(size), 'b')));
    FakeFtpServer server;
    // After the 150 reply the script pauses for 20 seconds, so the server gives no final answer
    // while the test runs and only the user's Cancel can end the transfer.
    loginAndList(server, QByteArray())
        .on("TYPE I").reply("200 ok\r\n").on("PASV").reply(pasvReply)
        .on(QStringLiteral("ALLO %1").arg(size).toLatin1()).reply("202 no need\r\n")
        .on("STOR big.bin").reply("150 go\r\n").pause(20000);
    QVERIFY(server.listen());
    MemoryPluginSettings settings;
    FtpServerDescr s{"s", QStringLiteral("127.0.0.1:%1").arg(server.port()), "anna", QString(),
                     "secret", true};
    settings.setValue("servers", FtpServerList::toBytes({s}));
    FtpUploadPlugin plugin;
    plugin.init(&settings);
    DialogAnswerer answerer;
    answerer.handle([](QDialog *dialog) {
        const auto closer = qScopeGuard([dialog] {
            if (dialog->isVisible())
                dialog->reject();
        });
        auto *window = qobject_cast<FtpUploadFilePluginSelectServerToConnectWindow *>(dialog);
        QVERIFY(window);
        clickTreeRow(window->tree(), 0);
        click(child<QDialogButtonBox>(window, "buttonBox")->button(QDialogButtonBox::Ok));
    });
    // A QPointer becomes null when its object is deleted, so it can show later whether the window
    // took its client along.
    QPointer<QFtp> client;
    answerer.handle([&client](QDialog *dialog) {
        const auto closer = qScopeGuard([dialog] {
            if (dialog->isVisible())
                dialog->reject();
        });
        auto *window = qobject_cast<FtpUploadPluginUploadDialogWindow *>(dialog);
        QVERIFY(window);
        client = window->client();
        auto *upload = child<QPushButton>(window, "connectButton");
        QTRY_VERIFY_WITH_TIMEOUT(upload->isEnabled(), 10000);
        // Waits until log-in and listing are over, so that the transfer about to be cancelled is
        // the upload and not the listing.
        QTRY_VERIFY_WITH_TIMEOUT(client->state() == QFtp::LoggedIn
                                     && client->currentCommand() == QFtp::None, 10000);
        click(upload);
        // Progress above zero means that data is on its way, so the next click really interrupts a
        // transfer.
        QTRY_VERIFY_WITH_TIMEOUT(child<QProgressBar>(window, "stateProgressBar")->value() > 0,
                                 10000);
        click(child<QPushButton>(window, "cancelButton"));
    });
    QString url = "unchanged";
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!plugin.upload(local, url));
    // Less than the 20 seconds of the server's pause: closing the window must not wait for the
    // server.
    QVERIFY(timer.elapsed() < 15000);
    // An upload broken off must not hand out an address, since the file on the server is not
    // complete.
    QCOMPARE(url, QString("unchanged"));
    QVERIFY(client.isNull());   // gone with the window
    QCOMPARE(answerer.unexpectedCount(), 0);
}

LUMENHALL_TEST_MAIN(TestFtpUploadWindows)
#include "tst_ftpuploadwindows.moc"
