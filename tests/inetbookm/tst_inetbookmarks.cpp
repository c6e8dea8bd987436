/*
 * Takes the bookmark controller through creating, editing and opening bookmarks on fixture
 * storages, and tests the preview editor on its own. A bookmark here is a document of type 5 with
 * a title and a source address, while its preview bytes are stored separately as the document's
 * data. init() gives each test new managers, a storage factory over them and a controller that
 * uses the factory. Dialogs are answered by handlers queued before the call that opens them, and
 * results are read back from the storage or caught as the openLink signal.
 */
#include "basedata.h"
#include "dialoganswerer.h"
#include "fixturestoragesfactory.h"
#include "inetbookmarkpreviewpropertyedit.h"
#include "inetbookmarkpropertiesdialog.h"
#include "inetbookmarkscontroller.h"
#include "managersfixture.h"
#include "testhome.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QtEndian>

namespace {

QByteArray jpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray bytes;
    // The buffer writes straight into `bytes`, so the array holds the whole picture once save()
    // returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpg");
    return bytes;
}

// A PNG signature and header claiming a picture of the given size, with no pixels after.
QByteArray pngHeader(quint32 width, quint32 height)
{
    // The chunk type is put in the same array as the data because the PNG checksum covers both,
    // but not the length.
    QByteArray ihdr("IHDR");
    char size[8];
    // PNG stores its numbers with the highest byte first, so 100000 becomes 00 01 86 a0 on any
    // platform.
    qToBigEndian(width, size);
    qToBigEndian(height, size + 4);
    ihdr.append(size, 8);
    // The length has to be given, since the text contains zero bytes and would otherwise end at
    // the first of them.
    ihdr.append("\x08\x02\x00\x00\x00", 5);
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    char length[4];
    // The length counts the data without the type: 4 bytes of width, 4 of height and the 5 after
    // them make 13.
    qToBigEndian(quint32(13), length);
    bytes.append(length, 4);
    bytes.append(ihdr);
    // This is the CRC-32 that PNG uses, computed bit by bit. The subtraction gives a mask of all
    // ones when the lowest bit is set and zero otherwise, so the polynomial is applied only in the
    // first case. With a correct checksum the header is accepted, and a reader gets as far as the
    // size it claims.
    quint32 crc = 0xffffffffu;
    for (char c : ihdr) {
        // Without the cast a byte such as 86 could be negative as a char, and its sign would spill
        // into the upper bits of the checksum.
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    char checksum[4];
    qToBigEndian(~crc, checksum);
    bytes.append(checksum, 4);
    return bytes;
}

// The format is detected from the bytes, and the image is null when they cannot be read.
QImage imageOf(const QByteArray &bytes)
{
    return QImage::fromData(bytes);
}

} // namespace

class TestInetBookmarks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void createWithoutDialogKeepsTitleAndAddress();
    void createOfAnotherTypeDoesNothing();
    void createWithDialogStoresTheFittedPreview();
    void refusedDialogStoresNothing();
    void saveAndSyncUploadsTheBookmark();
    void failedUploadWarnsAndKeepsTheBookmark();
    void saveAndSyncWithoutARecordStaysLocal();
    void failedAddWarns();
    void editRefusesANote();
    void badPreviewBytesShowNoPreviewAndAreEmptiedOnSave_data();
    void badPreviewBytesShowNoPreviewAndAreEmptiedOnSave();
    void smallPreviewIsCentred();
    void previewFromAFile();
    void readOnlyKeepsPaste();
    void openEmitsTheAddress();
    void openOfAMissingBookmarkWarns();
    void openFromAKnowledgeDatabaseReadsItsStorage();

private:
    qint64 addBookmark(const QString &title, const QString &source, const QByteArray &image);
    QByteArray storedImage(qint64 id);

    TestHome m_home;
    std::unique_ptr<ManagersFixture> m_f;
    std::unique_ptr<FixtureStoragesFactory> m_factory;
    std::unique_ptr<InetBookmarksController> m_controller;
};

void TestInetBookmarks::init()
{
    // The order matters: the factory takes the fixture and the controller takes the factory, each
    // as a bare pointer. cleanup() therefore resets them the other way round.
    m_f.reset(new ManagersFixture);
    QVERIFY(m_f->isReady());
    m_factory.reset(new FixtureStoragesFactory(m_f.get()));
    m_controller.reset(new InetBookmarksController(m_factory.get(), nullptr, nullptr));
}

void TestInetBookmarks::cleanup()
{
    m_controller.reset();
    m_factory.reset();
    m_f.reset();
}

// Stores a bookmark directly, without the controller, and returns its id or -1 if either step
// fails. The document is added first because its data is stored under the id it receives.
qint64 TestInetBookmarks::addBookmark(const QString &title, const QString &source,
                                      const QByteArray &image)
{
    BaseDocumentDescr d;
    d.type = 5;
    d.title = title;
    d.source = source;
    if (!m_f->documents.addObject(d))
        return -1;
    InetBookmarkData data(image);
    return m_f->documents.setObjectData(d, &data) ? d.id : -1;
}

QByteArray TestInetBookmarks::storedImage(qint64 id)
{
    BaseDocumentDescr d;
    d.id = id;
    InetBookmarkData data;
    if (!m_f->documents.getObjectDescr(d) || !m_f->documents.getObjectData(d, &data))
        return QByteArray("unreadable");
    // An empty result means that the bookmark has no preview. A failed read returns a marker text
    // instead, so it cannot pass a check for emptiness.
    return data.image;
}

void TestInetBookmarks::createWithoutDialogKeepsTitleAndAddress()
{
    BaseDocumentDescr d;
    d.type = 5;
    d.id = 77;   // a preset id is never used
    d.title = QStringLiteral("Search");
    d.source = QStringLiteral("http://127.0.0.1/search");
    m_controller->createBookmark(d, false);
    QVERIFY(d.id >= 0);
    // The storage may happen to hand out 77 by itself, and then the document under that id has to
    // be this one.
    QVERIFY(d.id != 77 || m_f->localDocument(77).title == QLatin1String("Search"));
    const BaseDocumentDescr stored = m_f->localDocument(d.id);
    QCOMPARE(stored.title, QStringLiteral("Search"));
    QCOMPARE(stored.source, QStringLiteral("http://127.0.0.1/search"));
    QVERIFY(storedImage(d.id).isEmpty());
}

void TestInetBookmarks::createOfAnotherTypeDoesNothing()
{
    BaseDocumentDescr d;
    d.type = 4;
    m_controller->createBookmark(d, false);
    QCOMPARE(d.id, qint64(-1));
    QList<BaseDocumentDescr> all;
    // The whole list is read as well, because an unchanged id alone would not show a document that
    // was added all the same.
    QVERIFY(m_f->documents.getObjects(all));
    QVERIFY(all.isEmpty());
}

void TestInetBookmarks::createWithDialogStoresTheFittedPreview()
{
    QImage big(640, 480, QImage::Format_RGB32);
    big.fill(Qt::darkGreen);
    // The paste button in the dialog takes its picture from the clipboard, so it has to be filled
    // before the dialog opens.
    QApplication::clipboard()->setImage(big);
    DialogAnswerer answerer;
    QString title;
    // The handler writes to `title` by reference, which works because it runs inside
    // createBookmark() while the local variables still exist.
    answerer.handle([&](QDialog *dialog) {
        auto *bookmark = qobject_cast<InetBookmarkPropertiesDialog *>(dialog);
        // A dialog of another class is rejected so that createBookmark() can return; the title
        // then stays empty and the check below fails.
        if (!bookmark) {
            dialog->reject();
            return;
        }
        title = bookmark->windowTitle();
        bookmark->form()->titleEdit()->setText(QStringLiteral("Edited"));
        bookmark->previewEdit()->pasteButton()->click();
        bookmark->onSaveClicked();
    });
    BaseDocumentDescr d;
    d.type = 5;
    d.title = QStringLiteral("Page");
    d.source = QStringLiteral("http://127.0.0.1/page");
    m_controller->createBookmark(d, true);
    QCOMPARE(answerer.unexpectedCount(), 0);
    QCOMPARE(title, QStringLiteral("Browser bookmark properties"));
    QVERIFY(d.id >= 0);
    // The stored title is the one typed into the dialog, not the one passed in.
    QCOMPARE(m_f->localDocument(d.id).title, QStringLiteral("Edited"));
    const QImage stored = imageOf(storedImage(d.id));
    // 640 by 480 is halved to fit 320 by 240. The bytes checked next are the start marker of a
    // JPEG, so the pasted picture was encoded again for storage.
    QCOMPARE(stored.size(), QSize(320, 240));
    QVERIFY(storedImage(d.id).startsWith("\xff\xd8"));
}

void TestInetBookmarks::refusedDialogStoresNothing()
{
    DialogAnswerer answerer;
    answerer.handle([](QDialog *dialog) { dialog->reject(); });
    BaseDocumentDescr d;
    d.type = 5;
    m_controller->createBookmark(d, true);
    // Neither an id nor a document may remain, which also rules out adding the bookmark before the
    // dialog and leaving it behind.
    QCOMPARE(d.id, qint64(-1));
    QList<BaseDocumentDescr> all;
    QVERIFY(m_f->documents.getObjects(all));
    QVERIFY(all.isEmpty());
}

void TestInetBookmarks::saveAndSyncUploadsTheBookmark()
{
    DialogAnswerer answerer;
    answerer.handle([](QDialog *dialog) {
        auto *bookmark = qobject_cast<InetBookmarkPropertiesDialog *>(dialog);
        if (bookmark)
            bookmark->onSaveAndSyncCLicked();
        else
            dialog->reject();
    });
    BaseDocumentDescr d;
    d.type = 5;
    d.title = QStringLiteral("Synced");
    d.source = QStringLiteral("http://127.0.0.1/synced");
    m_controller->createBookmark(d, true);
    QVERIFY(d.id >= 0);
    SyncObject record = m_f->documentRecord(d.id);
    // Makes sure that a record was found at all before the next line asks whether it has a server
    // id.
    QVERIFY(record.localId == d.id);
    QVERIFY2(record.hasServerId(), "the bookmark reached the service");
    QCOMPARE(answerer.unexpectedCount(), 0);
}

void TestInetBookmarks::failedUploadWarnsAndKeepsTheBookmark()
{
    // Going offline before the call makes the upload fail while saving to the local storage still
    // works.
    m_f->documents.setOnline(false);
    DialogAnswerer answerer;
    answerer.handle([](QDialog *dialog) {
        auto *bookmark = qobject_cast<InetBookmarkPropertiesDialog *>(dialog);
        if (bookmark)
            bookmark->onSaveAndSyncCLicked();
        else
            dialog->reject();
    });
    // Answers are used in order: the properties dialog takes the first, the warning after the
    // failed upload this one.
    answerer.pressButton(QMessageBox::Ok);
    BaseDocumentDescr d;
    d.type = 5;
    d.title = QStringLiteral("Local");
    m_controller->createBookmark(d, true);
    QVERIFY(d.id >= 0);
    QCOMPARE(m_f->localDocument(d.id).title, QStringLiteral("Local"));
    QCOMPARE(answerer.unexpectedCount(), 0);
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("Warning!"));
    QVERIFY(answerer.lastSeen().text.startsWith(QLatin1String("Manager error: ")));
}

void TestInetBookmarks::saveAndSyncWithoutARecordStaysLocal()
{
    // The record store forgets a record as soon as it is updated, as a store emptied behind
    // the manager's back would: the bookmark's content is written, then it has no record.
    {
        // The connection lives in a block of its own because QSqlDatabase and QSqlQuery objects
        // must be gone before removeDatabase(), or Qt warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("records"));
        db.setDatabaseName(m_f->syncPath(QStringLiteral("Documents")) + QStringLiteral("/sync.sqlite"));
        QVERIFY(db.open());
        QSqlQuery forget(db);
        // A trigger is part of the database file, so it stays after this connection is closed and
        // also acts on the manager's own updates. The first update of a record deletes it.
        QVERIFY2(forget.exec(QStringLiteral("create trigger forget after update on objects "
                                            "begin delete from objects where rowid = new.rowid; end")),
                 qPrintable(forget.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("records"));

    DialogAnswerer answerer;
    answerer.handle([](QDialog *dialog) {
        auto *bookmark = qobject_cast<InetBookmarkPropertiesDialog *>(dialog);
        if (bookmark)
            bookmark->onSaveAndSyncCLicked();
        else
            dialog->reject();
    });
    BaseDocumentDescr d;
    d.type = 5;
    d.title = QStringLiteral("Unrecorded");
    d.source = QStringLiteral("http://127.0.0.1/unrecorded");
    m_controller->createBookmark(d, true);
    QVERIFY(d.id >= 0);
    // The bookmark itself must be complete although its record is gone: the document can be read,
    // there is no record for its id, and nothing reached the server.
    QCOMPARE(m_f->localDocument(d.id).source, QStringLiteral("http://127.0.0.1/unrecorded"));
    QVERIFY(storedImage(d.id).isEmpty());
    SyncObject record;
    record.localId = d.id;
    QVERIFY(!m_f->documents.getSyncObjectByLocalId(record));
    QCOMPARE(m_f->documentsServer.size(), 0);
    // Nothing more: no warning after the dialog.
    QCOMPARE(answerer.unexpectedCount(), 0);
    QCOMPARE(answerer.seen().size(), 1);
}

void TestInetBookmarks::failedAddWarns()
{
    // Writes are made to fail only after init() has built the fixture, so the failure hits this
    // bookmark and not the setup.
    m_f->types.failWrites = true;
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    BaseDocumentDescr d;
    d.type = 5;
    d.title = QStringLiteral("No data");
    m_controller->createBookmark(d, false);
    // The wait allows for a warning that is answered only after createBookmark() has returned.
    QVERIFY(answerer.waitUntilAnswered(2000));
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("Error"));
    QVERIFY(!answerer.lastSeen().text.isEmpty());
}

void TestInetBookmarks::editRefusesANote()
{
    BaseDocumentDescr note;
    note.type = 4;
    note.title = QStringLiteral("A note");
    // The note is added through the storage, since the controller creates nothing for type 4.
    QVERIFY(m_f->documents.addObject(note));
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    m_controller->editBookmarkProperties(note.id);
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("Error"));
    QCOMPARE(answerer.lastSeen().text, QStringLiteral("Not a internet bookmark"));
}

void TestInetBookmarks::badPreviewBytesShowNoPreviewAndAreEmptiedOnSave_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The three rows fail at different points. The first has no picture format at all, and the
    // second starts as a JPEG but ends after 120 bytes. The third claims 100000 by 100000 pixels,
    // about 40 GB at four bytes each, so it has to be refused on its size.
    QTest::newRow("not a picture") << QByteArray("<html>no picture</html>");
    QTest::newRow("truncated jpeg") << jpeg(200, 100).left(120);
    QTest::newRow("huge header") << pngHeader(100000, 100000);
}

void TestInetBookmarks::badPreviewBytesShowNoPreviewAndAreEmptiedOnSave()
{
    QFETCH(QByteArray, bytes);
    const qint64 id = addBookmark(QStringLiteral("Bad"), QStringLiteral("http://127.0.0.1/"), bytes);
    QVERIFY(id >= 0);
    DialogAnswerer answerer;
    // Starts as true, so the check below fails if the handler never ran.
    bool previewSet = true;
    QImage shown;
    answerer.handle([&](QDialog *dialog) {
        auto *bookmark = qobject_cast<InetBookmarkPropertiesDialog *>(dialog);
        if (!bookmark) {
            dialog->reject();
            return;
        }
        previewSet = bookmark->previewEdit()->hasPreview();
        shown = bookmark->previewEdit()->previewLabel()->pixmap(Qt::ReturnByValue).toImage();
        bookmark->onSaveClicked();
    });
    m_controller->editBookmarkProperties(id);
    QCOMPARE(answerer.unexpectedCount(), 0);
    QVERIFY(!previewSet);
    // Both pictures are brought to the same format, because QImage compares formats as well and a
    // trip through a pixmap may change it.
    QCOMPARE(shown.convertToFormat(QImage::Format_RGB32),
             QImage(QStringLiteral(":/inetbookm/no_preview.png")).convertToFormat(QImage::Format_RGB32));
    // Saving with no preview writes empty data over the unreadable bytes instead of keeping them.
    QVERIFY(storedImage(id).isEmpty());
}

void TestInetBookmarks::smallPreviewIsCentred()
{
    InetBookmarkPreviewPropertyEdit edit;
    edit.setFromData(InetBookmarkData(jpeg(100, 50)));
    QVERIFY(edit.hasPreview());
    QCOMPARE(edit.preview().size(), QSize(100, 50));
    const QImage shown = edit.previewLabel()->pixmap(Qt::ReturnByValue).toImage();
    QCOMPARE(shown.size(), QSize(320, 240));
    // The picture is centred on a transparent 320 by 240 area: (320 - 100) / 2 = 110 from the left
    // and (240 - 50) / 2 = 95 from the top. It therefore covers (110, 95) to (209, 144), and the
    // pixels just outside those corners must be transparent.
    QCOMPARE(qAlpha(shown.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(shown.pixel(109, 94)), 0);
    QCOMPARE(qAlpha(shown.pixel(110, 95)), 255);
    QCOMPARE(qAlpha(shown.pixel(209, 144)), 255);
    QCOMPARE(qAlpha(shown.pixel(210, 145)), 0);
    InetBookmarkData saved;
    edit.saveToData(saved);
    // The margins exist only in the label; what is saved keeps the picture's own 100 by 50.
    QCOMPARE(imageOf(saved.image).size(), QSize(100, 50));
    edit.clearButton()->click();
    QVERIFY(!edit.hasPreview());
    edit.saveToData(saved);
    QVERIFY(saved.image.isEmpty());
}

void TestInetBookmarks::previewFromAFile()
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("page.jpg"));
    const QString bad = dir.filePath(QStringLiteral("page.png"));
    QFile file(good);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(jpeg(800, 300));
    file.close();
    QFile badFile(bad);
    QVERIFY(badFile.open(QIODevice::WriteOnly));
    badFile.write(pngHeader(90000, 90000));
    badFile.close();

    InetBookmarkPreviewPropertyEdit edit;
    QString filter;
    QString next = bad;
    // `next` is captured by reference, so the same chooser returns the bad file at the first click
    // and the good one at the second.
    edit.setOpenFileChooser([&](QWidget *, const QString &f) {
        filter = f;
        return next;
    });
    edit.setButton()->click();
    QVERIFY(!edit.hasPreview());
    QVERIFY(filter.startsWith(QLatin1String("Images (*.")));
    QVERIFY(filter.endsWith(QLatin1String(")")));
    // A space before the closing bracket would be left over from joining the patterns with a
    // separator after the last one.
    QVERIFY(!filter.contains(QLatin1String(" )")));
    next = good;
    edit.setButton()->click();
    QVERIFY(edit.hasPreview());
    // 800 by 300 is limited by its width: 320 / 800 = 0.4, and 300 * 0.4 = 120. The height alone
    // would allow 0.8, which would make it 640 wide.
    QCOMPARE(edit.preview().size(), QSize(320, 120));
}

void TestInetBookmarks::readOnlyKeepsPaste()
{
    InetBookmarkPreviewPropertyEdit edit;
    edit.setReadOnly(true);
    QVERIFY(!edit.setButton()->isEnabled());
    QVERIFY(!edit.clearButton()->isEnabled());
    // Read-only disables setting and clearing, but pasting is expected to stay available.
    QVERIFY(edit.pasteButton()->isEnabled());
}

void TestInetBookmarks::openEmitsTheAddress()
{
    const qint64 id = addBookmark(QStringLiteral("Open"), QStringLiteral("http://127.0.0.1/open"), {});
    QSignalSpy spy(m_controller.get(), &InetBookmarksController::openLink);
    // A database id of -1 selects the program's own storage, where addBookmark() has put the
    // document.
    m_controller->openBookmark(id, -1);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("http://127.0.0.1/open"));
}

void TestInetBookmarks::openOfAMissingBookmarkWarns()
{
    QSignalSpy spy(m_controller.get(), &InetBookmarksController::openLink);
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    // The storage is empty at this point, so the id cannot exist; the user gets an error and no
    // address is emitted.
    m_controller->openBookmark(4242, -1);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("Error"));
}

void TestInetBookmarks::openFromAKnowledgeDatabaseReadsItsStorage()
{
    ManagersFixture knowDb;
    QVERIFY(knowDb.isReady());
    // From here on the factory knows the second fixture as database 7, the number passed to
    // openBookmark() below.
    m_factory->setKnowDb(7, &knowDb);
    BaseDocumentDescr shared;
    shared.type = 5;
    shared.title = QStringLiteral("Shared");
    shared.source = QStringLiteral("http://127.0.0.1/shared");
    QVERIFY(knowDb.documents.addObject(shared));
    // The records are listed before the bookmark is opened, to be compared with those after it.
    QList<SyncObject> recordsBefore;
    QVERIFY(knowDb.documents.listSyncObjects(recordsBefore));
    // The own storage holds another bookmark under the same id.
    qint64 own = -1;
    // Bookmarks are added until the own storage reaches the same id. With equal ids on both sides
    // only the database number can decide which address is opened, and the comparison after the
    // loop confirms that the ids match.
    while (own < shared.id)
        own = addBookmark(QStringLiteral("Own"), QStringLiteral("http://127.0.0.1/own"), {});
    QCOMPARE(own, shared.id);

    QSignalSpy spy(m_controller.get(), &InetBookmarksController::openLink);
    DialogAnswerer answerer;
    m_controller->openBookmark(shared.id, 7);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("http://127.0.0.1/shared"));
    // The database is only read.
    const BaseDocumentDescr after = knowDb.localDocument(shared.id);
    QCOMPARE(after.title, QStringLiteral("Shared"));
    // A write to the document would show here as a new modification time, and in the flag below as
    // a local change.
    QCOMPARE(after.modifiedAt, shared.modifiedAt);
    QList<SyncObject> recordsAfter;
    QVERIFY(knowDb.documents.listSyncObjects(recordsAfter));
    QCOMPARE(recordsAfter.size(), recordsBefore.size());
    QCOMPARE(recordsAfter.first().isModifiedLocalDescr, recordsBefore.first().isModifiedLocalDescr);

    // A database the program does not hold opens nothing and asks nothing.
    m_controller->openBookmark(shared.id, 8);
    // The count is still the one from the first call, so the unknown database emitted no address.
    QCOMPARE(spy.count(), 1);
    QVERIFY(answerer.seen().isEmpty());
}

// QTEST_MAIN creates a QApplication when Qt Widgets is in use, which the dialogs and the clipboard
// need.
QTEST_MAIN(TestInetBookmarks)
#include "tst_inetbookmarks.moc"
