/*
 * Builds a small rich-text editor around an editable QTextBrowser and converts its content from
 * and to HTML. An inserted picture is kept under an internal name in two places: as a resource of
 * the text document, from which the browser draws it, and in m_addedImages, from which html() puts
 * the picture data in place of the name. setHtml starts a new session by emptying that map and the
 * undo history. Links are not followed here; the browser's anchorClicked is passed on as
 * linkClicked.
 */
#include "iotdocumenttexteditor.h"

#include "lxmlhtmldocument.h"
#include "lxmlhtmlnode.h"

#include <QAction>
#include <QBuffer>
#include <QFileDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QImageReader>
#include <QInputDialog>
#include <QPainter>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString internalPrefix = QStringLiteral("internal://");

IotDocumentTextEditor::ImageFileChooser defaultImageFileChooser()
{
    return [](QWidget *parent, const QString &caption, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    };
}

IotDocumentTextEditor::ImageFileChooser &imageFileChooser()
{
    // One chooser serves all editors and is made on first use. It is returned by reference so that
    // setImageFileChooser can assign to it.
    static IotDocumentTextEditor::ImageFileChooser chooser = defaultImageFileChooser();
    return chooser;
}

QByteArray jpegDataUrl(const QImage &image)
{
    // JPEG has no transparency: transparent parts are laid on white, as the text shows them,
    // rather than turning black.
    QImage flat = image;
    if (image.hasAlphaChannel()) {
        flat = QImage(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // The format has to be named, since a buffer has no file name from which it could be taken.
    flat.save(&buffer, "JPG");
    return QByteArrayLiteral("data:image/jpg;base64,") + jpeg.toBase64();
}

} // namespace

void IotDocumentTextEditor::setImageFileChooser(ImageFileChooser chooser)
{
    imageFileChooser() = chooser ? std::move(chooser) : defaultImageFileChooser();
}

IotDocumentTextEditor::IotDocumentTextEditor(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *topBar = new QWidget(this);
    auto *topLayout = new QHBoxLayout(topBar);
    topLayout->setContentsMargins(0, 0, 0, 0);

    m_undoButton = new QPushButton(tr("undo"), topBar);
    m_redoButton = new QPushButton(tr("redo"), topBar);
    m_undoButton->setEnabled(false);
    m_redoButton->setEnabled(false);

    auto *formatBar = new QToolBar(topBar);
    m_boldAction = formatBar->addAction(QStringLiteral("B"));
    QFont boldFont = m_boldAction->font();
    boldFont.setWeight(QFont::Bold);
    m_boldAction->setFont(boldFont);
    m_italicAction = formatBar->addAction(QStringLiteral("I"));
    QFont italicFont = m_italicAction->font();
    italicFont.setItalic(true);
    m_italicAction->setFont(italicFont);
    m_underlineAction = formatBar->addAction(QStringLiteral("U"));
    QFont underlineFont = m_underlineAction->font();
    underlineFont.setUnderline(true);
    m_underlineAction->setFont(underlineFont);

    auto *insertBar = new QToolBar(topBar);
    m_addImageAction = insertBar->addAction(tr("add image"));
    m_addLinkAction = insertBar->addAction(tr("add link"));

    // Every button shown: a tool bar's own minimum hides the rest behind its extension arrow.
    formatBar->setMinimumWidth(formatBar->sizeHint().width());
    insertBar->setMinimumWidth(insertBar->sizeHint().width());

    topLayout->addWidget(m_undoButton);
    topLayout->addWidget(m_redoButton);
    topLayout->addWidget(formatBar, 1);
    topLayout->addWidget(insertBar, 1);

    m_browser = new QTextBrowser(this);
    // A QTextBrowser starts out read-only and without undo, so an editor has to switch both.
    m_browser->setReadOnly(false);
    m_browser->setUndoRedoEnabled(true);
    // Keeps the browser from loading a link's target in place of the text being edited.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);

    layout->addWidget(topBar);
    layout->addWidget(m_browser, 1);

    connect(m_boldAction, &QAction::triggered, this, &IotDocumentTextEditor::toggleBold);
    connect(m_italicAction, &QAction::triggered, this, &IotDocumentTextEditor::toggleItalic);
    connect(m_underlineAction, &QAction::triggered, this, &IotDocumentTextEditor::toggleUnderline);
    connect(m_addImageAction, &QAction::triggered, this, &IotDocumentTextEditor::onAddImageClicked);
    connect(m_addLinkAction, &QAction::triggered, this, &IotDocumentTextEditor::onAddLinkTriggered);
    connect(m_browser, &QTextBrowser::undoAvailable, this, &IotDocumentTextEditor::onUndoAvailable);
    connect(m_browser, &QTextBrowser::redoAvailable, this, &IotDocumentTextEditor::onRedoAvailable);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &IotDocumentTextEditor::linkClicked);
    // Loading text through setHtml sets this off too, so a listener cannot take the signal as
    // proof of typing.
    connect(m_browser, &QTextBrowser::textChanged, this, &IotDocumentTextEditor::textChanged);
    connect(m_undoButton, &QPushButton::clicked, m_browser, &QTextBrowser::undo);
    connect(m_redoButton, &QPushButton::clicked, m_browser, &QTextBrowser::redo);
}

void IotDocumentTextEditor::setHtml(const QByteArray &html)
{
    m_browser->clear();
    m_addedImages.clear();
    m_undoButton->setEnabled(false);
    m_redoButton->setEnabled(false);
    m_browser->setHtml(QString::fromUtf8(html));
    // Makes the loaded text the oldest state that undo can reach.
    m_browser->document()->clearUndoRedoStacks();
}

QByteArray IotDocumentTextEditor::html() const
{
    // Works on a copy: the text in the browser keeps its internal names, so this can be called
    // repeatedly while editing goes on.
    return embedImages(m_browser->toHtml().toUtf8(), m_addedImages);
}

QByteArray IotDocumentTextEditor::embedImages(const QByteArray &html,
                                              const QMap<QString, QImage> &images)
{
    LXmlHtmlDocument document;
    if (!document.parse(html))
        return html;
    // Only "img" elements still in the text are visited. A picture that was inserted and then
    // deleted stays in the map but adds nothing to the result, and one that appears twice is
    // embedded twice.
    document.forEachElement("img", [&images](LXmlHtmlNode *node) {
        const auto found = images.constFind(QString::fromUtf8(node->attr("src")));
        if (found != images.constEnd())
            node->setAttr("src", jpegDataUrl(found.value()));
    });
    return document.toHtml();
}

void IotDocumentTextEditor::onUndoAvailable(bool e)
{
    m_undoButton->setEnabled(e);
}

void IotDocumentTextEditor::onRedoAvailable(bool e)
{
    m_redoButton->setEnabled(e);
}

void IotDocumentTextEditor::toggleBold()
{
    // Only the exact weight Bold counts as bold, so text loaded with another heavy weight first
    // becomes Bold and then Normal on the next call.
    m_browser->setFontWeight(m_browser->fontWeight() == QFont::Bold ? QFont::Normal : QFont::Bold);
}

void IotDocumentTextEditor::toggleItalic()
{
    m_browser->setFontItalic(!m_browser->fontItalic());
}

void IotDocumentTextEditor::toggleUnderline()
{
    m_browser->setFontUnderline(!m_browser->fontUnderline());
}

QString IotDocumentTextEditor::unusedImageName() const
{
    // The first number no picture of this text uses yet: a repeat must not replace an
    // earlier picture under the same name.
    const QString text = m_browser->toHtml();
    // The map also covers pictures deleted from the text, which undo can bring back; the text
    // search covers names that came with the loaded HTML. With 1 and 2 in the map and 3 in the
    // loaded text, the result is number 4. The quotes make the search match a whole attribute
    // value.
    for (quint64 number = 1;; ++number) {
        const QString name = internalPrefix + QString::number(number) + QStringLiteral(".img");
        if (!m_addedImages.contains(name) && !text.contains(QLatin1Char('"') + name + QLatin1Char('"')))
            return name;
    }
}

void IotDocumentTextEditor::onAddImageClicked()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    const QString filter = tr("Images (%1)").arg(patterns.join(QLatin1Char(' ')));
    const QString path = imageFileChooser()(this, tr("Image"), filter);
    // An empty path means that no file was chosen. A file that cannot be read as a picture gives a
    // null image below, and the text stays as it was in both cases.
    if (path.isEmpty())
        return;
    const QImage image(path);
    if (image.isNull())
        return;
    const QString name = unusedImageName();
    // Both registrations come before the insertion: the browser looks the name up as a resource to
    // draw it, and the insertion emits textChanged, upon which a listener may call html() and need
    // the map entry.
    m_addedImages.insert(name, image);
    m_browser->document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    m_browser->textCursor().insertImage(name);
}

void IotDocumentTextEditor::onAddLinkTriggered()
{
    const QString address = QInputDialog::getText(this, tr("link"), tr("url"), QLineEdit::Normal,
                                                  QString());
    if (address.isEmpty())
        return;
    // textCursor() returns a copy, so each edit through it is followed by setTextCursor to move
    // the visible cursor along. The first space parts the link from the word before it and
    // replaces any selected text.
    QTextCursor cursor = m_browser->textCursor();
    cursor.insertText(QStringLiteral(" "));
    m_browser->setTextCursor(cursor);

    // Starting from the format at the cursor keeps the font of the surrounding text; only the
    // underline and the link properties are added. The address serves as both the visible text and
    // the target.
    QTextCharFormat linkFormat = cursor.charFormat();
    linkFormat.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    linkFormat.setAnchor(true);
    linkFormat.setAnchorHref(address);
    cursor.insertText(address, linkFormat);
    m_browser->setTextCursor(cursor);

    // Typing takes on the format in front of the cursor, so without this plain space the next
    // words would become part of the link.
    QTextCharFormat plainFormat = linkFormat;
    plainFormat.setUnderlineStyle(QTextCharFormat::NoUnderline);
    plainFormat.setAnchor(false);
    plainFormat.setAnchorHref(QString());
    cursor.insertText(QStringLiteral(" "), plainFormat);
    m_browser->setTextCursor(cursor);
}
