// The FTP page against Debian's pyftpdlib over a temporary root and against a scripted server
// for what a real one never sends: walking folders, downloads with progress, a wrong password
// retried from the log-in settings, a silent server that must not hold the window, a listing
// cut off, hostile names, an unwritable target, and a page let go while its download runs.

#include "browserparams.h"
#include "dialoganswerer.h"
#include "fakeftpserver.h"
#include "ftpbrowser.h"
#include "multitabbrowser.h"
#include "pyftpdserver.h"
#include "qftp.h"
#include "readonlypath.h"
#include "tabelement.h"
#include "testhome.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using QBrows::FtpBrowser;

namespace {

const QByteArray greeting("220 test server ready\r\n");
// PASV gives the data port as two numbers, high byte first, so port 50000 would read 195,80 (195 *
// 256 + 80). The two placeholders stand in those places.
const QByteArray pasvReply("227 Entering Passive Mode (127,0,0,1,{p1},{p2})\r\n");
const QString ftpUser = QStringLiteral("tester");
const QString ftpPassword = QStringLiteral("pw-for-ftp-tests");

// Builds one Unix-style listing line, where the leading d marks a folder. The name goes in raw, so
// a test can pass slashes or a carriage return.
QByteArray dirLine(const QByteArray &name)
{
    return "drwxr-xr-x 1 ftp ftp 0 Aug 10  2004 " + name + "\r\n";
}

// The size is just the number shown in the listing. A test can announce more bytes than its script
// later sends.
QByteArray fileLine(const QByteArray &name, int size = 10)
{
    return "-rw-r--r-- 1 ftp ftp " + QByteArray::number(size) + " Aug 10  2004 " + name + "\r\n";
}

// Scripts one anonymous login and one listing of the root folder, with the given lines sent over
// the data connection. It returns the same server, so a test can chain further steps after the
// final 226. It doesn't start listening; the caller does that once the script is complete.
FakeFtpServer &loginAndRoot(FakeFtpServer &server, const QByteArray &lines)
{
    return server.greet(greeting)
        .on("USER anonymous").reply("230 welcome\r\n")
        .on("CWD /").reply("250 ok\r\n")
        .on("TYPE A").reply("200 ok\r\n").on("PASV").reply(pasvReply)
        .on("LIST").reply("150 here it comes\r\n").sendData(lines).closeData()
        .reply("226 done\r\n");
}

// Returns the first column of the top-level rows in tree order, including a ".." row if there is
// one.
QStringList itemTexts(const QTreeWidget *tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    return texts;
}

// The first matching row wins. Null means no such row, which the test of hostile names takes as a
// name the page left out.
QTreeWidgetItem *itemNamed(const QTreeWidget *tree, const QString &name)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == name)
            return tree->topLevelItem(i);
    return nullptr;
}

// A short write counts as failure. Empty bytes succeed, since 0 written equals size 0, and leave
// an empty file behind. The file is closed on return, so a server can read it at once.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The marker text keeps a file that can't be opened apart from an empty one. With an empty result
// for both, the "empty file" download row would pass without any file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// QtTest runs the private slots on one object, with init and cleanup around each test and each
// data row. The members are therefore shared between tests and have to be set afresh in init.
class TestFtpBrowser : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void walksFoldersOfARealServer();
    void downloadsWithTheProposedNameOnly_data();
    void downloadsWithTheProposedNameOnly();
    void cancelledSaveDialogLeavesNoDownload();
    void unwritableTargetNeverStarts();
    void wrongPasswordIsShownAndRetriedFromTheSettings();
    void silentServerFailsAfterTheTimeOut();
    void listingCutOffKeepsWhatCameAndShowsTheError();
    void hostileNamesAreRefused();
    void tenThousandEntriesAreListed();
    void sameServerListsWithoutReconnecting();
    void failedConnectionIsMadeAgainForTheSameAddress();
    void folderOpenedAfterTheServerHungUpReconnects();
    void pageLetGoDuringADownload_data();
    void pageLetGoDuringADownload();
    void stopWithNothingPendingDoesNothing();

private:
    // The folder that the real server serves.
    std::unique_ptr<QTemporaryDir> m_root;
    // The local side, where downloads are saved.
    std::unique_ptr<QTemporaryDir> m_local;
    std::unique_ptr<PyFtpdServer> m_server;
    // The path the replaced save dialog returns. Empty stands for a cancelled dialog.
    QString m_chosen;
    // The names the page proposed for saving, in the order it asked.
    QStringList m_proposed;
};

// Runs once, before any page is created. A test that needs another limit sets it on its own page
// with setTransferTimeout.
void TestFtpBrowser::initTestCase()
{
    // pyftpdlib answers a wrong password after a few seconds.
    FtpBrowser::setDefaultTransferTimeout(10000);
}

void TestFtpBrowser::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    m_local = std::make_unique<QTemporaryDir>();
    m_server = std::make_unique<PyFtpdServer>();
    m_proposed.clear();
    m_chosen.clear();
    // No dialog opens in these tests. The function reads m_chosen when it is called, so a test may
    // set the path any time before its double click.
    FtpBrowser::setSaveFileChooser([this](QWidget *, const QString &name) {
        m_proposed << name;
        return m_chosen;
    });
}

// The chooser is set on the class, not on a page, and captures this object, so it is taken away
// after each test. The server is dropped here because init replaces m_root first; otherwise the
// old folder would be deleted while its server still existed.
void TestFtpBrowser::cleanup()
{
    FtpBrowser::setSaveFileChooser({});
    m_server.reset();
}

void TestFtpBrowser::walksFoldersOfARealServer()
{
    if (!PyFtpdServer::available())
        QSKIP("python3-pyftpdlib is not installed");
    QVERIFY(QDir(m_root->path()).mkpath(QStringLiteral("docs/inner")));
    QVERIFY(writeFile(m_root->filePath(QStringLiteral("readme.txt")), "hello"));
    QVERIFY(writeFile(m_root->filePath(QStringLiteral("docs/a.txt")), "a"));
    QVERIFY2(m_server->start(m_root->path(), ftpUser, ftpPassword), qPrintable(m_server->lastError()));

    FtpBrowser browser;
    // The spy has to exist before the first goToAddress, or that call's signal would be missed.
    QSignalSpy urls(&browser, &FtpBrowser::urlChanged);
    const QString root = QStringLiteral("ftp://127.0.0.1:%1/").arg(m_server->port());
    // The tree is checked right after the call, without waiting. These tests count on goToAddress
    // running the event loop itself and returning once the listing has ended.
    browser.goToAddress(root);
    QCOMPARE(browser.address(), root);
    QCOMPARE(browser.title(), root);
    QVERIFY(!urls.isEmpty());
    // Sorted because the order of a real server's listing isn't part of what is tested.
    QStringList names = itemTexts(browser.tree());
    names.sort();
    QCOMPARE(names, (QStringList{"docs", "readme.txt"}));
    // The user role of column 0 tells the kinds apart: 1 for a folder, 0 for a file.
    QCOMPARE(itemNamed(browser.tree(), "docs")->data(0, Qt::UserRole).toInt(), 1);
    QCOMPARE(itemNamed(browser.tree(), "readme.txt")->data(0, Qt::UserRole).toInt(), 0);

    browser.onItemDoubleClicked(itemNamed(browser.tree(), "docs"));
    QCOMPARE(browser.address(), root + QStringLiteral("docs"));
    // Below the root the page puts its own ".." row first, and double-clicking it leads back up.
    // The root itself must have no such row.
    QCOMPARE(browser.tree()->topLevelItem(0)->text(0), QStringLiteral(".."));
    names = itemTexts(browser.tree());
    names.sort();
    QCOMPARE(names, (QStringList{"..", "a.txt", "inner"}));

    browser.onItemDoubleClicked(browser.tree()->topLevelItem(0));
    QCOMPARE(browser.address(), root);
    QVERIFY(!itemNamed(browser.tree(), ".."));

    // Back and forward walk the page's own history.
    browser.goBack();
    QCOMPARE(browser.address(), root + QStringLiteral("docs"));
    browser.goForward();
    QCOMPARE(browser.address(), root);

    // A path typed into the address goes straight there.
    browser.goToAddress(root + QStringLiteral("docs/inner"));
    QCOMPARE(browser.address(), root + QStringLiteral("docs/inner"));
    // The folder is empty on the server, so the parent row is all that is left.
    QCOMPARE(itemTexts(browser.tree()), QStringList{".."});
}

void TestFtpBrowser::downloadsWithTheProposedNameOnly_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("text") << QByteArray("hello over ftp");
    // An empty file must still be created locally, though no data arrives for it.
    QTest::newRow("empty file") << QByteArray();
    // 1 << 20 is 1048576 bytes, enough to arrive in more than one piece.
    QTest::newRow("a megabyte") << QByteArray(1 << 20, 'x');
}

// The file lies in a subfolder, so the test also shows that the proposal holds the bare name
// "data.bin" and no folder part.
void TestFtpBrowser::downloadsWithTheProposedNameOnly()
{
    QFETCH(QByteArray, content);
    if (!PyFtpdServer::available())
        QSKIP("python3-pyftpdlib is not installed");
    QVERIFY(QDir(m_root->path()).mkpath(QStringLiteral("sub")));
    QVERIFY(writeFile(m_root->filePath(QStringLiteral("sub/data.bin")), content));
    QVERIFY(m_server->start(m_root->path(), ftpUser, ftpPassword));
    FtpBrowser browser;
    browser.goToAddress(QStringLiteral("ftp://127.0.0.1:%1/sub").arg(m_server->port()));
    m_chosen = m_local->filePath(QStringLiteral("copy.bin"));
    // Attached after the folder was listed, so that progress from the listing can't be mistaken
    // for progress of the download.
    QSignalSpy progress(browser.ftp(), &QFtp::dataTransferProgress);
    browser.onItemDoubleClicked(itemNamed(browser.tree(), "data.bin"));
    QCOMPARE(m_proposed, QStringList{"data.bin"});
    // Read straight after the double click returns, so by then the download must be over and all
    // its bytes written out to the file.
    QCOMPARE(readFile(m_chosen), content);
    QVERIFY(!browser.isDownloading());
    QVERIFY(!browser.downloadPanelShown());
    // A transfer without bytes may end without reporting progress, so the signal is required just
    // for the rows with content.
    if (!content.isEmpty())
        QVERIFY(!progress.isEmpty());
}

void TestFtpBrowser::cancelledSaveDialogLeavesNoDownload()
{
    FakeFtpServer server;
    loginAndRoot(server, fileLine("f.txt"));
    QVERIFY(server.listen());
    FtpBrowser browser;
    browser.goToAddress(QStringLiteral("ftp://127.0.0.1:%1/").arg(server.port()));
    // The empty path makes the chooser answer as if the user had cancelled.
    m_chosen.clear();
    browser.onItemDoubleClicked(itemNamed(browser.tree(), "f.txt"));
    QCOMPARE(m_proposed, QStringList{"f.txt"});
    QVERIFY(!browser.isDownloading());
    QVERIFY(!browser.downloadPanelShown());
    QVERIFY(!server.receivedLines().contains("TYPE I"));
}

void TestFtpBrowser::unwritableTargetNeverStarts()
{
    FakeFtpServer server;
    loginAndRoot(server, fileLine("f.txt"));
    QVERIFY(server.listen());
    FtpBrowser browser;
    browser.goToAddress(QStringLiteral("ftp://127.0.0.1:%1/").arg(server.port()));
    const QString folder = m_local->filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(folder));
    // The lock must stay in scope until the checks are done. Where it doesn't take hold, the
    // download could succeed and the test would prove nothing, hence the skip.
    ReadOnlyPath lock(folder);
    if (!lock.isActive())
        QSKIP("the folder can't be made unwritable here");
    m_chosen = folder + QStringLiteral("/f.txt");
    browser.onItemDoubleClicked(itemNamed(browser.tree(), "f.txt"));
    QVERIFY(!browser.isDownloading());
    QVERIFY(!browser.downloadPanelShown());
    QVERIFY(!browser.statusBar()->currentMessage().isEmpty());
    // A file in the root folder is asked for with a doubled slash, as in the script for big.bin.
    // Looking for a single slash here would pass whatever the page sent.
    QVERIFY(!server.receivedLines().contains("RETR //f.txt"));
    QVERIFY(!QFile::exists(m_chosen));
}

void TestFtpBrowser::wrongPasswordIsShownAndRetriedFromTheSettings()
{
    if (!PyFtpdServer::available())
        QSKIP("python3-pyftpdlib is not installed");
    QVERIFY(writeFile(m_root->filePath(QStringLiteral("private.txt")), "p"));
    QVERIFY(m_server->start(m_root->path(), ftpUser, ftpPassword));
    FtpBrowser browser;
    // The wrong login has to be set before the address is opened, as the listing starts at once.
    browser.setLogin(ftpUser, QStringLiteral("wrong"));
    const QString root = QStringLiteral("ftp://127.0.0.1:%1/").arg(m_server->port());
    browser.goToAddress(root);
    // 530 is the FTP reply for a failed login. The server's answer must reach the status bar, not
    // just some general failure text.
    QVERIFY2(browser.statusBar()->currentMessage().contains(QLatin1String("530")),
             qPrintable(browser.statusBar()->currentMessage()));
    QCOMPARE(browser.tree()->topLevelItemCount(), 0);

    DialogAnswerer answers;
    // Registered before the click, because a modal dialog can keep the click from returning until
    // it is closed. A failed check in here leaves just this function; the test around it goes on.
    answers.handle([](QDialog *dialog) {
        auto *password = dialog->findChild<QLineEdit *>(QStringLiteral("password"));
        QVERIFY(password);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(password->text(), QStringLiteral("wrong"));
        password->setText(ftpPassword);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("ok")), Qt::LeftButton);
    });
    QTest::mouseClick(browser.settingsButton(), Qt::LeftButton);
    QVERIFY(answers.waitUntilAnswered());
    // The address isn't opened again by the test: accepting the settings must itself repeat the
    // listing. It may arrive after the dialog has closed, hence the retrying compare.
    QTRY_COMPARE(itemTexts(browser.tree()), QStringList{"private.txt"});
    QCOMPARE(browser.address(), root);
}

void TestFtpBrowser::silentServerFailsAfterTheTimeOut()
{
    // Accepts connections but sends no greeting, so the page has nothing but its time limit to end
    // the wait.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket *> accepted;
    // The sockets belong to the server object and go with it. The references to locals are sound
    // because the sender is a local too and dies with this function.
    connect(&silent, &QTcpServer::newConnection, this, [&] { accepted << silent.nextPendingConnection(); });
    FtpBrowser browser;
    // Shorter than the default from initTestCase, to keep the test quick.
    browser.setTransferTimeout(500);
    QSignalSpy ends(&browser, &FtpBrowser::endLoading);
    QElapsedTimer timer;
    timer.start();
    browser.goToAddress(QStringLiteral("ftp://127.0.0.1:%1/").arg(silent.serverPort()));
    // Far above the limit of 500, so a slow machine doesn't fail here while a wait without end is
    // still caught.
    QVERIFY2(timer.elapsed() < 30000, "the wait held the window");
    QVERIFY(!browser.isWaiting());
    QVERIFY(!browser.statusBar()->currentMessage().isEmpty());
    // A failed load must report its end exactly once, like one that worked.
    QCOMPARE(ends.count(), 1);
    QCOMPARE(browser.tree()->topLevelItemCount(), 0);
}

void TestFtpBrowser::listingCutOffKeepsWhatCameAndShowsTheError()
{
    // Two entries are sent, then the connection drops with neither an orderly end of the data nor
    // the closing 226.
    FakeFtpServer server;
    server.greet(greeting)
        .on("USER anonymous").reply("230 welcome\r\n")
        .on("CWD /").reply("250 ok\r\n")
        .on("TYPE A").reply("200 ok\r\n").on("PASV").reply(pasvReply)
        .on("LIST").reply("150 here it comes\r\n").sendData(fileLine("first") + fileLine("second"))
        .pause(100).hangUp();
    QVERIFY(server.listen());
    FtpBrowser browser;
    browser.goToAddress(QStringLiteral("ftp://127.0.0.1:%1/").arg(server.port()));
    QVERIFY(!browser.isWaiting());
    QVERIFY(!browser.statusBar()->currentMessage().isEmpty());
    // How many rows make it depends on what was read before the hang-up, so anything from 0 to 2
    // is accepted.
    QVERIFY(itemTexts(browser.tree()).size() <= 2);
}

void TestFtpBrowser::hostileNamesAreRefused()
{
    // A page may drop a hostile name from the list or refuse it when opened. The conditional
    // blocks below accept both, while "good" must survive among them.
    FakeFtpServer server;
    loginAndRoot(server, dirLine("..") + dirLine(".") + dirLine("a/b") + dirLine("bad\rname")
                             + fileLine("../../escape.txt") + dirLine("good"));
    QVERIFY(server.listen());
    FtpBrowser browser;
    browser.goToAddress(QStringLiteral("ftp://127.0.0.1:%1/").arg(server.port()));
    const QStringList names = itemTexts(browser.tree());
    // The root gets no parent row from the page, so a ".." here could come from nowhere but the
    // server's listing.
    QVERIFY2(!names.contains(QStringLiteral("..")) && !names.contains(QStringLiteral(".")),
             qPrintable(names.join('|')));
    QVERIFY(names.contains(QStringLiteral("good")));

    // A name with a slash is no folder of this one.
    if (QTreeWidgetItem *slash = itemNamed(browser.tree(), QStringLiteral("a/b"))) {
        browser.onItemDoubleClicked(slash);
        QVERIFY(browser.statusBar()->currentMessage().contains(QLatin1String("a/b")));
        // The address must not move when the folder is refused.
        QCOMPARE(browser.address(), QStringLiteral("ftp://127.0.0.1:%1/").arg(server.port()));
    }
    // A carriage return in a name never reaches the server as a command.
    if (QTreeWidgetItem *cr = itemNamed(browser.tree(), QStringLiteral("bad\rname"))) {
        browser.onItemDoubleClicked(cr);
        QVERIFY(!browser.statusBar()->currentMessage().isEmpty());
        // Searching for "name" catches the text after the carriage return whether it arrives as a
        // line of its own or as the tail of a longer one.
        for (const QByteArray &line : server.receivedLines())
            QVERIFY2(!line.contains("name"), line.constData());
    }
    // Only the last part of a name is proposed for the local file.
    if (QTreeWidgetItem *escape = itemNamed(browser.tree(), QStringLiteral("../../escape.txt"))) {
        // Cancelling after the proposal is enough: the name is recorded before the chooser
        // returns, and no transfer needs scripting.
        m_chosen.clear();
        browser.onItemDoubleClicked(escape);
        QCOMPARE(m_proposed, QStringList{"escape.txt"});
    }
    QVERIFY(!browser.isWaiting());
}

void TestFtpBrowser::tenThousandEntriesAreListed()
{
    QByteArray lines;
    for (int i = 0; i < 10000; ++i)
        lines += fileLine("file" + QByteArray::number(i));
    FakeFtpServer server;
    loginAndRoot(server, lines);
    QVERIFY(server.listen());
    FtpBrowser browser;
    browser.goToAddress(QStringLiteral("ftp://127.0.0.1:%1/").arg(server.port()));
    QCOMPARE(browser.tree()->topLevelItemCount(), 10000);
    // Index 9999 is the last of 10000 rows. Finding file9999 there shows that the server's order
    // is kept.
    QCOMPARE(browser.tree()->topLevelItem(9999)->text(0), QStringLiteral("file9999"));
}

void TestFtpBrowser::sameServerListsWithoutReconnecting()
{
    FakeFtpServer server;
    // The script goes on from the root listing straight to CWD /pub, with no second greeting or
    // login, so a page that reconnected would leave the script.
    loginAndRoot(server, dirLine("pub"))
        .on("CWD /pub").reply("250 ok\r\n")
        .on("TYPE A").reply("200 ok\r\n").on("PASV").reply(pasvReply)
        .on("LIST").reply("150 here it comes\r\n").sendData(fileLine("x")).closeData()
        .reply("226 done\r\n");
    QVERIFY(server.listen());
    FtpBrowser browser;
    const QString root = QStringLiteral("ftp://127.0.0.1:%1/").arg(server.port());
    browser.goToAddress(root);
    browser.goToAddress(root + QStringLiteral("pub"));
    QCOMPARE(itemTexts(browser.tree()), (QStringList{"..", "x"}));
    QCOMPARE(server.receivedLines().count("USER anonymous"), 1);
    // Lines outside the script would show up here, so this also rules out extra commands that did
    // no visible harm.
    QVERIFY(server.unexpectedLines().isEmpty());
}

// The address typed again (or reloaded) after the server refused the connection reaches the
// server once it listens; it used to say "Not connected" for good.
void TestFtpBrowser::failedConnectionIsMadeAgainForTheSameAddress()
{
    // Listening and closing again yields a port that was free a moment ago, where a connection is
    // then refused.
    QTcpServer placeholder;
    QVERIFY(placeholder.listen(QHostAddress::LocalHost));
    const quint16 port = placeholder.serverPort();
    placeholder.close();
    FtpBrowser browser;
    QSignalSpy urls(&browser, &FtpBrowser::urlChanged);
    const QString root = QStringLiteral("ftp://127.0.0.1:%1/").arg(port);
    browser.goToAddress(root);
    QVERIFY(browser.tree()->topLevelItemCount() == 0);
    // The address bar keeps the address that failed.
    QVERIFY(!urls.isEmpty());
    QCOMPARE(urls.last().first().toString(), root);
    QVERIFY2(browser.statusBar()->currentMessage().contains(QStringLiteral("refused")),
             qPrintable(browser.statusBar()->currentMessage()));

    FakeFtpServer server;
    loginAndRoot(server, dirLine("pub"));
    // The same port is needed, since the point is to repeat the very same address. Another process
    // may have taken it in between, which is no fault of the page.
    if (!server.listen(QHostAddress(QHostAddress::LocalHost), port))
        QSKIP("the port was taken meanwhile");
    browser.goToAddress(root);
    QCOMPARE(itemTexts(browser.tree()), QStringList{"pub"});
    QCOMPARE(browser.address(), root);
    // The earlier failure is no longer shown.
    QCOMPARE(browser.statusBar()->currentMessage(), QString());
    QVERIFY(server.unexpectedLines().isEmpty());
}

// A folder double-clicked after the server ended the connection is listed over a new one.
void TestFtpBrowser::folderOpenedAfterTheServerHungUpReconnects()
{
    // One script covers both connections in order. On the second, the root is listed once more
    // before CWD /pub.
    FakeFtpServer server;
    // The server hangs up a moment after the listing.
    loginAndRoot(server, dirLine("pub")).pause(200).hangUp();
    // The second connection: greeted, logged in, and straight into the folder.
    server.on(QByteArray()).reply(greeting)
        .on("USER anonymous").reply("230 welcome\r\n")
        .on("CWD /").reply("250 ok\r\n")
        .on("TYPE A").reply("200 ok\r\n").on("PASV").reply(pasvReply)
        .on("LIST").reply("150 here it comes\r\n").sendData(dirLine("pub")).closeData()
        .reply("226 done\r\n")
        .on("CWD /pub").reply("250 ok\r\n")
        .on("TYPE A").reply("200 ok\r\n").on("PASV").reply(pasvReply)
        .on("LIST").reply("150 here it comes\r\n").sendData(fileLine("x")).closeData()
        .reply("226 done\r\n");
    QVERIFY(server.listen());
    FtpBrowser browser;
    const QString root = QStringLiteral("ftp://127.0.0.1:%1/").arg(server.port());
    browser.goToAddress(root);
    QCOMPARE(itemTexts(browser.tree()), QStringList{"pub"});
    // Waits until the client has noticed the hang-up. Without this the double click could still go
    // out over the old connection, and reconnecting would not be tested.
    QTRY_COMPARE(browser.ftp()->state(), QFtp::Unconnected);

    browser.onItemDoubleClicked(itemNamed(browser.tree(), "pub"));
    QCOMPARE(itemTexts(browser.tree()), (QStringList{"..", "x"}));
    QCOMPARE(browser.address(), root + QStringLiteral("pub"));
    // One login for each of the two connections.
    QCOMPARE(server.receivedLines().count("USER anonymous"), 2);
    QVERIFY(server.unexpectedLines().isEmpty());
}

void TestFtpBrowser::pageLetGoDuringADownload_data()
{
    // Both ways of leaving the page run through the same test: closing its tab, or sending the tab
    // to a local folder.
    QTest::addColumn<bool>("closeTab");
    QTest::newRow("tab closed") << true;
    QTest::newRow("folder typed") << false;
}

void TestFtpBrowser::pageLetGoDuringADownload()
{
    QFETCH(bool, closeTab);
    FakeFtpServer server;
    // The server announces 100000 bytes, sends 4096 and then pauses for longer than the test
    // allows, so the download can't end by completing.
    loginAndRoot(server, fileLine("big.bin", 100000))
        .on("TYPE I").reply("200 ok\r\n").on("SIZE //big.bin").reply("213 100000\r\n")
        .on("PASV").reply(pasvReply).on("RETR //big.bin").reply("150 go\r\n")
        .sendData(QByteArray(4096, 'x')).pause(20000);
    QVERIFY(server.listen());
    QBrows::BrowserParams params;
    // The parameters are passed by pointer and declared first, so they outlive the tabs.
    QBrows::MultiTabBrowser tabs(&params);
    tabs.goToAddress(QStringLiteral("ftp://127.0.0.1:%1/").arg(server.port()));
    QBrows::TabElement *tab = tabs.currentTab();
    QCOMPARE(tab->elementType(), QBrows::Ftp);
    // The guarded pointer turns null when the page is deleted, which is how the test sees that it
    // has really gone.
    QPointer<FtpBrowser> browser = qobject_cast<FtpBrowser *>(tab->element());
    QVERIFY(browser);
    // Longer than the 15000 allowed below, so a time-out can't be what ends the wait in time.
    browser->setTransferTimeout(30000);
    m_chosen = m_local->filePath(QStringLiteral("big.bin"));

    // The page is let go from inside its own wait, as a click on the tab's close button or
    // an address typed meanwhile would.
    bool letGo = false;
    connect(browser->ftp(), &QFtp::dataTransferProgress, this, [&](qint64 done, qint64) {
        // Waits for real bytes, so that the download is under way, and acts once even if more
        // progress is reported.
        if (letGo || done <= 0)
            return;
        letGo = true;
        // Put off to the next turn of the event loop, so the page isn't let go while its own QFtp
        // is still emitting this signal. The double click below is still waiting then, which keeps
        // the captured locals alive.
        QTimer::singleShot(0, this, [&] {
            if (closeTab)
                tabs.onTabCloseRequest(tabs.indexOf(tab));
            else
                tab->goToAddress(m_local->path());
        });
    });
    QElapsedTimer timer;
    timer.start();
    browser->onItemDoubleClicked(itemNamed(browser->tree(), "big.bin"));
    // Makes sure the page was left during the transfer; otherwise the checks below would say
    // nothing about it.
    QVERIFY(letGo);
    QVERIFY2(timer.elapsed() < 15000, "the wait outlived its page");
    // The page may be deleted a little after its wait returns, so this check is repeated until it
    // is gone.
    QTRY_VERIFY(browser.isNull());
    // The part already received must not stay behind as if it were the whole file.
    QVERIFY(!QFile::exists(m_chosen));
    // One tab is expected in either row, even where the page's own tab was the one closed.
    QCOMPARE(tabs.count(), 1);
    if (!closeTab)
        QCOMPARE(tabs.currentTab()->elementType(), QBrows::FileSystem);
}

// A page that has loaded nothing must not report the end of a load or show a message when stopped.
void TestFtpBrowser::stopWithNothingPendingDoesNothing()
{
    FtpBrowser browser;
    QSignalSpy ends(&browser, &FtpBrowser::endLoading);
    browser.stop();
    QVERIFY(!browser.isWaiting());
    QCOMPARE(ends.count(), 0);
    QVERIFY(browser.statusBar()->currentMessage().isEmpty());
}

// The generated moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
LUMENHALL_TEST_MAIN(TestFtpBrowser)
#include "tst_ftpbrowser.moc"
