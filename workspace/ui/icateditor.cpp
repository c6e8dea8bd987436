/*
 * Keeps an open category's descriptor in step with the storage: a null descriptor means nothing is
 * open, and reloads are skipped while the editor is saving.
 */
#include "icateditor.h"

#include "icategoriesstoragemanager.h"

ICatEditor::ICatEditor(const StoragesSet &storages, QWidget *parent)
    : QWidget(parent), m_storages(storages)
{
}

bool ICatEditor::reloadDescr()
{
    if (m_descr.isNull())
        return false;
    if (m_saving)
        return true;
    const QString oldTitle = m_descr.title;
    // Reading into a separate descriptor keeps the current one intact when the read fails.
    BaseCategoryDescr fresh;
    fresh.id = m_descr.id;
    if (!m_storages.categoriesManager || !m_storages.categoriesManager->getObjectDescr(fresh))
        return false;
    m_descr = fresh;
    if (m_descr.title != oldTitle)
        emit titleChanged(m_descr.title);
    if (!onDescrReloaded()) {
        // A refused descriptor closes the editor, so later reloads stop at the null check.
        m_descr.id = -1;
        return false;
    }
    return true;
}

bool ICatEditor::onCatDataChanged()
{
    if (m_descr.isNull())
        return false;
    if (m_saving)
        return true;
    return reloadDescr() && reloadData();
}

void ICatEditor::markDocumentDeleted()
{
    m_descr.id = -1;
    clearDocument();
}
