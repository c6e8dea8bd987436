/*
 * Tests the stories controller, the story editors it opens, the template source and the
 * advertisement dialog, using full storages and a live web page as the editing area. Each test
 * builds a StoriesFixture and stores documents with add(). Those that need a window call open(),
 * which waits until the page shows the document. Editors are destroyed before the fixture, whose
 * factory owns the controller. Changes in the page arrive asynchronously, so tests poll for them
 * before saving or comparing. Storage faults are set on the local documents storage, and modal
 * dialogs get their answers queued beforehand.
 */
#include "addialog.h"
#include "commentslistwidget.h"
#include "dialoganswerer.h"
#include "docfragmentscontroller.h"
#include "docfragmentsexternaleditor.h"
#include "docfragmentspaster.h"
#include "doceditorscontrollersfactory.h"
#include "documentpropertiesdialog.h"
#include "editorcontroller.h"
#include "editordocument.h"
#include "editorwidget.h"
#include "editorwidgetpage.h"
#include "editortoolbar.h"
#include "fileseditor.h"
#include "filesexternaleditor.h"
#include "iconchangingbutton.h"
#include "managersfixture.h"
#include "menuaction.h"
#include "objectstree.h"
#include "storiescontroller.h"
#include "storiesdocumenttemplatesource.h"
#include "storyeditor.h"
#include "storypropertieseditor.h"
#include "webenginetestmain.h"
#include "zadeauth.h"
#include "zadetypesconfig.h"

#include <QAction>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>

#include <memory>

using LocalOp = FaultyLocalStorage<IDocumentsStorage>;

namespace {

// Gives an empty array both for an empty file and for one that can't be opened.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The page's answer to `script`, or an invalid value when it gave none within `timeoutMs`.
QVariant evaluate(QWebEnginePage *page, const QString &script, int timeoutMs = 60000)
{
    // runJavaScript returns at once and answers through a callback, so a local event loop turns it
    // into a waiting call.
    QEventLoop loop;
    QVariant result;
    bool answered = false;
    page->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        answered = true;
        loop.quit();
    });
    // The loop is the timer's context object, so a timer still pending after a quick answer
    // disappears together with the loop.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // If the answer came before this point, quit() was called on a loop that was not running and
    // had no effect; entering exec() then would wait out the whole timeout.
    if (!answered)
        loop.exec();
    return result;
}

} // namespace

// The user's storages over the program's own types table, with one stories controller.
struct StoriesFixture
{
    // Without quotes the controller is given a null quotes page and its editors have two side
    // panels; with quotes they get a third one for the paster.
    explicit StoriesFixture(bool withQuotes = false)
    {
        table.setStorages(managers.storages());
        StoriesControllerParams params;
        params.storages = managers.storages();
        params.treeSettings.storages = managers.storages();
        // Covers the document types that these tests store, so the tree in the template chooser
        // does not filter any of them out.
        params.treeSettings.documentTypes = {0, 1, 4, 5, 7, 14, 17};
        params.treeSettings.categoryTypes = {0, 1, 2, 3};
        if (withQuotes) {
            DocFragmentsControllerSettings settings;
            settings.storages = managers.storages();
            quotes.reset(new DocFragmentsController(settings));
        }
        controller = new StoriesController(params, &factory, nullptr, quotes.get());
        factory.registerController(controller);
    }
    // The factory owns the controller.

    BaseDocumentDescr add(const QByteArray &html, qint64 type = 0, qint64 parentId = -1,
                          const QString &title = QStringLiteral("doc"))
    {
        // The descriptor is returned by value with the id the storage gave it, so tests can use it
        // as a parent or look it up later.
        BaseDocumentDescr descr;
        descr.type = type;
        descr.parentId = parentId;
        descr.title = title;
        EditorDocument doc(html);
        // Has to come before the data: it writes the new id into the descriptor, and setObjectData
        // needs that id to find the document.
        managers.documents.addObject(descr);
        managers.documents.setObjectData(descr, &doc);
        return descr;
    }
    // Reads the stored content, not what an open editor shows. An unreadable document gives a
    // marker, so it can't pass for an empty one.
    QByteArray html(qint64 id)
    {
        BaseDocumentDescr descr;
        descr.id = id;
        EditorDocument doc;
        if (!managers.documents.getObjectDescr(descr) || !managers.documents.getObjectData(descr, &doc))
            return "<unreadable>";
        return doc.html;
    }
    // Fetches the descriptor anew, so that tests compare with the storage and not with a copy the
    // controller may have altered.
    BaseDocumentDescr descr(qint64 id)
    {
        BaseDocumentDescr d;
        d.id = id;
        managers.documents.getObjectDescr(d);
        return d;
    }
    // The form in which a document's HTML refers to a stored picture: the file URL of the image's
    // path.
    QString imageUrl(qint64 imageId)
    {
        return QUrl::fromLocalFile(managers.images.imagePath(imageId)).toString();
    }
    // Starts from -1, so a caller can compare the result with -1 to see that the picture was
    // stored. The preview is passed as a null pixmap.
    qint64 addImage(const QColor &color)
    {
        QPixmap pixmap(20, 20);
        pixmap.fill(color);
        qint64 id = -1;
        managers.images.addImage(id, pixmap, QPixmap());
        return id;
    }
    LocalOp &local() { return managers.documentsLocal; }

    // The table comes first because managers takes its address. The factory, the quotes page and
    // the controller pointer follow, and the constructor body joins them once they all exist.
    ZADETypesConfig table;
    ManagersFixture managers{&table};
    DocEditorsControllersFactory factory;
    std::unique_ptr<DocFragmentsController> quotes;
    StoriesController *controller = nullptr;
};

class TestStoriesController : public QObject
{
    Q_OBJECT

private slots:
    void templateSourceListsAndReadsTemplates();
    void templateChooserListsEveryDocumentAndForgetsDestroyedOnes();

    void createRefusesOtherTypes();
    void createCancelledMakesNothing();
    void createGivesUntitledTitle();
    void createCopiesTypeSevenTemplateWithOwnImages();
    void createIgnoresOtherTemplatesAndUnreadableOnes_data();
    void createIgnoresOtherTemplatesAndUnreadableOnes();
    void createWithDataIgnoresTemplate();
    void createWithFailingDataLeavesNoDocument();

    void editPropertiesWritesDontSyncFlag();
    void editPropertiesWithoutRecordHidesDontSync();

    void advertisementNeedsServerId();
    void advertisementLinkCodeAndSizes();
    void advertisementSaveFailureWarns();
    void advertisementPrintsReadableCode();

    void editorLoadsDocumentAndComments();
    void editorLoadFailsOnUnreadableComment();
    void editorLoadRefusesDamagedArchiveAndKeepsIt();
    void editorSavesTitleAndTextSeparately();
    void editorFailedWriteStaysModified();
    void editorDeletedWithChangesStoresThem();
    void editorPanelsFollowReadOnly();
    void editorWithoutQuotesHasTwoPanels();
    void editorRequestsCarryDocumentId();
    void commentOpensAsTabAndClosesWithTitle();
    void commentFromSelectionCancelledMakesNothing();

private:
    // Declared under plain private and not among the private slots, so that Qt Test does not run
    // these helpers as tests.
    StoryEditor *open(StoriesFixture &fx, qint64 id);
    static QByteArray body(StoryEditor *editor);
};

// Opens a document as the program would and returns its editor once the page shows it, or null if
// the document does not open as a story or the page takes longer than two minutes. The caller owns
// the editor and has to destroy it before the fixture.
StoryEditor *TestStoriesController::open(StoriesFixture &fx, qint64 id)
{
    auto *editor = qobject_cast<StoryEditor *>(fx.controller->openDocument(id, nullptr));
    if (!editor)
        return nullptr;
    editor->resize(1000, 700);
    editor->show();
    EditorWidget *page = editor->editorController()->editorWidget();
    // qWaitFor keeps the event loop running between its checks, and without that the page could
    // not load.
    if (!QTest::qWaitFor([page] { return page->isDocumentShown(); }, 120000)) {
        qWarning() << "the story's page never showed it";
        // The caller gets just null and could not free the editor, so it is destroyed here.
        delete editor;
        return nullptr;
    }
    return editor;
}

// Reads the live page, which may be ahead of the storage. A failed read gives a marker, so a
// search for some text fails instead of the call being taken for an empty body.
QByteArray TestStoriesController::body(StoryEditor *editor)
{
    QByteArray out;
    if (!editor->editorController()->editorWidget()->bodyHtml(out))
        return "<read failed>";
    return out;
}

// Documents of type 7 are templates. The source must list those alone and give HTML for no other
// document.
void TestStoriesController::templateSourceListsAndReadsTemplates()
{
    StoriesFixture fx;
    const BaseDocumentDescr tmpl = fx.add("<p>template</p>", 7);
    const BaseDocumentDescr story = fx.add("<p>story</p>", 0);
    StoriesDocumentTemplateSource *source = fx.controller->templateSource();
    QVERIFY(source);
    const QList<BaseDocumentDescr> templates = source->templates();
    QCOMPARE(templates.size(), 1);
    QCOMPARE(templates.first().id, tmpl.id);
    QVERIFY(source->templateHtml(tmpl.id).contains("template"));
    // A story that exists, the id -1 and an id never stored get the same answer, an empty array,
    // so the caller needs one check for all of them.
    QVERIFY(source->templateHtml(story.id).isEmpty());
    QVERIFY(source->templateHtml(-1).isEmpty());
    QVERIFY(source->templateHtml(9999).isEmpty());
    // A template that exists but can't be read also gives an empty array.
    fx.local().faults().failOn(LocalOp::GetObjectData);
    QVERIFY(source->templateHtml(tmpl.id).isEmpty());

    // Settings without storages must give empty answers, since there is nothing to ask.
    StoriesDocumentTemplateSource empty(ObjectsTreeSettings{});
    QVERIFY(empty.templates().isEmpty());
    QVERIFY(empty.templateHtml(tmpl.id).isEmpty());
}

// The chooser widget is handed to a dialog and destroyed with it, so the source has to find the
// tree behind a widget and also forget widgets that are gone.
void TestStoriesController::templateChooserListsEveryDocumentAndForgetsDestroyedOnes()
{
    StoriesFixture fx;
    const BaseDocumentDescr tmpl = fx.add("<p>template</p>", 7, -1, "tmpl");
    const BaseDocumentDescr note = fx.add("<p>n</p>", 4, -1, "note");
    StoriesDocumentTemplateSource *source = fx.controller->templateSource();
    QWidget *chooser = source->createSelectWidget();
    auto *tree = qobject_cast<QTreeWidget *>(chooser);
    QVERIFY(tree);
    QVERIFY(tree->isHeaderHidden());
    // The source hands out a plain widget; treeOf leads from it back to the tree object that fills
    // it.
    ObjectsTree *objects = source->treeOf(chooser);
    QVERIFY(objects);
    QCOMPARE(objects->viewMode(), ObjectsSimpleTreeView);
    QStringList titles;
    // Remembered during the walk, because the row is picked by hand further down.
    QTreeWidgetItem *noteItem = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        titles << (*it)->text(0);
        if ((*it)->text(0) == "note")
            noteItem = *it;
    }
    QVERIFY2(titles.contains("tmpl") && titles.contains("note"), qPrintable(titles.join(',')));
    // With no row selected the answer is -1, the same value as for no template.
    QCOMPARE(source->selectedTemplateId(chooser), qint64(-1));
    // Current and selected are separate states in a tree widget. Both are set, as a mouse click
    // would do.
    tree->setCurrentItem(noteItem);
    noteItem->setSelected(true);
    // Any document is a valid pick; only a type-7 one has template HTML.
    QCOMPARE(source->selectedTemplateId(chooser), note.id);
    QVERIFY(source->templateHtml(note.id).isEmpty());
    QVERIFY(!source->templateHtml(tmpl.id).isEmpty());

    delete chooser;
    // The old address must no longer lead to a tree. A stale entry would hand out a tree that died
    // with the widget.
    QVERIFY(!source->treeOf(chooser));
    QCOMPARE(source->selectedTemplateId(chooser), qint64(-1));
    // A widget the source never made is unknown to it and gives -1 as well.
    QWidget stranger;
    QCOMPARE(source->selectedTemplateId(&stranger), qint64(-1));
}

// The controller refuses a type that is not its own before storing anything. The tests read the
// outcome from descr.id, which stays at -1.
void TestStoriesController::createRefusesOtherTypes()
{
    StoriesFixture fx;
    BaseDocumentDescr descr;
    descr.type = 5;
    descr.title = "bookmark";
    fx.controller->createDocument(descr, false, nullptr);
    QCOMPARE(descr.id, qint64(-1));
    QList<BaseDocumentDescr> all;
    fx.managers.documents.getObjects(all);
    QVERIFY(all.isEmpty());
}

// With true as its second argument createDocument shows the properties dialog, and rejecting that
// dialog must stop everything before the storage is touched.
void TestStoriesController::createCancelledMakesNothing()
{
    StoriesFixture fx;
    DialogAnswerer answerer;
    answerer.handle([](QDialog *dialog) { dialog->reject(); });
    BaseDocumentDescr descr;
    descr.type = 0;
    fx.controller->createDocument(descr, true, nullptr);
    QCOMPARE(descr.id, qint64(-1));
    // No answer is left in the queue, so the dialog really was shown; without this check a call
    // that did nothing would pass too.
    QCOMPARE(answerer.pending(), 0);
    QList<BaseDocumentDescr> all;
    fx.managers.documents.getObjects(all);
    QVERIFY(all.isEmpty());
}

// Here the dialog is skipped and the title is empty, so the controller has to supply one. The
// check reads it back from the storage.
void TestStoriesController::createGivesUntitledTitle()
{
    StoriesFixture fx;
    BaseDocumentDescr descr;
    descr.type = 0;
    fx.controller->createDocument(descr, false, nullptr);
    QVERIFY(descr.id != -1);
    QCOMPARE(fx.descr(descr.id).title, QStringLiteral("[Untitled]"));
}

// Follows the whole path: a template with one picture is picked in the properties dialog, its text
// goes into the new story, and the picture is copied under a new id, so the two documents share no
// picture file.
void TestStoriesController::createCopiesTypeSevenTemplateWithOwnImages()
{
    StoriesFixture fx;
    const qint64 imageId = fx.addImage(Qt::red);
    QVERIFY(imageId != -1);
    const QByteArray templateHtml =
        "<p>structure</p><img src=\"" + fx.imageUrl(imageId).toUtf8() + "\"/>";
    const BaseDocumentDescr tmpl = fx.add(templateHtml, 7, -1, "tmpl");
    // Kept for the last check, that making the copy leaves the template's own HTML as it was.
    const QByteArray before = fx.html(tmpl.id);

    DialogAnswerer answerer;
    qint64 picked = -1;
    // Runs while createDocument waits inside the dialog, so the picked id is passed out through a
    // captured variable.
    answerer.handle([&](QDialog *dialog) {
        auto *properties = qobject_cast<DocumentPropertiesDialog *>(dialog);
        // A dialog of another kind is rejected, so the test goes on and fails in its checks
        // instead of hanging on an open window.
        if (!properties) {
            dialog->reject();
            return;
        }
        properties->form()->titleEdit()->setText("made from template");
        for (QTreeWidget *tree : dialog->findChildren<QTreeWidget *>()) {
            // The dialog may hold other trees as well. treeOf gives null for a tree the template
            // source did not make, and such trees are skipped.
            if (!fx.controller->templateSource()->treeOf(tree))
                continue;
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                if ((*it)->text(0) == "tmpl") {
                    tree->setCurrentItem(*it);
                    (*it)->setSelected(true);
                }
            }
        }
        // Read before accept(), while the form is still open.
        picked = properties->selectedTemplateId();
        dialog->accept();
    });
    BaseDocumentDescr descr;
    descr.type = 0;
    fx.controller->createDocument(descr, true, nullptr);
    QCOMPARE(picked, tmpl.id);
    QVERIFY(descr.id != -1);
    QCOMPARE(fx.descr(descr.id).title, QStringLiteral("made from template"));
    const QByteArray copy = fx.html(descr.id);
    QVERIFY2(copy.contains("structure"), copy);
    QVERIFY2(copy.contains("<img"), copy);
    // The copy must not point at the template's picture file; otherwise changing or deleting one
    // document's picture would affect the other.
    QVERIFY2(!copy.contains(fx.imageUrl(imageId).toUtf8()), copy);
    // Turns the picture addresses in the HTML back into image ids, which shows that the new
    // address belongs to a stored image and not just to a different file name.
    const QList<qint64> shown = ZADETypesConfig::shownImageIds(copy, &fx.managers.images);
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first() != imageId);
    QCOMPARE(fx.html(tmpl.id), before);
}

// Each row breaks one thing. The first picks a document that is not a template; the other two use
// a proper template whose data or picture can't be had.
void TestStoriesController::createIgnoresOtherTemplatesAndUnreadableOnes_data()
{
    QTest::addColumn<qint64>("templateType");
    QTest::addColumn<bool>("dataUnreadable");
    QTest::addColumn<bool>("imageMissing");
    QTest::newRow("type 0 picked") << qint64(0) << false << false;
    QTest::newRow("data unreadable") << qint64(7) << true << false;
    QTest::newRow("pictures missing") << qint64(7) << false << true;
}

// In every row the new document must still be created, without the template's text. A template
// that can't be copied whole, with its picture, is not copied in part.
void TestStoriesController::createIgnoresOtherTemplatesAndUnreadableOnes()
{
    QFETCH(qint64, templateType);
    QFETCH(bool, dataUnreadable);
    QFETCH(bool, imageMissing);
    StoriesFixture fx;
    const qint64 imageId = fx.addImage(Qt::blue);
    const BaseDocumentDescr tmpl = fx.add("<p>structure</p><img src=\"" + fx.imageUrl(imageId).toUtf8()
                                              + "\"/>",
                                          templateType, -1, "tmpl");
    const QByteArray before = fx.html(tmpl.id);
    if (imageMissing) {
        // The picture file has to exist and go. The preview's removal is left unchecked, because
        // the image was added with a null preview and may have no such file.
        QVERIFY(QFile::remove(fx.managers.images.imagePath(imageId)));
        QFile::remove(fx.managers.images.previewPath(imageId));
    }

    DialogAnswerer answerer;
    answerer.handle([&](QDialog *dialog) {
        for (QTreeWidget *tree : dialog->findChildren<QTreeWidget *>()) {
            if (!fx.controller->templateSource()->treeOf(tree))
                continue;
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                if ((*it)->text(0) == "tmpl") {
                    tree->setCurrentItem(*it);
                    (*it)->setSelected(true);
                }
            }
        }
        // Set at the last moment, after the template has been stored, read and picked, so that the
        // fault meets the read made for the copy.
        if (dataUnreadable)
            fx.local().faults().failOn(LocalOp::GetObjectData);
        dialog->accept();
    });
    BaseDocumentDescr descr;
    descr.type = 0;
    descr.title = "new";
    fx.controller->createDocument(descr, true, nullptr);
    // Cleared before reading the result. With the fault still set, html() would return its marker,
    // which lacks the template's text, and the next check would pass for the wrong reason.
    fx.local().faults().clear();
    QVERIFY(descr.id != -1);
    const QByteArray made = fx.html(descr.id);
    QVERIFY2(!made.contains("structure"), made);
    QCOMPARE(fx.html(tmpl.id), before);
    // A failed copy is silent.
    QVERIFY(answerer.seen().size() <= 1);
}

// Content handed in by the caller wins over a template picked in the dialog, so the text given is
// neither replaced nor mixed with the template's.
void TestStoriesController::createWithDataIgnoresTemplate()
{
    StoriesFixture fx;
    fx.add("<p>structure</p>", 7, -1, "tmpl");
    DialogAnswerer answerer;
    answerer.handle([&](QDialog *dialog) {
        for (QTreeWidget *tree : dialog->findChildren<QTreeWidget *>()) {
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                if ((*it)->text(0) == "tmpl")
                    tree->setCurrentItem(*it);
            }
        }
        dialog->accept();
    });
    BaseDocumentDescr descr;
    descr.type = 0;
    descr.title = "quotes";
    EditorDocument data("<p>given</p>");
    fx.controller->createDocument(descr, true, &data);
    QVERIFY(descr.id != -1);
    const QByteArray made = fx.html(descr.id);
    QVERIFY(made.contains("given"));
    QVERIFY(!made.contains("structure"));
}

// The descriptor is stored before the content. When the content write fails, the controller has to
// remove that descriptor, reset the id to -1 and show the reason.
void TestStoriesController::createWithFailingDataLeavesNoDocument()
{
    StoriesFixture fx;
    fx.local().faults().failOn(LocalOp::SetObjectData, "disk full");
    DialogAnswerer answerer;
    // Answers the warning. The properties dialog is skipped by the false argument below, so one
    // answer is enough.
    answerer.pressButton(QMessageBox::Ok);
    BaseDocumentDescr descr;
    descr.type = 0;
    descr.title = "with content";
    EditorDocument data("<p>content</p>");
    fx.controller->createDocument(descr, false, &data);
    fx.local().faults().clear();
    // The id is back at -1, so the caller can't go on with a document that no longer exists.
    QCOMPARE(descr.id, qint64(-1));
    QVERIFY(answerer.lastSeen().text.startsWith("can't set document data: "));
    QVERIFY(answerer.lastSeen().text.contains("disk full"));
    QList<BaseDocumentDescr> all;
    fx.managers.documents.getObjects(all);
    QVERIFY(all.isEmpty());
}

// The descriptor and the don't-sync flag are written separately, so one can fail while the other
// succeeds. The second half repeats the edit without a fault.
void TestStoriesController::editPropertiesWritesDontSyncFlag()
{
    StoriesFixture fx;
    BaseDocumentDescr descr = fx.add("<p>x</p>", 0, -1, "synced");
    SyncObject record;
    record.localId = descr.id;
    // A newly stored document already has a sync record, and it is not marked as local; this is
    // the starting point for the check below.
    QVERIFY(fx.managers.documents.getSyncObjectByLocalId(record));
    QVERIFY(!record.isLocalOnly);

    // The descriptor write fails, yet the flag reaches the record.
    fx.local().faults().failOn(LocalOp::SetObjectDescr, "locked");
    DialogAnswerer answerer;
    bool boxVisible = false;
    answerer.handle([&](QDialog *dialog) {
        auto *properties = qobject_cast<DocumentPropertiesDialog *>(dialog);
        properties->form()->titleEdit()->clear();
        properties->setDontSyncChecked(true);
        boxVisible = properties->isDontSyncChecked();
        dialog->accept();
    });
    // Two answers are queued in the order the dialogs open: first the properties dialog, then the
    // error message about the refused write.
    answerer.pressButton(QMessageBox::Ok);
    fx.controller->editDocumentProperties(descr);
    fx.local().faults().clear();
    QVERIFY(boxVisible);
    // The cleared title was replaced in the caller's descriptor even though the storage refused to
    // write it.
    QCOMPARE(descr.title, QStringLiteral("[Untitled]"));
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("Error!"));
    QVERIFY(answerer.lastSeen().text.contains("locked"));
    // A fresh object is used, so the flag can come only from the storage and not from the record
    // read earlier.
    SyncObject after;
    after.localId = descr.id;
    QVERIFY(fx.managers.documents.getSyncObjectByLocalId(after));
    QVERIFY(after.isLocalOnly);

    // Without a fault the title is stored too.
    answerer.handle([](QDialog *dialog) {
        qobject_cast<DocumentPropertiesDialog *>(dialog)->form()->titleEdit()->clear();
        dialog->accept();
    });
    // The first descriptor holds a title that was never stored, so the second edit starts from the
    // stored one.
    BaseDocumentDescr again = fx.descr(descr.id);
    fx.controller->editDocumentProperties(again);
    QCOMPARE(fx.descr(descr.id).title, QStringLiteral("[Untitled]"));
}

// Without a sync record there is no flag to edit. The dialog must hide the box, the title must
// still be saved, and no record may be created along the way.
void TestStoriesController::editPropertiesWithoutRecordHidesDontSync()
{
    StoriesFixture fx;
    BaseDocumentDescr descr = fx.add("<p>x</p>", 0, -1, "local");
    QVERIFY(fx.managers.documents.removeSyncObjectByLocalId(descr.id));
    DialogAnswerer answerer;
    bool hidden = false;
    answerer.handle([&](QDialog *dialog) {
        auto *properties = qobject_cast<DocumentPropertiesDialog *>(dialog);
        // Assumed hidden until a check box whose text mentions sync turns out to be visible.
        // isVisibleTo asks about the box within the dialog, so the answer does not depend on
        // whether the dialog itself is on screen.
        hidden = true;
        for (QCheckBox *box : dialog->findChildren<QCheckBox *>()) {
            if (box->text().contains("sync", Qt::CaseInsensitive) && box->isVisibleTo(dialog))
                hidden = false;
        }
        properties->form()->titleEdit()->setText("renamed");
        dialog->accept();
    });
    fx.controller->editDocumentProperties(descr);
    QVERIFY(hidden);
    QCOMPARE(fx.descr(descr.id).title, QStringLiteral("renamed"));
    SyncObject record;
    record.localId = descr.id;
    QVERIFY(!fx.managers.documents.getSyncObjectByLocalId(record));
}

// The link in an advertisement is built from the server's id. Three documents cover the cases: a
// record without that id, no record at all, and a record with id 57.
void TestStoriesController::advertisementNeedsServerId()
{
    StoriesFixture fx;
    const BaseDocumentDescr local = fx.add("<p>x</p>", 0, -1, "local");
    const BaseDocumentDescr norecord = fx.add("<p>y</p>", 0, -1, "norecord");
    QVERIFY(fx.managers.documents.removeSyncObjectByLocalId(norecord.id));
    const BaseDocumentDescr uploaded = fx.add("<p>z</p>", 0, -1, "uploaded");
    SyncObject record;
    record.localId = uploaded.id;
    QVERIFY(fx.managers.documents.getSyncObjectByLocalId(record));
    // Set by hand in place of an upload; the link checked below ends in documents/57.html because
    // of it.
    record.serverId = 57;
    QVERIFY(fx.managers.documents.updateSyncObjectByLocalId(record));

    std::unique_ptr<StoryEditor> editor(open(fx, local.id));
    QVERIFY(editor);
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    // Called by name through the meta-object system, which reaches slots whatever their access.
    // The argument's type has to be spelled as in the slot's declaration.
    QMetaObject::invokeMethod(editor.get(), "editorSystemMenuActionTriggered",
                              Q_ARG(MenuAction *, fx.controller->createAdAction()));
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("Warning!"));
    QCOMPARE(answerer.lastSeen().text, QStringLiteral("Can't create link (and qr code) for local note"));
    editor.reset();

    // Without a record nothing happens.
    int dialogs = 0;
    // The preparer is called with each advertisement dialog before it is used, so a count of 0
    // shows that none was made.
    fx.controller->setAdDialogPreparer([&](AdDialog *) { ++dialogs; });
    editor.reset(open(fx, norecord.id));
    QMetaObject::invokeMethod(editor.get(), "editorSystemMenuActionTriggered",
                              Q_ARG(MenuAction *, fx.controller->createAdAction()));
    QCOMPARE(dialogs, 0);
    editor.reset();

    // A cancelled print set-up closes the advertisement at once.
    bool asked = false;
    // Replaces the counting preparer but goes on with the same counter, which still stands at 0
    // and must reach 1.
    fx.controller->setAdDialogPreparer([&](AdDialog *dialog) {
        ++dialogs;
        QCOMPARE(dialog->link(), ZADEAuth::instance().host() + "documents/57.html");
        // Takes the place of the system's print dialog. Returning false means the user cancelled,
        // and the call above can then return without anyone closing the window.
        dialog->setPrintSetup([&](QPrinter *, QWidget *) {
            asked = true;
            return false;
        });
    });
    editor.reset(open(fx, uploaded.id));
    QMetaObject::invokeMethod(editor.get(), "editorSystemMenuActionTriggered",
                              Q_ARG(MenuAction *, fx.controller->createAdAction()));
    QCOMPARE(dialogs, 1);
    QVERIFY(asked);

    // The advertisement editor carries none of the host's entries.
    const EditorControllerParams adParams = fx.controller->adEditorParams();
    QVERIFY(adParams.toolbarSettings.systemMenuActions.isEmpty());
    QVERIFY(adParams.linkSelectors.isEmpty());
    QVERIFY(!adParams.templateSource);
    QVERIFY(adParams.secondaryFlag);
    // The host's own parameters still have both menu entries, so the advertisement's set is a
    // separate copy and not the host's set emptied.
    QCOMPARE(fx.controller->params().editorParams.toolbarSettings.systemMenuActions.size(), 2);
}

// Uses the dialog alone, with hooks in place of the print, size and file dialogs, and checks the
// figures worked out from the page.
void TestStoriesController::advertisementLinkCodeAndSizes()
{
    StoriesFixture fx;
    AdDialog dialog(EditorControllerParams(), 57, &fx.managers.images);
    QVERIFY(dialog.link().endsWith("documents/57.html"));
    // A fixed paper size with no margins makes the page width known, whatever the default printer
    // is.
    dialog.setPrintSetup([](QPrinter *printer, QWidget *) {
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageOrientation(QPageLayout::Portrait);
        printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        return true;
    });
    // A result of 1 means that the set-up was accepted and the dialog may go on.
    QCOMPARE(dialog.setupPage(), 1);
    const QRectF page = dialog.printer()->pageLayout().paintRect(QPageLayout::Point);
    // The width is in points, cut to a whole number; a full A4 page is 595 points wide.
    QCOMPARE(dialog.maxWidth(), int(page.width()));
    QVERIFY(!dialog.qrCode().isNull());
    QCOMPARE(dialog.qrCode().width(), dialog.qrCode().height());
    QVERIFY(dialog.qrCode().width() < 100);   // one pixel per module

    // Replaces the question about the size. The answer is a percentage of the page width, not a
    // number of pixels.
    dialog.setSizeAsker([](QWidget *, int &percent) {
        percent = 50;
        return true;
    });
    EditorWidget *page2 = dialog.editorController()->editorWidget();
    // The insertion needs a page that already shows its content, so the test waits for that first.
    QTRY_VERIFY_WITH_TIMEOUT(page2->isDocumentShown(), 120000);
    dialog.onInsertQrCodeClicked();
    // Integer arithmetic: with a width of 595 this is 50 * 595 / 100 = 297, the half point being
    // dropped.
    QCOMPARE(dialog.lastInsertedSize(), 50 * dialog.maxWidth() / 100);

    QTemporaryDir dir;
    const QString path = dir.filePath("code.jpg");
    dialog.setSaveFileChooser([&](QWidget *) { return path; });
    dialog.onSaveCodeClicked();
    // Loaded back from the disk, so a file that exists but holds no picture fails the next check.
    QImage saved(path);
    QVERIFY(!saved.isNull());
    // The saved picture has the size of the code itself and is not scaled to the size it had on
    // the page.
    QCOMPARE(saved.size(), dialog.qrCode().size());
}

// The target lies in a folder that does not exist, so the write must fail; the user has to be
// told, and no file may be left behind.
void TestStoriesController::advertisementSaveFailureWarns()
{
    StoriesFixture fx;
    AdDialog dialog(EditorControllerParams(), 5, &fx.managers.images);
    dialog.setPrintSetup([](QPrinter *, QWidget *) { return true; });
    QCOMPARE(dialog.setupPage(), 1);
    QTemporaryDir dir;
    const QString unwritable = dir.filePath("missing folder/code.jpg");
    dialog.setSaveFileChooser([&](QWidget *) { return unwritable; });
    DialogAnswerer answerer;
    answerer.pressButton(QMessageBox::Ok);
    dialog.onSaveCodeClicked();
    // Shows that the queued answer was used, that is, that a warning really appeared.
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("Save code as image"));
    QVERIFY(!QFile::exists(unwritable));
}

// Checks the printed result as a reader would see it: the code is inserted and printed to PDF, the
// page is turned into a picture, and a decoder must read the dialog's link from it. The programs
// pdftoppm and zbarimg have to be installed; if one can't start, waitForFinished returns false and
// the test fails.
void TestStoriesController::advertisementPrintsReadableCode()
{
    StoriesFixture fx;
    QTemporaryDir dir;
    const QString pdf = dir.filePath("ad.pdf");
    AdDialog dialog(EditorControllerParams(), 57, &fx.managers.images);
    // The page prints what its editing area holds, so the area must be tall enough.
    dialog.resize(1600, 1400);
    dialog.show();
    // Sends the output to a PDF file, so no real printer is needed.
    dialog.setPrintSetup([&](QPrinter *printer, QWidget *) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        printer->setPageSize(QPageSize(QPageSize::A4));
        return true;
    });
    QCOMPARE(dialog.setupPage(), 1);
    EditorWidget *page = dialog.editorController()->editorWidget();
    // Ready is not enough: an insertion made while the page still takes its first content
    // is overwritten by it.
    QTRY_VERIFY_WITH_TIMEOUT(page->isDocumentShown(), 120000);
    page->setFocus();
    // 30 percent of the page width leaves the code's modules large enough to be read back at the
    // resolution used below.
    dialog.setSizeAsker([](QWidget *, int &percent) {
        percent = 30;
        return true;
    });
    dialog.onInsertQrCodeClicked();
    // The macro evaluates its expression anew on each try, so the lambda is called again each time
    // and reads the body afresh. A failed read counts as not there yet.
    QTRY_VERIFY_WITH_TIMEOUT([&] {
        QByteArray out;
        return page->bodyHtml(out) && out.contains("<img");
    }(), 60000);
    // The engine prints what it has drawn: a picture still being fetched prints as nothing.
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(page->editorPage(), QStringLiteral(
        "Array.prototype.every.call(editor.document.$.images,"
        " function (i) { return i.complete && i.naturalWidth > 0; })")).toBool(), 120000);
    // Printing goes on after this call returns, so the file is polled. A new QFileInfo is made on
    // each try and does not keep an old size.
    dialog.onPrintClicked();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pdf).size() > 0, 120000);
    QCOMPARE(dialog.printer()->docName(), QStringLiteral("qr code adv"));

    QProcess raster;
    // Renders at 150 dots per inch. With -singlefile the output is named page.png, without a page
    // number, which is the name the decoder is given.
    raster.start("pdftoppm", {"-png", "-r", "150", "-singlefile", pdf, dir.filePath("page")});
    QVERIFY(raster.waitForFinished(60000));
    QCOMPARE(raster.exitCode(), 0);
    QProcess zbar;
    // With --raw the decoder prints the bare content without the code's kind in front, so after
    // trimming the line break it can be compared with the link directly.
    zbar.start("zbarimg", {"--raw", "-q", dir.filePath("page.png")});
    QVERIFY(zbar.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), dialog.link());
}

// Three children are stored, of types 0, 1 and 7. The first two count as comments and the template
// does not, so the list must show 2.
void TestStoriesController::editorLoadsDocumentAndComments()
{
    StoriesFixture fx;
    const BaseDocumentDescr story = fx.add("<p>story text</p>", 0, -1, "story");
    fx.add("<p>first</p>", 0, story.id, "first comment");
    fx.add("<p>second</p>", 1, story.id, "second comment");
    fx.add("<p>template</p>", 7, story.id, "child template");
    std::unique_ptr<StoryEditor> editor(open(fx, story.id));
    QVERIFY(editor);
    QTRY_VERIFY_WITH_TIMEOUT(body(editor.get()).contains("story text"), 20000);
    QCOMPARE(editor->editorController()->title(), QStringLiteral("story"));
    QCOMPARE(editor->editorController()->commentsList()->count(), 2);
    QCOMPARE(editor->propertiesPanel()->descr().title, QStringLiteral("story"));
    QCOMPARE(editor->filesPanel()->docId(), story.id);
    // Filling the page, the title and the panels must not count as an edit, or closing an
    // untouched story would write it again.
    QVERIFY(!editor->isModified());

    // A document of another type does not load in a story editor.
    const BaseDocumentDescr bookmark = fx.add("<p>b</p>", 5, -1, "bookmark");
    BaseDocumentDescr asStory = bookmark;
    // Built directly and not by the controller, so that registerEditor is the one to meet the
    // unsuitable type.
    StoryEditor other(EditorControllerParams(), nullptr, ObjectsTreeSettings(),
                      StoriesControllerParams(), nullptr, fx.managers.storages(), &fx.factory,
                      fx.controller);
    QVERIFY(!fx.controller->registerEditor(asStory, &other));
}

// One comment that can't be read makes the whole opening fail, so the user never sees a story with
// a comment silently missing.
void TestStoriesController::editorLoadFailsOnUnreadableComment()
{
    StoriesFixture fx;
    const BaseDocumentDescr story = fx.add("<p>story</p>", 0, -1, "story");
    fx.add("<p>c</p>", 0, story.id, "comment");
    // The story's own descriptor is read once; the comment's read is refused.
    fx.local().faults().failOn(LocalOp::GetObjectDescr, "damaged", 1);
    IDocEditor *editor = fx.controller->openDocument(story.id, nullptr);
    fx.local().faults().clear();
    QVERIFY(!editor);
    // The half-loaded editor must not stay registered, or a later opening could find it.
    QVERIFY(fx.controller->editors().isEmpty());
}

// Damages the stored content in three ways and checks that opening the story fails each time and
// leaves the file byte for byte as it was.
void TestStoriesController::editorLoadRefusesDamagedArchiveAndKeepsIt()
{
    StoriesFixture fx;
    const BaseDocumentDescr story = fx.add("<p>story</p>", 0, -1, "story");
    // Whatever the content file holds now, it must stay as it is.
    QDir local(fx.managers.localPath("documents"));
    QStringList files;
    // The test does not know where the storage keeps its content, so it walks through all files
    // under the fixture's folder.
    QDirIterator it(fx.managers.dirPath(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    QString content;
    for (const QString &file : files) {
        // ZIP archives begin with the letters PK, which is how the content file is told from the
        // others.
        if (fileBytes(file).startsWith("PK"))
            content = file;
    }
    if (content.isEmpty())
        QSKIP("the content file of the storage was not found");
    // A ZIP signature followed by junk, a file that is no archive at all, and the first 20 bytes
    // of the real one. The list is built before the loop starts, so the last entry comes from the
    // undamaged file.
    for (const QByteArray &damage : {QByteArray("PK\x03\x04garbage"), QByteArray("not an archive"),
                                     fileBytes(content).left(20)}) {
        {
            // The inner block closes the file before the hash is taken; otherwise part of the
            // damage could still be in the write buffer.
            QFile file(content);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(damage);
        }
        // The hash is of the damaged content: a failed opening may neither repair the file nor
        // replace it with an empty document.
        const QByteArray before = QCryptographicHash::hash(fileBytes(content), QCryptographicHash::Sha256);
        IDocEditor *editor = fx.controller->openDocument(story.id, nullptr);
        QVERIFY(!editor);
        QCOMPARE(QCryptographicHash::hash(fileBytes(content), QCryptographicHash::Sha256), before);
    }
}

// Title and text are saved by separate storage calls, and a save has to make just the calls that
// its changes need. The call counters of the fault plan show which were made.
void TestStoriesController::editorSavesTitleAndTextSeparately()
{
    StoriesFixture fx;
    const BaseDocumentDescr story = fx.add("<p>story text</p>", 0, -1, "story");
    std::unique_ptr<StoryEditor> editor(open(fx, story.id));
    QVERIFY(editor);
    QTRY_VERIFY_WITH_TIMEOUT(body(editor.get()).contains("story text"), 20000);

    // Only the title: the descriptor is written, the data is not.
    editor->propertiesPanel()->form()->titleEdit()->setText("new title");
    QVERIFY(editor->isModified());
    // Sets the counters back to zero, so that the numbers below belong to the coming save alone.
    fx.local().faults().resetCalls();
    QVERIFY(editor->save());
    QCOMPARE(fx.local().faults().calls(LocalOp::SetObjectDescr), 1);
    QCOMPARE(fx.descr(story.id).title, QStringLiteral("new title"));
    QVERIFY(!editor->isModified());

    // Only the text: the data is written, the descriptor is left alone.
    editor->editorController()->editorWidget()->insertHtml("<p>typed</p>");
    // The page reports its change asynchronously; saving at once could find nothing to save.
    QTRY_VERIFY_WITH_TIMEOUT(editor->isModified(), 10000);
    fx.local().faults().resetCalls();
    QVERIFY(editor->save());
    // The title has not changed since the last save, so its descriptor must not be written again.
    QCOMPARE(fx.local().faults().calls(LocalOp::SetObjectDescr), 0);
    QCOMPARE(fx.local().faults().calls(LocalOp::SetObjectData), 1);
    QVERIFY2(fx.html(story.id).contains("typed"), fx.html(story.id));
}

// A save that fails in either half must report it, leave the stored half as it was and keep the
// editor modified, so that saving again can still succeed.
void TestStoriesController::editorFailedWriteStaysModified()
{
    StoriesFixture fx;
    const BaseDocumentDescr story = fx.add("<p>story text</p>", 0, -1, "story");
    std::unique_ptr<StoryEditor> editor(open(fx, story.id));
    QVERIFY(editor);
    QTRY_VERIFY_WITH_TIMEOUT(body(editor.get()).contains("story text"), 20000);
    // The content as stored before the edits, for comparison after the refused data write.
    const QByteArray stored = fx.html(story.id);

    editor->propertiesPanel()->form()->titleEdit()->setText("changed");
    fx.local().faults().failOn(LocalOp::SetObjectDescr, "descriptor refused");
    QVERIFY(!editor->save());
    QVERIFY(editor->isModified());
    QCOMPARE(fx.descr(story.id).title, QStringLiteral("story"));
    fx.local().faults().clear();

    editor->editorController()->editorWidget()->insertHtml("<p>typed</p>");
    // The typed text has to be in the page before the save; otherwise the failing save would be
    // tried with the old text.
    QTRY_VERIFY_WITH_TIMEOUT(body(editor.get()).contains("typed"), 10000);
    // The descriptor can be written again by now, so this save may or may not store the title
    // before it fails. The test leaves that open and checks the title after the next save.
    fx.local().faults().failOn(LocalOp::SetObjectData, "data refused");
    QVERIFY(!editor->save());
    QVERIFY(editor->isModified());
    QCOMPARE(fx.html(story.id), stored);
    fx.local().faults().clear();
    // With no faults left a single save is enough for both the text and the title, though the user
    // changed nothing in between.
    QVERIFY(editor->save());
    QVERIFY(fx.html(story.id).contains("typed"));
    QCOMPARE(fx.descr(story.id).title, QStringLiteral("changed"));
}

// Destroying an editor that holds unsaved text must store that text. A plain pointer is used
// because the delete is the very step under test.
void TestStoriesController::editorDeletedWithChangesStoresThem()
{
    StoriesFixture fx;
    const BaseDocumentDescr story = fx.add("<p>story text</p>", 0, -1, "story");
    StoryEditor *editor = open(fx, story.id);
    QVERIFY(editor);
    QTRY_VERIFY_WITH_TIMEOUT(body(editor).contains("story text"), 20000);
    editor->editorController()->editorWidget()->insertHtml("<p>unsaved</p>");
    // Makes sure the page has taken the insertion, as the delete below gives it no more time.
    QTRY_VERIFY_WITH_TIMEOUT(body(editor).contains("unsaved"), 10000);
    delete editor;
    QVERIFY(fx.html(story.id).contains("unsaved"));
    // The controller must also drop the editor from its list, since the pointer there would now
    // lead to a destroyed object.
    QVERIFY(fx.controller->editors().isEmpty());
}

// Switches one editor to read-only and back, and checks that the files and quotes panels follow
// both ways.
void TestStoriesController::editorPanelsFollowReadOnly()
{
    StoriesFixture fx(true);
    const BaseDocumentDescr story = fx.add("<p>story</p>", 0, -1, "story");
    std::unique_ptr<StoryEditor> editor(open(fx, story.id));
    QVERIFY(editor);
    QVERIFY(editor->quotesPanel());
    FilesEditor *files = editor->filesPanel()->filesList();
    QVERIFY(files);
    DocFragmentsPaster *paster = editor->quotesPanel()->paster();
    QVERIFY(paster);
    QTRY_VERIFY_WITH_TIMEOUT(body(editor.get()).contains("story"), 20000);
    // isEnabledTo(files) asks about the button within its panel, so the answer does not change if
    // an outer widget is disabled or the panel is closed.
    QVERIFY(files->addButton()->isEnabledTo(files));

    editor->setReadOnly(true);
    QVERIFY(files->isReadOnly());
    QVERIFY(!files->addButton()->isEnabledTo(files) && files->addButton()->isHidden());
    QVERIFY(!files->createButton()->isEnabledTo(files) && files->createButton()->isHidden());
    // The paster's buttons are checked for being disabled, while the file buttons above must be
    // hidden as well.
    QVERIFY(!paster->insertKeepButton()->isEnabledTo(paster));
    QVERIFY(!paster->insertRemoveButton()->isEnabledTo(paster));
    // A quote offered anyway goes nowhere.
    const QByteArray before = body(editor.get());
    // Calls the slot directly, past the disabled buttons, so the editor itself has to refuse the
    // insertion.
    editor->quotesPanel()->onInsertHtml("<p>quote</p>");
    // An insertion would reach the page with a delay; comparing at once would find the old body
    // even if the quote were on its way.
    QTest::qWait(300);
    QCOMPARE(body(editor.get()), before);

    editor->setReadOnly(false);
    QVERIFY(files->addButton()->isEnabledTo(files) && !files->addButton()->isHidden());
    QVERIFY(paster->insertKeepButton()->isEnabledTo(paster));

    // The properties panel: nothing changed until the form differs.
    StoryPropertiesEditor *props = editor->propertiesPanel();
    QVERIFY(!props->isModified());
    props->form()->titleEdit()->setText("other");
    QVERIFY(props->isModified());
    // Modified means different from the loaded values, not touched: going from "story" to "other"
    // and back to "story" ends as unmodified.
    props->form()->titleEdit()->setText("story");
    QVERIFY(!props->isModified());
    // A new panel takes the descriptor it is given as its starting point, so a title that differs
    // from the stored one is still no change.
    StoryPropertiesEditor fresh(nullptr, fx.managers.storages(), ObjectsTreeSettings(), StatePixmaps());
    BaseDocumentDescr d = story;
    d.title = "anything";
    fresh.setDescr(d);
    QVERIFY(!fresh.isModified());
}

// The fixture is made without a quotes page, so the editor must leave that panel out and still
// offer the other two.
void TestStoriesController::editorWithoutQuotesHasTwoPanels()
{
    StoriesFixture fx;
    const BaseDocumentDescr story = fx.add("<p>story</p>", 0, -1, "story");
    std::unique_ptr<StoryEditor> editor(open(fx, story.id));
    QVERIFY(editor);
    QVERIFY(!editor->quotesPanel());
    QCOMPARE(editor->propertiesPanel()->action()->text(), QStringLiteral("P"));
    QCOMPARE(editor->filesPanel()->action()->toolTip(), QStringLiteral("Files"));

    // Attaching the first file turns the files action bold and changes its picture.
    FilesExternalEditor *files = editor->filesPanel();
    // Listens before the count changes, so that the one expected signal is not missed.
    QSignalSpy icon(files, &IExternalEditor::iconChanged);
    QVERIFY(files->action()->font().weight() < QFont::Bold);
    // Reports one file by calling the slot directly; no file is really attached.
    files->onFilesCountChanged(1);
    QCOMPARE(files->action()->font().weight(), int(QFont::Bold));
    QVERIFY(files->hasFiles());
    // The picture changes once, on going from no files to some.
    QCOMPARE(icon.count(), 1);
}

// The editor's own signals name no document. The story editor has to add its id and pass each
// request on through the controller.
void TestStoriesController::editorRequestsCarryDocumentId()
{
    StoriesFixture fx;
    const BaseDocumentDescr story = fx.add("<p>story</p>", 0, -1, "story");
    std::unique_ptr<StoryEditor> editor(open(fx, story.id));
    QVERIFY(editor);
    QSignalSpy link(fx.controller, &StoriesController::copyLinkToStory);
    QSignalSpy qr(fx.controller, &StoriesController::makeQrCodeToStory);
    QSignalSpy tree(fx.controller, &StoriesController::showStoryInTree);
    // Emitted from outside, in place of clicks on the menu entries.
    emit editor->editorController()->copyLinkToDocument();
    emit editor->editorController()->makeQrCodeToDocument();
    emit editor->editorController()->showDocInTree();
    QCOMPARE(link.count(), 1);
    // The id travels as the first argument, so the receiver knows which story was meant.
    QCOMPARE(link.first().first().toLongLong(), story.id);
    QCOMPARE(qr.count(), 1);
    QCOMPARE(tree.count(), 1);

    // An editor without a document asks nothing.
    std::unique_ptr<IDocEditor> empty(fx.controller->createEditor(story, nullptr));
    auto *blank = qobject_cast<StoryEditor *>(empty.get());
    QVERIFY(blank);
    emit blank->editorController()->copyLinkToDocument();
    // The count stays at 1 from the request above, so the blank editor sent nothing.
    QCOMPARE(link.count(), 1);
}

// A comment is a child document that opens as a tab inside its story's editor, with a story editor
// of its own. The test opens one, renames it behind the editor's back, closes it, and then adds
// further children.
void TestStoriesController::commentOpensAsTabAndClosesWithTitle()
{
    StoriesFixture fx;
    const BaseDocumentDescr story = fx.add("<p>story</p>", 0, -1, "story");
    const BaseDocumentDescr comment = fx.add("<p>remark</p>", 0, story.id, "remark");
    std::unique_ptr<StoryEditor> editor(open(fx, story.id));
    QVERIFY(editor);
    QCOMPARE(editor->editorController()->commentsList()->count(), 1);

    // Ids that are not children of the story open nothing.
    editor->onOpenComment(story.id);
    QVERIFY(editor->childEditors().isEmpty());

    editor->onOpenComment(comment.id);
    QCOMPARE(editor->childEditors().size(), 1);
    // The tab holds a full story editor, so what is checked for a story also holds for a comment.
    auto *child = qobject_cast<StoryEditor *>(editor->childEditors().first());
    QVERIFY(child);
    QVERIFY(editor->editorController()->commentTab(comment.id));
    // The tab must not show a second toolbar; either it has none, or the one it has is hidden
    // within the tab.
    QVERIFY(!child->editorController()->toolbar() || !child->editorController()->toolbar()->isVisibleTo(child));

    // Renamed elsewhere, then closed: the list shows the current title.
    BaseDocumentDescr renamed = fx.descr(comment.id);
    renamed.title = "renamed remark";
    // Written straight to the storage, as another part of the program would do, and not through
    // the open tab.
    QVERIFY(fx.managers.documents.setObjectDescr(renamed));
    editor->onCloseComment(comment.id);
    // Lets events queued by the closing run before the tab and the list are checked.
    QCoreApplication::processEvents();
    QVERIFY(editor->childEditors().isEmpty());
    QVERIFY(!editor->editorController()->commentTab(comment.id));
    // Looked up by the comment's id, which stays the same when the title changes.
    QTreeWidgetItem *item = editor->editorController()->commentsList()->item(comment.id);
    QVERIFY(item);
    QVERIFY2(item->text(0).contains("renamed remark"), qPrintable(item->text(0)));

    // A new child of another type is not listed; a new comment is.
    fx.add("<p>t</p>", 7, story.id, "template child");
    fx.add("<p>c</p>", 1, story.id, "second remark");
    // The story now has three children, and the type 7 one does not count, so the list goes from 1
    // to 2. It is polled to give the update time to arrive.
    QTRY_COMPARE(editor->editorController()->commentsList()->count(), 2);
}

// Text selected in a story can become a comment through the properties dialog. Rejecting the
// dialog must leave neither a child document nor a tab.
void TestStoriesController::commentFromSelectionCancelledMakesNothing()
{
    StoriesFixture fx;
    const BaseDocumentDescr story = fx.add("<p>story</p>", 0, -1, "story");
    std::unique_ptr<StoryEditor> editor(open(fx, story.id));
    QVERIFY(editor);
    DialogAnswerer answerer;
    answerer.handle([](QDialog *dialog) { dialog->reject(); });
    editor->onCreateCommentFromContent("<p>selected</p>");
    QList<qint64> children;
    QVERIFY(fx.managers.documents.getChildrenIds(story.id, children));
    // Asked from the storage, so a comment that was stored but not shown would be noticed too.
    QVERIFY(children.isEmpty());
    QVERIFY(editor->childEditors().isEmpty());

    // The same call with the dialog accepted, which shows that the empty result above came from
    // the cancelling and not from a call that does nothing.
    answerer.handle([](QDialog *dialog) { dialog->accept(); });
    editor->onCreateCommentFromContent("<p>selected</p>");
    QVERIFY(fx.managers.documents.getChildrenIds(story.id, children));
    QCOMPARE(children.size(), 1);
    // The selected text becomes the content of the new comment.
    QVERIFY(fx.html(children.first()).contains("selected"));
    // The new comment is opened as a tab right away, without a call to onOpenComment.
    QCOMPARE(editor->childEditors().size(), 1);
}

LUMENHALL_WEBENGINE_TEST_MAIN(TestStoriesController)

#include "tst_storiescontroller.moc"
