/*
 * These tests click through the files panel and compare three things: the tiles it shows, what the
 * manager reports, and the URLs handed to the desktop. A Panel supplies the storages, one document
 * and a visible editor; the test then adds files, calls setDocumentId() and queues the dialog
 * answers before the click that opens the dialogs. Failures are injected into the local storage
 * after the starting state is built, and cleared before that state is read back. The URL list is
 * shared by the whole test object, so init() empties it.
 */
#include "basedata.h"
#include "customlistwidget.h"
#include "dialoganswerer.h"
#include "filepropertiesdialog.h"
#include "fileseditor.h"
#include "filesystemtemplateselectdialog.h"
#include "iconchangingbutton.h"
#include "pickersfixture.h"
#include "servicefileselectdialog.h"
#include "testhome.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

// Catches what the editor hands to the desktop, so that nothing is launched.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices finds this method by its name through the meta-object, so it has to stay an
    // invokable slot that takes one QUrl.
    void open(const QUrl &url) { opened.append(url); }
};

// The files panel over the real files manager on SQLite storages; its dialogs are answered
// by the dialog answerer, the desktop's "open" is caught.
class TestFilesEditor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void noDocumentListsNothingAndDisablesTheButtons();
    void listsTheDocumentsFilesAndFollowsTheManager();
    void documentWithoutFilesEmitsZero();
    void addUnlinkedLinksTheChosenFile();
    void confirmedOperations_data();
    void confirmedOperations();
    void renameWritesTheNewTitle_data();
    void renameWritesTheNewTitle();
    void createFileStoresTheTemplateAndLinksIt();
    void createFileThatFailsLeavesTheStorageAsItWas_data();
    void createFileThatFailsLeavesTheStorageAsItWas();
    void readOnlyHidesTheAddingButtonsAndStillOpens();
    void readOnlySwitchedOnWhileADialogIsOpen_data();
    void readOnlySwitchedOnWhileADialogIsOpen();
    void missingFileOnDiskOpensNothing();
    void refusingManagerChangesNothing_data();
    void refusingManagerChangesNothing();
    void tileWhoseDataIsNoIdIsIgnored();
    void textsFollowTheLanguage();

private:
    // cleanup() removes this folder with everything in it, so the home path must already point to
    // a throwaway directory when the tests run.
    QString templatesFolder() const { return QDir::homePath() + QStringLiteral("/Templates"); }
    UrlCatcher m_urls;
};

namespace {

// Common starting point of the tests. The document exists but is not yet set on the editor, which
// lets a test add files or attach a signal spy before the first listing.
struct Panel
{
    PickersFixture f;
    BaseDocumentDescr document;
    // Declared after the fixture because it holds a pointer into it: members are destroyed in
    // reverse order, so the editor goes before the manager it uses.
    FilesEditor editor{&f.files};

    Panel()
    {
        document = f.addDocument(QStringLiteral("doc"), {-1});
        editor.resize(600, 400);
        editor.show();
        // A failed QVERIFY returns from this constructor only. The test is marked as failed, but
        // its body still runs.
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
    }
    // Stores the descriptor first and then the bytes under it, so the file has real content on
    // disk. A documentId of -1 makes a file that is linked to no document.
    BaseFileDescr addStored(const QString &title, qint64 documentId, const QByteArray &bytes = "x")
    {
        BaseFileDescr descr = f.addFile(title, documentId);
        RawData data(bytes);
        f.files.setObjectData(descr, &data);
        return descr;
    }
    // Asks the manager and not the editor, so that a test can tell a changed link from a mere
    // change in the tiles.
    QList<BaseFileDescr> linked()
    {
        QList<BaseFileDescr> list;
        f.files.getFilesOfDocument(document.id, list);
        return list;
    }
    // Counts linked and unlinked files alike. Compared with linked(), it separates unlinking,
    // which keeps this number, from deleting, which lowers it.
    int stored()
    {
        QList<BaseFileDescr> list;
        f.files.getObjects(list);
        return list.size();
    }
    // An index past the end gives a null pointer, not an assertion.
    CustomListWidgetItem *tile(int index) { return editor.list()->items().value(index); }
    // Pending events are handled first so that newly made tiles are laid out before the mouse
    // reaches them. The press and release go to the tile itself, as a user's click would.
    void select(int index)
    {
        QApplication::processEvents();
        QTest::mousePress(tile(index), Qt::LeftButton);
        QTest::mouseRelease(tile(index), Qt::LeftButton);
    }
};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The marker keeps a failed read apart from a file that is stored but empty.
QByteArray storedBytes(PickersFixture &f, const BaseFileDescr &descr)
{
    RawData data;
    return f.files.getObjectData(descr, &data) ? data.data : QByteArray("<none>");
}

// Builds an answer for the template dialog that picks the entry with exactly this name. If another
// dialog turns up or the name is not listed, it rejects, so that the dialog closes and the click
// under test can return. The name is captured by value because the handler runs later.
DialogAnswerer::Handler chooseTemplate(const QString &name)
{
    return [name](QDialog *dialog) {
        auto *chooser = qobject_cast<FileSystemTemplateSelectDialog *>(dialog);
        const QList<QListWidgetItem *> found =
            chooser ? chooser->list()->findItems(name, Qt::MatchExactly) : QList<QListWidgetItem *>();
        if (found.isEmpty())
            dialog->reject();
        else
            chooser->onListItemDClicked(found.first());
    };
}

// A null title leaves the name the dialog proposes, while an empty but non-null one clears the
// field. That is why callers who want an emptied title pass QStringLiteral("") and not the default
// argument.
DialogAnswerer::Handler saveProperties(const QString &title = QString())
{
    return [title](QDialog *dialog) {
        auto *properties = qobject_cast<FilePropertiesDialog *>(dialog);
        if (!properties) {
            dialog->reject();
            return;
        }
        if (!title.isNull())
            properties->form()->titleEdit()->setText(title);
        properties->saveButton()->click();
    };
}

} // namespace

void TestFilesEditor::initTestCase()
{
    // On Linux, QStandardPaths prefers this variable to the home path, so a value inherited from
    // the session would lead outside the test home.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(QDir::homePath() + QStringLiteral("/.config")));
    // The handler covers the whole process and only the "file" scheme. The receiver is a member,
    // so it outlives the individual test functions.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
}

// Runs before each test function and each data row. The template must be written anew every time
// because some rows delete it or blow it up.
void TestFilesEditor::init()
{
    m_urls.opened.clear();
    QDir().mkpath(templatesFolder());
    QVERIFY(writeFile(templatesFolder() + QStringLiteral("/Letter.txt"), "Dear reader,\n"));
}

void TestFilesEditor::cleanup()
{
    QDir(templatesFolder()).removeRecursively();
}

void TestFilesEditor::noDocumentListsNothingAndDisablesTheButtons()
{
    Panel p;
    p.addStored(QStringLiteral("a.txt"), p.document.id);
    p.editor.setDocumentId(p.document.id);
    QCOMPARE(p.editor.filesCount(), 1);
    QVERIFY(p.editor.deleteButton()->isEnabled());
    // The spy is attached after the first listing, so it counts only what the switch to "no
    // document" emits, which must be nothing.
    QSignalSpy counts(&p.editor, &FilesEditor::filesCountChanged);
    p.editor.setDocumentId(-1);
    QCOMPARE(p.editor.filesCount(), 0);
    QCOMPARE(counts.count(), 0);
    for (IconChangingButton *button : {p.editor.addButton(), p.editor.createButton(),
                                       p.editor.unlinkButton(), p.editor.deleteButton(),
                                       p.editor.renameButton()}) {
        QVERIFY(!button->isEnabled());
        QVERIFY(button->showText());
    }
    // Nothing may be linked to "no document", whatever calls the slots.
    DialogAnswerer answerer;
    // Called directly because click() on a disabled button does nothing; the slots need their own
    // check for a missing document.
    p.editor.onAddBtnClicked();
    p.editor.onUnlinkClicked();
    QCOMPARE(answerer.seen().size(), 0);
}

// Four files are stored but only two belong to the document, so 2 is the count expected in both
// the signal and the list.
void TestFilesEditor::listsTheDocumentsFilesAndFollowsTheManager()
{
    Panel p;
    const BaseDocumentDescr other = p.f.addDocument(QStringLiteral("other"), {-1});
    const BaseFileDescr a = p.addStored(QStringLiteral("a.txt"), p.document.id);
    p.addStored(QStringLiteral("b.odt"), p.document.id);
    p.addStored(QStringLiteral("elsewhere.txt"), other.id);
    p.addStored(QStringLiteral("free.txt"), -1);
    QSignalSpy counts(&p.editor, &FilesEditor::filesCountChanged);
    p.editor.setDocumentId(p.document.id);
    QCOMPARE(counts.count(), 1);
    QCOMPARE(counts.last().at(0).toInt(), 2);
    QCOMPARE(p.editor.filesCount(), 2);
    QCOMPARE(p.tile(0)->text(), QStringLiteral("a.txt"));
    QCOMPARE(p.tile(0)->data().toLongLong(), a.id);
    QVERIFY(!p.tile(0)->image().isNull());
    // The content is a single "x" and no picture, yet the tile must carry an image of the full
    // size the list asks for.
    QCOMPARE(p.tile(0)->image().size(), p.editor.list()->imageSize());

    // The editor is not told to reload here or after the deletion below. It has to follow the
    // manager by itself, going from 2 to 3 tiles and back to 2.
    p.addStored(QStringLiteral("c.txt"), p.document.id);
    QCOMPARE(p.editor.filesCount(), 3);
    QCOMPARE(counts.last().at(0).toInt(), 3);
    QVERIFY(p.f.files.deleteObject(a.id));
    QCOMPARE(p.editor.filesCount(), 2);
}

void TestFilesEditor::documentWithoutFilesEmitsZero()
{
    Panel p;
    QSignalSpy counts(&p.editor, &FilesEditor::filesCountChanged);
    p.editor.setDocumentId(p.document.id);
    // An empty document announces 0, unlike the switch to no document at all, which stays silent.
    QCOMPARE(counts.count(), 1);
    QCOMPARE(counts.last().at(0).toInt(), 0);
}

void TestFilesEditor::addUnlinkedLinksTheChosenFile()
{
    Panel p;
    const BaseDocumentDescr other = p.f.addDocument(QStringLiteral("other"), {-1});
    p.addStored(QStringLiteral("elsewhere.txt"), other.id);
    const BaseFileDescr free = p.addStored(QStringLiteral("free.txt"), -1);
    p.editor.setDocumentId(p.document.id);
    DialogAnswerer answerer;
    int offered = -1;
    // The count is captured by reference, which holds because the handler runs during the click
    // below, while this function is still active.
    answerer.handle([&offered](QDialog *dialog) {
        auto *picker = qobject_cast<ServiceFileSelectDialog *>(dialog);
        if (!picker) {
            dialog->reject();
            return;
        }
        offered = picker->list()->topLevelItemCount();
        picker->onTreeItemDClicked(picker->list()->topLevelItem(0));
    });
    p.editor.addButton()->click();
    QCOMPARE(answerer.unexpectedCount(), 0);
    QCOMPARE(offered, 1);   // the file linked elsewhere is not offered
    QCOMPARE(answerer.lastSeen().parent.data(), &p.editor);
    QCOMPARE(p.linked().size(), 1);
    // The link is checked by id in the manager, which shows that the existing file was linked and
    // no copy was made.
    QCOMPARE(p.linked().first().id, free.id);
    QCOMPARE(p.editor.filesCount(), 1);
}

void TestFilesEditor::confirmedOperations_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("linkedAfter");
    QTest::addColumn<int>("storedAfter");
    // Each row starts with two files linked and stored. Unlinking leaves 1 linked and 2 stored,
    // deleting leaves 1 and 1, and the answer No leaves 2 and 2.
    QTest::newRow("unlink yes") << "unlink" << int(QMessageBox::Yes) << "Unlink file from document?" << 1 << 2;
    QTest::newRow("unlink no") << "unlink" << int(QMessageBox::No) << "Unlink file from document?" << 2 << 2;
    QTest::newRow("delete yes") << "delete" << int(QMessageBox::Yes) << "Delete file?" << 1 << 1;
    QTest::newRow("delete no") << "delete" << int(QMessageBox::No) << "Delete file?" << 2 << 2;
}

void TestFilesEditor::confirmedOperations()
{
    QFETCH(QString, operation);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(int, linkedAfter);
    QFETCH(int, storedAfter);
    Panel p;
    const BaseFileDescr a = p.addStored(QStringLiteral("a.txt"), p.document.id);
    p.addStored(QStringLiteral("b.txt"), p.document.id);
    p.editor.setDocumentId(p.document.id);
    // The operations work on the selected tile, so the first one, a.txt, is picked before the
    // click.
    p.select(0);
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::StandardButton(answer));
    if (operation == QLatin1String("unlink"))
        p.editor.unlinkButton()->click();
    else
        p.editor.deleteButton()->click();
    QCOMPARE(answerer.unexpectedCount(), 0);
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("Sure?"));
    QCOMPARE(answerer.lastSeen().text, question);
    QCOMPARE(p.linked().size(), linkedAfter);
    QCOMPARE(p.stored(), storedAfter);
    QCOMPARE(p.editor.filesCount(), linkedAfter);
    if (operation == QLatin1String("unlink") && answer == QMessageBox::Yes) {
        // Still stored, and offered again by the "Add unlinked" picker.
        ServiceFileSelectDialog picker(&p.f.files, true);
        // Only a.txt is free now. b.txt is still linked to the document, so it must not be
        // offered.
        QCOMPARE(picker.list()->topLevelItemCount(), 1);
        QCOMPARE(picker.list()->topLevelItem(0)->data(0, Qt::UserRole).toLongLong(), a.id);
    }
}

void TestFilesEditor::renameWritesTheNewTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    // Only the first title is accepted. The empty one and the one with a slash must both leave
    // "a.txt" in the storage and on the tile.
    QTest::newRow("new title") << "renamed.txt" << "renamed.txt";
    QTest::newRow("emptied title") << "" << "a.txt";
    QTest::newRow("title the storage refuses") << "a/b.txt" << "a.txt";
}

void TestFilesEditor::renameWritesTheNewTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, expected);
    Panel p;
    BaseFileDescr a = p.addStored(QStringLiteral("a.txt"), p.document.id, "content");
    p.editor.setDocumentId(p.document.id);
    p.select(0);
    DialogAnswerer answerer;
    answerer.handle(saveProperties(title));
    p.editor.renameButton()->click();
    QCOMPARE(answerer.unexpectedCount(), 0);
    // Reads the descriptor back into the same variable. Without this, the next check would compare
    // the old title held in memory.
    QVERIFY(p.f.files.getObjectDescr(a));
    QCOMPARE(a.title, expected);
    QCOMPARE(p.tile(0)->text(), expected);
    // A rename must carry the content along, whether or not the new title was accepted.
    QCOMPARE(storedBytes(p.f, a), QByteArray("content"));
}

void TestFilesEditor::createFileStoresTheTemplateAndLinksIt()
{
    Panel p;
    p.editor.setDocumentId(p.document.id);
    DialogAnswerer answerer;
    // The answers are queued in the order the dialogs open: first the template, then the
    // properties. No title is given, so the name of the template is expected on the stored file.
    answerer.handle(chooseTemplate(QStringLiteral("Letter.txt"))).handle(saveProperties());
    p.editor.createButton()->click();
    QCOMPARE(answerer.unexpectedCount(), 0);
    QCOMPARE(answerer.seen().first().title, QStringLiteral("Select template"));
    const QList<BaseFileDescr> linked = p.linked();
    QCOMPARE(linked.size(), 1);
    QCOMPARE(linked.first().title, QStringLiteral("Letter.txt"));
    QCOMPARE(storedBytes(p.f, linked.first()), QByteArray("Dear reader,\n"));
    QCOMPARE(p.editor.filesCount(), 1);
    // The desktop must get the path of the stored copy, not of the template; otherwise the user
    // would go on to edit the template itself.
    const QString path = p.f.files.getFilePath(linked.first());
    QCOMPARE(m_urls.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
    QFile onDisk(path);
    QVERIFY(onDisk.open(QIODevice::ReadOnly));
    QCOMPARE(onDisk.readAll(), QByteArray("Dear reader,\n"));
}

void TestFilesEditor::createFileThatFailsLeavesTheStorageAsItWas_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("template dialog cancelled") << "cancel templates";
    QTest::newRow("properties cancelled") << "cancel properties";
    QTest::newRow("title emptied") << "empty title";
    QTest::newRow("title the storage refuses") << "refused title";
    QTest::newRow("template gone before choosing") << "template gone";
    QTest::newRow("template above the size limit") << "huge template";
    QTest::newRow("add refused") << "add refused";
    QTest::newRow("content refused") << "data refused";
}

void TestFilesEditor::createFileThatFailsLeavesTheStorageAsItWas()
{
    QFETCH(QString, fault);
    Panel p;
    p.addStored(QStringLiteral("kept.txt"), p.document.id);
    p.editor.setDocumentId(p.document.id);
    const QString letter = templatesFolder() + QStringLiteral("/Letter.txt");
    DialogAnswerer answerer;
    // Only one answer is queued, since cancelling here must end the operation before a properties
    // dialog opens.
    if (fault == QLatin1String("cancel templates")) {
        answerer.handle([](QDialog *dialog) { dialog->reject(); });
    } else if (fault == QLatin1String("template gone")) {
        // The file is removed while the dialog still lists it, so choosing it succeeds and the
        // loss shows up only later. The properties dialog is still expected, hence the second
        // answer.
        answerer.handle([letter](QDialog *dialog) {
            QFile::remove(letter);
            chooseTemplate(QStringLiteral("Letter.txt"))(dialog);
        });
        answerer.handle(saveProperties());
    } else {
        answerer.handle(chooseTemplate(QStringLiteral("Letter.txt")));
        if (fault == QLatin1String("cancel properties"))
            answerer.handle([](QDialog *dialog) { dialog->reject(); });
        else if (fault == QLatin1String("empty title"))
            answerer.handle(saveProperties(QStringLiteral("")));
        else if (fault == QLatin1String("refused title"))
            answerer.handle(saveProperties(QStringLiteral("../escape.txt")));
        else
            answerer.handle(saveProperties());
    }
    if (fault == QLatin1String("huge template")) {
        QFile file(letter);
        // 64 << 20 is 67108864 bytes, and one more makes 67108865, just above the limit. resize()
        // reaches that size without the test having to write the data.
        QVERIFY(file.resize((qint64(64) << 20) + 1));
    }
    // Set only now, after kept.txt was stored, because the fault would hit that call too.
    if (fault == QLatin1String("add refused"))
        p.f.filesLocal.faults().failOn(FaultyFilesStorage::AddObject);
    // Here the descriptor can already have been added when its content is refused, so a count of 1
    // below means the half-made file was taken back.
    if (fault == QLatin1String("data refused"))
        p.f.filesLocal.faults().failOn(FaultyFilesStorage::SetObjectData);
    p.editor.createButton()->click();
    QCOMPARE(answerer.unexpectedCount(), 0);
    // A leftover answer would mean that an expected dialog never opened and the row passed without
    // reaching its fault.
    QCOMPARE(answerer.pending(), 0);
    // The checks below read through the same storage, so the faults have to go first.
    p.f.filesLocal.faults().clear();
    QCOMPARE(p.stored(), 1);
    QCOMPARE(p.linked().size(), 1);
    QCOMPARE(p.editor.filesCount(), 1);
    QVERIFY(m_urls.opened.isEmpty());
    // No stray or truncated copy of the template inside the storage folder either.
    QDirIterator it(p.f.dirPath(), QDir::Files, QDirIterator::Subdirectories);
    // next() moves the iterator, and fileName() and filePath() then refer to that same entry, so
    // the order inside the condition matters.
    while (it.hasNext())
        QVERIFY2(it.next().endsWith(QLatin1String("/kept.txt")) || !it.fileName().contains(QLatin1String("Letter")),
                 qPrintable(it.filePath()));
}

void TestFilesEditor::readOnlyHidesTheAddingButtonsAndStillOpens()
{
    Panel p;
    const BaseFileDescr a = p.addStored(QStringLiteral("a.txt"), p.document.id);
    p.editor.setDocumentId(p.document.id);
    p.editor.setReadOnly(true);
    QVERIFY(!p.editor.addButton()->isVisible());
    QVERIFY(!p.editor.createButton()->isVisible());
    QVERIFY(!p.editor.addButton()->isEnabled());
    // The delete button stays enabled in read-only mode, so the clicks below do reach the editor,
    // which has to refuse them itself.
    QVERIFY(p.editor.deleteButton()->isEnabled());
    p.select(0);
    DialogAnswerer answerer;
    p.editor.deleteButton()->click();
    p.editor.unlinkButton()->click();
    p.editor.renameButton()->click();
    p.editor.onAddBtnClicked();
    p.editor.onCreateBtnClicked();
    // Gives a dialog opened through a queued call the chance to appear before the check that none
    // was seen.
    QApplication::processEvents();
    QCOMPARE(answerer.seen().size(), 0);
    QCOMPARE(p.stored(), 1);
    QCOMPARE(p.linked().size(), 1);

    // Opening changes nothing in the storage, so it stays available in read-only mode.
    QTest::mouseDClick(p.tile(0), Qt::LeftButton);
    QCOMPARE(m_urls.opened, QList<QUrl>{QUrl::fromLocalFile(p.f.files.getFilePath(a))});
    p.editor.setReadOnly(false);
    QVERIFY(p.editor.addButton()->isVisible());
    QVERIFY(p.editor.createButton()->isEnabled());
    // Leaving read only without a document leaves nothing to add to.
    p.editor.setDocumentId(-1);
    // Adding needs both a document and write access. Neither setter may enable the buttons on its
    // own: first read-only is lifted without a document, then a document is set while read-only is
    // on.
    p.editor.setReadOnly(true);
    p.editor.setReadOnly(false);
    QVERIFY(!p.editor.addButton()->isEnabled());
    p.editor.setReadOnly(true);
    p.editor.setDocumentId(p.document.id);
    QVERIFY(!p.editor.createButton()->isEnabled());
}

void TestFilesEditor::readOnlySwitchedOnWhileADialogIsOpen_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("unlink") << "unlink";
    QTest::newRow("delete") << "delete";
    QTest::newRow("rename") << "rename";
    QTest::newRow("add unlinked") << "add";
    QTest::newRow("create, in the template dialog") << "create templates";
    QTest::newRow("create, in the properties dialog") << "create properties";
}

// The editor is still writable at the click, so a check made only there would let the change
// through. Each dialog is answered with consent after the switch, and the storage must still stay
// as it was.
void TestFilesEditor::readOnlySwitchedOnWhileADialogIsOpen()
{
    QFETCH(QString, operation);
    Panel p;
    BaseFileDescr a = p.addStored(QStringLiteral("a.txt"), p.document.id);
    p.addStored(QStringLiteral("free.txt"), -1);
    p.editor.setDocumentId(p.document.id);
    p.select(0);
    FilesEditor *editor = &p.editor;
    DialogAnswerer answerer;
    // Wraps an answer so that the editor turns read-only first, while the dialog is already open.
    // The wrapped handler is captured by value, as it is called after this lambda has returned.
    auto lockThen = [editor](DialogAnswerer::Handler then) {
        return [editor, then](QDialog *dialog) {
            editor->setReadOnly(true);
            then(dialog);
        };
    };
    if (operation == QLatin1String("unlink") || operation == QLatin1String("delete")) {
        answerer.handle(lockThen([](QDialog *dialog) {
            static_cast<QMessageBox *>(dialog)->button(QMessageBox::Yes)->click();
        }));
        (operation == QLatin1String("unlink") ? p.editor.unlinkButton() : p.editor.deleteButton())->click();
    } else if (operation == QLatin1String("rename")) {
        answerer.handle(lockThen(saveProperties(QStringLiteral("b.txt"))));
        p.editor.renameButton()->click();
    } else if (operation == QLatin1String("add")) {
        answerer.handle(lockThen([](QDialog *dialog) {
            auto *picker = static_cast<ServiceFileSelectDialog *>(dialog);
            picker->onTreeItemDClicked(picker->list()->topLevelItem(0));
        }));
        p.editor.addButton()->click();
    } else if (operation == QLatin1String("create templates")) {
        answerer.handle(lockThen(chooseTemplate(QStringLiteral("Letter.txt"))));
        p.editor.createButton()->click();
    } else {
        // Only the second dialog switches to read-only, so the template step completes normally
        // and the refusal has to come after the properties are accepted.
        answerer.handle(chooseTemplate(QStringLiteral("Letter.txt")));
        answerer.handle(lockThen(saveProperties()));
        p.editor.createButton()->click();
    }
    QCOMPARE(answerer.unexpectedCount(), 0);
    QCOMPARE(answerer.pending(), 0);
    // The two stored files are a.txt and free.txt. A third would be a created file, and one fewer
    // a deletion that went through.
    QCOMPARE(p.stored(), 2);
    QCOMPARE(p.linked().size(), 1);
    QVERIFY(p.f.files.getObjectDescr(a));
    QCOMPARE(a.title, QStringLiteral("a.txt"));
    QCOMPARE(a.documentId, p.document.id);
}

void TestFilesEditor::missingFileOnDiskOpensNothing()
{
    Panel p;
    const BaseFileDescr a = p.addStored(QStringLiteral("a.txt"), p.document.id);
    // Removed behind the manager's back and before the listing, so the descriptor remains while
    // the file is gone. The tile must still appear with an image, but opening it must hand nothing
    // to the desktop.
    QVERIFY(QFile::remove(p.f.files.getFilePath(a)));
    p.editor.setDocumentId(p.document.id);
    QCOMPARE(p.editor.filesCount(), 1);
    QVERIFY(!p.tile(0)->image().isNull());
    QApplication::processEvents();
    QTest::mouseDClick(p.tile(0), Qt::LeftButton);
    QVERIFY(m_urls.opened.isEmpty());
}

void TestFilesEditor::refusingManagerChangesNothing_data()
{
    QTest::addColumn<int>("refused");
    QTest::addColumn<QString>("operation");
    QTest::newRow("list refused") << int(FaultyFilesStorage::GetObjects) << "list";
    QTest::newRow("descriptor unreadable, unlink") << int(FaultyFilesStorage::GetObjectDescr) << "unlink";
    QTest::newRow("descriptor unreadable, rename") << int(FaultyFilesStorage::GetObjectDescr) << "rename";
    QTest::newRow("descriptor unreadable, open") << int(FaultyFilesStorage::GetObjectDescr) << "open";
    QTest::newRow("descriptor unreadable, add") << int(FaultyFilesStorage::GetObjectDescr) << "add";
    QTest::newRow("write refused, unlink") << int(FaultyFilesStorage::SetObjectDescr) << "unlink";
    QTest::newRow("write refused, rename") << int(FaultyFilesStorage::SetObjectDescr) << "rename";
    QTest::newRow("write refused, add") << int(FaultyFilesStorage::SetObjectDescr) << "add";
    QTest::newRow("delete refused") << int(FaultyFilesStorage::DeleteObject) << "delete";
}

void TestFilesEditor::refusingManagerChangesNothing()
{
    QFETCH(int, refused);
    QFETCH(QString, operation);
    Panel p;
    BaseFileDescr a = p.addStored(QStringLiteral("a.txt"), p.document.id);
    p.addStored(QStringLiteral("free.txt"), -1);
    p.editor.setDocumentId(p.document.id);
    p.select(0);
    DialogAnswerer answerer;
    // Comes after the listing and the selection, so the tile exists and only the operation under
    // test meets the refusal.
    p.f.filesLocal.faults().failOn(refused);
    if (operation == QLatin1String("list")) {
        QSignalSpy counts(&p.editor, &FilesEditor::filesCountChanged);
        // A refused listing empties the panel but emits no count, because a 0 would claim that the
        // document has no files.
        p.editor.setupTree();
        QCOMPARE(p.editor.filesCount(), 0);
        QCOMPARE(counts.count(), 0);
    } else if (operation == QLatin1String("unlink")) {
        answerer.pressButton(QMessageBox::Yes);
        p.editor.unlinkButton()->click();
    } else if (operation == QLatin1String("delete")) {
        answerer.pressButton(QMessageBox::Yes);
        p.editor.deleteButton()->click();
    } else if (operation == QLatin1String("rename")) {
        // With the descriptor unreadable, no properties dialog is expected. An answer queued for
        // it would stay pending and fail the check below.
        if (refused != FaultyFilesStorage::GetObjectDescr)
            answerer.handle(saveProperties(QStringLiteral("b.txt")));
        p.editor.renameButton()->click();
    } else if (operation == QLatin1String("open")) {
        QTest::mouseDClick(p.tile(0), Qt::LeftButton);
    } else if (operation == QLatin1String("add")) {
        // The picker still lists free.txt, as only reading or writing a single descriptor is
        // refused here. The failure comes after the choice, when the link is to be made.
        answerer.handle([](QDialog *dialog) {
            auto *picker = static_cast<ServiceFileSelectDialog *>(dialog);
            picker->onTreeItemDClicked(picker->list()->topLevelItem(0));
        });
        p.editor.addButton()->click();
    }
    QCOMPARE(answerer.unexpectedCount(), 0);
    QCOMPARE(answerer.pending(), 0);
    p.f.filesLocal.faults().clear();
    QCOMPARE(p.stored(), 2);
    QCOMPARE(p.linked().size(), 1);
    // Reading a.txt back also proves that the descriptor is still there once the fault is cleared.
    QVERIFY(p.f.files.getObjectDescr(a));
    QCOMPARE(a.title, QStringLiteral("a.txt"));
    QVERIFY(m_urls.opened.isEmpty());
}

void TestFilesEditor::tileWhoseDataIsNoIdIsIgnored()
{
    Panel p;
    p.addStored(QStringLiteral("a.txt"), p.document.id);
    p.editor.setDocumentId(p.document.id);
    p.select(0);
    // This text converts to 0 with the ok flag false, so a conversion that ignores the flag would
    // pass 0 on as if it were an id.
    p.tile(0)->setData(QStringLiteral("not an id"));
    DialogAnswerer answerer;
    p.editor.unlinkButton()->click();
    p.editor.deleteButton()->click();
    p.editor.renameButton()->click();
    p.editor.onListItemDClicked(p.tile(0));
    // A null item must be ignored in the same way as one without a usable id.
    p.editor.onListItemDClicked(nullptr);
    QApplication::processEvents();
    QCOMPARE(answerer.seen().size(), 0);
    QCOMPARE(p.linked().size(), 1);
    QVERIFY(m_urls.opened.isEmpty());
}

void TestFilesEditor::textsFollowTheLanguage()
{
    Panel p;
    QCOMPARE(p.editor.addButton()->buttonText(), QStringLiteral("Add unlinked"));
    QCOMPARE(p.editor.createButton()->buttonText(), QStringLiteral("Create file"));
    QCOMPARE(p.editor.unlinkButton()->buttonText(), QStringLiteral("Unlink"));
    QCOMPARE(p.editor.deleteButton()->buttonText(), QStringLiteral("Delete"));
    QCOMPARE(p.editor.renameButton()->buttonText(), QStringLiteral("Rename"));
    // Overwriting one caption first shows that the event sets the texts again; otherwise the last
    // check would pass without any update.
    p.editor.addButton()->setButtonText(QStringLiteral("stale"));
    QEvent change(QEvent::LanguageChange);
    // sendEvent() delivers at once and does not take ownership, so the event may live on the
    // stack.
    QApplication::sendEvent(&p.editor, &change);
    QCOMPARE(p.editor.addButton()->buttonText(), QStringLiteral("Add unlinked"));
}

LUMENHALL_TEST_MAIN(TestFilesEditor)
#include "tst_fileseditor.moc"
