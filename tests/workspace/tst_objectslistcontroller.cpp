/*
 * Exercises an ObjectsListController as a shown widget: its menus, navigation, search, sorting,
 * views, map marks, object creation and transfer errors. A test fills a TreeFixture, wraps it in a
 * Pane that builds and loads the controller, acts on it, then reads the outcome from widgets,
 * signal spies or the fixture's storages. The fixture is declared before the pane because the
 * controller works on its storages and has to be destroyed first. Dialogs block the call that
 * opens them, so their answers are queued on a DialogAnswerer beforehand, in the order in which
 * the dialogs appear.
 */
#include "buttonwithvariants.h"
#include "dialoganswerer.h"
#include "googlewebsearchengine.h"
#include "menuaction.h"
#include "newobjectdialog.h"
#include "newobjectlinkselector.h"
#include "objectlinkselector.h"
#include "objectuidialogs.h"
#include "fileoperations.h"
#include "objectslistcontroller.h"
#include "singlefileoperationdialog.h"
#include "objectssearch.h"
#include "objectssort.h"
#include "recordingmapscontroller.h"
#include "searchlineedit.h"
#include "simplewebsearchengine.h"
#include "testhome.h"
#include "treefixture.h"
#include "virtualcategorydescrs.h"
#include "yandexwebsearchengine.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <QThread>

#include <atomic>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Catches every address handed to the system, so nothing is launched.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // QDesktopServices keeps one handler per scheme for the whole process and calls it by name
    // through the meta-object system. The string "open" therefore has to match the slot below; a
    // rename would still compile.
    UrlCatcher()
    {
        for (const QString &scheme : {QStringLiteral("file"), QStringLiteral("http"),
                                      QStringLiteral("https")})
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // The registration is process-wide, so it is taken back here and later tests get the default
    // handling again.
    ~UrlCatcher() override
    {
        for (const QString &scheme : {QStringLiteral("file"), QStringLiteral("http"),
                                      QStringLiteral("https")})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    // Addresses in the order they were opened. Comparing the whole list also catches a file that
    // is opened twice.
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// The module actions the main window hands the pane, with their masks.
struct ModuleActions
{
    // Held by value, while the settings take their addresses. This struct must therefore outlive
    // the controller built from them.
    MenuAction copyToBuffer{QStringLiteral("Copy to local buffer")};
    MenuAction showId{QStringLiteral("Show id")};
    MenuAction localFavourite{QStringLiteral("Add document to local favorites")};
    MenuAction syncFavourite{QStringLiteral("Add document to synchronized favorites")};
    MenuAction knowDb{QStringLiteral("Common category to/from knowledge database")};
    MenuAction paste{QStringLiteral("Paste from local buffer")};
    MenuAction localCatFavourite{QStringLiteral("Add category to local favorites")};
    MenuAction syncCatFavourite{QStringLiteral("Add category to synchronized favorites")};

    // The order matters twice: the expected menus list these entries in this order after the
    // built-in ones, and moduleActionsReachTheirSignals picks them by index. The masks decide for
    // which selections an entry appears. With two documents selected, for instance, copyToBuffer
    // with 41 stays in the menu while showId with 39 drops out, so changing a mask means changing
    // the rows of contextMenuFollowsSelection_data.
    void fill(ObjectsListControllerSettings &s)
    {
        s.documentActions = {{&copyToBuffer, 41}, {&showId, 39}, {&localFavourite, 1},
                             {&syncFavourite, 17}};
        s.categoryActions = {{&knowDb, 2}, {&paste, 2}, {&localCatFavourite, 2},
                             {&syncCatFavourite, 18}};
    }
};

// The pane over the shared storage set, shown in a window.
struct Pane
{
    // The defaults give an ordinary pane: -1 stands for no knowledge database, and there is no map
    // and no web search engine. The maps controller and the engines are passed on as plain
    // pointers, so the tests declare them before the pane.
    explicit Pane(TreeFixture &fx, qint64 knowDbId = -1, ObjectsViewMode mode = ObjectsSimpleTreeView,
                  OSMaps::IMapsController *maps = nullptr,
                  QList<IWebSearchEngine *> engines = {}, const QString &engineId = QString())
    {
        // A signal spy stores arguments as QVariant and needs the pointer type registered for
        // that. Doing it here covers spies made after the pane; repeating the registration for
        // each pane does no harm.
        qRegisterMetaType<MenuAction *>();
        // The names go into the fixture before its settings are taken and the controller is built
        // from them.
        fx.f.types.documentTypeNames = QStringList{"Plain", "Text", "Table"};
        fx.f.types.categoryTypeNames = QStringList{"Folder", "Album"};
        ObjectsListControllerSettings s;
        s.treeSettings = fx.settings();
        s.knowDbId = knowDbId;
        s.viewMode = mode;
        s.mapsController = maps;
        s.webSearchEngines = engines;
        s.webSearchEngineId = engineId;
        actions.fill(s);
        controller.reset(new ObjectsListController(s));
        // Loads what the fixture holds at this moment, which is why most tests add their objects
        // before constructing the pane. Objects added later have to arrive through storage
        // notifications, as syncModeStopsNotifications checks.
        controller->reloadObjectsList();
        controller->setSearchHistory({});
        widget = controller->mainWidget();
        widget->resize(600, 800);
        // A child widget counts as visible only when its ancestors are shown, so the visibility
        // checks in the toolbar test depend on this call.
        widget->show();
    }
    // Destroys the controller while the actions it was given still exist. The member order,
    // actions before controller, would lead to the same sequence.
    ~Pane() { controller.reset(); }

    // Finds the tree by object name at any depth below the main widget. The result is null if that
    // name changes, and the callers use it unchecked.
    QTreeWidget *documentsTree() const
    {
        return widget->findChild<QTreeWidget *>(QStringLiteral("ObjectsControllerDocumentsTree"));
    }
    // Replaces the selection with the items bearing these titles. Matching is by title and not by
    // id, so an object shown under two categories, or two objects of the same name, get all their
    // items selected.
    void select(const QStringList &titles)
    {
        QTreeWidget *tree = documentsTree();
        tree->clearSelection();
        for (const QString &title : titles) {
            // MatchRecursive is needed for nested items: "doc A" sits below "cat X" and would be
            // missed by a search of the top level.
            const QList<QTreeWidgetItem *> items =
                tree->findItems(title, Qt::MatchExactly | Qt::MatchRecursive);
            // A failed check returns from this helper only. The failure is recorded, but the
            // calling test goes on with whatever has been selected so far.
            QVERIFY2(!items.isEmpty(), qPrintable(title));
            for (QTreeWidgetItem *item : items)
                item->setSelected(true);
        }
    }
    // Asks the tree for the actions it would offer, so no menu has to be popped up. The texts keep
    // the menu's order.
    QStringList menuTexts() const
    {
        QStringList texts;
        for (QAction *action : controller->tree()->contextMenuActions())
            texts << action->text();
        return texts;
    }

    // Declared before the controller so that it is destroyed after it; the controller's settings
    // point into it.
    ModuleActions actions;
    std::unique_ptr<ObjectsListController> controller;
    // Obtained from the controller; Pane does not delete it.
    QWidget *widget = nullptr;
};

// Finds the button of a new-object dialog that creates the given type, by its dynamic property
// "typeId". Returns null if the dialog has none, which tests also use to check what is offered.
QPushButton *typeButton(QDialog *dialog, qint64 type)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        // An invalid QVariant converts to 0, so without the isValid() test a plain button such as
        // Cancel would pass for type 0.
        if (button->property("typeId").isValid() && button->property("typeId").toLongLong() == type)
            return button;
    }
    return nullptr;
}

// The whole text must match, including a mnemonic mark: "&Create file" would not be found as
// "Create file". Returns null if there is no such button.
QPushButton *buttonWithText(QDialog *dialog, const QString &text)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots in the order declared, initTestCase first. A slot ending in _data
// is no test itself; it supplies the rows for which its namesake is run. The class has no fields,
// so tests share no state through it and each one builds its own fixture.
class TestObjectsListController : public QObject
{
    Q_OBJECT

private slots:
    // The program registers the pickers' dialogs at start-up.
    void initTestCase() { registerObjectDialogs(); }
    void contextMenuFollowsSelection_data();
    void contextMenuFollowsSelection();
    void moduleActionsReachTheirSignals();

    void breadcrumbLinks_data();
    void breadcrumbLinks();
    void searchOneDocument();
    void toolbarAndSearchRowShowInThePane();
    void webSearch();
    void restoringSorts_data();
    void restoringSorts();
    void viewActions();
    void syncModeStopsNotifications();

    void positionedDocumentsBecomeMarks();
    void createObjectOnTheMap();
    void createObjectWithNothingOffered();
    void linkSelectorsReachThePane();
    void newDocumentTakesTheCurrentCategory();
    void removeFromCategory();
    void moveToCategoryAnsweredNo();

    void uploadAndDownloadFailures();
    void uploadFileWithoutRecord();

    void addFileCopiesWithProgress();
    void addFileAbortedOrFailedLeavesNoObject_data();
    void addFileAbortedOrFailedLeavesNoObject();
    void addFileRefusesWhatIsNoRegularFile_data();
    void addFileRefusesWhatIsNoRegularFile();
    void fileFromTemplate();
    void fileFromTemplateUnwritable();
};

// Each row names the selection, the kind of user and the knowledge database, then the complete
// menu expected. Order counts, and an entry too many fails just as a missing one does.
void TestObjectsListController::contextMenuFollowsSelection_data()
{
    // The type streamed into a row has to be exactly the column's type, hence qint64(-1) in the
    // rows instead of a bare int.
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<bool>("networkUser");
    QTest::addColumn<qint64>("knowDbId");
    QTest::addColumn<QStringList>("entries");

    // Compared with the network user's row below, four entries are absent: upload, download, "View
    // in browser" and the synchronized favorites.
    const QStringList oneDocLocal{"Delete object", "Remove from category", "Edit properties",
                                  "Open document in a new window", "Move to category",
                                  "Add to category", "Create copy", "Search this document",
                                  "Create child document", "Show in place", "Manage backups",
                                  "Copy to local buffer", "Show id",
                                  "Add document to local favorites"};
    QTest::newRow("nothing") << QStringList() << true << qint64(-1) << QStringList();
    QTest::newRow("one document, local user") << QStringList{"doc A"} << false << qint64(-1)
                                              << oneDocLocal;
    QTest::newRow("one document, network user")
        << QStringList{"doc A"} << true << qint64(-1)
        << QStringList{"Delete object", "Remove from category", "Edit properties",
                       "Open document in a new window", "Upload to server",
                       "Download from server", "Move to category", "Add to category",
                       "View in browser", "Create copy", "Search this document",
                       "Create child document", "Show in place", "Manage backups",
                       "Copy to local buffer", "Show id", "Add document to local favorites",
                       "Add document to synchronized favorites"};
    // Entries that make sense for a single object, such as "Edit properties" or "Create copy", go
    // away with a second document. Of the module actions just the copy to the local buffer
    // remains.
    QTest::newRow("two documents")
        << QStringList{"doc A", "doc B"} << true << qint64(-1)
        << QStringList{"Delete object", "Remove from category", "Upload to server",
                       "Download from server", "Move to category", "Add to category",
                       "Copy to local buffer"};
    QTest::newRow("one category, network user")
        << QStringList{"cat X"} << true << qint64(-1)
        << QStringList{"New object", "Delete object", "Edit properties", "Upload to server",
                       "Download from server", "View in browser",
                       "Common category to/from knowledge database", "Paste from local buffer",
                       "Add category to local favorites",
                       "Add category to synchronized favorites"};
    QTest::newRow("one category, local user")
        << QStringList{"cat X"} << false << qint64(-1)
        << QStringList{"New object", "Delete object", "Edit properties",
                       "Common category to/from knowledge database", "Paste from local buffer",
                       "Add category to local favorites"};
    // A mixed selection is left with what suits both kinds: no "Move to category", which is for
    // documents, no "New object", which is for categories, and no module action.
    QTest::newRow("document and category")
        << QStringList{"doc A", "cat X"} << true << qint64(-1)
        << QStringList{"Delete object", "Upload to server", "Download from server"};
    QTest::newRow("one file") << QStringList{"file F"} << true << qint64(-1)
                              << QStringList{"Delete object", "Edit properties",
                                             "Upload to server", "Download from server"};
    QTest::newRow("one file, local user") << QStringList{"file F"} << false << qint64(-1)
                                          << QStringList{"Delete object", "Edit properties"};
    // With knowDbId set to 5 the pane shows a knowledge database, and the entries that would edit,
    // move or delete a document disappear. The favorites go too, while copying and showing the id
    // stay.
    QTest::newRow("knowledge database, document")
        << QStringList{"doc A"} << true << qint64(5)
        << QStringList{"View in browser", "Search this document", "Copy to local buffer",
                       "Show id"};
    QTest::newRow("knowledge database, local user")
        << QStringList{"doc A"} << false << qint64(5)
        << QStringList{"Search this document", "Copy to local buffer", "Show id"};
}

// The tree is the same for all rows: two documents inside one category and a file added without
// one. What varies is the selection, the user and the database id.
void TestObjectsListController::contextMenuFollowsSelection()
{
    QFETCH(QStringList, selected);
    QFETCH(bool, networkUser);
    QFETCH(qint64, knowDbId);
    QFETCH(QStringList, entries);

    TreeFixture fx;
    QVERIFY(fx.f.isReady());
    const qint64 cat = fx.addCategory("cat X");
    fx.addDocument("doc A", {cat});
    fx.addDocument("doc B", {cat});
    fx.addFile("file F");
    Pane pane(fx, knowDbId);
    // Set on a finished pane, so the menu has to follow a change made after construction.
    pane.controller->setServerActionsVisible(networkUser);
    pane.select(selected);
    QCOMPARE(pane.menuTexts(), entries);
}

// The spies are created after the pane because its constructor registers MenuAction *. The signals
// are expected to carry the very object passed in through the settings, so the comparison is by
// address.
void TestObjectsListController::moduleActionsReachTheirSignals()
{
    TreeFixture fx;
    Pane pane(fx);
    QSignalSpy document(pane.controller.get(), &ObjectsListController::documentActionTriggered);
    QSignalSpy category(pane.controller.get(), &ObjectsListController::categoryActionTriggered);
    // Indexes follow the order in ModuleActions::fill: 1 is showId among the document actions, 2
    // is localCatFavourite among the category actions.
    pane.controller->documentModuleActions().at(1)->trigger();
    pane.controller->categoryModuleActions().at(2)->trigger();
    QCOMPARE(document.count(), 1);
    QCOMPARE(document.first().first().value<MenuAction *>(), &pane.actions.showId);
    QCOMPARE(category.first().first().value<MenuAction *>(), &pane.actions.localCatFavourite);
}

// The test's category gets its id only when the fixture is filled, so a row writes ID in the link
// and -2 as the target, and the test replaces both. The target 0 in the refused rows is never
// compared.
void TestObjectsListController::breadcrumbLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("followed");
    QTest::addColumn<qint64>("target"); // -2: the test's category
    QTest::newRow("root") << "cat://-1" << true << qint64(-1);
    QTest::newRow("category") << "cat://ID" << true << qint64(-2);
    // This row and "two numbers" consist of digits and minus signs alone and still form no number,
    // so checking the characters of a link is not enough to accept it.
    QTest::newRow("minus alone") << "cat://-" << false << qint64(0);
    QTest::newRow("two numbers") << "cat://1-2" << false << qint64(0);
    QTest::newRow("letters") << "cat://abc" << false << qint64(0);
    QTest::newRow("empty number") << "cat://" << false << qint64(0);
    QTest::newRow("other scheme") << "http://1" << false << qint64(0);
    // A leading number must not be enough either: "1x" is refused and not read as category 1.
    QTest::newRow("trailing text") << "cat://1x" << false << qint64(0);
}

// Starts inside the child category. A refused link then shows as staying there, and a followed one
// as a move to the parent or the root.
void TestObjectsListController::breadcrumbLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, followed);
    QFETCH(qint64, target);
    TreeFixture fx;
    const qint64 parent = fx.addCategory("parent");
    const qint64 child = fx.addCategory("child", parent);
    Pane pane(fx, -1, Objects2PanelView);
    pane.controller->setCurrentCategory(child);
    // The breadcrumb itself must produce links of the form that the click handler accepts below.
    QVERIFY(pane.controller->breadcrumbLabel()->text().contains(
        QStringLiteral("cat://%1").arg(parent)));

    // Changes the "category" row only, as no other link contains a capital ID.
    link.replace(QStringLiteral("ID"), QString::number(parent));
    pane.controller->onCategoryLabelLinkClicked(link);
    const qint64 expected = !followed ? child : target == -2 ? parent : target;
    QCOMPARE(pane.controller->currentCategoryId(), expected);
}

// Checks that the toolbar buttons and the search field are really placed inside the pane. A widget
// left without a parent would be a window of its own, so its window() would differ from the
// pane's.
void TestObjectsListController::toolbarAndSearchRowShowInThePane()
{
    TreeFixture fx;
    Pane pane(fx);
    QVERIFY(QTest::qWaitForWindowExposed(pane.widget));
    const QList<QPushButton *> buttons =
        pane.widget->findChildren<QPushButton *>(QStringLiteral("CommonsToolbarBtn"));
    QCOMPARE(buttons.size(), 2);
    for (QPushButton *button : buttons) {
        QCOMPARE(button->window(), pane.widget->window());
        QVERIFY(button->isVisible());
        // A button with neither icon nor text would be blank and could not be recognised.
        QVERIFY(!button->icon().isNull() || !button->text().isEmpty());
    }
    SearchLineEdit *search = pane.widget->findChild<SearchLineEdit *>();
    QVERIFY(search);
    QCOMPARE(search->window(), pane.widget->window());
    QVERIFY(search->isVisible());
}

// Showing one document works through the ordinary search: the controller writes a query for its
// id, and clearing the field brings the full tree back.
void TestObjectsListController::searchOneDocument()
{
    TreeFixture fx;
    const qint64 a = fx.addDocument("alpha");
    fx.addDocument("beta");
    Pane pane(fx);
    pane.controller->showDocInTree(a);
    // For an id of 12 the field would read "$docId=12". The visible field and the search object
    // are checked separately because one could change without the other.
    QCOMPARE(pane.controller->searchLine()->text(), QStringLiteral("$docId=%1").arg(a));
    QCOMPARE(pane.controller->search()->searchText(), QStringLiteral("$docId=%1").arg(a));
    QVERIFY(pane.controller->breadcrumbLabel()->text().startsWith(
        QStringLiteral("Search results; ")));
    QVERIFY(findItem(*pane.documentsTree(), "alpha"));
    QVERIFY(!findItem(*pane.documentsTree(), "beta"));

    // Calls the clear handler directly. The query, the filter on the tree and the prefix of the
    // breadcrumb must all go together.
    pane.controller->searchLine()->onClearClicked();
    QCOMPARE(pane.controller->search()->searchText(), QString());
    QVERIFY(findItem(*pane.documentsTree(), "beta"));
    QVERIFY(!pane.controller->breadcrumbLabel()->text().startsWith(
        QStringLiteral("Search results; ")));
}

// The three engines are locals declared before the pane, which keeps pointers to them. Their order
// in the list gives the indexes used further down: 0 is Yandex, 1 is Google, 2 is the external
// one.
void TestObjectsListController::webSearch()
{
    TreeFixture fx;
    YandexWebSearchEngine yandex;
    GoogleWebSearchEngine google;
    // The typed text takes the place of %q in this template, already percent-encoded.
    SimpleWebSearchEngine external(QStringLiteral("ext"), QStringLiteral("Ext"),
                                   QStringLiteral("https://find.example/?q=%q"), QString(),
                                   QPixmap(), nullptr);
    Pane pane(fx, -1, ObjectsSimpleTreeView, nullptr, {&yandex, &google, &external},
              QStringLiteral("google"));
    ButtonWithVariants *button = pane.controller->webSearchButton();
    QCOMPARE(pane.controller->webSearchActions().size(), 3);
    QCOMPARE(button->currentAction()->text(), QStringLiteral("Google"));
    QSignalSpy saved(pane.controller.get(), &ObjectsListController::saveWebSearchEngine);
    QSignalSpy opened(pane.controller.get(), &ObjectsListController::openWebUrl);

    // An empty field: the engine is remembered, nothing opens.
    QTest::mouseClick(button->mainButton(), Qt::LeftButton);
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.first().first().toString(), QStringLiteral("google"));
    QCOMPARE(opened.count(), 0);

    // The typed text is applied first, then searched for with "+" kept apart from spaces.
    pane.controller->searchLine()->setText(QStringLiteral("C++ a"));
    pane.controller->onWebSearchActionTriggered(pane.controller->webSearchActions().at(1));
    QCOMPARE(pane.controller->search()->searchText(), QStringLiteral("C++ a"));
    QCOMPARE(opened.count(), 1);
    // In a query a bare "+" is commonly read as a space, so it has to arrive as %2B. The engines
    // differ in the space: Google's address still has it as a plain space here, the external one
    // turns it into %20.
    QVERIFY(opened.last().first().toString().endsWith(QStringLiteral("q=C%2B%2B a")));
    pane.controller->onWebSearchActionTriggered(pane.controller->webSearchActions().at(2));
    QCOMPARE(opened.last().first().toString(), QStringLiteral("https://find.example/?q=C%2B%2B%20a"));
    QCOMPARE(saved.last().first().toString(), QStringLiteral("ext"));

    // An action of no engine is ignored.
    QAction stray;
    pane.controller->onWebSearchActionTriggered(&stray);
    // Three saves come from the click with an empty field and the two engine actions; the stray
    // action adds none.
    QCOMPARE(saved.count(), 3);
}

// The first two columns go into setSorting; the other three are the button's text and the mode and
// direction read back. The direction that comes out can differ from the one put in.
void TestObjectsListController::restoringSorts_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("sortMode");
    QTest::addColumn<bool>("inversed");
    QTest::newRow("name") << 1 << false << "name" << 1 << false;
    QTest::newRow("name inversed") << 1 << true << "name inversed" << 1 << true;
    // Goes in as not reversed and comes back as reversed: for dates, newest first is the inversed
    // order, and the button's text mentions no inversion. The "modified" row behaves the same way.
    QTest::newRow("created is always newest first") << 2 << false << "last created" << 2 << true;
    QTest::newRow("modified") << 3 << false << "last modified" << 3 << true;
    QTest::newRow("assigned date inversed") << 4 << true << "assigned date inversed" << 4 << true;
    // The requested reversal is dropped for priority: true goes in, false comes out.
    QTest::newRow("priority") << 5 << true << "priority" << 5 << false;
    // There is no button entry for mode 7, so the button shows "type". The mode itself is kept and
    // read back as 7, without the reversal.
    QTest::newRow("unknown shows type") << 7 << true << "type" << 7 << false;
}

void TestObjectsListController::restoringSorts()
{
    QFETCH(int, mode);
    QFETCH(bool, reversed);
    QFETCH(QString, shown);
    QFETCH(int, sortMode);
    QFETCH(bool, inversed);
    TreeFixture fx;
    Pane pane(fx);
    pane.controller->setSorting(mode, reversed);
    QCOMPARE(pane.controller->sortButton()->currentAction()->text(), shown);
    QCOMPARE(pane.controller->sortingOrder(), sortMode);
    QCOMPARE(pane.controller->isSortingReversed(), inversed);
}

// Separates a view chosen by the user, which is announced through viewChanged, from one set by
// code, which is not.
void TestObjectsListController::viewActions()
{
    TreeFixture fx;
    Pane pane(fx, -1, Objects2PanelView);
    QSignalSpy changed(pane.controller.get(), &ObjectsListController::viewChanged);
    QAction *list = pane.controller->action(QStringLiteral("list"));
    list->trigger();
    // The second trigger picks the view that is already active and must still be announced, giving
    // a count of 2.
    list->trigger();
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).first().value<ObjectsViewMode>(), ObjectsListView);
    QCOMPARE(pane.controller->tree()->viewMode(), ObjectsListView);
    QCOMPARE(pane.controller->viewButton()->currentAction(), list);
    // None of the button's actions stands for this mode, so its current action becomes null. The
    // count below stays at 2 because setViewMode emits nothing.
    pane.controller->setViewMode(ObjectsTreeView);
    QCOMPARE(pane.controller->viewButton()->currentAction(), nullptr);
    QCOMPARE(changed.count(), 2);
}

// While sync mode is on, additions to the storage do not reach the tree. Switching it off has to
// catch up on them and also restore the updates for later additions.
void TestObjectsListController::syncModeStopsNotifications()
{
    TreeFixture fx;
    Pane pane(fx);
    pane.controller->setSyncMode(true);
    fx.addDocument("while syncing");
    QVERIFY(!findItem(*pane.documentsTree(), "while syncing"));
    pane.controller->setSyncMode(false);
    QVERIFY(findItem(*pane.documentsTree(), "while syncing"));
    // Appears without an explicit reload, which shows that notifications are delivered again.
    fx.addDocument("afterwards");
    QVERIFY(findItem(*pane.documentsTree(), "afterwards"));
}

// Follows a document's position to the map: loading the pane creates a mark, the mark's menu leads
// back to the document, and reloading replaces the mark.
void TestObjectsListController::positionedDocumentsBecomeMarks()
{
    TreeFixture fx;
    // Built by hand because the position has to be set before the object is stored. The
    // comparisons with placed.id further down rely on addObject filling in the id.
    BaseDocumentDescr placed;
    placed.title = QStringLiteral("placed");
    placed.type = 1;
    placed.categories = {-1};
    // The flag says whether there is a position at all. Coordinates 0 and 0 are a valid place, so
    // they cannot serve as a sign for "none"; the document "nowhere" gets no mark.
    placed.geoPos.isSet = true;
    placed.geoPos.x = 0;
    placed.geoPos.y = 0;
    QVERIFY(fx.f.documents.addObject(placed));
    fx.addDocument("nowhere");
    RecordingMapsController maps;
    // Has to precede the pane, whose constructor loads the objects and thereby places the marks.
    maps.maxZoomValue = 1;
    Pane pane(fx, -1, ObjectsSimpleTreeView, &maps);

    // Three actions for marks and one for the map itself. In mapActions() the mark actions are at
    // 0 to 2 and the map action is at 3.
    QCOMPARE(maps.markMenuActions.size(), 3);
    QCOMPARE(maps.markMenuActions.first().first, -1);
    QCOMPARE(maps.mapMenuActions.size(), 1);
    QCOMPARE(maps.marks.size(), 1);
    const OSMaps::Mark mark = maps.marks.first();
    QCOMPARE(mark.iconName, QStringLiteral("info"));
    QCOMPARE(mark.type, 0);
    // Longitude 0, latitude 0 is the middle of the world: (256, 256) at zoom 1.
    QCOMPARE(mark.pos(1).x, qint64(256));
    // At zoom 1 the world measures 512 pixels each way, two tiles of 256, so its middle is at 256.
    QCOMPARE(mark.pos(1).y, qint64(256));
    // The controller keeps the way back from a mark's id to its document's id; the menu actions
    // below depend on it.
    QCOMPARE(pane.controller->markDocuments().value(mark.id), placed.id);

    QSignalSpy open(pane.controller.get(), &ObjectsListController::openObjectRequest);
    QSignalSpy remove(pane.controller.get(), &ObjectsListController::removeDocumentRequest);
    QSignalSpy edit(pane.controller.get(), &ObjectsListController::editDocumentAttributesRequest);
    const QList<QAction *> actions = pane.controller->mapActions();
    maps.emitMarkMenuAction(actions.at(0), mark.id);
    maps.emitMarkMenuAction(actions.at(1), mark.id);
    maps.emitMarkMenuAction(actions.at(2), mark.id);
    // This id belongs to no mark and must be ignored, so the count for opening stays at 1.
    maps.emitMarkMenuAction(actions.at(0), mark.id + 100);
    QCOMPARE(open.count(), 1);
    QCOMPARE(open.first().at(0).toLongLong(), placed.id);
    QCOMPARE(remove.count(), 1);
    QCOMPARE(edit.count(), 1);

    // Asking twice must give the same page and not build a second one. The map and its control
    // widget, both requested under the name "objlist", are placed inside it.
    QWidget *page = pane.controller->mapWidget();
    QCOMPARE(page, pane.controller->mapWidget());
    QCOMPARE(maps.controlWidget(QStringLiteral("objlist"))->parentWidget(), page);
    QCOMPARE(maps.mapWidget(QStringLiteral("objlist"))->parentWidget(), page);

    pane.controller->reloadObjectsList();
    QCOMPARE(maps.marks.size(), 1); // the old marks went before the new ones came
}

// The reverse of the mark test: a click on the map opens the new-object dialog, and the point
// clicked becomes the position of the new document.
void TestObjectsListController::createObjectOnTheMap()
{
    TreeFixture fx;
    RecordingMapsController maps;
    Pane pane(fx, -1, ObjectsSimpleTreeView, &maps);
    QList<BaseDocumentDescr> requested;
    // Plays the part of the signal's receiver. The description is passed by reference and the
    // connection is direct, so the id 77 written here is back in the controller as soon as the
    // signal returns.
    connect(pane.controller.get(), &ObjectsListController::createDocumentRequest, this,
            [&](BaseDocumentDescr &descr, BaseData *) {
                requested.append(descr);
                descr.id = 77;
            });
    QSignalSpy open(pane.controller.get(), &ObjectsListController::openObjectRequest);
    DialogAnswerer answerer;
    answerer.handle([](QDialog *dialog) {
        QVERIFY(!typeButton(dialog, 0) || typeButton(dialog, 7));
        // Files are not offered when the object is created from the map.
        QVERIFY(!buttonWithText(dialog, QStringLiteral("Create file")));
        typeButton(dialog, 7)->click();
    });
    // Pixel (256, 256) at zoom 1 is the middle of the 512-pixel world, so longitude and latitude
    // should both come out as 0. Index 3 is the action of the map, after the three for marks.
    maps.emitMapMenuAction(pane.controller->mapActions().at(3), OSMaps::GPixelPoint(256, 256), 1);
    QCOMPARE(answerer.unexpectedCount(), 0);
    QCOMPARE(requested.size(), 1);
    QCOMPARE(requested.first().type, qint64(7));
    QVERIFY(requested.first().geoPos.isSet);
    QCOMPARE(requested.first().geoPos.x, 0.0);
    // The latitude may carry a rounding error from the projection. QCOMPARE's fuzzy comparison is
    // relative and useless next to zero, so an absolute tolerance is used.
    QVERIFY(qAbs(requested.first().geoPos.y) < 1e-9);
    QCOMPARE(requested.first().geoPos.zoom, quint32(1));
    QCOMPARE(open.count(), 1);
    // The object opened afterwards must be the one whose id the handler returned.
    QCOMPARE(open.first().at(0).toLongLong(), qint64(77));
}

// With offer flags of 0 there is nothing to choose from, so no dialog may appear and both output
// arguments keep their values. 5 and 9 are arbitrary; they just make an overwrite visible.
void TestObjectsListController::createObjectWithNothingOffered()
{
    TreeFixture fx;
    Pane pane(fx);
    DialogAnswerer answerer;
    qint64 id = 5;
    ObjectType type = 9;
    pane.controller->createObject(id, type, 0);
    // Gives the event loop time, so that a dialog opened with a delay would be noticed too.
    QTest::qWait(50);
    QCOMPARE(answerer.seen().size(), 0);
    QCOMPARE(id, qint64(5));
    QCOMPARE(type, 9);
}

// forPane connects a selector's signals to the pane. Emitting them here shows that opening leads
// to openObjectRequest and that creating returns the new id to the selector.
void TestObjectsListController::linkSelectorsReachThePane()
{
    TreeFixture fx;
    const qint64 doc = fx.addDocument("doc");
    Pane pane(fx);
    QSignalSpy open(pane.controller.get(), &ObjectsListController::openObjectRequest);
    std::unique_ptr<ObjectLinkSelector> selector(ObjectLinkSelector::forPane(pane.controller.get()));
    emit selector->openDocument(doc);
    QCOMPARE(open.count(), 1);
    QCOMPARE(open.first().at(1).toLongLong(), qint64(-1));

    std::unique_ptr<NewObjectLinkSelector> creating(
        NewObjectLinkSelector::forPane(pane.controller.get()));
    connect(pane.controller.get(), &ObjectsListController::createDocumentRequest, this,
            [](BaseDocumentDescr &descr, BaseData *) { descr.id = 99; });
    DialogAnswerer answerer;
    answerer.handle([](QDialog *dialog) {
        // Only documents may be created through this selector, so the dialog must come without a
        // category box.
        QVERIFY(!static_cast<NewObjectDialog *>(dialog)->categoriesBox());
        QPushButton *button = typeButton(dialog, 1);
        QVERIFY(button);
        button->click();
    });
    qint64 id = -1;
    // The id is a reference argument of the signal: it goes in as -1 and holds 99 when emit
    // returns, which requires a direct connection all the way.
    emit creating->createDocument(id);
    QCOMPARE(answerer.unexpectedCount(), 0);
    QCOMPARE(id, qint64(99));
}

// Creates an object from three places, the root, a real category and a virtual one, and records
// which parent the controller proposes. The connected handlers only record and store nothing.
void TestObjectsListController::newDocumentTakesTheCurrentCategory()
{
    TreeFixture fx;
    const qint64 cat = fx.addCategory("cat");
    Pane pane(fx, -1, Objects2PanelView);
    QList<QList<qint64>> categories;
    QList<qint64> categoryParents;
    connect(pane.controller.get(), &ObjectsListController::createDocumentRequest, this,
            [&](BaseDocumentDescr &descr, BaseData *) { categories.append(descr.categories); });
    connect(pane.controller.get(), &ObjectsListController::createCategoryRequest, this,
            [&](BaseCategoryDescr &descr) { categoryParents.append(descr.parentId); });
    DialogAnswerer answerer;
    // One handler for each of the four createObject calls below, used up in the same order.
    for (int i = 0; i < 4; ++i)
        answerer.handle([i](QDialog *dialog) {
            // The fourth dialog offers categories only, the others documents only.
            auto *newObject = static_cast<NewObjectDialog *>(dialog);
            QWidget *box = i == 3 ? static_cast<QWidget *>(newObject->categoriesBox())
                                  : static_cast<QWidget *>(newObject->documentsBox());
            QVERIFY(box);
            QPushButton *button = box->findChild<QPushButton *>();
            QVERIFY(button);
            button->click();
        });
    qint64 id = -1;
    ObjectType type = 0;
    pane.controller->createObject(id, type, OfferDocumentTypes);
    pane.controller->setCurrentCategory(cat);
    pane.controller->createObject(id, type, OfferDocumentTypes);
    // A virtual category can be the current one, but it cannot be the parent of a new object.
    pane.controller->setCurrentCategory(LastOpenedCatDescr::Id);
    QCOMPARE(pane.controller->currentCategoryId(), LastOpenedCatDescr::Id);
    pane.controller->createObject(id, type, OfferDocumentTypes);
    pane.controller->createObject(id, type, OfferCategoryTypes);
    QCOMPARE(answerer.unexpectedCount(), 0);
    // One entry per document call: {-1} from the root, {cat} from the real category, and no
    // category at all from the virtual one. The category created there goes to the root, -1.
    QCOMPARE(categories, (QList<QList<qint64>>{{-1}, {cat}, {}}));
    QCOMPARE(categoryParents, (QList<qint64>{-1}));
    QCOMPARE(type, 2);
}

// The command removes from the current category, so that is set before the two documents are
// selected.
void TestObjectsListController::removeFromCategory()
{
    TreeFixture fx;
    const qint64 cat = fx.addCategory("cat");
    const qint64 other = fx.addCategory("other");
    const qint64 only = fx.addDocument("only here", {cat});
    const qint64 both = fx.addDocument("in both", {cat, other});
    Pane pane(fx, -1, ObjectsSimpleListView);
    pane.controller->setCurrentCategory(cat);
    pane.select({"only here", "in both"});
    pane.controller->onDelFromCatTriggered();
    // A document taken out of its last category falls back to the root, -1, and does not end up
    // without a place. One that is also elsewhere just loses this category.
    QCOMPARE(fx.document(only).categories, (QList<qint64>{-1}));
    QCOMPARE(fx.document(both).categories, (QList<qint64>{other}));
}

// Checks that declining the question leaves the document in its category.
void TestObjectsListController::moveToCategoryAnsweredNo()
{
    TreeFixture fx;
    const qint64 cat = fx.addCategory("cat");
    const qint64 doc = fx.addDocument("doc", {cat});
    Pane pane(fx);
    pane.select({"doc"});
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::No);
    pane.controller->onMoveToCategoryTriggered();
    // The title proves that the question was asked; otherwise an unchanged document could also
    // mean that the command did nothing at all.
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("Sure?"));
    QCOMPARE(fx.document(doc).categories, (QList<qint64>{cat}));
}

// First a download of two documents that fails on the server side, then an upload of a document
// that has no sync record. Both must be reported, and the failed download must not alter the local
// copy.
void TestObjectsListController::uploadAndDownloadFailures()
{
    TreeFixture fx;
    const SyncObject first = fx.f.pairedDocument("local one", QStringLiteral("server one"), "s1");
    const SyncObject second = fx.f.pairedDocument("local two", QStringLiteral("server two"), "s2");
    const qint64 unrecorded = fx.addDocument("no record");
    // Removes the record that ties the document to the server, while the document itself stays.
    QVERIFY(fx.f.documents.removeSyncObjectByLocalId(unrecorded));
    const BaseDocumentDescr before = fx.f.localDocument(first.localId);
    Pane pane(fx);
    pane.controller->setServerActionsVisible(true);
    const QString firstTitle = fx.document(first.localId).title;
    const QString secondTitle = fx.document(second.localId).title;

    // The service refuses every read: each object of the run is reported, the next one tried.
    fx.f.documentsServer.faults().failOn(MemoryServerStorage<BaseDocumentDescr>::GetObjectDescr,
                                         QStringLiteral("service said 500"));
    fx.f.documentsServer.faults().failOn(MemoryServerStorage<BaseDocumentDescr>::GetObjectData,
                                         QStringLiteral("service said 500"));
    pane.select({firstTitle, secondTitle});
    {
        // Confined to a block so that this answerer is gone before noRecord begins to answer
        // dialogs.
        DialogAnswerer answerer;
        answerer.pressButton(QMessageBox::Ok).pressButton(QMessageBox::Ok);
        pane.controller->onDownloadTriggered();
        QCOMPARE(answerer.unexpectedCount(), 0);
        // Two messages mean that the run went on to the second document after the first had
        // failed.
        QCOMPARE(answerer.seen().size(), 2);
        for (const DialogAnswerer::Seen &seen : answerer.seen()) {
            QCOMPARE(seen.title, QStringLiteral("Warning!"));
            QVERIFY2(seen.text.startsWith(QStringLiteral("Download error: ")),
                     qPrintable(seen.text));
        }
        // Title and content are both compared, as either could have been overwritten before the
        // error arrived.
        const BaseDocumentDescr after = fx.f.localDocument(first.localId);
        QCOMPARE(after.title, before.title);
        QCOMPARE(fx.f.localContent(first.localId), QByteArray("local one"));
        QCOMPARE(pane.controller->pages()->currentIndex(), 0);
    }

    // A document without a record is reported and not offered to the service.
    DialogAnswerer noRecord;
    noRecord.pressButton(QMessageBox::Ok);
    // The calls are counted before and after, so that calls made while preparing the fixture do
    // not matter.
    const int adds = fx.f.documentsServer.faults().calls(MemoryServerStorage<BaseDocumentDescr>::AddObject);
    pane.controller->uploadDocument(unrecorded);
    QCOMPARE(noRecord.seen().size(), 1);
    QVERIFY(noRecord.lastSeen().text.startsWith(QStringLiteral("Upload error: ")));
    QCOMPARE(fx.f.documentsServer.faults().calls(MemoryServerStorage<BaseDocumentDescr>::AddObject),
             adds);
}

// Differs from the document case above: for a file without a record the server is still contacted,
// though an error is reported as well.
void TestObjectsListController::uploadFileWithoutRecord()
{
    TreeFixture fx;
    const qint64 file = fx.addFile("lonely");
    QVERIFY(fx.f.files.removeSyncObjectByLocalId(file));
    Pane pane(fx);
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok).pressButton(QMessageBox::Ok);
    // An attempt may reach the server as an addition or as a change of the description, so both
    // kinds of call are added up.
    const int before = fx.f.filesServer.faults().calls(MemoryServerStorage<BaseFileDescr>::AddObject)
                       + fx.f.filesServer.faults().calls(MemoryServerStorage<BaseFileDescr>::SetObjectDescr);
    pane.controller->uploadFile(file);
    // One message is enough, though two answers are queued: the test does not fix how many dialogs
    // follow.
    QVERIFY(answerer.seen().size() >= 1);
    QVERIFY(answerer.seen().first().text.startsWith(QStringLiteral("Upload error: ")));
    const int after = fx.f.filesServer.faults().calls(MemoryServerStorage<BaseFileDescr>::AddObject)
                      + fx.f.filesServer.faults().calls(MemoryServerStorage<BaseFileDescr>::SetObjectDescr);
    QVERIFY(after > before); // attempted all the same
}

// Answers the new-object dialog by calling the handler of its button for adding a file. The cast
// is unchecked, so this has to be queued for that dialog. The path then comes from the callback
// given to setOpenFileChooser, and no system file dialog is needed.
static void chooseAddFile(QDialog *dialog)
{
    static_cast<NewObjectDialog *>(dialog)->onAddFileFromFSBtnClicked();
}

// The full way of adding a file: new-object dialog, copy dialog, properties dialog, and then the
// stored object with its content.
void TestObjectsListController::addFileCopiesWithProgress()
{
    TreeFixture fx;
    Pane pane(fx);
    QTemporaryDir source;
    const QString path = source.filePath(QStringLiteral("big.bin"));
    {
        // The inner block closes the file, which writes out the buffered bytes before the
        // controller reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(QByteArray(10 * 1024 * 1024, 'x')) == 10 * 1024 * 1024);
    }
    pane.controller->setOpenFileChooser([&](QWidget *) { return path; });
    DialogAnswerer answerer;
    // The handlers must match the order of the dialogs. The second one presses nothing: it waits
    // up to 20 seconds for the copy dialog to close by itself, and the waiting keeps events
    // running.
    answerer.handle(chooseAddFile)
        .handle([](QDialog *copy) { QTRY_VERIFY_WITH_TIMEOUT(!copy->isVisible(), 20000); })
        .handle([](QDialog *properties) { properties->accept(); });
    pane.controller->onAddObjectTriggered();
    QCOMPARE(answerer.unexpectedCount(), 0);
    // No handler is left over, so the copy dialog and the properties dialog really did appear.
    QCOMPARE(answerer.pending(), 0);
    QList<BaseFileDescr> files;
    QVERIFY(fx.f.files.getObjects(files));
    QCOMPARE(files.size(), 1);
    QCOMPARE(files.first().title, QStringLiteral("big.bin"));
    // The stored file has all 10485760 bytes, so the copy was complete.
    QCOMPARE(QFileInfo(fx.f.files.getFilePath(files.first())).size(), qint64(10 * 1024 * 1024));
}

void TestObjectsListController::addFileAbortedOrFailedLeavesNoObject_data()
{
    QTest::addColumn<bool>("abort");
    QTest::newRow("aborted") << true;
    QTest::newRow("target unwritable") << false;
}

// Both rows share the start and the expected end, an empty file storage. They differ in how the
// copy ends: by the abort button, or by an error when the target is written.
void TestObjectsListController::addFileAbortedOrFailedLeavesNoObject()
{
    QFETCH(bool, abort);
    TreeFixture fx;
    Pane pane(fx);
    QTemporaryDir source;
    const QString path = source.filePath(QStringLiteral("some.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("content");
    }
    // Aborted by the user while the worker is held before its first chunk; otherwise a target
    // in a missing folder.
    std::atomic<bool> held{false};
    // The two flags are a handshake between threads: the worker sets held once it waits, and the
    // test sets released to let it go on. Both are atomic because one thread writes while the
    // other reads.
    std::atomic<bool> released{false};
    if (abort) {
        // The observer is a static hook and so is not tied to this pane; it is cleared further
        // down.
        SingleFileOperationDialog::setWorkerObserver([&held, &released](FileOperations *operations) {
            QObject::connect(operations, &FileOperations::progress, operations,
                             [&held, &released](qint64, qint64 current) {
                                 // Of the progress reports, those with a position other than 0
                                 // pass through at once. The report at 0 blocks, and as the
                                 // connection is direct it does so in the thread that emits it,
                                 // which holds up the copying itself.
                                 if (current != 0)
                                     return;
                                 held = true;
                                 while (!released)
                                     QThread::msleep(5);
                             },
                             Qt::DirectConnection);
        });
    } else {
        // The folder missing/dir is never created, so the target file cannot be opened for
        // writing.
        fx.f.filesLocal.forcedFilePath = source.filePath(QStringLiteral("missing/dir/file"));
    }
    pane.controller->setOpenFileChooser([&](QWidget *) { return path; });
    DialogAnswerer answerer;
    answerer.handle(chooseAddFile);
    if (abort)
        answerer.handle([&held, &released](QDialog *copy) {
            auto *dialog = qobject_cast<SingleFileOperationDialog *>(copy);
            QVERIFY(dialog);
            // The worker has started and waits before its first chunk.
            QTRY_VERIFY(held.load());
            // The abort comes first and the release second. The file has just 7 bytes, so a worker
            // released earlier could finish before the click took effect.
            QTest::mouseClick(dialog->abortButton(), Qt::LeftButton);
            released = true;
        });
    else
        answerer.handle([](QDialog *copy) { QTRY_VERIFY(!copy->isVisible()); });
    pane.controller->onAddObjectTriggered();
    // Repeated for the case that the handler returned early from a failed check: a worker still
    // waiting would otherwise loop forever.
    released = true;
    // The hook's lambda refers to held and released, which end with this function, so it must not
    // stay installed for later copies.
    SingleFileOperationDialog::setWorkerObserver(nullptr);
    QCOMPARE(answerer.unexpectedCount(), 0);
    QList<BaseFileDescr> files;
    QVERIFY(fx.f.files.getObjects(files));
    QCOMPARE(files.size(), 0);
}

void TestObjectsListController::addFileRefusesWhatIsNoRegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << "folder";
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("missing") << "missing";
    // Matches no branch in the test, so the path stays empty, like that of a file choice that was
    // cancelled.
    QTest::newRow("nothing chosen") << "";
}

// Only the new-object dialog gets an answer. A path that is no regular file has to be refused
// before a copy or properties dialog opens, since either would count as unexpected.
void TestObjectsListController::addFileRefusesWhatIsNoRegularFile()
{
    QFETCH(QString, kind);
    TreeFixture fx;
    Pane pane(fx);
    QTemporaryDir dir;
    QString path;
    if (kind == QLatin1String("folder")) {
        path = dir.filePath(QStringLiteral("folder"));
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("fifo")) {
        path = dir.filePath(QStringLiteral("fifo"));
        // Opening a FIFO for reading blocks until somebody writes to it, so the kind of file has
        // to be checked before it is opened.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("missing")) {
        path = dir.filePath(QStringLiteral("missing.txt"));
    }
    pane.controller->setOpenFileChooser([&](QWidget *) { return path; });
    DialogAnswerer answerer;
    answerer.handle(chooseAddFile);
    pane.controller->onAddObjectTriggered();
    // Leaves time for a late dialog, which would then show up in unexpectedCount().
    QTest::qWait(50);
    QCOMPARE(answerer.unexpectedCount(), 0);
    QList<BaseFileDescr> files;
    QVERIFY(fx.f.files.getObjects(files));
    QCOMPARE(files.size(), 0);
}

// Puts one template into the Templates folder of the home directory. It can be called repeatedly:
// mkpath accepts an existing folder, and opening with WriteOnly empties the file first. The text
// is the one that fileFromTemplate compares with.
static void prepareTemplates()
{
    QDir home(QDir::homePath());
    home.mkpath(QStringLiteral("Templates"));
    QFile file(home.filePath(QStringLiteral("Templates/Note.txt")));
    file.open(QIODevice::WriteOnly);
    file.write("template text");
}

// Picks the first entry, which has to be Note.txt for the content check in fileFromTemplate to
// hold.
static void chooseFirstTemplate(QDialog *dialog)
{
    auto *list = dialog->findChild<QListWidget *>();
    QVERIFY(list && list->count() > 0);
    // The slot is looked up by its name at run time. After a rename this would still compile and
    // merely return false with a warning.
    QMetaObject::invokeMethod(dialog, "onListItemDClicked", Q_ARG(QListWidgetItem *, list->item(0)));
}

// Passes through three dialogs: new object, list of templates, properties. The stored file must
// then have the template's text and be opened.
void TestObjectsListController::fileFromTemplate()
{
    prepareTemplates();
    TreeFixture fx;
    Pane pane(fx);
    UrlCatcher urls;
    DialogAnswerer answerer;
    answerer.handle([](QDialog *d) { static_cast<NewObjectDialog *>(d)->onCreateFileBtnClicked(); })
        .handle(chooseFirstTemplate)
        .handle([](QDialog *properties) { properties->accept(); });
    pane.controller->onAddObjectTriggered();
    QCOMPARE(answerer.unexpectedCount(), 0);
    QList<BaseFileDescr> files;
    QVERIFY(fx.f.files.getObjects(files));
    QCOMPARE(files.size(), 1);
    const QString path = fx.f.files.getFilePath(files.first());
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("template text"));
    // Exactly one address is expected, that of the stored file and not of the template it came
    // from.
    QCOMPARE(urls.opened, (QList<QUrl>{QUrl::fromLocalFile(path)}));
}

// The same steps as in fileFromTemplate, but the new file cannot be written. No object may remain
// in the storage and nothing may be opened.
void TestObjectsListController::fileFromTemplateUnwritable()
{
    prepareTemplates();
    TreeFixture fx;
    QTemporaryDir dir;
    // Sends the new file into a folder that does not exist, so writing it fails while the template
    // itself can be read.
    fx.f.filesLocal.forcedFilePath = dir.filePath(QStringLiteral("missing/dir/file"));
    Pane pane(fx);
    UrlCatcher urls;
    DialogAnswerer answerer;
    answerer.handle([](QDialog *d) { static_cast<NewObjectDialog *>(d)->onCreateFileBtnClicked(); })
        .handle(chooseFirstTemplate)
        .handle([](QDialog *properties) { properties->accept(); });
    pane.controller->onAddObjectTriggered();
    QCOMPARE(answerer.unexpectedCount(), 0);
    QList<BaseFileDescr> files;
    QVERIFY(fx.f.files.getObjects(files));
    QCOMPARE(files.size(), 0);
    QVERIFY(urls.opened.isEmpty());
}

// The two Q_OBJECT classes are defined in a .cpp file, so their generated meta-object code has to
// be included here, after the definitions; without it the program would not link.
LUMENHALL_TEST_MAIN(TestObjectsListController)
#include "tst_objectslistcontroller.moc"
