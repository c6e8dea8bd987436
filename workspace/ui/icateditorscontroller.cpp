/*
 * Passes the categories manager's change signals to the open editor of the category concerned, if
 * there is one. Editors are held in two maps that must change together: id to editor for the
 * signals, and editor address to id for the moment an editor is destroyed. Whoever deletes an
 * editor, its destroyed signal takes it out of both.
 */
#include "icateditorscontroller.h"

#include "icategoriesstoragemanager.h"
#include "icateditor.h"

ICatEditorsController::ICatEditorsController(const StoragesSet &storages,
                                             CatEditorsControllersFactory *factory,
                                             QWidget *dialogParent, QObject *parent)
    : QObject(parent), m_dialogParent(dialogParent), m_factory(factory), m_storages(storages)
{
    if (ICategoriesStorageManager *manager = m_storages.categoriesManager) {
        connect(manager, &ICategoriesStorageManager::objectCreated, this,
                &ICatEditorsController::onCatCreated);
        connect(manager, &ICategoriesStorageManager::objectDescrChanged, this,
                &ICatEditorsController::onCatDescrChanged);
        connect(manager, &ICategoriesStorageManager::objectDataChanged, this,
                &ICatEditorsController::onCatDataChanged);
        connect(manager, &ICategoriesStorageManager::objectDeleted, this,
                &ICatEditorsController::onCatDeleted);
    }
}

ICatEditorsController::~ICatEditorsController()
{
    // Runs while the maps and connections still exist, as onEditorDestroying needs them for each
    // deleted editor.
    closeAllEditors();
}

void ICatEditorsController::addEditor(qint64 id, ICatEditor *editor)
{
    // The first editor listed under an id stays; a second one is neither tracked nor connected.
    if (!editor || m_editors.contains(id))
        return;
    m_editors.insert(id, editor);
    m_idOfEditor.insert(editor, id);
    connect(editor, &QObject::destroyed, this, &ICatEditorsController::onEditorDestroying);
}

void ICatEditorsController::closeAllEditors()
{
    // Each delete changes m_editors through onEditorDestroying, so the loop walks a copy. The
    // lookup skips entries that have left the map since the copy was made.
    const QMap<qint64, ICatEditor *> editors = m_editors;
    for (auto it = editors.cbegin(); it != editors.cend(); ++it) {
        if (m_editors.value(it.key()) == it.value())
            delete it.value();
    }
}

void ICatEditorsController::onEditorDestroying()
{
    // The sender is down to its QObject part here, so its address serves as a key and no editor
    // method may be called on it.
    const auto it = m_idOfEditor.find(sender());
    if (it == m_idOfEditor.end())
        return;
    m_editors.remove(it.value());
    m_idOfEditor.erase(it);
}

void ICatEditorsController::onCatCreated(const BaseCategoryDescr &) {}

void ICatEditorsController::onCatDescrChanged(const BaseCategoryDescr &descr)
{
    if (ICatEditor *editor = m_editors.value(descr.id))
        editor->reloadDescr();
}

void ICatEditorsController::onCatDataChanged(const BaseCategoryDescr &descr)
{
    if (ICatEditor *editor = m_editors.value(descr.id))
        editor->onCatDataChanged();
}

void ICatEditorsController::onCatDeleted(qint64 id)
{
    // Both maps and the connection are cleared before the delete, so no signal arriving meanwhile
    // finds the dying editor.
    ICatEditor *editor = m_editors.take(id);
    if (!editor)
        return;
    m_idOfEditor.remove(editor);
    disconnect(editor, nullptr, this, nullptr);
    editor->markDocumentDeleted();
    delete editor;
}
