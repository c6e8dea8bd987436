/*
 * Tests EditorSimpleController from outside: inserting, pasting and deleting pictures, text, HTML,
 * links, QR codes, tables, lists, colours and fonts. init() gives every test its own
 * ImagesDatabase in a temporary folder, makeEditor() builds an editor on it, and cleanup() takes
 * down the global makers, then the database, then the folder. Actions are started by emitting
 * toolbar signals; handlers queued beforehand in a DialogAnswerer answer the dialogs these open,
 * and FakeHttpService serves the pictures that pasted HTML refers to. Results are read from the
 * document, from newImageIds() and from the files in storage.
 */
#include "addlinkdialog.h"
#include "dialoganswerer.h"
#include "editordocument.h"
#include "editorsimplecontroller.h"
#include "editorsimplewidget.h"
#include "browserlinkselectormaker.h"
#include "editorfontdialog.h"
#include "editortoolbar.h"
#include "fakehttpservice.h"
#include "iimageeditor.h"
#include "imageeditwidget.h"
#include "toolbarminimal.h"
#include "ilinkselector.h"
#include "imagecontroller.h"
#include "imagesdatabase.h"
#include "simplelinkselectorwidget.h"
#include "statepixmaps.h"
#include "testhome.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTextBlock>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

#include <memory>

namespace {

// Takes every web address; its tab is typed into by the tests.
class WebSelector final : public ILinkSelector
{
public:
    StatePixmaps icon() override { return StatePixmaps(); }
    QString title() override { return QStringLiteral("web"); }
    QString shortName() override { return QStringLiteral("web"); }
    ILinkSelectorWidget *createWidget(QWidget *parent) override
    {
        // typeLink() casts the tab's widget to this very type, so the two must be changed
        // together.
        return new SimpleLinkSelectorWidget(this, true, QStringLiteral("web"), parent);
    }
    bool acceptsLink(const QString &link) override
    {
        return link.startsWith(QLatin1String("http://")) || link.startsWith(QLatin1String("https://"));
    }
    bool fixLink(QString &link) override { return acceptsLink(link); }
    void openLink(const QString &, QWidget *) override {}
};

// A picture editor that hands back a red picture with one link area.
class FakeImageEditor final : public IImageEditor
{
public:
    // The size is written through this pointer, so the caller's variable must outlive each
    // setImage() call.
    explicit FakeImageEditor(QSize *given) : m_given(given) {}
    void setImage(const QImage &image) override
    {
        // The size is kept because resultImage() builds its picture from it, and reported so that
        // a test can check what size the editor was opened with.
        m_size = image.size();
        *m_given = m_size;
    }
    void setLinks(const QList<ImageLink> &) override {}
    QWidget *widget() override
    {
        if (!m_widget)
            m_widget = std::make_unique<QLabel>(QStringLiteral("drawing"));
        return m_widget.get();
    }
    QImage resultImage() override
    {
        QImage image(m_size, QImage::Format_RGB32);
        image.fill(Qt::red);
        return image;
    }
    QPixmap previewPixmap(const QSize &) override { return QPixmap::fromImage(resultImage()); }
    QList<ImageLink> links() override
    {
        ImageLink link;
        link.rect = QRect(1, 2, 30, 40);
        link.link = QStringLiteral("https://example.org/");
        return {link};
    }
private:
    QSize *m_given;
    QSize m_size;
    std::unique_ptr<QLabel> m_widget;
};

QPixmap colouredPixmap(QColor color, QSize size = QSize(40, 30))
{
    QPixmap pixmap(size);
    pixmap.fill(color);
    return pixmap;
}

QByteArray pngBytes(QColor color)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    colouredPixmap(color).toImage().save(&buffer, "PNG");
    return bytes;
}

// Counts fragments, and a fragment is a run of text with one format. Two pictures side by side
// therefore count as two only when their formats differ, as they do when their names differ.
int imageFragments(QTextDocument *document)
{
    int count = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            count += it.fragment().charFormat().isImageFormat() ? 1 : 0;
    return count;
}

// Removes the n-th picture of the text.
void deleteImage(QTextEdit *edit, int n)
{
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // The || stops at fragments that are no pictures, so n falls just for pictures. With n
            // = 1 the first picture sees 1 > 0, is skipped and leaves n = 0; the second sees 0 >
            // 0, which is false, and is deleted.
            if (!fragment.charFormat().isImageFormat() || n-- > 0)
                continue;
            QTextCursor cursor(edit->document());
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            return;
        }
}

// Answers the link dialog with a typed link.
DialogAnswerer::Handler typeLink(const QString &link)
{
    // The link is captured by value because the handler runs after typeLink() has returned.
    return [link](QDialog *dialog) {
        auto *links = qobject_cast<AddLinkDialog *>(dialog);
        // A failed check inside a handler leaves just the handler: QtTest records the failure, but
        // the test function goes on.
        QVERIFY(links);
        // Tab 0 belongs to m_web, the first selector in makeEditor(), and its createWidget()
        // returns this type, which is what makes the static_cast valid.
        auto *widget = static_cast<SimpleLinkSelectorWidget *>(links->selectorWidget(0));
        widget->linkEdit()->setText(link);
        links->accept();
    };
}

} // namespace

// Editors get plain pointers to m_images and m_web, so each editor has to be gone before cleanup()
// frees the database. The test functions hold them in locals, which end first.
class TestEditorSimpleController : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ImagesDatabase> m_images;
    WebSelector m_web;

    std::unique_ptr<EditorSimpleController> makeEditor(bool readOnly = false)
    {
        EditorSimpleControllerSettings settings;
        settings.readOnly = readOnly;
        settings.linkSelectors = {&m_web};
        auto editor = std::make_unique<EditorSimpleController>(settings, m_images.get());
        editor->resize(600, 400);
        return editor;
    }
    // True only when the lookup itself worked and found the id; a failed lookup counts as absent.
    bool exists(qint64 id)
    {
        bool found = false;
        return m_images->hasImage(id, found) && found;
    }
    // Counts plain files in the storage folder, where a stored picture takes two, itself and its
    // preview. Zero therefore means that a refused picture left nothing behind.
    int storedFiles() const
    {
        return QDir(m_images->storagePath()).entryList(QDir::Files).size();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_images = std::make_unique<ImagesDatabase>();
        m_images->open(m_dir->filePath(QStringLiteral("Images")), true);
        // The clipboard is shared by the whole process, so contents from an earlier test would
        // otherwise reach the next paste.
        QApplication::clipboard()->clear();
    }
    void cleanup()
    {
        // Both makers are global. One left registered by a test that stopped early could be called
        // later, when the locals its lambda refers to are gone.
        registerImageEditorMaker(nullptr);
        QBrows::registerBrowserLinkSelectorMaker(nullptr);
        // The database goes before its folder; the other order would delete files under an open
        // database.
        m_images.reset();
        m_dir.reset();
    }

    void deletedPictureGoesOnReset()
    {
        auto editor = makeEditor();
        editor->insertImage(colouredPixmap(Qt::red));
        editor->insertImage(colouredPixmap(Qt::green));
        const QList<qint64> ids = editor->newImageIds();
        QCOMPARE(ids.size(), 2);
        QCOMPARE(imageFragments(editor->textEdit()->document()), 2);
        deleteImage(editor->textEdit(), 0);
        // This call marks the text as stored: new pictures no longer in the text are dropped, the
        // others are kept, and the list of new ids is emptied. That is why closing the editor
        // afterwards removes nothing.
        editor->resetModified();
        QVERIFY(!exists(ids.at(0)));
        QVERIFY(exists(ids.at(1)));
        QVERIFY(editor->newImageIds().isEmpty());
        QVERIFY(!editor->isModified());
        // A stored text keeps its pictures when the editor closes.
        editor.reset();
        QVERIFY(exists(ids.at(1)));
    }

    void unstoredPictureGoesWithTheEditor()
    {
        auto editor = makeEditor();
        editor->insertImage(colouredPixmap(Qt::red));
        // value() turns an empty list into -1, so a failed insert shows up as a failed check
        // instead of an access past the list's end.
        const qint64 id = editor->newImageIds().value(0, -1);
        QVERIFY(exists(id));
        // Without a resetModified() call the picture still counts as new, and the editor's end
        // removes it from the database.
        editor.reset();
        QVERIFY(!exists(id));
    }

    void readOnlyClearRemovesNoPicture()
    {
        // A read-only editor still takes a picture through insertImage(). The flag shows in
        // clear(), which empties the text but leaves the stored picture, and in insertHtml(),
        // which adds nothing.
        auto editor = makeEditor(true);
        editor->insertImage(colouredPixmap(Qt::red));
        const qint64 id = editor->newImageIds().value(0, -1);
        QVERIFY(id != -1);
        editor->clear();
        QVERIFY(editor->textEdit()->toPlainText().isEmpty());
        QVERIFY(exists(id));
        // Read-only editors take no HTML either.
        editor->insertHtml(QStringLiteral("<b>x</b>"));
        QVERIFY(editor->textEdit()->toPlainText().isEmpty());
    }

    void pictureInFolderWithApostropheSurvives()
    {
        // Stored pictures are named by the image format, never spelled into markup.
        m_images = std::make_unique<ImagesDatabase>();
        // The folder name holds an apostrophe, angle brackets and an ampersand, which HTML treats
        // specially. If the path were put into markup unescaped, the picture could be missing from
        // the text, and resetModified() would then drop it as deleted.
        m_images->open(m_dir->filePath(QStringLiteral("it's <pictures> & more")), true);
        auto editor = makeEditor();
        editor->insertImage(colouredPixmap(Qt::blue));
        const qint64 id = editor->newImageIds().value(0, -1);
        QVERIFY(id != -1);
        editor->resetModified();
        QVERIFY(exists(id));
        EditorDocument document;
        editor->saveToDocument(document);
        QTextDocument reread;
        reread.setHtml(QString::fromUtf8(document.html));
        QCOMPARE(imageFragments(&reread), 1);
        editor.reset();
        QVERIFY(exists(id));
    }

    void refusedOrUnreadablePictureInsertsNothing()
    {
        // A database that was never opened refuses every picture.
        ImagesDatabase closed;
        EditorSimpleControllerSettings settings;
        EditorSimpleController editor(settings, &closed);
        editor.insertImage(colouredPixmap(Qt::red));
        QVERIFY(editor.newImageIds().isEmpty());
        QCOMPARE(imageFragments(editor.textEdit()->document()), 0);

        auto own = makeEditor();
        const QString notPicture = m_dir->filePath(QStringLiteral("notes.png"));
        QFile file(notPicture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("no picture at all");
        file.close();
        const QString picture = m_dir->filePath(QStringLiteral("red.png"));
        QVERIFY(colouredPixmap(Qt::red).save(picture));
        QString askedTitle;
        // Stands in for the file dialog. The unreadable file comes first, so the count of one
        // below also shows that it does not stop the file after it.
        own->setFileChooser([&](QWidget *, const QString &title, const QString &filter) {
            askedTitle = title;
            Q_UNUSED(filter);
            return QStringList{notPicture, picture};
        });
        own->onInsertImage();
        QCOMPARE(askedTitle, QStringLiteral("Select images"));
        QCOMPARE(own->newImageIds().size(), 1);
        QCOMPARE(imageFragments(own->textEdit()->document()), 1);
        QCOMPARE(storedFiles(), 2);   // one picture and its preview
    }

    void pastedTextIsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "a" << "a";
        QTest::newRow("markup stays text") << "<b>bold</b> & co" << "<b>bold</b> & co";
        // If the text were read as HTML, this row would yield an image fragment and fail the
        // test's first check.
        QTest::newRow("no local file") << "<img src=/etc/hostname>" << "<img src=/etc/hostname>";
        QTest::newRow("lines") << "one\ntwo" << "one\ntwo";
    }
    void pastedTextIsText()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        auto editor = makeEditor();
        QApplication::clipboard()->setText(text);
        editor->onPasteFromBuffer();
        QTextDocument *document = editor->textEdit()->document();
        QCOMPARE(imageFragments(document), 0);
        // A paragraph holding the text between two line breaks.
        QCOMPARE(document->toPlainText(), QStringLiteral("\n") + shown + QStringLiteral("\n"));
        // charFormat() describes the character before the cursor. Block 0 is the empty line from
        // the leading break, so the cursor goes to block 1 and then one step on, past the first
        // pasted character.
        QTextCursor bold(document);
        bold.movePosition(QTextCursor::NextBlock);
        bold.movePosition(QTextCursor::NextCharacter);
        QVERIFY(bold.charFormat().fontWeight() != QFont::Bold);
    }

    void pastedPictureIsStored()
    {
        auto editor = makeEditor();
        QApplication::clipboard()->setImage(colouredPixmap(Qt::red).toImage());
        editor->onPasteFromBuffer();
        QCOMPARE(editor->newImageIds().size(), 1);
        QCOMPARE(imageFragments(editor->textEdit()->document()), 1);
    }

    void pastedHtmlStoresRemotePictures()
    {
        FakeHttpService http;
        QVERIFY(http.listen());
        const QByteArray png = pngBytes(Qt::green);
        http.route("GET", "/pic.png", [png](const FakeHttpRequest &) {
            return FakeHttpReply::text(200, png, "image/png");
        });
        const QString local = m_dir->filePath(QStringLiteral("local.png"));
        QVERIFY(colouredPixmap(Qt::blue).save(local));
        auto editor = makeEditor();
        // setMimeData() hands the object over to the clipboard, so it is not deleted here and each
        // paste needs a new one.
        auto *mime = new QMimeData;
        mime->setHtml(QStringLiteral("<html><body><p>see <img src=\"%1\"> and <img src=\"%2\">"
                                     "<script>alert(1)</script></p></body></html>")
                          .arg(http.url(QStringLiteral("/pic.png")).toString(),
                               QUrl::fromLocalFile(local).toString()));
        QApplication::clipboard()->setMimeData(mime);
        editor->onPasteFromBuffer();
        // The web picture is copied in; another program's clipboard cannot pull a local file.
        QCOMPARE(editor->newImageIds().size(), 1);
        const qint64 id = editor->newImageIds().first();
        QVERIFY(!editor->textEdit()->toHtml().contains(QLatin1String("alert")));
        QVERIFY(editor->isModified());
        // An imported picture follows the same rule as an inserted one: once the text is marked as
        // stored, it stays when the editor closes.
        editor->resetModified();
        QVERIFY(exists(id));
        editor.reset();
        QVERIFY(exists(id));
    }

    // One row is refused by status, the other answers 200 with a body that is no image. In both
    // the text around the picture still goes in.
    void badPastedHtmlLeavesNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("unreachable") << "/missing.png" << 404;
        QTest::newRow("not a picture") << "/text" << 200;
    }
    void badPastedHtmlLeavesNothing()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        FakeHttpService http;
        QVERIFY(http.listen());
        http.route("GET", path, [status](const FakeHttpRequest &) {
            return FakeHttpReply::text(status, "no picture here", "text/plain");
        });
        auto editor = makeEditor();
        auto *mime = new QMimeData;
        mime->setHtml(QStringLiteral("<html><body><p>x<img src=\"%1\"></p></body></html>")
                          .arg(http.url(path).toString()));
        QApplication::clipboard()->setMimeData(mime);
        editor->onPasteFromBuffer();
        QVERIFY(editor->newImageIds().isEmpty());
        QCOMPARE(storedFiles(), 0);
        QVERIFY(editor->textEdit()->toPlainText().contains(QLatin1Char('x')));
    }

    void editorClosedDuringDownloadKeepsNoPicture()
    {
        FakeHttpService http;
        QVERIFY(http.listen());
        const QByteArray png = pngBytes(Qt::green);
        http.route("GET", "/slow.png", [png](const FakeHttpRequest &) {
            return FakeHttpReply::text(200, png, "image/png");
        }, 300);
        http.route("GET", "/fast.png", [png](const FakeHttpRequest &) {
            return FakeHttpReply::text(200, png, "image/png");
        });
        // The timer below deletes the editor, so no unique_ptr may own it; release() leaves that
        // one delete as the end of it.
        auto *editor = makeEditor().release();
        auto *mime = new QMimeData;
        mime->setHtml(QStringLiteral("<html><body><img src=\"%1\"><img src=\"%2\"></body></html>")
                          .arg(http.url(QStringLiteral("/fast.png")).toString(),
                               http.url(QStringLiteral("/slow.png")).toString()));
        QApplication::clipboard()->setMimeData(mime);
        QPointer<EditorSimpleController> alive(editor);
        // No events run between this line and the paste, so the timer can fire only from an event
        // loop inside onPasteFromBuffer(). The editor is thus destroyed while its own method is
        // still on the stack, and that method must not touch members afterwards.
        QTimer::singleShot(100, editor, [editor] { delete editor; });
        editor->onPasteFromBuffer();
        // The raw pointer dangles by now, but the QPointer became null with the destruction.
        // Storage is checked through m_images, since a picture fetched before the deletion must be
        // gone too.
        QVERIFY(!alive);
        QCOMPARE(storedFiles(), 0);
    }

    void unparseableHtmlInsertsNoHalf()
    {
        auto editor = makeEditor();
        auto *mime = new QMimeData;
        mime->setHtml(QString());
        QApplication::clipboard()->setMimeData(mime);
        editor->onPasteFromBuffer();
        QVERIFY(editor->textEdit()->toPlainText().isEmpty());
        QCOMPARE(storedFiles(), 0);

        // With a text beside it, the text goes in as text.
        mime = new QMimeData;
        mime->setHtml(QString());
        mime->setText(QStringLiteral("<i>t</i>"));
        QApplication::clipboard()->setMimeData(mime);
        editor->onPasteFromBuffer();
        QCOMPARE(editor->textEdit()->toPlainText(), QStringLiteral("\n<i>t</i>\n"));
        QCOMPARE(storedFiles(), 0);
    }

    void keysCopyCutAndPaste()
    {
        auto editor = makeEditor();
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        EditorSimpleWidget *edit = editor->textEdit();
        edit->setFocus();
        edit->setPlainText(QStringLiteral("hello"));
        edit->selectAll();
        QTest::keySequence(edit, QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("hello"));
        QTest::keySequence(edit, QKeySequence::Cut);
        QVERIFY(edit->toPlainText().isEmpty());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("hello"));
        QSignalSpy pasted(edit, &EditorSimpleWidget::pasteFromBuffer);
        QTest::keySequence(edit, QKeySequence::Paste);
        QCOMPARE(pasted.count(), 1);
        // The text edit's own copy is HTML, which goes in through the import.
        QCOMPARE(edit->toPlainText(), QStringLiteral("hello"));
        // The menu has the three entries, in order.
        QCOMPARE(edit->actions(), (QList<QAction *>{edit->pasteAction(), edit->copyAction(),
                                                    edit->cutAction()}));
        QCOMPARE(edit->pasteAction()->text(), QStringLiteral("Paste"));
    }

    void listActions_data()
    {
        QTest::addColumn<bool>("ordered");
        QTest::addColumn<int>("style");
        QTest::newRow("ordered is numbered") << true << int(QTextListFormat::ListDecimal);
        QTest::newRow("unordered is bulleted") << false << int(QTextListFormat::ListDisc);
    }
    void listActions()
    {
        QFETCH(bool, ordered);
        QFETCH(int, style);
        auto editor = makeEditor();
        editor->textEdit()->setPlainText(QStringLiteral("item"));
        if (ordered)
            emit editor->toolbar()->selectOrderedList();
        else
            emit editor->toolbar()->selectUnorderedList();
        QTextList *list = editor->textEdit()->textCursor().currentList();
        QVERIFY(list);
        QCOMPARE(int(list->format().style()), style);
    }

    void tableDialogGivesRowsAndColumns()
    {
        auto editor = makeEditor();
        DialogAnswerer answers;
        // The handler is set before the signal is emitted, because the emit does not return until
        // the dialog it opens has been answered.
        answers.handle([](QDialog *dialog) {
            dialog->findChild<QSpinBox *>(QStringLiteral("cols"))->setValue(3);
            dialog->findChild<QSpinBox *>(QStringLiteral("rows"))->setValue(2);
            // findChild() without a name returns the first button it finds, so the test relies on
            // that being the one that accepts.
            dialog->findChild<QPushButton *>()->click();
        });
        emit editor->toolbar()->insertTable();
        QCOMPARE(answers.unexpectedCount(), 0);
        QTextTable *table = nullptr;
        QTextDocument *document = editor->textEdit()->document();
        // Table cells hold blocks of their own, so the walk meets the table through the block of
        // its first cell and stops there.
        for (QTextBlock block = document->begin(); block.isValid() && !table; block = block.next())
            table = QTextCursor(block).currentTable();
        QVERIFY(table);
        QCOMPARE(table->rows(), 2);
        QCOMPARE(table->columns(), 3);
        QCOMPARE(table->format().border(), 1.0);
        // The cursor is after the table.
        QVERIFY(!editor->textEdit()->textCursor().currentTable());

        // Cancelled: nothing more.
        answers.handle([](QDialog *dialog) { dialog->reject(); });
        const QString before = editor->textEdit()->toHtml();
        emit editor->toolbar()->insertTable();
        QCOMPARE(editor->textEdit()->toHtml(), before);
    }

    void linkIsInsertedAsAnchor()
    {
        auto editor = makeEditor();
        DialogAnswerer answers;
        answers.handle(typeLink(QStringLiteral("https://example.org/Path?Q=1")));
        emit editor->toolbar()->addUrl();
        QCOMPARE(answers.unexpectedCount(), 0);
        QVERIFY(editor->textEdit()->toHtml().contains(
            QLatin1String("href=\"https://example.org/Path?Q=1\"")));
        // A space on each side keeps the link apart from neighbouring text. The next check shows
        // that text typed afterwards is not part of the anchor.
        QCOMPARE(editor->textEdit()->toPlainText(), QStringLiteral(" https://example.org/Path?Q=1 "));
        QVERIFY(!editor->textEdit()->currentCharFormat().isAnchor());
    }

    void qrCodeKeepsTheLinksCase()
    {
        const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        if (zbar.isEmpty())
            QSKIP("zbarimg (zbar-tools) is not installed");
        const QString link = QStringLiteral("https://Example.org/CamelCase/Path?Key=VaLuE");
        auto editor = makeEditor();
        DialogAnswerer answers;
        int minimum = 0;
        // Two dialogs follow each other, so two handlers are queued in that order: the link first,
        // then the size. minimum is carried out by reference and checked after the signal has
        // returned.
        answers.handle(typeLink(link)).handle([&minimum](QDialog *dialog) {
            auto *input = qobject_cast<QInputDialog *>(dialog);
            QVERIFY(input);
            QCOMPARE(input->windowTitle(), QStringLiteral("Qr code size"));
            QCOMPARE(input->intValue(), 1920);
            minimum = input->intMinimum();
            input->setIntValue(330);
            input->accept();
        });
        emit editor->toolbar()->insertQrCode();
        QCOMPARE(answers.unexpectedCount(), 0);
        // The smallest QR code has 21 by 21 modules, so a smaller picture could not give each
        // module a pixel.
        QVERIFY(minimum >= 21);
        QCOMPARE(editor->newImageIds().size(), 1);
        QImage code(m_images->imagePath(editor->newImageIds().first()));
        QCOMPARE(code.size(), QSize(330, 330));
        // The scanner wants a quiet zone round the code.
        QImage framed(410, 410, QImage::Format_RGB32);
        framed.fill(Qt::white);
        // White on each side: 40 + 330 + 40 = 410. The temporary painter is destroyed at the end
        // of this statement, so painting is finished before save() runs.
        QPainter(&framed).drawImage(40, 40, code);
        const QString file = m_dir->filePath(QStringLiteral("code.png"));
        QVERIFY(framed.save(file));
        QProcess scan;
        scan.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), file});
        QVERIFY(scan.waitForFinished(30000));
        // trimmed() takes off the line end printed after the data. A link whose letters changed
        // case on the way into the code would differ here.
        QCOMPARE(QString::fromUtf8(scan.readAllStandardOutput()).trimmed(), link);
    }

    // Rejecting the size dialog does not call off the code; it is stored at 1920 by 1920.
    void qrCodeSizeCancelledIsFullSize()
    {
        auto editor = makeEditor();
        DialogAnswerer answers;
        answers.handle(typeLink(QStringLiteral("https://example.org/")))
            .handle([](QDialog *dialog) { dialog->reject(); });
        emit editor->toolbar()->insertQrCode();
        QCOMPARE(editor->newImageIds().size(), 1);
        QCOMPARE(QImage(m_images->imagePath(editor->newImageIds().first())).size(),
                 QSize(1920, 1920));
    }

    void tooLongLinkMakesNoQrCode()
    {
        auto editor = makeEditor();
        DialogAnswerer answers;
        // 20 characters of address plus 4000 letters make 4020 bytes, above the 2953 that the
        // largest QR code can hold, so encoding has to fail.
        answers.handle(typeLink(QStringLiteral("https://example.org/") + QString(4000, 'a')));
        emit editor->toolbar()->insertQrCode();
        QCOMPARE(answers.unexpectedCount(), 0);   // no size asked
        QVERIFY(editor->newImageIds().isEmpty());
        QCOMPARE(storedFiles(), 0);
        QVERIFY(editor->textEdit()->toPlainText().isEmpty());
    }

    void newPictureNeedsTheImageEditor()
    {
        {
            auto editor = makeEditor();
            QVERIFY(!editor->toolbar()->newImageAction()->isEnabled());
        }
        QSize given;
        registerImageEditorMaker([&given](const ImageEditorParams &, QObject *) {
            return new FakeImageEditor(&given);
        });
        auto editor = makeEditor();
        QVERIFY(editor->toolbar()->newImageAction()->isEnabled());
        DialogAnswerer answers;
        answers.handle([](QDialog *dialog) {
            QVERIFY(dialog->property("styleExDialog").toBool());
            dialog->findChild<QPushButton *>()->click();
        });
        emit editor->toolbar()->insertNewImage();
        QCOMPARE(answers.unexpectedCount(), 0);
        QCOMPARE(given, QSize(640, 480));
        QCOMPARE(editor->newImageIds().size(), 1);
        const qint64 id = editor->newImageIds().first();
        QCOMPARE(imageFragments(editor->textEdit()->document()), 1);
        // The area made by FakeImageEditor::links() must come back from the database with the same
        // rectangle and address, which covers both the writing and the decoding of the attribute.
        QByteArray links;
        QVERIFY(m_images->getImageAttr(id, ImagesDatabase::linksAttribute, links));
        const QList<ImageLink> areas = imageLinksFromData(links);
        QCOMPARE(areas.size(), 1);
        QCOMPARE(areas.first().link, QStringLiteral("https://example.org/"));
        QCOMPARE(areas.first().rect, QRect(1, 2, 30, 40));
    }

    // The quotes panel's editor with the real image editor: a line drawn and "Ok" store it.
    void newPictureInTheImageEditor()
    {
        ImageController::registerMaker();
        auto editor = makeEditor();
        QVERIFY(editor->toolbar()->newImageAction()->isEnabled());
        DialogAnswerer answers;
        answers.handle([](QDialog *dialog) {
            auto *canvas = dialog->findChild<ImageEditWidget *>();
            QVERIFY(canvas);
            auto *toolBar = dialog->findChild<ToolbarMinimal *>();
            // Clicks the buttons one by one until the line tool is current, so the test does not
            // rely on their order or captions. The class name is wrapped in a QByteArray because
            // == on two char pointers would compare addresses.
            for (QPushButton *button : toolBar->findChildren<QPushButton *>()) {
                button->click();
                if (QByteArray(toolBar->currentTool()->metaObject()->className()) == "ToolLine")
                    break;
            }
            // A horizontal stroke at y = 100 from x = 10 to x = 630, with a stop on the way so
            // that the tool sees a drag and not just its two ends.
            QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(10, 100));
            QTest::mouseMove(canvas, QPoint(300, 100));
            QTest::mouseMove(canvas, QPoint(630, 100));
            QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(630, 100));
            for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                if (button->text() == QStringLiteral("Ok"))
                    button->click();
            }
        });
        emit editor->toolbar()->insertNewImage();
        registerImageEditorMaker(nullptr);
        QCOMPARE(answers.unexpectedCount(), 0);
        QCOMPARE(editor->newImageIds().size(), 1);
        const QImage stored(m_images->imagePath(editor->newImageIds().first()));
        QCOMPARE(stored.size(), QSize(640, 480));
        // Both samples lie at x = 320. At y = 100 the stroke must have left a dark pixel; at y =
        // 300 the untouched background must still be light.
        QVERIFY(qGray(stored.pixel(320, 100)) < 100);
        QVERIFY(qGray(stored.pixel(320, 300)) > 200);
        QCOMPARE(imageFragments(editor->textEdit()->document()), 1);
    }

    void colourDialogsColourTheText_data()
    {
        QTest::addColumn<bool>("background");
        QTest::newRow("text") << false;
        QTest::newRow("background") << true;
    }
    void colourDialogsColourTheText()
    {
        QFETCH(bool, background);
        auto editor = makeEditor();
        DialogAnswerer answers;
        QString title;
        answers.handle([&title](QDialog *dialog) {
            auto *colours = qobject_cast<QColorDialog *>(dialog);
            QVERIFY(colours);
            title = colours->windowTitle();
            QVERIFY(colours->testOption(QColorDialog::ShowAlphaChannel));
            colours->setCurrentColor(QColor(10, 20, 30));
            colours->accept();
        });
        if (background)
            emit editor->toolbar()->setTextBGColor();
        else
            emit editor->toolbar()->setTextColor();
        QCOMPARE(answers.unexpectedCount(), 0);
        QCOMPARE(title, QStringLiteral("Select text color"));
        const QTextCharFormat format = editor->textEdit()->currentCharFormat();
        QCOMPARE(background ? format.background().color() : format.foreground().color(),
                 QColor(10, 20, 30));

        // Cancelled: the colour stays.
        answers.handle([](QDialog *dialog) { dialog->reject(); });
        // Both rows cancel the text colour dialog, so the background row checks that a foreground
        // it did not set stays as it was.
        emit editor->toolbar()->setTextColor();
        QCOMPARE(editor->textEdit()->currentCharFormat().foreground().color(),
                 format.foreground().color());
    }

    void fontDialogSetsFamilyAndSize()
    {
        auto editor = makeEditor();
        DialogAnswerer answers;
        QString family;
        int size = 0;
        // Accepts the dialog unchanged and notes what it showed, so the test needs no particular
        // font on the machine.
        answers.handle([&](QDialog *dialog) {
            auto *fonts = qobject_cast<EditorFontDialog *>(dialog);
            QVERIFY(fonts);
            family = fonts->family();
            size = fonts->pointSize();
            fonts->accept();
        });
        emit editor->toolbar()->setFontStyle();
        QCOMPARE(answers.unexpectedCount(), 0);
        QVERIFY(!family.isEmpty());
        const QTextCharFormat format = editor->textEdit()->currentCharFormat();
        QCOMPARE(format.fontFamily(), family);
        if (size > 0)
            QCOMPARE(int(format.fontPointSize()), size);
    }

    void registeredBrowserSelectorIsAppended()
    {
        {
            auto editor = makeEditor();
            QCOMPARE(editor->settings().linkSelectors, QList<ILinkSelector *>{&m_web});
        }
        QString icon;
        // The maker has to be registered before the editor is built, since that is when it is
        // called. Its result joins the selectors from the settings, after m_web.
        QBrows::registerBrowserLinkSelectorMaker(
            [&icon](const QString &iconPath, const QBrows::BrowserParams &,
                    const QList<IWebSearchEngine *> &, QObject *parent) -> ILinkSelector * {
                icon = iconPath;
                auto *selector = new WebSelector;
                // The parent passed in is the editor, as checked below, so Qt deletes this
                // selector along with it, while m_web stays with the test object.
                selector->setParent(parent);
                return selector;
            });
        auto editor = makeEditor();
        // Taken down at once, because the lambda refers to the local icon and must not be called
        // after this function ends.
        QBrows::registerBrowserLinkSelectorMaker(nullptr);
        QCOMPARE(editor->settings().linkSelectors.size(), 2);
        QCOMPARE(editor->settings().linkSelectors.first(), static_cast<ILinkSelector *>(&m_web));
        QCOMPARE(editor->settings().linkSelectors.last()->parent(), editor.get());
        QCOMPARE(icon, QStringLiteral(":/editor/url.png"));
    }

    void insertHtmlWithParseStoresPictures()
    {
        FakeHttpService http;
        QVERIFY(http.listen());
        const QByteArray png = pngBytes(Qt::green);
        http.route("GET", "/pic.png", [png](const FakeHttpRequest &) {
            return FakeHttpReply::text(200, png, "image/png");
        });
        auto editor = makeEditor();
        // A full HTML document goes through the import, and its picture is downloaded and stored
        // before the call returns.
        editor->insertHtmlWithParse(
            QStringLiteral("<html><body><p>x<img src=\"%1\"></p></body></html>")
                .arg(http.url(QStringLiteral("/pic.png")).toString()));
        QCOMPARE(editor->newImageIds().size(), 1);
        QCOMPARE(imageFragments(editor->textEdit()->document()), 1);
        QCOMPARE(editor->stack()->currentWidget(), static_cast<QWidget *>(editor->textEdit()));
        // A bare fragment goes in with its markup read by the text edit.
        editor->clear();
        editor->insertHtmlWithParse(QStringLiteral("just <b>text</b>"));
        QCOMPARE(editor->textEdit()->toPlainText(), QStringLiteral("just text"));
        QVERIFY(editor->newImageIds().isEmpty());
    }

    void savedDocumentIsTheTextsHtml()
    {
        auto editor = makeEditor();
        editor->insertHtml(QStringLiteral("<p>caf\u00e9 <b>x</b></p>"));
        QVERIFY(editor->isModified());
        EditorDocument document;
        editor->saveToDocument(document);
        QCOMPARE(document.html, editor->textEdit()->toHtml().toUtf8());
        // The saved bytes are UTF-8 and the letter is not turned into an entity: U+00E9 becomes
        // the two bytes C3 A9.
        QVERIFY(document.html.contains("caf\xc3\xa9"));
        editor->clear();
        QVERIFY(!editor->isModified());
        QVERIFY(editor->textEdit()->toPlainText().isEmpty());
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included below it, or its
// meta-object code would be missing at link time.
LUMENHALL_TEST_MAIN(TestEditorSimpleController)

#include "tst_editorsimplecontroller.moc"
