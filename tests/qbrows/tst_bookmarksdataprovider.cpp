/*
 * Tests the bookmarks store against real files in a home folder made for the test. Each test
 * starts without a store instance or root folder, and the first store() call creates both. State
 * is built either through the store or behind its back with writeRaw(), links and FIFOs, and then
 * checked from two sides: the lists the store returns, and the disk as seen by readBack() and
 * snapshot(). Comparing snapshots taken before and after a call shows that a refused or read-only
 * operation touched nothing. The id passed when adding names the parent folder, while for updating
 * and removing it names the entry itself.
 */
#include "bookmarksdataprovider.h"
#include "readonlypath.h"
#include "testhome.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>

#include <sys/stat.h>

#include <cstdlib>

using namespace QBrows;

namespace {

// What a bookmark file holds, read with a parser of the test's own.
struct FileContent
{
    QString piTarget;
    // Version and encoding joined by a slash, such as "1.0/UTF-8", when it comes from the XML
    // declaration.
    QString piData;
    QString rootName;
    QStringList childNames;             // in document order
    // A repeated child keeps its last value here, while childNames lists it twice.
    QMap<QString, QString> values;      // child name -> its value attribute
};

// Walks the document once, counting depth to tell the root from its children. A file that can't be
// opened gives an empty result, so the caller's comparisons fail instead of the helper.
FileContent readBack(const QString &path)
{
    FileContent content;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return content;
    QXmlStreamReader reader(&file);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::ProcessingInstruction:
            content.piTarget = reader.processingInstructionTarget().toString();
            content.piData = reader.processingInstructionData().toString();
            break;
        // Qt's stream reader reports the XML declaration as the start of the document, not as a
        // processing instruction, so the fields are filled by hand here.
        case QXmlStreamReader::StartDocument:
            content.piTarget = QStringLiteral("xml");
            content.piData = reader.documentVersion().toString() + QLatin1Char('/')
                + reader.documentEncoding().toString();
            break;
        case QXmlStreamReader::StartElement:
            // For <info><title/></info>, info is met at depth 0 and title at depth 1. Anything
            // nested deeper is counted but not recorded.
            if (depth == 0) {
                content.rootName = reader.name().toString();
            } else if (depth == 1) {
                content.childNames.append(reader.name().toString());
                content.values.insert(reader.name().toString(),
                                      reader.attributes().value("value").toString());
            }
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // No element can be called "<error>", so a broken file can't be mistaken for one with an odd
    // root name.
    if (reader.hasError())
        content.rootName = QStringLiteral("<error>");
    return content;
}

// Creates the parent folders first and replaces an existing file, so tests can place content
// anywhere below the home, including outside the store.
void writeRaw(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// The texts are put in as they are, without XML escaping, so callers must pass values that are
// valid inside a double-quoted attribute. Tags are expected in their stored form, such as "a||b".
// The description is the fixed text "d".
QByteArray bookmarkXml(const QString &title, const QString &url, const QString &tags = QString())
{
    return QStringLiteral("<?xml version='1.0' encoding='UTF-8'?>\n<info>\n <title value=\"%1\"/>\n"
                          " <url value=\"%2\"/>\n <description value=\"d\"/>\n"
                          " <tags value=\"%3\"/>\n</info>\n")
        .arg(title, url, tags)
        .toUtf8();
}

// Every entry below `path` with its size and modification time, links not followed.
QStringList snapshot(const QString &path)
{
    QStringList entries;
    // The System flag brings in FIFOs and dangling links, which would otherwise be missing from
    // the comparison. Without the FollowSymlinks flag the iterator lists a link to a folder but
    // does not enter it.
    QDirIterator it(path, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // For a link, size() would report the target's size, so -1 and the target path stand in.
        // Replacing a link with a file, or pointing it elsewhere, therefore changes the entry.
        entries.append(QStringLiteral("%1 %2 %3 %4")
                           .arg(info.absoluteFilePath().mid(path.size()))
                           .arg(info.isSymLink() ? -1 : info.size())
                           .arg(info.lastModified().toMSecsSinceEpoch())
                           .arg(info.isSymLink() ? info.symLinkTarget() : QString()));
    }
    // The file system gives no fixed order, and two snapshots must compare equal when nothing
    // changed.
    entries.sort();
    return entries;
}

// Sorted, so that tests do not depend on the order in which the store lists a folder.
QStringList bookmarkTitles(const QList<Bookmark> &list)
{
    QStringList titles;
    for (const Bookmark &bookmark : list)
        titles.append(bookmark.title);
    titles.sort();
    return titles;
}

QStringList categoryIds(const QList<BookmarkCategory> &list)
{
    QStringList ids;
    for (const BookmarkCategory &category : list)
        ids.append(category.id);
    ids.sort();
    return ids;
}

// Opening a FIFO for reading blocks until a writer appears, and these tests provide none. A store
// that opened such an entry like a plain file would hang, so these entries test that the type is
// checked first.
bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

} // namespace

// The bookmarks store over a temporary home: its files, its ids, and the trees it must not
// leave (sibling folders, links to folders elsewhere).
class TestBookmarksDataProvider : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanupTestCase();

    void newUserGetsAnEmptyRoot();
    void bookmarkFileHasTheStoredForm();
    void tagsRoundTrip_data();
    void tagsRoundTrip();
    void badBookmarkFilesAreSkippedOrDefaulted_data();
    void badBookmarkFilesAreSkippedOrDefaulted();
    void oddEntriesAreNoBookmarks();
    void descriptionsNeverHang_data();
    void descriptionsNeverHang();
    void categoriesAreFoldersWithDescriptions();
    void badCategoryTitlesCreateNothing_data();
    void badCategoryTitlesCreateNothing();
    void idsAreResolvedInsideTheRoot_data();
    void idsAreResolvedInsideTheRoot();
    void siblingFolderIsOutsideTheStore();
    void updateWritesOnlyBookmarkFilesInside_data();
    void updateWritesOnlyBookmarkFilesInside();
    void updateAndRemoveBookmark();
    void failedUpdateKeepsTheOldFile();
    void removeCategoryRemovesTheBranch();
    void removeCategoryNeverFollowsLinks();
    void namesComeFromTheStoresOwnGenerator();
    void readOnlyHomeFailsEveryOperation();

private:
    QString root() const { return BookmarksDataProvider::defaultRootPath(); }
    // The first call after a reset creates the instance and its root folder. Tests that write
    // files directly call it once beforehand for that effect alone.
    BookmarksDataProvider *store() const { return BookmarksDataProvider::instance(); }
    // A folder beside .QBrows in the same home, used as the target of links that the store must
    // not follow.
    QString outside() const { return QDir::homePath() + "/outside"; }
};

void TestBookmarksDataProvider::init()
{
    // The instance is dropped before its folder is deleted, so the next store() call builds the
    // root anew. An old instance would go on with a root that no longer exists.
    BookmarksDataProvider::resetInstance();
    QDir(QDir::homePath() + "/.QBrows").removeRecursively();
    QDir(outside()).removeRecursively();
}

void TestBookmarksDataProvider::cleanupTestCase()
{
    // init() drops only what the previous test left, so the last test's instance has to be dropped
    // here.
    BookmarksDataProvider::resetInstance();
}

void TestBookmarksDataProvider::newUserGetsAnEmptyRoot()
{
    // Nothing may have called store() yet, or the root would already exist and its creation would
    // go untested.
    QVERIFY(!QFileInfo::exists(root()));
    QCOMPARE(store()->rootPath(), root());
    QVERIFY(QFileInfo(root()).isDir());
    QCOMPARE(BookmarksDataProvider::instance(), store());
    // Both lists start with an element, so finding them empty later proves that the calls clear
    // the list instead of appending to it.
    QList<BookmarkCategory> categories{{"x", "x", "x"}};
    QList<Bookmark> bookmarks{{}};
    QVERIFY(store()->categories("/", categories));
    QVERIFY(store()->bookmarks("/", bookmarks));
    QVERIFY(categories.isEmpty());
    QVERIFY(bookmarks.isEmpty());
    QVERIFY(!QFileInfo::exists(root() + "/catdescr.txt"));
}

void TestBookmarksDataProvider::bookmarkFileHasTheStoredForm()
{
    // The title needs escaping for & and < and holds non-ASCII letters. The line break in the
    // description must be written as a character reference, since an XML parser turns a raw line
    // break inside an attribute into a space.
    Bookmark bookmark{"/", QString::fromUtf8("Заголовок & <b>"), {"news", "tech"},
                      "http://127.0.0.1/a?b=1&c=2", "line one\nline two"};
    QVERIFY(store()->addBookmark(bookmark));
    // For a bookmark added to "/", the new id is the parent, another slash and the file name,
    // hence the two slashes. The name itself is 64 lowercase letters or digits before the suffix.
    const QRegularExpression form("^//([a-z0-9]{64})\\.bookmark\\.xml$");
    const QRegularExpressionMatch match = form.match(bookmark.id);
    QVERIFY2(match.hasMatch(), qPrintable(bookmark.id));
    const QString fileName = bookmark.id.mid(2);
    const QString path = root() + "/" + fileName;

    const FileContent content = readBack(path);
    QCOMPARE(content.piTarget, QString("xml"));
    QCOMPARE(content.piData, QString("1.0/UTF-8"));
    QCOMPARE(content.rootName, QString("info"));
    QCOMPARE(content.childNames, (QStringList{"title", "url", "description", "tags"}));
    QCOMPARE(content.values.value("title"), bookmark.title);
    QCOMPARE(content.values.value("url"), bookmark.url);
    QCOMPARE(content.values.value("description"), bookmark.description);
    QCOMPARE(content.values.value("tags"), QString("news||tech"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    // A parser hides the quote style of the declaration and the indentation, so these are checked
    // on the raw bytes.
    QVERIFY(raw.startsWith("<?xml version='1.0' encoding='UTF-8'?>"));
    QVERIFY(raw.contains("\n <title "));

    QList<Bookmark> listed;
    QVERIFY(store()->bookmarks("/", listed));
    QCOMPARE(listed.size(), 1);
    // Listing gives the same bookmark with a single slash, so the two forms of the id differ as
    // text though they name one file.
    QCOMPARE(listed.first().id, "/" + fileName);
    QCOMPARE(listed.first().title, bookmark.title);
    QCOMPARE(listed.first().url, bookmark.url);
    QCOMPARE(listed.first().description, bookmark.description);
    QCOMPARE(listed.first().tags, bookmark.tags);
}

void TestBookmarksDataProvider::tagsRoundTrip_data()
{
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("readBack");
    // An empty list does not survive the round trip: it is stored as an empty string, which splits
    // into one empty tag.
    QTest::newRow("none") << QStringList{} << "" << QStringList{""};
    QTest::newRow("empty tag inside") << QStringList{"a", "", "b"} << "a||||b"
                                      << QStringList{"a", "", "b"};
    // The separator is not escaped, so one tag "x||y" comes back as the two tags "x" and "y".
    QTest::newRow("separator inside a tag") << QStringList{"x||y"} << "x||y"
                                            << QStringList{"x", "y"};
    QTest::newRow("comma inside a tag") << QStringList{"a,b", " c "} << "a,b|| c "
                                        << QStringList{"a,b", " c "};
}

void TestBookmarksDataProvider::tagsRoundTrip()
{
    QFETCH(QStringList, tags);
    QFETCH(QString, stored);
    QFETCH(QStringList, readBack);
    Bookmark bookmark{"/", "t", tags, "http://127.0.0.1/", ""};
    QVERIFY(store()->addBookmark(bookmark));
    // The fetched variable readBack hides the function of that name in this scope; the leading ::
    // reaches the function.
    QCOMPARE(::readBack(root() + "/" + bookmark.id.mid(2)).values.value("tags"), stored);
    QList<Bookmark> listed;
    QVERIFY(store()->bookmarks("/", listed));
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed.first().tags, readBack);
}

void TestBookmarksDataProvider::badBookmarkFilesAreSkippedOrDefaulted_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // When this is false the file must be skipped, and the columns after it are not looked at.
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("tags");

    const QByteArray good = bookmarkXml("T", "http://127.0.0.1/", "a||b");
    // Neither the control byte 0x01 nor 0xff is valid in a UTF-8 XML document, and there is no
    // root element either.
    QTest::newRow("not xml") << QByteArray("just some text\x01\xff") << false << "" << ""
                             << "" << QStringList{};
    QTest::newRow("truncated") << good.left(good.size() / 2) << false << "" << "" << ""
                               << QStringList{};
    QTest::newRow("empty") << QByteArray() << false << "" << "" << "" << QStringList{};
    QTest::newRow("other document element")
        << QByteArray("<other><title value='a'/><url value='b'/><description value=''/>"
                      "<tags value=''/></other>")
        << false << "" << "" << "" << QStringList{};
    // All four children must be present; one missing child is enough to skip the file. A child
    // without a value attribute is accepted, as the "without values" row shows, and title and url
    // then get default texts.
    QTest::newRow("without description")
        << QByteArray("<info><title value='a'/><url value='b'/><tags value=''/></info>") << false
        << "" << "" << "" << QStringList{};
    QTest::newRow("without tags")
        << QByteArray("<info><title value='a'/><url value='b'/><description value=''/></info>")
        << false << "" << "" << "" << QStringList{};
    // XML allows one root element, so the second info makes the whole document malformed even
    // though the first is complete.
    QTest::newRow("a second info")
        << QByteArray("<info><title value='a'/><url value='b'/><description value=''/>"
                      "<tags value=''/></info><info/>")
        << false << "" << "" << "" << QStringList{};
    QTest::newRow("without values")
        << QByteArray("<info><tags/><description/><url/><title/></info>") << true << "Empty"
        << "about:blank" << "" << QStringList{""};
    QTest::newRow("children in another order")
        << QByteArray("<info><tags value='x'/><url value='u'/><title value='t'/>"
                      "<description value='d'/></info>")
        << true << "t" << "u" << "d" << QStringList{"x"};
    QTest::newRow("two of a child: the first counts")
        << QByteArray("<info><title value='first'/><title value='second'/><url value='u'/>"
                      "<description value='d'/><tags value=''/></info>")
        << true << "first" << "u" << "d" << QStringList{""};
    // Entity a is 10 characters and each later one repeats the one before ten times, so g would
    // expand to 10 million characters from a file of under a kilobyte. The file has to be skipped,
    // not expanded into a title.
    QTest::newRow("entity bomb")
        << QByteArray("<?xml version='1.0'?><!DOCTYPE info [<!ENTITY a 'aaaaaaaaaa'>"
                      "<!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>"
                      "<!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'>"
                      "<!ENTITY d '&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;'>"
                      "<!ENTITY e '&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;'>"
                      "<!ENTITY f '&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;'>"
                      "<!ENTITY g '&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;'>]>"
                      "<info><title value='&g;'/><url value='u'/><description value=''/>"
                      "<tags value=''/></info>")
        << false << "" << "" << "" << QStringList{};
}

void TestBookmarksDataProvider::badBookmarkFilesAreSkippedOrDefaulted()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, listed);
    store();
    writeRaw(root() + "/bad.bookmark.xml", bytes);
    // The valid neighbour must be listed in every row, so one bad file may not end or fail the
    // listing of its folder.
    writeRaw(root() + "/good.bookmark.xml", bookmarkXml("Good", "http://127.0.0.1/g"));
    const QStringList before = snapshot(root());

    QList<Bookmark> list;
    QVERIFY(store()->bookmarks("/", list));
    // Listing only reads: a bad file is neither repaired nor deleted.
    QCOMPARE(snapshot(root()), before);
    QCOMPARE(list.size(), listed ? 2 : 1);
    // The order of the list is not fixed, so the entries are told apart by id.
    for (const Bookmark &bookmark : qAsConst(list)) {
        if (bookmark.id == "/good.bookmark.xml") {
            QCOMPARE(bookmark.title, QString("Good"));
            continue;
        }
        QCOMPARE(bookmark.id, QString("/bad.bookmark.xml"));
        QTEST(bookmark.title, "title");
        QTEST(bookmark.url, "url");
        QTEST(bookmark.description, "description");
        QTEST(bookmark.tags, "tags");
    }
}

void TestBookmarksDataProvider::oddEntriesAreNoBookmarks()
{
    store();
    writeRaw(root() + "/good.bookmark.xml", bookmarkXml("Good", "http://127.0.0.1/g"));
    QVERIFY(makeFifo(root() + "/fifo.bookmark.xml"));
    // A folder whose name matches the pattern for bookmark files, so the name alone can't decide.
    QVERIFY(QDir().mkpath(root() + "/x.bookmark.xml"));
    writeRaw(root() + "/other.xml", bookmarkXml("Other", "http://127.0.0.1/o"));
    // There is nothing before the suffix here, so the content is valid but the name is not.
    writeRaw(root() + "/.bookmark.xml", bookmarkXml("Hidden", "http://127.0.0.1/n"));
    // A valid bookmark padded to several megabytes is no bookmark of this store.
    QByteArray huge = bookmarkXml("Huge", "http://127.0.0.1/h");
    // White space between elements keeps the document well formed, so 5 MiB of it leaves the size
    // as the only reason to skip the file.
    huge.replace("<info>", "<info>" + QByteArray(5 * 1024 * 1024, ' '));
    writeRaw(root() + "/huge.bookmark.xml", huge);
    writeRaw(outside() + "/target.bookmark.xml", bookmarkXml("Outside", "http://127.0.0.1/x"));
    // The target is a valid bookmark, so it would be listed if the link were followed.
    QVERIFY(QFile::link(outside() + "/target.bookmark.xml", root() + "/link.bookmark.xml"));
    const QStringList before = snapshot(root());

    QList<Bookmark> list;
    QVERIFY(store()->bookmarks("/", list));
    QCOMPARE(bookmarkTitles(list), QStringList{"Good"});
    QCOMPARE(snapshot(root()), before);
}

void TestBookmarksDataProvider::descriptionsNeverHang_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("description");
    QTest::newRow("missing") << "missing" << "";
    QTest::newRow("utf-8") << "utf8" << QString::fromUtf8("Описание\nwithout newline");
    // The file holds "caf" and the single byte 0xe9, which is an incomplete sequence in UTF-8.
    // Decoding replaces it with U+FFFD, written here as its three UTF-8 bytes.
    QTest::newRow("not utf-8") << "latin1" << QString::fromUtf8("caf\xef\xbf\xbd");
    // A description that is too large is left empty rather than cut, and the category is still
    // listed.
    QTest::newRow("huge") << "huge" << "";
    QTest::newRow("folder") << "folder" << "";
    QTest::newRow("fifo") << "fifo" << "";
    QTest::newRow("link out") << "link" << "";
}

void TestBookmarksDataProvider::descriptionsNeverHang()
{
    QFETCH(QString, kind);
    QFETCH(QString, description);
    store();
    const QString folder = root() + "/Cat";
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/catdescr.txt";
    // The kinds "missing" and an unmatched name fall through without creating anything.
    if (kind == "utf8")
        writeRaw(path, description.toUtf8());
    else if (kind == "latin1")
        writeRaw(path, QByteArray("caf\xe9"));
    else if (kind == "huge")
        writeRaw(path, QByteArray(3 * 1024 * 1024, 'x'));
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(path));
    else if (kind == "fifo")
        QVERIFY(makeFifo(path));
    else if (kind == "link") {
        // The target has readable text, so an empty description shows that the link was not
        // followed.
        writeRaw(outside() + "/secret.txt", "secret");
        QVERIFY(QFile::link(outside() + "/secret.txt", path));
    }
    QList<BookmarkCategory> list;
    QVERIFY(store()->categories("/", list));
    // Whatever stands in place of the description, the category itself is still listed, with its
    // title taken from the folder name.
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().id, QString("/Cat"));
    QCOMPARE(list.first().title, QString("Cat"));
    QCOMPARE(list.first().description, description);
}

void TestBookmarksDataProvider::categoriesAreFoldersWithDescriptions()
{
    // When adding, the first field names the parent category. The folder's name comes from the
    // title.
    BookmarkCategory work{"/", "Work", QString::fromUtf8("Работа")};
    QVERIFY(store()->addCategory(work));
    BookmarkCategory projects{"/Work", "Projects", "current\nones"};
    QVERIFY(store()->addCategory(projects));
    BookmarkCategory home{"/", "Home", ""};
    QVERIFY(store()->addCategory(home));

    QFile description(root() + "/Work/Projects/catdescr.txt");
    QVERIFY(description.open(QIODevice::ReadOnly));
    QCOMPARE(description.readAll(), QByteArray("current\nones"));
    // An empty description still gets its file, while the root, which is not a category, gets
    // none.
    QVERIFY(QFileInfo(root() + "/Home/catdescr.txt").isFile());
    QVERIFY(!QFileInfo::exists(root() + "/catdescr.txt"));

    QList<BookmarkCategory> list;
    QVERIFY(store()->categories("/", list));
    QCOMPARE(categoryIds(list), (QStringList{"/Home", "/Work"}));
    for (const BookmarkCategory &category : qAsConst(list)) {
        if (category.id == "/Work")
            QCOMPARE(category.description, work.description);
    }
    // The same list is passed again, and the size of 1 below shows that the two earlier entries
    // were replaced.
    QVERIFY(store()->categories("/Work", list));
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().id, QString("/Work/Projects"));
    QCOMPARE(list.first().title, QString("Projects"));
    QCOMPARE(list.first().description, QString("current\nones"));
    QVERIFY(store()->categories("/Work/Projects", list));
    QVERIFY(list.isEmpty());
    // A missing folder is a failure, unlike an existing folder without subfolders, which gives
    // success and an empty list.
    QVERIFY(!store()->categories("/Nowhere", list));

    // A link to a folder is no category: what it leads to is not the store's.
    QVERIFY(QDir().mkpath(outside() + "/tree"));
    QVERIFY(QFile::link(outside() + "/tree", root() + "/Linked"));
    QVERIFY(store()->categories("/", list));
    QCOMPARE(categoryIds(list), (QStringList{"/Home", "/Work"}));
}

void TestBookmarksDataProvider::badCategoryTitlesCreateNothing_data()
{
    QTest::addColumn<QString>("title");
    // The title the store leaves in the passed object: the part after the last slash. So "a/.."
    // becomes ".." and "x/" becomes empty.
    QTest::addColumn<QString>("reduced");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("trailing slash") << "x/" << "";
    QTest::newRow("dot") << "." << ".";
    QTest::newRow("dot dot") << ".." << "..";
    QTest::newRow("climbing") << "a/.." << "..";
    QTest::newRow("existing") << "Work" << "Work";
    QTest::newRow("existing through a path") << "x/Work" << "Work";
    // Common file systems limit a name to 255 bytes, so creating a folder with 300 letters fails
    // even though the title has no forbidden characters.
    QTest::newRow("too long for the file system") << QString(300, 'n') << QString(300, 'n');
    // A C string ends at the NUL, so passing this name on unchecked could create a folder called
    // "ab".
    QTest::newRow("nul inside") << QString("ab") + QChar(0) + "cd" << QString("ab") + QChar(0) + "cd";
}

void TestBookmarksDataProvider::badCategoryTitlesCreateNothing()
{
    QFETCH(QString, title);
    BookmarkCategory work{"/", "Work", "w"};
    QVERIFY(store()->addCategory(work));
    // The whole home is compared, not just the root, because a title such as ".." would act on a
    // folder above it.
    const QStringList before = snapshot(QDir::homePath());
    BookmarkCategory category{"/", title, "description"};
    QVERIFY(!store()->addCategory(category));
    QTEST(category.title, "reduced");
    QCOMPARE(snapshot(QDir::homePath()), before);

    // "x/y" creates "y" directly in the parent and no "x" on the way. The id still names the
    // parent afterwards, unlike addBookmark(), which puts the new bookmark's id there.
    BookmarkCategory reduced{"/", "x/y", ""};
    QVERIFY(store()->addCategory(reduced));
    QCOMPARE(reduced.title, QString("y"));
    QCOMPARE(reduced.id, QString("/"));
    QVERIFY(QFileInfo(root() + "/y").isDir());
    QVERIFY(!QFileInfo::exists(root() + "/x"));
}

void TestBookmarksDataProvider::idsAreResolvedInsideTheRoot_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("titles");   // of the bookmarks listed; "-" for a failure
    QTest::newRow("plain") << "/Work/Projects" << "Inner";
    QTest::newRow("without slash") << "Work/Projects" << "Inner";
    QTest::newRow("doubled slashes") << "//Work//Projects" << "Inner";
    QTest::newRow("dots") << "/./Work/./Projects" << "Inner";
    QTest::newRow("trailing slashes") << "///Work/Projects///" << "Inner";
    QTest::newRow("down and up") << "/Work/../Work/Projects" << "Inner";
    QTest::newRow("root") << "/" << "Top";
    QTest::newRow("empty") << "" << "Top";
    QTest::newRow("up to the root") << "/Work/.." << "Top";
    // For listing, an id that leads out of the root falls back to the root itself, so this and the
    // next three rows show "Top". An id that stays inside but names no folder fails instead.
    QTest::newRow("out of the root") << "/.." << "Top";
    QTest::newRow("into the sibling") << "/../BookmarksDB2" << "Top";
    QTest::newRow("into the sibling from below") << "/Work/../../BookmarksDB2" << "Top";
    QTest::newRow("through a link") << "/Work/Out" << "Top";
    QTest::newRow("missing") << "/Work/Nothing" << "-";
    QTest::newRow("a file") << "/Work/catdescr.txt" << "-";
}

void TestBookmarksDataProvider::idsAreResolvedInsideTheRoot()
{
    QFETCH(QString, id);
    QFETCH(QString, titles);
    BookmarkCategory work{"/", "Work", ""};
    QVERIFY(store()->addCategory(work));
    BookmarkCategory projects{"/Work", "Projects", ""};
    QVERIFY(store()->addCategory(projects));
    Bookmark inner{"/Work/Projects", "Inner", {}, "http://127.0.0.1/i", ""};
    QVERIFY(store()->addBookmark(inner));
    Bookmark top{"/", "Top", {}, "http://127.0.0.1/t", ""};
    QVERIFY(store()->addBookmark(top));
    // The sibling is called BookmarksDB2, so its path begins with the root's own path as text. A
    // check that compares only the beginning of the string would take it for part of the store.
    writeRaw(root() + "2/sibling.bookmark.xml", bookmarkXml("Sibling", "http://127.0.0.1/s"));
    writeRaw(outside() + "/out.bookmark.xml", bookmarkXml("Out", "http://127.0.0.1/o"));
    QVERIFY(QFile::link(outside(), root() + "/Work/Out"));

    QList<Bookmark> list;
    if (titles == "-") {
        QVERIFY(!store()->bookmarks(id, list));
        // A failed listing must leave the list empty, so callers can't mistake leftovers for
        // results.
        QVERIFY(list.isEmpty());
        return;
    }
    QVERIFY(store()->bookmarks(id, list));
    QCOMPARE(bookmarkTitles(list).join(','), titles);
    // Listed ids are the plain form, whatever form the folder was named in.
    const QString expected = titles == "Inner" ? "/Work/Projects/" : "/";
    // No further slash may follow the expected folder. For "Inner" the id is "/Work/Projects/" and
    // a bare file name, even when the folder was asked for as "//Work//Projects".
    QVERIFY2(list.first().id.startsWith(expected)
                 && !list.first().id.mid(expected.size()).contains('/'),
             qPrintable(list.first().id));
}

void TestBookmarksDataProvider::siblingFolderIsOutsideTheStore()
{
    store();
    const QString sibling = root() + "2";
    writeRaw(sibling + "/sibling.bookmark.xml", bookmarkXml("Sibling", "http://127.0.0.1/s"));
    QVERIFY(QDir().mkpath(sibling + "/Category"));
    const QStringList siblingBefore = snapshot(sibling);

    // Adding follows the same rule as listing: a parent outside the root is replaced by the root,
    // and the call succeeds there.
    Bookmark added{"/../BookmarksDB2", "Added", {}, "http://127.0.0.1/a", ""};
    QVERIFY(store()->addBookmark(added));
    QVERIFY2(added.id.startsWith("//"), qPrintable(added.id));
    QVERIFY(QFileInfo(root() + added.id.mid(1)).isFile());
    BookmarkCategory category{"/../BookmarksDB2", "New", ""};
    QVERIFY(store()->addCategory(category));
    QVERIFY(QFileInfo(root() + "/New").isDir());

    // Removing and updating do not fall back to the root. An id that leads outside is refused,
    // since acting on some other entry instead would destroy data the caller did not name.
    QVERIFY(!store()->removeCategory({"/../BookmarksDB2/Category", "Category", ""}));
    QVERIFY(!store()->removeCategory({"/../BookmarksDB2", "BookmarksDB2", ""}));
    QVERIFY(!store()->removeBookmark({"/../BookmarksDB2/sibling.bookmark.xml", "", {}, "", ""}));
    QVERIFY(!store()->updateBookmark(
        {"/../BookmarksDB2/sibling.bookmark.xml", "Changed", {}, "http://127.0.0.1/c", ""}));
    QList<BookmarkCategory> categories;
    QVERIFY(store()->categories("/../BookmarksDB2", categories));
    QCOMPARE(categoryIds(categories), QStringList{"/New"});
    // Holds for all the calls above, the successful ones included: they worked in the root and
    // left the sibling as it was.
    QCOMPARE(snapshot(sibling), siblingBefore);
}

void TestBookmarksDataProvider::updateWritesOnlyBookmarkFilesInside_data()
{
    QTest::addColumn<QString>("id");
    // Whether removeBookmark() succeeds for the same id. The update has to fail in every row.
    QTest::addColumn<bool>("linkRemoved");
    QTest::newRow("climbing out") << "/../../escaped.bookmark.xml" << false;
    QTest::newRow("climbing out from below") << "/Work/../../../escaped.bookmark.xml" << false;
    QTest::newRow("into the sibling") << "/../BookmarksDB2/escaped.bookmark.xml" << false;
    QTest::newRow("through a link") << "/Work/Out/escaped.bookmark.xml" << false;
    // Written through, the link would change the file elsewhere; removed, it goes as a link.
    QTest::newRow("a link to a file") << "/Work/link.bookmark.xml" << true;
    // Inside the store but not a bookmark file. Writing to it would replace the description of the
    // category.
    QTest::newRow("the description") << "/Work/catdescr.txt" << false;
    QTest::newRow("no name") << "/Work/.bookmark.xml" << false;
    QTest::newRow("a folder") << "/Work/folder.bookmark.xml" << false;
    QTest::newRow("missing folder") << "/Nothing/new.bookmark.xml" << false;
    QTest::newRow("folder only") << "/Work/" << false;
}

void TestBookmarksDataProvider::updateWritesOnlyBookmarkFilesInside()
{
    QFETCH(QString, id);
    BookmarkCategory work{"/", "Work", "keep"};
    QVERIFY(store()->addCategory(work));
    // The sibling folder has to exist, or the update aimed at it could fail merely because the
    // folder is missing.
    QVERIFY(QDir().mkpath(root() + "2"));
    // The file behind the links exists too, so a write that followed them would show up as a
    // changed size or time.
    writeRaw(outside() + "/escaped.bookmark.xml", "outside");
    QVERIFY(QFile::link(outside(), root() + "/Work/Out"));
    QVERIFY(QFile::link(outside() + "/escaped.bookmark.xml", root() + "/Work/link.bookmark.xml"));
    QVERIFY(QDir().mkpath(root() + "/Work/folder.bookmark.xml"));
    const QStringList before = snapshot(QDir::homePath());

    QVERIFY(!store()->updateBookmark({id, "Changed", {"t"}, "http://127.0.0.1/c", "d"}));
    QCOMPARE(snapshot(QDir::homePath()), before);
    // Taken separately because removing the link changes the home but must leave the folder it
    // points to alone.
    const QStringList outsideBefore = snapshot(outside());
    QFETCH(bool, linkRemoved);
    QCOMPARE(store()->removeBookmark({id, "", {}, "", ""}), linkRemoved);
    QCOMPARE(QFileInfo(root() + "/Work/link.bookmark.xml").isSymLink(), !linkRemoved);
    QCOMPARE(snapshot(outside()), outsideBefore);
}

void TestBookmarksDataProvider::updateAndRemoveBookmark()
{
    BookmarkCategory work{"/", "Work", ""};
    QVERIFY(store()->addCategory(work));
    Bookmark inWork{"/Work", "Old", {"a"}, "http://127.0.0.1/old", "old"};
    QVERIFY(store()->addBookmark(inWork));
    Bookmark inRoot{"/", "Root", {}, "http://127.0.0.1/root", ""};
    QVERIFY(store()->addBookmark(inRoot));

    // The id the store handed back works as it stands, "//" and all.
    inRoot.title = "Root changed";
    QVERIFY(store()->updateBookmark(inRoot));
    QList<Bookmark> list;
    QVERIFY(store()->bookmarks("/", list));
    QCOMPARE(bookmarkTitles(list), QStringList{"Root changed"});

    QVERIFY(store()->bookmarks("/Work", list));
    QCOMPARE(list.size(), 1);
    Bookmark listed = list.first();
    listed.title = "New";
    listed.url = "http://127.0.0.1/new";
    listed.description = "new";
    listed.tags = QStringList{"x", "y"};
    QVERIFY(store()->updateBookmark(listed));
    // A listed id starts with one slash and holds the path below the root, so it can be appended
    // to the root as it is.
    const FileContent content = readBack(root() + listed.id);
    QCOMPARE(content.childNames, (QStringList{"title", "url", "description", "tags"}));
    QCOMPARE(content.values.value("title"), QString("New"));
    QCOMPARE(content.values.value("tags"), QString("x||y"));
    QVERIFY(store()->bookmarks("/Work", list));
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().url, QString("http://127.0.0.1/new"));
    QCOMPARE(list.first().tags, (QStringList{"x", "y"}));

    QVERIFY(store()->removeBookmark(listed));
    QVERIFY(store()->bookmarks("/Work", list));
    QVERIFY(list.isEmpty());
    // The file is already gone, so a second removal reports failure instead of passing silently.
    QVERIFY(!store()->removeBookmark(listed));
    QVERIFY(store()->removeBookmark(inRoot));
    // With its last bookmark removed, the category stays and keeps its description.
    QVERIFY(QFileInfo(root() + "/Work/catdescr.txt").isFile());
}

void TestBookmarksDataProvider::failedUpdateKeepsTheOldFile()
{
    Bookmark bookmark{"/", "Old", {}, "http://127.0.0.1/old", ""};
    QVERIFY(store()->addBookmark(bookmark));
    const QString path = root() + bookmark.id.mid(1);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    {
        ReadOnlyPath locked(root());
        // Both locks are needed: the folder's stops new files from being created or moved in, and
        // the file's stops the old one from being overwritten in place.
        ReadOnlyPath lockedFile(path);
        // If the paths stay writable, as permission bits do not hold back the superuser, the calls
        // below would succeed and the test would prove nothing.
        if (!locked.isActive() || !lockedFile.isActive())
            QSKIP("can't make the folder read-only here");
        bookmark.title = "New";
        QVERIFY(!store()->updateBookmark(bookmark));
        Bookmark another{"/", "Another", {}, "http://127.0.0.1/a", ""};
        QVERIFY(!store()->addBookmark(another));
        BookmarkCategory category{"/", "Cat", ""};
        QVERIFY(!store()->addCategory(category));
    }
    // The locks ended with the block above, so the file can be read and compared again.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    // The one entry is the old bookmark. A temporary file, the second bookmark or the new category
    // would raise the count.
    QCOMPARE(QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 1);
}

void TestBookmarksDataProvider::removeCategoryRemovesTheBranch()
{
    BookmarkCategory work{"/", "Work", ""};
    QVERIFY(store()->addCategory(work));
    BookmarkCategory projects{"/Work", "Projects", "p"};
    QVERIFY(store()->addCategory(projects));
    BookmarkCategory deep{"/Work/Projects", "Deep", ""};
    QVERIFY(store()->addCategory(deep));
    Bookmark a{"/Work/Projects/Deep", "a", {}, "http://127.0.0.1/a", ""};
    QVERIFY(store()->addBookmark(a));
    Bookmark b{"/Work", "b", {}, "http://127.0.0.1/b", ""};
    QVERIFY(store()->addBookmark(b));
    // An entry that is neither a file nor a folder must not stop the removal, and opening it could
    // block.
    QVERIFY(makeFifo(root() + "/Work/Projects/pipe"));
    Bookmark top{"/", "top", {}, "http://127.0.0.1/t", ""};
    QVERIFY(store()->addBookmark(top));

    // The first five ids all resolve to the root, "/Work/.." by climbing back up, and the root
    // can't be removed. The last names nothing.
    for (const char *id : {"/", "//", "/./", "", "/Work/..", "/Nothing"})
        QVERIFY2(!store()->removeCategory({id, "", ""}), id);
    QVERIFY(QFileInfo(root() + "/Work/Projects/Deep").isDir());

    QVERIFY(store()->removeCategory({"/Work", "Work", ""}));
    QVERIFY(!QFileInfo::exists(root() + "/Work"));
    QList<Bookmark> list;
    QVERIFY(store()->bookmarks("/", list));
    QCOMPARE(bookmarkTitles(list), QStringList{"top"});

    // Entries the store does not list (hidden ones) stay, and so does their folder.
    BookmarkCategory kept{"/", "Kept", ""};
    QVERIFY(store()->addCategory(kept));
    writeRaw(root() + "/Kept/.hidden", "x");
    QVERIFY(!store()->removeCategory({"/Kept", "Kept", ""}));
    // The category counts as not removed because its folder could not be emptied, and false tells
    // the caller so.
    QVERIFY(QFileInfo(root() + "/Kept/.hidden").isFile());
}

void TestBookmarksDataProvider::removeCategoryNeverFollowsLinks()
{
    BookmarkCategory work{"/", "Work", ""};
    QVERIFY(store()->addCategory(work));
    BookmarkCategory inner{"/Work", "Inner", ""};
    QVERIFY(store()->addCategory(inner));
    writeRaw(outside() + "/tree/catdescr.txt", "outside");
    writeRaw(outside() + "/tree/kept.bookmark.xml", bookmarkXml("Kept", "http://127.0.0.1/k"));
    writeRaw(outside() + "/tree/sub/file.txt", "outside");
    writeRaw(outside() + "/single.txt", "outside");
    QVERIFY(QFile::link(outside() + "/tree", root() + "/Work/ToTree"));
    QVERIFY(QFile::link(outside() + "/tree", root() + "/Work/Inner/AlsoToTree"));
    QVERIFY(QFile::link(outside() + "/single.txt", root() + "/Work/single.bookmark.xml"));
    // A dangling link counts as missing when a check follows it. Removal that skipped it for this
    // reason would leave the folder non-empty and fail to delete it.
    QVERIFY(QFile::link(outside() + "/missing", root() + "/Work/dangling"));
    QVERIFY(QFile::link(outside() + "/tree", root() + "/ToTree"));
    const QStringList outsideBefore = snapshot(outside());

    // Named through a link, the branch lies outside and is refused.
    QVERIFY(!store()->removeCategory({"/Work/ToTree/sub", "sub", ""}));
    QCOMPARE(snapshot(outside()), outsideBefore);
    // A link named itself is removed as a link.
    QVERIFY(store()->removeCategory({"/ToTree", "ToTree", ""}));
    QVERIFY(!QFileInfo(root() + "/ToTree").isSymLink());
    QCOMPARE(snapshot(outside()), outsideBefore);

    QVERIFY(store()->removeCategory({"/Work", "Work", ""}));
    QVERIFY(!QFileInfo::exists(root() + "/Work"));
    // exists() follows links and would also be false for a dangling one, so the path is checked
    // for being a link as well.
    QVERIFY(!QFileInfo(root() + "/Work").isSymLink());
    QCOMPARE(snapshot(outside()), outsideBefore);
}

void TestBookmarksDataProvider::namesComeFromTheStoresOwnGenerator()
{
    // The program's own seed stays as it was set.
    std::srand(4242);
    // Records the first two numbers that follow this seed and then seeds again. If the store
    // called rand() or srand() for its names, the same two numbers would no longer come at the end
    // of the test.
    const int first = std::rand();
    const int second = std::rand();
    std::srand(4242);

    // Two stores drawing in the same second get different names, and many bookmarks in a row
    // each get their own file.
    BookmarksDataProvider one(QDir::homePath() + "/one");
    BookmarksDataProvider two(QDir::homePath() + "/two");
    Bookmark a{"/", "a", {}, "http://127.0.0.1/a", ""};
    Bookmark b{"/", "b", {}, "http://127.0.0.1/b", ""};
    QVERIFY(one.addBookmark(a));
    QVERIFY(two.addBookmark(b));
    QVERIFY(a.id != b.id);
    QSet<QString> ids;
    for (int i = 0; i < 50; ++i) {
        Bookmark bookmark{"/", QString::number(i), {}, "http://127.0.0.1/", ""};
        QVERIFY(one.addBookmark(bookmark));
        ids.insert(bookmark.id);
    }
    // A set drops duplicates, so 50 ids mean 50 different names. The listing below then finds 51,
    // since store one also holds the bookmark added before the loop.
    QCOMPARE(ids.size(), 50);
    QList<Bookmark> list;
    QVERIFY(one.bookmarks("/", list));
    QCOMPARE(list.size(), 51);

    QCOMPARE(std::rand(), first);
    QCOMPARE(std::rand(), second);
}

void TestBookmarksDataProvider::readOnlyHomeFailsEveryOperation()
{
    const QString lockedHome = QDir::homePath() + "/lockedhome";
    QVERIFY(QDir().mkpath(lockedHome));
    const QByteArray oldHome = qgetenv("HOME");
    // Puts the test home back whatever way the block below is left.
    struct HomeGuard
    {
        QByteArray home;
        ~HomeGuard()
        {
            qputenv("HOME", home);
            BookmarksDataProvider::resetInstance();
        }
    } guard{oldHome};
    {
        ReadOnlyPath locked(lockedHome);
        if (!locked.isActive())
            QSKIP("can't make the folder read-only here");
        // The default root is worked out from the home folder, so HOME has to change before the
        // new instance is created. The reset makes sure that instance() does not return the old
        // one.
        qputenv("HOME", QFile::encodeName(lockedHome));
        BookmarksDataProvider::resetInstance();
        BookmarksDataProvider *lockedStore = BookmarksDataProvider::instance();
        // The path is reported as usual although the folder could not be created. Only the
        // operations show the failure, by returning false.
        QCOMPARE(lockedStore->rootPath(), lockedHome + "/.QBrows/BookmarksDB");
        QList<BookmarkCategory> categories;
        QList<Bookmark> bookmarks;
        BookmarkCategory category{"/", "Cat", ""};
        Bookmark bookmark{"/", "b", {}, "http://127.0.0.1/", ""};
        QVERIFY(!lockedStore->categories("/", categories));
        QVERIFY(!lockedStore->bookmarks("/", bookmarks));
        QVERIFY(!lockedStore->addCategory(category));
        QVERIFY(!lockedStore->addBookmark(bookmark));
        QVERIFY(!lockedStore->removeCategory({"/Cat", "Cat", ""}));
        QVERIFY(!lockedStore->removeBookmark({"/x.bookmark.xml", "", {}, "", ""}));
        QVERIFY(!lockedStore->updateBookmark({"/x.bookmark.xml", "", {}, "", ""}));
        // Restored while the folder is still locked, so no store for that home is left once it can
        // be written again. The guard repeats both steps later without effect on the result, and
        // covers an early return.
        qputenv("HOME", oldHome);
        BookmarksDataProvider::resetInstance();
    }
    // Checked after the lock has ended: none of the failed calls may have left even the .QBrows
    // folder behind.
    QVERIFY(QDir(lockedHome).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    // A new instance is back in the test home, so later tests do not work in the locked one.
    QCOMPARE(store()->rootPath(), root());
}

LUMENHALL_TEST_MAIN(TestBookmarksDataProvider)
#include "tst_bookmarksdataprovider.moc"
