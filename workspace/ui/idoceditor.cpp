/*
 * Carries one document through opening, saving, reloading and deletion, leaving the content itself
 * to virtual hooks. A null descriptor means nothing is open: opening requires it, and the other
 * steps give up on it. Child documents get editors of their own from the factory's controllers;
 * these follow the parent's read-only state and are saved after it. A child editor leaves the
 * parent's lists through its destroyed signal, whoever deletes it.
 */
#include "idoceditor.h"

#include "doceditorscontrollersfactory.h"
#include "idocumentsstoragemanager.h"
#include "idoceditorscontroller.h"

IDocEditor::IDocEditor(const StoragesSet &storages, DocEditorsControllersFactory *factory,
                       IDocEditorsController *controller, QWidget *parent)
    : QWidget(parent), m_storages(storages), m_factory(factory), m_controller(controller)
{
}

IDocEditor::~IDocEditor()
{
    // Child editors left to QWidget's clean-up die after this part of the editor is gone.
    for (IDocEditor *child : qAsConst(m_childEditors))
        disconnect(child, nullptr, this, nullptr);
}

QString IDocEditor::saveError() const
{
    // The editor's own message wins, then the first one found down the tree of child editors, and
    // last whatever the documents manager reported.
    if (!m_lastError.isEmpty())
        return m_lastError;
    for (IDocEditor *child : m_childEditors) {
        const QString error = child->saveError();
        if (!error.isEmpty())
            return error;
    }
    return m_storages.documentsManager ? m_storages.documentsManager->lastError() : QString();
}

bool IDocEditor::readDescr(qint64 id)
{
    if (!m_storages.documentsManager)
        return false;
    m_descr = BaseDocumentDescr();
    m_descr.id = id;
    if (!m_storages.documentsManager->getObjectDescr(m_descr)) {
        // Back to null, so that the editor still accepts another open after a failed read.
        m_descr = BaseDocumentDescr();
        return false;
    }
    return true;
}

bool IDocEditor::openDocument(qint64 id)
{
    if (!m_descr.isNull()) {
        m_lastError = tr("Already opened document");
        return false;
    }
    if (!readDescr(id))
        return false;
    m_parentDescr = BaseDocumentDescr();
    QList<qint64> ids;
    if (!m_storages.documentsManager->getChildrenIds(id, ids)) {
        m_descr.id = -1;
        return false;
    }
    // Stored before loadDocument, so the hook can already use the child ids.
    m_childIds = ids;
    if (!loadDocument()) {
        m_descr.id = -1;
        return false;
    }
    emit titleChanged(m_descr.title);
    return true;
}

// Unlike openDocument, this keeps the parent's descriptor, set before loadDocument runs, and does
// not read child ids.
bool IDocEditor::openDocumentAsChild(qint64 id, const BaseDocumentDescr &parentDescr)
{
    if (!m_descr.isNull()) {
        m_lastError = tr("Already opened document");
        return false;
    }
    if (!readDescr(id))
        return false;
    m_parentDescr = parentDescr;
    if (!loadDocument()) {
        m_descr.id = -1;
        return false;
    }
    emit titleChanged(m_descr.title);
    return true;
}

bool IDocEditor::save()
{
    if (m_descr.isNull())
        return false;
    m_lastError.clear();
    // When isModified() is false the child editors are not visited either.
    if (m_readOnly || !isModified())
        return true;
    // While the flag is set, reloadDescr and onDocDataChanged return true at once, so change
    // signals caused by this write do not reload the content being saved. It must be cleared
    // before the reloadDescr below, which would otherwise skip reading the stored descriptor.
    m_saving = true;
    const bool saved = saveData();
    m_saving = false;
    // The document may have been deleted while its data was written.
    if (!saved || m_descr.isNull())
        return false;
    if (!reloadDescr())
        return false;
    const QList<IDocEditor *> children = m_childEditors;
    for (IDocEditor *child : children) {
        // Stops at the first failure; this document and the children before it stay saved.
        if (!child->save())
            return false;
    }
    return true;
}

void IDocEditor::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    for (IDocEditor *child : qAsConst(m_childEditors))
        child->setReadOnly(readOnly);
    onReadOnlyChanged(readOnly);
}

bool IDocEditor::reloadDescr()
{
    if (m_descr.isNull())
        return false;
    if (m_saving)
        return true;
    const QString oldTitle = m_descr.title;
    // A failed read returns with m_descr untouched, so the document stays open under its old
    // descriptor.
    BaseDocumentDescr fresh;
    fresh.id = m_descr.id;
    if (!m_storages.documentsManager || !m_storages.documentsManager->getObjectDescr(fresh))
        return false;
    m_descr = fresh;
    if (m_descr.title != oldTitle)
        emit titleChanged(m_descr.title);
    if (!onDescrReloaded()) {
        // The hook refused the new descriptor: the editor becomes closed first, then tells its
        // listeners, who therefore see no open document.
        m_descr.id = -1;
        emit documentDropped();
        return false;
    }
    return true;
}

bool IDocEditor::onDocDataChanged()
{
    if (m_descr.isNull())
        return false;
    if (m_saving)
        return true;
    return reloadDescr() && reloadData();
}

bool IDocEditor::onChildDocCreated(const BaseDocumentDescr &child)
{
    if (m_descr.isNull())
        return false;
    // The list is updated before the hook, so an override sees the new child in it.
    m_childIds.append(child.id);
    return onChildDocumentCreated(child);
}

bool IDocEditor::onChildDocDeleted(qint64 id)
{
    if (m_descr.isNull())
        return false;
    m_childIds.removeOne(id);
    return onChildDocumentDeleted(id);
}

void IDocEditor::markDocumentDeleted()
{
    // The id goes first, so that clearDocument runs with nothing open and a save() in progress
    // finds the null descriptor after saveData and returns false.
    m_descr.id = -1;
    clearDocument();
}

IDocEditor *IDocEditor::openChildDocument(qint64 id)
{
    if (m_descr.isNull() || !m_storages.documentsManager || !m_factory)
        return nullptr;
    BaseDocumentDescr child;
    child.id = id;
    // Accepts direct children only: with document 5 open, a document whose parentId is 3 gives
    // null.
    if (!m_storages.documentsManager->getObjectDescr(child) || child.parentId != m_descr.id)
        return nullptr;
    IDocEditorsController *controller = m_factory->controllerForType(child.type);
    if (!controller)
        return nullptr;
    IDocEditor *editor = controller->openChildDocument(id, this);
    if (!editor)
        return nullptr;
    editor->setReadOnly(m_readOnly);
    // The id is kept by address because docId() can't be asked once the child reports its
    // destruction.
    m_childEditorIds.insert(editor, id);
    connect(editor, &QObject::destroyed, this, &IDocEditor::onChildDocDestroying);
    m_childEditors.append(editor);
    return editor;
}

bool IDocEditor::createChildDocument(BaseDocumentDescr &descr, BaseData *data)
{
    IDocEditorsController *controller = m_factory ? m_factory->controllerForType(descr.type)
                                                  : nullptr;
    if (!controller)
        return false;
    controller->createDocument(descr, true, data);
    // Success is read from the descriptor, which the controller leaves null when nothing was
    // created.
    return !descr.isNull();
}

void IDocEditor::closeChildEditor(qint64 id)
{
    for (IDocEditor *child : qAsConst(m_childEditors)) {
        if (child->docId() == id) {
            delete child;   // leaves the list through onChildDocDestroying
            return;
        }
    }
}

void IDocEditor::closeChildEditors()
{
    // A copy, since every delete removes an entry from m_childEditors through
    // onChildDocDestroying.
    const QList<IDocEditor *> children = m_childEditors;
    for (IDocEditor *child : children)
        delete child;
}

void IDocEditor::onChildDocDestroying()
{
    QObject *gone = sender();
    const auto it = m_childEditorIds.find(gone);
    if (it == m_childEditorIds.end())
        return;
    const qint64 id = it.value();
    m_childEditorIds.erase(it);
    for (int i = 0; i < m_childEditors.size(); ++i) {
        // Compares addresses as QObject pointers, without touching the editor part that is already
        // destroyed.
        if (static_cast<QObject *>(m_childEditors.at(i)) == gone) {
            m_childEditors.removeAt(i);
            break;
        }
    }
    // Called last, when neither list holds the child any more; its result is not used.
    onChildEditorDestroyed(id);
}

// The default hooks accept the change and do nothing; for created and deleted children the answer
// goes back to the caller of onChildDocCreated or onChildDocDeleted.
bool IDocEditor::onChildDocumentCreated(const BaseDocumentDescr &)
{
    return true;
}

bool IDocEditor::onChildDocumentDeleted(qint64)
{
    return true;
}

bool IDocEditor::onChildEditorDestroyed(qint64)
{
    return true;
}
