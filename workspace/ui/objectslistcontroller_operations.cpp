// The objects pane's operations on objects: creating, copying, deleting, moving and linking
// them, their property dialogs, upload and download, and opening them.

#include "objectslistcontroller.h"

#include "actionbutton.h"
#include "backupsmanager.h"
#include "basedata.h"
#include "buttonwithvariants.h"
#include "commonstranslator.h"
#include "filesystemtemplateselectdialog.h"
#include "icategoriesstoragemanager.h"
#include "idocumentsstoragemanager.h"
#include "ifilesstoragemanager.h"
#include "ifilesystemtemplate.h"
#include "imapscontroller.h"
#include "itypesconfig.h"
#include "iwebsearchengine.h"
#include "manualshowinglayoutitem.h"
#include "mark.h"
#include "menuaction.h"
#include "newobjectdialog.h"
#include "objectssearch.h"
#include "objectdialogs.h"
#include "objectssort.h"
#include "objectssynchronizer.h"
#include "objectstree.h"
#include "searchlineedit.h"
#include "singlefileoperationdialog.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace {
// Passed with every text by both tr2 and transfer, so member functions and free functions look
// their strings up under the same name.
const char *const className = "ObjectsListController";

QString tr2(const char *text)
{
    return CommonsTranslator::text(className, text);
}

// Splits ids at -1: -2 and below count as virtual, while -1 and the ids above it do not. So -1
// gives false and can be stored in a descriptor, as createObject and onDelFromCatTriggered do,
// whereas -2 gives true and is never written as a parent or a category.
bool isVirtualCategory(qint64 id)
{
    return id < -1;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Object operations.

QWidget *ObjectsListController::dialogParent()
{
    return mainWidget();
}

// The static message box is modal and runs its own event loop until it is dismissed. Other events
// are handled meanwhile, so code that goes on after a warning cannot assume that the pane's state,
// or the pane itself, is as it was.
void ObjectsListController::warn(const QString &text)
{
    QMessageBox::warning(dialogParent(), tr2("Warning!"), text, QMessageBox::Ok);
}

void ObjectsListController::createObject(qint64 &id, ObjectType &objType, ObjectTypes usedTypes)
{
    createObject(id, objType, usedTypes, GeoProperty());
}

// id and objType are results. A cancelled dialog or a file choice leaves both as the caller set
// them, so a caller that needs to detect creation must start id at an unused value such as -1.
// objType is set as soon as a kind is chosen, before creation is known to have worked; only a
// changed id proves that an object exists.
void ObjectsListController::createObject(qint64 &id, ObjectType &objType, ObjectTypes usedTypes,
                                         GeoProperty geoProp)
{
    if (usedTypes == 0)
        return;
    ITypesConfig *types = m_settings.treeSettings.storages.typesConfig;
    QList<qint64> documentTypes, categoryTypes;
    QStringList documentNames, categoryNames;
    // A kind that is masked out keeps its lists empty, so the dialog receives no types of that
    // kind.
    if (types && (usedTypes & OfferDocumentTypes)) {
        documentTypes = types->creatableDocumentTypes();
        documentNames = types->creatableDocumentTypeNames();
    }
    if (types && (usedTypes & OfferCategoryTypes)) {
        categoryTypes = types->creatableCategoryTypes();
        categoryNames = types->creatableCategoryTypeNames();
    }
    // exec() runs a nested event loop in which the pane can be destroyed. The QPointer then turns
    // null, and it has to be tested before the first member access after the dialog. The other
    // operations here that show a dialog use the same guard.
    QPointer<ObjectsListController> alive(this);
    NewObjectDialog dialog(documentTypes, documentNames, categoryTypes, categoryNames,
                           usedTypes & OfferFileButtons, dialogParent());
    if (dialog.exec() != QDialog::Accepted || !alive)
        return;
    // Read after the dialog closes, so the new object goes to the category that is current at that
    // moment.
    const qint64 current = m_tree->currentCategoryId();
    if (dialog.isCategoryChosen()) {
        objType = 2;
        BaseCategoryDescr descr;
        descr.type = dialog.selectedType();
        // A virtual category cannot be a parent: with -2 current the new category gets parent -1,
        // with 7 current it gets 7.
        descr.parentId = isVirtualCategory(current) ? -1 : current;
        // The signal also brings the result back: the receiver writes the new id into descr. It
        // therefore has to run during the emit, as with a direct connection; a queued one would
        // leave descr.id at -1 here and the creation would look failed.
        emit createCategoryRequest(descr);
        if (descr.id != -1)
            id = descr.id;
    } else if (dialog.isAddFileFromFS()) {
        // Both file branches create their object themselves and report nothing through id or
        // objType.
        addFileFromDisk();
    } else if (dialog.isCreateFile()) {
        createFileFromTemplate();
    } else {
        objType = 1;
        BaseDocumentDescr descr;
        descr.type = dialog.selectedType();
        // With a virtual category current, the descriptor keeps its default category list instead
        // of an id that is no real category.
        if (!isVirtualCategory(current))
            descr.categories = {current};
        if (geoProp.isSet)
            descr.geoPos = geoProp;
        emit createDocumentRequest(descr, nullptr);
        // Unlike a new category, a new document is opened at once, but only if the receiver gave
        // it an id.
        if (descr.id != -1) {
            id = descr.id;
            emit openObjectRequest(id, m_settings.knowDbId);
        }
    }
}

void ObjectsListController::onAddObjectTriggered()
{
    qint64 id = -1;
    ObjectType type = 0;
    createObject(id, type, OfferDocumentTypes | OfferCategoryTypes | OfferFileButtons);
}

// id is handed straight on, so it keeps the caller's value when the dialog is cancelled or the
// creation fails.
void ObjectsListController::onCreateDocumentFromSelector(qint64 &id)
{
    ObjectType type = 0;
    createObject(id, type, OfferDocumentTypes);
}

void ObjectsListController::onCreateChildDocumentTriggered()
{
    // The parent is fixed before the dialog opens, so a selection change while it is up does not
    // move the child to another document. The category is read afterwards.
    const qint64 parentId = m_tree->selectedDocumentId();
    ITypesConfig *types = m_settings.treeSettings.storages.typesConfig;
    if (parentId == -1 || !types)
        return;
    QPointer<ObjectsListController> alive(this);
    NewObjectDialog dialog(types->creatableDocumentTypes(), types->creatableDocumentTypeNames(),
                           {}, {}, false, dialogParent());
    if (dialog.exec() != QDialog::Accepted || !alive || !dialog.isDocumentChosen())
        return;
    const qint64 current = m_tree->currentCategoryId();
    BaseDocumentDescr descr;
    descr.type = dialog.selectedType();
    descr.parentId = parentId;
    if (!isVirtualCategory(current))
        descr.categories = {current};
    emit createDocumentRequest(descr, nullptr);
    if (descr.id != -1)
        emit openObjectRequest(descr.id, m_settings.knowDbId);
}

// Duplicates a document by a round trip through raw data: load the descriptor and the typed data,
// export them, clear the identity, import them again and ask for a new document. If any step
// fails, it returns before the request, so nothing is created.
void ObjectsListController::onCreateDocCopyTriggered()
{
    const qint64 id = m_tree->selectedDocumentId();
    const StoragesSet &s = m_settings.treeSettings.storages;
    if (id == -1 || !s.documentsManager || !s.typesConfig)
        return;
    BaseDocumentDescr descr;
    descr.id = id;
    if (!s.documentsManager->getObjectDescr(descr))
        return;
    // The data object is built for the document's type, which is known only once the descriptor
    // has been loaded.
    std::unique_ptr<BaseData> data(s.typesConfig->createDocumentData(descr.type));
    if (!data || !s.documentsManager->getObjectData(descr, data.get()))
        return;
    RawData raw;
    if (!s.typesConfig->exportDataToRaw(descr, data.get(), &raw))
        return;
    // Cleared after the export, which still needs the source's identity, and before the import,
    // which must see a new document. Without this the request would carry the source's own id. The
    // copy of a child document does not stay under its parent.
    descr.id = -1;
    descr.parentId = -1;
    if (!s.typesConfig->importDataFromRaw(descr, data.get(), &raw))
        return;
    // The data belongs to the local unique_ptr and is freed on return, so a receiver has to use it
    // during the emit and must not keep the pointer.
    emit createDocumentRequest(descr, data.get());
}

void ObjectsListController::addFileFromDisk()
{
    if (!m_settings.treeSettings.storages.filesManager)
        return;
    // An installed chooser replaces the standard file dialog. A cancelled QFileDialog returns a
    // null string, which addFileFromPath ignores.
    const QString path = m_openFileChooser
                             ? m_openFileChooser(dialogParent())
                             : QFileDialog::getOpenFileName(dialogParent());
    addFileFromPath(path);
}

// The file object is added before its content is copied, because the target path is asked from the
// manager for the stored descriptor. The properties dialog comes last, when the file is already
// complete.
void ObjectsListController::addFileFromPath(const QString &path)
{
    IFilesStorageManager *files = m_settings.treeSettings.storages.filesManager;
    const QFileInfo info(path);
    // Only a regular file: a folder cannot be copied and a FIFO would never end.
    if (!files || path.isEmpty() || info.fileName().isEmpty() || !info.exists()
        || !info.isFile())
        return;
    BaseFileDescr descr;
    descr.title = info.fileName();
    if (!files->addObject(descr))
        return;
    RawData empty;
    files->setObjectData(descr, &empty);
    const QString target = files->getFilePath(descr);
    QPointer<ObjectsListController> alive(this);
    SingleFileOperationDialog copy(path, target, 0, dialogParent());
    const bool copied = copy.exec() == QDialog::Accepted;
    if (!alive)
        return;
    if (!copied) {
        // The object was added before the copy, so a failed or cancelled copy has to take it out
        // again; otherwise an entry without its content would remain.
        files->deleteObject(descr.id);
        return;
    }
    const ObjectDialogs &dialogs = registeredObjectDialogs();
    // Cancelling here does not undo the import: the file stays under the title taken from its file
    // name.
    if (!dialogs.editFile || !dialogs.editFile(descr, dialogParent()) || !alive)
        return;
    // An emptied title is not saved, so the stored one remains.
    if (!descr.title.isEmpty())
        files->setObjectDescr(descr);
}

// Works in the opposite order to addFileFromPath: properties are edited and the template's bytes
// fetched before anything is stored, so cancelling or an unavailable template leaves no object
// behind.
void ObjectsListController::createFileFromTemplate()
{
    IFilesStorageManager *files = m_settings.treeSettings.storages.filesManager;
    if (!files)
        return;
    std::unique_ptr<IFileSystemTemplate> templates(
        m_templatesFactory ? m_templatesFactory() : createFileSystemTemplate());
    if (!templates)
        return;
    QPointer<ObjectsListController> alive(this);
    FileSystemTemplateSelectDialog select(templates.get(), dialogParent());
    if (select.exec() != QDialog::Accepted || !alive)
        return;
    // Kept apart from descr.title, which the user may change in the next dialog, while the
    // template's data is still looked up by its own name.
    const QString name = select.selectedName();
    BaseFileDescr descr;
    descr.title = name;
    const ObjectDialogs &dialogs = registeredObjectDialogs();
    if (!dialogs.editFile || !dialogs.editFile(descr, dialogParent()) || !alive)
        return;
    QByteArray bytes;
    if (descr.title.isEmpty() || !templates->templateData(name, bytes))
        return;
    if (!files->addObject(descr))
        return;
    const QString path = files->getFilePath(descr);
    // The checks run left to right and stop at the first failure. Comparing the count catches a
    // partial write, and flush() pushes out the bytes QFile still buffers, so an error such as a
    // full disk shows up here and not unnoticed at close.
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(bytes) != bytes.size() || !file.flush()) {
        file.close();
        // No empty file object stays behind a template that could not be written.
        files->deleteObject(descr.id);
        return;
    }
    // Closed before the system opens it, so the other program finds the file complete and no
    // longer held open here.
    file.close();
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// The ids are collected before the question, so exactly the objects selected when the command was
// given are deleted. Documents and categories are removed through requests to the receiver, files
// directly through their manager.
void ObjectsListController::onDelTriggered()
{
    QList<qint64> documents, categories, files;
    m_tree->selectedDocumentIds(documents);
    m_tree->selectedCategoryIds(categories);
    m_tree->selectedFileIds(files);
    if (documents.isEmpty() && categories.isEmpty() && files.isEmpty())
        return;
    QPointer<ObjectsListController> alive(this);
    const auto answer = QMessageBox::question(
        dialogParent(), tr2("Are you sure?"),
        tr2("Do you wan't to delete selected documents/categories?"),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes || !alive)
        return;
    for (qint64 id : documents)
        emit removeDocumentRequest(id);
    for (qint64 id : categories)
        emit removeCategoryRequest(id);
    if (IFilesStorageManager *manager = m_settings.treeSettings.storages.filesManager) {
        for (qint64 id : files)
            manager->deleteObject(id);
    }
}

// Looks only at the selected categories; documents and files selected along with them are not
// touched.
void ObjectsListController::onDelCatTriggered()
{
    QList<qint64> categories;
    m_tree->selectedCategoryIds(categories);
    if (categories.isEmpty())
        return;
    QPointer<ObjectsListController> alive(this);
    const auto answer = QMessageBox::question(dialogParent(), tr2("Are you sure?"),
                                              tr2("Do you wan't to delete selected categories?"),
                                              QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes || !alive)
        return;
    for (qint64 id : categories)
        emit removeCategoryRequest(id);
}

// Takes the documents out of the current category without deleting them, and so asks no question.
void ObjectsListController::onDelFromCatTriggered()
{
    const qint64 current = m_tree->currentCategoryId();
    IDocumentsStorageManager *documents = m_settings.treeSettings.storages.documentsManager;
    if (isVirtualCategory(current) || !documents)
        return;
    for (qint64 id : selectedDocumentIds()) {
        BaseDocumentDescr descr;
        descr.id = id;
        if (!documents->getObjectDescr(descr))
            continue;
        // With category 3 current, {3, 7} becomes {7}. A list of just {3} becomes empty and is
        // replaced by {-1}, so a document is never saved here without a category entry. With -1
        // current, {-1} ends up as {-1} again.
        descr.categories.removeAll(current);
        if (descr.categories.isEmpty())
            descr.categories = {-1};
        documents->setObjectDescr(descr);
    }
}

void ObjectsListController::onMoveToCategoryTriggered()
{
    // The selection is copied before the two dialogs below, so the documents that were confirmed
    // are the ones that move.
    const QList<qint64> ids = selectedDocumentIds();
    const StoragesSet &s = m_settings.treeSettings.storages;
    if (ids.isEmpty() || !s.documentsManager)
        return;
    QPointer<ObjectsListController> alive(this);
    const auto answer = QMessageBox::question(
        dialogParent(), tr2("Sure?"),
        tr2("Documents will be removed from all other categories! Move documents?"),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes || !alive)
        return;
    const ObjectDialogs &dialogs = registeredObjectDialogs();
    // Serves both ways: the picker starts from the current category, and the value it leaves here
    // is the target.
    qint64 category = m_tree->currentCategoryId();
    if (!dialogs.pickCategory || !dialogs.pickCategory(s.categoriesManager, category, dialogParent())
        || !alive)
        return;
    // The picker may leave a virtual category in place; nothing can be filed there, so no document
    // is changed.
    if (isVirtualCategory(category))
        return;
    for (qint64 id : ids) {
        BaseDocumentDescr descr = m_tree->documentDescr(id);
        // The descriptor is written back whole, so one that does not carry the requested id is
        // skipped; saving it would not update this document.
        if (descr.id != id)
            continue;
        // Replaces the list and does not add to it: {2, 5} moved to 9 becomes {9}.
        descr.categories = {category};
        s.documentsManager->setObjectDescr(descr);
    }
}

// Adds categories and never removes one, which is why it asks no confirmation as the move does.
void ObjectsListController::onMakeLinkToCategoryTriggered()
{
    const QList<qint64> ids = selectedDocumentIds();
    const StoragesSet &s = m_settings.treeSettings.storages;
    if (ids.isEmpty() || !s.documentsManager)
        return;
    QPointer<ObjectsListController> alive(this);
    const ObjectDialogs &dialogs = registeredObjectDialogs();
    QList<qint64> checked;
    if (!dialogs.pickCategories
        || !dialogs.pickCategories(s.categoriesManager, checked, dialogParent()) || !alive)
        return;
    for (qint64 id : ids) {
        BaseDocumentDescr descr = m_tree->documentDescr(id);
        if (descr.id != id)
            continue;
        // Already linked categories are skipped to keep the list free of duplicates: {2, 5} with 5
        // and 9 checked becomes {2, 5, 9}.
        for (qint64 category : checked) {
            if (!descr.categories.contains(category))
                descr.categories.append(category);
        }
        s.documentsManager->setObjectDescr(descr);
    }
}

// Edits a single object, in a fixed priority: document, then category, then file. The first two
// are passed on as requests, while a file is loaded, edited and saved here.
void ObjectsListController::onEditPropsTriggered()
{
    const qint64 document = m_tree->selectedDocumentId();
    if (document != -1) {
        emit editDocumentAttributesRequest(document);
        return;
    }
    const qint64 category = m_tree->selectedCategoryId();
    if (category != -1) {
        emit editCategoryAttributesRequest(category);
        return;
    }
    const qint64 file = m_tree->selectedFileId();
    IFilesStorageManager *files = m_settings.treeSettings.storages.filesManager;
    if (file == -1 || !files)
        return;
    BaseFileDescr descr;
    descr.id = file;
    if (!files->getObjectDescr(descr)) {
        warn(tr2("Internal error: ") + files->lastError());
        return;
    }
    QPointer<ObjectsListController> alive(this);
    const ObjectDialogs &dialogs = registeredObjectDialogs();
    if (!dialogs.editFile || !dialogs.editFile(descr, dialogParent()) || !alive)
        return;
    // An empty title ends the edit without saving and without a message; a warning appears only
    // when the manager refuses the save.
    if (!descr.title.isEmpty() && !files->setObjectDescr(descr))
        warn(tr2("Internal error: ") + files->lastError());
}

void ObjectsListController::onEditCatPropsTriggered()
{
    const qint64 id = m_tree->selectedCategoryId();
    if (id != -1)
        editCategory(id);
}

void ObjectsListController::editCategory(qint64 id)
{
    ICategoriesStorageManager *categories = m_settings.treeSettings.storages.categoriesManager;
    // The node is checked first because the descriptor below is taken from the tree, not from the
    // storage.
    if (!categories || !m_tree->categoryNode(id))
        return;
    // The dialog works on this local copy, so cancelling it leaves both the tree and the storage
    // unchanged.
    BaseCategoryDescr descr = m_tree->categoryDescr(id);
    QPointer<ObjectsListController> alive(this);
    const ObjectDialogs &dialogs = registeredObjectDialogs();
    // A category cannot become its own parent or the parent of an ancestor.
    if (!dialogs.editCategory || !dialogs.editCategory(descr, categories, id, dialogParent())
        || !alive)
        return;
    if (!categories->setObjectDescr(descr))
        warn(tr2("Manager error: ") + categories->lastError());
}

namespace {
// One object's upload or download through the manager of its kind; the warning text on
// failure, empty on success.
template <class T>
QString transfer(IObjectsStorageManager<T> *manager, qint64 id, bool upload, bool uploadWithout)
{
    const QString prefix = upload ? CommonsTranslator::text(className, "Upload error: ")
                                  : CommonsTranslator::text(className, "Download error: ");
    // With no manager there is nothing to transfer, and the empty result keeps the caller from
    // showing a warning.
    if (!manager)
        return QString();
    SyncObject record;
    record.localId = id;
    QStringList errors;
    const bool found = manager->getSyncObjectByLocalId(record);
    // A missing record ends a download, and also an upload unless uploadWithout is set. In that
    // case the upload goes on with a blank record holding only the local id, and the lookup error
    // stays in the list, so it is reported even if the upload then succeeds.
    if (!found) {
        errors.append(prefix + manager->lastError());
        if (!upload || !uploadWithout)
            return errors.join(QLatin1Char('\n'));
        record = SyncObject();
        record.localId = id;
    }
    if (upload) {
        ObjectsSynchronizer<T> synchronizer(manager);
        if (!synchronizer.uploadObject(record, true)) {
            // The synchronizer's own message is preferred; if it has none, the manager's last
            // error is used so that the warning still names a reason.
            const QString reason =
                synchronizer.lastError().isEmpty() ? manager->lastError() : synchronizer.lastError();
            errors.append(prefix + reason);
        }
    } else if (!manager->downloadObject(record)) {
        errors.append(prefix + manager->lastError());
    }
    return errors.join(QLatin1Char('\n'));
}
} // namespace

// showWait and showContent form a pair around the transfer. Errors come back as text, not as an
// early return, so showContent is reached after a failure too.
void ObjectsListController::uploadDocument(qint64 id)
{
    showWait();
    const QString error = transfer<BaseDocumentDescr>(
        m_settings.treeSettings.storages.documentsManager, id, true, false);
    if (!error.isEmpty())
        warn(error);
    showContent();
}

void ObjectsListController::uploadCategory(qint64 id)
{
    showWait();
    const QString error = transfer<BaseCategoryDescr>(
        m_settings.treeSettings.storages.categoriesManager, id, true, false);
    if (!error.isEmpty())
        warn(error);
    showContent();
}

// Does not go through transfer: a missing record is warned about at once and the upload is tried
// all the same. One file can therefore bring up two message boxes, where a document gives at most
// one.
void ObjectsListController::uploadFile(qint64 id)
{
    showWait();
    IFilesStorageManager *files = m_settings.treeSettings.storages.filesManager;
    const QString prefix = tr2("Upload error: ");
    if (files) {
        SyncObject record;
        record.localId = id;
        if (!files->getSyncObjectByLocalId(record)) {
            // A file without a record is still offered to the service: its record is made
            // by the upload.
            warn(prefix + files->lastError());
            record = SyncObject();
            record.localId = id;
        }
        ObjectsSynchronizer<BaseFileDescr> synchronizer(files);
        if (!synchronizer.uploadObject(record, true))
            warn(prefix
                 + (synchronizer.lastError().isEmpty() ? files->lastError()
                                                       : synchronizer.lastError()));
    }
    showContent();
}

// Needs an existing sync record: if the lookup by local id fails, transfer returns its error
// before any download starts.
void ObjectsListController::downloadDocument(qint64 id)
{
    showWait();
    const QString error = transfer<BaseDocumentDescr>(
        m_settings.treeSettings.storages.documentsManager, id, false, false);
    if (!error.isEmpty())
        warn(error);
    showContent();
}

void ObjectsListController::downloadCategory(qint64 id)
{
    showWait();
    const QString error = transfer<BaseCategoryDescr>(
        m_settings.treeSettings.storages.categoriesManager, id, false, false);
    if (!error.isEmpty())
        warn(error);
    showContent();
}

void ObjectsListController::downloadFile(qint64 id)
{
    showWait();
    const QString error = transfer<BaseFileDescr>(m_settings.treeSettings.storages.filesManager,
                                                  id, false, false);
    if (!error.isEmpty())
        warn(error);
    showContent();
}

// Uploads the selection one object at a time: documents, categories, then files. A failure is
// warned about by the single upload and the loop continues with the next object.
void ObjectsListController::onUploadTriggered()
{
    QList<qint64> documents, categories, files;
    m_tree->selectedDocumentIds(documents);
    m_tree->selectedCategoryIds(categories);
    m_tree->selectedFileIds(files);
    QPointer<ObjectsListController> alive(this);
    showWait();
    for (qint64 id : documents) {
        // The previous upload may have shown a warning, whose event loop can outlive the pane, so
        // this is tested again before every call on it.
        if (!alive)
            return;
        uploadDocument(id);
    }
    for (qint64 id : categories) {
        if (!alive)
            return;
        uploadCategory(id);
    }
    for (qint64 id : files) {
        if (!alive)
            return;
        uploadFile(id);
    }
    // Each single upload already ends with showContent and the next one starts the wait again.
    // This last call matters when nothing was selected, as no upload then ends the wait begun
    // above.
    if (alive)
        showContent();
}

void ObjectsListController::onDownloadTriggered()
{
    QList<qint64> documents, categories, files;
    m_tree->selectedDocumentIds(documents);
    m_tree->selectedCategoryIds(categories);
    m_tree->selectedFileIds(files);
    QPointer<ObjectsListController> alive(this);
    // Shown before the loops, so the closing showContent below has its counterpart even with an
    // empty selection.
    showWait();
    for (qint64 id : documents) {
        if (!alive)
            return;
        downloadDocument(id);
    }
    for (qint64 id : categories) {
        if (!alive)
            return;
        downloadCategory(id);
    }
    for (qint64 id : files) {
        if (!alive)
            return;
        downloadFile(id);
    }
    if (alive)
        showContent();
}

// Here a selected category takes priority over a document, the reverse of onEditPropsTriggered.
void ObjectsListController::onViewInBrowserTriggered()
{
    const StoragesSet &s = m_settings.treeSettings.storages;
    const qint64 category = m_tree->selectedCategoryId();
    SyncObject record;
    if (category == -1) {
        const qint64 document = m_tree->selectedDocumentId();
        if (document == -1 || !s.documentsManager)
            return;
        record.localId = document;
        // The browser needs the server's id, not the local one. A record whose serverId is -1 has
        // none, so the command does nothing.
        if (s.documentsManager->getSyncObjectByLocalId(record) && record.serverId != -1)
            emit viewDocInBrowser(record.serverId);
        return;
    }
    if (!s.categoriesManager)
        return;
    record.localId = category;
    if (s.categoriesManager->getSyncObjectByLocalId(record) && record.serverId != -1)
        emit viewCatInBrowser(record.serverId);
}

void ObjectsListController::onOpenDocumentInDialogTriggered()
{
    const qint64 id = m_tree->selectedDocumentId();
    if (id != -1)
        emit openObjectInNewWindowRequest(id, m_settings.knowDbId);
}

void ObjectsListController::onDocumentOpenedFromModel(qint64 id)
{
    emit openObjectRequest(id, m_settings.knowDbId);
}

// Passes -1, the user's own storage, whatever knowDbId the pane has; documents opened from the
// pane's own list use knowDbId.
void ObjectsListController::onOpenDocumentFromSelector(qint64 id)
{
    emit openObjectRequest(id, -1);
}

void ObjectsListController::onOpenBackupsManagerTriggered()
{
    const qint64 id = m_tree->selectedDocumentId();
    if (id == -1)
        return;
    BackupsManager dialog(id, m_settings.treeSettings.storages, dialogParent());
    dialog.exec();
}

void ObjectsListController::onFileOpenedFromModel(qint64 id)
{
    openFileWithSystem(id);
}

void ObjectsListController::onOpenServiceFileFromSelector(qint64 id)
{
    openFileWithSystem(id);
}

// Common end of both file-opening slots. An unknown id or an empty path ends it without a message;
// otherwise the path is turned into a local file URL, which lets the desktop choose the program.
void ObjectsListController::openFileWithSystem(qint64 id)
{
    IFilesStorageManager *files = m_settings.treeSettings.storages.filesManager;
    if (!files)
        return;
    BaseFileDescr descr;
    descr.id = id;
    if (!files->getObjectDescr(descr))
        return;
    const QString path = files->getFilePath(descr);
    if (!path.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
