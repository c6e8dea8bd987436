/*
 * Shows a text editor beside a print preview for an advertisement and makes the QR code of the
 * document's web link. setupPage() has to be accepted first: it fixes the page width and creates
 * the code, and until then the insert and save buttons do nothing. Editor changes refresh the
 * preview, which calls back to have the editor paint itself, through the same routine that
 * printing uses. One printer object serves the set-up, the preview and the printing, so the chosen
 * page applies to them all.
 */
#include "addialog.h"

#include "editorcontroller.h"
#include "editorwidget.h"
#include "imagesdatabase.h"
#include "qrcodetoimage.h"
#include "storiesresources.h"
#include "storiestranslator.h"
#include "zadeauth.h"

#include <QDebug>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageLayout>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString text(const char *source)
{
    return StoriesTranslator::text("AdDialog", source);
}

QPushButton *styledButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setProperty("styleExButton", true);
    return button;
}

} // namespace

AdDialog::AdDialog(const EditorControllerParams &editorParams, qint64 serverId,
                   ImagesDatabase *images, QWidget *parent)
    : QDialog(parent), m_serverId(serverId), m_images(images)
{
    registerStoriesResources();
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setProperty("styleExDialog", true);

    // The printer comes first because the preview takes the pointer without owning it.
    m_printer = new QPrinter(QPrinter::ScreenResolution);
    m_editor = new EditorController(editorParams, {}, images, false, this);
    m_preview = new QPrintPreviewWidget(m_printer, this);

    auto *layout = new QVBoxLayout(this);
    auto *work = new QHBoxLayout();
    work->addWidget(m_editor);
    work->addWidget(m_preview);
    layout->addLayout(work, 1);
    auto *buttons = new QHBoxLayout();
    m_insertButton = styledButton(this);
    m_saveButton = styledButton(this);
    m_printButton = styledButton(this);
    m_closeButton = styledButton(this);
    buttons->addWidget(m_insertButton);
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_printButton);
    buttons->addStretch();
    buttons->addWidget(m_closeButton);
    layout->addLayout(buttons, 0);

    m_printSetup = [](QPrinter *printer, QWidget *dialogParent) {
        QPrintDialog dialog(printer, dialogParent);
        return dialog.exec() == QDialog::Accepted;
    };
    m_saveChooser = [](QWidget *dialogParent) {
        return QFileDialog::getSaveFileName(dialogParent, QString(), QString(),
                                            QStringLiteral("Jpg image(*.jpg)"));
    };
    m_sizeAsker = [](QWidget *dialogParent, int &percent) {
        bool ok = false;
        percent = QInputDialog::getInt(dialogParent, text("Qr code size"),
                                       text("Size (% from page width)"), 100, 1, 100, 1, &ok);
        return ok;
    };

    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_saveButton, &QPushButton::clicked, this, &AdDialog::onSaveCodeClicked);
    connect(m_printButton, &QPushButton::clicked, this, &AdDialog::onPrintClicked);
    connect(m_insertButton, &QPushButton::clicked, this, &AdDialog::onInsertQrCodeClicked);
    if (EditorWidget *widget = m_editor->editorWidget())
        connect(widget, &EditorWidget::contentChanged, this, &AdDialog::onDocChanged);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &AdDialog::onPrintOnPreview);
    retranslate();
}

// The order matters: the preview still refers to the printer, so the printer goes last, and it is
// no QObject that a parent would delete. m_editor is nulled for the check in onPrintOnPreview().
AdDialog::~AdDialog()
{
    // The advertisement is never stored, so the pictures put into its text go with it.
    if (m_images) {
        for (qint64 id : qAsConst(m_insertedImages))
            m_images->removeImage(id);
    }
    delete m_editor;
    m_editor = nullptr;
    delete m_preview;
    m_preview = nullptr;
    delete m_printer;
}

void AdDialog::retranslate()
{
    m_insertButton->setText(text("Insert code"));
    m_saveButton->setText(text("Save code as image"));
    m_printButton->setText(text("Print ad"));
    m_closeButton->setText(text("Close"));
}

void AdDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// For id 42 this gives host() followed by documents/42.html; no slash is added, so host() has to
// end with one.
QString AdDialog::link() const
{
    return ZADEAuth::instance().host() + QStringLiteral("documents/") + QString::number(m_serverId)
           + QStringLiteral(".html");
}

// A refused set-up returns 0 and leaves the page width and the code as they were. A link that
// cannot be encoded still returns 1; m_qrCode then keeps its earlier value, null at first.
int AdDialog::setupPage()
{
    if (!m_printSetup || !m_printSetup(m_printer, this))
        return QDialog::Rejected;
    const QRectF page = m_printer->pageLayout().paintRect(QPageLayout::Point);
    m_editor->setFixedWidth(int(page.width()));
    // The shorter side bounds the code so that it fits in either orientation: a paint area of 800
    // by 550 points gives 550, though the editor becomes 800 wide.
    m_maxWidth = int(qMin(page.width(), page.height()));
    qDebug() << "AdDialog::maxWidth: " << m_maxWidth;

    const QByteArray bytes = link().toUtf8();
    // Version 0 lets the library pick the smallest symbol that holds the link; level Q survives
    // damage to about a quarter of it. The result is owned here until QRcode_free().
    QRcode *code = QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_Q);
    if (code) {
        QImage image;
        qrCodeToImage(code, image, code->width);
        m_qrCode = image;
        QRcode_free(code);
    } else {
        qWarning() << "AdDialog: the link could not be encoded";
    }
    m_preview->updatePreview();
    return 1;
}

void AdDialog::onInsertQrCodeClicked()
{
    int percent = 100;
    if (m_qrCode.isNull() || !m_sizeAsker || !m_sizeAsker(this, percent))
        return;
    // Integer division rounds down: 50 percent of 555 is 277. A very small page can thus give 0,
    // which the next check stops.
    const int size = percent * m_maxWidth / 100;
    if (size <= 0)
        return;
    // Fast scaling adds no grey between the squares, so the code keeps hard edges.
    const QImage scaled =
        m_qrCode.scaled(size, size, Qt::KeepAspectRatio, Qt::FastTransformation);
    EditorWidget *widget = m_editor->editorWidget();
    if (!widget || !m_images)
        return;
    qint64 id = -1;
    if (!m_images->addImage(id, QPixmap::fromImage(scaled), QPixmap())) {
        QMessageBox::warning(this, text("Qr code size"), m_images->lastError());
        return;
    }
    m_insertedImages.append(id);
    m_lastInsertedSize = scaled.width();
    widget->insertImage(QUrl::fromLocalFile(m_images->imagePath(id)).toString(), id, false);
}

void AdDialog::onSaveCodeClicked()
{
    if (m_qrCode.isNull() || !m_saveChooser)
        return;
    const QString name = m_saveChooser(this);
    if (name.isEmpty())
        return;
    // Written whole or not at all, and a failure is said rather than skipped.
    QSaveFile file(name);
    // The checks stop at the first failure, so commit() puts the file in place only after a
    // complete write. The format is named because a device has no file suffix to tell it.
    if (!file.open(QIODevice::WriteOnly) || !m_qrCode.save(&file, "jpg") || !file.commit()) {
        file.cancelWriting();
        QMessageBox::warning(this, text("Save code as image"),
                             text("Can't write the file: ") + file.errorString());
    }
}

void AdDialog::onPrintClicked()
{
    m_printer->setDocName(QStringLiteral("qr code adv"));
    m_editor->printOnPrinter(m_printer);
}

void AdDialog::onPrintOnPreview(QPrinter *printer)
{
    if (m_editor)
        m_editor->printOnPrinter(printer);
}

void AdDialog::onDocChanged()
{
    if (m_preview)
        m_preview->updatePreview();
}
