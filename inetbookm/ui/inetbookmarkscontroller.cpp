/*
 * Runs the create, edit and open actions on bookmarks against the documents manager of the
 * storages factory. Creating and editing share one pattern: the dialog works on a local descriptor
 * and preview, and storage is written only after it is accepted, descriptor first and data second.
 * Failures of the manager are shown through warn() and end the action. Opening just looks the
 * descriptor up and emits its source.
 */
#include "inetbookmarkscontroller.h"

#include "basedata.h"
#include "idocumentsstoragemanager.h"
#include "inetbookmarkpreviewpropertyedit.h"
#include "inetbookmarkpropertiesdialog.h"
#include "istoragesfactory.h"
#include "objectssynchronizer.h"

#include <QApplication>
#include <QMessageBox>

namespace {
constexpr qint64 bookmarkType = 5;
}

InetBookmarksController::InetBookmarksController(IStoragesFactory *factory,
                                                 OSMaps::IMapsController *mapsController,
                                                 QWidget *dialogParent, QObject *parent)
    : IBookmarksPage(parent), m_factory(factory), m_mapsController(mapsController),
      m_dialogParent(dialogParent)
{
    // qFatal() ends the program, so the other methods use m_factory without a check.
    if (!m_factory)
        qFatal("InetBookmarksController: no storages factory");
}

IDocumentsStorageManager *InetBookmarksController::documents() const
{
    // Asked for on each call instead of being cached; callers treat null as nothing to do.
    return m_factory->documentsManager();
}

void InetBookmarksController::warn(const QString &title, const QString &text)
{
    QWidget *parent = nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Takes the first top-level window that is not itself a message box, so a warning does not
    // hang on another warning. With none found the parent stays null.
    for (QWidget *window : windows) {
        if (window->isWindow() && !qobject_cast<QMessageBox *>(window)) {
            parent = window;
            break;
        }
    }
    QMessageBox::warning(parent, title, text);
}

void InetBookmarksController::createBookmark(BaseDocumentDescr &descr, bool withDialog)
{
    // Until addObject() succeeds the id is -1, so the caller can tell from the descriptor whether
    // a bookmark was created. A wrong type, a missing manager or a cancelled dialog leaves it so.
    descr.id = -1;
    if (descr.type != bookmarkType)
        return;
    IDocumentsStorageManager *manager = documents();
    if (!manager)
        return;
    // Without the dialog this stays empty and is still stored below, giving a bookmark with no
    // preview.
    InetBookmarkData data;
    bool saveAndSync = false;
    if (withDialog) {
        InetBookmarkPropertiesDialog dialog(m_mapsController, m_factory->categoriesManager(),
                                            manager, m_dialogParent);
        dialog.setDescr(descr);
        if (dialog.exec() != QDialog::Accepted)
            return;
        dialog.saveToDescr(descr);
        dialog.previewEdit()->saveToData(data);
        saveAndSync = dialog.isSaveAndSync();
    }
    if (!manager->addObject(descr)) {
        descr.id = -1;
        warn(tr("Error"), manager->lastError());
        return;
    }
    // The object exists by now, so a failure here is reported but the id is kept.
    if (!manager->setObjectData(descr, &data)) {
        warn(tr("Error"), manager->lastError());
        return;
    }
    if (!saveAndSync)
        return;
    // Reached only when the dialog asked to save and synchronise. The bookmark is already stored
    // locally, so a missing sync record or a failed upload does not undo it.
    SyncObject record;
    record.localId = descr.id;
    if (!manager->getSyncObjectByLocalId(record))
        return;
    ObjectsSynchronizer<BaseDocumentDescr> synchronizer(manager);
    if (!synchronizer.uploadObject(record, true)) {
        // The synchronizer's own message is preferred; the manager's is used when that is empty.
        const QString error =
            synchronizer.lastError().isEmpty() ? manager->lastError() : synchronizer.lastError();
        warn(tr("Warning!"), tr("Manager error: ") + error);
    }
}

void InetBookmarksController::editBookmarkProperties(qint64 id)
{
    IDocumentsStorageManager *manager = documents();
    if (!manager)
        return;
    BaseDocumentDescr descr;
    descr.id = id;
    if (!manager->getObjectDescr(descr)) {
        warn(tr("Error"), manager->lastError());
        return;
    }
    if (descr.type != bookmarkType) {
        warn(tr("Error"), tr("Not a internet bookmark"));
        return;
    }
    // Loaded before the dialog opens, because saveToData() later rewrites the picture from what
    // the editor holds.
    InetBookmarkData data;
    if (!manager->getObjectData(descr, &data)) {
        warn(tr("Error"), manager->lastError());
        return;
    }
    InetBookmarkPropertiesDialog dialog(m_mapsController, m_factory->categoriesManager(), manager,
                                        m_dialogParent);
    dialog.setDescr(descr);
    dialog.previewEdit()->setFromData(data);
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.saveToDescr(descr);
    dialog.previewEdit()->saveToData(data);
    // If the descriptor cannot be written, the data is left untouched.
    if (!manager->setObjectDescr(descr)) {
        warn(tr("Error"), manager->lastError());
        return;
    }
    if (!manager->setObjectData(descr, &data))
        warn(tr("Error"), manager->lastError());
}

void InetBookmarksController::openBookmark(qint64 id, qint64 knowledgeDbId)
{
    // -1 selects the user's own documents; another value is the id of a knowledge database with
    // its own manager.
    IDocumentsStorageManager *manager =
        knowledgeDbId == -1 ? documents() : m_factory->knowDbDocumentsManager(knowledgeDbId);
    if (!manager)
        return;
    BaseDocumentDescr descr;
    descr.id = id;
    if (!manager->getObjectDescr(descr)) {
        warn(tr("Error"), manager->lastError());
        return;
    }
    emit openLink(descr.source);
}
