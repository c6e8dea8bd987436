#include "browserparams.h"
#include "browserpages.h"
#include "downloadmanager.h"
#include "icustomwidget.h"
#include "testhome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace QBrows;

// The parameter record, its page registry and the sorting of addresses into element kinds.
class TestBrowserParams : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void classifyAddress_data();
    void classifyAddress();
    void downloadsAddressNeedsAManager();
    void copyOwnsItsRegistry();
    void builtInPagesComeFromTheWidgetLibrary();
    void downloadsPageIsTheManagersOne();

private:
    QTemporaryDir m_dir;
};

void TestBrowserParams::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const char *name : {"page.htm", "page.html", "x.HTML", "notes.txt"}) {
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<p>x</p>");
    }
    QVERIFY(QDir(m_dir.path()).mkdir("folder.html"));
}

void TestBrowserParams::classifyAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("newAddress");
    QTest::addColumn<QString>("scheme");

    const QString dir = m_dir.path();
    const QString fileUrl = QUrl::fromLocalFile(dir).toString();
    QTest::newRow("absolute path") << "/usr/share" << int(FileSystem) << "/usr/share" << "file";
    QTest::newRow("relative ./") << "./docs" << int(FileSystem) << "./docs" << "file";
    QTest::newRow("relative ../") << "../docs" << int(FileSystem) << "../docs" << "file";
    QTest::newRow("bare host with path") << "example.org/a/b" << int(Web)
                                         << "http://example.org/a/b" << "http";
    QTest::newRow("host with port, no scheme") << "localhost:8080" << int(Web)
                                               << "http://localhost:8080" << "http";
    QTest::newRow("host, port and path") << "localhost:8080/x" << int(Web)
                                         << "http://localhost:8080/x" << "http";
    QTest::newRow("empty") << "" << int(Web) << "http://" << "http";
    QTest::newRow("blanks only") << "   " << int(Web) << "http://   " << "http";
    QTest::newRow("javascript") << "javascript:alert(1)" << int(Web)
                                << "http://javascript:alert(1)" << "http";
    QTest::newRow("data text") << "data:text/plain,hello" << int(Web)
                               << "http://data:text/plain,hello" << "http";
    QTest::newRow("mail link") << "mailto:someone@example.org" << int(Web)
                               << "http://mailto:someone@example.org" << "http";
    QTest::newRow("https in capitals") << "HTTPS://example.org" << int(Web)
                                       << "HTTPS://example.org" << "HTTPS";
    QTest::newRow("ftp in capitals") << "FTP://example.org/pub" << int(Ftp)
                                     << "FTP://example.org/pub" << "FTP";
    QTest::newRow("file root") << "file:///" << int(FileSystem) << "/" << "file";
    QTest::newRow("file .htm") << fileUrl + "/page.htm" << int(Web) << dir + "/page.htm" << "file";
    QTest::newRow("file .html") << fileUrl + "/page.html" << int(Web) << dir + "/page.html"
                                << "file";
    QTest::newRow("file .HTML in capitals") << fileUrl + "/x.HTML" << int(FileSystem)
                                            << dir + "/x.HTML" << "file";
    QTest::newRow("file missing .html") << fileUrl + "/gone.html" << int(FileSystem)
                                        << dir + "/gone.html" << "file";
    QTest::newRow("file folder named .html") << fileUrl + "/folder.html" << int(FileSystem)
                                             << dir + "/folder.html" << "file";
    QTest::newRow("file not a page") << fileUrl + "/notes.txt" << int(FileSystem)
                                     << dir + "/notes.txt" << "file";
    QTest::newRow("filesearch") << "filesearch://x" << int(FileSystem) << "filesearch://x"
                                << "filesearch";
    QTest::newRow("settings") << "settings://main" << int(Custom) << "settings://main"
                              << "settings";
    QTest::newRow("bookmarks") << "bookmarks:///" << int(Custom) << "bookmarks:///"
                               << "bookmarks";
    QTest::newRow("page name in other case") << "Settings://main" << int(None)
                                             << "Settings://main" << "Settings";
    QTest::newRow("unknown scheme") << "gopher://x" << int(None) << "gopher://x" << "gopher";
}

void TestBrowserParams::classifyAddress()
{
    QFETCH(QString, address);
    QFETCH(int, kind);
    QFETCH(QString, newAddress);
    QFETCH(QString, scheme);
    BrowserParams params;
    QString found;
    QCOMPARE(int(params.classifyAddress(address, found)), kind);
    QCOMPARE(address, newAddress);
    QCOMPARE(found, scheme);
}

void TestBrowserParams::downloadsAddressNeedsAManager()
{
    BrowserParams params;
    QString address = "downloads://";
    QString scheme;
    QCOMPARE(int(params.classifyAddress(address, scheme)), int(None));
    DownloadManager manager;
    params.customWidgets.setDownloadManager(&manager);
    address = "downloads://";
    QCOMPARE(int(params.classifyAddress(address, scheme)), int(Custom));
    QCOMPARE(scheme, QString("downloads"));
}

void TestBrowserParams::copyOwnsItsRegistry()
{
    auto original = std::make_unique<BrowserParams>();
    original->startAddress = "settings://main";
    QCOMPARE(original->customWidgets.owner(), original.get());
    BrowserParams copy(*original);
    BrowserParams assigned;
    assigned = *original;
    original.reset();
    // The copies never point at the record they came from.
    QCOMPARE(copy.customWidgets.owner(), &copy);
    QCOMPARE(assigned.customWidgets.owner(), &assigned);
    QCOMPARE(copy.startAddress, QString("settings://main"));
    QCOMPARE(assigned.startAddress, QString("settings://main"));
    QVERIFY(copy.toolbarsProvider);
    QCOMPARE(copy.toolbarsProvider, assigned.toolbarsProvider);
    QVERIFY(copy.customWidgets.hasPage("settings"));
}

void TestBrowserParams::builtInPagesComeFromTheWidgetLibrary()
{
    BrowserParams params;
    BrowserParams *seenOwner = nullptr;
    params.customWidgets.registerPage("probe", [&seenOwner](BrowserParams *owner, QWidget *) {
        seenOwner = owner;
        return static_cast<ICustomWidget *>(nullptr);
    });
    QVERIFY(!params.customWidgets.createWidget("probe", nullptr));
    QCOMPARE(seenOwner, &params);
    QVERIFY(!params.customWidgets.createWidget("nothing", nullptr));
    QVERIFY(!params.customWidgets.hasPage("Settings"));

    // Registered after the record was made, the maker still serves it.
    registerBuiltInPages();
    QWidget parent;
    ICustomWidget *page = params.customWidgets.createWidget("settings", &parent);
    QVERIFY(page);
    QCOMPARE(page->name(), QString("settings"));
    QCOMPARE(page->address(), QString("settings://main"));
    QCOMPARE(page->parentWidget(), &parent);
    QVERIFY(params.customWidgets.hasPage("bookmarks"));
    ICustomWidget *bookmarks = params.customWidgets.createWidget("bookmarks", &parent);
    QVERIFY(bookmarks);
    QCOMPARE(bookmarks->name(), QString("bookmarks"));
    QCOMPARE(bookmarks->address(), QString("bookmarks:/"));
    QCOMPARE(bookmarks->parentWidget(), &parent);
}

void TestBrowserParams::downloadsPageIsTheManagersOne()
{
    BrowserParams params;
    DownloadManager manager;
    params.customWidgets.setDownloadManager(&manager);
    ICustomWidget *first = params.customWidgets.createWidget("downloads", nullptr);
    QVERIFY(first);
    QCOMPARE(params.customWidgets.createWidget("downloads", nullptr), first);
    QCOMPARE(first->address(), QString("downloads://"));
    delete first;
    // Deleted by a tab, the page is built again on the next request.
    ICustomWidget *second = params.customWidgets.createWidget("downloads", nullptr);
    QVERIFY(second);
    QCOMPARE(second->name(), QString("downloads"));
}

LUMENHALL_TEST_MAIN(TestBrowserParams)
#include "tst_browserparams.moc"
