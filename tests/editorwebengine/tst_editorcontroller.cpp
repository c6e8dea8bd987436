/*
 * Runs a complete EditorController over a real web page and checks what reaches the page, the
 * picture store and the host's signals. make builds a shown controller and load waits for its
 * page; a test then queues dialog answers with DialogAnswerer, calls the controller's slots and
 * reads the page back through body. The tests share one picture store, one local HTTP server and
 * one link selector, so stored files are compared as differences and not as totals. The makers for
 * maps and the image editor are global: initTestCase registers recording ones, and a test that
 * swaps them puts them back for the next.
 */
#include "actionstreewidget.h"
#include "addlinkdialog.h"
#include "basedocumentdescr.h"
#include "commentslistwidget.h"
#include "commentwidget.h"
#include "dialoganswerer.h"
#include "editorcontroller.h"
#include "editordocument.h"
#include "editortoolbar.h"
#include "editorwidget.h"
#include "editorwidgetpage.h"
#include "fakehttpservice.h"
#include "fakeimageeditor.h"
#include "frameparamsdialog.h"
#include "htmlstyleprocessors.h"
#include "iconchangingbutton.h"
#include "idocumenttemplatesource.h"
#include "iexternaleditor.h"
#include "ilinkselector.h"
#include "imagecontroller.h"
#include "imagesdatabase.h"
#include "toolbarminimal.h"
#include "toolline.h"
#include "toollinker.h"
#include "toolregistry.h"
#include "jsexecscript.h"
#include "jsqtbridge.h"
#include "mapscontroller.h"
#include "mapscontrollermaker.h"
#include "mapsserversettings.h"
#include "mapswidget.h"
#include "viewport.h"
#include "newcommentwidget.h"
#include "readonlypath.h"
#include "recordingmapscontroller.h"
#include "simplelinkselectorwidget.h"
#include "twopanelselect.h"
#include "webenginetestmain.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>

namespace {

// Takes "http:" and "https:" links and repairs "www." ones; remembers what it opened.
class WebSelector final : public ILinkSelector
{
public:
    StatePixmaps icon() override { return StatePixmaps(); }
    QString title() override { return QStringLiteral("Web"); }
    QString shortName() override { return QStringLiteral("web"); }
    ILinkSelectorWidget *createWidget(QWidget *parent) override
    {
        // This widget is what linkAnswer finds as the first tab of the link dialog and types into.
        return new SimpleLinkSelectorWidget(this, true, QStringLiteral("web"), parent);
    }
    bool acceptsLink(const QString &link) override
    {
        return link.startsWith(QLatin1String("http://")) || link.startsWith(QLatin1String("https://"));
    }
    bool fixLink(QString &link) override
    {
        if (!link.startsWith(QLatin1String("www.")))
            return false;
        link.prepend(QStringLiteral("https://"));
        return true;
    }
    // Records instead of opening. The selector is shared by all tests, so a test clears the list
    // before it looks at it.
    void openLink(const QString &link, QWidget *) override { opened << link; }

    QStringList opened;
};

// A host side panel whose modified mark the test sets.
class TestPanel final : public IExternalEditor
{
public:
    TestPanel() : m_widget(new QWidget), m_action(new QAction(QStringLiteral("panel"), this)) {}
    // The side stack that takes the widget in may delete it first. The QPointer is null then, and
    // deleting null does nothing, so the widget is never deleted twice.
    ~TestPanel() override { delete m_widget.data(); }
    QWidget *widget() override { return m_widget; }
    QAction *action() override { return m_action; }
    StatePixmaps icon() override { return StatePixmaps(); }
    bool isModified() override { return modified; }
    void resetModified() override { modified = false; }
    void setReadOnly(bool ro) override { readOnly = ro; }

    bool modified = false;
    bool readOnly = false;

private:
    QPointer<QWidget> m_widget;
    // A child of the panel, so it needs no deletion of its own.
    QAction *m_action;
};

class TestTemplates final : public IDocumentTemplateSource
{
public:
    QWidget *createSelectWidget() override { return new QWidget; }
    qint64 selectedTemplateId(QWidget *) override { return selected; }
    QString templateHtml(qint64 id) override
    {
        // Only id 7 has any content. The id returned by selectedTemplateId is whatever the test
        // put into selected, where -1 stands for no choice.
        return id == 7 ? QStringLiteral("<h1>From template</h1>") : QString();
    }
    qint64 selected = -1;
};

QPixmap picture(int width, int height, const QColor &colour = QColor(40, 120, 200))
{
    QPixmap pixmap(width, height);
    pixmap.fill(colour);
    return pixmap;
}

QByteArray pngBytes(int width, int height)
{
    // Encodes in memory, so the HTTP routes can serve pictures that exist in no file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture(width, height).save(&buffer, "PNG");
    return bytes;
}

int countOf(const QByteArray &text, const QByteArray &what)
{
    // Counts plain text matches, so "<img" finds the tag whatever attributes follow it.
    return text.count(what);
}

// Answers the link dialog with a link typed into its current tab.
DialogAnswerer::Handler linkAnswer(const QString &link)
{
    // The link is captured by value, because the handler runs only when the dialog appears, long
    // after this function has returned.
    return [link](QDialog *dialog) {
        auto *links = qobject_cast<AddLinkDialog *>(dialog);
        // A dialog of another kind is rejected, so that it does not stay open and hold up the
        // test.
        if (!links) {
            dialog->reject();
            return;
        }
        links->setLink(link);
        if (auto *widget = qobject_cast<SimpleLinkSelectorWidget *>(links->selectorWidget(0)))
            widget->linkEdit()->setText(link);
        // Goes through the dialog's own OK handling with its checks on the link, which a plain
        // accept would pass by.
        links->onOkBtnClicked();
    };
}

DialogAnswerer::Handler reject()
{
    // Returns a handler and closes nothing yet. It is queued with handle and runs when its dialog
    // comes up.
    return [](QDialog *dialog) { dialog->reject(); };
}

DialogAnswerer::Handler accept()
{
    return [](QDialog *dialog) { dialog->accept(); };
}

} // namespace

class TestEditorController : public QObject
{
    Q_OBJECT

private:
    // Holds the picture store and the files the tests write. It comes before m_images so that the
    // store is destroyed first.
    QTemporaryDir m_dir;
    QWebEngineProfile *m_profile = nullptr;
    std::unique_ptr<ImagesDatabase> m_images;
    // The controllers get only a pointer to this selector, so it has to outlive each of them. As a
    // member it does, since the tests keep their controllers local.
    WebSelector m_web;
    FakeHttpService m_http;
    // Set by the maker in registerMaps whenever a controller is built. The maps controller dies
    // with the editor controller, and the QPointer turns null then.
    QPointer<RecordingMapsController> m_lastMaps;
    QString m_lastMapsName;

    // Used for the comment controllers, which the tests build directly and not through make.
    // Without it they would have no link selector.
    EditorControllerParams params()
    {
        EditorControllerParams p;
        p.linkSelectors = {&m_web};
        return p;
    }

    static bool waitReady(EditorWidget *editor)
    {
        QElapsedTimer timer;
        timer.start();
        // qWait runs the event loop, and without that the page could never report that it is
        // ready.
        while (!editor->isReady() && timer.elapsed() < 30000)
            QTest::qWait(50);
        return editor->isReady();
    }

    std::unique_ptr<EditorController> make(const QByteArray &html = "<p>start</p>",
                                           EditorControllerParams p = EditorControllerParams(),
                                           const QList<IExternalEditor *> &panels = {})
    {
        // Selectors that a caller put in are kept. Only an empty list gets the shared one.
        if (p.linkSelectors.isEmpty())
            p.linkSelectors = {&m_web};
        std::unique_ptr<EditorController> controller(
            new EditorController(p, panels, m_images.get(), true, nullptr, m_profile));
        controller->resize(1000, 700);
        // A widget counts as visible only while its window is shown, so checks on hidden and
        // visible buttons mean something only from here on.
        controller->show();
        if (!load(controller.get(), html))
            return nullptr;
        return controller;
    }

    static bool load(EditorController *controller, const QByteArray &html)
    {
        EditorWidget *editor = controller->editorWidget();
        // A ready page takes the emptied page first, then the document.
        const int expected = editor->isReady() ? 2 : 1;
        // Connected before the document is loaded, so that no report gets lost.
        QSignalSpy data(editor->editorPage()->bridge(), &JSQtBridge::dataReady);
        controller->loadDocument(EditorDocument(html));
        QElapsedTimer timer;
        timer.start();
        while (data.isEmpty() && timer.elapsed() < 30000)
            data.wait(100);
        // The page may settle the two in one report.
        if (expected > 1 && data.count() < expected)
            data.wait(1000);
        // One report is enough. When the second does not come within its extra second, the page
        // has merged the two, and that is no failure.
        return !data.isEmpty() && waitReady(editor);
    }

    static QByteArray body(EditorWidget *editor)
    {
        QByteArray out;
        // The marker shows up in failure messages and contains none of the texts that the tests
        // look for.
        if (!editor->bodyHtml(out))
            return "<read failed>";
        return out;
    }

    static QByteArray body(EditorController *controller) { return body(controller->editorWidget()); }

    static QVariant js(EditorWidget *editor, const QString &script)
    {
        JsExecScript runner;
        return runner.exec(editor->editorPage(), script, true);
    }

    static void focusEnd(EditorWidget *editor)
    {
        // Puts the cursor behind the existing contents, so that inserted parts follow the text
        // given to make instead of replacing it.
        js(editor, "editor.focus(); var r = editor.createRange();"
                   "r.moveToElementEditEnd(editor.editable()); editor.getSelection().selectRanges([r]); true");
    }

    int storedCount() const
    {
        // Counts files, not pictures. A new picture adds two, so callers halve a difference or
        // double what they expect.
        return QDir(m_images->storagePath()).entryList({"*.png", "*.jpg"}, QDir::Files).size();
    }

    bool imageExists(qint64 id) const
    {
        bool exists = false;
        // The return value tells whether the query worked and the argument tells its answer. A
        // failed query counts as no picture.
        return m_images->hasImage(id, exists) && exists;
    }

    static QList<qint64> shownIds(EditorWidget *editor)
    {
        // Asks the page and not the store: a picture can be stored and not shown. Insertion takes
        // time in the page, so most callers poll this.
        QList<qint64> ids;
        editor->collectImages(ids);
        return ids;
    }

    static QString zbar(const QString &path)
    {
        QProcess process;
        // An independent reader checks the code. "--raw" leaves out the symbol type before the
        // text, and "-q" keeps status lines away.
        process.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
        // False also when the program could not be started, so a missing tool appears as this
        // marker in the comparison.
        if (!process.waitForFinished(30000))
            return QStringLiteral("<zbarimg did not finish>");
        QString out = QString::fromUtf8(process.readAllStandardOutput());
        // The tool ends its output with a line break. Only that one is cut, so the rest can be
        // compared with the link exactly.
        if (out.endsWith(QLatin1Char('\n')))
            out.chop(1);
        return out;
    }

    void registerMaps();

    void setClipboard(QMimeData *mime)
    {
        // The clipboard takes ownership of the data, so callers pass a fresh object and never
        // delete it.
        QGuiApplication::clipboard()->setMimeData(mime);
        QTest::qWait(20);
    }

private slots:
    void initTestCase();
    void cleanup();

    void buildsItsParts();
    void withoutSeamsTheirActionsAreHidden();
    void title();
    void loadsSavesAndTellsModified();
    void sidePanels();
    void commentsList();
    void commentTabs();
    void deletingTheCurrentComment();
    void newCommentRequests();
    void commentWidgetsAlone();
    void readOnly_data();
    void readOnly();
    void readOnlyKeepsViewingOperations();
    void afterRemoveToolbars();
    void paste_data();
    void paste();
    void pasteFetchesRemotePictures();
    void pictureFiles_data();
    void pictureFiles();
    void qrCode_data();
    void qrCode();
    void qrCodeBadLinks_data();
    void qrCodeBadLinks();
    void table();
    void frames_data();
    void frames();
    void rawHtml();
    void coloursAndFont();
    void links();
    void maps();
    void realMapTakesAScreenshotAndInsertsTheObject();
    void newAndEditedImages();
    void realImageEditor();
    void fittedPictureKeepsItsAreas();
    void saveImage();
    void commentPicturesBelongToTheComment();
    void quoteSurvivesCloseDuringRead();
    void pageCommandsDoNotWaitOnThePage_data();
    void pageCommandsDoNotWaitOnThePage();
    void pasteKeysDoNotWaitOnThePage_data();
    void pasteKeysDoNotWaitOnThePage();
    void documentRoundTrip();
};

void TestEditorController::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_profile = new QWebEngineProfile(this);
    m_images = std::make_unique<ImagesDatabase>();
    m_images->open(m_dir.filePath("images"), true);
    QVERIFY(m_http.listen());
    // Wider than the 256 pixels up to which pictureFiles_data counts a picture as small; the other
    // one is well below that. The replies capture the bytes by value, since the routes answer long
    // after this function has ended.
    const QByteArray red = pngBytes(300, 200);
    const QByteArray small = pngBytes(40, 30);
    m_http.route("GET", "/big.png", [red](const FakeHttpRequest &) {
        return FakeHttpReply::text(200, red, "image/png");
    });
    m_http.route("GET", "/small.png", [small](const FakeHttpRequest &) {
        return FakeHttpReply::text(200, small, "image/png");
    });
    // Both makers have to be in place before the first controller is built, because a controller
    // made without them hides the matching actions.
    registerMaps();
    registerImageEditorMaker(FakeImageEditor::maker());
}

void TestEditorController::registerMaps()
{
    // Replaces whatever maker is registered, so a test that removed or swapped it calls this again
    // to restore the recording one.
    OSMaps::registerMapsControllerMaker(
        [this](int, const OSMaps::MapsSettings &settings, QObject *parent) -> OSMaps::IMapsController * {
            auto *maps = new RecordingMapsController;
            // The parent owns the maps controller from here on. buildsItsParts checks that it goes
            // together with the editor controller.
            maps->setParent(parent);
            // A fixed picture, so taking a screenshot needs neither tiles nor network.
            maps->screenshot = picture(640, 480, Qt::darkGreen);
            m_lastMaps = maps;
            m_lastMapsName = settings.name;
            return maps;
        });
}

void TestEditorController::cleanup()
{
    // Runs after every test function and every data row, so no paste finds what an earlier one
    // left behind.
    QGuiApplication::clipboard()->clear();
}

void TestEditorController::buildsItsParts()
{
    auto c = make();
    QVERIFY(c);
    // The name is handed over in the settings of the maker call, which the recording maker keeps
    // for this check.
    QCOMPARE(m_lastMapsName, QStringLiteral("EditorExec"));
    QVERIFY(m_lastMaps);
    QVERIFY(m_lastMaps->calls.contains("errorTile 256x256"));
    QCOMPARE(m_lastMaps->errorTile.size(), QSize(256, 256));
    QVERIFY(c->mapDialog());
    QCOMPARE(c->processors().size(), 12);
    // The test passes no icons, so the pictures found here must come with the controller itself.
    QVERIFY(!c->params().icons.at(EditorControllerIcons::PhotoAlbum).normal.isNull());
    QVERIFY(!c->params().icons.at(EditorControllerIcons::AddMap).normal.isNull());
    QVERIFY(c->titleBar());
    QStringList buttons;
    for (QPushButton *button : c->titleBar()->findChildren<QPushButton *>())
        buttons << button->text();
    // The outer brackets keep the commas of the list from being taken as separate macro arguments.
    // The order matters too, since the last button is clicked further down.
    QCOMPARE(buttons, (QStringList{"Copy link", "Make QR code", "Show in tree"}));
    EditorToolbar *bar = c->toolbar();
    QVERIFY(bar->insertingActions().contains(c->ownAction("insertHtml")));
    // The position is part of the check: the fragment action stands third in its group, and the
    // action that removes formatting opens the styling group.
    QCOMPARE(bar->insertingActions().indexOf(c->ownAction("insertHtml")), 2);
    QCOMPARE(bar->stylingActions().indexOf(c->ownAction("removeFormat")), 0);
    QCOMPARE(c->ownAction("insertHtml")->text(), QStringLiteral("Insert html fragment"));
    QVERIFY(bar->extensionActions().contains(c->childDocumentsAction()));
    QVERIFY(c->ownAction("maps")->isVisible());
    QVERIFY(bar->newImageAction()->isVisible());
    // Eleven semantic kinds plus the bookmark; the delimiter goes with the styling group.
    QCOMPARE(bar->semanticActions().size(), 12);
    QVERIFY(!c->isToolsPanelShown());
    QVERIFY(!c->isSidePanelShown());
    QVERIFY(c->actionsTree()->listedActions().contains(c->ownAction("iframe")));
    // With no comment tab open, the toolbar's target is the main editor.
    QCOMPARE(c->currentEditor(), c->editorWidget());
    QCOMPARE(c->editorWidget()->objectName(), QStringLiteral("EditorText"));

    QSignalSpy showInTree(c.get(), &EditorController::showDocInTree);
    c->titleBar()->findChildren<QPushButton *>().last()->click();
    QCOMPARE(showInTree.count(), 1);

    // Watches the maps controller while the editor controller is destroyed: exactly one destroyed
    // signal shows that it is owned and not leaked.
    QSignalSpy destroyed(m_lastMaps.data(), &QObject::destroyed);
    c.reset();
    QCOMPARE(destroyed.count(), 1);
}

void TestEditorController::withoutSeamsTheirActionsAreHidden()
{
    // An empty maker stands for a host that offers no maps. The image maker is kept first, because
    // it is put back at the end.
    OSMaps::registerMapsControllerMaker({});
    const ImageEditorMaker imageMaker = registeredImageEditorMaker();
    registerImageEditorMaker({});
    auto c = make();
    QVERIFY(c);
    QVERIFY(!c->mapsController());
    QVERIFY(!c->ownAction("maps")->isVisible());
    QVERIFY(!c->toolbar()->newImageAction()->isVisible());
    // Both slots can be called although their actions are hidden. No answerer is set up here, so a
    // dialog opened by one of them would block the test.
    c->onAddMap();
    c->onInsertNewImage();
    // Leaving read-only mode makes editing actions available again. The maps action must not
    // become visible along with them.
    c->setReadOnly(true);
    c->setReadOnly(false);
    QVERIFY(!c->ownAction("maps")->isVisible());
    // The controller goes before the makers return, and both registrations are needed for the
    // tests that follow.
    c.reset();
    registerImageEditorMaker(imageMaker);
    registerMaps();
}

void TestEditorController::title()
{
    auto c = make();
    QVERIFY(c);
    QSignalSpy changed(c.get(), &EditorController::titleChanged);
    // The title is empty already, so nothing changes and no signal is sent.
    c->setTitle(QString());
    QCOMPARE(changed.count(), 0);
    c->setTitle("First");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(c->titleEdit()->text(), QStringLiteral("First"));
    // clear empties the document but keeps the title.
    c->clear();
    QCOMPARE(c->title(), QStringLiteral("First"));

    // The slot gets the same text that stands in the field, as it would after typing. The signal
    // follows a difference from the kept title, so the second identical call below stays silent.
    c->titleEdit()->setText("Typed");
    c->onTitleChanged("Typed");
    QCOMPARE(changed.count(), 2);
    QCOMPARE(c->title(), QStringLiteral("Typed"));
    c->onTitleChanged("Typed");
    QCOMPARE(changed.count(), 2);

    c->setReadOnly(true);
    c->titleEdit()->setText("Not allowed");
    // In read-only mode the field is set back to the kept title, so what is shown and what would
    // be saved stay the same.
    c->onTitleChanged("Not allowed");
    QCOMPARE(c->titleEdit()->text(), QStringLiteral("Typed"));
    QCOMPARE(changed.count(), 2);
}

void TestEditorController::loadsSavesAndTellsModified()
{
    auto *panel = new TestPanel;
    auto c = make("<p>hello <b>world</b></p>", EditorControllerParams(), {panel});
    QVERIFY(c);
    // The controller becomes both host and parent of the panel, which is why the test creates it
    // with new and never deletes it.
    QCOMPARE(panel->host, c.get());
    QCOMPARE(panel->parent(), c.get());
    EditorDocument doc;
    QVERIFY(c->saveToDocument(doc));
    QVERIFY(doc.html.contains("hello <b>world</b>"));
    QVERIFY(!c->isModified());
    // The controller answers for its panels too: a modified panel makes the whole document
    // modified, and resetModified is passed on to the panel.
    panel->modified = true;
    QVERIFY(c->isModified());
    c->resetModified();
    QVERIFY(!panel->modified);
    QVERIFY(!c->isModified());
    c->onForceContentModified();
    QVERIFY(c->isModified());
    // Loading a document starts clean and drops the mark that was forced just before.
    QVERIFY(load(c.get(), "<p>other</p>"));
    QVERIFY(!c->isModified());
    QVERIFY(c->saveToDocument(doc));
    QVERIFY(doc.html.contains("other"));
    QVERIFY(!c->isBusy());
}

void TestEditorController::sidePanels()
{
    auto *panel = new TestPanel;
    auto c = make("<p>x</p>", EditorControllerParams(), {panel});
    QVERIFY(c);
    QAction *children = c->childDocumentsAction();
    QVERIFY(c->toolbar()->extensionActions().contains(panel->action()));
    // One slot serves all side actions. An action whose page is hidden opens it, the same action
    // again closes the side panel, and another action only changes the page.
    c->onShowExternalEditorClicked(children);
    QVERIFY(c->isSidePanelShown());
    QCOMPARE(c->sideStack()->currentWidget(), c->commentsSide());
    QVERIFY(c->twoPanel()->isRightShown());
    c->onShowExternalEditorClicked(children);
    QVERIFY(!c->isSidePanelShown());
    QVERIFY(!c->twoPanel()->isRightShown());

    // The panel was closed by the second call above, so this opens it again, and the next call
    // switches pages without closing it.
    c->onShowExternalEditorClicked(children);
    c->onShowExternalEditorClicked(panel->action());
    QVERIFY(c->isSidePanelShown());
    QCOMPARE(c->sideStack()->currentWidget(), panel->widget());
    // An action that belongs to no page changes nothing: neither the page shown nor whether the
    // panel is open.
    auto *stranger = new QAction(c.get());
    c->onShowExternalEditorClicked(stranger);
    QCOMPARE(c->sideStack()->currentWidget(), panel->widget());
    QVERIFY(c->isSidePanelShown());
}

void TestEditorController::commentsList()
{
    auto c = make();
    QVERIFY(c);
    BaseDocumentDescr first;
    first.id = 11;
    first.title = "First";
    c->addComment(first);
    BaseDocumentDescr again = first;
    again.title = "Second title";
    // The id is the key. Adding 11 again is ignored and keeps the title "First"; only
    // updateComment changes it.
    c->addComment(again);
    QCOMPARE(c->commentsList()->count(), 1);
    QCOMPARE(c->commentsList()->item(11)->text(0), QStringLiteral("First"));
    // The action's text carries the number of comments in brackets and is empty when there are
    // none.
    QCOMPARE(c->childDocumentsAction()->text(), QStringLiteral("(1)"));
    c->updateComment(again);
    QCOMPARE(c->commentsList()->item(11)->text(0), QStringLiteral("Second title"));
    BaseDocumentDescr unknown;
    unknown.id = 99;
    unknown.title = "Nobody";
    // Ids that are not in the list are ignored by both calls, and the one entry stays.
    c->updateComment(unknown);
    c->removeComment(99);
    QCOMPARE(c->commentsList()->count(), 1);
    c->removeComment(11);
    QCOMPARE(c->commentsList()->count(), 0);
    QCOMPARE(c->childDocumentsAction()->text(), QString());
}

void TestEditorController::commentTabs()
{
    auto c = make("<p>parent</p>");
    QVERIFY(c);
    BaseDocumentDescr descr;
    descr.id = 5;
    descr.title = "Comment";
    c->addComment(descr);
    c->onShowExternalEditorClicked(c->childDocumentsAction());
    QSignalSpy open(c.get(), &EditorController::openComment);
    // A double click only asks the host through openComment. The list itself opens nothing, so the
    // test then plays the host and builds the child controller.
    c->commentsList()->onCommentsListItemDClicked(c->commentsList()->item(5));
    QCOMPARE(open.count(), 1);
    QCOMPARE(open.at(0).at(0).toLongLong(), qint64(5));

    // Built without a parent widget. addCommentTab takes it over, and the test does not delete it.
    auto *child = new EditorController(params(), {}, m_images.get(), false, nullptr, m_profile);
    child->setTitle("Comment");
    QVERIFY(load(child, "<p>comment text</p>"));
    // A comment's editor has no toolbars of its own; the parent's toolbar works on whichever
    // editor is current.
    child->removeToolbars();
    c->addCommentTab(child, 5);
    QCOMPARE(c->commentTabs().size(), 1);
    CommentWidget *tab = c->commentTab(5);
    QVERIFY(tab);
    QCOMPARE(tab->docId(), qint64(5));
    // A new tab becomes current at once, so from here on toolbar commands would go to the comment.
    QCOMPARE(c->currentEditor(), child->editorWidget());
    QCOMPARE(c->commentsStack()->currentWidget(), tab);
    QCOMPARE(c->commentTabsCombo()->currentText(), QStringLiteral("Comment"));
    QCOMPARE(tab->titleEdit()->text(), QStringLiteral("Comment"));

    // Opened again: the tab comes forward, nothing is asked of the host.
    c->onAllCommentsClicked();
    c->onOpenComment(5);
    QCOMPARE(open.count(), 1);
    QCOMPARE(c->commentsStack()->currentWidget(), tab);
    // A second controller for an open comment is refused.
    QPointer<EditorController> second =
        new EditorController(params(), {}, m_images.get(), false, nullptr, m_profile);
    c->addCommentTab(second, 5);
    QCOMPARE(c->commentTabs().size(), 1);
    // The refused controller is deleted later from the event loop, so the pointer is polled until
    // it turns null.
    QTRY_VERIFY(!second);

    // Tab titles: empty and unchanged texts change nothing.
    QVERIFY(!child->isModified());
    tab->onTitleEdited(QString());
    tab->onTitleEdited("Comment");
    QVERIFY(!child->isModified());
    QCOMPARE(child->title(), QStringLiteral("Comment"));
    // A real change reaches three places: the child's title, its modified mark and the entry in
    // the combo box.
    tab->onTitleEdited("Renamed");
    QCOMPARE(child->title(), QStringLiteral("Renamed"));
    QVERIFY(child->isModified());
    QCOMPARE(c->commentTabsCombo()->itemText(0), QStringLiteral("Renamed"));

    QSignalSpy close(c.get(), &EditorController::closeComment);
    // The button only asks the host. The tab is still there afterwards and goes when
    // closeCommentTab is called.
    tab->closeButton()->click();
    QCOMPARE(close.count(), 1);
    QCOMPARE(close.at(0).at(0).toLongLong(), qint64(5));

    // No tab has this id, so nothing is closed.
    c->closeCommentTab(77);
    QCOMPARE(c->commentTabs().size(), 1);
    QPointer<CommentWidget> watched = tab;
    c->closeCommentTab(5);
    QCOMPARE(c->commentTabs().size(), 0);
    QCOMPARE(c->commentTabsCombo()->count(), 0);
    QCOMPARE(c->currentEditor(), c->editorWidget());
    // The tab leaves the list at once, but its widget is deleted from the event loop.
    QTRY_VERIFY(!watched);
}

void TestEditorController::deletingTheCurrentComment()
{
    auto c = make("<p>parent</p>");
    QVERIFY(c);
    auto *child = new EditorController(params(), {}, m_images.get(), false, nullptr, m_profile);
    QVERIFY(load(child, "<p>c</p>"));
    c->addCommentTab(child, 8);
    QCOMPARE(c->currentEditor(), child->editorWidget());
    QSignalSpy deleted(c.get(), &EditorController::deleteComment);

    {
        // Lives in its own block, so that it is gone before the next answerer is set up and only
        // one answers at a time.
        DialogAnswerer no;
        no.pressButton(QMessageBox::No);
        c->onDelComment(8);
        QCOMPARE(no.lastSeen().title, QStringLiteral("Are your sure?"));
        QCOMPARE(no.lastSeen().text, QStringLiteral("Do you wan't to delete comment?"));
        QCOMPARE(deleted.count(), 0);
        QVERIFY(c->commentTab(8));
    }
    DialogAnswerer yes;
    // Two answers, one for each of the two onDelComment calls below.
    yes.pressButton(QMessageBox::Yes).pressButton(QMessageBox::Yes);
    c->onDelComment(8);
    QCOMPARE(deleted.count(), 1);
    // Confirming also closes the open tab and makes the main editor current again, so no pointer
    // to the deleted comment's editor stays in use.
    QVERIFY(!c->commentTab(8));
    QCOMPARE(c->currentEditor(), c->editorWidget());
    // The toolbar goes on working on the main editor.
    c->makeBoldText();

    // The comment has no open tab. The question is still asked and the signal still sent, since a
    // comment can be deleted from the list without being opened.
    c->onDelComment(1234);
    QCOMPARE(deleted.count(), 2);
}

void TestEditorController::newCommentRequests()
{
    TestTemplates templates;
    EditorControllerParams p = params();
    p.templateSource = &templates;
    // The comment block in the document is what the special blocks menu finds further down.
    auto c = make("<p>text</p><div class=\"semantic_block comment_block\">note</div>", p);
    QVERIFY(c);
    c->onShowExternalEditorClicked(c->childDocumentsAction());
    QSignalSpy content(c.get(), &EditorController::createCommentFromContent);
    NewCommentWidget *panel = c->newCommentPanel();
    // An empty comment starts with one empty paragraph, not with an empty text.
    panel->emptyButton()->click();
    QCOMPARE(content.count(), 1);
    QCOMPARE(content.at(0).at(0).toByteArray(), QByteArray("<p></p>"));

    QVERIFY(panel->templatesBox());
    // With no template chosen the button sends nothing, so the count stays at 1. Choosing 7 then
    // raises it to 2.
    templates.selected = -1;
    panel->templateButton()->click();
    QCOMPARE(content.count(), 1);
    templates.selected = 7;
    panel->templateButton()->click();
    QCOMPARE(content.count(), 2);
    QCOMPARE(content.at(1).at(0).toByteArray(), QByteArray("<h1>From template</h1>"));

    // An idea that the document does not hold gives nothing.
    panel->setIdeas({"No such idea"});
    panel->createFromIdeaButton()->click();
    QCOMPARE(content.count(), 2);

    // Stands in for running the popup menu and returns the action picked. Null is a menu closed
    // without a choice, and nothing is created then.
    panel->setMenuRunner([](QMenu *, const QPoint &) { return nullptr; });
    panel->specialBlocksButton()->click();
    QCOMPARE(content.count(), 2);
    // value(0) gives null for an empty menu instead of failing, which would then look like a menu
    // that was dismissed.
    panel->setMenuRunner([](QMenu *menu, const QPoint &) { return menu->actions().value(0); });
    panel->specialBlocksButton()->click();
    QCOMPARE(content.count(), 3);
    QVERIFY(content.at(2).at(0).toByteArray().contains("note"));

    // Shows the panel for a new comment and moves the checked state from one button to the other.
    c->onAddCommentClicked();
    QCOMPARE(c->commentsStack()->currentWidget(), panel);
    QVERIFY(c->addCommentButton()->isChecked());
    QVERIFY(!c->allCommentsButton()->isChecked());
}

void TestEditorController::commentWidgetsAlone()
{
    // The processors read their icons by position, so the vector needs its full length even though
    // all its pictures are empty.
    QVector<StatePixmaps> icons(EditorControllerIcons::Count);
    QList<IHtmlStyleProcessor *> processors = {new CommentHtmlStyleProcessor(icons),
                                               new HiddenHtmlStyleProcessor(icons)};
    NewCommentWidget panel(processors, nullptr);
    // No template source was given, so neither the box nor its button exists, and code using them
    // has to check for null.
    QVERIFY(!panel.templatesBox());
    QVERIFY(!panel.templateButton());
    // The hidden kind has no tag to look for.
    QCOMPARE(panel.specialBlocksMenu()->actions().size(), 1);
    QSignalSpy idea(&panel, &NewCommentWidget::createFromIdea);
    // With no ideas in the list the button sends nothing.
    panel.createFromIdeaButton()->click();
    QCOMPARE(idea.count(), 0);
    panel.setIdeas({"Alpha", "Beta"});
    panel.ideasCombo()->setCurrentIndex(1);
    panel.createFromIdeaButton()->click();
    QCOMPARE(idea.count(), 1);
    QCOMPARE(idea.at(0).at(0).toByteArray(), QByteArray("Beta"));

    CommentsListWidget list(processors);
    QSignalSpy del(&list, &CommentsListWidget::delComment);
    list.addComment(3, "three");
    // No item is current yet, so there is no comment to name and the signal is not sent.
    list.onDelCommentClicked();
    QCOMPARE(del.count(), 0);
    list.tree()->setCurrentItem(list.item(3));
    list.onDelCommentClicked();
    QCOMPARE(del.count(), 1);
    // The two widgets only use the processors and do not own them, so the test deletes them
    // itself.
    qDeleteAll(processors);
}

void TestEditorController::readOnly_data()
{
    // The rows hold slot names that the test calls by name. A name that no longer exists makes
    // invokeMethod return false and fails the row.
    QTest::addColumn<QString>("operation");
    QTest::newRow("link") << "onAddUrl";
    QTest::newRow("qr code") << "onInsertQrCode";
    QTest::newRow("text colour") << "onSetTextColor";
    QTest::newRow("background colour") << "onSetTextBGColor";
    QTest::newRow("table") << "onInsertTable";
    QTest::newRow("iframe") << "onInsertIframe";
    QTest::newRow("video") << "onInsertVideo";
    QTest::newRow("audio") << "onInsertAudio";
    QTest::newRow("map") << "onAddMap";
    QTest::newRow("new image") << "onInsertNewImage";
    QTest::newRow("raw html") << "onInsertRawHtml";
    QTest::newRow("delete comment") << "onDelComment";
}

// Every operation that changes the document opens nothing in read-only mode.
void TestEditorController::readOnly()
{
    QFETCH(QString, operation);
    auto c = make("<p>fixed</p>");
    QVERIFY(c);
    c->setReadOnly(true);
    int chooser = 0;
    // Takes the place of the file dialog and only counts. It returns no files, so even an unwanted
    // call would insert nothing.
    c->setOpenFilesChooser([&](QWidget *, const QString &, const QString &) {
        ++chooser;
        return QStringList();
    });
    // Has no answers queued. It is here to record any dialog that opens.
    DialogAnswerer answerer;
    // This slot needs an id, so it cannot be called by name without arguments like the others.
    if (operation == "onDelComment")
        c->onDelComment(1);
    else
        QVERIFY(QMetaObject::invokeMethod(c.get(), operation.toLatin1().constData()));
    // Leaves time for a dialog that would open with a delay before the count is read.
    QTest::qWait(100);
    QCOMPARE(answerer.seen().size(), 0);
    c->onAddImagesFromFS();
    QCOMPARE(chooser, 0);
    c->onViewDocEditTriggered();
    QVERIFY(!c->isToolsPanelShown());
    QCOMPARE(c->addedImageIds().size(), 0);
}

void TestEditorController::readOnlyKeepsViewingOperations()
{
    auto *panel = new TestPanel;
    auto c = make("<p>fixed</p>", EditorControllerParams(), {panel});
    QVERIFY(c);
    c->setReadOnly(true);
    // The controller passes the mode on to its side panels.
    QVERIFY(panel->readOnly);
    QVERIFY(!c->addCommentButton()->isVisible());
    QCOMPARE(c->commentsStack()->currentWidget(), c->commentsList());

    // The lambda is called on the spot. It builds the data and hands it straight to the clipboard,
    // which then owns it.
    setClipboard([] {
        auto *mime = new QMimeData;
        mime->setHtml("<p>pasted</p>");
        return mime;
    }());
    c->onPasteFromBuffer();
    // Called directly, so read-only mode has to be checked inside these methods and not only by
    // disabling the actions.
    c->insertHtml("<p>inserted</p>");
    c->makeBoldText();
    QTest::qWait(200);
    QVERIFY(!body(c.get()).contains("pasted"));
    QVERIFY(!body(c.get()).contains("inserted"));

    DialogAnswerer answerer;
    // Three dialogs are expected and four answers queued, so an extra dialog would be closed and
    // then caught by the count instead of blocking.
    answerer.handle(reject()).handle(reject()).handle(reject()).handle(reject());
    c->onSetFontStyle();
    c->onViewDocNavClicked();
    c->onEditLink("https://example.org/");
    QCOMPARE(answerer.seen().size(), 3);
    QCOMPARE(answerer.seen().at(0).className, QStringLiteral("EditorFontDialog"));
    QCOMPARE(answerer.seen().at(2).className, QStringLiteral("AddLinkDialog"));

    c->onShowExternalEditorClicked(panel->action());
    QVERIFY(c->isSidePanelShown());
    m_web.opened.clear();
    // Following a link changes nothing in the document and stays allowed.
    c->onOpenLink(QUrl("https://example.org/page"));
    QCOMPARE(m_web.opened, QStringList{"https://example.org/page"});

    qint64 id = -1;
    QVERIFY(m_images->addImage(id, picture(20, 20), QPixmap()));
    int asked = 0;
    // Returns an empty name, which is a cancelled dialog. Being asked at all shows that saving a
    // picture is allowed, and no file is written.
    c->setSaveFileChooser([&](QWidget *, const QString &, const QString &) {
        ++asked;
        return QString();
    });
    // A picture is named by the address the page shows it under, here the file address of its
    // stored preview.
    c->onSaveImage(QUrl::fromLocalFile(m_images->previewPath(id)).toString());
    QCOMPARE(asked, 1);
    // Editing would make a picture that the read-only save drops: not offered.
    const int made = FakeImageEditor::made();
    c->onEditImage(QUrl::fromLocalFile(m_images->previewPath(id)).toString());
    QCOMPARE(FakeImageEditor::made(), made);
}

void TestEditorController::afterRemoveToolbars()
{
    auto c = make();
    QVERIFY(c);
    c->removeToolbars();
    // The accessors return null from here on, and the calls below would normally reach one of
    // these parts.
    QVERIFY(!c->toolbar());
    QVERIFY(!c->actionsTree());
    QVERIFY(!c->titleBar());
    // Nothing is queued and nothing may appear: the navigation dialog, which opened in the test
    // above, stays closed here.
    DialogAnswerer answerer;
    c->onViewDocNavClicked();
    c->onViewDocEditTriggered();
    c->undoEnable(true);
    c->onUpdateUndoRedo(true, true);
    c->setReadOnly(true);
    c->setReadOnly(false);
    QTest::qWait(50);
    QCOMPARE(answerer.seen().size(), 0);
    QVERIFY(!c->isToolsPanelShown());
    // The operations that need no toolbar still work.
    c->insertHtml("<p>still editable</p>");
    QTRY_VERIFY(body(c.get()).contains("still editable"));
}

void TestEditorController::paste_data()
{
    // The kind picks the clipboard contents in paste, present and absent list texts that the body
    // must and must not hold, and newPictures counts stored pictures rather than files.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<int>("newPictures");

    // Text in the editor's own format keeps its classes and styles, because it came from an
    // editor. Scripts are removed all the same.
    QTest::newRow("own format keeps class and style")
        << "own" << QStringList{"class=\"mine\"", "color: red", "own text"}
        << QStringList{"script", "alert"} << 0;
    QTest::newRow("own format with broken html and script")
        << "ownBroken" << QStringList{"broken"} << QStringList{"<script", "onclick", "alert"} << 0;
    // HTML from elsewhere loses its looks as well as its scripts, and only structure and text
    // remain.
    QTest::newRow("foreign html loses script, class and style")
        << "foreign" << QStringList{"foreign text"}
        << QStringList{"class=\"theirs\"", "color: blue", "<script", "alert", "onclick"} << 0;
    QTest::newRow("html wins over a picture")
        << "htmlAndPicture" << QStringList{"with picture"} << QStringList{"<img"} << 0;
    QTest::newRow("picture") << "picture" << QStringList{"<img", "data-local-id"} << QStringList{} << 1;
    // The clipboard offers a picture that is empty, so nothing may be inserted or stored.
    QTest::newRow("null picture") << "nullPicture" << QStringList{} << QStringList{"<img"} << 0;
    QTest::newRow("urls") << "urls"
                          << QStringList{"href=\"https://example.org/a?b=1\"", "href=\"file:///"}
                          << QStringList{} << 0;
    // The page's own paste action reports back to the controller: text must not go there.
    QTest::newRow("plain text goes in as escaped paragraphs")
        << "text" << QStringList{"plain words &lt;i&gt;</p>"} << QStringList{"<i>"} << 0;
    QTest::newRow("html that is no document falls back to its text")
        << "brokenHtml" << QStringList{"plain words"} << QStringList{} << 0;
    QTest::newRow("missing local file")
        << "missingFile" << QStringList{"href=\"file:///no/such/place/file.txt\""} << QStringList{} << 0;
}

void TestEditorController::paste()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    QFETCH(int, newPictures);

    auto c = make("<p>base</p>");
    QVERIFY(c);
    // The pasted parts go behind the base text, which is checked again at the end to show that
    // nothing was replaced.
    focusEnd(c->editorWidget());
    auto *mime = new QMimeData;
    const QByteArray script = "<script>alert(1)</script>";
    if (kind == "own") {
        const QByteArray html = "<html><body><p>own <span class=\"mine\" style=\"color: red\">own text</span></p>"
                                + script + "</body></html>";
        mime->setHtml(QString::fromUtf8(html));
        // The same HTML is offered in both formats. That class and style survive shows that the
        // editor's own format is preferred.
        mime->setData("text/cindermoor-html", html);
    } else if (kind == "ownBroken") {
        // The bold tag is never closed and the text ends inside a tag, so the clean-up has to cope
        // with markup that does not parse neatly.
        const QByteArray html = "<html><body><p onclick=\"alert(2)\">broken <b>bold" + script + "<div";
        mime->setData("text/cindermoor-html", html);
    } else if (kind == "foreign") {
        mime->setHtml("<p class=\"theirs\" style=\"color: blue\" onclick=\"alert(3)\">foreign text</p>"
                      + QString::fromUtf8(script));
    } else if (kind == "htmlAndPicture") {
        mime->setHtml("<p>with picture</p>");
        // Many programs put a picture next to the HTML of a selection. The HTML alone is used
        // then, so no picture is stored.
        mime->setImageData(picture(30, 30).toImage());
    } else if (kind == "picture") {
        mime->setImageData(picture(300, 100).toImage());
    } else if (kind == "nullPicture") {
        mime->setImageData(QImage());
    } else if (kind == "urls") {
        mime->setUrls({QUrl("https://example.org/a?b=1"), QUrl::fromLocalFile(m_dir.filePath("local.txt"))});
    } else if (kind == "missingFile") {
        mime->setUrls({QUrl::fromLocalFile("/no/such/place/file.txt")});
    } else if (kind == "text") {
        mime->setText("plain words <i>");
    } else if (kind == "brokenHtml") {
        // Replaces the HTML by a single zero byte: the format is present but holds no document,
        // and the plain text set next has to be taken instead.
        mime->setHtml(QString());
        mime->setData("text/html", QByteArray(1, '\0'));
        mime->setText("plain words");
    }
    setClipboard(mime);
    const int before = storedCount();
    c->onPasteFromBuffer();
    // The insertion reaches the page some time after the call returns, so each wanted text is
    // polled for. The unwanted ones are checked only once all of these are there.
    for (const QString &text : present)
        QTRY_VERIFY2_WITH_TIMEOUT(body(c.get()).contains(text.toUtf8()), body(c.get()), 5000);
    QTest::qWait(100);
    const QByteArray html = body(c.get());
    for (const QString &text : absent)
        QVERIFY2(!html.contains(text.toUtf8()), html);
    // A stored picture is two files. The "picture" row therefore expects two more files and one
    // new id, the other rows none.
    QCOMPARE(storedCount() - before, 2 * newPictures);
    QCOMPARE(c->addedImageIds().size(), newPictures);
    QVERIFY(html.contains("base"));
    QVERIFY(!c->isBusy());
    if (kind == "urls")
    {
        // The links are separated by line breaks and keep the order they had on the clipboard.
        QVERIFY(countOf(html, "<br") >= 2);
        QVERIFY(html.indexOf("https://example.org/a?b=1") < html.indexOf("local.txt"));
    }
}

void TestEditorController::pasteFetchesRemotePictures()
{
    auto c = make("<p>page</p>");
    QVERIFY(c);
    // The server counts over the whole run, so only the difference is compared below.
    const int fetched = m_http.count("GET", "/big.png") + m_http.count("GET", "/small.png");
    auto *mime = new QMimeData;
    mime->setHtml(QStringLiteral("<p>remote</p><img src=\"%1\"><img src=\"%2\">")
                      .arg(m_http.url("/big.png").toString(), m_http.url("/small.png").toString()));
    setClipboard(mime);
    // The busy page tells which picture is being fetched.
    QStringList shown;
    auto *label = c->findChild<QLabel *>("EditorImportProgress");
    QVERIFY(label);
    QTimer watch;
    // Ticks while onPasteFromBuffer runs its own event loop, and notes each new label text once.
    connect(&watch, &QTimer::timeout, this, [&] {
        if (c->isBusy() && !label->text().isEmpty() && !shown.contains(label->text()))
            shown << label->text();
    });
    watch.start(5);
    // Holds every reply back for 150 ms, so that a tick every 5 ms is sure to see the label of
    // each fetch. It is set back to 0 right after.
    m_http.setLatency(150);
    c->onPasteFromBuffer();
    watch.stop();
    m_http.setLatency(0);
    // The order shows that the pictures are fetched one after the other.
    QCOMPARE(shown, (QStringList{"Picture 1 of 2", "Picture 2 of 2"}));
    QVERIFY(label->text().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(body(c.get()).contains("remote"), 10000);
    // Each picture is asked for exactly once: the page must not load the remote addresses a second
    // time by itself.
    QCOMPARE(m_http.count("GET", "/big.png") + m_http.count("GET", "/small.png"), fetched + 2);
    QCOMPARE(c->addedImageIds().size(), 2);
    QTRY_COMPARE(shownIds(c->editorWidget()).size(), 2);
    // The server's address is gone from the document, because both pictures now point to their
    // stored copies.
    QVERIFY(!body(c.get()).contains("127.0.0.1"));
}

void TestEditorController::pictureFiles_data()
{
    // inserted counts image tags in the page and stored counts new pictures in the store. big
    // tells whether the picture is set apart with line breaks.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("inserted");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("big");

    QTest::newRow("missing file") << "missing" << 0 << 0 << false;
    QTest::newRow("directory") << "directory" << 0 << 0 << false;
    QTest::newRow("no picture") << "text" << 0 << 0 << false;
    // These two rows hold the limit: 256 is still small and one pixel more is big.
    QTest::newRow("256 x 256 is small") << "256" << 1 << 1 << false;
    QTest::newRow("257 wide is big") << "257" << 1 << 1 << true;
    QTest::newRow("huge picture scaled by the store") << "huge" << 1 << 1 << true;
    // Shown but not stored again, which is why inserted is 1 and stored is 0.
    QTest::newRow("already in the store") << "stored" << 1 << 0 << false;
}

void TestEditorController::pictureFiles()
{
    QFETCH(QString, kind);
    QFETCH(int, inserted);
    QFETCH(int, stored);
    QFETCH(bool, big);

    QString path;
    qint64 existing = -1;
    if (kind == "missing") {
        path = m_dir.filePath("nothing-here.png");
    } else if (kind == "directory") {
        path = m_dir.filePath("a-folder.png");
        // The name looks like a picture, but it is a folder, so the extension alone must not
        // decide.
        QDir().mkpath(path);
    } else if (kind == "text") {
        path = m_dir.filePath("words.png");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a picture at all");
    } else if (kind == "256" || kind == "257") {
        path = m_dir.filePath(kind + ".png");
        // The height stays at 256 and only the width follows the kind, so the second picture is
        // over the limit by one pixel in one direction.
        QVERIFY(picture(kind.toInt(), 256).save(path));
    } else if (kind == "huge") {
        path = m_dir.filePath("huge.png");
        QVERIFY(picture(6000, 3000).save(path));
    } else if (kind == "stored") {
        // The chosen file lies inside the store itself. The controller has to recognise it and use
        // its id instead of making a copy.
        QVERIFY(m_images->addImage(existing, picture(50, 50), QPixmap()));
        path = m_images->imagePath(existing);
    }
    auto c = make("<p>pictures</p>");
    QVERIFY(c);
    focusEnd(c->editorWidget());
    const int before = storedCount();
    int asked = 0;
    QString title, filter;
    // Stands in for the file dialog. It also keeps the title and the filter it was given, which
    // are checked afterwards.
    c->setOpenFilesChooser([&](QWidget *, const QString &t, const QString &f) {
        ++asked;
        title = t;
        filter = f;
        return QStringList{path};
    });
    c->onAddImagesFromFS();
    QCOMPARE(asked, 1);
    QCOMPARE(title, QStringLiteral("Select images"));
    QVERIFY(filter.startsWith("All images (*."));
    QVERIFY(filter.endsWith(")"));
    // The space after the pattern shows that it is separated from the next one, as a Qt file
    // filter needs it.
    QVERIFY(filter.contains("*.png "));
    // For several rows nothing is expected, so there is no state to poll for and a fixed pause is
    // used.
    QTest::qWait(300);
    const QByteArray html = body(c.get());
    QCOMPARE(countOf(html, "<img"), inserted);
    QCOMPARE((storedCount() - before) / 2, stored);
    QCOMPARE(c->addedImageIds().size(), stored);
    // Compares a truth value: a big picture brings line breaks and a small one must bring none.
    // Without a picture the question does not arise.
    if (inserted)
        QCOMPARE(countOf(html, "<br") > 0, big);
    if (kind == "huge") {
        // The reader takes the size from the file without loading all of the picture. Only the
        // upper bounds are checked, for a source of 6000 x 3000.
        const QSize size = QImageReader(m_images->imagePath(c->addedImageIds().first())).size();
        QVERIFY(size.width() <= ImagesDatabase::maxImageWidth);
        QVERIFY(size.height() <= ImagesDatabase::maxImageHeight);
    }
    // The page shows the id that the picture already had, so both documents would share the same
    // file.
    if (kind == "stored")
        QCOMPARE(shownIds(c->editorWidget()), QList<qint64>{existing});
    QVERIFY(!c->isBusy());
}

void TestEditorController::qrCode_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("answerSize");
    QTest::addColumn<int>("size");

    // The mixed case matters, because a QR code can be smaller when letters are all capitals, and
    // such a code would lose the path and token.
    QTest::newRow("case kept") << "https://example.org/Path/File?Token=AbC" << true << 400;
    // Cancelling the size does not cancel the code; it takes the preset size.
    QTest::newRow("cancelled size is 1920") << "https://example.org/x" << false << 1920;
}

void TestEditorController::qrCode()
{
    QFETCH(QString, link);
    QFETCH(bool, answerSize);
    QFETCH(int, size);
    auto c = make("<p>qr</p>");
    QVERIFY(c);
    focusEnd(c->editorWidget());
    int minimum = -1, maximum = -1, preset = -1;
    QString title, label;
    DialogAnswerer answerer;
    // Two dialogs come one after the other, first the link and then the size, and the answers are
    // used in that order.
    answerer.handle(linkAnswer(link)).handle([&](QDialog *dialog) {
        auto *input = qobject_cast<QInputDialog *>(dialog);
        QVERIFY(input);
        // The limits are copied out here because the dialog is gone when they are compared.
        minimum = input->intMinimum();
        maximum = input->intMaximum();
        preset = input->intValue();
        title = input->windowTitle();
        label = input->labelText();
        if (answerSize) {
            input->setIntValue(size);
            input->accept();
        } else {
            input->reject();
        }
    });
    c->onInsertQrCode();
    QVERIFY(answerer.waitUntilAnswered());
    QCOMPARE(title, QStringLiteral("Qr code size"));
    QCOMPARE(label, QStringLiteral("size (px)"));
    QCOMPARE(preset, 1920);
    QCOMPARE(maximum, 1920);
    // The smallest QR code is 21 modules wide, so fewer pixels could not draw each module. The
    // limit grows with the length of the link, so only a range is checked.
    QVERIFY(minimum >= 21 && minimum < 100);
    QCOMPARE(c->addedImageIds().size(), 1);
    const qint64 id = c->addedImageIds().first();
    const QString path = m_images->imagePath(id);
    QCOMPARE(QImageReader(path).size(), QSize(size, size));
    // Read back from the stored file with a separate program, so the drawing is checked and not
    // just the text that went in.
    QCOMPARE(zbar(path), link);
    // The full picture is shown, not its preview.
    QTRY_VERIFY(body(c.get()).contains(QUrl::fromLocalFile(path).toEncoded()));
}

void TestEditorController::qrCodeBadLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("empty") << QString();
    // 20 characters of address and 3000 more make 3020. Small letters need the byte mode, and the
    // largest code holds 2953 bytes in it.
    QTest::newRow("too long for any version") << QStringLiteral("https://example.org/") + QString(3000, 'a');
}

void TestEditorController::qrCodeBadLinks()
{
    QFETCH(QString, link);
    auto c = make("<p>qr</p>");
    QVERIFY(c);
    const int before = storedCount();
    DialogAnswerer answerer;
    answerer.handle([link](QDialog *dialog) {
        auto *links = qobject_cast<AddLinkDialog *>(dialog);
        links->setLink(link);
        if (auto *widget = qobject_cast<SimpleLinkSelectorWidget *>(links->selectorWidget(0)))
            widget->linkEdit()->setText(link);
        // Accepted as it stands, past the dialog's own checks.
        links->accept();
    });
    c->onInsertQrCode();
    QTest::qWait(100);
    // Only the link dialog appeared. The size is not asked for when no code can be made from the
    // link.
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(storedCount(), before);
    QCOMPARE(c->addedImageIds().size(), 0);
    QVERIFY(!body(c.get()).contains("<img"));
}

void TestEditorController::table()
{
    auto c = make("<p>t</p>");
    QVERIFY(c);
    focusEnd(c->editorWidget());
    DialogAnswerer ok;
    ok.handle(reject());
    c->onInsertTable();
    // The modified mark is set although the dialog was cancelled, unlike with the frame dialogs
    // below. It is reset so that the second run is seen on its own.
    QVERIFY(c->isModified());
    c->resetModified();
    // The spin boxes are found by object name, so "cols" and "rows" have to keep their names in
    // the dialog.
    ok.handle([](QDialog *dialog) {
        dialog->findChild<QSpinBox *>("cols")->setValue(3);
        dialog->findChild<QSpinBox *>("rows")->setValue(2);
        QCOMPARE(dialog->findChild<QSpinBox *>("rows")->minimum(), 1);
        dialog->accept();
    });
    c->onInsertTable();
    QVERIFY(c->isModified());
    QTRY_VERIFY(body(c.get()).contains("<table"));
    const QByteArray html = body(c.get());
    // Two rows of three columns give two row tags and six cells.
    QCOMPARE(countOf(html, "<tr"), 2);
    QCOMPARE(countOf(html, "<td"), 6);
}

void TestEditorController::frames_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("sized");
    // Parts separated by '|' that must all occur in the body. An empty text expects no part, and
    // only the last check of the test remains.
    QTest::addColumn<QString>("expected");

    QTest::newRow("iframe") << "onInsertIframe" << "https://example.org/embed" << false
                            << "<iframe|src=\"https://example.org/embed\"";
    // The only accepted address with a size, so only this row looks for a width.
    QTest::newRow("sized video") << "onInsertVideo" << "https://example.org/v.mp4" << true
                                 << "<video|src=\"https://example.org/v.mp4\"|width=";
    QTest::newRow("audio") << "onInsertAudio" << "https://example.org/a.ogg" << false
                           << "<audio|src=\"https://example.org/a.ogg\"";
    QTest::newRow("script address in a frame") << "onInsertIframe" << "javascript:alert(1)" << false
                                               << "";
    QTest::newRow("script address in a video") << "onInsertVideo" << "javascript:alert(1)" << true
                                               << "";
}

void TestEditorController::frames()
{
    QFETCH(QString, slot);
    QFETCH(QString, url);
    QFETCH(bool, sized);
    QFETCH(QString, expected);
    auto c = make("<p>f</p>");
    QVERIFY(c);
    focusEnd(c->editorWidget());
    DialogAnswerer ok;
    // First a cancelled run, which must leave the document unmodified, then the real one.
    ok.handle(reject());
    QVERIFY(QMetaObject::invokeMethod(c.get(), slot.toLatin1().constData()));
    QVERIFY(!c->isModified());
    ok.handle([&](QDialog *dialog) {
        QVERIFY(qobject_cast<FrameParamsDialog *>(dialog));
        dialog->findChild<QLineEdit *>()->setText(url);
        dialog->findChild<QCheckBox *>()->setChecked(sized);
        dialog->accept();
    });
    QVERIFY(QMetaObject::invokeMethod(c.get(), slot.toLatin1().constData()));
    // Expected on every row, also where the address is refused and no frame appears.
    QVERIFY(c->isModified());
    // SkipEmptyParts makes the loop run zero times for an empty text. Otherwise it would look for
    // one empty part, which every body contains.
    for (const QString &part : expected.split('|', Qt::SkipEmptyParts))
        QTRY_VERIFY2(body(c.get()).contains(part.toUtf8()), body(c.get()));
    QTest::qWait(100);
    // Holds for all rows. For the script addresses it is the main check, and the pause before it
    // lets a late insertion show.
    QVERIFY(!body(c.get()).contains("javascript"));
}

void TestEditorController::rawHtml()
{
    auto c = make("<p>r</p>");
    QVERIFY(c);
    focusEnd(c->editorWidget());
    // Unlike a paste, a raw fragment keeps its remote picture: the address stays in the page, and
    // nothing is fetched or stored.
    const QString remote = m_http.url("/small.png").toString();
    DialogAnswerer answerer;
    answerer.handle([&](QDialog *dialog) {
        dialog->findChild<QTextEdit *>()->setPlainText(
            QStringLiteral("<p class=\"kept\" onclick=\"alert(1)\">raw</p><img src=\"%1\">"
                           "<script>alert(2)</script>").arg(remote));
        dialog->accept();
    });
    c->onInsertRawHtml();
    QTRY_VERIFY(body(c.get()).contains("raw"));
    const QByteArray html = body(c.get());
    QVERIFY2(html.contains("class=\"kept\""), html);
    QVERIFY(html.contains(remote.toUtf8()));
    // The word stands both in the script and in the click handler, so finding it nowhere covers
    // the two at once.
    QVERIFY(!html.contains("alert"));
    QVERIFY(!html.contains("onclick"));
    QVERIFY(!html.contains("data-local-id"));
    QCOMPARE(c->addedImageIds().size(), 0);
}

void TestEditorController::coloursAndFont()
{
    auto c = make("<p>colours</p>");
    QVERIFY(c);
    QList<bool> native, alpha;
    DialogAnswerer answerer;
    // Two equal answers, one for the text colour and one for the background colour. The lists are
    // captured by reference and outlive both dialogs.
    for (int i = 0; i < 2; ++i) {
        answerer.handle([&](QDialog *dialog) {
            auto *colours = qobject_cast<QColorDialog *>(dialog);
            QVERIFY(colours);
            // The option is stored as a negation, so false in the list means that Qt's own dialog
            // is used, which the answerer can operate.
            native << !colours->testOption(QColorDialog::DontUseNativeDialog);
            alpha << colours->testOption(QColorDialog::ShowAlphaChannel);
            // The dialog has no parent, so it does not take over the style of the editor's window.
            QVERIFY(!colours->parent());
            colours->setCurrentColor(QColor("#123456"));
            colours->accept();
        });
    }
    c->onSetTextColor();
    c->onSetTextBGColor();
    QCOMPARE(answerer.seen().size(), 2);
    QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Select text color"));
    // Both dialogs carry the same title, so the order of the calls is what tells them apart.
    QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Select text color"));
    QCOMPARE(native, (QList<bool>{false, false}));
    QCOMPARE(alpha, (QList<bool>{true, true}));
    answerer.handle(accept());
    c->onSetFontStyle();
    QCOMPARE(answerer.lastSeen().className, QStringLiteral("EditorFontDialog"));
}

void TestEditorController::links()
{
    auto c = make("<p>links</p>");
    QVERIFY(c);
    focusEnd(c->editorWidget());
    DialogAnswerer answerer;
    answerer.handle(linkAnswer("https://example.org/added"));
    c->onAddUrl();
    QTRY_VERIFY(body(c.get()).contains("href=\"https://example.org/added\""));

    m_web.opened.clear();
    c->onOpenLink(QUrl("#anchor"));
    c->onOpenLink(QUrl("mailto:someone@example.org"));
    QVERIFY(m_web.opened.isEmpty());
    c->onOpenLink(QUrl("https://example.org/open"));
    c->onOpenLink(QUrl("www.example.org"));
    QCOMPARE(m_web.opened, (QStringList{"https://example.org/open", "https://www.example.org"}));

    c->resetModified();
    answerer.handle(reject());
    // The link dialog for an existing link is cancelled, and that alone must not mark the
    // document.
    c->onEditLink("https://example.org/added");
    QVERIFY(!c->isModified());
}

void TestEditorController::maps()
{
    auto c = make("<p>maps</p>");
    QVERIFY(c);
    focusEnd(c->editorWidget());
    // Taken right after make, so it is the maps controller of this editor and not one from an
    // earlier test.
    QPointer<RecordingMapsController> maps = m_lastMaps;
    QVERIFY(maps);
    DialogAnswerer answerer;
    answerer.handle([maps](QDialog *dialog) {
        // The user moves the map, then takes the picture.
        maps->position = {12.5, 41.9, 9};
        QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
        // Two buttons in a fixed order: the first takes the screenshot, the second inserts the map
        // as an object and is clicked further down.
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons.at(0)->text(), QStringLiteral("Take Screenshot"));
        buttons.at(0)->click();
    });
    c->onAddMap();
    // With no earlier map the dialog starts at zero. The place where it was left is kept, and the
    // second opening below goes there.
    QVERIFY(maps->calls.contains("goToPosition 0 0 0"));
    QCOMPARE(c->lastMapLongitude(), 12.5);
    QCOMPARE(c->lastMapZoom(), 9);
    QCOMPARE(c->addedImageIds().size(), 1);
    QTRY_COMPARE(shownIds(c->editorWidget()).size(), 1);

    // The same dialog runs again, so it is answered by a timer.
    QTimer::singleShot(300, c.get(), [&c, maps] {
        // A map centred on zero makes the box easy to check: west and south are negative, east and
        // north positive, and opposite sides equal.
        maps->position = {0, 0, 5};
        c->mapDialog()->findChildren<QPushButton *>().at(1)->click();
    });
    c->onAddMap();
    QVERIFY(maps->calls.contains("goToPosition 12.5 41.9 9"));
    QTRY_VERIFY(body(c.get()).contains("<iframe"));
    const QByteArray html = body(c.get());
    // The four numbers come in the order west, south, east, north, and "%2c" is the comma in its
    // encoded form.
    const QRegularExpression box("bbox=([-0-9.e]+)%2c([-0-9.e]+)%2c([-0-9.e]+)%2c([-0-9.e]+)");
    const QRegularExpressionMatch match = box.match(QString::fromUtf8(html));
    QVERIFY2(match.hasMatch(), html);
    const double west = match.captured(1).toDouble(), south = match.captured(2).toDouble();
    const double east = match.captured(3).toDouble(), north = match.captured(4).toDouble();
    QVERIFY(west < 0 && east > 0 && north > 0 && south < 0);
    // The sides are rounded when they are written into the address, so they are compared with a
    // small tolerance.
    QVERIFY(qAbs(west + east) < 1e-3);
    QVERIFY(qAbs(north + south) < 1e-3);
    QVERIFY(html.contains("https://www.openstreetmap.org/export/embed.html?bbox="));

    // Fixes the whole markup for one set of numbers, with the host as given and the frame at 800
    // by 600.
    QCOMPARE(EditorController::mapEmbedHtml("maps.example", -8.78906, -6.56, 8.78906, 6.56),
             QStringLiteral("<iframe src=\"https://maps.example/export/embed.html?bbox=-8.78906%2c"
                            "-6.56%2c8.78906%2c6.56\" width=\"800\" height=\"600\" scrolling=\"no\">"
                            "</iframe>"));
}

void TestEditorController::realMapTakesAScreenshotAndInsertsTheObject()
{
    // The maps module's own map, asking loopback only.
    OSMaps::MapsServerSettings server;
    server.tileServerUrl = QStringLiteral("http://127.0.0.1:9");
    server.staticMapUrl = QStringLiteral("http://127.0.0.1:9/staticmap");
    // These settings are global, like the maker registered next, so the guard below takes back
    // both.
    OSMaps::MapsServerSettings::setCurrent(server);
    OSMaps::registerMapsController();
    // The other tests go on with the recording maps, whatever happens here.
    const std::shared_ptr<void> restore(nullptr, [this](void *) {
        // A shared_ptr made from null with a deleter still calls that deleter when it goes. This
        // therefore runs on every way out, also when a failed check returns early, and only after
        // the controller, which is declared later and destroyed first.
        registerMaps();
        OSMaps::MapsServerSettings::reset();
    });
    auto c = make("<p>real map</p>");
    QVERIFY(c);
    // The interface is no QObject itself, so the cast to the real class goes through object().
    auto *maps = qobject_cast<OSMaps::MapsController *>(c->mapsController()->object());
    QVERIFY(maps);
    QCOMPARE(maps->settings().name, QStringLiteral("EditorExec"));
    focusEnd(c->editorWidget());
    DialogAnswerer answerer;
    bool shown = false;
    answerer.handle([maps, &shown](QDialog *dialog) {
        auto *map = dialog->findChild<OSMaps::MapsWidget *>();
        // Measured while the dialog is open, because a map without visible area could give no
        // usable screenshot.
        shown = map && map->isVisible() && !maps->viewPort()->size().toQSize().isEmpty();
        maps->goTo(OSMaps::GRealPoint(12.5, 41.9), 6u);
        QPushButton *take = nullptr;
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("Take Screenshot"))
                take = button;
        }
        // Without the button the dialog is rejected, so that it closes and the checks below can
        // report what is missing.
        if (take)
            take->click();
        else
            dialog->reject();
    });
    c->onAddMap();
    QVERIFY(shown);
    QCOMPARE(c->addedImageIds().size(), 1);
    QTRY_COMPARE(shownIds(c->editorWidget()).size(), 1);

    // Opened again at the screenshot's place; the user moves the map to a city and inserts
    // it as an object: the embedded map's box is centred there and spans the 800 by 600
    // pixels of the object at that zoom.
    const OSMaps::GRealPoint city(30.3, 59.9);
    // Copied before the second opening, since that one overwrites the last position.
    const double shotLongitude = c->lastMapLongitude();
    const double shotLatitude = c->lastMapLatitude();
    OSMaps::GRealPointZ reopenedAt;
    // The dialog shown again is new to another answerer only.
    DialogAnswerer again;
    again.handle([&](QDialog *dialog) {
        // Read before the map is moved again: this is where the dialog reopened, to be compared
        // with the screenshot's place.
        reopenedAt = maps->center();
        maps->goTo(city, 9u);
        QPushButton *insert = nullptr;
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("Insert object into note"))
                insert = button;
        }
        if (insert)
            QTest::mouseClick(insert, Qt::LeftButton);
        else
            dialog->reject();
    });
    c->onAddMap();
    QVERIFY(again.waitUntilAnswered(30000));
    // The width of one pixel at zoom 6: 360 degrees over 256 * 64 = 16384 pixels, about 0.022
    // degrees.
    QVERIFY(qAbs(shotLongitude - 12.5) < 360.0 / (256 << 6));
    QVERIFY(qAbs(reopenedAt.longitude - shotLongitude) < 360.0 / (256 << 6));
    QVERIFY(qAbs(reopenedAt.latitude - shotLatitude) < 360.0 / (256 << 6));
    QCOMPARE(reopenedAt.zoom, 6);
    QCOMPARE(c->lastMapZoom(), 9);
    // The map stands on whole pixels: the centre is the city's within one.
    const double pixel = 360.0 / (256 << 9);
    QVERIFY(qAbs(c->lastMapLongitude() - city.longitude) < pixel);
    QVERIFY(qAbs(c->lastMapLatitude() - city.latitude) < pixel);
    QByteArray html;
    // The assignment inside the condition keeps the very body that passed, so the checks below
    // need no further read.
    QTRY_VERIFY_WITH_TIMEOUT((html = body(c.get())).contains("<iframe"), 30000);
    const QRegularExpression box("bbox=([-0-9.e]+)%2c([-0-9.e]+)%2c([-0-9.e]+)%2c([-0-9.e]+)");
    const QRegularExpressionMatch match = box.match(QString::fromUtf8(html));
    QVERIFY2(match.hasMatch(), html);
    const double west = match.captured(1).toDouble(), south = match.captured(2).toDouble();
    const double east = match.captured(3).toDouble(), north = match.captured(4).toDouble();
    QVERIFY(west < city.longitude && city.longitude < east);
    QVERIFY(south < city.latitude && city.latitude < north);
    // The box is centred on the map's position and not on the city, because the map may stand up
    // to a pixel beside it.
    QVERIFY(qAbs((west + east) / 2 - c->lastMapLongitude()) < 1e-3);
    // 800 pixels of a 2^9 * 256 pixel world.
    QVERIFY(qAbs((east - west) - 800 * pixel) < 1e-2);
    // The height is only bounded. On a web map the degrees of latitude in a pixel change with the
    // latitude, so there is no simple factor as for the width.
    QVERIFY(north - south > 0 && north - south < 3);
    // Still one: inserting the map as an object stores no picture.
    QCOMPARE(c->addedImageIds().size(), 1);
    QCOMPARE(answerer.unexpectedCount(), 0);
    QCOMPARE(again.unexpectedCount(), 0);
}

void TestEditorController::newAndEditedImages()
{
    auto c = make("<p>drawing</p>");
    QVERIFY(c);
    focusEnd(c->editorWidget());
    ImageLink area;
    area.rect = QRect(1, 2, 30, 40);
    area.link = "https://example.org/area";
    // What the fake editor hands back: the full picture, its preview and the link areas.
    FakeImageEditor::answer() = {picture(640, 480, Qt::red).toImage(), picture(64, 48), {area}};
    DialogAnswerer answerer;
    answerer.handle([](QDialog *dialog) {
        // A new picture opens its dialog with this property set, and editing an existing one
        // further down opens it without.
        QCOMPARE(dialog->property("styleExDialog").toBool(), true);
        dialog->findChild<QPushButton *>()->click();
    });
    c->onInsertNewImage();
    // A new drawing starts as a white sheet of 640 by 480.
    QCOMPARE(FakeImageEditor::lastImage().size(), QSize(640, 480));
    QCOMPARE(FakeImageEditor::lastImage().pixelColor(10, 10), QColor(Qt::white));
    QCOMPARE(c->addedImageIds().size(), 1);
    const qint64 id = c->addedImageIds().first();
    QByteArray links;
    QVERIFY(m_images->getImageAttr(id, ImagesDatabase::linksAttribute, links));
    QCOMPARE(imageLinksFromData(links), QList<ImageLink>{area});
    // The preview that came from the editor is stored as it is and not made anew from the full
    // picture.
    QCOMPARE(QImageReader(m_images->previewPath(id)).size(), QSize(64, 48));
    QTRY_COMPARE(shownIds(c->editorWidget()), QList<qint64>{id});

    // Editing makes a new picture that the page shows instead; the old one stays stored.
    js(c->editorWidget(), "var i = editor.document.$.getElementsByTagName('img')[0];"
                          "editor.getSelection().selectElement(new CKEDITOR.dom.element(i)); true");
    ImageLink other = area;
    other.link = "https://example.org/other";
    // Everything differs from the first answer, so a picture or an area left over from it would be
    // noticed.
    FakeImageEditor::answer() = {picture(200, 100, Qt::blue).toImage(), picture(20, 10), {other}};
    c->resetModified();
    answerer.handle([](QDialog *dialog) {
        QVERIFY(!dialog->property("styleExDialog").toBool());
        dialog->accept();
    });
    c->onEditImage(QUrl::fromLocalFile(m_images->previewPath(id)).toString());
    // The areas stored with the old picture are read from the store and given to the editor, so
    // that editing does not lose them.
    QCOMPARE(FakeImageEditor::lastLinks(), QList<ImageLink>{area});
    QVERIFY(c->isModified());
    // The old picture stays, because undo or a document that was saved before may still need it.
    QVERIFY(imageExists(id));
    QCOMPARE(c->addedImageIds().size(), 0);
    QTRY_VERIFY(!shownIds(c->editorWidget()).contains(id));

    // Pictures outside the store are neither edited nor saved.
    const int made = FakeImageEditor::made();
    // Neither a remote address nor a local file outside the store leads to a stored picture, so
    // the editor is not even created.
    c->onEditImage("https://example.org/elsewhere.png");
    c->onEditImage(QUrl::fromLocalFile(m_dir.filePath("loose.png")).toString());
    QCOMPARE(FakeImageEditor::made(), made);
}

namespace {

// The image editor's window inside the host's dialog.
struct EditorDialog
{
    QDialog *dialog;
    ImageEditWidget *canvas() const { return dialog->findChild<ImageEditWidget *>(); }
    ToolbarMinimal *toolBar() const { return dialog->findChild<ToolbarMinimal *>(); }
    void choose(const char *toolClass) const
    {
        // A tool is known only once its button was clicked, so the buttons are tried in turn until
        // the current tool has the wanted class. The last click has already chosen it.
        for (QPushButton *button : toolBar()->findChildren<QPushButton *>()) {
            button->click();
            if (toolBar()->currentTool()
                && QByteArray(toolBar()->currentTool()->metaObject()->className()) == toolClass)
                return;
        }
        QFAIL(toolClass);
    }
    void drag(QPoint from, QPoint to) const
    {
        // A press, a point halfway, the end and the release, so that a tool sees a real movement
        // and not a jump.
        QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(canvas(), (from + to) / 2);
        QTest::mouseMove(canvas(), to);
        QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, to);
    }
    // Buttons are found by object name here, because they show pictures and no text. A disabled
    // button fails the check, as a click on it would do nothing.
    void press(const char *name) const
    {
        auto *button = dialog->findChild<QPushButton *>(QString::fromLatin1(name));
        QVERIFY(button);
        QVERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void ok() const
    {
        // Returns right after the click, because the dialog may be closing and its button list is
        // no longer to be relied on.
        for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("Ok")) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        QFAIL("no Ok button");
    }
};

} // namespace

// The real image editor in the real page: a new picture drawn, stored and shown; then edited
// through the page's command and replaced; a dialog closed without "Ok" changes nothing.
void TestEditorController::realImageEditor()
{
    ImageController::registerMaker();
    // Puts the fake editor back however the test ends. It is declared before the controller, so it
    // acts after the controller is gone.
    struct Restore
    {
        ~Restore() { registerImageEditorMaker(FakeImageEditor::maker()); }
    } restore;
    auto c = make("<p>drawing</p>");
    QVERIFY(c);
    focusEnd(c->editorWidget());

    DialogAnswerer answerer;
    answerer
        .handle([](QDialog *dialog) {
            EditorDialog d{dialog};
            QVERIFY(d.canvas());
            QCOMPARE(d.canvas()->imagePackage().layer(0).image.size(), QSize(640, 480));
            d.choose("ToolLine");
            d.drag(QPoint(20, 240), QPoint(620, 240));
            d.choose("ToolLinker");
            // The two answers queued behind this handler are used while it is still running:
            // releasing the mouse opens the link dialog and then the title question on top of the
            // image editor.
            d.drag(QPoint(100, 100), QPoint(200, 180));   // asks for the link and its title
            d.press("turnRight");
            d.ok();
        })
        .handle([](QDialog *dialog) {
            auto *links = qobject_cast<AddLinkDialog *>(dialog);
            QVERIFY(links);
            links->setLink(QStringLiteral("https://example.org/area"));
            links->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        })
        .enterText(QStringLiteral("The area"));
    c->resetModified();
    c->onInsertNewImage();
    QVERIFY(answerer.waitUntilAnswered(30000));
    QCOMPARE(answerer.unexpectedCount(), 0);
    QCOMPARE(c->addedImageIds().size(), 1);
    const qint64 id = c->addedImageIds().first();
    const QImage stored(m_images->imagePath(id));
    // A quarter turn swaps the sides, 640 x 480 to 480 x 640.
    QCOMPARE(stored.size(), QSize(480, 640));
    // The line across the picture, turned with it: now running down the middle.
    QVERIFY(qGray(stored.pixel(480 - 1 - 240, 320)) < 100);
    // A point beside the line, which shows that the sheet stayed light and that the dark point
    // above is the line.
    QVERIFY(qGray(stored.pixel(50, 320)) > 200);
    QByteArray bytes;
    QVERIFY(m_images->getImageAttr(id, ImagesDatabase::linksAttribute, bytes));
    const QList<ImageLink> areas = imageLinksFromData(bytes);
    QCOMPARE(areas.size(), 1);
    QCOMPARE(areas.first().link, QStringLiteral("https://example.org/area"));
    QCOMPARE(areas.first().title, QStringLiteral("The area"));
    // Turning right moves a point (x, y) to (479 - y, x). The area from (100, 100) to (200, 180)
    // therefore runs from (299, 100) to (379, 200), with its left and right edges taken from the
    // old bottom and top.
    QCOMPARE(areas.first().rect, QRect(QPoint(480 - 1 - 180, 100), QPoint(480 - 1 - 100, 200)));
    QTRY_COMPARE(shownIds(c->editorWidget()), QList<qint64>{id});
    QTRY_VERIFY(c->isModified());

    // Closed without "Ok": nothing changes.
    js(c->editorWidget(), "var i = editor.document.$.getElementsByTagName('img')[0];"
                          "editor.getSelection().selectElement(new CKEDITOR.dom.element(i)); true");
    // Reset after the selection was made, so that only the cancelled dialog could set the mark
    // again.
    c->resetModified();
    const QByteArray before = body(c.get());
    answerer.handle([](QDialog *dialog) {
        EditorDialog d{dialog};
        d.choose("ToolLine");
        d.drag(QPoint(10, 10), QPoint(400, 10));
        dialog->reject();
    });
    // Started by the page's own command, so the request takes the whole way from the page to the
    // controller.
    js(c->editorWidget(), "editor.execCommand('qtEditImage'); true");
    QVERIFY(answerer.waitUntilAnswered(30000));
    QTest::qWait(100);
    QCOMPARE(body(c.get()), before);
    QVERIFY(!c->isModified());
    QCOMPARE(QImage(m_images->imagePath(id)), stored);

    // "Edit image", a stroke and its undo, a half turn, "Ok": the picture is replaced.
    answerer.handle([](QDialog *dialog) {
        EditorDialog d{dialog};
        // The editor gets the stored picture, already turned, and not the first drawing.
        QCOMPARE(d.canvas()->imagePackage().layer(0).image.size(), QSize(480, 640));
        QCOMPARE(d.canvas()->drawnLinks().size(), 1);
        d.choose("ToolLine");
        d.drag(QPoint(10, 10), QPoint(400, 10));
        // The stroke is undone before the turn, so the half turn applies to the picture as it was
        // stored.
        d.press("undo");
        d.press("turnAround");
        d.ok();
    });
    js(c->editorWidget(), "editor.execCommand('qtEditImage'); true");
    QVERIFY(answerer.waitUntilAnswered(30000));
    QTRY_VERIFY(!shownIds(c->editorWidget()).contains(id));
    QTRY_COMPARE(shownIds(c->editorWidget()).size(), 1);
    // The page shows one picture with a new id, and the old id is gone from it.
    const qint64 edited = shownIds(c->editorWidget()).first();
    const QImage replaced(m_images->imagePath(edited));
    QCOMPARE(replaced.size(), QSize(480, 640));
    // A half turn maps column 239 to 240, so the upright line stays in the middle.
    QVERIFY(qGray(replaced.pixel(240, 320)) < 100);
    QVERIFY(qGray(replaced.pixel(240, 10)) > 200);   // the undone stroke is not there
    QVERIFY(m_images->getImageAttr(edited, ImagesDatabase::linksAttribute, bytes));
    // A half turn moves (x, y) to (479 - x, 639 - y). The area from (299, 100) to (379, 200) ends
    // up from (100, 439) to (180, 539).
    QCOMPARE(imageLinksFromData(bytes).first().rect,
             QRect(QPoint(100, 640 - 1 - 200), QPoint(180, 640 - 1 - 100)));
    QVERIFY(c->isModified());
    QVERIFY(body(c.get()) != before);
}

// The store fits pictures into 4096 x 2160: the link areas are stored fitted with them.
void TestEditorController::fittedPictureKeepsItsAreas()
{
    auto c = make("<p>large</p>");
    QVERIFY(c);
    focusEnd(c->editorWidget());
    ImageLink area;
    // Both corners belong to the rectangle, so it is 800 by 400 pixels.
    area.rect = QRect(QPoint(100, 200), QPoint(899, 599));
    area.link = "https://example.org/area";
    // Exactly twice the largest stored size in both directions, so every coordinate is halved and
    // no rounding blurs the check.
    QImage large(8192, 4320, QImage::Format_ARGB32);
    large.fill(Qt::green);
    FakeImageEditor::answer() = {large, picture(64, 34), {area}};
    DialogAnswerer answerer;
    answerer.handle([](QDialog *dialog) { dialog->accept(); });
    c->onInsertNewImage();
    QCOMPARE(c->addedImageIds().size(), 1);
    const qint64 id = c->addedImageIds().first();
    QCOMPARE(QImageReader(m_images->imagePath(id)).size(), QSize(4096, 2160));
    QByteArray bytes;
    QVERIFY(m_images->getImageAttr(id, ImagesDatabase::linksAttribute, bytes));
    // Half of the 800 by 400 area is 400 by 200. From (50, 100) its last pixel is (449, 299).
    QCOMPARE(imageLinksFromData(bytes).first().rect, QRect(QPoint(50, 100), QPoint(449, 299)));
}

void TestEditorController::saveImage()
{
    auto c = make("<p>save</p>");
    QVERIFY(c);
    qint64 id = -1;
    QVERIFY(m_images->addImage(id, picture(80, 60, Qt::yellow), QPixmap()));
    const QString src = QUrl::fromLocalFile(m_images->previewPath(id)).toString();

    // Has no extension, so the format cannot be taken from the name and the controller has to name
    // JPEG itself.
    const QString good = m_dir.filePath("saved-picture");
    QString title, filter;
    c->setSaveFileChooser([&](QWidget *, const QString &t, const QString &f) {
        title = t;
        filter = f;
        return good;
    });
    c->onSaveImage(src);
    QCOMPARE(title, QStringLiteral("Image file"));
    QCOMPARE(filter, QStringLiteral("Images files(*.jpg *.jpeg)"));
    // The reader finds the format from the contents, since the name gives no hint.
    QImageReader reader(good);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.size(), QSize(80, 60));

    // A failed write keeps the picture that was there and says so.
    const QString folder = m_dir.filePath("locked");
    QDir().mkpath(folder);
    const QString existing = folder + "/old.jpg";
    QVERIFY(picture(10, 10).save(existing, "JPG"));
    QFile before(existing);
    QVERIFY(before.open(QIODevice::ReadOnly));
    // Kept to compare byte by byte after the failed save, because a picture that merely loads
    // might have been written anew.
    const QByteArray oldBytes = before.readAll();
    before.close();
    ReadOnlyPath lock(folder);
    // Some users may write anywhere whatever the permissions say. The write would succeed for
    // them, so the rest is skipped.
    if (!lock.isActive())
        QSKIP("the folder cannot be made read-only here");
    c->setSaveFileChooser([&](QWidget *, const QString &, const QString &) { return existing; });
    DialogAnswerer answerer;
    // The failure is reported in a message box, which has to be answered or onSaveImage would not
    // return.
    answerer.pressButton(QMessageBox::Ok);
    c->onSaveImage(src);
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("Save image"));
    QFile after(existing);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), oldBytes);
}

// A picture added through the parent's toolbar while a comment is current belongs to the
// comment: the parent's clean-up must not delete it.
void TestEditorController::commentPicturesBelongToTheComment()
{
    auto c = make("<p>parent</p>");
    QVERIFY(c);
    auto *child = new EditorController(params(), {}, m_images.get(), false, nullptr, m_profile);
    QVERIFY(load(child, "<p>comment</p>"));
    // With its own toolbars gone, the comment gets the picture by way of the parent, as it does in
    // use.
    child->removeToolbars();
    c->addCommentTab(child, 21);
    QCOMPARE(c->currentEditor(), child->editorWidget());
    focusEnd(child->editorWidget());
    const QString path = m_dir.filePath("for-comment.png");
    QVERIFY(picture(100, 100).save(path));
    c->setOpenFilesChooser([&](QWidget *, const QString &, const QString &) { return QStringList{path}; });
    c->onAddImagesFromFS();
    // The id is noted with the controller whose editor was current, not with the one whose slot
    // was called.
    QCOMPARE(child->addedImageIds().size(), 1);
    QCOMPARE(c->addedImageIds().size(), 0);
    const qint64 id = child->addedImageIds().first();
    QTRY_COMPARE(shownIds(child->editorWidget()), QList<qint64>{id});
    // The parent looks for pictures that it added and that its page no longer shows. This one is
    // in the comment's page only, so it would be lost if it stood in the parent's list.
    c->removeUnusedImages();
    c->resetModified();
    QVERIFY(imageExists(id));
    // The comment's own clean-up keeps it as well, since its page shows the picture.
    child->removeUnusedImages();
    QVERIFY(imageExists(id));
}

void TestEditorController::quoteSurvivesCloseDuringRead()
{
    // Released from the unique_ptr, because the timer below deletes the controller and a second
    // owner would delete it again.
    auto *c = make("<p>quote me</p>").release();
    QVERIFY(c);
    QPointer<EditorController> watched = c;
    js(c->editorWidget(), "editor.focus(); var r = editor.createRange();"
                          "r.selectNodeContents(editor.editable()); editor.getSelection().selectRanges([r]); true");
    QSignalSpy fragment(c, &EditorController::makeDocFragment);
    // Fires as soon as onMakeDocFragment runs an event loop to wait for the page, so the
    // controller disappears in the middle of its own method. The method may not touch a member or
    // send the signal after that.
    QTimer::singleShot(0, c, [c] { delete c; });
    c->onMakeDocFragment();
    // Null already when the call returns, which proves that the deletion happened during the read.
    QVERIFY(!watched);
    QCOMPARE(fragment.count(), 0);

    // The window closed while its link dialog runs.
    auto *closing = make("<p>link me</p>").release();
    QVERIFY(closing);
    QPointer<EditorController> closingWatch = closing;
    {
        DialogAnswerer answerer;
        // The dialog gets no answer at all. The controller's deletion has to end it and let
        // onAddUrl return.
        answerer.handle([closing](QDialog *) { closing->deleteLater(); });
        closing->onAddUrl();
        QTRY_VERIFY(!closingWatch);
    }

    // The same steps without the deletion. They show that the missing signal above was due to the
    // closing and not to the selection.
    auto other = make("<p>quote me</p>");
    QVERIFY(other);
    js(other->editorWidget(), "editor.focus(); var r = editor.createRange();"
                              "r.selectNodeContents(editor.editable()); editor.getSelection().selectRanges([r]); true");
    QSignalSpy made(other.get(), &EditorController::makeDocFragment);
    other->onMakeDocFragment();
    QCOMPARE(made.count(), 1);
    QVERIFY(made.at(0).at(0).toString().contains("quote me"));
}

void TestEditorController::pageCommandsDoNotWaitOnThePage_data()
{
    // The command is the page's name for it. keys tells whether it is started by a real key press
    // or through the page's script, as from the menu.
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("keys");
    QTest::newRow("Ctrl+C") << "qtCopy" << true;
    QTest::newRow("Ctrl+X") << "qtCut" << true;
    QTest::newRow("menu copy") << "qtCopy" << false;
    QTest::newRow("menu cut") << "qtCut" << false;
    QTest::newRow("make quote") << "qtMakeQuote" << false;
}

// What the page asks for through its web channel reads the page right after the message: it
// must be done at once, not after the page's read time-out, and the page answer afterwards.
void TestEditorController::pageCommandsDoNotWaitOnThePage()
{
    QFETCH(QString, command);
    QFETCH(bool, keys);
    auto c = make("<p>first <b>bold</b> words</p>");
    QVERIFY(c);
    EditorWidget *editor = c->editorWidget();
    // The key press goes to the focused part of an active window, so both calls are needed before
    // it.
    c->activateWindow();
    editor->setFocus();
    js(editor, "editor.focus(); var r = editor.createRange();"
               "r.selectNodeContents(editor.editable()); editor.getSelection().selectRanges([r]); true");
    // Emptied first, so that the text found later can only come from this command.
    QGuiApplication::clipboard()->clear();
    QSignalSpy fragment(c.get(), &EditorController::makeDocFragment);
    // A command that waited for a read to time out would end only after ten minutes; one that
    // did not ends within the wait below, however busy the machine.
    editor->setReadTimeoutMsecs(600000);
    // Two minutes lie far above a slow machine and far below the ten minutes of the read time-out,
    // so the two cases cannot be mixed up.
    const int within = 120000;

    if (keys) {
        // The web view passes its focus to an inner widget, and only that one takes key presses.
        QWidget *target = editor->editView()->focusProxy();
        QVERIFY(target);
        QTest::keyClick(target, command == "qtCopy" ? 'C' : 'X', Qt::ControlModifier);
    } else {
        // Sent without waiting for a result, as the command answers through the web channel.
        editor->editorPage()->runJavaScript(QStringLiteral("editor.execCommand('%1')").arg(command));
    }
    if (command == "qtMakeQuote") {
        QTRY_COMPARE_WITH_TIMEOUT(fragment.count(), 1, within);
        QVERIFY(fragment.at(0).at(0).toString().contains("bold"));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::clipboard()->text().contains("bold"), within);
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime && mime->html().contains("<b>bold</b>"));
        // Only copying adds the editor's own format next to the HTML; cutting leaves it out.
        QCOMPARE(mime->hasFormat("text/cindermoor-html"), command == "qtCopy");
    }
    // The page answers reads afterwards, and it shows the difference: cut text is gone after a
    // moment, while copied or quoted text is still there.
    if (command == "qtCut")
        QTRY_VERIFY_WITH_TIMEOUT(!body(editor).contains("bold"), 10000);
    else
        QVERIFY(body(editor).contains("bold"));
}

void TestEditorController::pasteKeysDoNotWaitOnThePage_data()
{
    QTest::addColumn<QString>("kind"); // "text" or "html"
    QTest::addColumn<int>("bytes");
    QTest::newRow("short text") << "text" << 40;
    // Just above the size from which the editor treats an insertion as long, so these rows take
    // that path and the short row does not.
    QTest::newRow("long text") << "text" << EditorWidget::longInsertionBytes + 100;
    QTest::newRow("long HTML") << "html" << EditorWidget::longInsertionBytes + 100;
}

// Ctrl+V asks the page's paste command, which reports back through the web channel; what is
// pasted then goes into the page. A long paste is no exception: the page answers a read made
// from that report only once the read's wait has ended (not every time), so the paste must
// land at once on every try, never after the read time-out.
void TestEditorController::pasteKeysDoNotWaitOnThePage()
{
    QFETCH(QString, kind);
    QFETCH(int, bytes);
    auto c = make("<p>first words</p>");
    QVERIFY(c);
    EditorWidget *editor = c->editorWidget();
    c->activateWindow();
    editor->setFocus();
    QWidget *target = editor->editView()->focusProxy();
    QVERIFY(target);
    // A paste that waited for a read to time out would land only after ten minutes; one that
    // did not lands within the wait below, however busy the machine.
    editor->setReadTimeoutMsecs(600000);
    for (int round = 0; round < 4; ++round) {
        focusEnd(editor);
        // The round's number is part of the text, so rows left from earlier rounds are not counted
        // again.
        const QString row = QStringLiteral("row%1 ").arg(round);
        const QString last = QStringLiteral("the end %1").arg(round);
        int rows = 0;
        QString pasted;
        auto *mime = new QMimeData;
        if (kind == "text") {
            // Adds whole rows until the size is reached: "row0 " has 5 characters, so 40 bytes
            // give 8 rows. The end mark follows and is not counted in.
            while (pasted.size() < bytes) {
                pasted += row;
                ++rows;
            }
            pasted += last;
            mime->setText(pasted);
        } else {
            pasted = QStringLiteral("<html><body>");
            while (pasted.size() < bytes) {
                // A script sits in every row, so one left anywhere in a long text would be found.
                pasted += QStringLiteral("<p><b>%1</b><script>x()</script></p>").arg(row);
                ++rows;
            }
            pasted += QStringLiteral("<p>%1</p></body></html>").arg(last);
            mime->setHtml(pasted);
            // Offered next to the HTML. Should the word appear in the page, the paste has fallen
            // back to the plain text.
            mime->setText(QStringLiteral("plain"));
        }
        setClipboard(mime);

        QTest::keyClick(target, 'V', Qt::ControlModifier);
        QByteArray shown;
        bool arrived = false;
        // The mark that the text has arrived is kept in a variable, because the macro evaluates
        // its condition once more after success and should not read the page again. The end mark
        // stands last, so seeing it means that the whole text is in.
        QTRY_VERIFY2_WITH_TIMEOUT(arrived || (arrived = (shown = body(editor)).contains(last.toUtf8())),
                                  qPrintable(QStringLiteral("round %1").arg(round)), 120000);
        // Trimmed, because the space at the end of a row may be written differently in HTML. The
        // count shows that no row was lost or doubled.
        QCOMPARE(shown.count(row.trimmed().toUtf8()), rows);
        QVERIFY(shown.contains("first words"));
        QVERIFY(!shown.contains("<script") && !shown.contains("plain"));
        // A long paste may show a waiting cursor, which has to be taken back in the end.
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::overrideCursor(), 10000);
    }
}

// A document with a comment tab, pictures in both, a pasted page with remote pictures and a QR
// code is saved, closed and opened again: every picture it shows is stored, none it dropped.
void TestEditorController::documentRoundTrip()
{
    auto c = make("<p>story</p>");
    QVERIFY(c);
    EditorWidget *main = c->editorWidget();
    focusEnd(main);

    const QString mainPicture = m_dir.filePath("main-picture.png");
    const QString dropped = m_dir.filePath("dropped-picture.png");
    const QString commentPicture = m_dir.filePath("comment-picture.png");
    QVERIFY(picture(120, 90).save(mainPicture));
    QVERIFY(picture(70, 70, Qt::magenta).save(dropped));
    QVERIFY(picture(90, 60, Qt::cyan).save(commentPicture));
    c->setOpenFilesChooser([&](QWidget *, const QString &, const QString &) {
        return QStringList{mainPicture, dropped};
    });
    c->onAddImagesFromFS();
    QCOMPARE(c->addedImageIds().size(), 2);
    // The ids follow the order of the chosen files, so the second one belongs to the picture that
    // is deleted later.
    const qint64 droppedId = c->addedImageIds().at(1);

    auto *mime = new QMimeData;
    mime->setHtml(QStringLiteral("<p>pasted page</p><img src=\"%1\"><img src=\"%2\">")
                      .arg(m_http.url("/big.png").toString(), m_http.url("/small.png").toString()));
    setClipboard(mime);
    c->onPasteFromBuffer();
    QTRY_VERIFY_WITH_TIMEOUT(body(c.get()).contains("pasted page"), 10000);
    // Two pictures from files and two fetched with the pasted page.
    QCOMPARE(c->addedImageIds().size(), 4);

    DialogAnswerer qr;
    // The link is given and the size question cancelled, which makes a code in the preset size.
    qr.handle(linkAnswer("https://example.org/Doc/42")).handle(reject());
    c->onInsertQrCode();
    QVERIFY(qr.waitUntilAnswered());
    QCOMPARE(c->addedImageIds().size(), 5);
    const qint64 qrId = c->addedImageIds().last();

    // The user deletes one picture again.
    QTRY_COMPARE(shownIds(main).size(), 5);
    // Removed directly in the page, so neither the controller nor the store is told. Only the
    // clean-up after saving can find out.
    js(main, QStringLiteral("var i = editor.document.$.querySelector('img[data-local-id=\"%1\"]');"
                            "i.parentNode.removeChild(i); true").arg(droppedId));
    QTRY_COMPARE(shownIds(main).size(), 4);

    // The comment and its picture, stored through the parent's toolbar.
    auto *child = new EditorController(params(), {}, m_images.get(), false, nullptr, m_profile);
    QVERIFY(load(child, "<p>comment</p>"));
    child->removeToolbars();
    c->addCommentTab(child, 31);
    focusEnd(child->editorWidget());
    c->setOpenFilesChooser([&](QWidget *, const QString &, const QString &) {
        return QStringList{commentPicture};
    });
    c->onAddImagesFromFS();
    // The list belongs to the comment, although the parent's slot was called.
    QCOMPARE(child->addedImageIds().size(), 1);
    QTRY_COMPARE(shownIds(child->editorWidget()).size(), 1);

    // Saved as the story editor does: the comment first, then the document, then clean-up.
    EditorDocument commentDoc, mainDoc;
    QVERIFY(child->saveToDocument(commentDoc));
    QVERIFY(c->saveToDocument(mainDoc));
    // Clean-up comes after both documents are saved, since it deletes files for good. It goes by
    // what each page shows now.
    child->removeUnusedImages();
    c->removeUnusedImages();
    // Added in this session and no longer shown, so it is deleted. The code beside it is still
    // shown and stays.
    QVERIFY(!imageExists(droppedId));
    QVERIFY(imageExists(qrId));

    c->closeCommentTab(31);
    c.reset();
    // Lets the deferred deletions of the tab and its controller happen before the documents are
    // opened again.
    QTest::qWait(50);

    // Opened from the saved HTML alone, so the pictures have to be found through what the document
    // says about them.
    auto reopened = make(mainDoc.html);
    QVERIFY(reopened);
    auto reopenedComment = make(commentDoc.html);
    QVERIFY(reopenedComment);
    const QList<qint64> mainIds = shownIds(reopened->editorWidget());
    const QList<qint64> commentIds = shownIds(reopenedComment->editorWidget());
    // The first file, the two fetched pictures and the QR code; the fifth was deleted.
    QCOMPARE(mainIds.size(), 4);
    QCOMPARE(commentIds.size(), 1);
    QVERIFY(mainIds.contains(qrId));
    QVERIFY(!mainIds.contains(droppedId));
    for (qint64 id : mainIds + commentIds) {
        QVERIFY2(imageExists(id), QByteArray::number(id));
        // Checks the file as well as the store's entry, because an entry without its file would
        // show an empty frame.
        QVERIFY(QFileInfo::exists(m_images->imagePath(id)));
    }
    // The code can still be read after saving, clean-up and reopening, and still holds the exact
    // link.
    QCOMPARE(zbar(m_images->imagePath(qrId)), QStringLiteral("https://example.org/Doc/42"));
}

LUMENHALL_WEBENGINE_TEST_MAIN(TestEditorController)
#include "tst_editorcontroller.moc"
