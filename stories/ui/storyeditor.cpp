/*
 * Joins a text page with its side panels and keeps them in step with the stored document. Loading
 * sends the description to the panels, the text to the page and the child documents to the comment
 * list; saving collects the changes in the opposite direction. Comments are child documents with
 * editors of their own, shown as tabs inside this one. Destroying the editor also saves it, so the
 * order of the destructor's steps matters.
 */
#include "storyeditor.h"

#include "editortoolbarsettings.h"

#include "docfragmentsexternaleditor.h"
#include "editorcontroller.h"
#include "editordocument.h"
#include "filesexternaleditor.h"
#include "idocumentsstoragemanager.h"
#include "menuaction.h"
#include "documentpropertiesdialog.h"
#include "storypropertieseditor.h"
#include "tracelog.h"

#include <QDebug>
#include <QVBoxLayout>

StoryEditor::StoryEditor(const EditorControllerParams &editorParams, OSMaps::IMapsController *maps,
                         const ObjectsTreeSettings &treeSettings,
                         const StoriesControllerParams &storiesParams,
                         DocFragmentsController *quotes, const StoragesSet &storages,
                         DocEditorsControllersFactory *factory, IDocEditorsController *controller,
                         QWidget *parent)
    : IDocEditor(storages, factory, controller, parent)
{
    // A panel without a picture from the host shows the editor's own.
    const auto icon = [&storiesParams](int index) {
        const StatePixmaps given = storiesParams.icons.value(index);
        if (!given.normal.isNull())
            return given;
        // Indexed by the icon constants of StoriesControllerParams, so the entries must keep the
        // order of those constants.
        static const char *const defaults[] = {":/editor/properties.png", ":/editor/doc_fragments.png",
                                               ":/editor/files.png", ":/editor/files_highlighted.png"};
        // Has to run before a StatePixmaps is made from one of these paths, as the pictures come
        // from the resources it registers.
        registerEditorToolbarPictures();
        return index >= 0 && index < StoriesControllerParams::IconCount ? StatePixmaps(defaults[index])
                                                                        : given;
    };
    m_propertiesPanel = new StoryPropertiesEditor(maps, storages, treeSettings,
                                                  icon(StoriesControllerParams::PropertiesIcon), this);
    m_filesPanel = new FilesExternalEditor(storages.filesManager,
                                           icon(StoriesControllerParams::FilesIcon),
                                           icon(StoriesControllerParams::FilesHighlightedIcon), this);
    QList<IExternalEditor *> panels{m_propertiesPanel, m_filesPanel};
    // Without a quotes controller there is no quotes panel, and m_quotesPanel is not set here.
    if (quotes) {
        m_quotesPanel = new DocFragmentsExternalEditor(quotes, icon(StoriesControllerParams::QuotesIcon),
                                                       this);
        panels.append(m_quotesPanel);
    }
    m_editorController =
        new EditorController(editorParams, panels, storages.imagesDatabase, true, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_editorController);

    EditorController *ctl = m_editorController;
    // The signal comes from a child of this editor, so deletion waits for the event loop; deleting
    // at once would destroy the sender in the middle of its own signal.
    connect(ctl, &EditorController::closeEditor, this, &QObject::deleteLater);
    connect(ctl, &EditorController::copyLinkToDocument, this, &StoryEditor::copyLinkToDocument);
    connect(ctl, &EditorController::makeQrCodeToDocument, this, &StoryEditor::makeQrCodeToDocument);
    connect(ctl, &EditorController::showDocInTree, this, &StoryEditor::showDocInTree);
    connect(ctl, &EditorController::makeDocFragment, this, &StoryEditor::makeDocFragment);
    connect(ctl, &EditorController::save, this, &StoryEditor::onSaveFromEditor);
    // The properties panel follows the title given by the page, so its form and the page show the
    // same one.
    connect(ctl, &EditorController::titleChanged, m_propertiesPanel, &StoryPropertiesEditor::setTitle);
    connect(ctl, &EditorController::customSourcesMenuActionTriggered, this,
            &StoryEditor::editorSourcesMenuActionTriggered);
    connect(ctl, &EditorController::customSystemMenuActionTriggered, this,
            &StoryEditor::editorSystemMenuActionTriggered);
    connect(ctl, &EditorController::openComment, this, &StoryEditor::onOpenComment);
    connect(ctl, &EditorController::closeComment, this, &StoryEditor::onCloseComment);
    connect(ctl, &EditorController::createCommentFromContent, this,
            &StoryEditor::onCreateCommentFromContent);
}

StoryEditor::~StoryEditor()
{
    qCDebug(lumenhallTrace) << "StoryEditor::~StoryEditor():1";
    // Child editors go first, because their pages sit in tabs of this editor's controller. Saving
    // comes next, while that controller still exists: saveData() returns false without it. Both
    // belong in this destructor, since once the base class's destructor runs, virtual calls no
    // longer reach this class.
    closeChildEditors();
    save();
    if (m_editorController) {
        m_editorController->clear();
        delete m_editorController;
        m_editorController = nullptr;
    }
    qCDebug(lumenhallTrace) << "StoryEditor::~StoryEditor():2";
}

// The same four types as StoriesController's list. The two must change together: a type added just
// there would get an editor whose loadDocument() refuses it.
bool StoryEditor::isStoryType(qint64 type)
{
    return type == 0 || type == 1 || type == 7 || type == 17;
}

bool StoryEditor::isModified()
{
    return m_editorController && m_editorController->isModified();
}

bool StoryEditor::loadDocument()
{
    if (!isStoryType(descr().type) || !m_editorController) {
        m_lastError = tr("not a text document");
        return false;
    }
    // A document whose parent is also a text document is a comment shown within the parent's
    // editor, so it gives up its toolbars.
    if (!parentDescr().isNull() && isStoryType(parentDescr().type))
        m_editorController->removeToolbars();
    IDocumentsStorageManager *documents = storages().documentsManager;
    EditorDocument doc;
    if (!documents->getObjectData(descr(), &doc)) {
        m_lastError = documents->lastError();
        return false;
    }
    m_propertiesPanel->setDescr(descr());
    m_filesPanel->setDocId(descr().id);
    m_editorController->loadDocument(doc);
    m_editorController->setTitle(descr().title);
    for (qint64 childId : childDocIds()) {
        BaseDocumentDescr child;
        child.id = childId;
        // One child whose description cannot be read makes the whole load fail, even though the
        // text is on the page by then.
        if (!documents->getObjectDescr(child)) {
            m_lastError = documents->lastError();
            return false;
        }
        // Children of types 0 and 1 are listed as comments; a child of type 7 or 17 is passed
        // over.
        if (child.type == 0 || child.type == 1)
            m_editorController->addComment(child);
    }
    return true;
}

// Renews the properties and the title but leaves the page's text alone, so unsaved typing is kept.
bool StoryEditor::onDescrReloaded()
{
    if (!m_editorController)
        return false;
    m_propertiesPanel->setDescr(descr());
    m_editorController->setTitle(descr().title);
    return true;
}

bool StoryEditor::reloadData()
{
    IDocumentsStorageManager *documents = storages().documentsManager;
    EditorDocument doc;
    // The stored text is read completely before the page is touched, so a failed read leaves the
    // page as it was.
    if (!m_editorController || !documents->getObjectData(descr(), &doc))
        return false;
    m_editorController->loadDocument(doc);
    m_editorController->setTitle(descr().title);
    return true;
}

// Stores the description first, then the text, and stops at the first failure. The modified state
// is reset at the very end, so after a failed text write the panel still counts as modified and
// the next save writes the description again. Unused pictures must wait for the text write too, as
// the previously stored text may still show them.
bool StoryEditor::saveData()
{
    if (!m_editorController)
        return false;
    IDocumentsStorageManager *documents = storages().documentsManager;
    BaseDocumentDescr copy = descr();
    if (m_propertiesPanel->isModified()) {
        // Read without settling the panel: a failed write must leave it modified.
        BaseDocumentDescr edited = copy;
        if (m_propertiesPanel->form())
            m_propertiesPanel->form()->saveToDescr(edited);
        // The write must go to the document being edited, whatever id the form put in.
        edited.id = copy.id;
        if (!documents->setObjectDescr(edited)) {
            m_lastError = documents->lastError();
            return false;
        }
        copy = edited;
        // The editor's own description is replaced after the storage accepted the new one, so the
        // two do not drift apart on a failure.
        editableDescr() = edited;
    }
    EditorDocument doc;
    // A page that cannot be read ends the save here, which keeps the stored text from being
    // overwritten with an incomplete one.
    if (!m_editorController->saveToDocument(doc)) {
        const QString reason = m_editorController->pageError();
        m_lastError = reason.isEmpty() ? tr("the page could not be read")
                                       : tr("the page could not be read: %1").arg(reason);
        return false;
    }
    if (!documents->setObjectData(copy, &doc)) {
        m_lastError = documents->lastError();
        return false;
    }
    // Both are stored: the pictures the text no longer shows go and the state is settled.
    m_editorController->removeUnusedImages();
    m_editorController->resetModified();
    return true;
}

void StoryEditor::onReadOnlyChanged(bool readOnly)
{
    if (m_editorController)
        m_editorController->setReadOnly(readOnly);
}

void StoryEditor::clearDocument()
{
    if (m_editorController)
        m_editorController->clear();
}

bool StoryEditor::onChildDocumentCreated(const BaseDocumentDescr &child)
{
    if (child.type == 0 || child.type == 1) {
        EditorDocument doc;
        // The content is read just to make sure it can be: a comment whose data is unreadable is
        // not listed, and false is returned.
        if (!storages().documentsManager->getObjectData(child, &doc))
            return false;
        m_editorController->addComment(child);
    }
    return true;
}

bool StoryEditor::onChildDocumentDeleted(qint64 childId)
{
    m_editorController->removeComment(childId);
    return true;
}

bool StoryEditor::onChildEditorDestroyed(qint64 childId)
{
    // The tab goes first, then the comment's entry is refreshed from storage, because the child
    // editor may have saved a new title or text while closing. If the description can no longer be
    // read, the entry is left as it is.
    m_editorController->closeCommentTab(childId);
    BaseDocumentDescr child;
    child.id = childId;
    if (storages().documentsManager->getObjectDescr(child))
        m_editorController->updateComment(child);
    return true;
}

void StoryEditor::onSaveFromEditor()
{
    save();
}

void StoryEditor::onOpenComment(qint64 id)
{
    // Ids that are not children of this document are ignored.
    if (!childDocIds().contains(id))
        return;
    IDocEditor *child = openChildDocument(id);
    if (!child)
        return;
    // A tab needs the child's EditorController, which a StoryEditor has. An editor of another kind
    // cannot be shown here and is deleted, so that it does not stay open unseen.
    if (auto *story = qobject_cast<StoryEditor *>(child))
        m_editorController->addCommentTab(story->editorController(), id);
    else
        delete child;
}

void StoryEditor::onCloseComment(qint64 id)
{
    closeChildEditor(id);
}

// Makes a comment of type 0 under this document from the passed HTML and opens it in a tab at
// once. An id of -1 means there is no stored document, so nothing is opened.
void StoryEditor::onCreateCommentFromContent(const QByteArray &html)
{
    BaseDocumentDescr comment;
    comment.parentId = descr().id;
    comment.type = 0;
    EditorDocument doc(html);
    if (!createChildDocument(comment, &doc))
        return;
    if (comment.id != -1)
        onOpenComment(comment.id);
}
