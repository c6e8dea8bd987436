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
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, text] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        for (QAction *action : menu->actions()) {
            if (action->text() == text) {
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                                  menu->actionGeometry(action).center());
                return;
            }
        }
        menu->close();
    });
    poll->start();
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

private:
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
    qint64 first = -1;
    qint64 second = -1;
    QVERIFY(m_images->addImage(first, picture(320, 240, Qt::red), QPixmap()));
    QVERIFY(m_images->addImage(second, picture(320, 240, Qt::blue), QPixmap()));
    ImageLink area;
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
    const QByteArray html = QStringLiteral("<p>one %1</p><p>two %2</p>").arg(img(first), img(second)).toUtf8();

    EditorControllerParams params;
    params.linkSelectors = {&m_web};
    auto controller = std::make_unique<EditorController>(params, QList<IExternalEditor *>(),
                                                         m_images.get(), true, nullptr, m_profile);
    controller->resize(1000, 700);
    controller->show();
    EditorWidget *editor = controller->editorWidget();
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
        if (!view) {
            dialog->reject();
            return;
        }
        index = view->currentIndex();
        areas = view->pictureWidget()->links().size();
        QTest::mousePress(view->pictureWidget(), Qt::LeftButton, {}, QPoint(150, 100));
    });
    // The picture's slide show opens the full view at it; a press on its link area closes the
    // view and opens the link, once. (Started as the page's double-click handler asks for it.)
    QTimer::singleShot(0, editor, [editor, this, second] {
        editor->onStartSlideShow(QUrl::fromLocalFile(m_images->previewPath(second)).toString());
    });
    QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(m_web.opened.size(), 1, 30000);
    QCOMPARE(index, 1);
    QCOMPARE(areas, 1);
    QCOMPARE(m_web.opened, QStringList{area.link});
    QCOMPARE(answerer.unexpectedCount(), 0);
    QTest::qWait(200);
    QCOMPARE(m_web.opened.size(), 1);
}

LUMENHALL_WEBENGINE_TEST_MAIN(TestPhotoAlbumEditor)
#include "tst_photoalbumeditor.moc"
