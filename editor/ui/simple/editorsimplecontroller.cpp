/*
 * Connects a toolbar to a text edit and keeps the pictures database in step with the text. Toolbar
 * signals reach slots that edit through a text cursor, while pasted or inserted HTML first passes
 * through importHtml, which stores its pictures. Ids of pictures added on the way collect in
 * m_newImageIds until dropOrphanImages compares them with the text and removes those no longer
 * shown. After saveToDocument the owner must call resetModified, or the destructor removes the new
 * pictures of the saved text too. The database is not owned and has to outlive the editor.
 */
#include "editorsimplecontroller.h"

#include "addlinkdialog.h"
#include "benchmark.h"
#include "browserlinkselectormaker.h"
#include "editordocument.h"
#include "editorfontdialog.h"
#include "editorsimplewidget.h"
#include "editortoolbar.h"
#include "editortranslator.h"
#include "htmlimport.h"
#include "iimageeditor.h"
#include "imagelink.h"
#include "imagesdatabase.h"
#include "qrcodetoimage.h"
#include "zadeauth.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDebug>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QMimeData>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Looks up a text in this class's translation context. Functions with a local variable or
// parameter called text hide this helper and cannot call it by that name.
QString text(const char *source)
{
    return EditorTranslator::text("EditorSimpleController", source);
}

// Plain text as HTML that shows exactly that text: nothing in it becomes markup or names a
// file to load.
QString plainTextAsHtml(const QString &plain)
{
    // Escaping comes first, since it would otherwise turn the added <br> tags into visible text.
    QString escaped = plain.toHtmlEscaped();
    // The pair is replaced before the single '\r', so a Windows line end gives one break and not
    // two: "a<b\r\nc" ends up as "<p>a&lt;b<br>c</p>".
    escaped.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    escaped.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    escaped.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return QStringLiteral("<p>") + escaped + QStringLiteral("</p>");
}

QString imageFilesFilter()
{
    // With the formats png and jpg the result is "All images( *.png *.jpg )", the form the Qt file
    // dialog expects: a label, then patterns in brackets separated by spaces.
    QString filter = QStringLiteral("All images( ");
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        filter += QStringLiteral("*.") + QString::fromLatin1(format) + QLatin1Char(' ');
    return filter + QLatin1Char(')');
}

} // namespace

// Works on its own copy of the settings, so the changes made to them below do not reach the
// caller's object.
EditorSimpleController::EditorSimpleController(const EditorSimpleControllerSettings &settings,
                                               ImagesDatabase *images, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_images(images)
{
    // The toolbar stands above the text: one row, not a column across the page.
    m_settings.toolbarSettings.orientation = Qt::Horizontal;
    // The maker may return null, and only a real selector joins the list that the link dialogs are
    // given later.
    if (ILinkSelector *browser = QBrows::makeBrowserLinkSelector(
            QStringLiteral(":/editor/url.png"), m_settings.browserParams,
            m_settings.browserCustomPages, this))
        m_settings.linkSelectors.append(browser);

    // The stack shows either the busy picture or the text edit, and showBusy switches between
    // them. The text edit is the page shown at the start.
    m_stack = new QStackedWidget(this);
    m_busyLabel = new QLabel(m_stack);
    m_busyLabel->setAlignment(Qt::AlignCenter);
    m_busyMovie = new QMovie(QStringLiteral(":/editor/loading.gif"), QByteArray(), m_busyLabel);
    m_busyLabel->setMovie(m_busyMovie);
    m_textEdit = new EditorSimpleWidget(m_stack);
    m_stack->addWidget(m_busyLabel);
    m_stack->addWidget(m_textEdit);
    m_stack->setCurrentWidget(m_textEdit);
    // The toolbar is built from the settings, so the orientation has to be set before this line.
    m_toolbar = new EditorToolbar(m_settings.toolbarSettings, this);
    // Drawing a picture needs the image editor; without it the action stays off.
    if (QAction *newImage = m_toolbar->newImageAction())
        newImage->setEnabled(canMakeImageEditor());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_stack, 1);

    connect(m_toolbar, &EditorToolbar::addImagesFromFS, this, &EditorSimpleController::onInsertImage);
    connect(m_toolbar, &EditorToolbar::addUrl, this, &EditorSimpleController::onAddUrl);
    connect(m_toolbar, &EditorToolbar::makeBold, this, &EditorSimpleController::onMakeBold);
    connect(m_toolbar, &EditorToolbar::makeItalic, this, &EditorSimpleController::onMakeItalic);
    connect(m_toolbar, &EditorToolbar::makeUnderline, this,
            &EditorSimpleController::onMakeUnderline);
    connect(m_toolbar, &EditorToolbar::undo, m_textEdit, &QTextEdit::undo);
    connect(m_toolbar, &EditorToolbar::redo, m_textEdit, &QTextEdit::redo);
    connect(m_toolbar, &EditorToolbar::insertQrCode, this, &EditorSimpleController::onInsertQrCode);
    connect(m_toolbar, &EditorToolbar::insertNewImage, this,
            &EditorSimpleController::onInsertNewImage);
    connect(m_toolbar, &EditorToolbar::selectOrderedList, this,
            &EditorSimpleController::onInsertOrderedList);
    connect(m_toolbar, &EditorToolbar::selectUnorderedList, this,
            &EditorSimpleController::onInsertUnorderedList);
    connect(m_toolbar, &EditorToolbar::insertTable, this, &EditorSimpleController::onInsertTable);
    connect(m_toolbar, &EditorToolbar::setAlignment, this, &EditorSimpleController::onSetAlignment);
    connect(m_toolbar, &EditorToolbar::setTextColor, this, &EditorSimpleController::onSetTextColor);
    connect(m_toolbar, &EditorToolbar::setTextBGColor, this,
            &EditorSimpleController::onSetTextBGColor);
    connect(m_toolbar, &EditorToolbar::setFontStyle, this, &EditorSimpleController::onSetFontStyle);

    connect(m_textEdit, &QTextEdit::undoAvailable, this, &EditorSimpleController::undoEnable);
    // Any change of the text counts, whether or not the text edit recorded an undo step for it.
    connect(m_textEdit->document(), &QTextDocument::contentsChanged, this,
            [this] { m_modified = true; });
    connect(m_textEdit, &QTextEdit::redoAvailable, this, &EditorSimpleController::redoEnable);
    connect(m_textEdit, &QTextEdit::currentCharFormatChanged, this,
            &EditorSimpleController::checkCurrentCharFormat);
    connect(m_textEdit, &EditorSimpleWidget::getImage, this, &EditorSimpleController::onInsertImage);
    connect(m_textEdit, &EditorSimpleWidget::pasteFromBuffer, this,
            &EditorSimpleController::onPasteFromBuffer);
}

EditorSimpleController::~EditorSimpleController()
{
    // Pictures of a text that was never stored go with it.
    m_textEdit->blockSignals(true);
    m_textEdit->clear();
    // The text is empty by now, so every id still in m_newImageIds counts as an orphan. Ids from
    // before the last resetModified are no longer listed, and their pictures stay.
    dropOrphanImages();
    m_modified = false;
}

void EditorSimpleController::saveToDocument(EditorDocument &document)
{
    // Only copies the text out. The modified flag and the list of new pictures stay as they are
    // until resetModified is called.
    document.html = m_textEdit->toHtml().toUtf8();
}

void EditorSimpleController::clear()
{
    m_textEdit->clear();
    dropOrphanImages();
    // Must come after the text is cleared, because clearing reports a change and sets the flag to
    // true.
    m_modified = false;
}

// Marks the present text as stored. New pictures still in the text are kept for good, as their ids
// leave the list; those deleted from the text meanwhile are removed from the database.
void EditorSimpleController::resetModified()
{
    m_modified = false;
    dropOrphanImages();
}

void EditorSimpleController::insertHtml(const QString &html)
{
    if (m_settings.readOnly)
        return;
    m_textEdit->textCursor().insertHtml(html);
    m_modified = true;
}

void EditorSimpleController::insertHtmlWithParse(const QString &html)
{
    if (m_settings.readOnly)
        return;
    showBusy(true);
    // Lets the busy page be painted before the long import starts. User input is held back, so no
    // click or key can start another action in between.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Benchmark timing;
    timing.start(QStringLiteral("INSERT HTML"),
                 {QStringLiteral("PARSE FINISHED"), QStringLiteral("INSERT FINISHED")});
    timing.mark();
    QByteArray bytes = html.toUtf8();
    QList<qint64> newIds;
    QPointer<EditorSimpleController> alive(this);
    // HTML that is no document goes in as it came: the text edit reads any markup safely.
    importHtml(bytes, newIds);
    // The controller is gone, so no member may be touched, not even to end the busy display.
    // importHtml has already removed the pictures it stored.
    if (!alive)
        return;
    timing.mark();
    insertHtml(QString::fromUtf8(bytes));
    // The ids join the list only now, after the HTML that shows the pictures is in the text.
    m_newImageIds += newIds;
    timing.mark();
    timing.print();
    showBusy(false);
}

void EditorSimpleController::insertImage(const QPixmap &picture)
{
    if (!m_images || picture.isNull())
        return;
    qint64 id = -1;
    // A picture the database refuses is logged and never reaches the text, so the text names only
    // stored pictures.
    if (!m_images->addImage(id, picture, QPixmap())) {
        qWarning() << "EditorSimpleController::insertImage: " << m_images->lastError();
        return;
    }
    insertStoredImage(id);
    m_newImageIds.append(id);
}

// Needs a database and an id that is already stored there, because the preview path is looked up
// from the id. Adding the id to m_newImageIds is left to the caller.
void EditorSimpleController::insertStoredImage(qint64 id)
{
    QTextCursor cursor = m_textEdit->textCursor();
    // Joins the two line breaks and the picture into one undo step.
    cursor.beginEditBlock();
    cursor.insertText(QStringLiteral("\n"));
    QTextImageFormat format;
    format.setName(m_images->previewPath(id));
    cursor.insertImage(format);
    cursor.insertText(QStringLiteral("\n"));
    cursor.endEditBlock();
    // textCursor() returns a copy, so the moved cursor is handed back to place the caret after the
    // picture.
    m_textEdit->setTextCursor(cursor);
    m_modified = true;
}

void EditorSimpleController::onInsertImage()
{
    const QString title = text("Select images");
    const QString filter = imageFilesFilter();
    // A chooser set by the host replaces the file dialog. A cancelled dialog gives an empty list,
    // and then nothing is inserted.
    const QStringList files = m_fileChooser
        ? m_fileChooser(m_textEdit, title, filter)
        : QFileDialog::getOpenFileNames(m_textEdit, title, QString(), filter);
    if (!files.isEmpty()) {
        showBusy(true);
        for (const QString &file : files) {
            QPixmap picture;
            // Files that do not load as a picture are skipped, and the rest are still inserted.
            if (picture.load(file))
                insertImage(picture);
        }
        showBusy(false);
    }
    m_textEdit->setFocus();
}

bool EditorSimpleController::importHtml(QByteArray &html, QList<qint64> &newIds)
{
    // The downloads wait in a nested event loop, in which this editor may be closed.
    QPointer<EditorSimpleController> alive(this);
    // Copied to a local because the member cannot be read once the controller is destroyed, while
    // the clean-up below still needs the database.
    ImagesDatabase *images = m_images;
    const bool imported = importPastedHtml(html, ZADEAuth::instance().networkAccessManager(),
                                           newIds, images, false);
    if (!alive) {
        // These ids never reached m_newImageIds, so the destructor could not remove their
        // pictures. The caller gets an empty list and false, and must check for itself whether the
        // controller still exists.
        for (qint64 id : qAsConst(newIds))
            images->removeImage(id);
        newIds.clear();
        return false;
    }
    return imported;
}

// The text edit's own caret moves along with what is inserted at its position, so the second line
// break lands after the paragraph.
void EditorSimpleController::insertTextParagraph(const QString &text)
{
    m_textEdit->insertPlainText(QStringLiteral("\n"));
    m_textEdit->textCursor().insertHtml(plainTextAsHtml(text));
    m_textEdit->insertPlainText(QStringLiteral("\n"));
}

void EditorSimpleController::onPasteFromBuffer()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (!mime)
        return;
    // Read now: the clipboard may change while pictures download.
    const bool hasText = mime->hasText();
    const QString text = hasText ? mime->text() : QString();
    // Formats are tried from richest to plainest: HTML, then text, then a picture. A clipboard
    // with both HTML and a picture is therefore handled as HTML.
    if (mime->hasHtml()) {
        QByteArray html = mime->html().toUtf8();
        QList<qint64> newIds;
        QPointer<EditorSimpleController> alive(this);
        // A web page takes a while to clean and lay out: the window says so meanwhile.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool imported = importHtml(html, newIds);
        if (!alive) {
            // The waiting cursor belongs to the whole application, so it has to be taken back even
            // when this editor no longer exists.
            QApplication::restoreOverrideCursor();
            return;
        }
        if (imported) {
            m_textEdit->textCursor().insertHtml(QString::fromUtf8(html));
            m_newImageIds += newIds;
            // Reached only when the import succeeded. If it fails and the clipboard carries no
            // text either, nothing is inserted.
            m_modified = true;
        } else if (hasText) {
            // What is no HTML document is taken as the text it carries.
            insertTextParagraph(text);
        }
        QApplication::restoreOverrideCursor();
    } else if (hasText) {
        insertTextParagraph(text);
    } else if (mime->hasImage()) {
        insertImage(QPixmap::fromImage(qvariant_cast<QImage>(mime->imageData())));
    }
}

void EditorSimpleController::onMakeBold()
{
    m_textEdit->makeBoldText();
}

void EditorSimpleController::onMakeUnderline()
{
    m_textEdit->makeUnderlinedText();
}

void EditorSimpleController::onMakeItalic()
{
    m_textEdit->makeItalicText();
}

void EditorSimpleController::checkCurrentCharFormat(const QTextCharFormat &)
{
}

void EditorSimpleController::onAddUrl()
{
    if (m_settings.readOnly)
        return;
    AddLinkDialog dialog(m_settings.linkSelectors, this);
    if (dialog.exec() == QDialog::Accepted) {
        const QString link = dialog.link();
        QTextCursor cursor = m_textEdit->textCursor();
        QTextCharFormat linkFormat = cursor.charFormat();
        linkFormat.setFontUnderline(true);
        linkFormat.setAnchor(true);
        linkFormat.setAnchorHref(link);
        cursor.insertText(QStringLiteral(" "), linkFormat);
        // The address is inserted as text, not as HTML, so characters such as & or < in it stay as
        // they are.
        cursor.insertText(link, linkFormat);
        // The closing space carries no anchor and no underline. Text typed after it takes over
        // this format, so it does not become part of the link.
        QTextCharFormat plain = linkFormat;
        plain.setFontUnderline(false);
        plain.setAnchor(false);
        plain.setAnchorHref(QString());
        cursor.insertText(QStringLiteral(" "), plain);
        m_textEdit->setTextCursor(cursor);
    }
    m_textEdit->setFocus();
}

void EditorSimpleController::onInsertQrCode()
{
    AddLinkDialog dialog(m_settings.linkSelectors, nullptr);
    if (dialog.exec() != QDialog::Accepted) {
        m_textEdit->setFocus();
        return;
    }
    const QByteArray link = dialog.link().toUtf8();
    // Case-sensitive: an upper-cased path or query would be another address.
    QRcode *code = QRcode_encodeString(link.constData(), 0, QR_ECLEVEL_Q, QR_MODE_8, 1);
    // The encoder returns null when it cannot encode the link, for example when it is too long for
    // a QR code.
    if (!code) {
        qWarning() << "EditorSimpleController::onInsertQrCode: the link makes no QR code";
        m_textEdit->setFocus();
        return;
    }
    bool ok = false;
    // code->width counts modules, the small squares along one side, so the lower limit leaves at
    // least one pixel for each. A code 21 modules wide allows 21 to 1920 pixels.
    int size = QInputDialog::getInt(this, text("Qr code size"), text("size (px)"), 1920,
                                    code->width, 1920, 1, &ok);
    if (!ok)
        size = 1920;
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    qrCodeToImage(code, image, size);
    // The code comes from the C library and is released by hand, after the drawing that still
    // reads it.
    QRcode_free(code);
    if (!image.isNull())
        insertImage(QPixmap::fromImage(image));
    m_textEdit->setFocus();
}

void EditorSimpleController::onInsertNewImage()
{
    if (!m_images || !canMakeImageEditor())
        return;
    QImage picture(640, 480, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the canvas is filled before the editor gets it.
    picture.fill(Qt::white);
    ImageEditorParams params;
    params.linkSelectors = m_settings.linkSelectors;
    // Declared before the dialog, so the editor is destroyed after it and its picture can still be
    // read once the dialog has closed.
    std::unique_ptr<IImageEditor> editor(makeImageEditor(params, nullptr));
    if (!editor)
        return;
    editor->setImage(picture);

    QDialog dialog(this, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    dialog.setProperty("styleExDialog", true);
    auto *layout = new QVBoxLayout(&dialog);
    QWidget *editorWidget = editor->widget();
    // Adding the widget to the layout makes the dialog its parent, which is why it is detached
    // again below.
    layout->addWidget(editorWidget, 1);
    auto *ok = new QPushButton(QStringLiteral("Ok"), &dialog);
    ok->setDefault(true);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The editor owns its widget; the dialog must not delete it twice.
    editorWidget->setParent(nullptr);
    if (accepted) {
        qint64 id = -1;
        const QPixmap result = QPixmap::fromImage(editor->resultImage());
        if (m_images->addImage(id, result, editor->previewPixmap(QSize(1920, 1080)))) {
            m_newImageIds.append(id);
            insertStoredImage(id);
            // The attribute is stored under the id that addImage filled in, so it can only follow
            // a successful add.
            m_images->setImageAttr(id, ImagesDatabase::linksAttribute,
                                   imageLinksToData(editor->links()));
        }
    }
    m_textEdit->setFocus();
}

// Takes a QTextListFormat::Style value as an int. The current paragraph, or each selected one,
// becomes an item of the new list; no text is added.
void EditorSimpleController::insertList(int style)
{
    QTextCursor cursor = m_textEdit->textCursor();
    QTextListFormat format;
    format.setStyle(QTextListFormat::Style(style));
    cursor.createList(format);
    m_textEdit->setFocus();
}

void EditorSimpleController::onInsertOrderedList()
{
    insertList(QTextListFormat::ListDecimal);
}

void EditorSimpleController::onInsertUnorderedList()
{
    insertList(QTextListFormat::ListDisc);
}

void EditorSimpleController::onInsertTable()
{
    QDialog dialog;
    auto *grid = new QGridLayout(&dialog);
    auto *cols = new QSpinBox(&dialog);
    auto *rows = new QSpinBox(&dialog);
    cols->setObjectName(QStringLiteral("cols"));
    rows->setObjectName(QStringLiteral("rows"));
    // A table needs at least one row and one column, and the spin boxes would otherwise start at
    // 0.
    cols->setMinimum(1);
    rows->setMinimum(1);
    grid->addWidget(new QLabel(text("cols"), &dialog), 0, 0);
    grid->addWidget(cols, 0, 1);
    grid->addWidget(new QLabel(text("rows"), &dialog), 1, 0);
    grid->addWidget(rows, 1, 1);
    auto *ok = new QPushButton(QStringLiteral("Ok"), &dialog);
    grid->addWidget(ok, 2, 0, 1, 2);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    if (dialog.exec() == QDialog::Accepted) {
        QTextCursor cursor = m_textEdit->textCursor();
        QTextBlockFormat justified;
        justified.setAlignment(Qt::AlignJustify);
        // The table starts after a new justified paragraph, so text before the caret stays outside
        // it.
        cursor.insertBlock(justified);
        QTextTableFormat tableFormat;
        tableFormat.setBorder(1);
        QTextTable *table = cursor.insertTable(rows->value(), cols->value(), tableFormat);
        // Moves the caret out of the table: the last position lies in the bottom right cell, for 2
        // rows and 3 columns in row 1, column 2 counted from 0. The next block is the one that
        // follows the table.
        cursor = table->lastCursorPosition();
        cursor.movePosition(QTextCursor::NextBlock);
        m_textEdit->setTextCursor(cursor);
    }
    m_textEdit->setFocus();
}

void EditorSimpleController::redoEnable(bool)
{
}

void EditorSimpleController::undoEnable(bool)
{
}

void EditorSimpleController::onSetAlignment(Qt::Alignment alignment)
{
    m_textEdit->setAlignment(alignment);
    // The click on the toolbar may have taken the focus, so it goes back to the text and typing
    // can go on.
    m_textEdit->setFocus();
}

void EditorSimpleController::onSetTextColor()
{
    const QColor color = QColorDialog::getColor(m_textEdit->textColor(), this,
                                                text("Select text color"),
                                                QColorDialog::ShowAlphaChannel
                                                    | QColorDialog::DontUseNativeDialog);
    // A cancelled dialog returns an invalid colour, which leaves the text as it was.
    if (color.isValid())
        m_textEdit->setTextColor(color);
    m_textEdit->setFocus();
}

void EditorSimpleController::onSetTextBGColor()
{
    const QColor color = QColorDialog::getColor(m_textEdit->textBackgroundColor(), this,
                                                text("Select text color"),
                                                QColorDialog::ShowAlphaChannel
                                                    | QColorDialog::DontUseNativeDialog);
    if (color.isValid())
        m_textEdit->setTextBackgroundColor(color);
    m_textEdit->setFocus();
}

void EditorSimpleController::onSetFontStyle()
{
    EditorFontDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted) {
        // Starts empty and receives only the family and perhaps the size. Merging changes just the
        // properties that are set, so bold, colour and links survive.
        QTextCharFormat format;
        format.setFontFamily(dialog.family());
        // A size of zero or less is left out of the format, and the text keeps the size it has.
        if (dialog.pointSize() > 0)
            format.setFontPointSize(dialog.pointSize());
        m_textEdit->mergeCurrentCharFormat(format);
    }
    m_textEdit->setFocus();
}

// Calls are not counted: one showBusy(false) brings the text back however many calls turned the
// busy page on. The movie runs only while its page is shown.
void EditorSimpleController::showBusy(bool busy)
{
    if (busy) {
        m_stack->setCurrentWidget(m_busyLabel);
        m_busyMovie->start();
    } else {
        m_stack->setCurrentWidget(m_textEdit);
        m_busyMovie->stop();
    }
}

// Walks all blocks in document order, table cells included, and reads the picture name of each
// image fragment. Needs a database, which dropOrphanImages checks first. An id can appear more
// than once when a picture is used repeatedly.
QList<qint64> EditorSimpleController::imagesInText() const
{
    QList<qint64> ids;
    const QTextDocument *document = m_textEdit->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            QString source = fragment.charFormat().toImageFormat().name();
            const QUrl url(source);
            if (url.isLocalFile())
                source = url.toLocalFile();
            const qint64 id = m_images->idFromImagePath(source);
            // -1 means the picture is not one of the database's own, so it is left out.
            if (id != -1)
                ids.append(id);
        }
    }
    return ids;
}

void EditorSimpleController::dropOrphanImages()
{
    // A read-only editor removes nothing from the database, and without a database there is
    // nothing to remove. The list is emptied all the same.
    if (m_settings.readOnly || !m_images) {
        m_newImageIds.clear();
        return;
    }
    const QList<qint64> kept = imagesInText();
    for (qint64 id : qAsConst(m_newImageIds)) {
        // With new ids 7 and 8 and only 8 in the text, picture 7 is removed. The test on the text
        // comes first, so removeImage is never called for a picture still shown.
        if (!kept.contains(id) && !m_images->removeImage(id))
            qWarning() << "EditorSimpleController: can't remove picture" << id << ":"
                       << m_images->lastError();
    }
    // Ids whose removal failed are dropped too, so the logged warning is the only trace and no
    // later call tries again.
    m_newImageIds.clear();
}
