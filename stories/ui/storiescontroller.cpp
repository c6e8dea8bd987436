/*
 * Runs the life of text documents from creation to their open editors. The constructor completes
 * one parameter record with icons, two menu actions and the template source, and every editor made
 * later is built from it, so that set-up has to come first. New documents go through the dialog,
 * then into storage, and then receive either the caller's data or a template's content. Editors
 * report back by signals, and the slots find the editor concerned through sender().
 */
#include "storiescontroller.h"

#include "addialog.h"
#include "doceditorscontrollermakers.h"
#include "documentpropertiesdialog.h"
#include "editordocument.h"
#include "idocumentsstoragemanager.h"
#include "imagesdatabase.h"
#include "itypesconfig.h"
#include "mapscontrollermaker.h"
#include "menuaction.h"
#include "basedata.h"
#include "storiesdocumenttemplatesource.h"
#include "storiesresources.h"
#include "storiestranslator.h"
#include "storyeditor.h"

#include <QDebug>
#include <QEvent>
#include <QFileInfo>
#include <QMessageBox>

namespace {

QString text(const char *source)
{
    return StoriesTranslator::text("StoriesController", source);
}

const QList<qint64> &storyTypes()
{
    // A function-local static is built at the first call and lives on, so supportedTypes() can
    // return a reference to it.
    static const QList<qint64> types{0, 1, 7, 17};
    return types;
}

const QString untitled()
{
    return QStringLiteral("[Untitled]");
}

} // namespace

StoriesController::StoriesController(const StoriesControllerParams &params,
                                     DocEditorsControllersFactory *factory, QWidget *dialogParent,
                                     DocFragmentsController *docFragmentsController,
                                     QObject *parent)
    : IDocEditorsController(params.storages, factory, dialogParent, parent),
      m_docFragmentsController(docFragmentsController), m_params(params)
{
    registerStoriesResources();
    // The defaults go into the member copy, not the caller's record, because createEditor() and
    // adEditorParams() read m_params.
    EditorControllerIcons::fillDefaults(m_params.editorParams.icons);
    m_params.editorParams.toolbarSettings.icons.fillDefaults();

    // The name is set on a copy, so the settings handed to the editors keep their own.
    OSMaps::MapsSettings mapsSettings = m_params.editorParams.mapsSettings;
    mapsSettings.name = QStringLiteral("RededOdiravoEditor");
    m_mapsController = OSMaps::makeMapsController(OSMaps::WikimediaSchema, mapsSettings, this);

    m_editPropsAction = new MenuAction(this);
    m_createAdAction = new MenuAction(this);
    // All editors share these two action objects, and onCustomEditorSystemMenuAction() recognises
    // them by pointer. They must be in the record before the first editor is made.
    m_params.editorParams.toolbarSettings.systemMenuActions.append({0, m_editPropsAction});
    m_params.editorParams.toolbarSettings.systemMenuActions.append({4, m_createAdAction});

    m_templateSource = new StoriesDocumentTemplateSource(m_params.treeSettings, this);
    m_params.editorParams.templateSource = m_templateSource;
    retranslate();
}

StoriesController::~StoriesController()
{
    // Editors still open hold the maps controller and the template source: they close first.
    closeAllEditors();
}

void StoriesController::retranslate()
{
    m_createAdAction->setText(text("Create advertisment"));
    m_editPropsAction->setText(text("Edit properties"));
}

bool StoriesController::event(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    // The base class still gets the event after the texts are renewed.
    return IDocEditorsController::event(event);
}

const QList<qint64> &StoriesController::supportedTypes() const
{
    return storyTypes();
}

bool StoriesController::isSupported(qint64 type) const
{
    return storyTypes().contains(type);
}

// The outcome is read from descr.id: a failed add or a failed content write sets it to -1. An
// unsupported type, a missing documents manager or a cancelled dialog returns earlier and leaves
// descr as it came.
void StoriesController::createDocument(BaseDocumentDescr &descr, bool showDialog, BaseData *data)
{
    if (!isSupported(descr.type))
        return;
    IDocumentsStorageManager *documents = storages().documentsManager;
    if (!documents)
        return;
    // Stays -1 when no dialog is shown, so such a document gets no template.
    qint64 templateId = -1;
    if (showDialog) {
        DocumentPropertiesDialog dialog(descr, m_templateSource, m_mapsController,
                                        m_params.treeSettings.storages.categoriesManager,
                                        documents, dialogParent());
        dialog.setTemplateSelectVisible(true);
        if (dialog.exec() != QDialog::Accepted)
            return;
        dialog.saveToDescr(descr);
        templateId = dialog.selectedTemplateId();
    }
    // Tested after the dialog, so a title left empty there and one passed in empty by the caller
    // are both replaced.
    if (descr.title.isEmpty())
        descr.title = untitled();
    if (!documents->addObject(descr)) {
        descr.id = -1;
        QMessageBox::warning(dialogParent(), text("warning!"),
                             text("can't add document: ") + documents->lastError());
        return;
    }
    // Given data takes precedence: this branch returns before the template step, so a template
    // chosen in the dialog is not used.
    if (data) {
        if (!documents->setObjectData(descr, data)) {
            // Read before the delete below, which may replace the storage's last error with its
            // own.
            const QString error = documents->lastError();
            // Callers take a document with an id as made with its content (and a quote saved
            // into it is deleted afterwards): an empty one must not stay behind.
            if (!documents->deleteObject(descr.id))
                qWarning() << "StoriesController: half-made document kept:" << descr.id
                           << documents->lastError();
            descr.id = -1;
            QMessageBox::warning(dialogParent(), text("warning!"),
                                 text("can't set document data: ") + error);
        }
        return;
    }
    if (templateId != -1)
        copyTemplate(descr, templateId);
}

// Fills an already stored document with a template's content. Until the last write, any failure
// returns without a message and leaves the new document without the template's content; a failure
// of that write is reported.
void StoriesController::copyTemplate(BaseDocumentDescr &descr, qint64 templateId)
{
    IDocumentsStorageManager *documents = storages().documentsManager;
    ITypesConfig *types = storages().typesConfig;
    BaseDocumentDescr templateDescr;
    templateDescr.id = templateId;
    // The type is checked again because the chooser shows documents of every type under their
    // categories: picking one of type 0 returns its id too, and it must not be copied as a
    // template.
    if (!types || !documents->getObjectDescr(templateDescr)
        || templateDescr.type != StoriesDocumentTemplateSource::templateType)
        return;
    EditorDocument doc;
    if (!documents->getObjectData(templateDescr, &doc))
        return;
    // A copy would point at the template's own pictures where the files are gone, and the
    // new document's clean-up could then take them from the template.
    if (ImagesDatabase *images = storages().imagesDatabase) {
        for (qint64 imageId : ITypesConfig::shownImageIds(doc.html, images)) {
            if (!QFileInfo::exists(images->imagePath(imageId)))
                return;
        }
    }
    // Through the raw form the new document gets its own copies of the template's pictures.
    RawData raw;
    if (!types->exportDataToRaw(templateDescr, &doc, &raw))
        return;
    // The same object receives the import, so the template's own text is taken out first.
    doc.html.clear();
    if (!types->importDataFromRaw(templateDescr, &doc, &raw))
        return;
    // Written under the new document's description; templateDescr served for reading and
    // conversion.
    if (!documents->setObjectData(descr, &doc))
        QMessageBox::warning(dialogParent(), text("warning!"),
                             text("can't set document data: ") + documents->lastError());
}

// Changes the properties of a stored document. The null template source fits a document that
// already has its content, and an id of -1, meaning not stored, is turned away.
void StoriesController::editDocumentProperties(BaseDocumentDescr &descr)
{
    if (descr.id == -1 || !isSupported(descr.type))
        return;
    IDocumentsStorageManager *documents = storages().documentsManager;
    if (!documents)
        return;
    DocumentPropertiesDialog dialog(descr, nullptr, m_mapsController, storages().categoriesManager,
                                    documents, dialogParent());
    SyncObject record;
    record.localId = descr.id;
    const bool hasRecord = documents->getSyncObjectByLocalId(record);
    // The "don't sync" box is shown and preset just for a document that has a sync record; without
    // one there is nothing to store the choice in.
    if (hasRecord) {
        dialog.setDontSyncVisible(true);
        dialog.setDontSyncChecked(record.isLocalOnly);
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog's values go into a copy first, with the empty title replaced there, and descr
    // then takes the finished result in one step.
    BaseDocumentDescr copy = descr;
    dialog.saveToDescr(copy);
    if (copy.title.isEmpty())
        copy.title = untitled();
    descr = copy;
    if (hasRecord) {
        // The dialog ran its own event loop, during which the record may have changed. It is read
        // afresh, so that writing it back alters the local-only flag and does not restore older
        // values of the other fields.
        SyncObject again;
        again.localId = descr.id;
        if (documents->getSyncObjectByLocalId(again)) {
            again.isLocalOnly = dialog.isDontSyncChecked();
            documents->updateSyncObjectByLocalId(again);
        }
    }
    if (!documents->setObjectDescr(descr))
        QMessageBox::warning(dialogParent(), text("Error!"), documents->lastError());
}

// Returns null for an unsupported type. The editor's signals are wired to slots that rely on
// sender(), so these connections have to stay direct ones from the editor to this object.
IDocEditor *StoriesController::createEditor(const BaseDocumentDescr &descr, QWidget *parent)
{
    if (!isSupported(descr.type))
        return nullptr;
    auto *editor = new StoryEditor(m_params.editorParams, m_mapsController, m_params.treeSettings,
                                   m_params, m_docFragmentsController, storages(), factory(), this,
                                   parent);
    connect(editor, &StoryEditor::editorSourcesMenuActionTriggered, this,
            &StoriesController::onCustomEditorSourceMenuAction);
    connect(editor, &StoryEditor::editorSystemMenuActionTriggered, this,
            &StoriesController::onCustomEditorSystemMenuAction);
    connect(editor, &StoryEditor::copyLinkToDocument, this, &StoriesController::onCopyLinkToDocument);
    connect(editor, &StoryEditor::makeQrCodeToDocument, this,
            &StoriesController::onMakeQrCodeToDocument);
    connect(editor, &StoryEditor::showDocInTree, this, &StoriesController::onShowDocInTree);
    connect(editor, &StoryEditor::makeDocFragment, this, &StoriesController::makeDocFragment);
    return editor;
}

void StoriesController::onCopyLinkToDocument()
{
    // sender() is null when the slot is called as a plain function, and the cast is null for
    // another kind of sender; both end without a signal. An id of -1 has no stored document to
    // link to.
    auto *editor = qobject_cast<StoryEditor *>(sender());
    if (editor && editor->docId() != -1)
        emit copyLinkToStory(editor->docId());
}

void StoriesController::onMakeQrCodeToDocument()
{
    auto *editor = qobject_cast<StoryEditor *>(sender());
    if (editor && editor->docId() != -1)
        emit makeQrCodeToStory(editor->docId());
}

void StoriesController::onShowDocInTree()
{
    auto *editor = qobject_cast<StoryEditor *>(sender());
    if (editor && editor->docId() != -1)
        emit showStoryInTree(editor->docId());
}

void StoriesController::onCustomEditorSourceMenuAction(MenuAction *action)
{
    auto *editor = qobject_cast<StoryEditor *>(sender());
    if (editor)
        emit customEditorSourceActionTriggered(action, editor->editorController());
}

void StoriesController::onCustomEditorSystemMenuAction(MenuAction *action)
{
    auto *editor = qobject_cast<StoryEditor *>(sender());
    if (!editor)
        return;
    // The controller's two own actions are handled here and not passed on. Any other action
    // belongs to the host and is forwarded with the editor it was triggered in.
    if (action == m_editPropsAction) {
        if (editor->docId() != -1) {
            // The dialog edits a copy, so the editor's own description is not changed by this
            // call.
            BaseDocumentDescr copy = editor->descr();
            editDocumentProperties(copy);
        }
        return;
    }
    if (action == m_createAdAction) {
        if (editor->docId() != -1)
            createAdvertisement(editor->docId());
        return;
    }
    emit customEditorSystemActionTriggered(action, editor->editorController());
}

EditorControllerParams StoriesController::adEditorParams() const
{
    EditorControllerParams params;
    params.browserParams = m_params.editorParams.browserParams;
    params.mapsSettings = m_params.editorParams.mapsSettings;
    params.icons = m_params.editorParams.icons;
    params.toolbarSettings = m_params.editorParams.toolbarSettings;
    // The copied toolbar settings carry the entries added in the constructor, "Create
    // advertisment" among them, so they are emptied for the advertisement's editor. The template
    // source is simply not copied.
    params.toolbarSettings.systemMenuActions.clear();
    params.toolbarSettings.sourcesActions.clear();
    params.secondaryFlag = true;
    return params;
}

// Needs the document's server id, since the dialog is built around it. A document without a sync
// record is passed over silently, while one whose record has no server id yet gives the user a
// warning.
void StoriesController::createAdvertisement(qint64 id)
{
    IDocumentsStorageManager *documents = storages().documentsManager;
    if (!documents)
        return;
    SyncObject record;
    record.localId = id;
    if (!documents->getSyncObjectByLocalId(record))
        return;
    if (!record.hasServerId()) {
        QMessageBox::warning(dialogParent(), text("Warning!"),
                             text("Can't create link (and qr code) for local note"));
        return;
    }
    auto *dialog = new AdDialog(adEditorParams(), record.serverId, storages().imagesDatabase,
                                dialogParent());
    // An empty std::function throws when called, so it is tested first. The preparer runs before
    // the dialog is shown and set up.
    if (m_adPreparer)
        m_adPreparer(dialog);
    dialog->showMaximized();
    // The dialog runs modally when the page set-up returns 1; with any other result it is deleted
    // straight away.
    if (dialog->setupPage() == 1)
        dialog->exec();
    delete dialog;
}

void registerStoriesControllerMaker()
{
    // The lambda captures nothing, so it depends on no object's lifetime. The new controller is
    // handed to the given parent.
    setStoriesControllerMaker([](const StoriesControllerParams &params,
                                 DocEditorsControllersFactory *factory, QWidget *dialogParent,
                                 DocFragmentsController *quotes, QObject *parent)
                                  -> IDocEditorsController * {
        return new StoriesController(params, factory, dialogParent, quotes, parent);
    });
}
