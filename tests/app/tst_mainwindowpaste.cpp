// Pasting and typing as a person does, in the real main window: text and HTML put on the
// application clipboard and pasted with Ctrl+V into the focused page of a story editor, of a
// comment shown beside its story, of the new-note editor and of the quotes page's editor;
// typing, bold from the toolbar, saving, closing and opening again. The window, factory and
// storages are the real ones, in a throw-away settings folder, on the real editing page.

#include "addlinkdialog.h"
#include "applicationcontext.h"
#include "authdialog.h"
#include "dialoganswerer.h"
#include "diskstoragemanager.h"
#include "docfragmentscontroller.h"
#include "doceditorstabwidget.h"
#include "commentwidget.h"
#include "editorcontroller.h"
#include "editordocument.h"
#include "editorsimplecontroller.h"
#include "editorsimplewidget.h"
#include "editortoolbar.h"
#include "editorwidget.h"
#include "editorwidgetpage.h"
#include "iconchangingbutton.h"
#include "idocumentsstoragemanager.h"
#include "ilinkselector.h"
#include "jsexecscript.h"
#include "mainwindow.h"
#include "mainwindowhome.h"
#include "notescontroller.h"
#include "objectslistcontroller.h"
#include "selfmaintoolbar.h"
#include "storyeditor.h"
#include "webenginetestmain.h"
#include "zadestoragesfactory.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

namespace {

QByteArray bodyOf(EditorWidget *page)
{
    QByteArray out;
    return page->bodyHtml(out) ? out : QByteArray("<read failed>");
}

// What a person copies from a web page: a fragment with markup, style and script.
QString webFragment(const QString &words)
{
    return QStringLiteral("<html><body><h2 class=\"x\" style=\"color: red\">Heading</h2><p onclick=\"alert(1)\">")
        + words.toHtmlEscaped() + QStringLiteral("</p><script>alert(2)</script></body></html>");
}

// Counts the times a widget loses the keyboard focus.
class FocusLosses : public QObject
{
public:
    explicit FocusLosses(QWidget *watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            ++count;
        return false;
    }
};

} // namespace

class TestMainWindowPaste : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pasteIntoStoryPage_data();
    void pasteIntoStoryPage();
    void pasteIntoCommentPage_data();
    void pasteIntoCommentPage();
    void pasteIntoNewNote_data();
    void pasteIntoNewNote();
    void pasteIntoQuoteEditor_data();
    void pasteIntoQuoteEditor();
    void largeWebPagePasteArrivesWhole();
    void enteredRightAfterOpeningIsStored_data();
    void enteredRightAfterOpeningIsStored();
    void typeBoldSaveAndReopen();
    void ctrlSSavesTheEditorInFocus();
    void editorLooksLikeATool();
    void insertLinkOffersEveryTab();
    void pastedStorageFileStillOpensAfterAMove();

private:
    BaseDocumentDescr addStory(const QString &title, const QByteArray &html, qint64 parentId = -1);
    // Opens the document with a double click on its row in the objects pane.
    StoryEditor *openFromPane(const QString &title);
    void clickIntoPage(EditorWidget *page);
    void pressPaste(QWidget *target);
    void putOnClipboard(const QString &kind, const QString &words);
    // Closes the only open editor from its tab's close button and waits until it is gone.
    void closeOnlyTab();
    // The stored HTML of the document with that title.
    QByteArray documentText(const QString &title);

    IDocumentsStorageManager *documents() { return m_window->storagesFactory()->documentsManager(); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<DialogAnswerer> m_answers;
    ApplicationContext m_context;
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindowPaste::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = prepareWindowHome(*m_dir);
    m_answers = std::make_unique<DialogAnswerer>();
    m_answers->handle(createLocalUser(QStringLiteral("ann")));
    m_window = std::make_unique<MainWindow>(&m_context);
    m_window->resize(1600, 1000);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    m_window->objectsList()->setViewMode(ObjectsSimpleTreeView);
}

void TestMainWindowPaste::cleanup()
{
    m_window.reset();
    IDiskStorageManager::setRegistered(nullptr);
    DiskStorageManager::resetInstance();
    QCOMPARE(m_answers->unexpectedCount(), 0);
    m_answers.reset();
    resetWindowHome();
    m_dir.reset();
}

BaseDocumentDescr TestMainWindowPaste::addStory(const QString &title, const QByteArray &html,
                                                qint64 parentId)
{
    BaseDocumentDescr descr;
    descr.title = title;
    descr.type = 0;
    descr.parentId = parentId;
    descr.categories = {-1};
    EditorDocument document(html);
    if (!documents()->addObject(descr) || !documents()->setObjectData(descr, &document))
        qFatal("document not stored: %s", qPrintable(documents()->lastError()));
    return descr;
}

StoryEditor *TestMainWindowPaste::openFromPane(const QString &title)
{
    QCoreApplication::processEvents();
    for (QTreeWidget *tree : m_window->objectsPane()->findChildren<QTreeWidget *>()) {
        const QList<QTreeWidgetItem *> items = tree->findItems(title, Qt::MatchExactly | Qt::MatchRecursive);
        if (items.isEmpty() || !tree->isVisible())
            continue;
        tree->scrollToItem(items.first());
        const QPoint at = tree->visualItemRect(items.first()).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
        break;
    }
    DocEditorsTabWidget *area = m_window->docEditors();
    for (int i = 0; i < 100; ++i) {
        for (IDocEditor *editor : area->subWindowOfEditor().keys()) {
            if (editor->descr().title == title)
                if (auto *story = qobject_cast<StoryEditor *>(editor)) {
                    EditorWidget *page = story->editorController()->editorWidget();
                    QElapsedTimer timer;
                    timer.start();
                    // A megabyte opens in 16 s at a load of 35 and past 30 s at 55.
                    while (!page->isDocumentShown() && timer.elapsed() < 180000)
                        QTest::qWait(50);
                    return page->isDocumentShown() ? story : nullptr;
                }
        }
        QTest::qWait(50);
    }
    qWarning() << "no story editor opened for" << title;
    return nullptr;
}

QByteArray TestMainWindowPaste::documentText(const QString &title)
{
    QList<BaseDocumentDescr> all;
    documents()->getObjects(all);
    for (BaseDocumentDescr &descr : all) {
        EditorDocument document;
        if (descr.title == title && documents()->getObjectData(descr, &document))
            return document.html;
    }
    return QByteArray();
}

void TestMainWindowPaste::clickIntoPage(EditorWidget *page)
{
    QWidget *surface = page->editView()->focusProxy();
    QVERIFY(surface);
    surface->activateWindow();
    // Into the text, then to its end, as a person would before pasting.
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(60, 30));
    QTRY_VERIFY_WITH_TIMEOUT(surface->hasFocus(), 5000);
    // The page takes the focus on its own time; keys sent before it has it are lost.
    JsExecScript runner;
    QTRY_VERIFY_WITH_TIMEOUT(
        runner.exec(page->editorPage(), QStringLiteral("editor.focusManager.hasFocus"), true).toBool(), 20000);
    QTest::keyClick(surface, Qt::Key_End, Qt::ControlModifier);
    QTest::qWait(100);
}

void TestMainWindowPaste::pressPaste(QWidget *target)
{
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
}

void TestMainWindowPaste::putOnClipboard(const QString &kind, const QString &words)
{
    auto *mime = new QMimeData;
    if (kind == QLatin1String("text")) {
        mime->setText(words);
    } else {
        mime->setHtml(webFragment(words));
        mime->setText(words);
    }
    QGuiApplication::clipboard()->setMimeData(mime);
    QCoreApplication::processEvents();
}

void TestMainWindowPaste::pasteIntoStoryPage_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    // Plain text recursed through the page's own paste action until the stack ended.
    QTest::newRow("short text") << "text" << "eighteen bytes <b>" << QStringList{"eighteen bytes &lt;b&gt;"}
                                << QStringList{"<b>"};
    QTest::newRow("text of paragraphs")
        << "text" << "first line\nsecond line\n\nnext paragraph"
        << QStringList{"<p>first line<br>", "second line</p>", "<p>next paragraph</p>"} << QStringList{};
    QTest::newRow("html") << "html" << "pasted words"
                          << QStringList{"pasted words", "Heading"}
                          << QStringList{"<script", "alert", "onclick", "color: red"};
}

void TestMainWindowPaste::pasteIntoStoryPage()
{
    QFETCH(QString, kind);
    QFETCH(QString, words);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    addStory(QStringLiteral("Diary"), "<p>before</p>");
    StoryEditor *story = openFromPane(QStringLiteral("Diary"));
    QVERIFY(story);
    EditorWidget *page = story->editorController()->editorWidget();
    QTRY_VERIFY_WITH_TIMEOUT(bodyOf(page).contains("before"), 10000);
    putOnClipboard(kind, words);
    clickIntoPage(page);
    pressPaste(page->editView()->focusProxy());
    for (const QString &part : present)
        QTRY_VERIFY2_WITH_TIMEOUT(bodyOf(page).contains(part.toUtf8()), bodyOf(page).constData(), 15000);
    const QByteArray body = bodyOf(page);
    QVERIFY2(body.contains("before"), body.constData());
    for (const QString &part : absent)
        QVERIFY2(!body.contains(part.toUtf8()), body.constData());
    // Pasted once, the window still answers.
    QCOMPARE(body.count(present.first().toUtf8()), 1);
    QVERIFY(!QApplication::overrideCursor());
}

void TestMainWindowPaste::pasteIntoCommentPage_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("text") << "text";
    QTest::newRow("html") << "html";
}

void TestMainWindowPaste::pasteIntoCommentPage()
{
    QFETCH(QString, kind);
    const BaseDocumentDescr parent = addStory(QStringLiteral("Essay"), "<p>essay body</p>");
    addStory(QStringLiteral("Remark"), "<p>remark body</p>", parent.id);
    StoryEditor *story = openFromPane(QStringLiteral("Essay"));
    QVERIFY(story);
    EditorController *controller = story->editorController();

    // The comments side through the toolbar's child-documents button, then the comment
    // opened from its list with a double click.
    QToolButton *childrenButton = nullptr;
    for (QToolButton *button : controller->findChildren<QToolButton *>()) {
        if (button->defaultAction() && button->defaultAction()->toolTip().startsWith(QLatin1String("Child documents"))
            && button->isVisible())
            childrenButton = button;
    }
    QVERIFY(childrenButton);
    QTest::mouseClick(childrenButton, Qt::LeftButton);
    QTRY_VERIFY(controller->allCommentsButton()->isVisible());
    QTest::mouseClick(controller->allCommentsButton(), Qt::LeftButton);
    QTreeWidget *commentsList = nullptr;
    for (QTreeWidget *tree : controller->findChildren<QTreeWidget *>()) {
        if (!tree->findItems(QStringLiteral("Remark"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty())
            commentsList = tree;
    }
    QVERIFY(commentsList);
    QTRY_VERIFY(commentsList->isVisible());
    QTreeWidgetItem *item = commentsList->findItems(QStringLiteral("Remark"), Qt::MatchExactly | Qt::MatchRecursive).first();
    QTest::mouseClick(commentsList->viewport(), Qt::LeftButton, {}, commentsList->visualItemRect(item).center());
    QTest::mouseDClick(commentsList->viewport(), Qt::LeftButton, {}, commentsList->visualItemRect(item).center());

    QTRY_COMPARE_WITH_TIMEOUT(controller->commentTabs().size(), 1, 10000);
    EditorWidget *commentPage = controller->commentTabs().first()->controller()->editorWidget();
    QTRY_VERIFY_WITH_TIMEOUT(commentPage->isReady() && bodyOf(commentPage).contains("remark body"), 30000);
    QTRY_VERIFY(commentPage->isVisible());

    putOnClipboard(kind, QStringLiteral("words for the remark"));
    clickIntoPage(commentPage);
    pressPaste(commentPage->editView()->focusProxy());
    QTRY_VERIFY2_WITH_TIMEOUT(bodyOf(commentPage).contains("words for the remark"),
                              bodyOf(commentPage).constData(), 15000);
    // Into the comment only, never into its story.
    QVERIFY(!bodyOf(controller->editorWidget()).contains("words for the remark"));
}

void TestMainWindowPaste::pasteIntoNewNote_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("text") << "text";
    QTest::newRow("html") << "html";
}

void TestMainWindowPaste::pasteIntoNewNote()
{
    QFETCH(QString, kind);
    QTest::mouseClick(m_window->selfMainToolbar()->pageButton(SelfMainToolbar::Notebook), Qt::LeftButton);
    NotesController *notes = m_window->notesController();
    QTRY_VERIFY(notes->currentEditor() && notes->currentEditor()->isVisible());
    QTextBrowser *editor = notes->currentEditor();
    putOnClipboard(kind, QStringLiteral("note <words>"));
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QTRY_VERIFY(editor->hasFocus());
    pressPaste(editor);
    // A note is plain text: what it shows is what it keeps.
    QCOMPARE(editor->toPlainText(), QStringLiteral("note <words>"));
    const int before = notes->notes().size();
    QTest::mouseClick(notes->button(QStringLiteral("Add note")), Qt::LeftButton);
    QTRY_COMPARE(notes->notes().size(), before + 1);
    QCOMPARE(notes->noteText(notes->notes().last().id), QStringLiteral("note <words>"));
}

void TestMainWindowPaste::pasteIntoQuoteEditor_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("text") << "text";
    QTest::newRow("html") << "html";
}

void TestMainWindowPaste::pasteIntoQuoteEditor()
{
    QFETCH(QString, kind);
    QTest::mouseClick(m_window->selfMainToolbar()->pageButton(SelfMainToolbar::Quotes), Qt::LeftButton);
    DocFragmentsController *quotes = m_window->quotesPage();
    EditorSimpleWidget *editor = quotes->inlineEditor()->textEdit();
    QTRY_VERIFY(editor->isVisible());
    putOnClipboard(kind, QStringLiteral("quoted <words>"));
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QTRY_VERIFY(editor->hasFocus());
    pressPaste(editor);
    QVERIFY2(editor->toPlainText().contains(QStringLiteral("quoted <words>")), qPrintable(editor->toPlainText()));
    QVERIFY(!editor->toHtml().contains(QStringLiteral("alert")));
    const int before = quotes->quotes().size();
    QTest::mouseClick(quotes->addQuoteButton(), Qt::LeftButton);
    QTRY_COMPARE(quotes->quotes().size(), before + 1);
}

// A web page of about a megabyte, as another program puts it on the clipboard. Each row's
// picture sits in its paragraph: thousands of pictures loose between the paragraphs would test
// the web engine instead of the program, which with the caret after them spends seconds on every
// frame (a caret blink is one) working out the input method's state.
static QString megabyteOfHtml(int *rows)
{
    QString html = QStringLiteral("<html><head><style>p{}</style></head><body>");
    int n = 0;
    while (html.size() < 1024 * 1024)
        html += QStringLiteral("<p class=\"c\">row %1 of the <b>archive</b> <a href=\"https://example.org/%1\">link</a>"
                               "<img src=\"pictures/%1.png\"></p><script>t(%1)</script>")
                    .arg(n++);
    html += QStringLiteral("<p>the last row</p></body></html>");
    if (rows)
        *rows = n;
    return html;
}

void TestMainWindowPaste::largeWebPagePasteArrivesWhole()
{
    addStory(QStringLiteral("Archive"), "<p>before</p>");
    StoryEditor *story = openFromPane(QStringLiteral("Archive"));
    QVERIFY(story);
    EditorWidget *page = story->editorController()->editorWidget();
    int n = 0;
    auto *mime = new QMimeData;
    mime->setHtml(megabyteOfHtml(&n));
    QGuiApplication::clipboard()->setMimeData(mime);
    clickIntoPage(page);

    // The window shows that it works while the page takes the text.
    QList<Qt::CursorShape> shapes;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&shapes] {
        if (QCursor *cursor = QApplication::overrideCursor())
            shapes << cursor->shape();
    });
    watch.start(5);
    pressPaste(page->editView()->focusProxy());
    QTRY_VERIFY_WITH_TIMEOUT(!shapes.isEmpty(), 60000);
    QCOMPARE(shapes.first(), Qt::WaitCursor);
    // A read of a megabyte page is slow on a loaded machine: it may take long, and once the
    // text is found it is not read again (the check is evaluated once more after it held).
    page->setReadTimeoutMsecs(120000);
    QByteArray body;
    bool arrived = false;
    QTRY_VERIFY_WITH_TIMEOUT(arrived || (arrived = (body = bodyOf(page)).contains("the last row")), 240000);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::overrideCursor(), 120000);
    QVERIFY(body.contains("row 0 of the"));
    QCOMPARE(body.count("of the <b>archive</b>"), n);
    QVERIFY(!body.contains("<script"));
    QVERIFY(!body.contains("class=\"c\""));
}

void TestMainWindowPaste::closeOnlyTab()
{
    QTabBar *tabs = m_window->docEditors()->tabBar();
    QCOMPARE(tabs->count(), 1);
    QWidget *close = tabs->tabButton(0, QTabBar::RightSide);
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->docEditors()->subWindowOfEditor().size(), 0, 120000);
}

void TestMainWindowPaste::enteredRightAfterOpeningIsStored_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("saveWithKeys");
    for (const char *input : {"typed", "text", "html", "megabyte"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, Ctrl+S").arg(input))) << input << true;
        QTest::newRow(qPrintable(QStringLiteral("%1, closed").arg(input))) << input << false;
    }
}

// Whatever goes into a page the moment it opens is stored by Ctrl+S and by closing, whether or
// not the page recorded an undo step for it: the one-pass route of a long paste records none.
void TestMainWindowPaste::enteredRightAfterOpeningIsStored()
{
    QFETCH(QString, input);
    QFETCH(bool, saveWithKeys);
    const QString title = QStringLiteral("Journal");
    addStory(title, "<p>before</p>");
    StoryEditor *story = openFromPane(title);
    QVERIFY(story);
    EditorController *controller = story->editorController();
    EditorWidget *page = controller->editorWidget();
    page->setReadTimeoutMsecs(120000);
    QWidget *surface = page->editView()->focusProxy();
    int rows = 0;
    QByteArray marker;
    if (input == QLatin1String("megabyte")) {
        auto *mime = new QMimeData;
        mime->setHtml(megabyteOfHtml(&rows));
        QGuiApplication::clipboard()->setMimeData(mime);
        marker = "the last row";
    } else if (input != QLatin1String("typed")) {
        putOnClipboard(input, QStringLiteral("pasted %1 words").arg(input));
        marker = QStringLiteral("pasted %1 words").arg(input).toUtf8();
    } else {
        marker = "typed words";
    }
    clickIntoPage(page);
    if (input == QLatin1String("typed"))
        QTest::keyClicks(surface, QStringLiteral(" typed words"));
    else
        pressPaste(surface);
    // Read until the page shows it; a megabyte page is read once more only after it arrived.
    QByteArray body;
    bool shown = false;
    QTRY_VERIFY_WITH_TIMEOUT(shown || (shown = (body = bodyOf(page)).contains(marker)), 240000);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::overrideCursor(), 120000);

    if (saveWithKeys) {
        QSignalSpy saved(controller->toolbar(), &EditorToolbar::save);
        QTest::keyClick(surface, Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(saved.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(documentText(title).contains(marker), 60000);
    }
    closeOnlyTab();
    const QByteArray stored = documentText(title);
    QVERIFY2(stored.contains(marker), stored.left(400).constData());
    QVERIFY(stored.contains("before"));
    if (rows)
        QCOMPARE(stored.count("of the <b>archive</b>"), rows);

    StoryEditor *again = openFromPane(title);
    QVERIFY(again);
    // What the storage holds is what opens (a megabyte is not read back again: its storage
    // was checked above).
    if (!rows) {
        EditorWidget *reopened = again->editorController()->editorWidget();
        QVERIFY2(bodyOf(reopened).contains(marker), bodyOf(reopened).constData());
    }
    // Opened and left alone, the document holds no change.
    QVERIFY(!again->isModified());
}

void TestMainWindowPaste::typeBoldSaveAndReopen()
{
    addStory(QStringLiteral("Letter"), "<p>Dear</p>");
    StoryEditor *story = openFromPane(QStringLiteral("Letter"));
    QVERIFY(story);
    EditorController *controller = story->editorController();
    EditorWidget *page = controller->editorWidget();
    clickIntoPage(page);
    QWidget *surface = page->editView()->focusProxy();
    QTest::keyClicks(surface, " friend ");
    QTRY_VERIFY_WITH_TIMEOUT(bodyOf(page).contains("friend"), 10000);

    // Bold from the toolbar's button, then typed on.
    QToolButton *bold = nullptr;
    for (QToolButton *button : controller->findChildren<QToolButton *>()) {
        if (button->defaultAction() && button->defaultAction()->toolTip() == QLatin1String("Bold"))
            bold = button;
    }
    QVERIFY(bold);
    QVERIFY(bold->isVisible());
    // The click leaves the focus in the page: had it gone to the sub-window and come back, the
    // page would see its text regain the focus after the command, and lose the new bold.
    FocusLosses losses(surface);
    QTest::mouseClick(bold, Qt::LeftButton);
    QCOMPARE(losses.count, 0);
    // The command reaches the page as a script and the keys as input events, two routes that
    // keep no order between them: the keys wait until the page has bold on.
    JsExecScript runner;
    QTRY_VERIFY_WITH_TIMEOUT(runner.exec(page->editorPage(),
        QStringLiteral("editor.getCommand('bold').state === CKEDITOR.TRISTATE_ON"), true).toBool(), 30000);
    QTest::keyClicks(surface, "strong");
    QTRY_VERIFY2_WITH_TIMEOUT(bodyOf(page).contains("<strong>strong</strong>"), bodyOf(page).constData(), 10000);

    // Saved with Ctrl+S, closed from its tab, opened again from the pane.
    QSignalSpy saved(controller->toolbar(), &EditorToolbar::save);
    QTest::keyClick(surface, Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE(saved.count(), 1);
    QTRY_VERIFY(documentText(QStringLiteral("Letter")).contains("<strong>strong</strong>"));
    QTabBar *tabs = m_window->docEditors()->tabBar();
    QCOMPARE(tabs->count(), 1);
    QWidget *close = tabs->tabButton(0, QTabBar::RightSide);
    QVERIFY(close);
    QPointer<StoryEditor> closing = story;
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(!closing);
    StoryEditor *again = openFromPane(QStringLiteral("Letter"));
    QVERIFY(again);
    EditorWidget *reopened = again->editorController()->editorWidget();
    QTRY_VERIFY2_WITH_TIMEOUT(bodyOf(reopened).contains("<strong>strong</strong>"), bodyOf(reopened).constData(), 10000);
    QVERIFY(bodyOf(reopened).contains("friend"));
}

// Each open editor has its own Ctrl+S: with two stories open the keys save the one typed in.
void TestMainWindowPaste::ctrlSSavesTheEditorInFocus()
{
    addStory(QStringLiteral("First"), "<p>first text</p>");
    addStory(QStringLiteral("Second"), "<p>second text</p>");
    QVERIFY(openFromPane(QStringLiteral("First")));
    StoryEditor *second = openFromPane(QStringLiteral("Second"));
    QVERIFY(second);
    QCOMPARE(m_window->docEditors()->subWindowOfEditor().size(), 2);
    EditorWidget *page = second->editorController()->editorWidget();
    clickIntoPage(page);
    QWidget *surface = page->editView()->focusProxy();
    QTest::keyClicks(surface, QStringLiteral(" more words"));
    QTRY_VERIFY_WITH_TIMEOUT(bodyOf(page).contains("more words"), 10000);
    QTest::keyClick(surface, Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(documentText(QStringLiteral("Second")).contains("more words"), 20000);
    QVERIFY(!documentText(QStringLiteral("First")).contains("more words"));
}

void TestMainWindowPaste::editorLooksLikeATool()
{
    const QString title = QStringLiteral("A travel story from the mountains");
    addStory(title, "<p>Day one.</p>");
    StoryEditor *story = openFromPane(title);
    QVERIFY(story);
    EditorController *controller = story->editorController();
    EditorToolbar *toolbar = controller->toolbar();
    QTRY_VERIFY(toolbar->isVisible());

    // Every button shows its picture and tells its text as a tool tip.
    int buttons = 0;
    for (QToolButton *button : toolbar->findChildren<QToolButton *>()) {
        QAction *action = button->defaultAction();
        if (!action || !button->isVisible() || qobject_cast<QToolBar *>(button->parentWidget()) == nullptr)
            continue;
        ++buttons;
        QVERIFY2(!action->icon().isNull(), qPrintable(action->text()));
        QVERIFY2(!action->toolTip().isEmpty(), qPrintable(action->text()));
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }
    QVERIFY(buttons > 10);
    // The toolbar leaves the page its room.
    QVERIFY2(toolbar->width() <= controller->width() * 15 / 100,
             qPrintable(QStringLiteral("%1 of %2").arg(toolbar->width()).arg(controller->width())));

    // The title shows whole, from its start.
    QLineEdit *titleEdit = controller->titleEdit();
    QCOMPARE(titleEdit->text(), title);
    QCOMPARE(titleEdit->cursorPosition(), 0);
    QVERIFY2(titleEdit->width() > titleEdit->fontMetrics().horizontalAdvance(title),
             qPrintable(QStringLiteral("%1 for %2").arg(titleEdit->width())
                            .arg(titleEdit->fontMetrics().horizontalAdvance(title))));

    // The new window fills the editors area and stays inside it.
    QMdiSubWindow *window = m_window->docEditors()->subWindowOfEditor().value(story);
    QVERIFY(window);
    const QRect area = window->mdiArea()->viewport()->rect();
    QTRY_VERIFY(area.contains(window->geometry()));
    QVERIFY2(area.contains(window->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
        .arg(window->x()).arg(window->y()).arg(window->width()).arg(window->height())
        .arg(area.width()).arg(area.height())));
    QVERIFY(window->width() * 10 >= area.width() * 9 && window->height() * 10 >= area.height() * 9);

    // The element path stands at the foot of the page.
    EditorWidget *page = controller->editorWidget();
    JsExecScript runner;
    QTRY_VERIFY_WITH_TIMEOUT(runner.exec(page->editorPage(),
        QStringLiteral("window.innerHeight - editor.ui.space('bottom').$.getBoundingClientRect().bottom < 4"),
        true).toBool(), 10000);

    const QString folder = qEnvironmentVariable("LUMENHALL_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QTest::qWait(1500);
        m_window->grab().save(folder + QStringLiteral("/editor.png"));
    }

    // The quotes page's small editor has its toolbar in one compact row.
    QTest::mouseClick(m_window->selfMainToolbar()->pageButton(SelfMainToolbar::Quotes), Qt::LeftButton);
    EditorSimpleController *quoteEditor = m_window->quotesPage()->inlineEditor();
    QTRY_VERIFY(quoteEditor->toolbar()->isVisible());
    QVERIFY2(quoteEditor->toolbar()->height() <= 48, qPrintable(QString::number(quoteEditor->toolbar()->height())));
    QVERIFY(quoteEditor->toolbar()->width() <= quoteEditor->width());
    if (!folder.isEmpty())
        m_window->grab().save(folder + QStringLiteral("/quotes.png"));
}

namespace {

// Catches what would be opened with the desktop's applications.
class OpenedFiles : public QObject
{
    Q_OBJECT
public:
    OpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

} // namespace

void TestMainWindowPaste::insertLinkOffersEveryTab()
{
    addStory(QStringLiteral("Links"), "<p>before</p>");
    StoryEditor *story = openFromPane(QStringLiteral("Links"));
    QVERIFY(story);
    EditorWidget *page = story->editorController()->editorWidget();
    clickIntoPage(page);
    QStringList tabs;
    m_answers->handle([&](QDialog *dialog) {
        if (auto *links = qobject_cast<AddLinkDialog *>(dialog)) {
            for (int i = 0; i < links->tabWidget()->count(); ++i)
                tabs << links->tabWidget()->tabText(i);
        }
        dialog->reject();
    });
    QAction *insertLink = story->editorController()->toolbar()->insertingActions().at(1);
    QToolButton *button = nullptr;
    for (QWidget *widget : insertLink->associatedWidgets()) {
        if (auto *candidate = qobject_cast<QToolButton *>(widget))
            if (candidate->isVisible())
                button = candidate;
    }
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(m_answers->waitUntilAnswered(20000));
    QCOMPARE(tabs, (QStringList{"Web URL", "My object", "Create object", "Local file",
                                "Wikipedia(ru)", "Public document", "Service shared document"}));
}

void TestMainWindowPaste::pastedStorageFileStillOpensAfterAMove()
{
    IDiskStorageManager::setRegistered(DiskStorageManager::instance());
    const QString root = m_dir->filePath(QStringLiteral("files/store"));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/sub")));
    QVERIFY(DiskStorageManager::instance()->createStorage(root));
    const QString file = root + QStringLiteral("/sub/plan & notes.txt");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write("plan") == 4);
    out.close();

    addStory(QStringLiteral("Plans"), "<p>before</p>");
    StoryEditor *story = openFromPane(QStringLiteral("Plans"));
    QVERIFY(story);
    EditorWidget *page = story->editorController()->editorWidget();
    auto *mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(file)});
    QGuiApplication::clipboard()->setMimeData(mime);
    clickIntoPage(page);
    pressPaste(page->editView()->focusProxy());
    QTRY_VERIFY2_WITH_TIMEOUT(bodyOf(page).contains("storagefile://file?"), bodyOf(page).constData(), 15000);
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("href=\"(storagefile:[^\"]+)\"")).match(QString::fromUtf8(bodyOf(page)));
    QVERIFY(match.hasMatch());
    QString link = match.captured(1);
    link.replace(QStringLiteral("&amp;"), QStringLiteral("&"));

    // The storage's folder moves and is opened again at its new place.
    DiskStorageManager::resetInstance();
    IDiskStorageManager::setRegistered(DiskStorageManager::instance());
    const QString moved = m_dir->filePath(QStringLiteral("moved"));
    QVERIFY(QDir().rename(root, moved));
    QVERIFY(DiskStorageManager::instance()->openStorage(moved));
    OpenedFiles opened;
    ILinkSelector *selector = ILinkSelector::resolve(m_window->linkSelectors(), link);
    QVERIFY(selector);
    QCOMPARE(QString::fromLatin1(selector->metaObject()->className()), QStringLiteral("FileLinkSelector"));
    selector->openLink(link, m_window.get());
    QCOMPARE(opened.opened, QList<QUrl>{QUrl::fromLocalFile(moved + QStringLiteral("/sub/plan & notes.txt"))});
}

LUMENHALL_WEBENGINE_TEST_MAIN(TestMainWindowPaste)
#include "tst_mainwindowpaste.moc"
