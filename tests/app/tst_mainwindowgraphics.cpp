/*
 * Drives a real main window through tables, pictures in stories, math documents and the meteo
 * servers page, and checks what reaches the storage and not only what the screen shows. Every test
 * starts with buildWithNewUser(), which makes a local user through the start-up dialog. Documents
 * are then made through the objects pane with createThroughThePane(), or put into the storage and
 * opened with storeAndOpen() and open(). Answers to modal dialogs are queued in m_answers before
 * the click that opens them, and cleanup() fails a test that met a dialog it had no answer for.
 * init() points the Octave settings at a port where nothing listens, so no test depends on an
 * Octave server.
 */
#include "authdialog.h"
#include "browsercontroller.h"
#include "dialoganswerer.h"
#include "doceditorstabwidget.h"
#include "documentpropertiesdialog.h"
#include "editorcontroller.h"
#include "editordocument.h"
#include "editortoolbar.h"
#include "editorwidget.h"
#include "formsdatakind.h"
#include "grapheditor.h"
#include "grapheditwidget.h"
#include "graphicdata.h"
#include "graphicscontroller.h"
#include "idocumentsstoragemanager.h"
#include "imageeditwidget.h"
#include "imagesdatabase.h"
#include "mainbrowserwidget.h"
#include "mainwindow.h"
#include "mainwindowhome.h"
#include "mathedit.h"
#include "meteoserverauth.h"
#include "meteoserverauthdialog.h"
#include "meteoservercontroller.h"
#include "meteoservereditdialog.h"
#include "meteoserverserversstorage.h"
#include "fakehttpreply.h"
#include "fakehttprequest.h"
#include "fakehttpservice.h"
#include "selfmaintoolbar.h"
#include "iconchangingbutton.h"
#include "moduledocuments.h"
#include "newobjectdialog.h"
#include "objectslistcontroller.h"
#include "storyeditor.h"
#include "toolbarminimal.h"
#include "webenginetestmain.h"
#include "windowlanguage.h"
#include "zadestoragesfactory.h"
#include "zadeeditorsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QStackedWidget>
#include <QWebEngineView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTcpServer>
#include <QToolBar>
#include <QtTest>

#include <memory>

namespace {

// Presses the new-object dialog's button of that document type.
DialogAnswerer::Handler pickType(qint64 type)
{
    // The type is captured by value, because the handler runs long after pickType() has returned.
    // A button without the "typeId" property reads as 0, so it would only match a request for type
    // 0.
    return [type](QDialog *dialog) {
        auto *newObject = qobject_cast<NewObjectDialog *>(dialog);
        QVERIFY(newObject && newObject->documentsBox());
        for (QPushButton *button : newObject->documentsBox()->findChildren<QPushButton *>()) {
            if (button->property("typeId").toLongLong() == type) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        // Without a matching button the dialog is closed instead of blocking the test;
        // createThroughThePane() then finds the answer for the properties dialog still pending and
        // returns nullptr.
        dialog->reject();
    };
}

} // namespace

class TestMainWindowGraphics : public QObject
{
    Q_OBJECT
private slots:
    // The start-up joins the modules' document kinds to the types tables; so does this test.
    void initTestCase()
    {
        // Clears any earlier registration, so that the checked call below starts from a known
        // state.
        unregisterModuleDocuments();
        QVERIFY(registerModuleDocuments());
    }
    void cleanupTestCase() { unregisterModuleDocuments(); }
    void init();
    void cleanup();

    void mathDataOpensTheGraphicEditor();
    void typedCellIsStored_data();
    void typedCellIsStored();
    void drawnPictureIsStored_data();
    void drawnPictureIsStored();
    void mathDocumentOpensTheMathEditorAndItsHelp();
    void octaveServerChangeReachesTheControllers();
    void meteoServersPageListsAndLogsIn();
    void meteoServersPageFollowsTheLanguage();

private:
    std::unique_ptr<MainWindow> buildWithNewUser();
    // Editor is the class the caller expects. These helpers return nullptr when the document opens
    // in an editor of another class, so the caller's check covers both "did not open" and "opened
    // in the wrong editor".
    template <class Editor>
    Editor *createThroughThePane(MainWindow *window, qint64 type);
    // Opens the document as the objects pane does; its editor once it shows.
    template <class Editor>
    Editor *open(MainWindow *window, qint64 id);
    // Stores a document of that type with the data, and opens it.
    template <class Editor>
    Editor *storeAndOpen(MainWindow *window, qint64 type, const QString &title, BaseData *data);

    std::unique_ptr<QTemporaryDir> m_dir;
    ApplicationContext m_context;
    std::unique_ptr<DialogAnswerer> m_answers;
};

void TestMainWindowGraphics::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_context = prepareWindowHome(*m_dir);
    // Nothing listens on the port of a server just closed, and none is started there: the math
    // editor's connection fails.
    QTcpServer closed;
    // Called without a port, listen() takes a free one. The port has to be read while the server
    // is listening, as serverPort() gives 0 otherwise; the server closes when it leaves scope at
    // the end of init().
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    ZADEEditorSettings::instance()->setOctaveServerHost(QHostAddress::LocalHost);
    ZADEEditorSettings::instance()->setOctaveServerPort(closed.serverPort());
    ZADEEditorSettings::instance()->setOctaveServerAutoStart(false);
    m_answers = std::make_unique<DialogAnswerer>();
}

void TestMainWindowGraphics::cleanup()
{
    // Fails the test for a dialog nobody had planned, even when its own checks passed.
    QCOMPARE(m_answers->unexpectedCount(), 0);
    m_answers.reset();
    resetWindowHome();
    m_dir.reset();
}

// The answer is queued before the window is built, because the login dialog runs inside the
// constructor. The helper does not check that it was used; the tests do so by comparing pending()
// with 0 right afterwards.
std::unique_ptr<MainWindow> TestMainWindowGraphics::buildWithNewUser()
{
    m_answers->handle(createLocalUser(QStringLiteral("gina"), QStringLiteral("secret12")));
    auto window = std::make_unique<MainWindow>(&m_context);
    window->showMaximized();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("window not exposed");
    return window;
}

template <class Editor>
Editor *TestMainWindowGraphics::createThroughThePane(MainWindow *window, qint64 type)
{
    // Two dialogs follow each other inside createObject(): the choice of the type, then the
    // properties, which are accepted unchanged. The document therefore gets its default title.
    m_answers->handle(pickType(type));
    m_answers->handle([](QDialog *dialog) {
        QVERIFY(qobject_cast<DocumentPropertiesDialog *>(dialog));
        dialog->accept();
    });
    qint64 id = 0;
    ObjectType objectType = 0;
    window->objectsList()->createObject(id, objectType, OfferDocumentTypes);
    // createObject() reports through its reference arguments, so an id still at 0 means that
    // nothing was created. An answer left over means that one of the dialogs did not appear;
    // callers must therefore not queue answers for later steps before this call.
    if (m_answers->pending() != 0 || id <= 0) {
        qWarning() << "not created" << m_answers->pending() << id;
        for (const auto &seen : m_answers->seen())
            qWarning() << seen.className << seen.title << seen.expected;
        return nullptr;
    }
    // Waits at most 200 * 50 ms, ten seconds, for an editor window. The wait ends with the first
    // editor of any document, so it counts on none being open beforehand; the loop after it picks
    // the editor by document id.
    for (int i = 0; i < 200 && window->docEditors()->subWindowOfEditor().isEmpty(); ++i)
        QTest::qWait(50);
    for (IDocEditor *editor : window->docEditors()->subWindowOfEditor().keys()) {
        if (editor->docId() == id)
            return qobject_cast<Editor *>(editor);
    }
    return nullptr;
}

void TestMainWindowGraphics::mathDataOpensTheGraphicEditor()
{
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    QCOMPARE(m_answers->pending(), 0);
    auto *graphics = qobject_cast<GraphicsController *>(window->docEditors()->graphicsController());
    QVERIFY(graphics);
    QCOMPARE(window->docEditors()->controllerForType(DocEditorsTabWidget::OwnStorage, 6), graphics);

    GraphicEditor *editor = createThroughThePane<GraphicEditor>(window.get(), 6);
    QVERIFY(editor);
    QCOMPARE(editor->descr().title, QStringLiteral("New graphics"));
    QTRY_VERIFY(editor->isVisible());
    QMdiSubWindow *sub = window->docEditors()->subWindowOfEditor().value(editor);
    QVERIFY(sub);
    QVERIFY(sub->windowTitle().contains(QStringLiteral("New graphics")));
    // Only the id is filled in; getObjectDescr() completes the rest from the storage. This proves
    // that the document was stored with its type and is not merely open in an editor.
    BaseDocumentDescr stored;
    stored.id = editor->docId();
    QVERIFY(window->storagesFactory()->documentsManager()->getObjectDescr(stored));
    QCOMPARE(stored.type, qint64(6));
}

// The data stays the caller's; the tests pass the address of a local variable.
template <class Editor>
Editor *TestMainWindowGraphics::storeAndOpen(MainWindow *window, qint64 type, const QString &title,
                                             BaseData *data)
{
    IDocumentsStorageManager *documents = window->storagesFactory()->documentsManager();
    BaseDocumentDescr descr;
    descr.type = type;
    descr.title = title;
    descr.categories = {-1};
    // The order matters: addObject() puts the new id into descr, and both setObjectData() and
    // open() need it. The second call is skipped when the first fails.
    if (!documents->addObject(descr) || !documents->setObjectData(descr, data)) {
        qWarning() << "not stored:" << documents->lastError();
        return nullptr;
    }
    return open<Editor>(window, descr.id);
}

template <class Editor>
Editor *TestMainWindowGraphics::open(MainWindow *window, qint64 id)
{
    // Emits the pane's own signal, so the window opens the document by the same path as after a
    // person's choice in the list.
    emit window->objectsList()->openObjectRequest(id, -1);
    Editor *opened = nullptr;
    // Run again and again by qWaitFor until the editor shows up. An editor of another class leaves
    // opened at nullptr, so the wait runs out and the caller gets nullptr. The second wait is
    // needed because an editor can be registered before it is visible.
    const auto find = [&] {
        for (IDocEditor *editor : window->docEditors()->subWindowOfEditor().keys()) {
            if (editor->docId() == id)
                opened = qobject_cast<Editor *>(editor);
        }
        return opened != nullptr;
    };
    if (!QTest::qWaitFor(find, 30000))
        return nullptr;
    if (!QTest::qWaitFor([&] { return opened->isVisible(); }, 30000))
        return nullptr;
    return opened;
}

namespace {

// A table of three rows under the columns "t" and "value".
GraphicData readings()
{
    // Row r holds r and r * 10, giving (0, 0), (1, 10) and (2, 20). typedCellIsStored() changes
    // the 10 and uses the 20 to see that the next row was left alone.
    GraphicData data;
    data.columnTypes = {GraphicData::REAL, GraphicData::REAL};
    data.columnTitles = QStringList{QStringLiteral("t"), QStringLiteral("value")};
    for (int r = 0; r < 3; ++r)
        data.rows.append(QVariantList{double(r), double(r * 10)});
    return data;
}

// Buttons that are not visible are passed over, so one with the same text on a hidden page is not
// clicked by mistake.
QPushButton *buttonWithText(QWidget *parent, const QString &text)
{
    for (QPushButton *button : parent->findChildren<QPushButton *>()) {
        if (button->text() == text && button->isVisible())
            return button;
    }
    return nullptr;
}

// The hand moved with the left button down, as the window system hands it to the widget
// that took the press.
void moveHeld(QWidget *widget, const QPoint &pos)
{
    // In a move event button() is NoButton, as no button changed, while buttons() says which ones
    // are held. A drawing widget needs the second to tell a stroke from a plain move.
    QMouseEvent event(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    // Marks the event as coming from the window system, which is what spontaneous() reports;
    // events made by the program itself do not have this flag.
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(widget, &event);
}

} // namespace

void TestMainWindowGraphics::typedCellIsStored_data()
{
    // The string chooses the branch in typedCellIsStored(). "Save" has no comparison of its own
    // and is what remains after the other three.
    QTest::addColumn<QString>("how");
    QTest::newRow("Ctrl+S") << "Ctrl+S";
    QTest::newRow("Save") << "Save";
    QTest::newRow("closing its tab") << "close tab";
    QTest::newRow("closing its window") << "close window";
}

// A value typed into a cell, without Enter, is what the table holds when it is stored: by
// Ctrl+S or "Save" at once, while the editor stays open beside another one, or by closing it.
void TestMainWindowGraphics::typedCellIsStored()
{
    QFETCH(QString, how);
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    QCOMPARE(m_answers->pending(), 0);
    IDocumentsStorageManager *documents = window->storagesFactory()->documentsManager();
    GraphicData other = readings();
    // Opened first, so that another editor is there beside "Readings" while that one is edited and
    // saved.
    QVERIFY(storeAndOpen<GraphicEditor>(window.get(), 6, QStringLiteral("Other table"), &other));
    GraphicData start = readings();
    GraphicEditor *editor = storeAndOpen<GraphicEditor>(window.get(), 6, QStringLiteral("Readings"), &start);
    QVERIFY(editor);
    const qint64 id = editor->docId();

    // The "Edit" tab, a double click into the second row's value, the new value typed.
    QTabBar *tabs = editor->widget()->tabs()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QTableView *table = editor->widget()->table();
    QTRY_VERIFY_WITH_TIMEOUT(table->isVisible(), 30000);
    const QPoint cell = table->visualRect(table->model()->index(1, 1)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
    // The editing field is made by the view only on the double click, so it is found through the
    // focus. The check after it rules out some other line edit that happened to have the focus.
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QLineEdit *>(QApplication::focusWidget()), 30000);
    QLineEdit *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(table->isAncestorOf(field));
    // No Enter follows, so the value is still only in the field and not yet in the table's model.
    // Each way of saving has to take it over from there.
    typeInto(field, QStringLiteral("42.5"));

    BaseDocumentDescr descr;
    descr.id = id;
    QVERIFY(documents->getObjectDescr(descr));
    if (how == QLatin1String("close tab")) {
        QTabBar *editors = window->docEditors()->tabBar();
        int index = -1;
        for (int i = 0; i < editors->count(); ++i) {
            if (editors->tabText(i) == QLatin1String("Readings"))
                index = i;
        }
        QVERIFY(index >= 0);
        QWidget *close = editors->tabButton(index, QTabBar::RightSide);
        QVERIFY(close);
        // QPointer turns null when the editor is deleted. Waiting for that, and not just for the
        // click, makes sure that the closing, with the saving it does, is over before the storage
        // is read below.
        QPointer<GraphicEditor> closing(editor);
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!closing, 30000);
    } else if (how == QLatin1String("close window")) {
        QMdiSubWindow *sub = window->docEditors()->subWindowOfEditor().value(editor);
        QVERIFY(sub);
        QPointer<GraphicEditor> closing(editor);
        sub->close();
        QTRY_VERIFY_WITH_TIMEOUT(!closing, 30000);
    } else {
        if (how == QLatin1String("Ctrl+S")) {
            // The key goes to the cell's open field, where a person's hands would be, so the
            // shortcut has to work while a value is being typed.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        } else {
            QPushButton *save = buttonWithText(editor, QStringLiteral("Save"));
            QVERIFY(save);
            QTest::mouseClick(save, Qt::LeftButton);
        }
        GraphicData stored;
        // Read without waiting: when the key press or the click returns, the value must already be
        // in the storage.
        QVERIFY(documents->getObjectData(descr, &stored));
        QCOMPARE(stored.rows.at(1).at(1), QVariant(42.5));
        // The editor goes on: what is typed next is stored by the next save.
        QVERIFY(window->docEditors()->subWindowOfEditor().contains(editor));
        QCOMPARE(editor->widget()->data().rows.at(1).at(1), QVariant(42.5));
        QMdiSubWindow *sub = window->docEditors()->subWindowOfEditor().value(editor);
        QPointer<GraphicEditor> closing(editor);
        // Closed here as well, so that in every case the document is opened afresh below and the
        // value shown comes from the storage, not from an editor that still has it in memory.
        sub->close();
        QTRY_VERIFY_WITH_TIMEOUT(!closing, 30000);
    }
    GraphicData stored;
    QVERIFY(documents->getObjectData(descr, &stored));
    QCOMPARE(stored.rows.at(1).at(1), QVariant(42.5));
    QCOMPARE(stored.rows.at(2).at(1), QVariant(20.0));

    // Opened again, it shows the value.
    GraphicEditor *reopened = open<GraphicEditor>(window.get(), id);
    QVERIFY(reopened);
    QCOMPARE(reopened->widget()->table()->model()->index(1, 1).data().toString(),
             QStringLiteral("42.5"));
}

void TestMainWindowGraphics::drawnPictureIsStored_data()
{
    QTest::addColumn<QString>("work");
    QTest::newRow("a stroke") << "stroke";
    QTest::newRow("a stroke still drawn") << "stroke under way";
    QTest::newRow("a crop") << "crop";
}

// A picture made with the image editor from a story's toolbar is stored as the person left
// it when they press "Ok": a finished stroke, a stroke whose button is still down, a crop
// pressed "Ok" on at once.
void TestMainWindowGraphics::drawnPictureIsStored()
{
    QFETCH(QString, work);
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    QCOMPARE(m_answers->pending(), 0);
    // Tall enough for the story's whole tool bar.
    window->showNormal();
    window->resize(1600, 1600);
    EditorDocument html(QByteArrayLiteral("<p>a picture here</p>"));
    StoryEditor *story = storeAndOpen<StoryEditor>(window.get(), 0, QStringLiteral("Sketch"), &html);
    QVERIFY(story);
    EditorController *controller = story->editorController();
    QTRY_VERIFY_WITH_TIMEOUT(controller->editorWidget()->isDocumentShown(), 60000);

    QAction *newImage = controller->toolbar()->newImageAction();
    QWidget *button = nullptr;
    // The toolbar is made up of several QToolBar groups, and widgetForAction() gives nullptr for a
    // group that does not hold the action. The one that answers has the real button to click.
    for (QToolBar *group : controller->toolbar()->findChildren<QToolBar *>()) {
        if (QWidget *w = group->widgetForAction(newImage))
            button = w;
    }
    QVERIFY(button);
    QTRY_VERIFY_WITH_TIMEOUT(button->isVisible() && button->isEnabled(), 30000);

    bool drawn = false;
    // Kept apart from the handler on purpose: a failed QVERIFY returns only from this lambda, so
    // the handler below still gets to close the dialog and the test does not hang in it. drawn is
    // set at the very end and so stays false after any failed step.
    const auto draw = [&](QDialog *dialog) {
        auto *canvas = dialog->findChild<ImageEditWidget *>();
        auto *tools = dialog->findChild<ToolbarMinimal *>();
        QVERIFY(canvas && tools);
        QTRY_VERIFY_WITH_TIMEOUT(canvas->isVisible(), 30000);
        const char *wanted = work == QLatin1String("crop") ? "CropTool" : "ToolLine";
        // Clicks the tool buttons one after another until the current tool has the wanted class.
        // The check comes before each click, so the effect of the last button is seen only by the
        // comparison after the loop. The current tool may still be null at the start.
        for (QPushButton *toolButton : tools->findChildren<QPushButton *>()) {
            if (tools->currentTool()
                && QByteArray(tools->currentTool()->metaObject()->className()) == wanted)
                break;
            QTest::mouseClick(toolButton, Qt::LeftButton);
        }
        QCOMPARE(QByteArray(tools->currentTool()->metaObject()->className()), QByteArray(wanted));
        // The crop runs from (100, 100) to (400, 300), which is the 300 by 200 picture expected
        // below. The stroke is level at y = 240 from x = 20 to 620, so in the 640 by 480 picture
        // the pixel (320, 240) lies on it and must be dark, while (320, 100) lies well off it and
        // must be light.
        const QPoint from = work == QLatin1String("crop") ? QPoint(100, 100) : QPoint(20, 240);
        const QPoint to = work == QLatin1String("crop") ? QPoint(400, 300) : QPoint(620, 240);
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        moveHeld(canvas, (from + to) / 2);
        moveHeld(canvas, to);
        // For the stroke under way the release is left out, and "Ok" has to keep what is drawn so
        // far.
        if (work != QLatin1String("stroke under way"))
            QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
        QPushButton *ok = buttonWithText(dialog, QStringLiteral("Ok"));
        QVERIFY(ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        drawn = true;
    };
    m_answers->handle([&](QDialog *dialog) {
        draw(dialog);
        // A failed step above leaves the dialog open.
        if (dialog->isVisible())
            dialog->reject();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(m_answers->waitUntilAnswered(60000));
    QVERIFY(drawn);
    // The picture is added after the dialog has closed, so its id is waited for; exactly one id
    // means that the picture was stored once. The file is then loaded from the images folder, not
    // taken from the editor.
    QTRY_COMPARE_WITH_TIMEOUT(controller->addedImageIds().size(), 1, 30000);
    const QImage stored(story->storages().imagesDatabase->imagePath(controller->addedImageIds().first()));
    if (work == QLatin1String("crop")) {
        QCOMPARE(stored.size(), QSize(300, 200));
    } else {
        QCOMPARE(stored.size(), QSize(640, 480));
        QVERIFY(qGray(stored.pixel(320, 240)) < 100);
        QVERIFY(qGray(stored.pixel(320, 100)) > 200);
    }
}

void TestMainWindowGraphics::mathDocumentOpensTheMathEditorAndItsHelp()
{
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    QCOMPARE(m_answers->pending(), 0);
    // The math editor reports the Octave server it cannot reach.
    auto *graphics = qobject_cast<GraphicsController *>(window->docEditors()->graphicsController());
    QVERIFY(graphics);
    MathEdit *editor = createThroughThePane<MathEdit>(window.get(), 9);
    QVERIFY(editor);
    // Queued only now, because createThroughThePane() treats a pending answer as a failure. The
    // box comes later, when the connection to the closed port set in init() fails.
    m_answers->pressButton(QMessageBox::Ok);
    QVERIFY(m_answers->waitUntilAnswered(60000));
    QCOMPARE(m_answers->lastSeen().title, QStringLiteral("Octave error"));
    QTRY_VERIFY(editor->isVisible());

    // Its help link shows the Octave help in a window of its own, on top of the others.
    QVERIFY(!graphics->helpBrowser());
    auto *help = editor->findChild<QLabel *>(QStringLiteral("mathOctaveHelpLabel"));
    QVERIFY(help);
    QTRY_VERIFY(help->isVisible());
    // The label can be wider than its text, and only the text is a link. The tags are removed to
    // measure what is shown, the result is placed inside the label by its alignment, and the click
    // goes to the middle of that rectangle.
    const QFontMetrics metrics(help->font());
    const QRect text = QStyle::alignedRect(help->layoutDirection(), help->alignment(),
                                           metrics.size(0, help->text().remove(QRegExp("<[^>]*>"))),
                                           help->contentsRect());
    QTest::mouseClick(help, Qt::LeftButton, {}, text.center());
    // There was no help browser before the click, so its appearance shows that the link made it.
    QTRY_VERIFY_WITH_TIMEOUT(graphics->helpBrowser(), 10000);
    QWidget *helpWindow = graphics->helpBrowser()->widget();
    QTRY_VERIFY(helpWindow->isVisible());
    QVERIFY(helpWindow->isWindow());
    QVERIFY(helpWindow->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(graphics->helpBrowser()->lastAddress(), GraphicsController::helpAddress());
    QVERIFY(GraphicsController::helpAddress().endsWith(QStringLiteral("en/octave")));
}

void TestMainWindowGraphics::octaveServerChangeReachesTheControllers()
{
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    QCOMPARE(m_answers->pending(), 0);
    ZADEEditorSettings::instance()->setOctaveServerHost(QHostAddress(QStringLiteral("127.0.0.3")));
    ZADEEditorSettings::instance()->setOctaveServerPort(4321);
    const QList<GraphicsController *> controllers =
        window->docEditors()->findChildren<GraphicsController *>();
    // An empty list would let the loop below pass without checking anything.
    QVERIFY(!controllers.isEmpty());
    for (GraphicsController *graphics : controllers) {
        // The change may arrive a little later, so the port is waited for. The host was set before
        // the port, so once the port has arrived the host is compared without waiting.
        QTRY_COMPARE(graphics->settings().octaveServerPort, quint16(4321));
        QCOMPARE(graphics->settings().octaveServerHost, QHostAddress(QStringLiteral("127.0.0.3")));
    }
}

void TestMainWindowGraphics::meteoServersPageListsAndLogsIn()
{
    FakeHttpService site;
    // The site keeps its login in the cookie alone. Without "session=s1" the start page redirects
    // to the login page, and the POST to auth.php is what sets the cookie; seeing "stations"
    // therefore proves that the browser page got the login made in the dialog.
    site.route("GET", QStringLiteral("/"), [](const FakeHttpRequest &r) {
        if (r.header("Cookie").contains("session=s1"))
            return FakeHttpReply::text(
                200,
                "<html><body>stations <a id=\"imp\" href=\"/zade_api/generate_xml_4import.php"
                "?id=42\">import</a></body></html>",
                "text/html");
        return FakeHttpReply::text(302, "").withHeader("Location", "/login.php");
    });
    site.route("GET", QStringLiteral("/login.php"), [](const FakeHttpRequest &) {
        return FakeHttpReply::text(200, "<html><body>log in</body></html>", "text/html");
    });
    QByteArray authBody;
    site.route("POST", QStringLiteral("/zade_api/auth.php"), [&](const FakeHttpRequest &r) {
        authBody = r.body;
        return FakeHttpReply::text(200, "ok").withHeader("Set-Cookie", "session=s1; Path=/");
    });
    site.route("GET", QStringLiteral("/zade_api/generate_xml_4import.php"),
               [](const FakeHttpRequest &r) {
                   // The import is refused without the cookie, so a sensor document can only come
                   // about if this request carries the login too.
                   if (!r.header("Cookie").contains("session=s1"))
                       return FakeHttpReply::text(403, "log in first");
                   return FakeHttpReply::xml(
                       "<sensor sensor_name=\"Hill\" sensor_url=\"/s/42.php\" latitule=\"56.3\""
                       " longitude=\"44.1\"><![CDATA[<p>wind vane</p>]]></sensor>");
               });
    site.route("GET", QStringLiteral("/go_back_from_here.php"), [](const FakeHttpRequest &) {
        return FakeHttpReply::text(200, "<html><body>back</body></html>", "text/html");
    });
    QVERIFY(site.listen());
    // Built from the same parts the dialog is given below: no ssl gives "http", followed by the
    // address, the port and a final slash. The list entry and the current server are compared with
    // this exact text.
    const QString host = QStringLiteral("http://127.0.0.1:%1/").arg(site.baseUrl().port());

    std::unique_ptr<MainWindow> window = buildWithNewUser();
    QCOMPARE(m_answers->pending(), 0);
    IconChangingButton *button = window->selfMainToolbar()->pageButton(SelfMainToolbar::MeteoServers);
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    MeteoServerController *meteo = window->meteoServers();
    QVERIFY(meteo);
    QCOMPARE(window->contentStack()->currentWidget(), meteo->widget());

    // "Add server" with the address typed in the dialog.
    m_answers->handle([&](QDialog *dialog) {
        auto *edit = qobject_cast<MeteoServerEditDialog *>(dialog);
        QVERIFY(edit);
        edit->hostEdit()->setText(QStringLiteral("127.0.0.1"));
        edit->sslCheck()->setChecked(false);
        edit->portEdit()->setValue(site.baseUrl().port());
        QTest::mouseClick(edit->okButton(), Qt::LeftButton);
    });
    QTest::mouseClick(meteo->addButton(), Qt::LeftButton);
    QCOMPARE(m_answers->pending(), 0);
    QCOMPARE(meteo->serversList()->count(), 1);
    QCOMPARE(meteo->serversList()->item(0)->text(), host);
    QVERIFY(QFile::exists(QDir(ZADEAuth::instance().userDir())
                              .filePath("MeteoServers/meteo_servers_list.txt")));

    // Opening it leads to its log-in page, which asks for the log-in.
    m_answers->handle([&](QDialog *dialog) {
        auto *login = qobject_cast<MeteoServerAuthDialog *>(dialog);
        QVERIFY(login);
        login->loginSelect()->setEditText(QStringLiteral("Alice"));
        login->passwordEdit()->setText(QStringLiteral("pw1"));
        QTest::mouseClick(login->loginButton(), Qt::LeftButton);
    });
    QListWidget *list = meteo->serversList();
    QTRY_VERIFY(list->isVisible());
    // Lays the items out at once, as the view would otherwise put it off and the rectangle to
    // click on might still be empty.
    list->doItemsLayout();
    QTRY_VERIFY(list->visualItemRect(list->item(0)).isValid());
    const QRect itemRect = list->visualItemRect(list->item(0));
    // A double click is a press and release followed by the double-click press and release.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, itemRect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, itemRect.center());
    QCOMPARE(meteo->currentServer(), host);
    auto *graphics = qobject_cast<GraphicsController *>(window->docEditors()->graphicsController());
    QVERIFY(graphics);
    QCOMPARE(graphics->attachedHosts(), QStringList{host});
    QVERIFY(m_answers->waitUntilAnswered(60000));
    QCOMPARE(m_answers->unexpectedCount(), 0);
    QVERIFY(authBody.contains("alice"));
    QCOMPARE(MeteoServerAuth::instance().logins(host), QStringList{"alice"});
    // The account is kept in the user's folder, its password not in clear.
    QFile accounts(QDir(ZADEAuth::instance().userDir()).filePath("MeteoServers/Auth/accounts.sqlite"));
    // The file is searched as raw bytes, so the password would be found in whatever table or
    // column it stood.
    QVERIFY(accounts.open(QIODevice::ReadOnly));
    QVERIFY(!accounts.readAll().contains("pw1"));

    // The page shares the log-in: once logged in, the site itself shows its stations (its
    // redirect left no earlier page to go back to), and their import link offers a new sensor
    // document.
    QWebEngineView *view = meteo->view();
    QTRY_VERIFY_WITH_TIMEOUT(view->url().toString() == host && !view->title().isEmpty(), 30000);
    QString body;
    // toPlainText() answers later through the callback, so each round waits for done before it
    // looks at the text. The address can be right while the old text is still there, hence up to
    // 60 rounds with a pause of 250 ms between them.
    for (int attempt = 0; attempt < 60 && !body.contains("stations"); ++attempt) {
        bool done = false;
        view->page()->toPlainText([&](const QString &text) {
            body = text;
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
        if (!body.contains("stations"))
            QTest::qWait(250);
    }
    QVERIFY2(body.contains("stations"), qPrintable(body));
    // Queued before the script clicks the link. The title offered, "Hill", is the sensor_name from
    // the site's XML, and accepting the dialog stores the document.
    m_answers->handle([](QDialog *dialog) {
        auto *properties = qobject_cast<DocumentPropertiesDialog *>(dialog);
        QVERIFY(properties);
        QCOMPARE(properties->form()->titleEdit()->text(), QStringLiteral("Hill"));
        dialog->accept();
    });
    view->page()->runJavaScript(QStringLiteral("document.getElementById('imp').click();"));
    QVERIFY(m_answers->waitUntilAnswered(60000));
    QList<BaseDocumentDescr> stored;
    QVERIFY(window->storagesFactory()->documentsManager()->getObjects(stored));
    // Stays empty when no document of type 8 was stored, and the title comparison below then
    // fails.
    BaseDocumentDescr sensor;
    for (const BaseDocumentDescr &d : stored) {
        if (d.type == 8)
            sensor = d;
    }
    QCOMPARE(sensor.title, QStringLiteral("Hill"));
    // The XML gives the address as "/s/42.php", relative to the site. Joined to the host, which
    // already ends with a slash, it must contain just one slash between the two.
    QCOMPARE(sensor.source, host + "s/42.php");
}

void TestMainWindowGraphics::meteoServersPageFollowsTheLanguage()
{
    // Made before the window and so destroyed after it: the translators have to be in place for
    // the whole life of the window whose texts they change.
    TranslatorsFollowingSettings following;
    std::unique_ptr<MainWindow> window = buildWithNewUser();
    QCOMPARE(m_answers->pending(), 0);
    IconChangingButton *button = window->selfMainToolbar()->pageButton(SelfMainToolbar::MeteoServers);
    QCOMPARE(button->toolTip(), QStringLiteral("Meteo servers"));
    QTest::mouseClick(button, Qt::LeftButton);
    MeteoServerController *meteo = window->meteoServers();
    QVERIFY(meteo);
    QCOMPARE(meteo->addButton()->text(), QStringLiteral("Add server"));

    QVERIFY(chooseLanguageOnTheSettingsPage(window.get(), QStringLiteral("Русский")));
    QTRY_COMPARE_WITH_TIMEOUT(button->toolTip(), QStringLiteral("Метеосерверы"), 10000);
    // The language was chosen on the settings page, so the meteo page has to be brought back
    // before its texts are checked. It was first opened in English, which makes this a test of
    // changing existing widgets and not of building them in Russian.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(window->contentStack()->currentWidget(), meteo->widget());
    QTRY_COMPARE_WITH_TIMEOUT(meteo->addButton()->text(), QStringLiteral("Добавить сервер"), 10000);
    QCOMPARE(meteo->backButton()->text(), QStringLiteral("Выбрать сервер"));
    // The address dialog it opens speaks Russian too.
    QString sslText;
    m_answers->handle([&sslText](QDialog *dialog) {
        auto *edit = qobject_cast<MeteoServerEditDialog *>(dialog);
        QVERIFY(edit);
        sslText = edit->sslCheck()->text();
        // The dialog is only read and then rejected, so no server may be added; the count of 0 at
        // the end confirms it. sslText would stay empty if the handler had not run.
        dialog->reject();
    });
    QTest::mouseClick(meteo->addButton(), Qt::LeftButton);
    QCOMPARE(m_answers->pending(), 0);
    QCOMPARE(sslText, QStringLiteral("Использовать ssl (защищённое соединение)"));
    QCOMPARE(meteo->serversList()->count(), 0);
}

LUMENHALL_WEBENGINE_TEST_MAIN(TestMainWindowGraphics)
#include "tst_mainwindowgraphics.moc"
