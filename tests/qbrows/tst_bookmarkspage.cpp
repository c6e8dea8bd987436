/*
 * Exercises the bookmarks page and its dialogs through real widget events, then checks both what
 * the widgets show and what the store wrote to disk. Most tests fill the store first, open the
 * page over it, queue a handler on the answerer and only then press the button that brings up a
 * dialog. The free helpers at the top find, click and type, or read the files independently of the
 * store, so a wrong file can't be hidden by the code that wrote it. Page and answerer are members
 * and last for one test. The store and the translator are process-wide, so they are reset before
 * every test.
 */
#include "addbookmarkdialog.h"
#include "addcategorydialog.h"
#include "addurltobookmarksdialog.h"
#include "bookmarksdataprovider.h"
#include "bookmarkswidget.h"
#include "browserpages.h"
#include "browserparams.h"
#include "dialoganswerer.h"
#include "qbrowstranslator.h"
#include "readonlypath.h"
#include "simpleelementhistory.h"
#include "testhome.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

using namespace QBrows;

namespace {

// The value attributes of a bookmark file, read with a parser of the test's own.
QMap<QString, QString> fileValues(const QString &path)
{
    // Keyed by element name, so a repeated name keeps its last value, and elements without a value
    // attribute are left out.
    QMap<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement
            && reader.attributes().hasAttribute("value"))
            values.insert(reader.name().toString(), reader.attributes().value("value").toString());
    }
    // A malformed file gives an empty map, as an unopenable one does. The callers' comparisons
    // then fail instead of passing on the part read before the error.
    return reader.hasError() ? QMap<QString, QString>() : values;
}

// Every bookmark file below the store's root, by its path there.
QStringList bookmarkFiles()
{
    // Cutting the root's length off leaves paths with a leading slash, such as /Work/Projects/
    // followed by the file name. The patterns and prefixes in the tests rely on that form. The
    // list is sorted because QDirIterator promises no order.
    const QString root = BookmarksDataProvider::defaultRootPath();
    QStringList files;
    QDirIterator it(root, {"*.bookmark.xml"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next().mid(root.size()));
    files.sort();
    return files;
}

// Describes the state below the store's root as path, size and modification time per entry,
// folders and hidden files included. Two equal snapshots show that nothing was added, removed or
// rewritten between them. The time is there to catch a rewrite that leaves the size as it was.
QStringList snapshot()
{
    QStringList entries;
    QDirIterator it(BookmarksDataProvider::defaultRootPath(),
                    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        entries.append(it.filePath() + " " + QString::number(it.fileInfo().size()) + " "
                       + QString::number(it.fileInfo().lastModified().toMSecsSinceEpoch()));
    }
    entries.sort();
    return entries;
}

// Only top-level items count here, and sorting makes the comparison independent of the order the
// tree shows.
QStringList itemTexts(QTreeWidget *tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts.append(tree->topLevelItem(i)->text(0));
    texts.sort();
    return texts;
}

// Searches the first column at all depths and gives null when nothing matches. With equal texts
// the first match wins, so the titles in fillStore are all different.
QTreeWidgetItem *findItem(QTreeWidget *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> found =
        tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// A failed QVERIFY returns from this helper only. The calling test is marked as failed but runs
// on, so its next lines still execute.
void clickItem(QTreeWidget *tree, QTreeWidgetItem *item, bool twice = false)
{
    QVERIFY(item);
    tree->scrollToItem(item);
    // visualItemRect is in viewport coordinates, which is why the events go to the viewport and
    // not to the tree. The scroll has to come first, or the centre could lie outside the visible
    // area.
    const QPoint centre = tree->visualItemRect(item).center();
    if (twice)
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    else
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

// Clears before typing because the edit dialog opens with text in its fields and key clicks would
// add to it. An empty text therefore just leaves the field empty.
void typeInto(QWidget *edit, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(edit))
        line->clear();
    else if (auto *rich = qobject_cast<QTextEdit *>(edit))
        rich->clear();
    QTest::keyClicks(edit, text);
}

// Fills the next bookmark dialog and presses one of its buttons.
DialogAnswerer::Handler fillBookmark(const QString &title, const QString &address,
                                     const QString &tags, const QString &description,
                                     bool ok = true)
{
    // Captures by value: the handler runs after this function has returned, so references to its
    // parameters would dangle.
    return [=](QDialog *dialog) {
        auto *form = qobject_cast<AddBookmarkDialog *>(dialog);
        // A dialog of another type is rejected so that it doesn't stay open. The test then fails
        // on its own comparisons.
        if (!form) {
            dialog->reject();
            return;
        }
        typeInto(form->titleEdit(), title);
        typeInto(form->addressEdit(), address);
        typeInto(form->tagsEdit(), tags);
        typeInto(form->descriptionEdit(), description);
        // Fields are typed in before Cancel too, so a cancelled dialog has had something to lose.
        QTest::mouseClick(ok ? form->okButton() : form->cancelButton(), Qt::LeftButton);
    };
}

// The counterpart of fillBookmark for the category dialog, with the same handling of a wrong
// dialog type and the same late call.
DialogAnswerer::Handler fillCategory(const QString &title, const QString &description,
                                     bool ok = true)
{
    return [=](QDialog *dialog) {
        auto *form = qobject_cast<AddCategoryDialog *>(dialog);
        if (!form) {
            dialog->reject();
            return;
        }
        typeInto(form->titleEdit(), title);
        typeInto(form->descriptionEdit(), description);
        QTest::mouseClick(ok ? form->okButton() : form->cancelButton(), Qt::LeftButton);
    };
}

} // namespace

// The bookmarks page and its three dialogs offscreen over the real store in a temporary home,
// driven with mouse clicks and typing.
class TestBookmarksPage : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls initTestCase once, and init and cleanup around every test function and each row
    // of its data. A slot ending in _data supplies the rows for the slot of the same name.
    void initTestCase();
    void init();
    void cleanup();

    void registryMakesThePage();
    void openedOnTheRoot();
    void goToAddress_data();
    void goToAddress();
    void clickingShowsDescriptionsAndDoubleClickOpens();
    void addBookmarkSplitsTags();
    void emptyFieldsKeepTheDialogOpen_data();
    void emptyFieldsKeepTheDialogOpen();
    void cancelWritesNothing();
    void addAndDeleteCategories();
    void deleteBookmark();
    void editBookmark();
    void addUrlDialogChoosesTheCategory_data();
    void addUrlDialogChoosesTheCategory();
    void addUrlDialogAddsCategories();
    void textsAreTranslated();
    void readOnlyHomeShowsAnEmptyTree();

private:
    void fillStore();
    BookmarksWidget *openPage();

    // Owns the page that openPage hands out as a plain pointer, so tests must not delete it.
    std::unique_ptr<BookmarksWidget> m_page;
    // Made anew for each test, so the counts of seen dialogs start at zero.
    std::unique_ptr<DialogAnswerer> m_answerer;
};

// Has to run before registryMakesThePage, which asks for a page by its scheme alone.
void TestBookmarksPage::initTestCase()
{
    registerBuiltInPages();
}

// The store instance is dropped along with the folder, so the next call to instance() doesn't
// carry over categories from an earlier test. The translator is reset because textsAreTranslated
// changes its locale.
void TestBookmarksPage::init()
{
    BookmarksDataProvider::resetInstance();
    QDir(QDir::homePath() + "/.QBrows").removeRecursively();
    QBrowsTranslator::instance()->reset();
    m_answerer.reset(new DialogAnswerer);
}

// The page goes first, while the answerer still exists. Checking the count here applies it to
// every test without each one having to ask.
void TestBookmarksPage::cleanup()
{
    m_page.reset();
    if (m_answerer)
        QCOMPARE(m_answerer->unexpectedCount(), 0);
    m_answerer.reset();
}

// Leaves Top in the root and Inner in /Work/Projects, while Work and Home hold no bookmarks of
// their own. That makes two bookmark files, the number later counts start from.
void TestBookmarksPage::fillStore()
{
    BookmarksDataProvider *store = BookmarksDataProvider::instance();
    BookmarkCategory work{"/", "Work", "work things"};
    BookmarkCategory projects{"/Work", "Projects", "current projects"};
    BookmarkCategory home{"/", "Home", ""};
    // Work must be added before Projects, whose parent path is /Work. The && chain keeps that
    // order and stops at the first failure.
    QVERIFY(store->addCategory(work) && store->addCategory(projects) && store->addCategory(home));
    Bookmark top{"/", "Top", {"a", "b"}, "http://127.0.0.1/top", "top description"};
    Bookmark inner{"/Work/Projects", "Inner", {"x"}, "http://127.0.0.1/inner", "inner one"};
    QVERIFY(store->addBookmark(top) && store->addBookmark(inner));
}

// Gives null if the window is never exposed, so callers check the result before using it. Tests
// that need content call fillStore first, since they expect the page to show it right after
// opening.
BookmarksWidget *TestBookmarksPage::openPage()
{
    BrowserParams params;
    m_page.reset(new BookmarksWidget(params, "bookmarks"));
    m_page->resize(800, 600);
    m_page->show();
    // Clicks are aimed at item and button positions, which are only dependable once the window is
    // up and laid out.
    if (!QTest::qWaitForWindowExposed(m_page.get()))
        return nullptr;
    return m_page.get();
}

void TestBookmarksPage::registryMakesThePage()
{
    BrowserParams params;
    QString address = "bookmarks:///";
    QString scheme;
    QCOMPARE(params.classifyAddress(address, scheme), Custom);
    QCOMPARE(scheme, QString("bookmarks"));
    // The unique_ptr takes ownership, as no parent is passed. The cast on the next line also fails
    // for a null page, which protects the call to name().
    std::unique_ptr<ICustomWidget> page(params.customWidgets.createWidget(scheme, nullptr));
    QVERIFY(qobject_cast<BookmarksWidget *>(page.get()));
    QCOMPARE(page->name(), QString("bookmarks"));
}

void TestBookmarksPage::openedOnTheRoot()
{
    fillStore();
    BookmarksWidget *page = openPage();
    QVERIFY(page);
    // The spies start after the page has opened, so they record only what goToAddress causes. The
    // page is already on the root then, yet last() needs at least one entry: going to the current
    // address must still signal.
    QSignalSpy urls(page, &ICustomWidget::urlChanged);
    QSignalSpy titles(page, &ICustomWidget::titleChanged);
    page->goToAddress("bookmarks:///");

    // Three slashes come back as one: the page reports addresses in a single normalized form.
    QCOMPARE(page->address(), QString("bookmarks:/"));
    QCOMPARE(page->title(), QString("/"));
    QCOMPARE(urls.last().first().toString(), QString("bookmarks:/"));
    QCOMPARE(titles.last().first().toString(), QString("/"));
    QTreeWidget *tree = page->categoriesTree();
    QCOMPARE(tree->topLevelItemCount(), 1);
    QCOMPARE(page->rootItem()->text(0), QString("/"));
    QCOMPARE(tree->selectedItems(), QList<QTreeWidgetItem *>{page->rootItem()});
    QTreeWidgetItem *projects = findItem(tree, "Projects");
    QVERIFY(projects);
    // The store was given only the path /Work for this category. The tree has to turn that into a
    // real parent item, and both levels start expanded.
    QCOMPARE(projects->parent()->text(0), QString("Work"));
    QVERIFY(projects->parent()->isExpanded() && page->rootItem()->isExpanded());
    QCOMPARE(itemTexts(page->bookmarksTree()), QStringList{"Top"});
    // The tags sit in column 1 of the item although the tree has one column, as checked below.
    // QTreeWidgetItem keeps data for columns that aren't shown.
    QCOMPARE(page->bookmarksTree()->topLevelItem(0)->text(1), QString("a, b"));
    QVERIFY(page->bookmarksTree()->isHeaderHidden());
    QCOMPARE(page->bookmarksTree()->columnCount(), 1);
    QCOMPARE(page->descriptionEdit()->toPlainText(), QString("/"));
    QVERIFY(page->descriptionEdit()->isReadOnly());
    QCOMPARE(page->history()->current(), QString("bookmarks:/"));
    // Reopening the root must not add a second history entry, or Back would lead to the same
    // place.
    QVERIFY(!page->history()->canGoBack());
}

// In the first-level row the bookmarks are empty because Work holds only a category, while the
// move itself succeeds. Projects at the top is missing since it exists only below Work, so a match
// by name alone would be wrong. The climbing row shows that two dots are refused and not resolved
// to the root.
void TestBookmarksPage::goToAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("category");   // empty: nothing changes
    QTest::addColumn<QString>("bookmarks");
    QTest::newRow("nested") << "bookmarks:/Work/Projects" << "/Work/Projects" << "Inner";
    QTest::newRow("doubled slashes") << "bookmarks://Work//Projects/" << "/Work/Projects" << "Inner";
    QTest::newRow("first level") << "bookmarks:/Work" << "/Work" << "";
    QTest::newRow("missing category") << "bookmarks:/Work/Missing" << "" << "";
    QTest::newRow("missing at the top") << "bookmarks:/Projects" << "" << "";
    QTest::newRow("climbing") << "bookmarks:/Work/.." << "" << "";
    QTest::newRow("other page") << "settings:/Work" << "" << "";
    QTest::newRow("no slash") << "bookmarks:Work" << "" << "";
}

void TestBookmarksPage::goToAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, category);
    fillStore();
    BookmarksWidget *page = openPage();
    QVERIFY(page);
    QSignalSpy urls(page, &ICustomWidget::urlChanged);
    page->goToAddress(address);
    // A refused address must leave address and list as they were and send no signal at all.
    if (category.isEmpty()) {
        QCOMPARE(urls.count(), 0);
        QCOMPARE(page->address(), QString("bookmarks:/"));
        QCOMPARE(itemTexts(page->bookmarksTree()), QStringList{"Top"});
        return;
    }
    QCOMPARE(page->address(), "bookmarks:" + category);
    QCOMPARE(page->title(), category);
    QCOMPARE(urls.last().first().toString(), "bookmarks:" + category);
    QFETCH(QString, bookmarks);
    QCOMPARE(itemTexts(page->bookmarksTree()).join(','), bookmarks);
    QCOMPARE(page->history()->current(), "bookmarks:" + category);
    // Exactly one entry: the root the page opened on. This is what Back goes to.
    QCOMPARE(page->history()->backList(), QStringList{"bookmarks:/"});
    // Back returns to the root category.
    page->goBack();
    QCOMPARE(page->address(), QString("bookmarks:/"));
}

void TestBookmarksPage::clickingShowsDescriptionsAndDoubleClickOpens()
{
    fillStore();
    BookmarksWidget *page = openPage();
    QVERIFY(page);
    clickItem(page->categoriesTree(), findItem(page->categoriesTree(), "Projects"));
    QCOMPARE(page->address(), QString("bookmarks:/Work/Projects"));
    QCOMPARE(page->descriptionEdit()->toPlainText(), QString("current projects"));
    QTreeWidgetItem *inner = findItem(page->bookmarksTree(), "Inner");
    clickItem(page->bookmarksTree(), inner);
    QCOMPARE(page->descriptionEdit()->toPlainText(), QString("inner one"));

    // Created after the single clicks, so the counts belong to the double click alone. A single
    // click on a bookmark shows its description, and only the double click asks for a tab.
    QSignalSpy urls(page, &ICustomWidget::urlChanged);
    QSignalSpy tabs(page, &ICustomWidget::openTab);
    clickItem(page->bookmarksTree(), inner, true);
    QCOMPARE(tabs.count(), 1);
    QCOMPARE(tabs.first().first().toString(), QString("http://127.0.0.1/inner"));
    QCOMPARE(urls.last().first().toString(), QString("http://127.0.0.1/inner"));
}

void TestBookmarksPage::addBookmarkSplitsTags()
{
    fillStore();
    BookmarksWidget *page = openPage();
    QVERIFY(page);
    clickItem(page->categoriesTree(), findItem(page->categoriesTree(), "Work"));
    // Queued before the click that opens the dialog, so that an answer is waiting when it appears.
    // The tag text splits at the commas into "news", "", " tech" and "". The empty parts are
    // dropped and the space before tech is kept.
    m_answerer->handle(fillBookmark("News", "http://127.0.0.1/news", "news,, tech,", "daily"));
    QTest::mouseClick(page->buttonOf(page->newBookmarkAction()), Qt::LeftButton);
    QVERIFY(m_answerer->waitUntilAnswered());
    QCOMPARE(m_answerer->lastSeen().title, QString("Add link to bookmarks"));

    QCOMPARE(itemTexts(page->bookmarksTree()), QStringList{"News"});
    // The two spaces are right: one belongs to the ", " that joins tags in the list, the other to
    // the tag " tech". The file joins the same two tags with "||" and so holds "news|| tech".
    QCOMPARE(page->bookmarksTree()->topLevelItem(0)->text(1), QString("news,  tech"));
    const QStringList files = bookmarkFiles();
    // The name part admits no slash, so only files directly in Work match. This also leaves out
    // the two files from fillStore.
    QStringList inWork = files.filter(QRegularExpression("^/Work/[a-z0-9]{64}\\.bookmark\\.xml$"));
    QCOMPARE(inWork.size(), 1);
    const QMap<QString, QString> values =
        fileValues(BookmarksDataProvider::defaultRootPath() + inWork.first());
    QCOMPARE(values.value("title"), QString("News"));
    QCOMPARE(values.value("url"), QString("http://127.0.0.1/news"));
    QCOMPARE(values.value("tags"), QString("news|| tech"));
    QCOMPARE(values.value("description"), QString("daily"));
}

// Each row leaves one of the two required fields empty and fills the other, so either one alone
// has to trigger the warning.
void TestBookmarksPage::emptyFieldsKeepTheDialogOpen_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("address");
    QTest::newRow("no title") << "" << "http://127.0.0.1/";
    QTest::newRow("no address") << "T" << "";
}

void TestBookmarksPage::emptyFieldsKeepTheDialogOpen()
{
    QFETCH(QString, title);
    QFETCH(QString, address);
    fillStore();
    BookmarksWidget *page = openPage();
    QVERIFY(page);
    const QStringList before = snapshot();
    bool stayedOpen = false;
    // Capturing by reference works here because the test waits for the answers before its locals
    // go away.
    m_answerer->handle([&](QDialog *dialog) {
        fillBookmark(title, address, "t", "d")(dialog);   // presses Ok: the warning answers
        // Has to be read before Cancel is pressed below, which closes the dialog for good.
        stayedOpen = dialog->isVisible() && dialog->result() != QDialog::Accepted;
        QTest::mouseClick(static_cast<AddBookmarkDialog *>(dialog)->cancelButton(), Qt::LeftButton);
    });
    m_answerer->pressButton(QMessageBox::Ok);
    QTest::mouseClick(page->buttonOf(page->newBookmarkAction()), Qt::LeftButton);
    QVERIFY(m_answerer->waitUntilAnswered());
    QVERIFY(stayedOpen);
    // The bookmark dialog is entry 0 and the warning it raised is entry 1.
    QCOMPARE(m_answerer->seen().size(), 2);
    QCOMPARE(m_answerer->seen().at(1).title, QString("Invalid title or address"));
    QCOMPARE(m_answerer->seen().at(1).text, QString("title and address can't be empty"));
    QCOMPARE(snapshot(), before);

    // The category dialog's own warning.
    AddCategoryDialog categoryDialog;
    m_answerer->pressButton(QMessageBox::Ok);
    categoryDialog.show();
    QTest::mouseClick(categoryDialog.okButton(), Qt::LeftButton);
    QVERIFY(m_answerer->waitUntilAnswered());
    QCOMPARE(m_answerer->lastSeen().title, QString("Invalid title"));
    QCOMPARE(m_answerer->lastSeen().text, QString("title can't be empty"));
    // A QDialog's result starts out as 0, which equals Rejected, so the result alone can't tell an
    // open dialog from a cancelled one. Visibility settles it.
    QVERIFY(categoryDialog.isVisible());
    QCOMPARE(categoryDialog.result(), int(QDialog::Rejected));
}

void TestBookmarksPage::cancelWritesNothing()
{
    fillStore();
    BookmarksWidget *page = openPage();
    QVERIFY(page);
    // A category and a bookmark are selected first because the edit button needs a bookmark to
    // work on.
    clickItem(page->categoriesTree(), findItem(page->categoriesTree(), "Projects"));
    clickItem(page->bookmarksTree(), findItem(page->bookmarksTree(), "Inner"));
    const QStringList before = snapshot();
    m_answerer->handle(fillBookmark("T", "http://127.0.0.1/t", "a", "d", false));
    QTest::mouseClick(page->buttonOf(page->newBookmarkAction()), Qt::LeftButton);
    m_answerer->handle(fillCategory("C", "d", false));
    QTest::mouseClick(page->buttonOf(page->newCategoryAction()), Qt::LeftButton);
    m_answerer->handle(fillBookmark("Changed", "http://127.0.0.1/c", "c", "c", false));
    QTest::mouseClick(page->buttonOf(page->editBookmarkAction()), Qt::LeftButton);
    QVERIFY(m_answerer->waitUntilAnswered());
    // One dialog each for new bookmark, new category and edit. Without this count the snapshot
    // would also match if a button had opened nothing.
    QCOMPARE(m_answerer->seen().size(), 3);
    QCOMPARE(snapshot(), before);
    QCOMPARE(itemTexts(page->bookmarksTree()), QStringList{"Inner"});
}

void TestBookmarksPage::addAndDeleteCategories()
{
    fillStore();
    BookmarksWidget *page = openPage();
    QVERIFY(page);
    clickItem(page->categoriesTree(), findItem(page->categoriesTree(), "Home"));
    // Only the part after the slash becomes the name: "x/Garden" under Home has to give the folder
    // /Home/Garden.
    m_answerer->handle(fillCategory("x/Garden", "green"));
    QTest::mouseClick(page->buttonOf(page->newCategoryAction()), Qt::LeftButton);
    QVERIFY(m_answerer->waitUntilAnswered());
    QCOMPARE(m_answerer->lastSeen().title, QString("Add category"));
    const QString root = BookmarksDataProvider::defaultRootPath();
    QVERIFY(QFileInfo(root + "/Home/Garden").isDir());
    QTreeWidgetItem *garden = findItem(page->categoriesTree(), "Garden");
    QVERIFY(garden);
    QCOMPARE(garden->parent()->text(0), QString("Home"));
    // Adding moves the selection from Home back to the root, so the next step has to select its
    // category again.
    QCOMPARE(page->categoriesTree()->selectedItems(), QList<QTreeWidgetItem *>{page->rootItem()});

    // Deleting asks nothing and takes the branch with it.
    clickItem(page->categoriesTree(), findItem(page->categoriesTree(), "Work"));
    QTest::mouseClick(page->buttonOf(page->deleteCategoryAction()), Qt::LeftButton);
    // Still the one dialog from adding Garden, so the deletion raised no question.
    QCOMPARE(m_answerer->seen().size(), 1);
    QVERIFY(!QFileInfo::exists(root + "/Work"));
    QVERIFY(!findItem(page->categoriesTree(), "Projects"));
    QCOMPARE(page->categoriesTree()->selectedItems(), QList<QTreeWidgetItem *>{page->rootItem()});
    QCOMPARE(page->address(), QString("bookmarks:/"));
    // Of the two files, Inner's went with /Work/Projects and Top's remains in the root.
    QCOMPARE(bookmarkFiles().size(), 1);

    // The root stays.
    QTest::mouseClick(page->buttonOf(page->deleteCategoryAction()), Qt::LeftButton);
    QVERIFY(QFileInfo(root).isDir());
    QCOMPARE(bookmarkFiles().size(), 1);
}

void TestBookmarksPage::deleteBookmark()
{
    fillStore();
    BookmarksWidget *page = openPage();
    QVERIFY(page);
    // Nothing selected in the bookmark list: nothing goes.
    page->deleteBookmarkAction()->trigger();
    QCOMPARE(bookmarkFiles().size(), 2);
    clickItem(page->bookmarksTree(), findItem(page->bookmarksTree(), "Top"));
    QTest::mouseClick(page->buttonOf(page->deleteBookmarkAction()), Qt::LeftButton);
    QCOMPARE(page->bookmarksTree()->topLevelItemCount(), 0);
    QCOMPARE(bookmarkFiles().size(), 1);
    // The file left must be Inner's, which shows that the selected bookmark was removed and not
    // just some bookmark.
    QVERIFY(bookmarkFiles().first().startsWith("/Work/Projects/"));
}

void TestBookmarksPage::editBookmark()
{
    fillStore();
    BookmarksWidget *page = openPage();
    QVERIFY(page);
    QTreeWidgetItem *top = findItem(page->bookmarksTree(), "Top");
    clickItem(page->bookmarksTree(), top);

    QStringList prefilled;
    // The fields are recorded before fillBookmark clears and retypes them. Calling the handler it
    // returns directly with this dialog reuses the same typing and click.
    m_answerer->handle([&](QDialog *dialog) {
        auto *form = static_cast<AddBookmarkDialog *>(dialog);
        prefilled << form->title() << form->address() << form->tags() << form->description();
        fillBookmark("Top changed", "http://127.0.0.1/changed", "p,q", "new text")(dialog);
    });
    QTest::mouseClick(page->buttonOf(page->editBookmarkAction()), Qt::LeftButton);
    QVERIFY(m_answerer->waitUntilAnswered());
    // Tags take three forms: "a,b" in the dialog, "a, b" in the list and "a||b" in the file. After
    // the edit the same holds for p and q.
    QCOMPARE(prefilled,
             (QStringList{"Top", "http://127.0.0.1/top", "a,b", "top description"}));
    QCOMPARE(m_answerer->lastSeen().parent.data(), static_cast<QWidget *>(page));
    // The pointer was taken before the edit, so the page has to update this item in place.
    // Rebuilding the list would leave it dangling, here and in the second edit below.
    QCOMPARE(top->text(0), QString("Top changed"));
    QCOMPARE(top->text(1), QString("p, q"));
    QCOMPARE(page->descriptionEdit()->toPlainText(), QString("new text"));
    // Matches files directly in the root only. Finding exactly one means that the edited bookmark
    // took the place of the old one and didn't end up beside it.
    const QStringList files = bookmarkFiles().filter(QRegularExpression("^/[a-z0-9]+\\.bookmark"));
    QCOMPARE(files.size(), 1);
    const QMap<QString, QString> values =
        fileValues(BookmarksDataProvider::defaultRootPath() + files.first());
    QCOMPARE(values.value("title"), QString("Top changed"));
    QCOMPARE(values.value("url"), QString("http://127.0.0.1/changed"));
    QCOMPARE(values.value("tags"), QString("p||q"));

    // Edited again, the dialog shows what the first edit stored.
    m_answerer->handle([&](QDialog *dialog) {
        // The list still holds the four values from the first edit and must be emptied before it
        // is used again.
        prefilled.clear();
        auto *form = static_cast<AddBookmarkDialog *>(dialog);
        prefilled << form->title() << form->tags();
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    });
    clickItem(page->bookmarksTree(), top);
    page->editBookmarkAction()->trigger();
    QVERIFY(m_answerer->waitUntilAnswered());
    QCOMPARE(prefilled, (QStringList{"Top changed", "p,q"}));
}

// An empty choice means no click at all, which must give the same folder as clicking the root. The
// folders end in a slash so that the test can cut them off and look at the bare file name.
void TestBookmarksPage::addUrlDialogChoosesTheCategory_data()
{
    QTest::addColumn<QString>("choose");
    QTest::addColumn<QString>("folder");
    QTest::newRow("no choice") << "" << "/";
    QTest::newRow("root chosen") << "/" << "/";
    QTest::newRow("nested") << "Projects" << "/Work/Projects/";
}

void TestBookmarksPage::addUrlDialogChoosesTheCategory()
{
    QFETCH(QString, choose);
    QFETCH(QString, folder);
    fillStore();
    const QStringList before = bookmarkFiles();
    AddUrlToBookmarksDialog dialog("http://127.0.0.1/current");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QString("Add bookmark"));
    // Qt::Dialog includes the Qt::Window bit, so its absence shows that the form is embedded as a
    // child and isn't a window of its own.
    QVERIFY(!(dialog.bookmarkForm()->windowFlags() & Qt::Window));
    QCOMPARE(dialog.bookmarkForm()->address(), QString("http://127.0.0.1/current"));
    QVERIFY(findItem(dialog.categoriesTree(), "Projects"));
    QCOMPARE(dialog.categoriesTree()->selectedItems(), QList<QTreeWidgetItem *>{dialog.rootItem()});
    if (!choose.isEmpty())
        clickItem(dialog.categoriesTree(), findItem(dialog.categoriesTree(), choose));
    typeInto(dialog.bookmarkForm()->titleEdit(), "Current");
    typeInto(dialog.bookmarkForm()->tagsEdit(), "one,two");
    QTest::mouseClick(dialog.bookmarkForm()->okButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());

    // The new file's name isn't known beforehand, so it is found by taking the earlier files out
    // of the current list.
    QStringList added = bookmarkFiles();
    for (const QString &file : before)
        added.removeOne(file);
    QCOMPARE(added.size(), 1);
    // Every path starts with "/", so for the root rows the prefix proves nothing. The check for a
    // further slash is what rules out a subfolder.
    QVERIFY2(added.first().startsWith(folder) && !added.first().mid(folder.size()).contains('/'),
             qPrintable(added.first()));
    const QMap<QString, QString> values =
        fileValues(BookmarksDataProvider::defaultRootPath() + added.first());
    QCOMPARE(values.value("title"), QString("Current"));
    QCOMPARE(values.value("url"), QString("http://127.0.0.1/current"));
    QCOMPARE(values.value("tags"), QString("one||two"));

    // Cancel, and an empty title, store nothing.
    AddUrlToBookmarksDialog other("http://127.0.0.1/other");
    other.show();
    // Ok is pressed on a form with an address but no title. The queued button press closes the
    // warning, and the dialog has to stay open until Cancel.
    m_answerer->pressButton(QMessageBox::Ok);
    QTest::mouseClick(other.bookmarkForm()->okButton(), Qt::LeftButton);
    QVERIFY(m_answerer->waitUntilAnswered());
    QVERIFY(other.isVisible());
    QTest::mouseClick(other.bookmarkForm()->cancelButton(), Qt::LeftButton);
    QCOMPARE(other.result(), int(QDialog::Rejected));
    QVERIFY(!other.isVisible());
    // Two files from fillStore plus the one stored by the first dialog make three.
    QCOMPARE(bookmarkFiles().size(), before.size() + 1);
}

void TestBookmarksPage::addUrlDialogAddsCategories()
{
    fillStore();
    AddUrlToBookmarksDialog dialog("http://127.0.0.1/current");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // With this policy Qt builds the context menu from the widget's own actions, so the list
    // checked next is the whole menu.
    QCOMPARE(dialog.categoriesTree()->contextMenuPolicy(), Qt::ActionsContextMenu);
    QCOMPARE(dialog.categoriesTree()->actions(), QList<QAction *>{dialog.newCategoryAction()});
    clickItem(dialog.categoriesTree(), findItem(dialog.categoriesTree(), "Work"));
    // An empty description is accepted; only the title is required.
    m_answerer->handle(fillCategory("Later", ""));
    dialog.newCategoryAction()->trigger();
    QVERIFY(m_answerer->waitUntilAnswered());
    QVERIFY(QFileInfo(BookmarksDataProvider::defaultRootPath() + "/Work/Later").isDir());
    QTreeWidgetItem *later = findItem(dialog.categoriesTree(), "Later");
    QVERIFY(later);
    QCOMPARE(later->parent()->text(0), QString("Work"));
}

void TestBookmarksPage::textsAreTranslated()
{
    // Set before the page is made, so these checks cover the texts given at construction. Later
    // changes of language are tested at the end.
    QBrowsTranslator::instance()->setLocale(QLocale(QLocale::Russian));
    BookmarksWidget *page = openPage();
    QVERIFY(page);
    QCOMPARE(page->newBookmarkAction()->text(), QString::fromUtf8("Новая закладка"));
    QCOMPARE(page->buttonOf(page->editBookmarkAction())->toolTip(),
             QString::fromUtf8("Изменить закладку"));
    QStringList labels;
    for (QLabel *label : page->findChildren<QLabel *>("QBrowsBookmarksLabel"))
        labels << label->text();
    // findChildren order depends on how the page is put together, so the labels are sorted and
    // compared as a set.
    labels.sort();
    QCOMPARE(labels, (QStringList{QString::fromUtf8("Закладки"), QString::fromUtf8("Категории"),
                                  QString::fromUtf8("Описание")}));
    AddBookmarkDialog bookmarkDialog;
    QCOMPARE(bookmarkDialog.windowTitle(), QString::fromUtf8("Добавить ссылку в закладки"));
    AddCategoryDialog categoryDialog;
    QCOMPARE(categoryDialog.windowTitle(), QString::fromUtf8("Добавить категорию"));
    AddUrlToBookmarksDialog urlDialog("http://127.0.0.1/");
    QCOMPARE(urlDialog.windowTitle(), QString::fromUtf8("Добавить закладку"));

    // For German the expected texts are the English ones. sendEvent delivers at once, so the
    // widgets, which were made under Russian, must have replaced their texts by the time it
    // returns.
    QBrowsTranslator::instance()->setLocale(QLocale(QLocale::German));
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(page, &change);
    QCOMPARE(page->newBookmarkAction()->text(), QString("New bookmark"));
    QApplication::sendEvent(&bookmarkDialog, &change);
    QCOMPARE(bookmarkDialog.windowTitle(), QString("Add link to bookmarks"));
}

void TestBookmarksPage::readOnlyHomeShowsAnEmptyTree()
{
    const QString lockedHome = QDir::homePath() + "/lockedhome";
    QVERIFY(QDir().mkpath(lockedHome));
    const QByteArray oldHome = qgetenv("HOME");
    // Restores HOME on every way out, including a skip or a failed check, and drops the store so
    // that later tests don't keep using the locked folder.
    struct HomeGuard
    {
        QByteArray home;
        ~HomeGuard()
        {
            qputenv("HOME", home);
            BookmarksDataProvider::resetInstance();
        }
    } guard{oldHome};
    // Declared after the guard and therefore destroyed before it. The folder must already exist at
    // this point, since nothing can be created in it afterwards.
    ReadOnlyPath locked(lockedHome);
    // Permissions don't hold back every user, root for instance, so the test is skipped where the
    // lock has no effect.
    if (!locked.isActive())
        QSKIP("can't make the folder read-only here");
    qputenv("HOME", QFile::encodeName(lockedHome));
    // Needed after changing HOME: an instance made earlier could still hold the old home's path
    // and contents.
    BookmarksDataProvider::resetInstance();
    BookmarksWidget *page = openPage();
    QVERIFY(page);
    QCOMPARE(page->categoriesTree()->topLevelItemCount(), 1);
    QCOMPARE(page->rootItem()->childCount(), 0);
    QCOMPARE(page->bookmarksTree()->topLevelItemCount(), 0);
    m_answerer->handle(fillBookmark("T", "http://127.0.0.1/t", "", ""));
    QTest::mouseClick(page->buttonOf(page->newBookmarkAction()), Qt::LeftButton);
    QVERIFY(m_answerer->waitUntilAnswered());
    // The dialog was filled in validly and accepted, but nothing could be written, so the list
    // must not show a bookmark that isn't stored.
    QCOMPARE(page->bookmarksTree()->topLevelItemCount(), 0);
    // The page has to go before the guard resets the store at the end of the scope; cleanup would
    // come too late for that.
    m_page.reset();
}

// The class with Q_OBJECT is defined in a .cpp, so the moc output is included after it, where the
// full definition is known.
LUMENHALL_TEST_MAIN(TestBookmarksPage)
#include "tst_bookmarkspage.moc"
