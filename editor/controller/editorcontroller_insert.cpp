// The editor controller's insert and paste operations: colours, fonts, tables, frames and raw
// HTML, QR codes, pictures, HTML and the clipboard, and maps.

#include "editorcontroller.h"
#include "editorcontroller_p.h"

#include "actionstreewidget.h"
#include "addlinkdialog.h"
#include "basedocumentdescr.h"
#include "benchmark.h"
#include "commentslistwidget.h"
#include "commentwidget.h"
#include "editordocument.h"
#include "editorfontdialog.h"
#include "editortoolbar.h"
#include "editortranslator.h"
#include "editorwidget.h"
#include "frameparamsdialog.h"
#include "htmlimport.h"
#include "htmlstyleprocessors.h"
#include "iexternaleditor.h"
#include "iimageeditor.h"
#include "ilinkselector.h"
#include "imagesdatabase.h"
#include "imapscontroller.h"
#include "manualshowinglayoutitem.h"
#include "mapscontrollermaker.h"
#include "menuaction.h"
#include "newcommentwidget.h"
#include "pastedfilelink.h"
#include "qrcodetoimage.h"
#include "tracelog.h"
#include "twopanelselect.h"
#include "viewcontentswidget.h"
#include "zadeauth.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDebug>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMovie>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <qrencode.h>

#include <memory>

using namespace EditorControllerParts;

namespace {

// Mark of the editor's own copies. pasteFromClipboard looks for it before anything else, because
// such HTML is imported with its classes and styles kept, while HTML under the general type alone
// is treated as foreign.
const char ownClipboardFormat[] = "text/cindermoor-html";
// Pictures larger than this either way are shown as blocks with line breaks around them.
constexpr int smallPictureSide = 256;

QString fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toString();
}

// One side over the limit is enough, and the limit itself still counts as small: 256 x 256 stays
// in the line of text, 257 x 10 becomes a block. An invalid size (-1 x -1), as a reader returns
// when it can't tell, counts as small too.
bool isBig(const QSize &size)
{
    return size.width() > smallPictureSide || size.height() > smallPictureSide;
}

} // namespace

// ---- colours, font, table, frames, raw HTML

void EditorController::onSetTextColor()
{
    if (m_readOnly || !m_currentEditor)
        return;
    // exec() runs its own event loop, during which the current editor may change or be deleted.
    // The colour goes to the editor that was current when the dialog opened, and the guarded
    // pointer turns null if that one is gone.
    QPointer<EditorWidget> editor = m_currentEditor;
    QColorDialog dialog;
    dialog.setOption(QColorDialog::ShowAlphaChannel);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setWindowTitle(text("Select text color"));
    if (dialog.exec() == QDialog::Accepted && editor)
        editor->setTextColor(dialog.selectedColor());
}

void EditorController::onSetTextBGColor()
{
    if (m_readOnly || !m_currentEditor)
        return;
    QPointer<EditorWidget> editor = m_currentEditor;
    QColorDialog dialog;
    dialog.setOption(QColorDialog::ShowAlphaChannel);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setWindowTitle(text("Select text color"));
    if (dialog.exec() == QDialog::Accepted && editor)
        editor->setBGColor(dialog.selectedColor());
}

void EditorController::onSetFontStyle()
{
    QPointer<EditorWidget> editor = m_currentEditor;
    ScopedDialog<EditorFontDialog> dialog(this);
    if (dialog.exec() && editor)
        editor->setFontFamilyAndSize(dialog->family(), dialog->pointSize());
}

void EditorController::onInsertTable()
{
    if (m_readOnly || !m_currentEditor)
        return;
    QPointer<EditorWidget> editor = m_currentEditor;
    // The dialog has no parent, so it and its spin boxes outlive a controller deleted while exec()
    // runs. This guard then tells whether members such as m_modified may still be touched.
    QPointer<EditorController> self(this);
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("InsertTableDialog"));
    auto *grid = new QGridLayout(&dialog);
    auto *cols = new QSpinBox(&dialog);
    cols->setObjectName(QStringLiteral("cols"));
    // With the spin box's default maximum left in place, both counts run from 1 to 99, so a table
    // without rows or columns can't be asked for.
    cols->setMinimum(1);
    auto *rows = new QSpinBox(&dialog);
    rows->setObjectName(QStringLiteral("rows"));
    rows->setMinimum(1);
    grid->addWidget(new QLabel(text("cols"), &dialog), 0, 0);
    grid->addWidget(cols, 0, 1);
    grid->addWidget(new QLabel(text("rows"), &dialog), 1, 0);
    grid->addWidget(rows, 1, 1);
    auto *ok = new QPushButton(text("Ok"), &dialog);
    grid->addWidget(ok, 2, 0, 1, 2);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    const int result = dialog.exec();
    if (!self)
        return;
    m_modified = true;
    if (result == QDialog::Accepted && editor)
        editor->insertTable(cols->value(), rows->value());
}

// Shared body of the three frame slots: kind 0 is an iframe, 1 a video, and any other value falls
// through to audio, which has no size. A cancelled dialog returns before the page or the modified
// mark is touched.
void EditorController::insertFrame(int kind)
{
    if (m_readOnly || !m_currentEditor)
        return;
    QPointer<EditorWidget> editor = m_currentEditor;
    QPointer<EditorController> self(this);
    ScopedDialog<FrameParamsDialog> dialog(this);
    if (kind == 2)
        dialog->setSizeSpecified(false);
    // The order matters: the controller and the editor may both be gone once exec() returns, so
    // they are checked before the dialog's values are read and before m_modified is written.
    if (!dialog.exec() || !self || !editor)
        return;
    // The addresses keep any scheme; the editor's cleaner drops script ones on insertion.
    const QString url = dialog->url();
    const bool sized = dialog->sizeSpecified();
    const int width = dialog->width();
    const int height = dialog->height();
    const bool widthInPx = dialog->widthInPx();
    if (kind == 0) {
        // Without a size of the user's own, the overload taking only the address is called, which
        // leaves the dimensions to the editor. The unit flag goes with the width alone; the height
        // has none.
        if (sized)
            editor->insertIframe(url, width, height, widthInPx);
        else
            editor->insertIframe(url);
    } else if (kind == 1) {
        if (sized)
            editor->insertVideo(url, width, height, widthInPx);
        else
            editor->insertVideo(url);
    } else {
        editor->insertAudio(url);
    }
    m_modified = true;
}

void EditorController::onInsertIframe() { insertFrame(0); }
void EditorController::onInsertVideo() { insertFrame(1); }
void EditorController::onInsertAudio() { insertFrame(2); }

void EditorController::onInsertRawHtml()
{
    if (m_readOnly || !m_currentEditor)
        return;
    QPointer<EditorWidget> editor = m_currentEditor;
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("RawHtmlDialog"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *edit = new QTextEdit(&dialog);
    // Markup copied from a browser must arrive as characters. If rich text were accepted, the box
    // would render it, and toPlainText() below would return the words without their tags.
    edit->setAcceptRichText(false);
    layout->addWidget(edit);
    auto *ok = new QPushButton(text("Ok"), &dialog);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted || !editor)
        return;
    // The markup stays as typed and fetches no pictures; the editor cleans it of script.
    editor->insertHtml(edit->toPlainText());
}

// ---- QR codes

void EditorController::onInsertQrCode()
{
    if (m_readOnly || !m_currentEditor || !m_images)
        return;
    QPointer<EditorWidget> editor = m_currentEditor;
    QPointer<EditorController> self(this);
    // The dialog gets no parent, so deleting the controller while it is open doesn't delete this
    // stack object as well. The checks after exec() then cover the controller and the editor.
    AddLinkDialog dialog(m_params.linkSelectors, nullptr);
    if (dialog.exec() != QDialog::Accepted || !self || !editor)
        return;
    // The code is built from UTF-8 bytes in 8-bit mode, so letters outside ASCII survive. An empty
    // address ends here, before the encoder is called.
    const QByteArray link = dialog.link().toUtf8();
    if (link.isEmpty())
        return;
    // Case-sensitive: an upper-cased path, query or token would name another address.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(link.constData(), 0, QR_ECLEVEL_Q, QR_MODE_8, 1), &QRcode_free);
    // The encoder returns null when it fails, for instance when the address is too long for the
    // largest code. The unique_ptr releases the result through the library's own function on every
    // return below.
    if (!code || code->width <= 0)
        return;
    bool ok = false;
    // The lower bound is the code's width in modules, so each module gets at least one pixel: a
    // code of 29 modules can't be asked for at under 29 px. The upper bound is also the starting
    // value.
    int size = QInputDialog::getInt(this, text("Qr code size"), text("size (px)"), 1920,
                                    code->width, 1920, 1, &ok);
    if (!self || !editor)
        return;
    // Cancelling the size prompt doesn't cancel the insertion; the code is then made at full size.
    if (!ok)
        size = 1920;
    QImage image;
    qrCodeToImage(code.get(), image, size);
    if (image.isNull())
        return;
    qint64 id = -1;
    if (!m_images->addImage(id, QPixmap::fromImage(image), QPixmap())) {
        qWarning() << "EditorController: QR code not stored:" << m_images->lastError();
        return;
    }
    creditImage(editor, id);
    // The page is pointed at the stored picture itself, not at its preview as insertStoredImage
    // does, and it is shown as a block whatever its size.
    editor->insertImage(fileUrl(m_images->imagePath(id)), true);
}

// ---- pictures

EditorController *EditorController::ownerOf(EditorWidget *editor)
{
    for (CommentWidget *tab : qAsConst(m_commentTabs)) {
        EditorController *controller = tab->controller();
        if (controller && controller->editorWidget() == editor)
            return controller;
    }
    return this;
}

// The id goes into the owner's list, which may be that of another controller: a picture pasted
// into a comment is counted with the comment, not with the document around it. Call it only after
// the store has accepted the picture and set the id.
void EditorController::creditImage(EditorWidget *target, qint64 id)
{
    ownerOf(target)->m_addedImageIds.append(id);
}

qint64 EditorController::imageIdOfSource(const QString &src) const
{
    if (!m_images || src.isEmpty())
        return -1;
    const QUrl url(src);
    // Stored pictures appear in the page as file addresses, so a web address or an embedded
    // "data:" picture is turned away before the store is asked. Callers treat any negative id as
    // "not ours" and stop.
    if (!url.isLocalFile())
        return -1;
    return m_images->idFromImagePath(url.toLocalFile());
}

// Shows the preview and hands the id along with it. It neither stores nor credits anything, so it
// also serves pictures that were in the store before; the caller must have made sure that m_images
// is set.
void EditorController::insertStoredImage(qint64 id, bool big, EditorWidget *target)
{
    if (target)
        target->insertImage(fileUrl(m_images->previewPath(id)), id, big);
}

// Common path for clipboard pictures and map screenshots: store, credit, then insert. If the store
// refuses, nothing has been credited or shown. The block or inline choice uses the size of the
// pixmap as given.
bool EditorController::addPixmapImage(const QPixmap &pixmap, EditorWidget *target)
{
    if (!m_images || !target || pixmap.isNull())
        return false;
    qint64 id = -1;
    if (!m_images->addImage(id, pixmap, QPixmap())) {
        qWarning() << "EditorController: picture not stored:" << m_images->lastError();
        return false;
    }
    creditImage(target, id);
    insertStoredImage(id, isBig(pixmap.size()), target);
    return true;
}

bool EditorController::addImageFromFile(const QString &path, EditorWidget *target)
{
    if (!m_images || !target)
        return false;
    // A file that already lies in the store is shown again under its existing id, without a second
    // copy. It isn't credited either, since this controller didn't add it now. If the store
    // doesn't confirm the id, the path is imported like any other file.
    const qint64 storedId = m_images->idFromImagePath(QFileInfo(path).absoluteFilePath());
    if (storedId >= 0) {
        bool exists = false;
        if (m_images->hasImage(storedId, exists) && exists) {
            const QSize size = QImageReader(m_images->imagePath(storedId)).size();
            insertStoredImage(storedId, isBig(size), target);
            return true;
        }
    }
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return false;
    QImageReader reader(path);
    if (!reader.canRead())
        return false;
    // Asked of the reader without decoding the whole picture. It is the file's own size, before
    // any scaling in the store, so it decides only between block and inline.
    const QSize size = reader.size();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The file's original bytes are handed over rather than a decoded pixmap, which leaves the
    // decoding to the store.
    const QByteArray bytes = file.readAll();
    qint64 id = -1;
    // The store decodes with a pixel limit and scales big pictures down.
    if (!m_images->addImageFromData(id, bytes, QByteArray())) {
        qWarning() << "EditorController: picture file not stored:" << path << m_images->lastError();
        return false;
    }
    creditImage(target, id);
    insertStoredImage(id, isBig(size), target);
    return true;
}

void EditorController::onAddImagesFromFS()
{
    if (m_readOnly || !m_currentEditor)
        return;
    QString filter = text("All images (");
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        filter += QStringLiteral("*.") + QString::fromLatin1(format) + QLatin1Char(' ');
    // Each format adds a trailing space, and the last one is overwritten to close the bracket: bmp
    // and gif give "(*.bmp *.gif )" at no point, but "(*.bmp *.gif)".
    filter[filter.size() - 1] = QLatin1Char(')');
    QPointer<EditorController> self(this);
    QPointer<EditorWidget> editor = m_currentEditor;
    const QStringList files = m_openFilesChooser(this, text("Select images"), filter);
    if (!self || !editor || files.isEmpty())
        return;
    beginBusy();
    for (const QString &file : files) {
        // processEvents() at the end of a round can run code that deletes the controller or the
        // editor, so both are checked again before the next file. A file that can't be added is
        // skipped and the rest go on.
        if (!self || !editor)
            break;
        addImageFromFile(file, editor);
        // Lets the window repaint between files. User input is held back, so no click or key can
        // start another operation in the middle of the batch.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Must match the beginBusy() above. It also runs when the loop stopped because the editor had
    // gone; only a deleted controller skips it.
    if (self)
        endBusy();
}

// Runs the picture editor in a modal dialog and fills the three results only when the user
// accepts. False covers no editor, a cancelled dialog, a deleted controller and an empty picture,
// so after true a caller may use its members again.
bool EditorController::runImageEditor(const QImage &image, const QByteArray &links, bool styled,
                                      QImage &result, QPixmap &preview, QByteArray &resultLinks)
{
    ImageEditorParams params;
    params.linkSelectors = m_params.linkSelectors;
    // Declared before the dialog, so it is destroyed after it. That holds only as long as the
    // widget is taken out of the dialog again below.
    std::unique_ptr<IImageEditor> editor(makeImageEditor(params, nullptr));
    if (!editor)
        return false;
    editor->setImage(image);
    if (!links.isEmpty())
        editor->setLinks(imageLinksFromData(links));
    QDialog dialog(nullptr, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    dialog.setObjectName(QStringLiteral("ImageEditorDialog"));
    if (styled)
        dialog.setProperty("styleExDialog", true);
    auto *layout = new QVBoxLayout(&dialog);
    QWidget *widget = editor->widget();
    if (widget)
        layout->addWidget(widget, 1);
    auto *ok = new QPushButton(text("Ok"), &dialog);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QPointer<EditorController> self(this);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The editor's widget goes back to the editor, which deletes it.
    if (widget)
        widget->setParent(nullptr);
    if (!self || !accepted)
        return false;
    result = editor->resultImage();
    preview = editor->previewPixmap(QSize(ImagesDatabase::maxPreviewWidth,
                                          ImagesDatabase::maxPreviewHeight));
    QList<ImageLink> areas = editor->links();
    // The store fits the picture into its largest size; the areas shrink with it.
    if (result.width() > ImagesDatabase::maxImageWidth
        || result.height() > ImagesDatabase::maxImageHeight) {
        // Computes the size the store will arrive at, without scaling the picture here. Rounding
        // to whole pixels can make the two factors differ slightly, so each axis gets its own.
        const QSize stored = result.size().scaled(ImagesDatabase::maxImageWidth,
                                                  ImagesDatabase::maxImageHeight,
                                                  Qt::KeepAspectRatio);
        const double fx = double(stored.width()) / result.width();
        const double fy = double(stored.height()) / result.height();
        for (ImageLink &area : areas) {
            const QRect r = area.rect;
            // A QRect's right and bottom are the last pixels inside it, so the edge is scaled one
            // past them and then stepped back. At a factor of 0.5, pixels 10 to 19 become 5 to 9,
            // and a neighbour starting at 20 starts at 10: still touching, not overlapping.
            area.rect = QRect(QPoint(qRound(r.left() * fx), qRound(r.top() * fy)),
                              QPoint(qRound((r.right() + 1) * fx) - 1,
                                     qRound((r.bottom() + 1) * fy) - 1));
        }
    }
    resultLinks = imageLinksToData(areas);
    return !result.isNull();
}

void EditorController::onInsertNewImage()
{
    if (m_readOnly || !m_currentEditor || !m_images || !canMakeImageEditor())
        return;
    QPointer<EditorWidget> editor = m_currentEditor;
    // The drawing starts on an opaque white sheet. At 640 x 480 it is over the small-picture
    // limit, so it goes in as a block unless the user makes it smaller.
    QImage blank(640, 480, QImage::Format_ARGB32);
    blank.fill(QColor(255, 255, 255, 255));
    QImage result;
    QPixmap preview;
    QByteArray links;
    if (!runImageEditor(blank, QByteArray(), true, result, preview, links) || !editor)
        return;
    qint64 id = -1;
    if (!m_images->addImage(id, QPixmap::fromImage(result), preview)) {
        qWarning() << "EditorController: new picture not stored:" << m_images->lastError();
        return;
    }
    creditImage(editor, id);
    insertStoredImage(id, isBig(result.size()), editor);
    // The link areas are an attribute of the stored picture, so they can be written only once
    // addImage has given it an id.
    m_images->setImageAttr(id, ImagesDatabase::linksAttribute, links);
}

void EditorController::onEditImage(const QString &src)
{
    // A read-only document would drop the new picture on saving.
    if (m_readOnly || !m_images || !canMakeImageEditor())
        return;
    // The signal's sender is read before the dialog opens, so the change lands in the editor whose
    // picture was clicked, even if another becomes current meanwhile. A call from elsewhere falls
    // back to the current editor.
    QPointer<EditorWidget> editor = qobject_cast<EditorWidget *>(sender());
    if (!editor)
        editor = m_currentEditor;
    const qint64 id = imageIdOfSource(src);
    if (id < 0)
        return;
    // Editing starts from the stored picture, not from the preview the page shows.
    const QImage image(m_images->imagePath(id));
    if (image.isNull())
        return;
    QByteArray links;
    bool hasLinks = false;
    if (m_images->hasImageAttr(id, ImagesDatabase::linksAttribute, hasLinks) && hasLinks)
        m_images->getImageAttr(id, ImagesDatabase::linksAttribute, links);
    QImage result;
    QPixmap preview;
    QByteArray newLinks;
    if (!runImageEditor(image, links, false, result, preview, newLinks))
        return;
    qint64 newId = -1;
    // The result is stored under a new id and the stored original isn't overwritten, so other
    // places that show the original keep it. The page is then switched to the new id.
    if (!m_images->addImage(newId, QPixmap::fromImage(result), preview)) {
        qWarning() << "EditorController: edited picture not stored:" << m_images->lastError();
        return;
    }
    m_images->setImageAttr(newId, ImagesDatabase::linksAttribute, newLinks);
    if (editor)
        editor->setCurrentImage(newId);
    m_modified = true;
}

// Works in read-only documents too, since it only copies a stored picture out to a file.
void EditorController::onSaveImage(const QString &src)
{
    if (!m_images)
        return;
    const qint64 id = imageIdOfSource(src);
    if (id < 0)
        return;
    const QImage image(m_images->imagePath(id));
    if (image.isNull())
        return;
    QPointer<EditorController> self(this);
    const QString path = m_saveFileChooser(m_currentEditor, text("Image file"),
                                           text("Images files(*.jpg *.jpeg)"));
    if (!self || path.isEmpty())
        return;
    // Written aside and moved in place, so a failed write leaves an existing picture whole.
    QSaveFile file(path);
    QString error;
    // The first failure fills the error text, and the commit runs only while that text is empty,
    // so a half-encoded picture never replaces the target. The format is JPEG whatever suffix the
    // chosen path has.
    if (!file.open(QIODevice::WriteOnly))
        error = file.errorString();
    else if (!image.save(&file, "JPG"))
        error = text("the picture could not be encoded");
    if (error.isEmpty() && !file.commit())
        error = file.errorString();
    if (error.isEmpty())
        return;
    file.cancelWriting();
    // Both values go in through one arg() call. Chained calls would search the already inserted
    // path as well, and a file name containing "%2" would swallow the error text.
    QMessageBox::warning(this, text("Save image"),
                         text("Can't save the picture to %1: %2").arg(path, error));
}

// ---- HTML and the clipboard

bool EditorController::importAndInsertHtml(const QString &html, EditorWidget *targetEditor,
                                           bool keepClassAndStyle)
{
    if (m_readOnly || !targetEditor)
        return true;
    QPointer<EditorWidget> target = targetEditor;
    QPointer<EditorController> self(this);
    beginBusy();
    Benchmark benchmark;
    benchmark.start(QStringLiteral("INSERT HTML"), {QStringLiteral("PARSE"), QStringLiteral("INSERT")});
    benchmark.mark();
    QByteArray bytes = html.toUtf8();
    QList<qint64> newIds;
    HtmlImportOptions options;
    options.source = keepClassAndStyle ? HtmlImportSource::own() : HtmlImportSource::foreign();
    // The label belongs to the controller, so the callback checks the controller's guard before
    // touching it.
    QLabel *progress = m_progressLabel;
    options.progress = [self, progress](int current, int total) {
        if (self)
            progress->setText(text("Picture %1 of %2").arg(current).arg(total));
    };
    // Rewrites the bytes in place and lists the pictures it stored in newIds. Downloads may keep
    // it waiting while events run, hence the guards taken above and the checks after it.
    const bool imported = importPastedHtml(bytes, ZADEAuth::instance().networkAccessManager(),
                                           newIds, m_images, keepClassAndStyle, options);
    if (!self)
        return true;
    benchmark.mark();
    if (!imported)
        qWarning() << "EditorController: pasted text is no HTML document; nothing inserted";
    else if (target)
        target->insertHtml(QString::fromUtf8(bytes));
    benchmark.mark();
    // Pictures go to the document that shows them; one whose editor is gone is not kept.
    for (qint64 id : qAsConst(newIds)) {
        // Each new picture is either credited to the owner of the editor or removed from the
        // store, so a failed import or a closed editor leaves none behind without an owner.
        if (target && imported)
            creditImage(target, id);
        else if (m_images)
            m_images->removeImage(id);
    }
    benchmark.print();
    endBusy();
    return imported;
}

// Relies on sender(), which is valid only while a slot runs, so call it directly from the slot and
// before any dialog. May return null when there is no current editor.
EditorWidget *EditorController::sendingEditor()
{
    auto *editor = qobject_cast<EditorWidget *>(sender());
    return editor ? editor : m_currentEditor.data();
}

void EditorController::onPasteFromBuffer()
{
    if (m_readOnly)
        return;
    pasteFromClipboard(sendingEditor());
}

// The first matching format wins, and the order matters because programs offer several at once:
// HTML comes before the picture or text offered beside it, and file addresses before their
// plain-text form. Each branch returns, so one paste inserts one kind of content.
void EditorController::pasteFromClipboard(EditorWidget *target)
{
    if (m_readOnly || !target)
        return;
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return;
    // Read now: the clipboard may change while pictures download, and the editor may close.
    const QString text = mime->hasText() ? mime->text() : QString();
    QPointer<EditorWidget> guard(target);
    if (mime->hasFormat(QLatin1String(ownClipboardFormat))) {
        QString html = mime->html();
        if (html.isEmpty())
            html = QString::fromUtf8(mime->data(QLatin1String(ownClipboardFormat)));
        if (!importAndInsertHtml(html, target, true) && guard)
            guard->insertPlainText(text);
        return;
    }
    if (mime->hasHtml()) {
        // What is no HTML document is taken as the text it carries.
        if (!importAndInsertHtml(mime->html(), target, false) && guard)
            guard->insertPlainText(text);
        return;
    }
    if (mime->hasImage()) {
        const QImage image = qvariant_cast<QImage>(mime->imageData());
        if (!image.isNull())
            addPixmapImage(QPixmap::fromImage(image), target);
        return;
    }
    if (mime->hasUrls()) {
        const QList<QUrl> urls = mime->urls();
        // A break comes first and another follows each link, so two addresses give break, link,
        // break, link, break, each on a line of its own. The address also serves as the visible
        // text.
        target->insertHtml(QStringLiteral("<br/>"));
        for (const QUrl &url : urls) {
            const QString link = url.isLocalFile() ? pastedFileLink(url.toLocalFile()) : url.toString();
            target->insertLink(link, link);
            target->insertHtml(QStringLiteral("<br/>"));
        }
        return;
    }
    // Plain text goes in as escaped paragraphs: the page's own paste would report back here.
    target->insertPlainText(text);
}

// ---- maps

void EditorController::onAddMap()
{
    if (m_readOnly || !m_maps || !m_mapDialog)
        return;
    OSMaps::IMapsController::ViewPosition position;
    position.longitude = m_lastMapLongitude;
    position.latitude = m_lastMapLatitude;
    position.zoom = m_lastMapZoom;
    // Reopens the map where the last screenshot or inserted map left it; before the first one that
    // is longitude 0, latitude 0, zoom 0.
    m_maps->goToPosition(position);
    // Maximised before it is shown: exec() makes only a hidden dialog modal.
    m_mapDialog->setWindowState(m_mapDialog->windowState() | Qt::WindowMaximized);
    m_mapDialog->exec();
}

void EditorController::onTakeMapScreenshot()
{
    if (m_readOnly || !m_maps)
        return;
    // Ends the exec() that onAddMap is waiting in, though that call returns only after this slot
    // has finished.
    if (m_mapDialog)
        m_mapDialog->accept();
    const QPixmap picture = m_maps->viewScreenshot();
    const OSMaps::IMapsController::ViewPosition position = m_maps->viewPosition();
    // Remembered even when the screenshot turns out empty, so the next onAddMap still returns to
    // this view.
    m_lastMapLongitude = position.longitude;
    m_lastMapLatitude = position.latitude;
    m_lastMapZoom = position.zoom;
    if (!picture.isNull())
        addPixmapImage(picture, m_currentEditor);
}

QString EditorController::mapEmbedHtml(const QString &host, double west, double south,
                                       double east, double north)
{
    // Six significant digits, not six decimals: 37.617312 becomes "37.6173" and 123.456789 becomes
    // "123.457". The box order is west, south, east, north.
    const auto number = [](double value) { return QString::number(value, 'g', 6); };
    // "%2c" is the escaped comma of the address, so the box is joined rather than filled in.
    const QString box = QStringList{number(west), number(south), number(east), number(north)}
                            .join(QStringLiteral("%2c"));
    return QStringLiteral("<iframe src=\"https://") + host + QStringLiteral("/export/embed.html?bbox=")
           + box + QStringLiteral("\" width=\"800\" height=\"600\" scrolling=\"no\"></iframe>");
}

void EditorController::onInsertMapObject()
{
    if (m_readOnly || !m_maps)
        return;
    if (m_mapDialog)
        m_mapDialog->accept();
    const OSMaps::IMapsController::ViewPosition position = m_maps->viewPosition();
    m_lastMapLongitude = position.longitude;
    m_lastMapLatitude = position.latitude;
    m_lastMapZoom = position.zoom;
    const OSMaps::GPixelPoint centre =
        m_maps->lonLatToPixel(OSMaps::GRealPoint(position.longitude, position.latitude), position.zoom);
    // The offsets are half of the 800 x 600 frame that mapEmbedHtml writes, so the box covers what
    // the frame can show at this zoom. Pixel rows grow downwards: a centre of (1000, 1000) gives a
    // north-west corner of (600, 700) and a south-east corner of (1400, 1300).
    const OSMaps::GRealPoint northWest =
        m_maps->pixelToLonLat(centre + OSMaps::GPixelPoint(-400, -300), position.zoom);
    const OSMaps::GRealPoint southEast =
        m_maps->pixelToLonLat(centre + OSMaps::GPixelPoint(400, 300), position.zoom);
    if (m_currentEditor)
        m_currentEditor->insertHtml(mapEmbedHtml(m_params.mapEmbedHost, northWest.longitude,
                                                 southEast.latitude, southEast.longitude,
                                                 northWest.latitude));
}

void EditorController::setOpenFilesChooser(OpenFilesChooser chooser)
{
    // The chooser must hold a callable, because onAddImagesFromFS calls it without testing it. The
    // same goes for the save chooser below and onSaveImage.
    m_openFilesChooser = std::move(chooser);
}

void EditorController::setSaveFileChooser(SaveFileChooser chooser)
{
    m_saveFileChooser = std::move(chooser);
}
