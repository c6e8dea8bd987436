// Help folders built in a temporary folder: config, page files, languages, page content and
// the show flags, broken inputs included.

#include "helpdatabase.h"
#include "helpfolder.h"
#include "mainmoduleresources.h"
#include "readonlypath.h"
#include "testhome.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

using namespace HelpFolder;

namespace {

// Reduces pages to their sorted ids, so that a comparison tests which pages were found and not the
// order in which the folder was read.
QStringList ids(const QList<HelpPageInfo> &pages)
{
    QStringList out;
    for (const HelpPageInfo &p : pages)
        out << p.id;
    out.sort();
    return out;
}

} // namespace

// QtTest calls init() before each test function and each data row, so they all start without a
// help or a settings folder, although m_dir lives as long as the test object. Anything else put in
// m_dir stays there for the tests that follow and needs a name of its own, as "other" in
// pagesAndTree().
class TestHelpDatabase : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString folder() const { return m_dir.filePath("help"); }
    QString settings() const { return m_dir.filePath("settings"); }

private slots:
    // The folders are only removed here, not created again. A test that relies on an existing
    // folder has to make it, as languages() does.
    void init()
    {
        QDir(folder()).removeRecursively();
        QDir(settings()).removeRecursively();
    }

    void languages_data();
    void languages();
    void pagesAndTree();
    void pageFiles_data();
    void pageFiles();
    void contentByLanguage_data();
    void contentByLanguage();
    void missingAndBrokenContent();
    void showFlags();
    void idWithSlashKeepsItsOwnFlag();
    void flagsFileThatIsNotIni();
    void unwritableSettingsFolderStoresNothing();
    void programsOwnFolder();
    void emptyFolderReadsNothing();
};

// Each row pairs the raw bytes of config.cfg with the languages expected from it. Broken input has
// to give an empty list, not an error.
void TestHelpDatabase::languages_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QStringList>("languages");
    QTest::newRow("two") << configFile("ru_RU|de_DE") << QStringList{"ru_RU", "de_DE"};
    // The value is split at the bars and empty parts are dropped: "|ru_RU||" has four parts, of
    // which one remains.
    QTest::newRow("empty parts skipped") << configFile("|ru_RU||") << QStringList{"ru_RU"};
    QTest::newRow("empty value") << configFile("") << QStringList{};
    QTest::newRow("no langs") << QByteArray("<config><other value=\"x\"/></config>") << QStringList{};
    // A langs element counts only under a config root.
    QTest::newRow("wrong root") << QByteArray("<settings><langs value=\"ru_RU\"/></settings>") << QStringList{};
    QTest::newRow("not xml") << QByteArray("langs=ru_RU\n\x01\x02") << QStringList{};
    // The langs element is complete here and only the end of the root is missing. The expected
    // list is still empty: what was read before an XML error is not kept.
    QTest::newRow("truncated") << QByteArray("<config><langs value=\"ru_RU\"/>") << QStringList{};
    // A null array, unlike an empty one, tells languages() to write no file at all.
    QTest::newRow("missing") << QByteArray() << QStringList{};
}

void TestHelpDatabase::languages()
{
    QFETCH(QByteArray, config);
    QFETCH(QStringList, languages);
    // Makes the folder in the "missing" row too, so that the row tests a folder without config.cfg
    // and not an absent folder.
    QDir().mkpath(folder());
    if (!config.isNull())
        write(folder(), "config.cfg", config);
    HelpDatabase db;
    db.setFolder(folder(), QString());
    QCOMPARE(db.languages(), languages);
}

void TestHelpDatabase::pagesAndTree()
{
    page(folder(), "a", "a", "", "A", "<p>a</p>");
    page(folder(), "b", "b", "a", "B", "<p>b</p>");
    HelpDatabase db;
    // The trailing slash has to be dropped by setFolder(), since folder() is compared with the
    // path without it.
    db.setFolder(folder() + "/", QString());
    QCOMPARE(db.folder(), folder());
    QList<HelpPageInfo> top;
    // An empty parent asks for the top level, which is where "a" belongs, having been written with
    // the parent "".
    db.childPages(QString(), top);
    QCOMPARE(ids(top), QStringList{"a"});
    QList<HelpPageInfo> children;
    db.childPages("a", children);
    QCOMPARE(ids(children), QStringList{"b"});
    HelpPageInfo found;
    // findPage() takes the id from the structure passed in and fills the other fields of the same
    // structure.
    found.id = "b";
    QVERIFY(db.findPage(found));
    QCOMPARE(found.parent, QStringLiteral("a"));
    QCOMPARE(found.fileName, QStringLiteral("b"));
    QCOMPARE(found.title, QStringLiteral("B"));
    // Starts from a blank structure, so that nothing but the id carries over into the lookup that
    // has to fail.
    found = HelpPageInfo();
    found.id = "nope";
    QVERIFY(!db.findPage(found));

    // A second folder replaces everything.
    const QString other = m_dir.filePath("other");
    page(other, "c", "c", "", "C");
    db.setFolder(other, QString());
    QCOMPARE(ids(db.pages()), QStringList{"c"});
}

// The title decides whether a page is listed. A missing id or parent only reads as an empty
// string, and a file that is not well-formed XML with a config root gives no page. Rows that are
// not listed leave id and parent empty because pageFiles() does not compare them.
void TestHelpDatabase::pageFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("parent");
    QTest::newRow("complete") << pageFile("x", "p", "X") << true << "x" << "p";
    QTest::newRow("no title skipped") << pageFile("x", "", QString()) << false << "" << "";
    QTest::newRow("no id, empty id") << pageFile(QString(), "", "X") << true << "" << "";
    // An empty parent is also what childPages() matches for the top level, so leaving the parent
    // out puts the page there.
    QTest::newRow("no parent, top level") << pageFile("x", QString(), "X") << true << "x" << "";
    QTest::newRow("not xml") << QByteArray("id=x\ntitle=X\n") << false << "" << "";
    QTest::newRow("wrong root") << QByteArray("<page><title value=\"X\"/></page>") << false << "" << "";
    // Both id and title can be read before the data breaks off, yet the page must not be listed
    // half read.
    QTest::newRow("truncated") << QByteArray("<config><id value=\"x\"/><title value=\"X\"/>") << false << "" << "";
    // The length is given because the data begins with a zero byte; without it the array would end
    // there and be empty.
    QTest::newRow("binary") << QByteArray("\x00\xff<config>", 9) << false << "" << "";
}

// Writes one file under test, its content, and a text file holding valid page data. That third
// file must not be listed, so the expected count is 1 or 0 and never includes "y".
void TestHelpDatabase::pageFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, listed);
    QFETCH(QString, id);
    QFETCH(QString, parent);
    write(folder(), "page.pagecfg", file);
    write(folder(), "page.html", "<p>x</p>");
    write(folder(), "notapage.txt", pageFile("y", "", "Y"));
    HelpDatabase db;
    db.setFolder(folder(), QString());
    QCOMPARE(db.pages().size(), listed ? 1 : 0);
    // first() must not be called on an empty list, so the fields are compared only when a page is
    // expected.
    if (listed) {
        QCOMPARE(db.pages().first().id, id);
        QCOMPARE(db.pages().first().parent, parent);
        QCOMPARE(db.pages().first().fileName, QStringLiteral("page"));
    }
}

// Covers the two ways to end up at the default file: a language in use that has no file for this
// page, and a locale that config.cfg does not list even though a translated file is there.
void TestHelpDatabase::contentByLanguage_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("translated");
    QTest::addColumn<QString>("file");
    QTest::newRow("russian") << QLocale(QLocale::Russian, QLocale::Russia) << true << "a-ru_RU.html";
    QTest::newRow("russian, no file") << QLocale(QLocale::Russian, QLocale::Russia) << false << "a.html";
    QTest::newRow("french") << QLocale(QLocale::French, QLocale::France) << true << "a.html";
}

void TestHelpDatabase::contentByLanguage()
{
    QFETCH(QLocale, locale);
    QFETCH(bool, translated);
    QFETCH(QString, file);
    write(folder(), "config.cfg", configFile("ru_RU|de_DE"));
    page(folder(), "a", "a", "", "A", "default");
    if (translated)
        write(folder(), "a-ru_RU.html", "russian");
    HelpDatabase db;
    db.setFolder(folder(), QString());
    // The locale is matched against the languages read from config.cfg, so the folder is set
    // first.
    db.onSetLocale(locale);
    // The language depends on the configured list and not on the page files: it is set for Russian
    // even in the row without a-ru_RU.html, and empty for French.
    QCOMPARE(db.language().isEmpty(), locale.language() != QLocale::Russian);
    QByteArray content;
    QString path;
    db.pageContent("a", content, path);
    QCOMPARE(path, folder() + "/" + file);
    QCOMPARE(content, QByteArray(file == "a.html" ? "default" : "russian"));
}

// A listed page without content and an unknown id get the same answer, the not-found page. Content
// that exists is returned whatever its bytes are.
void TestHelpDatabase::missingAndBrokenContent()
{
    page(folder(), "nohtml", "nohtml", "", "No HTML");
    page(folder(), "junk", "junk", "", "Junk", QByteArray("\xff\xfe\xc3(<p>", 7));
    HelpDatabase db;
    db.setFolder(folder(), QString());
    QByteArray content;
    // Starts with a value so that the check below proves the path was cleared and not merely left
    // alone.
    QString path = "stale";
    db.pageContent("nohtml", content, path);
    QCOMPARE(content, HelpDatabase::notFoundPage());
    QVERIFY(path.isEmpty());
    db.pageContent("unknown", content, path);
    QCOMPARE(content, HelpDatabase::notFoundPage());
    // The comparisons above have notFoundPage() on one side and would hold for an empty page too,
    // so its text is checked by itself.
    QVERIFY(HelpDatabase::notFoundPage().contains("Page not found"));
    QVERIFY(HelpDatabase::notFoundPage().contains("charset=utf-8"));
    // Bytes that are not UTF-8 are handed on as they are; the view replaces them.
    db.pageContent("junk", content, path);
    // Three bytes that are not valid UTF-8 plus the four of "(<p>" make 7. Decoding and encoding
    // again would change the count, as a replacement character takes three bytes.
    QCOMPARE(content.size(), 7);
    QVERIFY(path.endsWith("junk.html"));
}

// Runs first without a settings folder, where a flag cannot be kept, and then with one. A page
// without a stored flag is shown.
void TestHelpDatabase::showFlags()
{
    page(folder(), "a", "a", "", "A");
    HelpDatabase db;
    db.setFolder(folder(), QString());
    db.setShowPage(false, "a");
    QVERIFY(db.isShowPage("a"));   // no settings folder: nothing is kept
    QVERIFY(!QFile::exists(db.flagsFilePath()));

    db.setFolder(folder(), settings());
    // The attempt made without a settings folder must leave nothing behind that would hide the
    // page now.
    QVERIFY(db.isShowPage("a"));
    db.setShowPage(false, "a");
    QVERIFY(!db.isShowPage("a"));
    QCOMPARE(db.flagsFilePath(), settings() + "/helpPagesConfig.ini");
    QSettings file(db.flagsFilePath(), QSettings::IniFormat);
    QCOMPARE(file.value("a").toBool(), false);
    db.setShowPage(true, "a");
    QVERIFY(db.isShowPage("a"));
}

// QSettings takes a slash in a key as a group separator, so the id has to be escaped before it
// serves as a key. No page files are written: a flag is kept by id, whether or not such a page
// exists.
void TestHelpDatabase::idWithSlashKeepsItsOwnFlag()
{
    HelpDatabase db;
    db.setFolder(folder(), settings());
    db.setShowPage(false, "a/b");
    QVERIFY(!db.isShowPage("a/b"));
    QVERIFY(db.isShowPage("a"));
    // This id looks like "a/b" with its slash escaped. It must not share that flag, so the percent
    // sign has to be told apart as well.
    QVERIFY(db.isShowPage("a%2Fb"));
    QSettings file(db.flagsFilePath(), QSettings::IniFormat);
    // With an unescaped slash the file would have a group "a" here.
    QVERIFY(file.childGroups().isEmpty());
}

// A flags file that cannot be parsed counts as having no flags, so the page is shown, and it must
// not keep a new flag from being stored.
void TestHelpDatabase::flagsFileThatIsNotIni()
{
    write(settings(), "helpPagesConfig.ini", QByteArray("\x00\x01\xff[[[=\n<xml/>", 15));
    HelpDatabase db;
    db.setFolder(folder(), settings());
    QVERIFY(db.isShowPage("main"));
    db.setShowPage(false, "main");
    QVERIFY(!db.isShowPage("main"));
}

void TestHelpDatabase::unwritableSettingsFolderStoresNothing()
{
    QDir().mkpath(settings());
    ReadOnlyPath readOnly(settings());
    // File permissions do not hold back every user, so the test is skipped where the folder can
    // still be written.
    if (!readOnly.isActive())
        QSKIP("running as a user that may write anywhere");
    HelpDatabase db;
    db.setFolder(folder(), settings());
    // Has to come before the call that warns. QtTest compares the whole text and fails the test if
    // the message never arrives.
    QTest::ignoreMessage(QtWarningMsg, "help: can't store the show flag of page \"main\"");
    db.setShowPage(false, "main");
    QVERIFY(!QFile::exists(db.flagsFilePath()));
    // Nothing was kept, so the page is still offered (and the dialog's box unchecks).
    QVERIFY(db.isShowPage("main"));
}

void TestHelpDatabase::programsOwnFolder()
{
    // The help folder below lies in the Qt resources, which have to be registered before the path
    // can be read.
    registerMainModuleResources();
    HelpDatabase db;
    db.setFolder(":/velmeditor/help", QString());
    QVERIFY(db.languages().isEmpty());
    // One top-level page, "main", with a short page for each first step under it.
    QList<HelpPageInfo> top;
    db.childPages(QString(), top);
    QCOMPARE(top.size(), 1);
    QCOMPARE(top.first().id, QStringLiteral("main"));
    QCOMPARE(top.first().title, QStringLiteral("Getting started"));
    QList<HelpPageInfo> steps;
    db.childPages(QStringLiteral("main"), steps);
    QStringList stepIds = ids(steps);
    stepIds.sort();
    QCOMPARE(stepIds, (QStringList{"buffer", "documents", "editor", "login", "sync"}));
    // "main" and its five steps make 6, so there is no page with an unknown parent or at a deeper
    // level that the two lookups above would miss.
    QCOMPARE(db.pages().size(), 6);
    for (const HelpPageInfo &page : db.pages()) {
        QByteArray content;
        QString path;
        db.pageContent(page.id, content, path);
        QCOMPARE(path, QStringLiteral(":/velmeditor/help/") + page.fileName + ".html");
        // The size limit catches a page that has a heading but hardly any text; the id in the
        // message tells which page failed.
        QVERIFY2(content.contains("<h2>") && content.size() > 400, qPrintable(page.id));
        QVERIFY(!page.title.isEmpty());
    }
}

void TestHelpDatabase::emptyFolderReadsNothing()
{
    HelpDatabase db;
    // QDir takes an empty path as the current directory, so an empty folder must be handled apart
    // or files from wherever the test runs could be read.
    db.setFolder(QString(), QString());
    QVERIFY(db.pages().isEmpty());
    QVERIFY(db.languages().isEmpty());
}

// The class with Q_OBJECT is defined in this source file, so its moc output is included at the
// end, where the class is complete.
LUMENHALL_TEST_MAIN(TestHelpDatabase)
#include "tst_helpdatabase.moc"
