/*
 * Runs a real editor page holding two database pictures and checks that the slide show and the
 * album open on the right ones. Each test stores the pictures, loads HTML that points at their
 * preview files and waits until the page is ready. It then queues a handler for the dialog to come
 * before it triggers that dialog, and compares what the handler noted down. The image database,
 * the web profile and the recording link selector are shared by the tests, so what one run leaves
 * in them is still there for the next.
 */
#include "dialoganswerer.h"
#include "editorcontroller.h"
#include "editordocument.h"
#include "editortoolbar.h"
#include "editorwidget.h"
#include "editorwidgetpage.h"
#include "iconchangingbutton.h"
#include "ilinkselector.h"
#include "imageviewwidget.h"
#include "imagelink.h"
#include "imagesdatabase.h"
#include "jsexecscript.h"
#include "jsqtbridge.h"
#include "photoalbumviewer.h"
#include "photoslist.h"
#include "photoviewfull.h"
#include "photowithtitlewidget.h"
#include "simplelinkselectorwidget.h"
#include "webenginetestmain.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>

namespace {

// Takes "https:" links and remembers what it opened.
class RecordingWebSelector final : public ILinkSelector
{
public:
    StatePixmaps icon() override { return StatePixmaps(); }
    QString title() override { return QStringLiteral("Web"); }
    QString shortName() override { return QStringLiteral("web"); }
    ILinkSelectorWidget *createWidget(QWidget *parent) override
    {
        return new SimpleLinkSelectorWidget(this, true, QStringLiteral("web"), parent);
    }
    bool acceptsLink(const QString &link) override
    {
        return link.startsWith(QLatin1String("https://"));
    }
    bool fixLink(QString &) override { return false; }
    // Appends instead of overwriting, so a link opened twice shows up as two entries; the size
    // checks in the tests rest on this.
    void openLink(const QString &link, QWidget *) override { opened << link; }

    QStringList opened;
};

QPixmap picture(int width, int height, const QColor &colour)
{
    QPixmap pixmap(width, height);
    pixmap.fill(colour);
    return pixmap;
}

// Clicks the menu entry once the menu is up.
void chooseFromNextMenu(const QString &text)
{
    // Has to be called before the click that opens the menu: if the menu runs its own event loop
    // inside that click, the caller gets no further turn, but this timer still fires there.
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, text] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        // Stopped before the click, because the chosen entry may open a dialog with its own event
        // loop, where the timer would fire again. deleteLater keeps the timer and the captured
        // text alive until this call has returned.
        poll->stop();
        poll->deleteLater();
        for (QAction *action : menu->actions()) {
            if (action->text() == text) {
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                                  menu->actionGeometry(action).center());
                return;
            }
        }
        // No entry has the wanted text: closing the menu lets a caller blocked on it go on, and
        // the test then fails at its own checks.
        menu->close();
    });
    poll->start();
}

// Two presses and releases close in time and place: the web engine counts clicks itself from
// the events' time stamps, which QTest's own clicks keep a double-click interval apart.
void doubleClick(QWidget *target, const QPoint &at)
{
    // Static, so time keeps rising from call to call. The first call sends 1010020, 1010040,
    // 1010060 and 1010080: its presses are 40 ms apart, while the next call starts 10 seconds
    // later and cannot merge with it into a longer click series.
    static ulong timestamp = 1000000;
    timestamp += 10000;
    const QPoint global = target->mapToGlobal(at);
    for (int click = 0; click < 2; ++click) {
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        press.setTimestamp(timestamp += 20);
        QApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        release.setTimestamp(timestamp += 20);
        QApplication::sendEvent(target, &release);
    }
}

} // namespace

// The document's pictures in the album views, from the real editor page and its menu.
class TestPhotoAlbumEditor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void slideshowFromTheMenuAndFromAPicture();
    void doubleClickOnAPictureOpensTheViewAtIt_data();
    void doubleClickOnAPictureOpensTheViewAtIt();

private:
    // Declared before the database, so it is destroyed after it and the directory stays on disk as
    // long as the database object lives.
    QTemporaryDir m_dir;
    QWebEngineProfile *m_profile = nullptr;
    std::unique_ptr<ImagesDatabase> m_images;
    RecordingWebSelector m_web;
};

void TestPhotoAlbumEditor::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_profile = new QWebEngineProfile(this);
    m_images = std::make_unique<ImagesDatabase>();
    m_images->open(m_dir.filePath("images"), true);
    // As the shell does at start-up, before any editor is built.
    PhotoAlbums::registerPhotoAlbumViewer();
}

void TestPhotoAlbumEditor::cleanupTestCase()
{
    PhotoAlbums::setPhotoAlbumViewerMaker(nullptr);
}

void TestPhotoAlbumEditor::slideshowFromTheMenuAndFromAPicture()
{
    // addImage writes the new id through its first argument; the paths, the attribute and the
    // expected tile ids are all built from it.
    qint64 first = -1;
    qint64 second = -1;
    QVERIFY(m_images->addImage(first, picture(320, 240, Qt::red), QPixmap()));
    QVERIFY(m_images->addImage(second, picture(320, 240, Qt::blue), QPixmap()));
    ImageLink area;
    // Covers x from 100 to 219 and y from 80 to 139, so the later press at (150, 100) falls
    // inside.
    area.rect = QRect(100, 80, 120, 60);
    area.link = QStringLiteral("https://example.org/from-the-picture");
    area.title = QStringLiteral("To the example");
    QVERIFY(m_images->setImageAttr(second, ImagesDatabase::linksAttribute,
                                   imageLinksToData({area})));
    const auto img = [this](qint64 id) {
        return QStringLiteral("<img src=\"%1\" data-local-id=\"%2\">")
            .arg(QUrl::fromLocalFile(m_images->previewPath(id)).toString())
            .arg(id);
    };
    // The two-argument form of arg() fills both places in one pass, so a percent sign within the
    // first inserted tag is not taken for a placeholder.
    const QByteArray html = QStringLiteral("<p>one %1</p><p>two %2</p>").arg(img(first), img(second)).toUtf8();

    EditorControllerParams params;
    params.linkSelectors = {&m_web};
    auto controller = std::make_unique<EditorController>(params, QList<IExternalEditor *>(),
                                                         m_images.get(), true, nullptr, m_profile);
    controller->resize(1000, 700);
    controller->show();
    EditorWidget *editor = controller->editorWidget();
    // The spy must exist before the document is loaded, or a signal sent early would be missed and
    // the wait below would run out.
    QSignalSpy data(editor->editorPage()->bridge(), &JSQtBridge::dataReady);
    controller->loadDocument(EditorDocument(html));
    QTRY_VERIFY_WITH_TIMEOUT(!data.isEmpty() && editor->isReady(), 60000);

    // "Document slideshow" is in the system menu and opens the album with a tile per picture.
    QStringList entries;
    for (QAction *action : controller->toolbar()->systemMenuActions())
        entries << action->text();
    QVERIFY2(entries.contains(QStringLiteral("Document slideshow")), qPrintable(entries.join(", ")));
    DialogAnswerer answerer;
    QString albumTitle;
    QStringList tileIds;
    // The handler writes to locals by reference, so they may be read only after pending() has
    // dropped to 0. It rejects the album, which would otherwise stay open.
    answerer.handle([&](QDialog *dialog) {
        albumTitle = dialog->windowTitle();
        if (auto *list = dialog->findChild<PhotoAlbums::PhotosList *>()) {
            for (PhotoAlbums::PhotoWithTitleWidget *tile : list->tiles())
                tileIds << tile->photoId();
        }
        dialog->reject();
    });
    chooseFromNextMenu(QStringLiteral("Document slideshow"));
    QTest::mouseClick(controller->toolbar()->systemMenuButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 30000);
    QCOMPARE(albumTitle, QStringLiteral("Document photo album"));
    QCOMPARE(tileIds, (QStringList{QString::number(first), QString::number(second)}));

    int index = -1;
    int areas = -1;
    answerer.handle([&](QDialog *dialog) {
        auto *view = qobject_cast<PhotoAlbums::PhotoViewFull *>(dialog);
        // Some other dialog is closed, leaving index at -1, so the test fails on the comparison
        // instead of hanging.
        if (!view) {
            dialog->reject();
            return;
        }
        index = view->currentIndex();
        areas = view->pictureWidget()->links().size();
        QTest::mousePress(view->pictureWidget(), Qt::LeftButton, {}, QPoint(150, 100));
    });
    // The picture's slide show opens the full view at it; a press on its link area closes the
    // view and opens the link, once. (The page's own double-click is tried in the next test.)
    QTimer::singleShot(0, editor, [editor, this, second] {
        // Started from the event loop, so the wait below is already running if this call does not
        // return until the view is closed. With the editor as context, the call is dropped if the
        // editor is gone by then.
        editor->onStartSlideShow(QUrl::fromLocalFile(m_images->previewPath(second)).toString());
    });
    QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(m_web.opened.size(), 1, 30000);
    QCOMPARE(index, 1);
    QCOMPARE(areas, 1);
    QCOMPARE(m_web.opened, QStringList{area.link});
    QCOMPARE(answerer.unexpectedCount(), 0);
    // Leaves time for a late second opening, which the wait for size 1 above would not have
    // noticed.
    QTest::qWait(200);
    QCOMPARE(m_web.opened.size(), 1);
}

void TestPhotoAlbumEditor::doubleClickOnAPictureOpensTheViewAtIt_data()
{
    // "mouse" picks real mouse events or a scripted event, "which" is the picture's zero-based
    // place in the document, and "events" counts the scripted events; the mouse rows do not use
    // it.
    QTest::addColumn<bool>("mouse");
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("events");
    QTest::newRow("mouse on the second") << true << 1 << 1;
    QTest::newRow("mouse on the first") << true << 0 << 1;
    QTest::newRow("page event on the second") << false << 1 << 1;
    // The second request comes while the first one reads the page: one view opens.
    QTest::newRow("two page events on the first") << false << 0 << 2;
}

// The page's own double-click handler asks for the slide show through the web channel; the
// full view must open at once at that picture, and the page go on answering.
void TestPhotoAlbumEditor::doubleClickOnAPictureOpensTheViewAtIt()
{
    QFETCH(bool, mouse);
    QFETCH(int, which);
    QFETCH(int, events);
    qint64 ids[2] = {-1, -1};
    QVERIFY(m_images->addImage(ids[0], picture(320, 240, Qt::darkGreen), QPixmap()));
    QVERIFY(m_images->addImage(ids[1], picture(320, 240, Qt::darkYellow), QPixmap()));
    ImageLink area;
    area.rect = QRect(100, 80, 120, 60);
    area.link = QStringLiteral("https://example.org/double-clicked");
    // Only the second picture gets a link area, so the number of areas seen in the view also tells
    // the two pictures apart.
    QVERIFY(m_images->setImageAttr(ids[1], ImagesDatabase::linksAttribute,
                                   imageLinksToData({area})));
    const auto img = [this](qint64 id) {
        return QStringLiteral("<img src=\"%1\">")
            .arg(QUrl::fromLocalFile(m_images->previewPath(id)).toString());
    };
    const QByteArray html =
        QStringLiteral("<p>one %1</p><p>two %2</p>").arg(img(ids[0]), img(ids[1])).toUtf8();

    EditorControllerParams params;
    params.linkSelectors = {&m_web};
    auto controller = std::make_unique<EditorController>(params, QList<IExternalEditor *>(),
                                                         m_images.get(), true, nullptr, m_profile);
    controller->resize(1000, 700);
    controller->show();
    QVERIFY(QTest::qWaitForWindowExposed(controller.get()));
    EditorWidget *editor = controller->editorWidget();
    QSignalSpy data(editor->editorPage()->bridge(), &JSQtBridge::dataReady);
    controller->loadDocument(EditorDocument(html));
    QTRY_VERIFY_WITH_TIMEOUT(!data.isEmpty() && editor->isReady(), 60000);
    // Wait for the pictures to be laid out, then find the chosen one's middle in the view.
    const QString pictureScript =
        QStringLiteral("editor.document.find('img').getItem(%1).$").arg(which);
    JsExecScript page;
    QVariantList middle;
    // The script gives null until the picture is loaded and has a width; that turns into an empty
    // list and the wait tries again. The picture's box is relative to the editing frame, so the
    // frame's offset is added: frame top 120, picture top 40 and height 240 give 120 + 40 + 120 =
    // 280.
    QTRY_VERIFY_WITH_TIMEOUT(
        (middle = page.exec(editor->editorPage(),
                            QStringLiteral("(function () { var i = %1; if (!i.complete || !i.width)"
                                           " return null; var f = editor.window.getFrame().$"
                                           ".getBoundingClientRect(); var b = i"
                                           ".getBoundingClientRect(); return [f.left + b.left +"
                                           " b.width / 2, f.top + b.top + b.height / 2]; })()")
                                .arg(pictureScript),
                            true)
                      .toList())
                .size() == 2,
        30000);

    DialogAnswerer answerer;
    int index = -1;
    int areas = -1;
    bool pageAnswersMeanwhile = false;
    // The selector still holds links from the earlier test and rows.
    m_web.opened.clear();
    answerer.handle([&](QDialog *dialog) {
        auto *view = qobject_cast<PhotoAlbums::PhotoViewFull *>(dialog);
        if (!view) {
            dialog->reject();
            return;
        }
        index = view->currentIndex();
        areas = view->pictureWidget()->links().size();
        JsExecScript reader;
        // Reads from the page while the view is still open. A page held up by the slide show
        // request could not return 42, and a failed read converts to 0.
        pageAnswersMeanwhile = reader.exec(editor->editorPage(), "6 * 7", true).toInt() == 42;
        if (areas > 0)
            QTest::mousePress(view->pictureWidget(), Qt::LeftButton, {}, QPoint(150, 100));
        else
            dialog->reject();
    });
    QElapsedTimer opened;
    opened.start();
    if (mouse) {
        // The web view hands its input to an inner widget, its focus proxy; mouse events sent to
        // the view itself would not reach the page.
        QWidget *target = editor->editView()->focusProxy();
        QVERIFY(target);
        doubleClick(target, QPoint(middle.at(0).toInt(), middle.at(1).toInt()));
    } else {
        const QString dispatch =
            pictureScript + ".dispatchEvent(new MouseEvent('dblclick', {bubbles: true}));";
        // Repeating the text puts both events into one script run, so the second follows the first
        // with nothing in between.
        editor->editorPage()->runJavaScript(dispatch.repeated(events));
    }
    // Far below the page's read time-out: the slide show does not wait on the page.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 20000);
    QVERIFY2(opened.elapsed() < EditorWidget::defaultReadTimeoutMsecs / 2,
             qPrintable(QString::number(opened.elapsed())));
    QCOMPARE(index, which);
    QVERIFY(pageAnswersMeanwhile);
    QCOMPARE(answerer.unexpectedCount(), 0);
    if (which == 1) {
        QCOMPARE(areas, 1);
        // Waits again, since the link may be opened only after the handler has finished.
        QTRY_COMPARE_WITH_TIMEOUT(m_web.opened, QStringList{area.link}, 10000);
    } else {
        QCOMPARE(areas, 0);
        QVERIFY(m_web.opened.isEmpty());
    }
    // The page goes on answering reads afterwards, and the link was opened only once.
    QByteArray after;
    // This read is a full round trip through the page, so the counts checked after it also cover
    // what arrived in the meantime.
    QVERIFY2(editor->bodyHtml(after), qPrintable(editor->lastError()));
    QVERIFY(after.contains("two"));
    QCOMPARE(m_web.opened.size(), which == 1 ? 1 : 0);
    QCOMPARE(answerer.unexpectedCount(), 0);
    // The slide show came in place of the component's image properties dialog.
    JsExecScript dialogs;
    QCOMPARE(dialogs.exec(editor->editorPage(),
                          "CKEDITOR.dialog.getCurrent() ? 'open' : 'none'", true).toString(),
             QStringLiteral("none"));
}

// The moc file included below is needed because the class with Q_OBJECT is defined in this source
// file, not in a header.
LUMENHALL_WEBENGINE_TEST_MAIN(TestPhotoAlbumEditor)
#include "tst_photoalbumeditor.moc"
