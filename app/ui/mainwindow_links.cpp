// The window's part that turns documents into their service addresses (as text or as a QR
// code picture) and hands pieces of HTML on as quotes and stories.

#include "mainwindow.h"

#include "basedata.h"
#include "doceditorstabwidget.h"
#include "docfragmentscontroller.h"
#include "editordocument.h"
#include "idoceditorscontroller.h"
#include "idocumentsstoragemanager.h"
#include "itypesconfig.h"
#include "menuaction.h"
#include "objectslistcontroller.h"
#include "qrcodetoimage.h"
#include "selfmaintoolbar.h"
#include "syncobject.h"
#include "zadeeditortranslator.h"
#include "zadestoragesfactory.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QStackedWidget>
#include <QTextDocument>

#include <memory>

#include <qrencode.h>

namespace {

// Every side of the QR code picture on the clipboard, whatever the symbol's size.
constexpr int qrCodePictureSize = 640;

} // namespace

QString MainWindow::documentAddress(qint64 id)
{
    IDocumentsStorageManager *documents = m_storagesFactory->documentsManager();
    if (!documents)
        return QString();
    SyncObject record;
    record.localId = id;
    if (!documents->getSyncObjectByLocalId(record) || record.serverId == -1)
        return QString();
    return servicePageAddress("documents", record.serverId);
}

void MainWindow::onCopyLinkToDocument(qint64 id)
{
    const QString address = documentAddress(id);
    if (address.isNull())
        return;
    QGuiApplication::clipboard()->setText(address, QClipboard::Clipboard);
}

void MainWindow::onMakeQrCodeToDocument(qint64 id)
{
    const QString address = documentAddress(id);
    if (address.isNull())
        return;
    const QByteArray bytes = address.toUtf8();
    // 8-bit mode keeps the address's case; the smallest version that holds it is chosen.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_Q), &QRcode_free);
    if (!code || code->width <= 0) {
        // Longer than the largest symbol holds: nothing else goes on the clipboard either.
        qWarning() << "MainWindow: no QR code for an address of" << bytes.size() << "bytes";
        return;
    }
    QImage image;
    qrCodeToImage(code.get(), image, 0);
    if (image.isNull())
        return;
    image = image.scaled(qrCodePictureSize, qrCodePictureSize, Qt::IgnoreAspectRatio,
                         Qt::FastTransformation);
    QGuiApplication::clipboard()->setPixmap(QPixmap::fromImage(image), QClipboard::Clipboard);
}

void MainWindow::onShowDocInTree(qint64 id)
{
    m_objectsList->showDocInTree(id);
}

void MainWindow::onMakeDocFragment(const QString &html)
{
    ITypesConfig *types = m_storagesFactory->typesConfig();
    BaseDocumentDescr descr;
    EditorDocument document(html.toUtf8());
    // Through the portable form: the pictures of the selection become the quote's own.
    RawData raw;
    if (!types->exportDataToRaw(descr, &document, &raw)
        || !types->importDataFromRaw(descr, &document, &raw)) {
        qDebug() << "MainWindow: can't make a quote:" << types->lastError();
        return;
    }
    m_docFragments->addDocFragment(descr, &document);
}

void MainWindow::onCreateStoryFromDocFragments(BaseDocumentDescr &descr, const QByteArray &html)
{
    IDocEditorsController *stories = m_docEditors->storiesController();
    if (!stories)
        return;
    descr.type = 0;
    EditorDocument document(html);
    stories->createDocument(descr, true, &document);
}

void MainWindow::onNotesActionTriggered(MenuAction *action, qint64 id)
{
    if (action != m_noteToStory)
        return;
    IDocumentsStorageManager *documents = m_storagesFactory->documentsManager();
    IDocEditorsController *stories = m_docEditors->storiesController();
    if (!documents || !stories)
        return;
    BaseDocumentDescr note;
    note.id = id;
    if (!documents->getObjectDescr(note))
        return;
    std::unique_ptr<BaseData> data(m_storagesFactory->typesConfig()->createDocumentData(note.type));
    auto *text = dynamic_cast<NoteData *>(data.get());
    if (!text || !documents->getObjectData(note, text))
        return;
    BaseDocumentDescr descr;
    QTextDocument plain;
    plain.setPlainText(text->text);
    EditorDocument document(plain.toHtml().toUtf8());
    QPointer<MainWindow> alive(this);
    stories->createDocument(descr, true, &document);
    if (!alive || descr.id == -1)
        return;
    m_selfMainToolbar->selectDocEditors();
    showContentPage(m_docEditors);
}

void MainWindow::onFileBrowserAddFilesToCindermoor(const QStringList &paths)
{
    QPointer<MainWindow> alive(this);
    for (const QString &path : paths) {
        m_objectsList->addLocalFile(path);
        if (!alive)
            return;
    }
    QMessageBox::information(this, ZADEEditorTranslator::text("MainWindow", "Done"),
                             ZADEEditorTranslator::text("MainWindow", "Done"));
}
