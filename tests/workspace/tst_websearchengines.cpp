/*
 * Checks how search engines turn a query into an address, and how engines described by XML files
 * are loaded, ordered and left out. The built-in engines and the template engine are asked
 * directly through searchUrl. For the file-based ones, init points the static folder of
 * ExtWebSearchEngines at a new temporary directory, a test writes its files there and only then
 * creates the object that reads them, and cleanup undoes the setting.
 */
#include "bingwebsearchengine.h"
#include "extwebsearchengines.h"
#include "googlewebsearchengine.h"
#include "simplewebsearchengine.h"
#include "testhome.h"
#include "yahoowebsearchengine.h"
#include "yandexwebsearchengine.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <memory>
#include <sys/stat.h>

class TestWebSearchEngines : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void builtInEngines_data();
    void builtInEngines();
    void builtInQueryKeepsPlusAndDelimiters_data();
    void builtInQueryKeepsPlusAndDelimiters();

    void simpleEngineEncodesQuery_data();
    void simpleEngineEncodesQuery();

    void goodEngineFiles();
    void brokenFilesAreLeftOut_data();
    void brokenFilesAreLeftOut();
    void badIconGivesNullIcon_data();
    void badIconGivesNullIcon();
    void firstFileByNameWinsForOneId();
    void notRegularFilesAreLeftOut();
    void enginesFollowTheListedIds();
    void missingFolderGivesNoEngines();

private:
    void write(const QString &name, const QByteArray &content);
    static QByteArray engineXml(const QString &uid, const QString &extra = QString());
    static QByteArray pngBase64(int w, int h);

    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs before each test and each data row, so no test sees files written by another. If the
// directory can't be made, QVERIFY fails here and QTest skips the test itself.
void TestWebSearchEngines::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    // The setting is static, not part of one object, so it has to be made before a test creates
    // its ExtWebSearchEngines.
    ExtWebSearchEngines::setFolder(m_dir->path());
}

void TestWebSearchEngines::cleanup()
{
    // An empty path brings back the default folder. This comes before the directory is removed, so
    // the setting doesn't name a deleted one.
    ExtWebSearchEngines::setFolder(QString());
    m_dir.reset();
}

// The content is flushed when the local QFile closes on return, so engines created afterwards see
// the whole file. QVERIFY returns from this helper only: the calling test goes on, already marked
// as failed.
void TestWebSearchEngines::write(const QString &name, const QByteArray &content)
{
    QFile file(m_dir->filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// arg() fills numbered places only, so %q survives as the template's marker. Both places of %1 get
// the uid: "beta" gives the title "Title beta". One call fills in both values, so a %1 inside
// extra wouldn't be replaced. Nothing is escaped, which lets extra carry whole elements.
QByteArray TestWebSearchEngines::engineXml(const QString &uid, const QString &extra)
{
    return QStringLiteral("<?xml version=\"1.0\"?><engine><uid>%1</uid><title>Title %1</title>"
                          "<query_template>https://find.example/?s=%q</query_template>%2"
                          "</engine>")
        .arg(uid, extra)
        .toUtf8();
}

QByteArray TestWebSearchEngines::pngBase64(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage can only save to a device that is open for writing.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toBase64();
}

// The id column both picks the engine in builtIn and is the id it must report, so its case
// matters. The main page has its own scheme column because it can differ from the search address,
// as for Yandex.
void TestWebSearchEngines::builtInEngines_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("mainScheme");

    QTest::newRow("yandex") << "Yandex" << "Yandex" << "http" << "/yandsearch" << "text" << "https";
    QTest::newRow("google") << "google" << "Google" << "https" << "/search" << "q" << "https";
    QTest::newRow("bing") << "Bing" << "Bing" << "http" << "/search" << "q" << "http";
    QTest::newRow("yahoo") << "Yahoo" << "Yahoo" << "https" << "/search" << "p" << "https";
}

// An id other than the first three gives the Yahoo engine, so a mistyped one shows up as a wrong
// id() and not as a null pointer.
static std::unique_ptr<IWebSearchEngine> builtIn(const QString &id)
{
    if (id == QLatin1String("Yandex"))
        return std::unique_ptr<IWebSearchEngine>(new YandexWebSearchEngine);
    if (id == QLatin1String("google"))
        return std::unique_ptr<IWebSearchEngine>(new GoogleWebSearchEngine);
    if (id == QLatin1String("Bing"))
        return std::unique_ptr<IWebSearchEngine>(new BingWebSearchEngine);
    return std::unique_ptr<IWebSearchEngine>(new YahooWebSearchEngine);
}

void TestWebSearchEngines::builtInEngines()
{
    QFETCH(QString, id);
    QFETCH(QString, title);
    QFETCH(QString, scheme);
    QFETCH(QString, path);
    QFETCH(QString, key);
    QFETCH(QString, mainScheme);

    auto engine = builtIn(id);
    QCOMPARE(engine->id(), id);
    QCOMPARE(engine->title(), title);
    QCOMPARE(engine->icon().size(), QSize(16, 16));
    QCOMPARE(QUrl(engine->mainUrl()).scheme(), mainScheme);

    // Two spaces on purpose: they must come back from the address unmerged.
    const QUrl url(engine->searchUrl(QStringLiteral("white  swan")));
    QCOMPARE(url.scheme(), scheme);
    QVERIFY(!url.host().isEmpty());
    QCOMPARE(url.path(), path);
    const QUrlQuery query(url);
    QCOMPARE(query.queryItems().size(), 1);
    QCOMPARE(query.queryItemValue(key, QUrl::FullyDecoded), QStringLiteral("white  swan"));
    // The readable form: spaces and letters of any script are shown as typed.
    QVERIFY(engine->searchUrl(QStringLiteral("a b")).endsWith(key + QStringLiteral("=a b")));
    QVERIFY(engine->searchUrl(QStringLiteral("ёж")).endsWith(key + QStringLiteral("=ёж")));
    QVERIFY(engine->searchUrl(QString()).endsWith(key + QStringLiteral("=")));
}

// These characters would change the address if left bare: & starts another parameter, # starts the
// fragment, and + is often read as a space. A bare % could be taken for the start of an escape, so
// it becomes %25.
void TestWebSearchEngines::builtInQueryKeepsPlusAndDelimiters_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("valueText");

    QTest::newRow("plus") << "C++" << "C%2B%2B";
    QTest::newRow("ampersand") << "salt&pepper" << "salt%26pepper";
    QTest::newRow("equals") << "a=b" << "a%3Db";
    QTest::newRow("hash") << "C#" << "C%23";
    QTest::newRow("percent") << "100%" << "100%25";
}

void TestWebSearchEngines::builtInQueryKeepsPlusAndDelimiters()
{
    QFETCH(QString, query);
    QFETCH(QString, valueText);
    for (const QString id : {"Yandex", "google", "Bing", "Yahoo"}) {
        auto engine = builtIn(id);
        const QString text = engine->searchUrl(query);
        QVERIFY2(text.endsWith(QStringLiteral("=") + valueText), qPrintable(text));
        // Braces, because parentheses would declare a function here. Parsing the address back
        // shows that "salt&pepper" is still one parameter with the typed value.
        const QUrlQuery items{QUrl(text)};
        QCOMPARE(items.queryItems().size(), 1);
        QCOMPARE(items.queryItems(QUrl::FullyDecoded).first().second, query);
    }
}

// Unlike the built-in engines, this one also encodes spaces and non-ASCII letters, the latter byte
// by byte from UTF-8: ё is D1 91, hence %D1%91. Every %q is replaced; a template without one comes
// back unchanged.
void TestWebSearchEngines::simpleEngineEncodesQuery_data()
{
    QTest::addColumn<QString>("queryTemplate");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("url");

    QTest::newRow("space and ampersand")
        << "https://find.example/s?q=%q" << "a b&c" << "https://find.example/s?q=a%20b%26c";
    QTest::newRow("non-ASCII from UTF-8")
        << "https://find.example/s?q=%q" << QString::fromUtf8("ёж")
        << "https://find.example/s?q=%D1%91%D0%B6";
    QTest::newRow("unreserved kept") << "x/%q" << "aZ9-._~" << "x/aZ9-._~";
    QTest::newRow("plus encoded") << "x/%q" << "C++" << "x/C%2B%2B";
    QTest::newRow("every marker") << "%q/%q" << "a" << "a/a";
    QTest::newRow("marker is case-sensitive") << "x/%Q" << "a" << "x/%Q";
    QTest::newRow("no marker") << "https://find.example/" << "a" << "https://find.example/";
}

void TestWebSearchEngines::simpleEngineEncodesQuery()
{
    QFETCH(QString, queryTemplate);
    QFETCH(QString, query);
    QFETCH(QString, url);
    SimpleWebSearchEngine engine(QStringLiteral("id"), QStringLiteral("t"), queryTemplate,
                                 QString(), QPixmap(), nullptr);
    QCOMPARE(engine.searchUrl(query), url);
}

// Three of the four files count. The suffix is matched without regard to case, so A.XML is read,
// while notes.txt is not, for all its valid content. The order is that of the file names, not of
// writing.
void TestWebSearchEngines::goodEngineFiles()
{
    // 40 by 20, to show below that an icon is brought to 16 by 16. The unknown element "other"
    // does no harm to the rest.
    write(QStringLiteral("b.xml"),
          engineXml(QStringLiteral("beta"),
                    QStringLiteral("<main_url>https://beta.example/</main_url>"
                                   "<icon><![CDATA[%1]]></icon><other>x</other>")
                        .arg(QString::fromLatin1(pngBase64(40, 20)))));
    write(QStringLiteral("A.XML"), engineXml(QStringLiteral("alpha")));
    write(QStringLiteral("notes.txt"), engineXml(QStringLiteral("text")));
    write(QStringLiteral("cdata.xml"),
          "<engine><uid>gamma</uid><title><![CDATA[G & co]]></title>"
          "<query_template>https://g.example/?q=%q</query_template></engine>");

    ExtWebSearchEngines engines;
    const auto all = engines.allEngines();
    QCOMPARE(all.size(), 3);
    QCOMPARE(all.at(0)->id(), QStringLiteral("alpha"));
    QCOMPARE(all.at(1)->id(), QStringLiteral("beta"));
    QCOMPARE(all.at(2)->id(), QStringLiteral("gamma"));

    QCOMPARE(all.at(0)->title(), QStringLiteral("Title alpha"));
    // icon and main_url are optional: leaving them out gives a null icon and an empty address.
    QVERIFY(all.at(0)->icon().isNull());
    QCOMPARE(all.at(0)->mainUrl(), QString());
    QCOMPARE(all.at(0)->searchUrl(QStringLiteral("a b")),
             QStringLiteral("https://find.example/?s=a%20b"));

    QCOMPARE(all.at(1)->mainUrl(), QStringLiteral("https://beta.example/"));
    QCOMPARE(all.at(1)->icon().size(), QSize(16, 16));
    QCOMPARE(all.at(2)->title(), QStringLiteral("G & co"));
    // As children of the loader, the engines are deleted with it, so these pointers must not be
    // used after it is gone.
    for (IWebSearchEngine *engine : all)
        QCOMPARE(engine->parent(), &engines);
}

// uid, title and query_template are required, in that exact case and under an engine root. The
// truncated row keeps 40 characters and so ends at "</uid", inside a tag.
void TestWebSearchEngines::brokenFilesAreLeftOut_data()
{
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("not XML") << QByteArray("this is no markup");
    QTest::newRow("truncated") << engineXml(QStringLiteral("x")).left(40);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("other root")
        << QByteArray("<search><uid>x</uid><title>t</title><query_template>q%q</query_template>"
                      "</search>");
    QTest::newRow("no uid")
        << QByteArray("<engine><title>t</title><query_template>q%q</query_template></engine>");
    QTest::newRow("no title")
        << QByteArray("<engine><uid>x</uid><query_template>q%q</query_template></engine>");
    QTest::newRow("no query_template")
        << QByteArray("<engine><uid>x</uid><title>t</title></engine>");
    QTest::newRow("names are case-sensitive")
        << QByteArray("<engine><UID>x</UID><title>t</title><query_template>q%q</query_template>"
                      "</engine>");
}

void TestWebSearchEngines::brokenFilesAreLeftOut()
{
    QFETCH(QByteArray, content);
    // By name the bad file lies between two good ones, which shows that loading goes on after it.
    write(QStringLiteral("a.xml"), engineXml(QStringLiteral("first")));
    write(QStringLiteral("m.xml"), content);
    write(QStringLiteral("z.xml"), engineXml(QStringLiteral("last")));

    ExtWebSearchEngines engines;
    const auto all = engines.allEngines();
    QCOMPARE(all.size(), 2);
    QCOMPARE(all.at(0)->id(), QStringLiteral("first"));
    QCOMPARE(all.at(1)->id(), QStringLiteral("last"));
}

// The third row holds a valid 16 by 16 PNG, so the missing CDATA section alone makes its icon
// null.
void TestWebSearchEngines::badIconGivesNullIcon_data()
{
    QTest::addColumn<QString>("icon");

    QTest::newRow("not Base64") << "<icon><![CDATA[@@not*base64!!]]></icon>";
    QTest::newRow("not a picture")
        << QStringLiteral("<icon><![CDATA[%1]]></icon>")
               .arg(QString::fromLatin1(QByteArray("plain words").toBase64()));
    QTest::newRow("text instead of CDATA")
        << QStringLiteral("<icon>%1</icon>").arg(QString::fromLatin1(pngBase64(16, 16)));
    QTest::newRow("empty") << "<icon/>";
}

void TestWebSearchEngines::badIconGivesNullIcon()
{
    QFETCH(QString, icon);
    write(QStringLiteral("e.xml"), engineXml(QStringLiteral("e"), icon));
    ExtWebSearchEngines engines;
    // A bad icon costs only the icon: the engine is still loaded, unlike one without a title.
    QCOMPARE(engines.allEngines().size(), 1);
    QVERIFY(engines.allEngines().first()->icon().isNull());
}

// The files are written in the reverse of name order, so the order of creation can't explain the
// result. Having both at once takes a file system that tells b.xml from B.xml.
void TestWebSearchEngines::firstFileByNameWinsForOneId()
{
    write(QStringLiteral("b.xml"),
          "<engine><uid>same</uid><title>second</title><query_template>b</query_template>"
          "</engine>");
    write(QStringLiteral("B.xml"),
          "<engine><uid>same</uid><title>first</title><query_template>B</query_template>"
          "</engine>");
    ExtWebSearchEngines engines;
    QCOMPARE(engines.allEngines().size(), 1);
    // Names compare case-sensitively: "B.xml" sorts before "b.xml".
    QCOMPARE(engines.allEngines().first()->title(), QStringLiteral("first"));
}

// The directory, the FIFO and the link have the right suffix, so the name alone can't rule them
// out. The link leads to the FIFO, which must not be opened under that name either.
void TestWebSearchEngines::notRegularFilesAreLeftOut()
{
    write(QStringLiteral("good.xml"), engineXml(QStringLiteral("good")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("folder.xml")));
    const QByteArray fifo = QFile::encodeName(m_dir->filePath(QStringLiteral("fifo.xml")));
    QCOMPARE(mkfifo(fifo.constData(), 0600), 0);
    QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("fifo.xml")),
                        m_dir->filePath(QStringLiteral("link.xml"))));

    ExtWebSearchEngines engines; // would block on the FIFO if it were read
    QCOMPARE(engines.allEngines().size(), 1);
    QCOMPARE(engines.allEngines().first()->id(), QStringLiteral("good"));
}

// The result follows the list asked for, not the file names. The unknown id is skipped without
// leaving a null, and the repeated one gives its engine again.
void TestWebSearchEngines::enginesFollowTheListedIds()
{
    write(QStringLiteral("a.xml"), engineXml(QStringLiteral("a")));
    write(QStringLiteral("b.xml"), engineXml(QStringLiteral("b")));
    write(QStringLiteral("c.xml"), engineXml(QStringLiteral("c")));
    ExtWebSearchEngines engines;
    QStringList ids;
    for (IWebSearchEngine *engine :
         engines.engines({QStringLiteral("c"), QStringLiteral("gone"), QStringLiteral("a"),
                          QStringLiteral("c")}))
        ids.append(engine->id());
    // The inner parentheses keep the macro from splitting its argument at the commas.
    QCOMPARE(ids, (QStringList{"c", "a", "c"}));
    QVERIFY(engines.engines({}).isEmpty());
}

void TestWebSearchEngines::missingFolderGivesNoEngines()
{
    // This path was never created; it has to give an empty list, just as a folder without engine
    // files would.
    ExtWebSearchEngines::setFolder(m_dir->filePath(QStringLiteral("missing")));
    ExtWebSearchEngines engines;
    QVERIFY(engines.allEngines().isEmpty());

    // With an empty setting, folder() answers with web_search beside the executable, which is also
    // the state cleanup leaves behind.
    ExtWebSearchEngines::setFolder(QString());
    QCOMPARE(ExtWebSearchEngines::folder(),
             QCoreApplication::applicationDirPath() + QStringLiteral("/web_search"));
}

LUMENHALL_TEST_MAIN(TestWebSearchEngines)
#include "tst_websearchengines.moc"
