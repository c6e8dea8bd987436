#include "fileseditor.h"

#include "basedata.h"
#include "commonstranslator.h"
#include "customlistwidget.h"
#include "filepropertiesdialog.h"
#include "filesystemtemplateselectdialog.h"
#include "iconchangingbutton.h"
#include "ifilesstoragemanager.h"
#include "ifilesystemtemplate.h"
#include "servicefileselectdialog.h"

#include <QDebug>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace {

// Runs a dialog made with the editor as parent. The editor or the dialog may be gone when the
// nested loop returns (a change of user closes the panel); the answer then counts as "no".
template <class Dialog>
bool runDialog(QWidget *editor, Dialog *dialog)
{
    QPointer<QWidget> editorAlive(editor);
    QPointer<Dialog> dialogAlive(dialog);
    const int result = dialog->exec();
    return editorAlive && dialogAlive && result == QDialog::Accepted;
}

} // namespace

FilesEditor::FilesEditor(IFilesStorageManager *filesManager, QWidget *parent)
    : QWidget(parent), m_filesManager(filesManager)
{
    auto *buttons = new QWidget(this);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    const StatePixmaps addPixmaps(QStringLiteral(":/editor/add.png"));
    m_addButton = new IconChangingButton(addPixmaps, buttons);
    m_createButton = new IconChangingButton(addPixmaps, buttons);
    m_unlinkButton = new IconChangingButton(buttons);
    m_deleteButton = new IconChangingButton(buttons);
    m_renameButton = new IconChangingButton(buttons);
    for (IconChangingButton *button :
         {m_addButton, m_createButton, m_unlinkButton, m_deleteButton, m_renameButton}) {
        button->setShowText(true);
        button->setEnabled(false);
        row->addWidget(button);
    }
    row->addStretch(1);

    m_list = new CustomListWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buttons, 0);
    layout->addWidget(m_list, 1);

    connect(m_addButton, &QPushButton::clicked, this, &FilesEditor::onAddBtnClicked);
    connect(m_createButton, &QPushButton::clicked, this, &FilesEditor::onCreateBtnClicked);
    connect(m_unlinkButton, &QPushButton::clicked, this, &FilesEditor::onUnlinkClicked);
    connect(m_deleteButton, &QPushButton::clicked, this, &FilesEditor::onRemoveClicked);
    connect(m_renameButton, &QPushButton::clicked, this, &FilesEditor::onRenameClicked);
    connect(m_list, &CustomListWidget::itemDClicked, this, &FilesEditor::onListItemDClicked);
    if (m_filesManager) {
        connect(m_filesManager, &IFilesStorageManager::objectCreated, this, &FilesEditor::setupTree);
        connect(m_filesManager, &IFilesStorageManager::objectDataChanged, this, &FilesEditor::setupTree);
        connect(m_filesManager, &IFilesStorageManager::objectDeleted, this, &FilesEditor::setupTree);
        connect(m_filesManager, &IFilesStorageManager::objectDescrChanged, this, &FilesEditor::setupTree);
    }
    retranslate();
}

void FilesEditor::retranslate()
{
    m_addButton->setButtonText(CommonsTranslator::text("FilesEditor", "Add unlinked"));
    m_createButton->setButtonText(CommonsTranslator::text("FilesEditor", "Create file"));
    m_unlinkButton->setButtonText(CommonsTranslator::text("FilesEditor", "Unlink"));
    m_deleteButton->setButtonText(CommonsTranslator::text("FilesEditor", "Delete"));
    m_renameButton->setButtonText(CommonsTranslator::text("FilesEditor", "Rename"));
}

void FilesEditor::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void FilesEditor::setDocumentId(qint64 id)
{
    m_documentId = id;
    const bool hasDocument = id != -1;
    for (IconChangingButton *button : {m_unlinkButton, m_deleteButton, m_renameButton})
        button->setEnabled(hasDocument);
    // The adding buttons also stay off while read only, whichever of the two came first.
    for (IconChangingButton *button : {m_addButton, m_createButton})
        button->setEnabled(hasDocument && !m_readOnly);
    setupTree();
}

void FilesEditor::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    for (IconChangingButton *button : {m_addButton, m_createButton}) {
        button->setEnabled(!readOnly && m_documentId != -1);
        button->setVisible(!readOnly);
    }
}

int FilesEditor::filesCount() const
{
    return m_list->count();
}

void FilesEditor::setupTree()
{
    m_list->clear();
    if (m_documentId == -1 || !m_filesManager)
        return;
    QList<BaseFileDescr> files;
    if (!m_filesManager->getFilesOfDocument(m_documentId, files))
        return;
    const QSize pictureSize = m_list->imageSize();
    for (const BaseFileDescr &file : files) {
        auto *item = new CustomListWidgetItem(m_list);
        item->setText(file.title);
        item->setData(file.id);
        // A stored file whose file on disk is gone gets the provider's default icon.
        QIcon icon = m_iconProvider.icon(QFileInfo(m_filesManager->getFilePath(file)));
        if (icon.isNull())
            icon = m_iconProvider.icon(QFileIconProvider::File);
        item->setImage(icon.pixmap(pictureSize));
    }
    emit filesCountChanged(files.size());
}

qint64 FilesEditor::fileIdOf(const CustomListWidgetItem *item)
{
    if (!item)
        return -1;
    bool ok = false;
    const qint64 id = item->data().toLongLong(&ok);
    return ok ? id : -1;
}

qint64 FilesEditor::currentFileId() const
{
    return fileIdOf(m_list->currentItem());
}

bool FilesEditor::mayChangeCurrentFile(qint64 &id) const
{
    if (m_documentId == -1 || m_readOnly || !m_filesManager)
        return false;
    id = currentFileId();
    return id != -1;
}

bool FilesEditor::confirm(const QString &question)
{
    const qint64 documentId = m_documentId;
    auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("Sure?"), question,
                                QMessageBox::Yes | QMessageBox::No, this);
    box->setDefaultButton(static_cast<QPushButton *>(nullptr));
    QPointer<QWidget> alive(this);
    QPointer<QMessageBox> boxAlive(box);
    const int answer = box->exec();
    if (!alive)
        return false;
    if (boxAlive)
        delete box;
    // Switched to read only or to another document while the question was open.
    return answer == QMessageBox::Yes && !m_readOnly && m_documentId == documentId;
}

void FilesEditor::openFile(const BaseFileDescr &descr)
{
    const QString path = m_filesManager->getFilePath(descr);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        qDebug() << "FilesEditor: no stored file to open for" << descr.id;
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        qDebug() << "FilesEditor: the desktop could not open" << path;
}

void FilesEditor::onAddBtnClicked()
{
    if (m_documentId == -1 || m_readOnly || !m_filesManager)
        return;
    const qint64 documentId = m_documentId;
    auto *dialog = new ServiceFileSelectDialog(m_filesManager, true, this);
    QPointer<ServiceFileSelectDialog> dialogAlive(dialog);
    QPointer<FilesEditor> alive(this);
    const bool accepted = runDialog(this, dialog);
    if (!alive)
        return;
    const qint64 fileId = dialogAlive ? dialog->selectedFileId() : -1;
    delete dialogAlive.data();
    if (!accepted || fileId == -1 || m_readOnly || m_documentId != documentId)
        return;
    BaseFileDescr descr;
    descr.id = fileId;
    if (!m_filesManager->getObjectDescr(descr))
        return;
    descr.documentId = documentId;
    if (!m_filesManager->setObjectDescr(descr))
        qDebug() << "FilesEditor: can't link file" << fileId << m_filesManager->lastError();
}

void FilesEditor::onCreateBtnClicked()
{
    if (m_readOnly || !m_filesManager)
        return;
    const qint64 documentId = m_documentId;
    std::unique_ptr<IFileSystemTemplate> templates(createFileSystemTemplate());
    QPointer<FilesEditor> alive(this);

    auto *chooser = new FileSystemTemplateSelectDialog(templates.get(), this);
    QPointer<FileSystemTemplateSelectDialog> chooserAlive(chooser);
    const bool chosen = runDialog(this, chooser);
    if (!alive)
        return;
    const QString name = chooserAlive ? chooser->selectedName() : QString();
    delete chooserAlive.data();
    if (!chosen || name.isEmpty() || m_readOnly || m_documentId != documentId)
        return;

    BaseFileDescr descr;
    descr.title = name;
    auto *properties = new FilePropertiesDialog(descr, nullptr, this);
    QPointer<FilePropertiesDialog> propertiesAlive(properties);
    const bool saved = runDialog(this, properties);
    if (!alive)
        return;
    if (saved && propertiesAlive)
        properties->saveToDescr(descr);
    delete propertiesAlive.data();
    if (!saved || m_readOnly || m_documentId != documentId || descr.title.isEmpty())
        return;

    QByteArray bytes;
    if (!templates->templateData(name, bytes))
        return;
    // Linked at once, so the new file shows in the panel it was made from.
    descr.documentId = documentId;
    if (!m_filesManager->addObject(descr) || descr.isNull()) {
        qDebug() << "FilesEditor: can't add the new file:" << m_filesManager->lastError();
        return;
    }
    // Through the manager, so that a write that breaks off leaves the storage as it was and
    // the new object is taken back instead of keeping a truncated file.
    RawData data(bytes);
    if (!m_filesManager->setObjectData(descr, &data)) {
        qDebug() << "FilesEditor: can't store the new file:" << m_filesManager->lastError();
        if (!m_filesManager->deleteObject(descr.id))
            qDebug() << "FilesEditor: can't remove the new file" << descr.id
                     << m_filesManager->lastError();
        return;
    }
    openFile(descr);
}

void FilesEditor::onListItemDClicked(CustomListWidgetItem *item)
{
    if (m_documentId == -1 || !m_filesManager)
        return;
    const qint64 id = fileIdOf(item);
    if (id == -1)
        return;
    BaseFileDescr descr;
    descr.id = id;
    if (m_filesManager->getObjectDescr(descr))
        openFile(descr);
}

void FilesEditor::onUnlinkClicked()
{
    qint64 id = -1;
    if (!mayChangeCurrentFile(id))
        return;
    if (!confirm(QStringLiteral("Unlink file from document?")))
        return;
    BaseFileDescr descr;
    descr.id = id;
    if (!m_filesManager->getObjectDescr(descr))
        return;
    descr.documentId = -1;
    if (!m_filesManager->setObjectDescr(descr))
        qDebug() << "FilesEditor: can't unlink file" << id << m_filesManager->lastError();
}

void FilesEditor::onRemoveClicked()
{
    qint64 id = -1;
    if (!mayChangeCurrentFile(id))
        return;
    if (!confirm(QStringLiteral("Delete file?")))
        return;
    if (!m_filesManager->deleteObject(id))
        qDebug() << "FilesEditor: can't delete file" << id << m_filesManager->lastError();
}

void FilesEditor::onRenameClicked()
{
    qint64 id = -1;
    if (!mayChangeCurrentFile(id))
        return;
    const qint64 documentId = m_documentId;
    BaseFileDescr descr;
    descr.id = id;
    if (!m_filesManager->getObjectDescr(descr))
        return;
    auto *properties = new FilePropertiesDialog(descr, nullptr, this);
    QPointer<FilePropertiesDialog> propertiesAlive(properties);
    QPointer<FilesEditor> alive(this);
    const bool saved = runDialog(this, properties);
    if (!alive)
        return;
    if (saved && propertiesAlive)
        properties->saveToDescr(descr);
    delete propertiesAlive.data();
    if (!saved || m_readOnly || m_documentId != documentId || descr.title.isEmpty())
        return;
    if (!m_filesManager->setObjectDescr(descr))
        qDebug() << "FilesEditor: can't rename file" << id << m_filesManager->lastError();
}
