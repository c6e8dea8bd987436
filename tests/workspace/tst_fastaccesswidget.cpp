// The favourites panel offscreen over real SQLite storages and managers and the real current
// user (a network user signed in through the fake sign-in service, a local user, an
// external-folder user and nobody): the favourites files, drops from the objects tree and from
// the lists, the synchronised favourites, the last created documents, the context menus and
// the signals.

#include "../auth/authuifixture.h"
#include "customlistwidget.h"
#include "dialoganswerer.h"
#include "fastaccesswidget.h"
#include "managersfixture.h"
#include "objectssort.h"
#include "objectstree.h"
#include "readonlypath.h"
#include "testhome.h"
#include "zadeeditortranslator.h"

#include <QAction>
#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QDragEnterEvent>
#include <QDrag>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// The kinds differ in where the favourites files lie and in whether synchronised lists exist: a
// network user has them, the other three don't.
enum UserKind { Nobody, LocalUser, ExternalUser, NetworkUser };

using Ids = QList<qint64>;

// One record of the drag data the lists put out: a row, a tile text and the value that should hold
// the id. Records can be joined with +, which is how the tests build drags of several tiles.
QByteArray modelRecord(int row, const QVariant &userData)
{
    return CustomListWidget::encodeItemData(row, QStringLiteral("tile"), userData);
}

// Writes the count apart from the ids, so that the two can disagree. The layout is 4 bytes of
// count and 8 bytes for an id: a count of -5 with the ids 3 and 1 still makes 20 bytes.
QByteArray treePayloadWithCount(qint32 count, const Ids &ids)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << count;
    for (qint64 id : ids)
        stream << id;
    return bytes;
}

} // namespace

Q_DECLARE_METATYPE(UserKind)

class TestFastAccessWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void parseIds_data();
    void parseIds();
    void formatIdsWritesTheBareList();
    void filesAreReadFromTheUserFolder();
    void unreadableFileLeavesTheOtherOne();
    void missingObjectsAreSkippedButKept();
    void addingTwiceShowsTwiceAndRemovesOne();
    void failedSaveWarnsAndKeepsTheStoredFiles();

    void dropFromTreeThenReorderByDrag();
    void dropOntoItselfOrEmptySpace();
    void dropOfAnObjectsTreeMouseDrag();
    void droppedIds_data();
    void droppedIds();
    void hostileDropAddsNothingBad();

    void syncDropMarksTheDescriptor();
    void refusedDescriptorWriteSkipsThatId();
    void syncRemoveUnmarks();
    void userKindsBringAndRemoveSyncTabs();

    void lastCreatedShowsTheFortyNewest();
    void lastCreatedFollowsCreationAndDeletion();
    void changesRefillTheItems();
    void deletedFavoriteLeavesTheFile();
    void picturesComeFromPreviewOrTypeIcon();

    void menuEntries_data();
    void menuEntries();
    void noCurrentItemOpensNoMenu();
    void menuSignals_data();
    void menuSignals();
    void deleteAsksAndFollowsTheManager_data();
    void deleteAsksAndFollowsTheManager();
    void manageBackupsOpensTheDialog();
    void doubleClicksOpen();
    void createButtonEmitsItsType();
    void languageChangeRetitles();

private:
    bool logIn(UserKind kind);
    // The returned pointer is a convenience; m_w keeps the panel until the next makeWidget() or
    // cleanup().
    FastAccessWidget *makeWidget();
    // Gives the new id, or -1 when a write fails. A negative minutesAgo leaves the creation time
    // alone.
    qint64 addDocument(const QString &title, qint64 type = 1, int minutesAgo = -1);
    qint64 addCategory(const QString &title);
    void markSync(qint64 documentId);
    // Asks for the folder at each call, so after another sign-in the same name means another
    // user's file. The name is appended as it is, so userDir() has to end with a separator.
    QString userFile(const QString &name) const { return ZADEAuth::instance().userDir() + name; }
    QByteArray fileContent(const QString &name) const;
    void writeUserFile(const QString &name, const QByteArray &content);
    QStringList titles(FastAccessWidget::List which) const;
    void settle();
    QPoint centerOf(FastAccessWidget::List which, qint64 id);
    void drop(FastAccessWidget::List which, const QByteArray &format, const QByteArray &data,
              const QPoint &pos);
    // Makes the item current and asks for its menu; the chooser picks the entry by text.
    QStringList runMenu(FastAccessWidget::List which, qint64 id, const QString &entry);

    // The panel holds pointers into m_f, so it comes last of the three here and goes first, both
    // in cleanup() and when the object itself is destroyed.
    std::unique_ptr<AuthUiFixture> m_auth;
    std::unique_ptr<ManagersFixture> m_f;
    std::unique_ptr<FastAccessWidget> m_w;
    // One moment for the whole test, so that ages given to addDocument() compare exactly, however
    // long the setup takes.
    QDateTime m_now;
};

void TestFastAccessWidget::init()
{
    // Several tests look up menu entries and titles by their English text, so the language has to
    // be back at its start whatever ran before.
    ZADEEditorTranslator::instance()->reset();
    m_auth = std::make_unique<AuthUiFixture>(false);
    m_f = std::make_unique<ManagersFixture>();
    QVERIFY(m_f->isReady());
    m_now = QDateTime::currentDateTime();
}

void TestFastAccessWidget::cleanup()
{
    // From user to used: the panel points to the managers, so it can't outlive them, and the
    // sign-in fixture goes last.
    m_w.reset();
    m_f.reset();
    m_auth.reset();
    ZADEEditorTranslator::instance()->reset();
}

// Signs in the given kind and reports whether that kind is now the current one. It doesn't tell an
// existing panel: after a switch, the test calls updateSyncFavorites() itself. A kind may be
// signed in repeatedly within one test, which is what the fallbacks below are for.
bool TestFastAccessWidget::logIn(UserKind kind)
{
    ZADEAuth &auth = ZADEAuth::instance();
    switch (kind) {
    case Nobody:
        // For Nobody, success means that no one is signed in afterwards.
        auth.logout();
        return !auth.isAuthorized();
    case LocalUser:
        // Tries to sign in first and creates the user just when that fails. Creating first would
        // be refused the second time a test signs in the same name.
        return (auth.loginLocalUser("bob", "pass1234", false, false)
                || (auth.createLocalUser("bob", "pass1234", false)
                    && auth.loginLocalUser("bob", "pass1234", false, false)))
            && auth.isLocalUserAuthorized();
    case ExternalUser: {
        const QString folder = m_auth->newFolder("external");
        // The settings file marks a folder that already belongs to an external user; it is then
        // signed in without being created again.
        if (!QFile::exists(folder + "/user.settings") && !auth.createExternalUser(folder, "Stick"))
            return false;
        return auth.loginExternalUser(QDir(folder).absolutePath())
            && auth.isExternalUserAuthorized();
    }
    case NetworkUser:
        // Goes to the address of the fixture's own sign-in service, so no outside network is
        // needed.
        return auth.loginNetworkUserChecked(m_auth->host, "ann@example.org", "secret", false, false)
            && auth.isNetworkUserAuthorized();
    }
    return false;
}

// Builds the panel for whoever is signed in at that moment. Tests sign in and write the favourites
// files before this call; those that do it later have to call updateSyncFavorites() again to have
// them read.
FastAccessWidget *TestFastAccessWidget::makeWidget()
{
    m_w.reset(new FastAccessWidget(
        StoragesSet(&m_f->documents, &m_f->categories, &m_f->files, nullptr, &m_f->types)));
    // Reads the current user's favourites and adds or removes the synchronised lists to suit the
    // kind of user.
    m_w->updateSyncFavorites();
    // Large enough for a few tiles to fit in one row with free space under it, which the drops
    // into empty space rely on.
    m_w->resize(900, 700);
    m_w->show();
    settle();
    return m_w.get();
}

qint64 TestFastAccessWidget::addDocument(const QString &title, qint64 type, int minutesAgo)
{
    // The description ends up as the tile's tooltip, so it is made different from the title.
    BaseDocumentDescr d;
    d.title = title;
    d.type = type;
    d.description = title + " described";
    if (!m_f->documents.addObject(d))
        return -1;
    // Zero counts as an age: the document was made at m_now. A negative value alone skips the
    // rewrite.
    if (minutesAgo >= 0) {
        // Straight into the storage: the panel sees it as if it had been made then.
        d.realCreatedAt = m_now.addSecs(-60 * minutesAgo);
        // Bypasses the manager, so no change signal goes out. Documents given an age therefore
        // belong before makeWidget(), when the panel reads the storage afresh.
        if (!m_f->documentsSql.setObjectDescr(d))
            return -1;
    }
    return d.id;
}

qint64 TestFastAccessWidget::addCategory(const QString &title)
{
    BaseCategoryDescr d;
    d.title = title;
    return m_f->categories.addObject(d) ? d.id : -1;
}

// A "favorites" entry in the descriptor's extra attributes is what puts an object into the
// synchronised lists. The stored descriptor is read first so that nothing else in it changes, and
// the write goes through the manager so that an open panel hears of it.
void TestFastAccessWidget::markSync(qint64 documentId)
{
    BaseDocumentDescr d = m_f->localDocument(documentId);
    d.moreAttribs.insert("favorites", true);
    QVERIFY(m_f->documents.setObjectDescr(d));
}

QByteArray TestFastAccessWidget::fileContent(const QString &name) const
{
    QFile file(userFile(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// The user's folder may not exist yet, hence mkpath. Opening for writing cuts the old content, so
// the file holds exactly the bytes given.
void TestFastAccessWidget::writeUserFile(const QString &name, const QByteArray &content)
{
    QDir().mkpath(ZADEAuth::instance().userDir());
    QFile file(userFile(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Texts in the order shown. A list that doesn't exist gives the same empty result as one without
// tiles, so where the difference matters a test has to ask list() too.
QStringList TestFastAccessWidget::titles(FastAccessWidget::List which) const
{
    QStringList texts;
    if (CustomListWidget *list = m_w->list(which)) {
        for (CustomListWidgetItem *item : list->items())
            texts << item->text();
    }
    return texts;
}

// The second round picks up work that the first one left behind, such as the layout of tiles just
// added.
void TestFastAccessWidget::settle()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

QPoint TestFastAccessWidget::centerOf(FastAccessWidget::List which, qint64 id)
{
    // The tiles of a reload take their places on the next layout pass.
    settle();
    CustomListWidgetItem *item = m_w->item(which, id);
    // Tile coordinates are mapped to the list, since drop() sends its events there. Without a tile
    // for the id the point is (-1, -1), outside the list.
    return item ? item->mapTo(m_w->list(which), item->rect().center()) : QPoint(-1, -1);
}

// Plays a drag from outside: an enter event and then the drop, both sent straight to the list,
// with no real drag loop. The list has to accept both, even if the data then turns out to hold no
// usable id. What came of the drop is for the caller to check.
void TestFastAccessWidget::drop(FastAccessWidget::List which, const QByteArray &format,
                                const QByteArray &data, const QPoint &pos)
{
    settle();
    QWidget *list = m_w->list(which);
    QVERIFY(list);
    QMimeData mime;
    mime.setData(QString::fromLatin1(format), data);
    QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    // The flag is cleared first, so if it is set afterwards the list itself has set it.
    enter.ignore();
    QApplication::sendEvent(list, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(pos, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                       Qt::NoModifier);
    dropped.ignore();
    QApplication::sendEvent(list, &dropped);
    QVERIFY(dropped.isAccepted());
    settle();
}

// Returns the entries offered, in menu order, so one helper serves both for reading a menu and for
// choosing from it. If there is no tile for the id it gives "<no item>", which matches no expected
// list.
QStringList TestFastAccessWidget::runMenu(FastAccessWidget::List which, qint64 id,
                                          const QString &entry)
{
    QStringList shown;
    settle();
    CustomListWidgetItem *item = m_w->item(which, id);
    if (!item)
        return {"<no item>"};
    // The menu is about the current item and not the point passed with the signal, so the tile has
    // to be clicked first.
    QTest::mouseClick(item, Qt::RightButton);
    // Stands in for showing the menu, which would wait for the user. It refers to this call's
    // variables and is therefore good just until the function returns; the next use of a menu
    // needs a chooser of its own, as installed here each time.
    m_w->setMenuExec([&](QMenu *menu, const QPoint &) -> QAction * {
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            shown << action->text();
            // Compared by the whole text. If nothing matches, as with an empty entry, the chooser
            // returns null and the menu ends without a choice.
            if (action->text() == entry)
                chosen = action;
        }
        return chosen;
    });
    // The chooser runs inside this emit, so the entries are complete when it returns.
    emit m_w->list(which)->customContextMenuRequested(QPoint(5, 5));
    return shown;
}

// ---- files ---------------------------------------------------------------------------------

void TestFastAccessWidget::parseIds_data()
{
    // A rule runs through the rows: a part between commas that isn't a clean 64-bit decimal number
    // is dropped by itself, and its neighbours are kept.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Ids>("ids");
    QTest::newRow("empty") << QByteArray() << Ids{};
    QTest::newRow("three") << QByteArray("17,5,12034") << Ids{17, 5, 12034};
    QTest::newRow("junk between commas") << QByteArray(",,5,,x,7,") << Ids{5, 7};
    // One leading sign is allowed, so "+4" gives 4; two signs make the part invalid.
    QTest::newRow("signs") << QByteArray("-3,+4,--5,+-6") << Ids{-3, 4};
    // Blanks, tabs and line ends around a number are trimmed, but "1 0" has one inside and is
    // dropped, giving neither 10 nor 1.
    QTest::newRow("blanks around") << QByteArray(" 8 ,\t9\n, ,1 0") << Ids{8, 9};
    QTest::newRow("64-bit limits") << QByteArray("9223372036854775807,-9223372036854775808")
                                   << Ids{std::numeric_limits<qint64>::max(),
                                          std::numeric_limits<qint64>::min()};
    // The first number is one above the largest signed 64-bit value. It is dropped instead of
    // being wrapped or held at the limit, and the 1 after it is still read.
    QTest::newRow("beyond 64 bits") << QByteArray("9223372036854775808,1,99999999999999999999999")
                                    << Ids{1};
    // Hexadecimal, exponent and decimal-point forms don't count as ids, and "12a" isn't cut down
    // to 12.
    QTest::newRow("not decimal") << QByteArray("0x10,1e3,2.0,12a,3") << Ids{3};
    // The literal is in two pieces because a hex escape takes in as many hex digits as follow:
    // written together, the 17 would become part of the last escape.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF" "17,5") << Ids{17, 5};
    // The length 5 is given because the text has a zero byte in the middle, where a plain C string
    // would end. The part holding it is dropped, leaving 4 and 6.
    QTest::newRow("zero bytes") << QByteArray("4,\0,6", 5) << Ids{4, 6};
    // Bytes that aren't valid UTF-8 spoil the part they stand in and not the whole file.
    QTest::newRow("not UTF-8") << QByteArray("\xFF\xFE,2") << Ids{2};
}

void TestFastAccessWidget::parseIds()
{
    QFETCH(QByteArray, content);
    QFETCH(Ids, ids);
    QCOMPARE(FastAccessWidget::parseIds(content), ids);
}

void TestFastAccessWidget::formatIdsWritesTheBareList()
{
    QCOMPARE(FastAccessWidget::formatIds({17, 5, 12034}), QByteArray("17,5,12034"));
    QCOMPARE(FastAccessWidget::formatIds({}), QByteArray());
    QCOMPARE(FastAccessWidget::formatIds({-2}), QByteArray("-2"));

    // A very long list comes back whole.
    Ids many;
    // The values run from -100000 up to 1583692081 in steps of 7919; the first 13 are negative, so
    // signs make the round trip too.
    for (qint64 i = 0; i < 200000; ++i)
        many << i * 7919 - 100000;
    QCOMPARE(FastAccessWidget::parseIds(FastAccessWidget::formatIds(many)), many);
}

void TestFastAccessWidget::filesAreReadFromTheUserFolder()
{
    QVERIFY(logIn(LocalUser));
    const qint64 a = addDocument("A");
    const qint64 b = addDocument("B");
    const qint64 c = addCategory("Cat");
    // The higher id stands first and a part that is no number sits between the two, so the test
    // tells file order from id order.
    writeUserFile("fav_documents.ini", QByteArray::number(b) + ",junk," + QByteArray::number(a));
    writeUserFile("fav_categories.ini", QByteArray::number(c));
    makeWidget();
    // The order of the file is the order shown.
    QCOMPARE(m_w->favoriteDocumentIds(), (Ids{b, a}));
    QCOMPARE(titles(FastAccessWidget::FavoriteDocuments), (QStringList{"B", "A"}));
    QCOMPARE(titles(FastAccessWidget::FavoriteCategories), QStringList{"Cat"});

    // Saving writes the bare list, junk gone.
    m_w->addCatToFav(c);
    // Adding a category rewrote the documents file as well: one save writes both files. That is
    // how the junk disappeared from a list nobody touched.
    QCOMPARE(fileContent("fav_documents.ini"), QByteArray::number(b) + "," + QByteArray::number(a));
    // It was in the file already and has been added once more; duplicates are allowed.
    QCOMPARE(fileContent("fav_categories.ini"),
             QByteArray::number(c) + "," + QByteArray::number(c));
}

void TestFastAccessWidget::unreadableFileLeavesTheOtherOne()
{
    QVERIFY(logIn(LocalUser));
    const qint64 a = addDocument("A");
    const qint64 c = addCategory("Cat");
    // A folder where the file should be: it can't be opened, not even by root.
    QVERIFY(QDir().mkpath(userFile("fav_documents.ini")));
    writeUserFile("fav_categories.ini", QByteArray::number(c));
    makeWidget();
    QVERIFY(m_w->favoriteDocumentIds().isEmpty());
    // Failure to open one file must not stop the other from being read.
    QCOMPARE(m_w->favoriteCategoryIds(), Ids{c});

    // The missing file is just as empty.
    QVERIFY(QDir(userFile("fav_documents.ini")).removeRecursively());
    QFile::remove(userFile("fav_categories.ini"));
    writeUserFile("fav_documents.ini", QByteArray::number(a));
    // Reads both files again: this time the documents file is there and the categories file is
    // missing, the reverse of the first half.
    m_w->updateSyncFavorites();
    QCOMPARE(m_w->favoriteDocumentIds(), Ids{a});
    QVERIFY(m_w->favoriteCategoryIds().isEmpty());
    QCOMPARE(titles(FastAccessWidget::FavoriteDocuments), QStringList{"A"});
}

void TestFastAccessWidget::missingObjectsAreSkippedButKept()
{
    QVERIFY(logIn(LocalUser));
    const qint64 a = addDocument("A");
    const qint64 b = addDocument("B");
    // No document has the id 99999. The panel may not treat that as a deletion, because the object
    // could simply not be here yet.
    const QByteArray stored = QByteArray::number(a) + ",99999," + QByteArray::number(b);
    writeUserFile("fav_documents.ini", stored);
    makeWidget();
    QCOMPARE(titles(FastAccessWidget::FavoriteDocuments), (QStringList{"A", "B"}));
    // Showing the list doesn't rewrite the file.
    QCOMPARE(fileContent("fav_documents.ini"), stored);
    const qint64 c = addDocument("C");
    m_w->addDocToFav(c);
    // Even a real save writes the unknown id back in its old place, with the new one at the end.
    // The list held in memory is thus the full one, and the tiles are a subset of it.
    QCOMPARE(fileContent("fav_documents.ini"), stored + "," + QByteArray::number(c));
    QCOMPARE(titles(FastAccessWidget::FavoriteDocuments), (QStringList{"A", "B", "C"}));
}

void TestFastAccessWidget::addingTwiceShowsTwiceAndRemovesOne()
{
    QVERIFY(logIn(LocalUser));
    const qint64 a = addDocument("A");
    makeWidget();
    m_w->addDocToFav(a);
    m_w->addDocToFav(a);
    QCOMPARE(fileContent("fav_documents.ini"), QByteArray::number(a) + "," + QByteArray::number(a));
    QCOMPARE(titles(FastAccessWidget::FavoriteDocuments), (QStringList{"A", "A"}));
    // Removing takes out one occurrence and not the id as such, so one of the two tiles remains.
    runMenu(FastAccessWidget::FavoriteDocuments, a, "Remove from favorites");
    QCOMPARE(fileContent("fav_documents.ini"), QByteArray::number(a));
    QCOMPARE(titles(FastAccessWidget::FavoriteDocuments), QStringList{"A"});
}

void TestFastAccessWidget::failedSaveWarnsAndKeepsTheStoredFiles()
{
    QVERIFY(logIn(LocalUser));
    const qint64 a = addDocument("A");
    const qint64 b = addDocument("B");
    makeWidget();
    // This save succeeds and leaves both favourites files behind, which the count at the end
    // builds on.
    m_w->addDocToFav(a);
    const QByteArray stored = fileContent("fav_documents.ini");
    {
        // Locking the folder stops a new file from being put in place, locking the file stops
        // writing into it, so the save fails whichever way it goes about it.
        ReadOnlyPath locked(ZADEAuth::instance().userDir());
        ReadOnlyPath lockedFile(userFile("fav_documents.ini"));
        // Permission bits don't hold back every account, root for one; without a real refusal
        // there would be nothing to test.
        if (!locked.isActive() || !lockedFile.isActive())
            QSKIP("the user folder can't be made unwritable here");
        DialogAnswerer answerer;
        // Queued before the save, since the warning needs an answer as soon as it opens.
        answerer.pressButton(QMessageBox::Ok);
        m_w->addDocToFav(b);
        QVERIFY(answerer.waitUntilAnswered());
        QCOMPARE(answerer.lastSeen().title, QString("Warning!"));
        QVERIFY2(answerer.lastSeen().text.startsWith("Can't save favorites: "),
                 qPrintable(answerer.lastSeen().text));
        QCOMPARE(answerer.unexpectedCount(), 0);
        // The list shows what is stored, which is what it was.
        QCOMPARE(titles(FastAccessWidget::FavoriteDocuments), QStringList{"A"});
        QCOMPARE(fileContent("fav_documents.ini"), stored);
    }
    // The locks ended with the block above, so this is the folder as it normally is. The two files
    // are the documents and the categories list; a third would be a leftover of the failed save.
    const QStringList left = QDir(ZADEAuth::instance().userDir()).entryList(QDir::Files);
    QCOMPARE(left.filter("fav_").size(), 2);
}

// ---- drops ---------------------------------------------------------------------------------

void TestFastAccessWidget::dropFromTreeThenReorderByDrag()
{
    QVERIFY(logIn(LocalUser));
    Ids ids;
    // X, Y and Z get the indexes 4, 5 and 6. They exist as documents but aren't favourites until
    // they are dropped.
    for (const char *title : {"One", "Two", "Three", "Four", "X", "Y", "Z"})
        ids << addDocument(title);
    makeWidget();
    for (int i = 0; i < 4; ++i)
        m_w->addDocToFav(ids.at(i));

    // Three documents dragged from the objects tree onto the second tile.
    const QByteArray payload = ObjectsTree::documentsDragPayload({ids[6], ids[4], ids[5]});
    // The ids go in front of the tile under the pointer, in the order of the payload: Z, X, Y
    // before "Two", not sorted by id.
    drop(FastAccessWidget::FavoriteDocuments, ObjectsTree::dragFormat().toLatin1(), payload,
         centerOf(FastAccessWidget::FavoriteDocuments, ids[1]));
    QCOMPARE(titles(FastAccessWidget::FavoriteDocuments),
             (QStringList{"One", "Z", "X", "Y", "Two", "Three", "Four"}));
    QCOMPARE(FastAccessWidget::parseIds(fileContent("fav_documents.ini")),
             (Ids{ids[0], ids[6], ids[4], ids[5], ids[1], ids[2], ids[3]}));

    // "Four" dragged out of the list itself onto "One" moves in front of it.
    CustomListWidget *list = m_w->list(FastAccessWidget::FavoriteDocuments);
    // The list hands over a new mime object, which the test has to delete.
    std::unique_ptr<QMimeData> mime(
        list->mimeDataFor(m_w->item(FastAccessWidget::FavoriteDocuments, ids[3])));
    // A drag that carries ids already in the list moves them: "Four" leaves its last place and
    // shows up once, ahead of "One".
    drop(FastAccessWidget::FavoriteDocuments, CustomListWidget::itemsMimeType().toLatin1(),
         mime->data(CustomListWidget::itemsMimeType()),
         centerOf(FastAccessWidget::FavoriteDocuments, ids[0]));
    QCOMPARE(titles(FastAccessWidget::FavoriteDocuments),
             (QStringList{"Four", "One", "Z", "X", "Y", "Two", "Three"}));
    QCOMPARE(fileContent("fav_documents.ini"),
             FastAccessWidget::formatIds({ids[3], ids[0], ids[6], ids[4], ids[5], ids[1], ids[2]}));
}

void TestFastAccessWidget::dropOntoItselfOrEmptySpace()
{
    QVERIFY(logIn(LocalUser));
    const qint64 a = addDocument("A");
    const qint64 b = addDocument("B");
    const qint64 c = addDocument("C");
    makeWidget();
    for (qint64 id : {a, b, c})
        m_w->addDocToFav(id);
    const QByteArray format = CustomListWidget::itemsMimeType().toLatin1();

    // Moving b in front of b has no effect. A removal done before looking up the target would lose
    // the place to put it.
    drop(FastAccessWidget::FavoriteDocuments, format, modelRecord(1, b),
         centerOf(FastAccessWidget::FavoriteDocuments, b));
    QCOMPARE(titles(FastAccessWidget::FavoriteDocuments), (QStringList{"A", "B", "C"}));

    // Empty space: far below the only row of tiles.
    const QPoint empty(5, m_w->list(FastAccessWidget::FavoriteDocuments)->height() - 5);
    // With no tile under the pointer the moved item goes to the end, so A, B, C becomes B, C, A,
    // and the file follows.
    drop(FastAccessWidget::FavoriteDocuments, format, modelRecord(0, a), empty);
    QCOMPARE(titles(FastAccessWidget::FavoriteDocuments), (QStringList{"B", "C", "A"}));
    QCOMPARE(fileContent("fav_documents.ini"), FastAccessWidget::formatIds({b, c, a}));

    // Documents of the last created list are added at the end.
    const qint64 d = addDocument("D");
    // The last created list drags in the same format as the favourites do. An id not yet in the
    // favourites is added where a known one would be moved.
    drop(FastAccessWidget::FavoriteDocuments, format, modelRecord(0, d), empty);
    QCOMPARE(titles(FastAccessWidget::FavoriteDocuments), (QStringList{"B", "C", "A", "D"}));
}

void TestFastAccessWidget::dropOfAnObjectsTreeMouseDrag()
{
    QVERIFY(logIn(LocalUser));
    const qint64 kept = addDocument("Kept");
    const qint64 first = addDocument("First");
    const qint64 second = addDocument("Second");
    makeWidget();
    m_w->addDocToFav(kept);

    // The objects tree over the same storage; a mouse drag of two selected rows.
    ObjectsSort sort;
    // Title sorting is off, so the order of the rows isn't tied to the names; the test takes the
    // order from the payload.
    sort.setSortByTitle(false);
    ObjectsTreeSettings settings;
    settings.storages = StoragesSet(&m_f->documents, &m_f->categories, &m_f->files, nullptr,
                                    &m_f->types);
    settings.documentTypes = {0, 1, 7};
    settings.categoryTypes = {0, 2};
    ObjectsTree tree(nullptr, &sort, settings);
    QTreeWidget widget;
    widget.setSelectionMode(QAbstractItemView::ExtendedSelection);
    widget.setDragEnabled(true);
    widget.resize(300, 300);
    widget.show();
    // The press below is aimed at a row's rectangle, which needs a window that has been laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    tree.setTreeWidgets(nullptr, &widget);
    tree.setViewMode(ObjectsSimpleTreeView);
    tree.rebuild();
    QByteArray payload;
    // Replaces the running of the drag, which would wait for a real pointer. The bytes are copied
    // at once, as the mime data belongs to the drag and goes with it.
    tree.setDragExec(
        [&](QDrag *drag) { payload = drag->mimeData()->data(ObjectsTree::dragFormat()); });
    // Recursive, because the documents may sit below other rows of the tree.
    const auto match = Qt::MatchExactly | Qt::MatchRecursive;
    const QList<QTreeWidgetItem *> firstItems = widget.findItems("First", match);
    const QList<QTreeWidgetItem *> secondItems = widget.findItems("Second", match);
    QVERIFY(!firstItems.isEmpty() && !secondItems.isEmpty());
    firstItems.first()->setSelected(true);
    secondItems.first()->setSelected(true);
    // The press lands on a row that is already selected, so the selection of two rows survives it
    // and both are dragged.
    const QPoint start = widget.visualItemRect(secondItems.first()).center();
    QMouseEvent press(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget.viewport(), &press);
    // 40 pixels each way is well past the distance Qt asks for before it takes a press and a move
    // for a drag.
    QMouseEvent move(QEvent::MouseMove, start + QPoint(40, 40), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget.viewport(), &move);
    const Ids dragged = ObjectsTree::documentsFromDragPayload(payload);
    // Compared as sets: which of the two rows comes first is up to the tree. The order is checked
    // further down, against the payload itself.
    QCOMPARE(QSet<qint64>(dragged.begin(), dragged.end()), (QSet<qint64>{first, second}));

    // Onto "Kept": in front of it, in drag order.
    drop(FastAccessWidget::FavoriteDocuments, ObjectsTree::dragFormat().toLatin1(), payload,
         centerOf(FastAccessWidget::FavoriteDocuments, kept));
    QCOMPARE(m_w->favoriteDocumentIds(), dragged + Ids{kept});
    QCOMPARE(FastAccessWidget::parseIds(fileContent("fav_documents.ini")), dragged + Ids{kept});
}

void TestFastAccessWidget::droppedIds_data()
{
    const QByteArray items = CustomListWidget::itemsMimeType().toLatin1();
    const QByteArray tree = ObjectsTree::dragFormat().toLatin1();
    // Two whole records with the ids 4 and 9, the base for the rows that append something damaged.
    const QByteArray two = modelRecord(0, qint64(4)) + modelRecord(1, qint64(9));
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<Ids>("ids");
    QTest::newRow("tiles") << items << two << Ids{4, 9};
    // An id repeated within one drag counts once, although the favourites as such may hold
    // duplicates.
    QTest::newRow("tiles repeated") << items << two + modelRecord(2, qint64(4)) << Ids{4, 9};
    // The value is converted, so the text "12" is taken as the id 12; "abc" in the next row can't
    // be and is passed over.
    QTest::newRow("tiles id as text") << items << modelRecord(0, QString("12")) << Ids{12};
    QTest::newRow("tiles role 256 no number")
        << items << modelRecord(0, QString("abc")) + modelRecord(1, qint64(3)) << Ids{3};
    QTest::newRow("tiles role 256 missing") << items << modelRecord(0, QVariant()) << Ids{};
    // The third record stops after 20 bytes. What was read in full before it, 4 and 9, is kept.
    QTest::newRow("tiles truncated")
        << items << two + modelRecord(2, qint64(5)).left(20) << Ids{4, 9};
    // Nine bytes don't reach the value of the first record, so there is no id at all.
    QTest::newRow("tiles cut in the first") << items << two.left(9) << Ids{};
    QTest::newRow("tiles junk") << items << QByteArray(64, '\xFF') << Ids{};
    {
        // A roles map that claims more entries than it holds.
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        // After the row and the column comes a number of roles far above the one role that
        // follows. The reader must neither reserve memory for that many nor accept the 8 from a
        // record it can't finish.
        stream << 0 << 0 << quint32(0x7FFFFFFF) << int(Qt::UserRole) << QVariant(qint64(8));
        QTest::newRow("tiles oversized map") << items << two + bytes << Ids{4, 9};
    }
    QTest::newRow("tree") << tree << ObjectsTree::documentsDragPayload({3, 1, 2}) << Ids{3, 1, 2};
    // A count below zero makes the whole payload void, even though two ids follow it.
    QTest::newRow("tree negative count") << tree << treePayloadWithCount(-5, {3, 1}) << Ids{};
    // The count is no more than a claim: reading ends with the data, giving the two ids present.
    QTest::newRow("tree oversized count")
        << tree << treePayloadWithCount(1000000000, {3, 1}) << Ids{3, 1};
    // 4 bytes of count, 8 of the first id and 5 of the second: 3 is complete, while 1 is cut off
    // and left out.
    QTest::newRow("tree truncated")
        << tree << ObjectsTree::documentsDragPayload({3, 1}).left(4 + 8 + 5) << Ids{3};
    QTest::newRow("tree empty") << tree << QByteArray() << Ids{};
    // The text looks like a favourites file, but the format is neither of the two accepted ones,
    // so the content isn't looked at.
    QTest::newRow("other format") << QByteArray("text/plain") << QByteArray("1,2") << Ids{};
}

void TestFastAccessWidget::droppedIds()
{
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, data);
    QFETCH(Ids, ids);
    QMimeData mime;
    mime.setData(QString::fromLatin1(format), data);
    QCOMPARE(FastAccessWidget::droppedIds(&mime), ids);
}

void TestFastAccessWidget::hostileDropAddsNothingBad()
{
    QVERIFY(logIn(LocalUser));
    const qint64 a = addDocument("A");
    const qint64 b = addDocument("B");
    makeWidget();
    m_w->addDocToFav(a);
    // A text that is no number, a usable record for b and a record cut after 11 bytes. Just b may
    // come out of it.
    const QByteArray data = modelRecord(0, QString("junk")) + modelRecord(1, b)
        + modelRecord(2, qint64(77)).left(11);
    drop(FastAccessWidget::FavoriteDocuments, CustomListWidget::itemsMimeType().toLatin1(), data,
         QPoint(2, 2));
    QCOMPARE(m_w->favoriteDocumentIds(), (Ids{a, b}));
    // drop() has checked that the list accepted this as well; accepting goes by the format, and
    // the bad count then yields nothing to add.
    drop(FastAccessWidget::FavoriteDocuments, ObjectsTree::dragFormat().toLatin1(),
         treePayloadWithCount(-1, {a}), QPoint(2, 2));
    QCOMPARE(titles(FastAccessWidget::FavoriteDocuments), (QStringList{"A", "B"}));
}

// ---- synchronised favourites ---------------------------------------------------------------

void TestFastAccessWidget::syncDropMarksTheDescriptor()
{
    QVERIFY(logIn(NetworkUser));
    const qint64 a = addDocument("A");
    const qint64 b = addDocument("B");
    makeWidget();
    // This list exists because a network user is signed in; drop() has no target without it.
    QVERIFY(m_w->list(FastAccessWidget::SyncFavoriteDocuments));
    const QByteArray format = ObjectsTree::dragFormat().toLatin1();
    drop(FastAccessWidget::SyncFavoriteDocuments, format, ObjectsTree::documentsDragPayload({a}),
         QPoint(2, 2));
    // The drop writes to the document's descriptor and not to a file, which is how the mark can
    // travel with the document to other places.
    QCOMPARE(m_f->localDocument(a).moreAttribs.value("favorites"), QVariant(true));
    QVERIFY(!m_f->localDocument(b).moreAttribs.contains("favorites"));
    QCOMPARE(titles(FastAccessWidget::SyncFavoriteDocuments), QStringList{"A"});

    // Marked already: written again, shown once.
    QSignalSpy changed(&m_f->documents, &IDocumentsStorageManager::objectDescrChanged);
    drop(FastAccessWidget::SyncFavoriteDocuments, format, ObjectsTree::documentsDragPayload({a}),
         QPoint(2, 2));
    // One change signal for one write: the panel must not answer its own change with another
    // write.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(titles(FastAccessWidget::SyncFavoriteDocuments), QStringList{"A"});
    // Local favourites are untouched by it.
    QVERIFY(m_w->favoriteDocumentIds().isEmpty());
    QCOMPARE(fileContent("fav_documents.ini"), QByteArray("<none>"));
}

void TestFastAccessWidget::refusedDescriptorWriteSkipsThatId()
{
    QVERIFY(logIn(NetworkUser));
    const qint64 a = addDocument("A");
    const qint64 b = addDocument("B");
    const qint64 c = addDocument("C");
    makeWidget();
    // An id without an object is skipped and the next one still marked.
    drop(FastAccessWidget::SyncFavoriteDocuments, ObjectsTree::dragFormat().toLatin1(),
         ObjectsTree::documentsDragPayload({99999, c}), QPoint(2, 2));
    QCOMPARE(titles(FastAccessWidget::SyncFavoriteDocuments), QStringList{"C"});
    // After the first write every write is refused: b and c stay as they were.
    m_f->documentsLocal.faults().failOn(FaultyDocumentsStorage::SetObjectDescr, "disk full", 1);
    drop(FastAccessWidget::SyncFavoriteDocuments, ObjectsTree::dragFormat().toLatin1(),
         ObjectsTree::documentsDragPayload({a, b}), QPoint(2, 2));
    m_f->documentsLocal.faults().clear();
    QVERIFY(m_f->localDocument(a).moreAttribs.contains("favorites"));
    QVERIFY(!m_f->localDocument(b).moreAttribs.contains("favorites"));
    QVERIFY(m_f->localDocument(c).moreAttribs.contains("favorites"));
    // C was marked by the first drop and A by the second, so A comes after it although its id is
    // lower.
    QCOMPARE(titles(FastAccessWidget::SyncFavoriteDocuments), (QStringList{"C", "A"}));
}

void TestFastAccessWidget::syncRemoveUnmarks()
{
    QVERIFY(logIn(NetworkUser));
    const qint64 a = addDocument("A");
    const qint64 b = addDocument("B");
    // Marked before the panel exists, so these come in by reading the storage at the start and not
    // through a change signal.
    markSync(a);
    markSync(b);
    BaseCategoryDescr cat;
    cat.title = "Cat";
    cat.moreAttribs.insert("favorites", true);
    QVERIFY(m_f->categories.addObject(cat));
    makeWidget();
    QCOMPARE(titles(FastAccessWidget::SyncFavoriteDocuments), (QStringList{"A", "B"}));
    QCOMPARE(titles(FastAccessWidget::SyncFavoriteCategories), QStringList{"Cat"});

    // A refused unmarking changes nothing.
    m_f->documentsLocal.faults().failOn(FaultyDocumentsStorage::SetObjectDescr);
    // Unmarking is a descriptor write that fails here; the tile has to stay, since the stored mark
    // does.
    runMenu(FastAccessWidget::SyncFavoriteDocuments, a, "Remove from favorites");
    m_f->documentsLocal.faults().clear();
    QVERIFY(m_f->localDocument(a).moreAttribs.contains("favorites"));
    QCOMPARE(titles(FastAccessWidget::SyncFavoriteDocuments), (QStringList{"A", "B"}));

    runMenu(FastAccessWidget::SyncFavoriteDocuments, a, "Remove from favorites");
    QVERIFY(!m_f->localDocument(a).moreAttribs.contains("favorites"));
    QCOMPARE(titles(FastAccessWidget::SyncFavoriteDocuments), QStringList{"B"});
    runMenu(FastAccessWidget::SyncFavoriteCategories, cat.id, "Remove from favorites");
    QVERIFY(titles(FastAccessWidget::SyncFavoriteCategories).isEmpty());
    // A new descriptor carrying nothing but the id, so what is checked below was read back from
    // the storage.
    BaseCategoryDescr stored;
    stored.id = cat.id;
    QVERIFY(m_f->categories.getObjectDescr(stored));
    QVERIFY(!stored.moreAttribs.contains("favorites"));
}

void TestFastAccessWidget::userKindsBringAndRemoveSyncTabs()
{
    // Documents are made before anyone signs in. They belong to the storages, which stay the same
    // throughout; what changes with the user is the favourites files and the synchronised tabs.
    const qint64 a = addDocument("A");
    const qint64 b = addDocument("B");
    markSync(b);

    QVERIFY(logIn(NetworkUser));
    makeWidget();
    // Written after the panel was built, hence the second updateSyncFavorites() to have it read.
    writeUserFile("fav_documents.ini", QByteArray::number(a));
    m_w->updateSyncFavorites();
    QCOMPARE(m_w->favDocTabs()->count(), 2);
    QCOMPARE(m_w->favCatTabs()->count(), 2);
    QCOMPARE(m_w->favDocTabs()->tabText(1), QString("Synchronized favorite documents"));
    QCOMPARE(titles(FastAccessWidget::FavoriteDocuments), QStringList{"A"});
    QCOMPARE(titles(FastAccessWidget::SyncFavoriteDocuments), QStringList{"B"});

    QVERIFY(logIn(LocalUser));
    // The sign-in alone leaves the panel as it was; this call takes the synchronised tabs away and
    // turns to the new user's files.
    m_w->updateSyncFavorites();
    QCOMPARE(m_w->favDocTabs()->count(), 1);
    QCOMPARE(m_w->favCatTabs()->count(), 1);
    QVERIFY(!m_w->list(FastAccessWidget::SyncFavoriteDocuments));
    QVERIFY(!m_w->list(FastAccessWidget::SyncFavoriteCategories));
    // Asking for a tile of a list that isn't there gives null, so callers needn't test the list
    // first.
    QVERIFY(!m_w->item(FastAccessWidget::SyncFavoriteDocuments, b));
    // The "A" of the network user must not carry over; this user has no favourites file yet.
    QVERIFY(titles(FastAccessWidget::FavoriteDocuments).isEmpty());
    m_w->addDocToFav(b);
    // userFile() now points into the local user's folder, so this shows that the save went there.
    QCOMPARE(fileContent("fav_documents.ini"), QByteArray::number(b));

    QVERIFY(logIn(ExternalUser));
    m_w->updateSyncFavorites();
    QCOMPARE(m_w->favDocTabs()->count(), 1);
    QVERIFY(titles(FastAccessWidget::FavoriteDocuments).isEmpty());
    m_w->addDocToFav(a);
    // Checked by its full path, which shows that the favourites are kept in the external folder
    // itself.
    QVERIFY(QFile::exists(m_auth->dir.filePath("external/fav_documents.ini")));

    QVERIFY(logIn(Nobody));
    m_w->updateSyncFavorites();
    QCOMPARE(m_w->favDocTabs()->count(), 1);
    QVERIFY(titles(FastAccessWidget::FavoriteDocuments).isEmpty());
    m_w->addDocToFav(a);   // nobody to save for: nothing shown
    QVERIFY(titles(FastAccessWidget::FavoriteDocuments).isEmpty());

    QVERIFY(logIn(NetworkUser));
    m_w->updateSyncFavorites();
    QCOMPARE(m_w->favDocTabs()->count(), 2);
    QCOMPARE(m_w->favCatTabs()->count(), 2);
    QCOMPARE(m_w->favCatTabs()->tabText(1), QString("Synchronized favorite categories"));
    QCOMPARE(titles(FastAccessWidget::SyncFavoriteDocuments), QStringList{"B"});
    // Comes from the file written for this user at the start: the favourites of the users in
    // between went to their own folders.
    QCOMPARE(titles(FastAccessWidget::FavoriteDocuments), QStringList{"A"});
    // The new list takes drops again.
    drop(FastAccessWidget::SyncFavoriteDocuments, ObjectsTree::dragFormat().toLatin1(),
         ObjectsTree::documentsDragPayload({a}), QPoint(2, 2));
    QCOMPARE(titles(FastAccessWidget::SyncFavoriteDocuments), (QStringList{"B", "A"}));
}

// ---- last created --------------------------------------------------------------------------

void TestFastAccessWidget::lastCreatedShowsTheFortyNewest()
{
    QVERIFY(logIn(LocalUser));
    // Created one minute apart, in a scrambled order; other types are newer still.
    for (int i = 0; i < 100; ++i) {
        // 37 and 100 have no common factor, so the 100 values of i give each age from 10 to 109
        // once. The order is scrambled: i = 0, 1, 2, 3 gives 10, 47, 84, 21. Creation order and id
        // order are therefore both useless for finding the newest.
        const int age = (i * 37) % 100 + 10;
        // Padded to three digits, so age 10 is "Doc 010" and the expected titles can be built the
        // same way.
        const QString title = QString("Doc %1").arg(age, 3, 10, QChar('0'));
        // Documents of type 7 and type 1 both have a place in the list.
        QVERIFY(addDocument(title, i % 3 == 0 ? 7 : 1, age) >= 0);
    }
    // Type 4, aged 0 to 4 minutes. These are the newest of the lot and would head the list if the
    // types weren't filtered before the cut at 40.
    for (int i = 0; i < 5; ++i)
        QVERIFY(addDocument(QString("Note %1").arg(i), 4, i) >= 0);
    makeWidget();
    QStringList expected;
    // Ages 10 to 49, which makes 40 titles with the newest first.
    for (int age = 10; age < 50; ++age)
        expected << QString("Doc %1").arg(age, 3, 10, QChar('0'));
    QCOMPARE(titles(FastAccessWidget::LastCreatedDocuments), expected);
}

void TestFastAccessWidget::lastCreatedFollowsCreationAndDeletion()
{
    QVERIFY(logIn(LocalUser));
    Ids ids;
    // 41 documents, one more than the list holds. "Doc 0" is the newest at 10 minutes and "Doc 40"
    // the oldest at 50, so "Doc 40" is the one left out.
    for (int age = 0; age < 41; ++age)
        ids << addDocument(QString("Doc %1").arg(age), 1, age + 10);
    makeWidget();
    QCOMPARE(titles(FastAccessWidget::LastCreatedDocuments).size(), 40);
    QVERIFY(!titles(FastAccessWidget::LastCreatedDocuments).contains("Doc 40"));

    // Made through the manager while the panel is open, so it appears without a reload. "Fresh"
    // and "Doc 0" to "Doc 38" fill the 40 places, which pushes "Doc 39" out.
    addDocument("Fresh");
    QCOMPARE(titles(FastAccessWidget::LastCreatedDocuments).first(), QString("Fresh"));
    QCOMPARE(titles(FastAccessWidget::LastCreatedDocuments).last(), QString("Doc 38"));

    // Two go and the list is filled up from the storage: "Fresh" and "Doc 2" to "Doc 40" make 40
    // again, with the two that had dropped off back at the end.
    QVERIFY(m_f->documents.deleteObject(ids[0]));
    QVERIFY(m_f->documents.deleteObject(ids[1]));
    QCOMPARE(titles(FastAccessWidget::LastCreatedDocuments).size(), 40);
    QVERIFY(!titles(FastAccessWidget::LastCreatedDocuments).contains("Doc 0"));
    QCOMPARE(titles(FastAccessWidget::LastCreatedDocuments).last(), QString("Doc 40"));
}

void TestFastAccessWidget::changesRefillTheItems()
{
    QVERIFY(logIn(NetworkUser));
    const qint64 a = addDocument("A");
    const qint64 c = addCategory("Cat");
    makeWidget();
    m_w->addDocToFav(a);
    m_w->addCatToFav(c);

    BaseDocumentDescr d = m_f->localDocument(a);
    d.title = "A renamed";
    d.description = "new tip";
    QVERIFY(m_f->documents.setObjectDescr(d));
    // The document has a tile in two lists, and one change signal has to reach both.
    QCOMPARE(titles(FastAccessWidget::FavoriteDocuments), QStringList{"A renamed"});
    QCOMPARE(titles(FastAccessWidget::LastCreatedDocuments), QStringList{"A renamed"});
    QCOMPARE(m_w->item(FastAccessWidget::FavoriteDocuments, a)->toolTip(), QString("new tip"));
    QVERIFY(titles(FastAccessWidget::SyncFavoriteDocuments).isEmpty());

    // Marking elsewhere (a synchronisation) brings it into the synchronised list, unmarking
    // takes it out again.
    d.moreAttribs.insert("favorites", true);
    QVERIFY(m_f->documents.setObjectDescr(d));
    QCOMPARE(titles(FastAccessWidget::SyncFavoriteDocuments), QStringList{"A renamed"});
    d.moreAttribs.remove("favorites");
    QVERIFY(m_f->documents.setObjectDescr(d));
    QVERIFY(titles(FastAccessWidget::SyncFavoriteDocuments).isEmpty());

    BaseCategoryDescr cd;
    cd.id = c;
    QVERIFY(m_f->categories.getObjectDescr(cd));
    cd.title = "Cat renamed";
    // The number 1 here, where other tests use true: both count as a mark.
    cd.moreAttribs.insert("favorites", 1);
    QVERIFY(m_f->categories.setObjectDescr(cd));
    QCOMPARE(titles(FastAccessWidget::FavoriteCategories), QStringList{"Cat renamed"});
    QCOMPARE(titles(FastAccessWidget::SyncFavoriteCategories), QStringList{"Cat renamed"});
    QVERIFY(m_f->categories.deleteObject(c));
    QVERIFY(titles(FastAccessWidget::FavoriteCategories).isEmpty());
    QVERIFY(titles(FastAccessWidget::SyncFavoriteCategories).isEmpty());
    QCOMPARE(fileContent("fav_categories.ini"), QByteArray());
}

void TestFastAccessWidget::deletedFavoriteLeavesTheFile()
{
    QVERIFY(logIn(LocalUser));
    const qint64 a = addDocument("A");
    const qint64 b = addDocument("B");
    makeWidget();
    m_w->addDocToFav(a);
    m_w->addDocToFav(b);
    QVERIFY(m_f->documents.deleteObject(a));
    QCOMPARE(titles(FastAccessWidget::FavoriteDocuments), QStringList{"B"});
    // A deletion reported by the manager takes the id out for good. That differs from an id that
    // just can't be found, which stays in the file.
    QCOMPARE(m_w->favoriteDocumentIds(), Ids{b});
    QCOMPARE(fileContent("fav_documents.ini"), QByteArray::number(b));
    QCOMPARE(titles(FastAccessWidget::LastCreatedDocuments), QStringList{"B"});
}

void TestFastAccessWidget::picturesComeFromPreviewOrTypeIcon()
{
    QVERIFY(logIn(LocalUser));
    QPixmap preview(8, 8);
    preview.fill(Qt::red);
    QPixmap icon(8, 8);
    icon.fill(Qt::blue);
    // The picture for documents of type 1 that have no preview of their own.
    m_f->types.documentIcons.insert(1, icon);

    const qint64 plain = addDocument("Plain");
    BaseDocumentDescr d = m_f->localDocument(addDocument("Pictured"));
    // Set before the content is written, because the preview is made as part of storing it.
    // "Plain" gets no new content here and so falls back on the icon.
    m_f->types.nextPreview = preview;
    RawData content;
    content.data = "text";
    QVERIFY(m_f->documents.setObjectData(d, &content));
    makeWidget();
    // The preview went through a picture file: near enough to the colour it had.
    const auto colour = [this](qint64 id) {
        const QImage image =
            m_w->item(FastAccessWidget::LastCreatedDocuments, id)->image().toImage();
        // An invalid colour makes the comparison fail cleanly, where reading a pixel of a null
        // image would not.
        if (image.isNull())
            return QColor();
        const QColor c = image.pixelColor(4, 4);
        // Rounds the channels to 0 or 255, so that small losses from saving the picture don't
        // matter; a red of 254 still reads as 255.
        return QColor(c.red() > 200 ? 255 : 0, c.green() > 100 ? 255 : 0, c.blue() > 200 ? 255 : 0);
    };
    QCOMPARE(colour(plain), QColor(Qt::blue));
    QCOMPARE(colour(d.id), QColor(Qt::red));
    QVERIFY(m_w->hasCachedPicture(FastAccessWidget::LastCreatedDocuments, plain));

    // Cached: a new icon shows only once the picture is dropped, as a change does.
    QPixmap green(8, 8);
    green.fill(Qt::green);
    m_f->types.documentIcons.insert(1, green);
    // A new document makes the last created list refill. The tile of "Plain" keeps its blue
    // picture, so the refill took it from the cache and didn't ask for the icon again.
    addDocument("Newer");
    QCOMPARE(colour(plain), QColor(Qt::blue));
    BaseDocumentDescr changed = m_f->localDocument(plain);
    changed.title = "Plain 2";
    // A changed descriptor drops the cached picture of that document, and the next fill picks up
    // the green icon.
    QVERIFY(m_f->documents.setObjectDescr(changed));
    QCOMPARE(colour(plain), QColor(0, 255, 0));
}

// ---- menus and signals ---------------------------------------------------------------------

void TestFastAccessWidget::menuEntries_data()
{
    // The common part of the document menus. The two favourites lists put "Remove from favorites"
    // in front; the last created list can't, as its content follows from the dates.
    const QStringList documentEntries{"Delete", "Edit properties", "Upload to server",
                                      "Download from server", "Search document",
                                      "Copy to buffer", "Manage backups"};
    // Categories have no search, buffer or backup entries.
    const QStringList categoryEntries{"Remove from favorites", "Delete", "Edit properties",
                                      "Upload to server", "Download from server"};
    QTest::addColumn<int>("list");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("local documents") << int(FastAccessWidget::FavoriteDocuments)
                                     << QStringList("Remove from favorites") + documentEntries;
    QTest::newRow("synchronised documents")
        << int(FastAccessWidget::SyncFavoriteDocuments)
        << QStringList("Remove from favorites") + documentEntries;
    QTest::newRow("last created") << int(FastAccessWidget::LastCreatedDocuments) << documentEntries;
    QTest::newRow("local categories")
        << int(FastAccessWidget::FavoriteCategories) << categoryEntries;
    QTest::newRow("synchronised categories")
        << int(FastAccessWidget::SyncFavoriteCategories) << categoryEntries;
}

void TestFastAccessWidget::menuEntries()
{
    QFETCH(int, list);
    QFETCH(QStringList, entries);
    QVERIFY(logIn(NetworkUser));
    const qint64 a = addDocument("A");
    // Marked here and added to the local favourites below, so the same document has a tile in all
    // three document lists and one setup serves all rows.
    markSync(a);
    BaseCategoryDescr cat;
    cat.title = "Cat";
    cat.moreAttribs.insert("favorites", true);
    QVERIFY(m_f->categories.addObject(cat));
    makeWidget();
    m_w->addDocToFav(a);
    m_w->addCatToFav(cat.id);
    const auto which = FastAccessWidget::List(list);
    const bool document = which != FastAccessWidget::FavoriteCategories
        && which != FastAccessWidget::SyncFavoriteCategories;
    // The empty text matches no entry, so the menu is read without anything being carried out.
    QCOMPARE(runMenu(which, document ? a : cat.id, QString()), entries);
}

void TestFastAccessWidget::noCurrentItemOpensNoMenu()
{
    QVERIFY(logIn(LocalUser));
    const qint64 a = addDocument("A");
    makeWidget();
    m_w->addDocToFav(a);
    int menus = 0;
    m_w->setMenuExec([&](QMenu *, const QPoint &) -> QAction * {
        ++menus;
        return nullptr;
    });
    // For a local user the two synchronised lists are null, hence the check. The others may have
    // tiles, but none has been made current by a click.
    for (int which = 0; which < FastAccessWidget::ListCount; ++which) {
        if (CustomListWidget *list = m_w->list(FastAccessWidget::List(which)))
            emit list->customContextMenuRequested(QPoint(3, 3));
    }
    QCOMPARE(menus, 0);

    // A tile whose value is no id.
    auto *stray = new CustomListWidgetItem(m_w->list(FastAccessWidget::FavoriteCategories));
    stray->setData(QString("none"));
    // Makes the tile current, so the one reason left for opening no menu is that its value can't
    // be read as an id.
    QTest::mouseClick(stray, Qt::LeftButton);
    emit m_w->list(FastAccessWidget::FavoriteCategories)->customContextMenuRequested(QPoint(3, 3));
    QCOMPARE(menus, 0);
}

void TestFastAccessWidget::menuSignals_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("entry");
    // Signal names as text, since a data row can't hold signals of different types in one column.
    // SIGNAL() adds the marker that the text form of QSignalSpy expects.
    QTest::addColumn<QByteArray>("signal");
    const int local = FastAccessWidget::FavoriteDocuments;
    const int last = FastAccessWidget::LastCreatedDocuments;
    const int cats = FastAccessWidget::FavoriteCategories;
    QTest::newRow("edit document") << last << "Edit properties"
                                   << QByteArray(SIGNAL(editDocProperties(qint64)));
    QTest::newRow("search") << local << "Search document"
                            << QByteArray(SIGNAL(showDocInTree(qint64)));
    QTest::newRow("buffer") << local << "Copy to buffer"
                            << QByteArray(SIGNAL(copyDocToBuffer(qint64)));
    QTest::newRow("upload document") << last << "Upload to server"
                                     << QByteArray(SIGNAL(uploadDocument(qint64)));
    QTest::newRow("download document") << local << "Download from server"
                                       << QByteArray(SIGNAL(downloadDocument(qint64)));
    QTest::newRow("edit category") << cats << "Edit properties"
                                   << QByteArray(SIGNAL(editCatProperties(qint64)));
    QTest::newRow("upload category") << cats << "Upload to server"
                                     << QByteArray(SIGNAL(uploadCategory(qint64)));
    QTest::newRow("download category") << cats << "Download from server"
                                       << QByteArray(SIGNAL(downloadCategory(qint64)));
}

void TestFastAccessWidget::menuSignals()
{
    QFETCH(int, list);
    QFETCH(QString, entry);
    QFETCH(QByteArray, signal);
    QVERIFY(logIn(LocalUser));
    const qint64 a = addDocument("A");
    const qint64 c = addCategory("Cat");
    makeWidget();
    m_w->addDocToFav(a);
    m_w->addCatToFav(c);
    // Set up after the favourites were added, so signals from the preparation aren't counted.
    QSignalSpy spy(m_w.get(), signal.constData());
    const auto which = FastAccessWidget::List(list);
    runMenu(which, which == FastAccessWidget::FavoriteCategories ? c : a, entry);
    QCOMPARE(spy.count(), 1);
    // The argument has to be the id of the tile itself, not its row in the list.
    QCOMPARE(spy.first().first().toLongLong(),
             which == FastAccessWidget::FavoriteCategories ? c : a);
}

void TestFastAccessWidget::deleteAsksAndFollowsTheManager_data()
{
    QTest::addColumn<bool>("category");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("answer");
    QTest::newRow("document") << false << false << int(QMessageBox::Yes);
    QTest::newRow("document declined") << false << false << int(QMessageBox::No);
    QTest::newRow("document refused") << false << true << int(QMessageBox::Yes);
    QTest::newRow("category") << true << false << int(QMessageBox::Yes);
    QTest::newRow("category refused") << true << true << int(QMessageBox::Yes);
}

void TestFastAccessWidget::deleteAsksAndFollowsTheManager()
{
    QFETCH(bool, category);
    QFETCH(bool, refused);
    QFETCH(int, answer);
    QVERIFY(logIn(LocalUser));
    const qint64 a = addDocument("A");
    const qint64 c = addCategory("Cat");
    makeWidget();
    m_w->addDocToFav(a);
    m_w->addCatToFav(c);
    // Armed after the favourites are in place, so that just the deletion chosen from the menu runs
    // into it.
    if (refused && category)
        m_f->categoriesLocal.faults().failOn(FaultyLocalStorage<ICategoriesStorage>::DeleteObject,
                                             "locked");
    if (refused && !category)
        m_f->documentsLocal.faults().failOn(FaultyDocumentsStorage::DeleteObject, "locked");

    DialogAnswerer answerer;
    // The question comes first and, if the storage refuses, the warning after it; the answers are
    // queued in that order.
    answerer.pressButton(QMessageBox::StandardButton(answer));
    if (refused)
        answerer.pressButton(QMessageBox::Ok);
    runMenu(category ? FastAccessWidget::FavoriteCategories : FastAccessWidget::FavoriteDocuments,
            category ? c : a, "Delete");
    QVERIFY(answerer.waitUntilAnswered());
    QCOMPARE(answerer.unexpectedCount(), 0);
    QCOMPARE(answerer.seen().first().title, QString("Sure?"));
    QCOMPARE(answerer.seen().first().text,
             category ? QString("Remove category?") : QString("Remove document?"));
    // The object goes in one case: the user said yes and the storage agreed.
    const bool gone = answer == QMessageBox::Yes && !refused;
    if (refused) {
        QCOMPARE(answerer.lastSeen().title, QString("Warning!"));
        const QString prefix = category ? "Can't remove category: " : "Can't remove document: ";
        const QString shown = answerer.lastSeen().text;
        // The panel's own words come first, followed by the reason the storage gave.
        QVERIFY2(shown.startsWith(prefix) && shown.contains("locked"), qPrintable(shown));
    }
    const QStringList docs = titles(FastAccessWidget::FavoriteDocuments);
    const QStringList cats = titles(FastAccessWidget::FavoriteCategories);
    QCOMPARE(category ? cats.isEmpty() : docs.isEmpty(), gone);
    // The document is the one entry in this list, so it empties exactly when the document was
    // deleted; deleting a category must not touch it.
    QCOMPARE(titles(FastAccessWidget::LastCreatedDocuments).isEmpty(), gone && !category);
    // The kind that wasn't deleted is still there.
    QCOMPARE(category ? docs : cats, category ? QStringList{"A"} : QStringList{"Cat"});
}

void TestFastAccessWidget::manageBackupsOpensTheDialog()
{
    QVERIFY(logIn(LocalUser));
    const qint64 a = addDocument("A");
    makeWidget();
    DialogAnswerer answerer;
    // The backups dialog holds up the menu action until it closes, so the rejection is arranged
    // beforehand.
    answerer.handle([](QDialog *dialog) { dialog->reject(); });
    runMenu(FastAccessWidget::LastCreatedDocuments, a, "Manage backups");
    QVERIFY(answerer.waitUntilAnswered());
    QCOMPARE(answerer.lastSeen().className, QString("BackupsManager"));
    QCOMPARE(answerer.lastSeen().parent.data(), static_cast<QWidget *>(m_w.get()));
}

void TestFastAccessWidget::doubleClicksOpen()
{
    QVERIFY(logIn(LocalUser));
    const qint64 a = addDocument("A");
    const qint64 c = addCategory("Cat");
    makeWidget();
    m_w->addDocToFav(a);
    m_w->addCatToFav(c);
    QSignalSpy documents(m_w.get(), &FastAccessWidget::openDocument);
    QSignalSpy categories(m_w.get(), &FastAccessWidget::openCategory);
    QTest::mouseDClick(m_w->item(FastAccessWidget::FavoriteDocuments, a), Qt::LeftButton);
    QTest::mouseDClick(m_w->item(FastAccessWidget::LastCreatedDocuments, a), Qt::LeftButton);
    QTest::mouseDClick(m_w->item(FastAccessWidget::FavoriteCategories, c), Qt::LeftButton);
    // The two document lists share one signal, so the double clicks in both are counted together;
    // the category has a signal of its own.
    QCOMPARE(documents.count(), 2);
    QCOMPARE(documents.at(1).first().toLongLong(), a);
    QCOMPARE(categories.count(), 1);
    QCOMPARE(categories.first().first().toLongLong(), c);
}

void TestFastAccessWidget::createButtonEmitsItsType()
{
    QVERIFY(logIn(LocalUser));
    makeWidget();
    QSignalSpy spy(m_w.get(), &FastAccessWidget::createDocByType);
    QPushButton typed;
    // The type to create is read from this property of the button that was clicked, so one slot
    // can serve many buttons.
    typed.setProperty("docType", 7);
    QPushButton untyped;
    connect(&typed, &QPushButton::clicked, m_w.get(), &FastAccessWidget::onCreateDocClicked);
    connect(&untyped, &QPushButton::clicked, m_w.get(), &FastAccessWidget::onCreateDocClicked);
    typed.click();
    untyped.click();
    // Called directly, the slot has no sending button to ask. Like the button without the
    // property, it must emit nothing, so of three calls just the first one counts.
    m_w->onCreateDocClicked();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toLongLong(), qint64(7));
}

void TestFastAccessWidget::languageChangeRetitles()
{
    // A network user, so that there is a second tab whose title has to change too.
    QVERIFY(logIn(NetworkUser));
    makeWidget();
    QCOMPARE(m_w->objectName(), QString("FastAccessWidget"));
    QCOMPARE(m_w->favDocTabs()->tabText(0), QString("Local favorite documents"));
    QCOMPARE(m_w->favCatTabs()->tabText(0), QString("Local favorite categories"));
    QCOMPARE(m_w->lastCreatedLabel()->text(), QString("Last created documents"));
    ZADEEditorTranslator::instance()->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    // Sent straight to the panel, so the check doesn't depend on how a change of locale is spread
    // to the widgets.
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(m_w.get(), &change);
    QCOMPARE(m_w->favDocTabs()->tabText(0), QString("Локальные избранные документы"));
    // This tab was added for the signed-in user and still has to be renamed with the fixed ones.
    QCOMPARE(m_w->favDocTabs()->tabText(1), QString("Синхронизируемые избранные документы"));
    QCOMPARE(m_w->lastCreatedLabel()->text(), QString("Последние созданные документы"));
}

LUMENHALL_TEST_MAIN(TestFastAccessWidget)
#include "tst_fastaccesswidget.moc"
