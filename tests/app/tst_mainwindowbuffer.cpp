// The main window carrying objects through the local buffer between two local users, its
// favourites and knowledge-database actions, and the document links and QR codes it puts on
// the clipboard; the real window, factory and storages in a throw-away settings folder.

#include "alienobjectscontroller.h"
#include "applicationcontext.h"
#include "authdialog.h"
#include "basecategoriesapi.h"
#include "dataprotection.h"
#include "dialoganswerer.h"
#include "documentpropertiesdialog.h"
#include "doceditorstabwidget.h"
#include "mainwindowhome.h"
#include "notescontroller.h"
#include "searchlineedit.h"
#include "storiescontroller.h"
#include "docfragmentscontroller.h"
#include "documentdatakind.h"
#include "editordocument.h"
#include "fastaccesswidget.h"
#include "icategoriesstorage.h"
#include "icategoriesstoragemanager.h"
#include "idocumentsstoragemanager.h"
#include "ifilesstoragemanager.h"
#include "imagesdatabase.h"
#include "mainwindow.h"
#include "menuaction.h"
#include "objectselect.h"
#include "objectselectdialog.h"
#include "objectslistcontroller.h"
#include "pickerclicks.h"
#include "signedinxmlservice.h"
#include "syncobject.h"
#include "webenginetestmain.h"
#include "zadeauth.h"
#include "zadeeditorsettings.h"
#include "zadestoragesfactory.h"
#include "zadetypesconfig.h"

#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <memory>

namespace {

// Content kept as plain bytes; either direction of the portable form may be refused.
class BytesPackageKind final : public BytesKind
{
public:
    // Export and import are switched separately, so a test can let one store write a package that
    // the other then refuses to read. With (true, false), for instance, exportToRaw copies the
    // bytes and importFromRaw fails.
    BytesPackageKind(bool exports, bool imports) : m_exports(exports), m_imports(imports) {}
    bool exportToRaw(ZADETypesConfig &, const BaseDocumentDescr &, BaseData *data, RawData *out,
                     QString &error) override
    {
        // The cast gives null when the caller passes content of another class; that is refused in
        // the same way as a switched-off direction, before out is touched.
        auto *raw = dynamic_cast<RawData *>(data);
        if (!m_exports || !raw) {
            error = QStringLiteral("refused");
            return false;
        }
        // The portable form is the content itself, byte for byte, so a test can compare the bytes
        // before and after without knowing any package format.
        out->data = raw->data;
        return true;
    }
    bool importFromRaw(ZADETypesConfig &, const BaseDocumentDescr &, BaseData *data, RawData *in,
                       QString &error) override
    {
        auto *raw = dynamic_cast<RawData *>(data);
        if (!m_imports || !raw) {
            error = QStringLiteral("can't read document package");
            return false;
        }
        // Reached only when the import is allowed and data really is raw content. On a refusal the
        // target keeps what it held and error carries the reason.
        raw->data = in->data;
        return true;
    }

private:
    bool m_exports;
    bool m_imports;
};

// A type code the window's tables know as a document type, taken over by the byte kinds.
constexpr qint64 bytesType = 9;

// Lists the picture ids in the order they stand in the HTML, repeats included. Only plain digits
// match: data-local-id="12" gives 12, while an id of -1 is passed over. HTML without pictures
// gives an empty list.
QList<qint64> imageIdsIn(const QByteArray &html)
{
    QList<qint64> ids;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("data-local-id=\"(\\d+)\"")).globalMatch(QString::fromUtf8(html));
    while (it.hasNext())
        ids << it.next().captured(1).toLongLong();
    return ids;
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and around each data row, so every
// run has its own folder, login and window. The helpers below work on m_window and fetch its
// managers anew through the factory at each call, which keeps them right after the user changes in
// the middle of a test.
class TestMainWindowBuffer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void documentAndFileTravelToAnotherUserWithPictures();
    void sourceMarksDecideTheCopySuffix_data();
    void sourceMarksDecideTheCopySuffix();
    void pasteTarget_data();
    void pasteTarget();
    void documentListedTwiceIsPastedOnce();
    void failedConversionLeavesNothingInTheBuffer();
    void packageThatDoesNotImportStaysInTheBuffer();
    void nothingSelectedShowsEmptyLists();
    void showIdNeedsASyncRecord();
    void favouritesActOnTheSelection();
    void knowledgeDatabaseSwitch_data();
    void knowledgeDatabaseSwitch();
    void publicCategoryConnection_data();
    void publicCategoryConnection();
    void linkAndQrCodeNeedAServerId_data();
    void linkAndQrCodeNeedAServerId();
    void qrCodeDecodesToTheAddress();
    void oversizedAddressGivesNoQrCode();
    void quoteAndStoryFromHtml();
    void storiesControllerRowsReachTheWindow();
    void noteBecomesAStoryWhenConfirmed_data();
    void noteBecomesAStoryWhenConfirmed();
    void fileBrowserPathsEndWithDone();

private:
    std::unique_ptr<MainWindow> build(const QString &login = QStringLiteral("ann"));
    void switchToNewUser(const QString &login);
    // The default category -1 is the top level, outside any category. The returned descriptor
    // carries the id the store gave it, which the tests use for later look-ups.
    BaseDocumentDescr addDocument(const QString &title, int pictures = 0, qint64 category = -1);
    qint64 addCategory(const QString &title, qint64 type = 0);
    void select(const QStringList &titles);
    void selectCategory(const QString &title, qint64 id);
    QList<BaseDocumentDescr> documents(IDocumentsStorageManager *manager);
    void setServerId(qint64 localId, qint64 serverId);
    // The order is the user store's export and import, then the buffer's export and import.
    // Copying needs the user's export and the buffer's import; pasting needs the buffer's export
    // and the user's import.
    void useBytesKinds(bool userExports, bool userImports, bool bufferExports, bool bufferImports);

    // Belongs to whoever is logged in at the moment of the call. Keeping the pointer across
    // switchToNewUser() would tie a test to the earlier user's storage.
    IDocumentsStorageManager *userDocuments() { return m_window->storagesFactory()->documentsManager(); }
    IDocumentsStorageManager *bufferDocuments() { return m_window->storagesFactory()->bufferDocumentsManager(); }
    // The index is a position in the window's own action list, so the numbers in these tests
    // depend on its order: 0 copies to the buffer, 1 pastes, 2 shows the id, 3 switches the
    // knowledge database, 4 to 7 are the favourites and 10 turns a note into a story. Inserting an
    // action in the middle shifts them all.
    MenuAction *action(int index) { return m_window->menuActions().at(index); }
    // Emits the list's signal directly, as if the menu entry had been chosen, so no menu has to be
    // opened. The window must tell by the action itself whether it belongs to this list, since any
    // action can be sent through here.
    void documentAction(int index) { emit m_window->objectsList()->documentActionTriggered(action(index)); }
    void categoryAction(int index) { emit m_window->objectsList()->categoryActionTriggered(action(index)); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogAnswerer> m_answers;
    // The window gets a pointer to this object, not a copy. It therefore has to outlive the
    // window, and a test may change serverUrl after the window is built and see the change in the
    // next link.
    ApplicationContext m_context;
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindowBuffer::init()
{
    // The order matters here: the folder has to exist before the home is prepared in it, and the
    // answerer before build(), which hands it the answer to the login dialog.
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = prepareWindowHome(*m_dir);
    m_answers = std::make_unique<DialogAnswerer>();
    // A known text marks the clipboard as untouched. Tests that expect no link or QR code check
    // that "before" is still there.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    m_window = build();
}

void TestMainWindowBuffer::cleanup()
{
    // The window goes first, while its settings folder, context and answerer still exist. The
    // count of unexpected dialogs is read after that, so a dialog raised during the window's
    // destruction is counted too.
    m_window.reset();
    QCOMPARE(m_answers->unexpectedCount(), 0);
    m_answers.reset();
    resetWindowHome();
    m_dir.reset();
}

std::unique_ptr<MainWindow> TestMainWindowBuffer::build(const QString &login)
{
    // The answer is queued before the window is made because the login dialog waits for it. That
    // dialog stays in the answerer's list as the first one seen, which is why later tests expect
    // seen() to start at 1.
    m_answers->handle(createLocalUser(login));
    auto window = std::make_unique<MainWindow>(&m_context);
    window->resize(1200, 800);
    window->show();
    // One tree whose rows carry the titles, categories and documents alike.
    window->objectsList()->setViewMode(ObjectsSimpleTreeView);
    return window;
}

void TestMainWindowBuffer::switchToNewUser(const QString &login)
{
    ZADEAuth &auth = ZADEAuth::instance();
    // Remembered so the checks below can show that the window has moved to the new user's storages
    // by the time the login call returns, with no event processing in between. The window stays
    // the same one, and so does the buffer it shows.
    const qint64 before = m_window->storagesUserId();
    QVERIFY(auth.createLocalUser(login, QStringLiteral("secret12"), true));
    QVERIFY(auth.loginLocalUser(login, QStringLiteral("secret12"), false, true));
    QVERIFY(m_window->storagesUserId() != before);
    QCOMPARE(m_window->storagesUserId(), qint64(auth.userId()));
}

// Stores a plain document whose text is its title, followed by the asked number of generated
// pictures. Failures end the program through qFatal, because the QVERIFY macros return without a
// value and cannot be used in a function that returns one.
BaseDocumentDescr TestMainWindowBuffer::addDocument(const QString &title, int pictures,
                                                    qint64 category)
{
    ImagesDatabase *images = m_window->storagesFactory()->imagesDatabase();
    QByteArray html = "<p>" + title.toUtf8() + "</p>";
    for (int i = 0; i < pictures; ++i) {
        // Width and colour change with the index so the pictures differ: for two pictures, the
        // first is 10 by 8 and green, the second 11 by 8 and red.
        QImage image(10 + i, 8, QImage::Format_RGB32);
        image.fill(i ? Qt::red : Qt::green);
        qint64 id = -1;
        if (!images->addImage(id, QPixmap::fromImage(image), QPixmap()))
            qFatal("picture not stored");
        // Each picture is named twice, by the path of its preview file and by its id in the images
        // database. The id is what imageIdsIn() reads back after the document has travelled.
        html += "<p><img src=\"" + QUrl::fromLocalFile(images->previewPath(id)).toEncoded()
                + "\" data-local-id=\"" + QByteArray::number(id) + "\"></p>";
    }
    BaseDocumentDescr descr;
    descr.title = title;
    descr.type = 0;
    descr.categories = {category};
    EditorDocument document(html);
    // The descriptor has to be added first, since the content is stored under the id it receives.
    // The && keeps that order and skips the content when adding fails.
    if (!userDocuments()->addObject(descr) || !userDocuments()->setObjectData(descr, &document))
        qFatal("document not stored: %s", qPrintable(userDocuments()->lastError()));
    return descr;
}

// Returns the new category's id. The type is 0 for a plain category and 2 for a knowledge
// database, as the switch test below uses them.
qint64 TestMainWindowBuffer::addCategory(const QString &title, qint64 type)
{
    BaseCategoryDescr descr;
    descr.title = title;
    descr.type = type;
    if (!m_window->storagesFactory()->categoriesManager()->addObject(descr))
        qFatal("category not stored");
    return descr.id;
}

void TestMainWindowBuffer::select(const QStringList &titles)
{
    // Lets pending updates reach the trees first, so that objects added just before have their
    // rows when the titles are looked up.
    QCoreApplication::processEvents();
    const QList<QTreeWidget *> trees = m_window->objectsPane()->findChildren<QTreeWidget *>();
    // Clearing every tree first makes the call replace the old selection. An empty list of titles
    // therefore leaves nothing selected, which some tests rely on.
    for (QTreeWidget *tree : trees)
        tree->clearSelection();
    for (const QString &title : titles) {
        bool found = false;
        for (QTreeWidget *tree : trees) {
            const QList<QTreeWidgetItem *> items =
                tree->findItems(title, Qt::MatchExactly | Qt::MatchRecursive);
            if (items.isEmpty())
                continue;
            // The first row with the exact title in the first tree that has one is taken, so
            // titles have to be unique within a test. Selection adds up over the loop, which is
            // how a document and a file end up selected together.
            items.first()->setSelected(true);
            found = true;
            break;
        }
        // Before the test fails, the first two columns of every row in every tree go to the log,
        // to show what the pane held instead of the title.
        if (!found) {
            for (QTreeWidget *tree : trees) {
                QTreeWidgetItemIterator it(tree);
                while (*it) {
                    qWarning() << tree->objectName() << (*it)->text(0) << (*it)->text(1);
                    ++it;
                }
            }
        }
        // A failure here leaves only this helper; the calling test is marked as failed but goes on
        // with its next line.
        QVERIFY2(found, qPrintable(title));
    }
}

void TestMainWindowBuffer::selectCategory(const QString &title, qint64 id)
{
    select({title});
    // Compares the id as well, because select() goes by title alone and could have hit a row that
    // is not this category.
    QCOMPARE(m_window->objectsList()->selectedCategoryId(), id);
}

// Takes the manager as a parameter so the same read serves the user's store and the buffer.
QList<BaseDocumentDescr> TestMainWindowBuffer::documents(IDocumentsStorageManager *manager)
{
    QList<BaseDocumentDescr> list;
    manager->getObjects(list);
    return list;
}

void TestMainWindowBuffer::setServerId(qint64 localId, qint64 serverId)
{
    SyncObject record;
    record.localId = localId;
    // Reads the whole record before changing it, so the update alters the server id and keeps the
    // other fields. It relies on the store having made a sync record when the document was added.
    QVERIFY(userDocuments()->getSyncObjectByLocalId(record));
    record.serverId = serverId;
    QVERIFY(userDocuments()->updateSyncObjectByLocalId(record));
}

void TestMainWindowBuffer::useBytesKinds(bool userExports, bool userImports, bool bufferExports,
                                         bool bufferImports)
{
    // The user's store and the buffer have separate type tables, so one type code can behave
    // differently on the two sides. That is what lets a test fail exactly one half of a transfer.
    // Each table takes ownership of the kind it is given.
    auto *user = qobject_cast<ZADETypesConfig *>(m_window->storagesFactory()->typesConfig());
    auto *buffer = qobject_cast<ZADETypesConfig *>(m_window->storagesFactory()->bufferTypesConfig());
    QVERIFY(user && buffer);
    user->setDataKind(bytesType, std::make_unique<BytesPackageKind>(userExports, userImports));
    buffer->setDataKind(bytesType, std::make_unique<BytesPackageKind>(bufferExports, bufferImports));
}

void TestMainWindowBuffer::documentAndFileTravelToAnotherUserWithPictures()
{
    // Ann copies a document with two pictures and a file into the buffer, then Bob logs in within
    // the same window and pastes them. Both descriptors and contents are checked at each stop, and
    // in the end the buffer has to be empty.
    const BaseDocumentDescr trip = addDocument(QStringLiteral("Trip"), 2);
    QTemporaryDir source;
    QFile onDisk(source.filePath(QStringLiteral("notes.txt")));
    QVERIFY(onDisk.open(QIODevice::WriteOnly) && onDisk.write("file bytes") == 10);
    onDisk.close();
    IFilesStorageManager *files = m_window->storagesFactory()->filesManager();
    BaseFileDescr file;
    file.title = QStringLiteral("notes.txt");
    RawData bytes("file bytes");
    QVERIFY(files->addObject(file) && files->setObjectData(file, &bytes));
    // Read before the switch, because afterwards the same call gives Bob's id and the source mark
    // could no longer be checked.
    const quint64 annId = ZADEAuth::instance().userId();

    select({QStringLiteral("Trip"), QStringLiteral("notes.txt")});
    // The answer must be queued before the action is triggered, since the message box would
    // otherwise wait for a click. pending() being 0 afterwards proves that the box really came up.
    m_answers->pressButton(QMessageBox::Ok);
    documentAction(0);
    QCOMPARE(m_answers->pending(), 0);
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Done"));
    QCOMPARE(m_answers->lastSeen().text,
             QStringLiteral("Copied documents:\nTrip\nCopied files:\nnotes.txt"));
    QCOMPARE(m_window->cursor().shape(), Qt::ArrowCursor);

    // In the buffer: at the top, unsorted, marked with where it came from, with its pictures.
    const QList<BaseDocumentDescr> inBuffer = documents(bufferDocuments());
    QCOMPARE(inBuffer.size(), 1);
    QCOMPARE(inBuffer.first().categories, QList<qint64>{-1});
    // The mark holds the user id as an unsigned number; together with the source host it later
    // decides whether a pasted copy gets a suffix.
    QCOMPARE(inBuffer.first().moreAttribs.value("bufferDocumentSourceUserId").toULongLong(), annId);
    QVERIFY(inBuffer.first().moreAttribs.contains("bufferDocumentSourceHost"));
    QList<BaseFileDescr> bufferFiles;
    QVERIFY(m_window->storagesFactory()->bufferFilesManager()->getObjects(bufferFiles));
    QCOMPARE(bufferFiles.size(), 1);
    QCOMPARE(bufferFiles.first().documentId, qint64(-1));

    switchToNewUser(QStringLiteral("bob"));
    QVERIFY(documents(userDocuments()).isEmpty());
    // The paste dialog lists the buffer; the user ticks the document.
    m_answers->handle([](QDialog *dialog) {
        // The checks inside this handler return from the handler only. If one fails, the dialog is
        // not accepted here.
        auto *select = qobject_cast<ObjectSelectDialog *>(dialog);
        QVERIFY(select);
        int ticked = 0;
        for (QTreeWidgetItemIterator it(select->selector()); *it; ++it) {
            // Only rows with a check state have a box to tick; rows without one are passed over.
            // The counter makes sure that the loop found at least one.
            if ((*it)->data(0, Qt::CheckStateRole).isValid()) {
                QVERIFY(PickerClicks::click(select->selector(), *it));
                ++ticked;
            }
        }
        QVERIFY(ticked > 0);
        dialog->accept();
    });
    m_answers->pressButton(QMessageBox::Ok);
    categoryAction(1);
    QCOMPARE(m_answers->pending(), 0);
    // Only the document was offered by this dialog, so the file heading is there with nothing
    // under it. The headings stay even when their list is empty.
    QCOMPARE(m_answers->lastSeen().text, QStringLiteral("Pasted documents:\nTrip\nPasted files:\n"));
    QCOMPARE(m_answers->lastSeen().parent.data(), static_cast<QWidget *>(m_window.get()));

    const QList<BaseDocumentDescr> pasted = documents(userDocuments());
    QCOMPARE(pasted.size(), 1);
    QCOMPARE(pasted.first().title, QStringLiteral("Trip"));
    QCOMPARE(pasted.first().categories, QList<qint64>{-1});
    // The source marks belong to the buffer only. A document that kept them in the user's store
    // would carry Ann's id around from then on.
    QVERIFY(!pasted.first().moreAttribs.contains("bufferDocumentSourceHost"));
    QVERIFY(!pasted.first().moreAttribs.contains("bufferDocumentSourceUserId"));
    EditorDocument content;
    QVERIFY(userDocuments()->getObjectData(pasted.first(), &content));
    QVERIFY(content.html.contains("<p>Trip</p>"));
    // The ids are taken from the pasted HTML and looked up in Bob's own images database. An id
    // left over from Ann's store or from the buffer would point to a picture he does not have.
    const QList<qint64> pictures = imageIdsIn(content.html);
    QCOMPARE(pictures.size(), 2);
    for (qint64 id : pictures) {
        bool exists = false;
        QVERIFY(m_window->storagesFactory()->imagesDatabase()->hasImage(id, exists) && exists);
    }
    // Pasting moves the document out of the buffer instead of copying it.
    QVERIFY(documents(bufferDocuments()).isEmpty());

    // The file follows by its own list.
    m_answers->pressButton(QMessageBox::Ok);
    // The first list holds document ids and the second file ids. Calling the slot directly skips
    // the picker dialog, so only the final message needs an answer.
    m_window->saveObjectsFromBuffer({}, {bufferFiles.first().id});
    QCOMPARE(m_answers->lastSeen().text, QStringLiteral("Pasted documents:\n\nPasted files:\nnotes.txt"));
    QList<BaseFileDescr> bobFiles;
    QVERIFY(m_window->storagesFactory()->filesManager()->getObjects(bobFiles));
    QCOMPARE(bobFiles.size(), 1);
    QVERIFY(!bobFiles.first().moreAttribs.contains("bufferDocumentSourceUserId"));
    RawData pastedBytes;
    QVERIFY(m_window->storagesFactory()->filesManager()->getObjectData(bobFiles.first(), &pastedBytes));
    QCOMPARE(pastedBytes.data, QByteArray("file bytes"));
    bufferFiles.clear();
    QVERIFY(m_window->storagesFactory()->bufferFilesManager()->getObjects(bufferFiles));
    QVERIFY(bufferFiles.isEmpty());
    Q_UNUSED(trip)
}

void TestMainWindowBuffer::sourceMarksDecideTheCopySuffix_data()
{
    QTest::addColumn<QString>("marks");   // how the buffer descriptor's marks are changed
    QTest::addColumn<QString>("title");
    // The suffix appears only when host and user id both match the present ones. Any missing,
    // different or unreadable mark counts as another source, and the title stays as it was.
    QTest::newRow("same user") << "keep" << "Memo (copy)";
    QTest::newRow("other user id") << "other user" << "Memo";
    QTest::newRow("other host") << "other host" << "Memo";
    QTest::newRow("both missing") << "none" << "Memo";
    QTest::newRow("host only") << "host only" << "Memo";
    QTest::newRow("user only") << "user only" << "Memo";
    QTest::newRow("user id a text") << "user text" << "Memo";
    QTest::newRow("host a number") << "host number" << "Memo";
}

void TestMainWindowBuffer::sourceMarksDecideTheCopySuffix()
{
    QFETCH(QString, marks);
    QFETCH(QString, title);
    const BaseDocumentDescr memo = addDocument(QStringLiteral("Memo"));
    // Goes through the fast access widget's signal, so the connection to the window is tested
    // along with the copy.
    emit m_window->fastAccessWidget()->copyDocToBuffer(memo.id);
    QCOMPARE(m_answers->seen().size(), 1);   // only the login dialog: the single copy is silent
    QList<BaseDocumentDescr> inBuffer = documents(bufferDocuments());
    QCOMPARE(inBuffer.size(), 1);
    BaseDocumentDescr descr = inBuffer.first();
    // A reference into descr: the changes below alter the descriptor itself, which is then written
    // back to the buffer in one go.
    QVariantMap &attribs = descr.moreAttribs;
    const QString host = QStringLiteral("bufferDocumentSourceHost");
    const QString user = QStringLiteral("bufferDocumentSourceUserId");
    if (marks == "other user")
        attribs[user] = QVariant::fromValue<quint64>(ZADEAuth::instance().userId() + 1);
    else if (marks == "other host")
        attribs[host] = QStringLiteral("https://elsewhere.example/");
    else if (marks == "none")
        attribs.remove(host), attribs.remove(user);
    else if (marks == "host only")
        attribs.remove(user);
    else if (marks == "user only")
        attribs.remove(host);
    else if (marks == "user text")
        attribs[user] = QString::number(ZADEAuth::instance().userId()) + QStringLiteral("x");
    else if (marks == "host number")
        attribs[host] = 42;
    // Stored before pasting, because the window is given only the id and has to read the changed
    // marks from the buffer.
    QVERIFY(bufferDocuments()->setObjectDescr(descr));

    m_answers->pressButton(QMessageBox::Ok);
    m_window->saveObjectsFromBuffer({descr.id}, {});
    QCOMPARE(m_answers->lastSeen().text,
             QStringLiteral("Pasted documents:\n%1\nPasted files:\n").arg(title));
    bool found = false;
    for (const BaseDocumentDescr &d : documents(userDocuments())) {
        // The original is still in the same user's store, as copying to the buffer does not remove
        // it; whatever else is there must be the pasted copy.
        if (d.id == memo.id)
            continue;
        found = true;
        QCOMPARE(d.title, title);
        QVERIFY(!d.moreAttribs.contains(host));
        QVERIFY(!d.moreAttribs.contains(user));
    }
    // Without this the test would pass when nothing was pasted at all, since the loop would have
    // had nothing to check.
    QVERIFY(found);
    QVERIFY(documents(bufferDocuments()).isEmpty());
}

void TestMainWindowBuffer::pasteTarget_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("intoCategory");
    // A paste goes into the current category only if that is a real, still existing one. In the
    // other two cases the document lands at the top level, -1.
    QTest::newRow("current category") << "category" << true;
    QTest::newRow("virtual category") << "virtual" << false;
    QTest::newRow("category deleted meanwhile") << "deleted" << false;
}

void TestMainWindowBuffer::pasteTarget()
{
    QFETCH(QString, current);
    QFETCH(bool, intoCategory);
    const qint64 category = addCategory(QStringLiteral("Travel"));
    const BaseDocumentDescr memo = addDocument(QStringLiteral("Memo"));
    m_window->onCopyToBufferSingleDocument(memo.id);
    // value(0) gives a default descriptor when the buffer is empty, so a failed copy shows up in
    // the id check below and not as an access out of range.
    const qint64 buffered = documents(bufferDocuments()).value(0).id;
    QVERIFY(buffered > 0);
    if (current == "virtual") {
        m_window->objectsList()->setCurrentCategory(-1001);
        QVERIFY(isVirtualId(m_window->objectsList()->currentCategoryId()));
    } else {
        m_window->objectsList()->setCurrentCategory(category);
        QCOMPARE(m_window->objectsList()->currentCategoryId(), category);
    }
    if (current == "deleted") {
        // Gone behind the pane's back: its tree still shows it as the current one.
        QSignalBlocker blocker(m_window->storagesFactory()->categoriesManager());
        // With the manager's signals blocked the pane is not told, and its current id still names
        // the deleted category. The paste has to ask the store whether the category exists, or the
        // document would be filed under an id that is gone.
        QVERIFY(m_window->storagesFactory()->categoriesManager()->deleteObject(category));
    }
    m_answers->pressButton(QMessageBox::Ok);
    m_window->saveObjectsFromBuffer({buffered}, {});
    QCOMPARE(m_answers->lastSeen().text,
             QStringLiteral("Pasted documents:\nMemo (copy)\nPasted files:\n"));
    for (const BaseDocumentDescr &d : documents(userDocuments())) {
        // The expected value depends on the row: the id of "Travel" for the first, -1 for the
        // other two.
        if (d.id != memo.id)
            QCOMPARE(d.categories, QList<qint64>{intoCategory ? category : -1});
    }
}

void TestMainWindowBuffer::documentListedTwiceIsPastedOnce()
{
    const BaseDocumentDescr memo = addDocument(QStringLiteral("Memo"));
    m_window->onCopyToBufferSingleDocument(memo.id);
    const qint64 buffered = documents(bufferDocuments()).value(0).id;
    // Pasting as another user keeps the title free of the copy suffix, so the message shows just
    // whether "Memo" is named once or twice.
    switchToNewUser(QStringLiteral("bob"));
    m_answers->pressButton(QMessageBox::Ok);
    m_window->saveObjectsFromBuffer({buffered, buffered}, {});
    QCOMPARE(m_answers->lastSeen().text, QStringLiteral("Pasted documents:\nMemo\nPasted files:\n"));
    QCOMPARE(documents(userDocuments()).size(), 1);
}

void TestMainWindowBuffer::failedConversionLeavesNothingInTheBuffer()
{
    // The user's side can export but the buffer refuses to import, so the copy of the byte
    // document breaks off halfway. "Memo" is of another type and is not affected.
    useBytesKinds(true, true, true, false);
    BaseDocumentDescr raw;
    raw.title = QStringLiteral("Bytes");
    raw.type = bytesType;
    RawData content("some bytes");
    QVERIFY(userDocuments()->addObject(raw) && userDocuments()->setObjectData(raw, &content));
    addDocument(QStringLiteral("Memo"));
    select({QStringLiteral("Bytes"), QStringLiteral("Memo")});
    m_answers->pressButton(QMessageBox::Ok);
    documentAction(0);
    // One failed document does not stop the rest, and it is left out of the message. The buffer
    // holds one entry, so no empty descriptor of "Bytes" stays behind.
    QCOMPARE(m_answers->lastSeen().text, QStringLiteral("Copied documents:\nMemo\nCopied files:\n"));
    const QList<BaseDocumentDescr> inBuffer = documents(bufferDocuments());
    QCOMPARE(inBuffer.size(), 1);
    QCOMPARE(inBuffer.first().title, QStringLiteral("Memo"));
}

void TestMainWindowBuffer::packageThatDoesNotImportStaysInTheBuffer()
{
    // The opposite case: the buffer can export, but the user's side refuses the import, so the
    // failure comes while pasting.
    useBytesKinds(true, false, true, true);
    BaseDocumentDescr raw;
    raw.title = QStringLiteral("Bytes");
    raw.type = bytesType;
    RawData content("some bytes");
    // Put straight into the buffer without a copy step, so this descriptor carries no source
    // marks.
    QVERIFY(bufferDocuments()->addObject(raw) && bufferDocuments()->setObjectData(raw, &content));
    m_answers->pressButton(QMessageBox::Ok);
    // The two other ids belong to nothing in the buffer. They are passed over without a message of
    // their own, and the closing message still appears.
    m_window->saveObjectsFromBuffer({raw.id, 987654}, {123456});
    QCOMPARE(m_answers->lastSeen().text, QStringLiteral("Pasted documents:\n\nPasted files:\n"));
    QVERIFY(documents(userDocuments()).isEmpty());
    BaseDocumentDescr kept;
    // Only the id is filled in; the store completes the descriptor from it. Success means the
    // entry is still there, and the bytes below show that its content is too.
    kept.id = raw.id;
    QVERIFY(bufferDocuments()->getObjectDescr(kept));
    RawData keptContent;
    QVERIFY(bufferDocuments()->getObjectData(kept, &keptContent));
    QCOMPARE(keptContent.data, QByteArray("some bytes"));
}

void TestMainWindowBuffer::nothingSelectedShowsEmptyLists()
{
    addDocument(QStringLiteral("Memo"));
    // Clears the selection, so the action runs with nothing to copy although a document exists.
    select({});
    m_answers->pressButton(QMessageBox::Ok);
    documentAction(0);
    QCOMPARE(m_answers->lastSeen().text, QStringLiteral("Copied documents:\n\nCopied files:\n"));
    // The message after copying has no parent window, unlike the one after pasting, which has the
    // main window as its parent.
    QVERIFY(m_answers->lastSeen().parent.isNull());
    QVERIFY(documents(bufferDocuments()).isEmpty());
}

void TestMainWindowBuffer::showIdNeedsASyncRecord()
{
    const BaseDocumentDescr synced = addDocument(QStringLiteral("Synced"));
    setServerId(synced.id, 4711);
    const BaseDocumentDescr bare = addDocument(QStringLiteral("Bare"));
    // A new document does have a sync record, so it must be removed to get the state this test is
    // about.
    QVERIFY(userDocuments()->removeSyncObjectByLocalId(bare.id));

    select({QStringLiteral("Synced")});
    m_answers->pressButton(QMessageBox::Ok);
    documentAction(2);
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Id"));
    QCOMPARE(m_answers->lastSeen().text, QStringLiteral("localId: %1, serverId: 4711").arg(synced.id));

    select({QStringLiteral("Bare")});
    // No answer is queued for this call or the next one. A document without a record and an empty
    // selection both have to end without a dialog.
    documentAction(2);
    select({});
    documentAction(2);
    // The two dialogs are the login and the id message for "Synced".
    QCOMPARE(m_answers->seen().size(), 2);
}

void TestMainWindowBuffer::favouritesActOnTheSelection()
{
    const qint64 category = addCategory(QStringLiteral("Travel"));
    const BaseDocumentDescr memo = addDocument(QStringLiteral("Memo"));
    select({QStringLiteral("Memo")});
    // Action 4 puts the document into the fast access widget's favourites, while action 5 sets the
    // "favorites" attribute on the stored descriptor. Actions 6 and 7 do the same for a category.
    documentAction(4);
    QVERIFY(m_window->fastAccessWidget()->favoriteDocumentIds().contains(memo.id));
    documentAction(5);
    // Read anew from the store, because memo is a copy from before the action and would not show
    // the attribute.
    BaseDocumentDescr stored;
    stored.id = memo.id;
    QVERIFY(userDocuments()->getObjectDescr(stored));
    QCOMPARE(stored.moreAttribs.value("favorites"), QVariant(true));

    selectCategory(QStringLiteral("Travel"), category);
    categoryAction(6);
    QVERIFY(m_window->fastAccessWidget()->favoriteCategoryIds().contains(category));
    categoryAction(7);
    BaseCategoryDescr cat;
    cat.id = category;
    QVERIFY(m_window->storagesFactory()->categoriesManager()->getObjectDescr(cat));
    QCOMPARE(cat.moreAttribs.value("favorites"), QVariant(true));

    // An action of the other list is no document action: nothing happens, no dialog.
    documentAction(1);
    // Still only the login dialog: the paste action came through the document list's signal and
    // was ignored.
    QCOMPARE(m_answers->seen().size(), 1);
}

void TestMainWindowBuffer::knowledgeDatabaseSwitch_data()
{
    QTest::addColumn<qint64>("type");
    QTest::addColumn<qint64>("after");
    // Only types 0 and 2 change into each other. The other types keep their value, as switching
    // them would lose what kind of category they are.
    QTest::newRow("plain becomes a knowledge database") << qint64(0) << qint64(2);
    QTest::newRow("knowledge database becomes plain") << qint64(2) << qint64(0);
    QTest::newRow("album stays") << qint64(1) << qint64(1);
    QTest::newRow("quotes stay") << qint64(3) << qint64(3);
}

void TestMainWindowBuffer::knowledgeDatabaseSwitch()
{
    QFETCH(qint64, type);
    QFETCH(qint64, after);
    ICategoriesStorageManager *categories = m_window->storagesFactory()->categoriesManager();
    // Added as a plain category in every row so that the pane shows and selects it; the type under
    // test is set afterwards.
    const qint64 category = addCategory(QStringLiteral("Travel"));
    selectCategory(QStringLiteral("Travel"), category);
    BaseCategoryDescr descr;
    descr.id = category;
    QVERIFY(categories->getObjectDescr(descr));
    if (descr.type != type) {
        // Stored as another type behind the pane's back, whose tree offers only some types.
        QSignalBlocker blocker(categories);
        descr.type = type;
        QVERIFY(categories->setObjectDescr(descr));
    }
    categoryAction(3);
    QVERIFY(categories->getObjectDescr(descr));
    // The result has to follow the stored type. In the album row the pane was told of type 0 but
    // the store holds 1; going by the pane would give 2 and not 1.
    QCOMPARE(descr.type, after);
}

void TestMainWindowBuffer::publicCategoryConnection_data()
{
    QTest::addColumn<QString>("kind");   // "database", "plain", "unknown", "twice"
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("connected");
    QTest::newRow("knowledge database") << "database" << QStringList{"Knowledge database connected"} << true;
    QTest::newRow("plain category") << "plain" << QStringList{} << false;
    QTest::newRow("unknown to the service") << "unknown" << QStringList{} << false;
    QTest::newRow("already connected") << "twice"
                                       << QStringList{"Knowledge database connected",
                                                      "Knowledge database already set"}
                                       << true;
}

void TestMainWindowBuffer::publicCategoryConnection()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, boxes);
    QFETCH(bool, connected);
    SignedInXmlService service({"ann@example.org"}, "secret");
    QVERIFY(service.ready);
    // The local user from init() has to be logged out first, so that the network user signs in to
    // a clean state. The window then follows to that user's storages, as checked below.
    ZADEAuth::instance().logout();
    QVERIFY(service.signInUser("ann@example.org"));
    QVERIFY(ZADEAuth::instance().isNetworkUserAuthorized());
    QCOMPARE(m_window->storagesUserId(), qint64(ZADEAuth::instance().userId()));
    // The fake service has no category 99999, so its look-up fails. Otherwise the category is
    // added to the service, with type 2 for a knowledge database and 0 for the plain row.
    const qint64 id = kind == "unknown"
                          ? 99999
                          : service.xml.add(FakeXmlService::Categories,
                                            {{"title", "Public base"},
                                             {"types", kind == "plain" ? "0" : "2"}});
    // One answer for each expected box. Too few boxes leave some pending, and a box beyond them is
    // caught by the count in cleanup().
    for (int i = 0; i < boxes.size(); ++i)
        m_answers->pressButton(QMessageBox::Ok);
    // The first request comes through the signal and the repeated one through the slot, so both
    // ways in are used.
    emit m_window->alienObjects()->saveCategory(id);
    if (kind == "twice")
        m_window->onSaveAlienCategory(id);
    QCOMPARE(m_answers->pending(), 0);
    QStringList texts;
    // Starts at 1 to skip the login dialog. Comparing the whole list then checks the number, order
    // and text of the boxes at once.
    for (int i = 1; i < m_answers->seen().size(); ++i)
        texts << m_answers->seen().at(i).text;
    QCOMPARE(texts, boxes);
    bool exists = false;
    QVERIFY(m_window->storagesFactory()->knowDbListStorage()->hasObject(id, exists));
    // In the "twice" row the entry has to survive the second request, which only reports that it
    // is already set.
    QCOMPARE(exists, connected);
}

void TestMainWindowBuffer::linkAndQrCodeNeedAServerId_data()
{
    QTest::addColumn<QString>("record");   // "server", "none", "minus one"
    QTest::newRow("synchronised") << "server";
    QTest::newRow("no sync record") << "none";
    // The test changes nothing for this row: the new document keeps the sync record it was stored
    // with, whose server id is -1 as long as it has not been synchronised.
    QTest::newRow("server id -1") << "minus one";
}

void TestMainWindowBuffer::linkAndQrCodeNeedAServerId()
{
    QFETCH(QString, record);
    const BaseDocumentDescr memo = addDocument(QStringLiteral("Memo"));
    if (record == "server")
        setServerId(memo.id, 4711);
    else if (record == "none")
        QVERIFY(userDocuments()->removeSyncObjectByLocalId(memo.id));
    QClipboard *clipboard = QGuiApplication::clipboard();
    m_window->onCopyLinkToDocument(memo.id);
    // The address is built from the server id, not the local one: with 4711 it is the server
    // address followed by documents/4711.html. Without a usable id the clipboard has to keep its
    // old text.
    const QString expected = record == "server"
                                 ? m_context.serverUrl + QStringLiteral("documents/4711.html")
                                 : QStringLiteral("before");
    QCOMPARE(clipboard->text(), expected);
    // Sets the mark again, since the link has replaced it in the first row and the QR code needs
    // its own check.
    clipboard->setText(QStringLiteral("before"));
    m_window->onMakeQrCodeToDocument(memo.id);
    if (record == "server") {
        QCOMPARE(clipboard->image().size(), QSize(640, 640));
    } else {
        QCOMPARE(clipboard->text(), QStringLiteral("before"));
        // The text alone would not show an image placed beside it, so both are looked at.
        QVERIFY(clipboard->image().isNull());
    }
}

void TestMainWindowBuffer::qrCodeDecodesToTheAddress()
{
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    // The symbol is read by an outside program, so the test does not depend on the code that drew
    // it. A missing program fails the test; it is not skipped.
    QVERIFY2(!zbarimg.isEmpty(), "zbarimg (zbar-tools) is needed");
    const BaseDocumentDescr memo = addDocument(QStringLiteral("Memo"));
    setServerId(memo.id, 123456789);
    // Mixed case: the symbol keeps it.
    m_context.serverUrl = QStringLiteral("http://127.0.0.1:9/Lumen/");
    m_window->onMakeQrCodeToDocument(memo.id);
    const QImage code = QGuiApplication::clipboard()->image();
    QCOMPARE(code.size(), QSize(640, 640));
    // A QR code needs an empty margin to be found. The 640 pixel symbol sits in the middle of an
    // 800 pixel white page, which leaves (800 - 640) / 2 = 80 pixels on each side.
    QImage page(800, 800, QImage::Format_RGB32);
    page.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the page is saved.
    QPainter(&page).drawImage(80, 80, code);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("code.png"));
    QVERIFY(page.save(path));
    QProcess zbar;
    // With --raw the program prints the content without the symbol type in front of it. The line
    // end it adds is trimmed before comparing.
    zbar.start(zbarimg, {QStringLiteral("--quiet"), QStringLiteral("--raw"), path});
    QVERIFY(zbar.waitForFinished(30000));
    QCOMPARE(zbar.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(),
             QStringLiteral("http://127.0.0.1:9/Lumen/documents/123456789.html"));
}

void TestMainWindowBuffer::oversizedAddressGivesNoQrCode()
{
    const BaseDocumentDescr memo = addDocument(QStringLiteral("Memo"));
    setServerId(memo.id, 4711);
    // The address comes to 19 + 6000 + 1 characters plus 19 for documents/4711.html, 6039 in all.
    // The largest QR code holds 2953 bytes, so no symbol can be made.
    m_context.serverUrl = QStringLiteral("http://127.0.0.1:9/") + QString(6000, QLatin1Char('a'))
                          + QLatin1Char('/');
    QClipboard *clipboard = QGuiApplication::clipboard();
    m_window->onMakeQrCodeToDocument(memo.id);
    // A failed symbol leaves the clipboard alone; it is neither cleared nor given an empty image.
    QCOMPARE(clipboard->text(), QStringLiteral("before"));
    QVERIFY(clipboard->image().isNull());
    // The text link has no such limit.
    m_window->onCopyLinkToDocument(memo.id);
    QCOMPARE(clipboard->text(), m_context.serverUrl + QStringLiteral("documents/4711.html"));
}

void TestMainWindowBuffer::quoteAndStoryFromHtml()
{
    DocFragmentsController *quotes = m_window->quotesPage();
    const int before = quotes->quotes().size();
    m_window->onMakeDocFragment(QStringLiteral("<p>quoted words</p>"));
    // Waits with the event loop running, so the page may take up the new quote a little after the
    // call.
    QTRY_COMPARE(quotes->quotes().size(), before + 1);

    m_answers->handle([](QDialog *dialog) { dialog->reject(); });
    BaseDocumentDescr descr;
    // A type other than 0 is set on purpose, to show that the window resets it for a story.
    descr.type = 5;
    emit quotes->createStory(descr, QByteArray("<p>story</p>"));
    QCOMPARE(m_answers->pending(), 0);
    // The signal passes the descriptor by reference, so the caller sees what the window did to it:
    // the type became 0, and the id is still -1 because the rejected dialog left nothing stored.
    QCOMPARE(descr.type, qint64(0));
    QCOMPARE(descr.id, qint64(-1));
}

void TestMainWindowBuffer::storiesControllerRowsReachTheWindow()
{
    // These signals come from the story list beside the editors. Each has to have the same effect
    // as the window's own slots tested above.
    auto *stories = qobject_cast<StoriesController *>(m_window->docEditors()->storiesController());
    QVERIFY(stories);
    const BaseDocumentDescr memo = addDocument(QStringLiteral("Memo"));
    setServerId(memo.id, 77);
    emit stories->copyLinkToStory(memo.id);
    QCOMPARE(QGuiApplication::clipboard()->text(), m_context.serverUrl + QStringLiteral("documents/77.html"));
    emit stories->makeQrCodeToStory(memo.id);
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(640, 640));
    emit stories->showStoryInTree(memo.id);
    // The story is shown by putting a search for its local id into the search line, for example
    // $docId=5 for the document with id 5.
    QCOMPARE(m_window->objectsList()->searchLine()->text(), QStringLiteral("$docId=%1").arg(memo.id));
    const int quotes = m_window->quotesPage()->quotes().size();
    emit stories->makeDocFragment(QStringLiteral("<p>from the editor</p>"));
    QTRY_COMPARE(m_window->quotesPage()->quotes().size(), quotes + 1);
}

void TestMainWindowBuffer::noteBecomesAStoryWhenConfirmed_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

void TestMainWindowBuffer::noteBecomesAStoryWhenConfirmed()
{
    QFETCH(bool, confirm);
    BaseDocumentDescr note;
    note.type = NotesController::noteType;
    note.title = QStringLiteral("Note");
    // The angle brackets are there to check escaping: taken over as HTML, <two> would become a tag
    // and vanish from the text.
    NoteData text(QStringLiteral("line one\nline <two>"));
    QVERIFY(userDocuments()->addObject(note) && userDocuments()->setObjectData(note, &text));
    // Puts a known page in front, so the cancelled row can check that the window stayed on it.
    m_window->onSelfMainTbrShowFastAccessWidget();
    const int before = documents(userDocuments()).size();

    // Another note action is not this one's business.
    emit m_window->notesController()->noteActionTriggered(action(11), note.id);
    // Only the login dialog so far; action 11 opened nothing.
    QCOMPARE(m_answers->seen().size(), 1);

    m_answers->handle([confirm](QDialog *dialog) {
        auto *properties = qobject_cast<DocumentPropertiesDialog *>(dialog);
        QVERIFY(properties);
        if (!confirm) {
            dialog->reject();
            return;
        }
        // The new title is also what the search at the end goes by to find the story among the
        // stored documents.
        properties->form()->titleEdit()->setText(QStringLiteral("From a note"));
        dialog->accept();
    });
    emit m_window->notesController()->noteActionTriggered(action(10), note.id);
    QCOMPARE(m_answers->pending(), 0);
    QCOMPARE(documents(userDocuments()).size(), before + (confirm ? 1 : 0));
    // Confirming switches to the editors, cancelling leaves the fast access page. The cast gives
    // both branches the common type QWidget.
    QCOMPARE(m_window->contentStack()->currentWidget(),
             confirm ? static_cast<QWidget *>(m_window->docEditors()) : m_window->fastAccessWidget());
    if (!confirm)
        return;
    for (const BaseDocumentDescr &d : documents(userDocuments())) {
        if (d.title != QLatin1String("From a note"))
            continue;
        QCOMPARE(d.type, qint64(0));
        EditorDocument story;
        QVERIFY(userDocuments()->getObjectData(d, &story));
        QVERIFY(story.html.contains("line one"));
        // The brackets of the note have become entities, so the story shows them as text.
        QVERIFY(story.html.contains("&lt;two&gt;"));
        return;
    }
    // Reached only when no stored document has the new title, since a match returns from inside
    // the loop.
    QFAIL("no story made from the note");
}

void TestMainWindowBuffer::fileBrowserPathsEndWithDone()
{
    m_answers->pressButton(QMessageBox::Ok);
    // Called by name through the meta-object, which works only while the slot is known there under
    // this exact name and parameter type. Within one thread the call is direct, so the message has
    // been answered by the time it returns.
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), "onFileBrowserAddFilesToCindermoor",
                                      Q_ARG(QStringList, QStringList())));
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Done"));
    QCOMPARE(m_answers->lastSeen().text, QStringLiteral("Done"));
    QCOMPARE(m_answers->lastSeen().parent.data(), static_cast<QWidget *>(m_window.get()));
    // A path that names no file adds nothing and asks nothing.
    m_answers->pressButton(QMessageBox::Ok);
    // One path does not exist and the other is a folder. Both are passed over, and the closing
    // message still comes, as the empty queue below shows.
    m_window->onFileBrowserAddFilesToCindermoor({m_dir->filePath(QStringLiteral("missing.txt")), m_dir->path()});
    QCOMPARE(m_answers->pending(), 0);
    QList<BaseFileDescr> files;
    QVERIFY(m_window->storagesFactory()->filesManager()->getObjects(files));
    QVERIFY(files.isEmpty());
}

LUMENHALL_WEBENGINE_TEST_MAIN(TestMainWindowBuffer)
#include "tst_mainwindowbuffer.moc"
