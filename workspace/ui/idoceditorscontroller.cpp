/*
 * Opens documents in editors, one per document id within this controller, and relays the documents
 * manager's change signals to them. open() reads the descriptor, has the module make an empty
 * editor and passes it to registerAny(), which lets it load its document and only then records it.
 * The maps link ids to editors, parents to children and editor addresses to ids; forget() and
 * onEditorDestroying() undo a registration. Saving, warnings and editor hooks can make other
 * editors disappear, so loops walk a copy of the map and compare each entry with the live one.
 */
#include "idoceditorscontroller.h"

#include "idoceditor.h"
#include "idocumentsstoragemanager.h"

#include <QMessageBox>

IDocEditorsController::IDocEditorsController(const StoragesSet &storages,
                                             DocEditorsControllersFactory *factory,
                                             QWidget *dialogParent, QObject *parent)
    : QObject(parent), m_dialogParent(dialogParent), m_factory(factory), m_storages(storages)
{
    if (IDocumentsStorageManager *manager = m_storages.documentsManager) {
        connect(manager, &IDocumentsStorageManager::objectCreated, this,
                &IDocEditorsController::onDocCreated);
        connect(manager, &IDocumentsStorageManager::objectDescrChanged, this,
                &IDocEditorsController::onDocDescrChanged);
        connect(manager, &IDocumentsStorageManager::objectDataChanged, this,
                &IDocEditorsController::onDocDataChanged);
        connect(manager, &IDocumentsStorageManager::objectDeleted, this,
                &IDocEditorsController::onDocDeleted);
    }
}

IDocEditorsController::~IDocEditorsController()
{
    // Editors get a widget as their parent, not this object, so they are closed here while the
    // maps still exist.
    closeAllEditors();
}

IDocEditor *IDocEditorsController::openDocument(qint64 id, QWidget *parent)
{
    return open(id, parent, nullptr);
}

IDocEditor *IDocEditorsController::openChildDocument(qint64 id, IDocEditor *parentEditor)
{
    // Refused here because open() takes a null parent editor to mean a top-level document.
    if (!parentEditor)
        return nullptr;
    return open(id, parentEditor, parentEditor);
}

IDocEditor *IDocEditorsController::open(qint64 id, QWidget *parent, IDocEditor *parentEditor)
{
    // A document that is already open gives null, not its existing editor; that one can be found
    // through editors().
    if (m_editors.contains(id) || !m_storages.documentsManager)
        return nullptr;
    BaseDocumentDescr descr;
    descr.id = id;
    if (!m_storages.documentsManager->getObjectDescr(descr)) {
        QMessageBox::warning(m_dialogParent, tr("Can't open document"),
                             m_storages.documentsManager->lastError(), QMessageBox::Ok);
        return nullptr;
    }
    IDocEditor *editor = createEditor(descr, parent);
    if (!editor)
        return nullptr;
    const bool registered = parentEditor ? registerChildEditor(descr, editor, parentEditor)
                                         : registerEditor(descr, editor);
    if (!registered) {
        // A refused editor was neither recorded nor connected, so it can be deleted without any
        // trace in the maps.
        delete editor;
        return nullptr;
    }
    return editor;
}

bool IDocEditorsController::registerEditor(const BaseDocumentDescr &descr, IDocEditor *editor)
{
    return registerAny(descr, editor, nullptr);
}

bool IDocEditorsController::registerChildEditor(const BaseDocumentDescr &descr, IDocEditor *editor,
                                                IDocEditor *parentEditor)
{
    return parentEditor && registerAny(descr, editor, parentEditor);
}

bool IDocEditorsController::registerAny(const BaseDocumentDescr &descr, IDocEditor *editor,
                                        IDocEditor *parentEditor)
{
    if (!editor || !m_storages.documentsManager || m_editors.contains(descr.id))
        return false;
    editor->setReadOnly(false);
    const bool opened = parentEditor ? editor->openDocumentAsChild(descr.id, parentEditor->descr())
                                     : editor->openDocument(descr.id);
    if (!opened)
        return false;
    QList<qint64> childIds;
    // Asked before anything is recorded, so a failure leaves the maps as they were.
    if (!m_storages.documentsManager->getChildrenIds(descr.id, childIds))
        return false;
    m_editors.insert(descr.id, editor);
    m_children.insert(descr.id, childIds);
    // A child has one recorded parent; the latest registration that lists it replaces an earlier
    // one.
    for (qint64 child : qAsConst(childIds))
        m_parentOf.insert(child, descr.id);
    m_idOfEditor.insert(editor, descr.id);
    connect(editor, &QObject::destroyed, this, &IDocEditorsController::onEditorDestroying);
    connect(editor, &IDocEditor::documentDropped, this,
            &IDocEditorsController::onEditorDroppedDocument);
    return true;
}

void IDocEditorsController::closeAllEditors()
{
    // The copy keeps the iteration valid while entries go. If deleting editor 5 also deletes its
    // child editor 9, onEditorDestroying() removes 9, and the stale pointer in the copy is
    // skipped.
    const QMap<qint64, IDocEditor *> editors = m_editors;
    for (auto it = editors.cbegin(); it != editors.cend(); ++it) {
        // An earlier deletion may have taken this one with it (a child editor).
        if (m_editors.value(it.key()) != it.value())
            continue;
        IDocEditor *editor = it.value();
        // An editor with a null descriptor has no document to write. A failed save is reported but
        // does not stop the closing.
        if (!editor->descr().isNull() && !editor->save()) {
            QMessageBox::warning(m_dialogParent, tr("Can't save document"), editor->saveError(),
                                 QMessageBox::Ok);
        }
        // The warning's event loop may have let the document be deleted meanwhile.
        if (m_editors.value(it.key()) != editor)
            continue;
        // Forgetting first also disconnects, so the deletion does not come back through
        // onEditorDestroying().
        forget(it.key());
        delete editor;
    }
}

void IDocEditorsController::saveAll()
{
    const QMap<qint64, IDocEditor *> editors = m_editors;
    for (auto it = editors.cbegin(); it != editors.cend(); ++it) {
        if (m_editors.value(it.key()) == it.value())
            it.value()->save();
    }
}

// Leaves the editor itself alive; deleting it is up to the caller.
void IDocEditorsController::forget(qint64 id)
{
    IDocEditor *editor = m_editors.take(id);
    if (editor) {
        m_idOfEditor.remove(editor);
        disconnect(editor, nullptr, this, nullptr);
    }
    const QList<qint64> childIds = m_children.take(id);
    for (qint64 child : childIds) {
        // The child may have been linked to another parent since. If 9 now belongs to 7,
        // forgetting 5 leaves that link alone.
        if (m_parentOf.value(child, -1) == id)
            m_parentOf.remove(child);
    }
}

void IDocEditorsController::onEditorDestroying()
{
    const auto it = m_idOfEditor.find(sender());
    if (it == m_idOfEditor.end())
        return;
    const qint64 id = it.value();
    m_idOfEditor.erase(it);
    m_editors.remove(id);
    const QList<qint64> childIds = m_children.take(id);
    for (qint64 child : childIds) {
        if (m_parentOf.value(child, -1) == id)
            m_parentOf.remove(child);
    }
}

void IDocEditorsController::onEditorDroppedDocument()
{
    // After forget() the editor is disconnected, so its later destruction cannot remove a new
    // editor registered under the same id.
    const auto it = m_idOfEditor.constFind(sender());
    if (it != m_idOfEditor.constEnd())
        forget(it.value());
}

void IDocEditorsController::onDocCreated(const BaseDocumentDescr &descr)
{
    if (descr.isNull() || descr.isRoot() || descr.parentId == descr.id)
        return;
    const auto parent = m_children.find(descr.parentId);
    if (parent == m_children.end() || parent->contains(descr.id))
        return;
    // The links are updated before the editor is told, and the iterator is not used afterwards,
    // because the editor's hook may change these maps.
    parent->append(descr.id);
    m_parentOf.insert(descr.id, descr.parentId);
    if (IDocEditor *editor = m_editors.value(descr.parentId))
        editor->onChildDocCreated(descr);
}

// Recognises a move by comparing the descriptor's parent with the recorded one. Moving 9 from 5 to
// 7, both open, unlists it under 5 and then lists it under 7; with the same parent neither half
// acts.
void IDocEditorsController::onDocDescrChanged(const BaseDocumentDescr &descr)
{
    if (descr.isNull())
        return;
    const qint64 id = descr.id;
    if (IDocEditor *editor = m_editors.value(id))
        editor->reloadDescr();

    const auto recorded = m_parentOf.constFind(id);
    if (recorded != m_parentOf.constEnd()) {
        // Copied, because the map entry is removed before this id is last used.
        const qint64 oldParent = recorded.value();
        const auto siblings = m_children.find(oldParent);
        if (siblings == m_children.end()) {
            // The recorded parent is no longer open here.
            m_parentOf.remove(id);
        } else if (siblings->contains(id) && descr.parentId != oldParent) {
            siblings->removeOne(id);
            m_parentOf.remove(id);
            if (IDocEditor *editor = m_editors.value(oldParent))
                editor->onChildDocDeleted(id);
        }
    }

    // A document made its own parent is no child of anything open.
    if (!descr.isRoot() && descr.parentId != id) {
        const auto siblings = m_children.find(descr.parentId);
        if (siblings != m_children.end() && !siblings->contains(id)) {
            siblings->append(id);
            m_parentOf.insert(id, descr.parentId);
            if (IDocEditor *editor = m_editors.value(descr.parentId))
                editor->onChildDocCreated(descr);
        }
    }
}

void IDocEditorsController::onDocDataChanged(const BaseDocumentDescr &descr)
{
    if (IDocEditor *editor = m_editors.value(descr.id))
        editor->onDocDataChanged();
}

void IDocEditorsController::onDocDeleted(qint64 id)
{
    const auto recorded = m_parentOf.find(id);
    if (recorded != m_parentOf.end()) {
        const qint64 parent = recorded.value();
        m_parentOf.erase(recorded);
        const auto siblings = m_children.find(parent);
        if (siblings != m_children.end()) {
            siblings->removeOne(id);
            if (IDocEditor *editor = m_editors.value(parent))
                editor->onChildDocDeleted(id);
        }
    }
    // Looked up only now, since the parent's hook may already have closed this editor.
    IDocEditor *editor = m_editors.value(id);
    if (!editor)
        return;
    forget(id);
    const bool wasSaving = editor->isSaving();
    editor->markDocumentDeleted();
    // An editor that is inside its own save must not be deleted under its feet.
    if (wasSaving)
        editor->deleteLater();
    else
        delete editor;
}
