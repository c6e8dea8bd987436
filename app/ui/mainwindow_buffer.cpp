// The window's part that carries objects through the local buffer, adds favourites and turns
// categories into knowledge databases.

#include "mainwindow.h"

#include "alienobjectscontroller.h"
#include "basecategoriesapi.h"
#include "basedata.h"
#include "docfragmentscontroller.h"
#include "doceditorstabwidget.h"
#include "editorcontroller.h"
#include "fastaccesswidget.h"
#include "icategoriesstorage.h"
#include "icategoriesstoragemanager.h"
#include "idocumentsstoragemanager.h"
#include "ifilesstoragemanager.h"
#include "itypesconfig.h"
#include "menuaction.h"
#include "notescontroller.h"
#include "objectselectdialog.h"
#include "objectslistcontroller.h"
#include "storiescontroller.h"
#include "syncobject.h"
#include "zadeauth.h"
#include "zadeeditortranslator.h"
#include "zadestoragesfactory.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>

#include <memory>

namespace {

const QString sourceHostKey = QStringLiteral("bufferDocumentSourceHost");
const QString sourceUserKey = QStringLiteral("bufferDocumentSourceUserId");

QString bufferText(const char *text)
{
    return ZADEEditorTranslator::text("MainWindow", text);
}

// Adds descr to target and has fill write its content; an object whose content does not
// follow goes again, so that neither the buffer nor the user's storages keep one half made (it
// would paste or show as an empty object). what names it in the log.
template <class Manager, class Descr, class Fill>
bool addWhole(Manager *target, Descr &descr, Fill fill, const char *what)
{
    if (!target->addObject(descr)) {
        qDebug() << "MainWindow: can't add the" << what << target->lastError();
        return false;
    }
    if (fill(descr))
        return true;
    qDebug() << "MainWindow: can't write the" << what << descr.id << target->lastError();
    if (!target->deleteObject(descr.id))
        qDebug() << "MainWindow: can't remove the incomplete" << what << descr.id
                 << target->lastError();
    return false;
}

void markSource(QVariantMap &attribs)
{
    const ZADEAuth &auth = ZADEAuth::instance();
    attribs.insert(sourceHostKey, auth.host());
    attribs.insert(sourceUserKey, QVariant::fromValue<quint64>(auth.userId()));
}

// Takes the buffer's source marks out of the attributes; true when both were there, well
// formed, and name the user now logged in. A lone or malformed mark is dropped as well: it
// only ever meant something inside the buffer.
bool takeSourceIsCurrentUser(QVariantMap &attribs)
{
    const bool both = attribs.contains(sourceHostKey) && attribs.contains(sourceUserKey);
    const QVariant host = attribs.take(sourceHostKey);
    const QVariant user = attribs.take(sourceUserKey);
    if (!both || host.userType() != QMetaType::QString)
        return false;
    bool ok = false;
    const quint64 userId = user.toULongLong(&ok);
    if (!ok || user.userType() == QMetaType::QString || user.userType() == QMetaType::Bool)
        return false;
    const ZADEAuth &auth = ZADEAuth::instance();
    return host.toString() == auth.host() && userId == auth.userId();
}

// Passes a document's content from one types table to another through its portable form, so
// that its pictures move into the target's images database.
bool convertDocument(const BaseDocumentDescr &descr, BaseData *from, ITypesConfig *fromTypes,
                     BaseData *to, ITypesConfig *toTypes)
{
    RawData raw;
    if (!fromTypes->exportDataToRaw(descr, from, &raw)) {
        qDebug() << "MainWindow: can't export document" << descr.id << fromTypes->lastError();
        return false;
    }
    if (!toTypes->importDataFromRaw(descr, to, &raw)) {
        qDebug() << "MainWindow: can't import document" << descr.id << toTypes->lastError();
        return false;
    }
    return true;
}

QString doneText(const char *documentsHeading, const QStringList &documents,
                 const char *filesHeading, const QStringList &files)
{
    return bufferText(documentsHeading) + documents.join(QLatin1Char('\n')) + QLatin1Char('\n')
           + bufferText(filesHeading) + files.join(QLatin1Char('\n'));
}

} // namespace

void MainWindow::connectBufferAndLinkSignals()
{
    // The numbers are those of the window's wiring table.
    if (auto *stories = qobject_cast<StoriesController *>(m_docEditors->storiesController())) {
        connect(stories, &StoriesController::copyLinkToStory, this,
                &MainWindow::onCopyLinkToDocument);                                     // 5
        connect(stories, &StoriesController::makeQrCodeToStory, this,
                &MainWindow::onMakeQrCodeToDocument);                                   // 6
        connect(stories, &StoriesController::showStoryInTree, this,
                &MainWindow::onShowDocInTree);                                          // 7
        connect(stories, &StoriesController::makeDocFragment, this,
                &MainWindow::onMakeDocFragment);                                        // 8
        connect(stories, &StoriesController::customEditorSystemActionTriggered, this,
                &MainWindow::onCustomEditorSystemAction);                               // 9
        connect(stories, &StoriesController::customEditorSourceActionTriggered, this,
                &MainWindow::onCustomEditorSourcesAction);                              // 10
    }
    connect(m_notes, &NotesController::noteActionTriggered, this,
            &MainWindow::onNotesActionTriggered);                                       // 31
    connect(m_alienObjects, &AlienObjectsController::saveCategory, this,
            &MainWindow::onSaveAlienCategory);                                          // 40
    connect(m_objectsList, &ObjectsListController::documentActionTriggered, this,
            &MainWindow::onObjectsListDocumentActionTriggered);                         // 65
    connect(m_objectsList, &ObjectsListController::categoryActionTriggered, this,
            &MainWindow::onObjectsListCategoryActionTriggered);                         // 66
    connect(m_fastAccess, &FastAccessWidget::copyDocToBuffer, this,
            &MainWindow::onCopyToBufferSingleDocument);                                 // 78
    connect(m_docFragments, &DocFragmentsController::createStory, this,
            &MainWindow::onCreateStoryFromDocFragments);                                // 79
}

void MainWindow::onObjectsListDocumentActionTriggered(MenuAction *action)
{
    if (action == m_copyToBuffer) {
        copySelectionToBuffer();
    } else if (action == m_showId) {
        showSelectedDocumentId();
    } else if (action == m_docToLocalFavorites) {
        const qint64 id = m_objectsList->selectedDocumentId();
        if (id != -1)
            m_fastAccess->addDocToFav(id);
    } else if (action == m_docToSyncFavorites) {
        addSelectionToSyncFavorites(true);
    }
}

void MainWindow::onObjectsListCategoryActionTriggered(MenuAction *action)
{
    if (action == m_knowDbSwitch) {
        switchKnowledgeDatabase();
    } else if (action == m_pasteFromBuffer) {
        pasteFromBufferWithDialog();
    } else if (action == m_catToLocalFavorites) {
        const qint64 id = m_objectsList->selectedCategoryId();
        if (id != -1)
            m_fastAccess->addCatToFav(id);
    } else if (action == m_catToSyncFavorites) {
        addSelectionToSyncFavorites(false);
    }
}

bool MainWindow::copyDocumentToBuffer(qint64 id, QString &title)
{
    IDocumentsStorageManager *documents = m_storagesFactory->documentsManager();
    IDocumentsStorageManager *buffer = m_storagesFactory->bufferDocumentsManager();
    ITypesConfig *types = m_storagesFactory->typesConfig();
    ITypesConfig *bufferTypes = m_storagesFactory->bufferTypesConfig();
    if (!documents || !buffer)
        return false;
    BaseDocumentDescr descr;
    descr.id = id;
    if (!documents->getObjectDescr(descr))
        return false;
    std::unique_ptr<BaseData> data(types->createDocumentData(descr.type));
    if (!data || !documents->getObjectData(descr, data.get()))
        return false;
    descr.parentId = -1;
    descr.categories = {-1};
    markSource(descr.moreAttribs);
    std::unique_ptr<BaseData> copy(bufferTypes->createDocumentData(descr.type));
    const auto fill = [&](BaseDocumentDescr &added) {
        return copy && convertDocument(added, data.get(), types, copy.get(), bufferTypes)
               && buffer->setObjectData(added, copy.get());
    };
    if (!addWhole(buffer, descr, fill, "buffer document"))
        return false;
    title = descr.title;
    return true;
}

bool MainWindow::copyFileToBuffer(qint64 id, QString &title)
{
    IFilesStorageManager *files = m_storagesFactory->filesManager();
    IFilesStorageManager *buffer = m_storagesFactory->bufferFilesManager();
    if (!files || !buffer)
        return false;
    BaseFileDescr descr;
    descr.id = id;
    if (!files->getObjectDescr(descr))
        return false;
    std::unique_ptr<BaseData> data(m_storagesFactory->typesConfig()->createFileData(descr.type));
    if (!data || !files->getObjectData(descr, data.get()))
        return false;
    descr.parentId = -1;
    descr.documentId = -1;
    markSource(descr.moreAttribs);
    const auto fill = [&](BaseFileDescr &added) {
        return buffer->setObjectData(added, data.get());
    };
    if (!addWhole(buffer, descr, fill, "buffer file"))
        return false;
    title = descr.title;
    return true;
}

void MainWindow::copySelectionToBuffer()
{
    QPointer<MainWindow> alive(this);
    setCursor(Qt::WaitCursor);
    m_objectsList->showWait();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The selection is taken once: the events processed between the copies may change it.
    const QList<qint64> documentIds = m_objectsList->selectedDocumentIds();
    const QList<qint64> fileIds = m_objectsList->selectedFileIds();
    QStringList documents;
    QStringList files;
    for (qint64 id : documentIds) {
        QString title;
        if (!copyDocumentToBuffer(id, title))
            continue;
        documents << title;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!alive)
            return;
    }
    for (qint64 id : fileIds) {
        QString title;
        if (copyFileToBuffer(id, title))
            files << title;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!alive)
            return;
    }
    QMessageBox::information(nullptr, bufferText("Done"),
                             doneText("Copied documents:\n", documents, "Copied files:\n", files));
    if (!alive)
        return;
    setCursor(Qt::ArrowCursor);
    m_objectsList->showContent();
}

void MainWindow::onCopyToBufferSingleDocument(qint64 id)
{
    QString title;
    copyDocumentToBuffer(id, title);
}

void MainWindow::saveObjectsFromBuffer(const QList<qint64> &docIds, const QList<qint64> &fileIds)
{
    QPointer<MainWindow> alive(this);
    setCursor(Qt::WaitCursor);
    IDocumentsStorageManager *documents = m_storagesFactory->documentsManager();
    ICategoriesStorageManager *categories = m_storagesFactory->categoriesManager();
    IFilesStorageManager *files = m_storagesFactory->filesManager();
    IDocumentsStorageManager *bufferDocuments = m_storagesFactory->bufferDocumentsManager();
    IFilesStorageManager *bufferFiles = m_storagesFactory->bufferFilesManager();
    ITypesConfig *types = m_storagesFactory->typesConfig();
    ITypesConfig *bufferTypes = m_storagesFactory->bufferTypesConfig();

    qint64 target = m_objectsList->currentCategoryId();
    if (isVirtualId(target))
        target = -1;
    // A category removed since it was opened would hide the pasted documents from every
    // tree: they go to the unsorted ones instead.
    bool exists = false;
    if (target != -1 && (!categories || !categories->hasObject(target, exists) || !exists))
        target = -1;

    QStringList pastedDocuments;
    for (qint64 id : docIds) {
        if (!documents || !bufferDocuments)
            break;
        BaseDocumentDescr descr;
        descr.id = id;
        if (!bufferDocuments->getObjectDescr(descr))
            continue;
        std::unique_ptr<BaseData> data(types->createDocumentData(descr.type));
        if (!data || !bufferDocuments->getObjectData(descr, data.get()))
            continue;
        descr.categories = {target};
        descr.parentId = -1;
        if (takeSourceIsCurrentUser(descr.moreAttribs))
            descr.title += QStringLiteral(" (copy)");
        std::unique_ptr<BaseData> pasted(types->createDocumentData(descr.type));
        if (!pasted || !convertDocument(descr, data.get(), bufferTypes, pasted.get(), types))
            continue;
        descr.id = -1;
        // On failure the copy stays in the buffer.
        const auto fill = [&](BaseDocumentDescr &added) {
            return documents->setObjectData(added, pasted.get());
        };
        if (!addWhole(documents, descr, fill, "pasted document"))
            continue;
        pastedDocuments << descr.title;
        if (!bufferDocuments->deleteObject(id))
            qDebug() << "MainWindow: pasted document stays in the buffer" << id
                     << bufferDocuments->lastError();
        // The lists following the storages post their updates per document; handled now, as
        // during a copy, they never pile up into a queue that every new event has to scan.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!alive)
            return;
    }

    QStringList pastedFiles;
    for (qint64 id : fileIds) {
        if (!files || !bufferFiles)
            break;
        BaseFileDescr descr;
        descr.id = id;
        if (!bufferFiles->getObjectDescr(descr))
            continue;
        std::unique_ptr<BaseData> data(types->createFileData(descr.type));
        if (!data || !bufferFiles->getObjectData(descr, data.get()))
            continue;
        descr.parentId = -1;
        descr.documentId = -1;
        takeSourceIsCurrentUser(descr.moreAttribs);
        descr.id = -1;
        const auto fill = [&](BaseFileDescr &added) {
            return files->setObjectData(added, data.get());
        };
        if (!addWhole(files, descr, fill, "pasted file"))
            continue;
        pastedFiles << descr.title;
        if (!bufferFiles->deleteObject(id))
            qDebug() << "MainWindow: pasted file stays in the buffer" << id
                     << bufferFiles->lastError();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!alive)
            return;
    }

    QMessageBox::information(this, bufferText("Done"),
                             doneText("Pasted documents:\n", pastedDocuments, "Pasted files:\n",
                                      pastedFiles));
    if (alive)
        setCursor(Qt::ArrowCursor);
}

void MainWindow::pasteFromBufferWithDialog()
{
    ITypesConfig *types = m_storagesFactory->typesConfig();
    QPointer<MainWindow> alive(this);
    QList<qint64> checked;
    {
        ObjectSelectDialog dialog(m_storagesFactory->bufferDocumentsManager(),
                                  m_storagesFactory->bufferCategoriesManager(),
                                  types->documentTypes(), types->categoryTypes(), true, false,
                                  this);
        if (dialog.exec() != QDialog::Accepted || !alive)
            return;
        checked = dialog.checkedDocuments();
    }
    saveObjectsFromBuffer(checked, {});
}

void MainWindow::showSelectedDocumentId()
{
    const qint64 id = m_objectsList->selectedDocumentId();
    IDocumentsStorageManager *documents = m_storagesFactory->documentsManager();
    if (id == -1 || !documents)
        return;
    SyncObject record;
    record.localId = id;
    if (!documents->getSyncObjectByLocalId(record))
        return;
    QMessageBox::information(nullptr, bufferText("Id"),
                             QStringLiteral("localId: %1, serverId: %2")
                                 .arg(record.localId)
                                 .arg(record.serverId));
}

void MainWindow::addSelectionToSyncFavorites(bool document)
{
    const QString key = QStringLiteral("favorites");
    if (document) {
        IDocumentsStorageManager *documents = m_storagesFactory->documentsManager();
        BaseDocumentDescr descr;
        descr.id = m_objectsList->selectedDocumentId();
        if (descr.id == -1 || !documents || !documents->getObjectDescr(descr))
            return;
        descr.moreAttribs.insert(key, true);
        documents->setObjectDescr(descr);
        return;
    }
    ICategoriesStorageManager *categories = m_storagesFactory->categoriesManager();
    BaseCategoryDescr descr;
    descr.id = m_objectsList->selectedCategoryId();
    if (descr.id == -1 || !categories || !categories->getObjectDescr(descr))
        return;
    descr.moreAttribs.insert(key, true);
    categories->setObjectDescr(descr);
}

void MainWindow::switchKnowledgeDatabase()
{
    ICategoriesStorageManager *categories = m_storagesFactory->categoriesManager();
    BaseCategoryDescr descr;
    descr.id = m_objectsList->selectedCategoryId();
    if (descr.id == -1 || !categories || !categories->getObjectDescr(descr))
        return;
    const qint64 plain = 0;
    if (descr.type == plain)
        descr.type = ZADEStoragesFactory::knowledgeDatabaseType;
    else if (descr.type == ZADEStoragesFactory::knowledgeDatabaseType)
        descr.type = plain;
    else
        return;
    if (!categories->setObjectDescr(descr))
        qDebug() << "MainWindow: can't switch category" << descr.id << categories->lastError();
}

void MainWindow::onSaveAlienCategory(qint64 id)
{
    BaseCategoryDescr descr;
    descr.id = id;
    if (!m_categoriesApi->getObjectDescr(descr)) {
        qDebug() << "MainWindow: can't read public category" << id << m_categoriesApi->lastError();
        return;
    }
    if (descr.type != ZADEStoragesFactory::knowledgeDatabaseType)
        return;
    ICategoriesStorage *list = m_storagesFactory->knowDbListStorage();
    if (!list)
        return;
    bool known = false;
    if (!list->hasObject(descr.id, known)) {
        qDebug() << "MainWindow: can't look up knowledge database" << descr.id
                 << list->lastError();
        return;
    }
    if (known) {
        QMessageBox::information(nullptr, bufferText("Done"),
                                 bufferText("Knowledge database already set"));
        return;
    }
    if (!list->addObject(descr)) {
        qDebug() << "MainWindow: can't connect knowledge database" << descr.id
                 << list->lastError();
        return;
    }
    QMessageBox::information(nullptr, bufferText("Done"), bufferText("Knowledge database connected"));
}
