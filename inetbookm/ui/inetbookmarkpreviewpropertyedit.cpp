/*
 * Edits the preview picture of a bookmark. Pictures from stored data or a chosen file pass through
 * decodePicture() and then fitPicture(); a clipboard image is already decoded and is only fitted.
 * The result is held in m_preview, with m_previewSet telling whether there is one, and the two
 * change together. Nothing reaches the bookmark until saveToData() is called, so a caller fills
 * the editor with setFromData() first and saves after the user accepts.
 */
#include "inetbookmarkpreviewpropertyedit.h"

#include "basedata.h"
#include "imagesdatabase.h"
#include "inetbookmarkstranslator.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDebug>
#include <QFileDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

// Kept out of the anonymous namespace below because Q_INIT_RESOURCE does not work inside a
// namespace.
static void initInetBookmUi()
{
    Q_INIT_RESOURCE(inetbookm_ui);
}

namespace {
QString text(const char *source)
{
    return InetBookmarksTranslator::text("InetBookmarkPreviewPropertyEdit", source);
}
const char *noPreviewPath = ":/inetbookm/no_preview.png";
}

InetBookmarkPreviewPropertyEdit::InetBookmarkPreviewPropertyEdit(QWidget *parent)
    : IObjectAdditionalPropertiesEditor(parent)
{
    // Runs once per process, and has to precede showNoPreview() at the end, which loads its
    // picture from these resources.
    static const bool registered = (initInetBookmUi(), true);
    Q_UNUSED(registered)

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_caption = new QLabel(text("Preview"), this);
    m_caption->setProperty("styleExLabel", true);
    m_caption->setAlignment(Qt::AlignCenter);
    m_previewLabel = new QLabel(this);
    m_previewLabel->setFixedSize(previewWidth, previewHeight);
    m_previewLabel->setScaledContents(true);
    auto *buttons = new QHBoxLayout;
    m_setButton = new QPushButton(text("Set"), this);
    m_clearButton = new QPushButton(text("Clear"), this);
    m_pasteButton = new QPushButton(text("Paste from clipboard"), this);
    for (QPushButton *button : {m_setButton, m_clearButton, m_pasteButton}) {
        button->setProperty("styleExButton", true);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addWidget(m_caption, 0, Qt::AlignHCenter);
    layout->addWidget(m_previewLabel);
    layout->addLayout(buttons);
    connect(m_setButton, &QPushButton::clicked, this, &InetBookmarkPreviewPropertyEdit::onSetClicked);
    connect(m_clearButton, &QPushButton::clicked, this,
            &InetBookmarkPreviewPropertyEdit::onClearClicked);
    connect(m_pasteButton, &QPushButton::clicked, this,
            &InetBookmarkPreviewPropertyEdit::onPasteClicked);
    showNoPreview();
}

// Returns a null image for empty bytes, a refused size or a failed decode, so callers need just
// one isNull() check.
QImage InetBookmarkPreviewPropertyEdit::decodePicture(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The bytes carry no file name, so the format is recognised from their content.
    reader.setDecideFormatFromContent(true);
    // Read from the header, before any pixels are decoded. The product is taken in 64 bits because
    // 70000 x 70000 is 4.9 billion, which overflows an int.
    const QSize size = reader.size();
    if (size.isValid()
        && (size.isEmpty() || qint64(size.width()) * size.height() > ImagesDatabase::maxDecodedPixels))
        return QImage();
    return reader.read();
}

// Shrinks but does not enlarge: 640 x 400 becomes 320 x 200, while 100 x 50 is returned unchanged.
// A null image has zero size and comes back null.
QImage InetBookmarkPreviewPropertyEdit::fitPicture(const QImage &image)
{
    if (image.width() > previewWidth || image.height() > previewHeight)
        return image.scaled(previewWidth, previewHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

void InetBookmarkPreviewPropertyEdit::showPreview(const QImage &image)
{
    // The label stretches its contents, so a smaller picture is first centred on a transparent
    // field of the label's exact size. A 200 x 100 picture is drawn at (60, 70) and keeps its
    // proportions.
    QImage field(previewWidth, previewHeight, QImage::Format_ARGB32);
    field.fill(Qt::transparent);
    QPainter painter(&field);
    painter.drawImage((previewWidth - image.width()) / 2, (previewHeight - image.height()) / 2, image);
    painter.end();
    m_previewLabel->setPixmap(QPixmap::fromImage(field));
}

void InetBookmarkPreviewPropertyEdit::showNoPreview()
{
    m_previewLabel->setPixmap(QPixmap(QString::fromLatin1(noPreviewPath)));
}

void InetBookmarkPreviewPropertyEdit::setFromData(const InetBookmarkData &data)
{
    // Missing and undecodable data look the same here: both clear any earlier preview and show the
    // placeholder.
    const QImage picture = fitPicture(decodePicture(data.image));
    if (picture.isNull()) {
        m_previewSet = false;
        m_preview = QImage();
        showNoPreview();
        return;
    }
    m_preview = picture;
    m_previewSet = true;
    showPreview(picture);
}

void InetBookmarkPreviewPropertyEdit::saveToData(InetBookmarkData &data)
{
    // Cleared first, so a bookmark without a preview is saved with empty data and a removed
    // picture does not linger.
    data.image.clear();
    if (!m_previewSet || m_preview.isNull())
        return;
    QBuffer buffer(&data.image);
    buffer.open(QIODevice::WriteOnly);
    // A failed encode may have written some bytes already, so they are dropped.
    if (!m_preview.save(&buffer, "jpg"))
        data.image.clear();
}

void InetBookmarkPreviewPropertyEdit::setReadOnly(bool readOnly)
{
    m_setButton->setEnabled(!readOnly);
    m_clearButton->setEnabled(!readOnly);
}

void InetBookmarkPreviewPropertyEdit::onSetClicked()
{
    // Builds a filter such as "Images (*.bmp *.png)"; the space after the last pattern is cut off
    // before the bracket closes.
    QString filter = QStringLiteral("Images (");
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        filter += QStringLiteral("*.") + QString::fromLatin1(format) + QLatin1Char(' ');
    if (filter.endsWith(QLatin1Char(' ')))
        filter.chop(1);
    filter += QLatin1Char(')');
    qDebug() << "bookmark preview file filter:" << filter;
    // A chooser set through setOpenFileChooser() replaces the file dialog. An empty path means the
    // user cancelled, and the current preview stays, as it does when the file cannot be opened or
    // decoded.
    const QString path = m_openFile
        ? m_openFile(this, filter)
        : QFileDialog::getOpenFileName(this, text("Image"), QString(), filter);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QImage picture = fitPicture(decodePicture(file.readAll()));
    if (picture.isNull())
        return;
    m_preview = picture;
    m_previewSet = true;
    showPreview(picture);
}

void InetBookmarkPreviewPropertyEdit::onPasteClicked()
{
    const QImage image = QApplication::clipboard()->image();
    if (image.isNull())
        return;
    m_preview = fitPicture(image);
    m_previewSet = true;
    showPreview(m_preview);
}

// Affects the editor alone; the stored picture goes when saveToData() next runs.
void InetBookmarkPreviewPropertyEdit::onClearClicked()
{
    m_previewSet = false;
    m_preview = QImage();
    showNoPreview();
}
