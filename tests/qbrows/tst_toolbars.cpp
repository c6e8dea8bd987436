#include "fastaccesstoolbars.h"
#include "testhome.h"
#include "toolbarsfsdataprovider.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <sys/stat.h>

using namespace QBrows;

// The fast-access toolbars read from the toolbar folders under the home folder, broken ones
// included.
class TestToolbars : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void missingFolderIsCreated();
    void configs_data();
    void configs();
    void items_data();
    void items();
    void toolbarNameStaysInsideTheFolder();
    void buttonsOpenTheirAddresses();

private:
    static QString folder(const QString &name) { return ToolbarsFSDataProvider::toolbarsFolder() + '/' + name; }
    static void write(const QString &path, const QByteArray &bytes);
    static void makeToolbar(const QString &name, const QByteArray &config);
};

void TestToolbars::init()
{
    QDir(QDir::homePath() + "/.QBrows").removeRecursively();
}

void TestToolbars::write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void TestToolbars::makeToolbar(const QString &name, const QByteArray &config)
{
    QVERIFY(QDir().mkpath(folder(name)));
    if (!config.isNull())
        write(folder(name) + "/config.xml", config);
}

void TestToolbars::missingFolderIsCreated()
{
    ToolbarsFSDataProvider provider;
    QList<ToolbarInfo> toolbars{ToolbarInfo{"stale", "", true}};
    QVERIFY(provider.toolbars(toolbars));
    QVERIFY(toolbars.isEmpty());
    QVERIFY(QFileInfo(ToolbarsFSDataProvider::toolbarsFolder()).isDir());
    FastAccessToolbars widget(&provider);
    QVERIFY(widget.findChildren<QToolBar *>().isEmpty());
}

void TestToolbars::configs_data()
{
    QTest::addColumn<QByteArray>("config");   // null: no config.xml
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("active");

    QTest::newRow("active") << QByteArray("<info><title>News</title><active>true</active></info>")
                            << true << "News" << true;
    QTest::newRow("active in capitals") << QByteArray("<info><title>T</title><active>TRUE</active></info>")
                                        << true << "T" << true;
    QTest::newRow("inactive") << QByteArray("<info><title>T</title><active>no</active></info>")
                              << true << "T" << false;
    QTest::newRow("empty title, extra element")
        << QByteArray("<info><extra/><title/><active>true</active></info>") << true << "" << true;
    QTest::newRow("no config") << QByteArray() << false << "" << false;
    QTest::newRow("not XML") << QByteArray("title=News\nactive=true") << false << "" << false;
    QTest::newRow("truncated XML") << QByteArray("<info><title>T</title><act") << false << ""
                                   << false;
    QTest::newRow("no title") << QByteArray("<info><active>true</active></info>") << false << ""
                              << false;
    QTest::newRow("no active") << QByteArray("<info><title>T</title></info>") << false << ""
                               << false;
    QTest::newRow("other root") << QByteArray("<toolbar><title>T</title><active>true</active></toolbar>")
                                << false << "" << false;
    QTest::newRow("very large")
        << QByteArray("<info><title>") + QByteArray(200 * 1024, 'x')
               + "</title><active>true</active></info>"
        << false << "" << false;
}

void TestToolbars::configs()
{
    QFETCH(QByteArray, config);
    makeToolbar("bar", config);
    makeToolbar("good", "<info><title>Good</title><active>true</active></info>");
    ToolbarsFSDataProvider provider;
    QList<ToolbarInfo> toolbars;
    QVERIFY(provider.toolbars(toolbars));
    QList<ToolbarInfo> bars;
    for (const ToolbarInfo &info : toolbars) {
        if (info.name == "bar")
            bars << info;
    }
    QCOMPARE(toolbars.size(), bars.size() + 1);   // the good one is always there
    QFETCH(bool, listed);
    QCOMPARE(bars.size(), listed ? 1 : 0);
    if (listed) {
        QTEST(bars.first().title, "title");
        QTEST(bars.first().active, "active");
    }
}

void TestToolbars::items_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("url");

    QTest::newRow("two lines") << QByteArray("News\nhttp://127.0.0.1/news\n") << true << "News"
                               << "http://127.0.0.1/news";
    QTest::newRow("no final line feed keeps the last character")
        << QByteArray("News\nhttp://h/x") << true << "News" << "http://h/x";
    QTest::newRow("further lines ignored") << QByteArray("A\nhttp://h/a\nmore\n") << true << "A"
                                           << "http://h/a";
    QTest::newRow("UTF-8 text") << QByteArray("Новости\nhttp://h/\n") << true
                                << QString::fromUtf8("Новости") << "http://h/";
    QTest::newRow("one line") << QByteArray("News\n") << false << "" << "";
    QTest::newRow("empty first line") << QByteArray("\nhttp://h/\n") << false << "" << "";
    QTest::newRow("empty file") << QByteArray("") << false << "" << "";
    QTest::newRow("not UTF-8") << QByteArray("\xcd\xee\xe2\xee\xf1\xf2\xe8\nhttp://h/\n") << false
                               << "" << "";
    QTest::newRow("one line of megabytes") << QByteArray(3 * 1024 * 1024, 'a') << false << ""
                                           << "";
    QTest::newRow("address of megabytes")
        << QByteArray("A\nhttp://h/") + QByteArray(3 * 1024 * 1024, 'a') + "\n" << false << ""
        << "";
}

void TestToolbars::items()
{
    QFETCH(QByteArray, content);
    makeToolbar("bar", "<info><title>Bar</title><active>true</active></info>");
    write(folder("bar") + "/item.tbitem", content);
    write(folder("bar") + "/ok.tbitem", "Ok\nhttp://127.0.0.1/ok\n");
    write(folder("bar") + "/readme.txt", "Not\nhttp://h/not\n");
    ToolbarsFSDataProvider provider;
    QList<ToolbarItem> items{ToolbarItem{"stale", "x", QPixmap()}};
    QVERIFY(provider.toolbarItems("bar", items));
    QList<ToolbarItem> mine;
    for (const ToolbarItem &item : items) {
        if (item.title != "Ok")
            mine << item;
        QVERIFY(item.icon.isNull());
    }
    QCOMPARE(items.size(), mine.size() + 1);
    QFETCH(bool, button);
    QCOMPARE(mine.size(), button ? 1 : 0);
    if (button) {
        QTEST(mine.first().title, "title");
        QTEST(mine.first().url, "url");
    }
}

void TestToolbars::toolbarNameStaysInsideTheFolder()
{
    makeToolbar("bar", "<info><title>Bar</title><active>true</active></info>");
    write(QDir::homePath() + "/.QBrows/outside.tbitem", "Out\nhttp://h/\n");
    ToolbarsFSDataProvider provider;
    QList<ToolbarItem> items;
    QVERIFY(!provider.toolbarItems("missing", items));
    QVERIFY(!provider.toolbarItems("..", items));
    QVERIFY(!provider.toolbarItems("bar/..", items));
    QVERIFY(items.isEmpty());
    QVERIFY(provider.toolbarItems("bar", items));
    QVERIFY(items.isEmpty());
}

void TestToolbars::buttonsOpenTheirAddresses()
{
    makeToolbar("a_news", "<info><title>News</title><active>true</active></info>");
    write(folder("a_news") + "/one.tbitem", "One\nhttp://127.0.0.1/one\n");
    write(folder("a_news") + "/broken.tbitem", "single line");
    makeToolbar("b_empty", "<info><title></title><active>no</active></info>");
    makeToolbar("c_broken", "not xml");
    write(folder("c_broken") + "/x.tbitem", "X\nhttp://h/x\n");
    makeToolbar("d_fifo", QByteArray());
    // A FIFO where config.xml or a button should be would block a reader for ever.
    QCOMPARE(::mkfifo(QFile::encodeName(folder("d_fifo") + "/config.xml").constData(), 0600), 0);
    makeToolbar("e_folder", QByteArray());
    QVERIFY(QDir().mkpath(folder("e_folder") + "/config.xml"));
    QCOMPARE(::mkfifo(QFile::encodeName(folder("a_news") + "/fifo.tbitem").constData(), 0600), 0);

    ToolbarsFSDataProvider provider;
    QWidget window;
    auto *widget = new FastAccessToolbars(&provider, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(widget->objectName(), QString("QBrowsFastAccessToolbars"));
    const QList<QToolBar *> toolbars = widget->findChildren<QToolBar *>();
    QCOMPARE(toolbars.size(), 2);
    QStringList titles;
    for (QToolBar *toolbar : toolbars) {
        titles << toolbar->windowTitle();
        QCOMPARE(toolbar->objectName(), QString("QBrowsFastAccessToolbar"));
        QVERIFY(toolbar->property("styleTransparentWidget").toBool());
    }
    QVERIFY(titles.contains("News"));
    QToolBar *news = toolbars.at(titles.indexOf("News"));
    QCOMPARE(news->actions().size(), 1);
    QCOMPARE(news->actions().first()->text(), QString("One"));

    QSignalSpy spy(widget, &FastAccessToolbars::goToUrl);
    auto *button = qobject_cast<QToolButton *>(news->widgetForAction(news->actions().first()));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toString(), QString("http://127.0.0.1/one"));
}

LUMENHALL_TEST_MAIN(TestToolbars)
#include "tst_toolbars.moc"
