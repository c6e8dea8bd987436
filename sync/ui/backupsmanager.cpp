/*
 * Shows the backups of one document and carries out the user's commands on them. The list is read
 * from the documents manager into m_backups and mirrored as tree rows; each row holds its backup
 * id, which the remove and restore handlers read back from the selection. Making a backup exports
 * the document's present data through the types config, and restoring imports a backup's data and
 * writes descriptor and data over the document. After an attempt to make or remove a backup the
 * list is read again, since restoring compares counters against it.
 */
#include "backupsmanager.h"

#include "commonstranslator.h"
#include "iconchangingbutton.h"
#include "idocumentsstoragemanager.h"
#include "itypesconfig.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>
#include <memory>

namespace {

// Stored as the title of the backup that restoreBackup makes by itself. It does not pass through
// text(), so it reads the same in every interface language.
const QString automaticTitle = QStringLiteral("created automatically while restoring other backup");

} // namespace

// The storage set is held by value, but its managers are reached through pointers that nothing
// here deletes, so they must outlive the dialog.
BackupsManager::BackupsManager(qint64 documentId, const StoragesSet &storages, QWidget *parent)
    : QDialog(parent), m_storages(storages), m_documentId(documentId)
{
    auto *panel = new QWidget(this);
    auto *panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    m_makeButton = new IconChangingButton(panel);
    m_makeButton->setObjectName(QStringLiteral("makeButton"));
    m_removeButton = new IconChangingButton(panel);
    m_removeButton->setObjectName(QStringLiteral("removeButton"));
    m_restoreButton = new IconChangingButton(panel);
    m_restoreButton->setObjectName(QStringLiteral("restoreButton"));
    panelLayout->addWidget(m_makeButton);
    panelLayout->addWidget(m_removeButton);
    panelLayout->addWidget(m_restoreButton);
    panelLayout->addStretch(1);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tree"));
    m_tree->setColumnCount(2);
    m_tree->setColumnWidth(0, 200);
    m_tree->setHeaderLabels({text("Date"), text("Title")});

    m_closeButton = new QPushButton(text("Close"), this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setProperty("styleExButton", true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(m_tree);
    layout->addWidget(m_closeButton);

    connect(m_makeButton, &QPushButton::clicked, this, &BackupsManager::onMakeBackupClicked);
    connect(m_removeButton, &QPushButton::clicked, this, &BackupsManager::onDelBackupClicked);
    connect(m_restoreButton, &QPushButton::clicked, this, &BackupsManager::onRestoreBackupCLicked);
    // Closing by this button gives the Accepted result whatever was done before: backups are made,
    // removed and restored at once, not on closing.
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);

    loadBackups();
    m_makeButton->setButtonText(text("Make backup"));
    m_removeButton->setButtonText(text("Remove backup"));
    m_restoreButton->setButtonText(text("Restore from backup"));
}

QString BackupsManager::text(const char *source)
{
    return CommonsTranslator::text("BackupsManager", source);
}

void BackupsManager::loadBackups()
{
    // Both lists are emptied first, so a missing manager or a failed request leaves an empty tree
    // and not rows of an earlier load.
    m_backups.clear();
    m_tree->clear();
    if (!m_storages.documentsManager
        || !m_storages.documentsManager->getBackups(m_documentId, m_backups)) {
        // Drops whatever the failed call may have put in the list, so that m_backups agrees with
        // the empty tree.
        m_backups.clear();
        return;
    }
    // Newest first: backups of 1 March and 5 March are listed with 5 March on top. The rows are
    // then added in the order of m_backups.
    std::sort(m_backups.begin(), m_backups.end(),
              [](const DocumentBackup &a, const DocumentBackup &b) { return a.date > b.date; });
    for (const DocumentBackup &backup : qAsConst(m_backups)) {
        auto *item = new QTreeWidgetItem(m_tree);
        // Item texts are plain: a title is shown exactly as typed.
        item->setText(0, backup.date.toString(QStringLiteral("dd.MM.yyyy hh:mm")));
        item->setText(1, backup.title);
        // The id is kept on column 0 under UserRole, the same place selectedBackupId reads; change
        // both together.
        item->setData(0, Qt::UserRole, backup.id);
    }
}

QByteArray BackupsManager::selectedBackupId() const
{
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    // An empty id stands for "nothing selected", and both callers then do nothing. The tree keeps
    // its default single selection, so first() is the one selected row.
    if (selected.isEmpty())
        return QByteArray();
    return selected.first()->data(0, Qt::UserRole).toByteArray();
}

void BackupsManager::warn(const QString &what, const QString &reason)
{
    // A reason is joined with a colon: "Can't make backup" and "disk full" give "Can't make
    // backup: disk full". Without a reason the colon is left out too.
    QMessageBox box(QMessageBox::Warning, text("Error!"),
                    reason.isEmpty() ? what : what + QStringLiteral(": ") + reason,
                    QMessageBox::Ok, this);
    // Without this the box would guess the format and could render a reason that looks like HTML
    // as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool BackupsManager::makeBackup(const QString &title)
{
    IDocumentsStorageManager *manager = m_storages.documentsManager;
    ITypesConfig *types = m_storages.typesConfig;
    const QString failed = text("Can't make backup");
    if (!manager || !types) {
        warn(failed, QString());
        return false;
    }
    // Just the id is filled in here; the manager supplies the rest, of which the type picks the
    // data object and the counter is copied into the backup.
    BaseDocumentDescr descr;
    descr.id = m_documentId;
    if (!manager->getObjectDescr(descr)) {
        warn(failed, manager->lastError());
        return false;
    }
    // The pointer owns the data object and frees it on every return; the manager and the types
    // config get a plain pointer for the call.
    std::unique_ptr<BaseData> data(types->createDocumentData(descr.type));
    if (!data || !manager->getObjectData(descr, data.get())) {
        warn(failed, manager->lastError());
        return false;
    }
    DocumentBackup backup;
    backup.title = title;
    // Records which state of the document the backup holds. restoreBackup compares this number
    // with the document's current counter.
    backup.counter = descr.counter;
    RawData raw;
    if (!types->exportDataToRaw(descr, data.get(), &raw)) {
        warn(failed, types->lastError());
        return false;
    }
    const bool made = manager->makeBackup(backup, descr, BackupData(raw.data));
    // Read before loadBackups, which calls the same manager again and could replace the error
    // text.
    const QString error = manager->lastError();
    loadBackups();
    if (!made)
        warn(failed, error);
    return made;
}

void BackupsManager::onMakeBackupClicked()
{
    // Cancel answers an empty text as well: the backup is made with an empty title.
    const QString title = QInputDialog::getText(this, text("Backup title"),
                                                tr("Title (can be empty)"), QLineEdit::Normal,
                                                QString());
    // The result is not needed here, because makeBackup shows its own warning on failure.
    makeBackup(title);
}

void BackupsManager::onDelBackupClicked()
{
    const QByteArray backupId = selectedBackupId();
    if (backupId.isEmpty() || !m_storages.documentsManager)
        return;
    // Any answer but Yes leaves the backup in place.
    if (QMessageBox::question(this, text("Sure?"), text("Delete backup?"),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    IDocumentsStorageManager *manager = m_storages.documentsManager;
    const bool removed = manager->removeBackup(m_documentId, backupId);
    // Taken before the list is reloaded, as in makeBackup, so the warning gives the reason of the
    // removal.
    const QString error = manager->lastError();
    loadBackups();
    if (!removed)
        warn(text("Can't remove backup"), error);
}

void BackupsManager::onRestoreBackupCLicked()
{
    const QByteArray backupId = selectedBackupId();
    if (!backupId.isEmpty())
        restoreBackup(backupId);
}

bool BackupsManager::restoreBackup(const QByteArray &backupId)
{
    IDocumentsStorageManager *manager = m_storages.documentsManager;
    ITypesConfig *types = m_storages.typesConfig;
    const QString failed = text("Can't restore backup");
    if (!manager || !types) {
        warn(failed, QString());
        return false;
    }
    BaseDocumentDescr backupDescr;
    backupDescr.id = m_documentId;
    if (!manager->getBackupDescr(backupDescr, backupId)) {
        warn(failed, manager->lastError());
        return false;
    }
    // The descriptor was just filled by the manager, so the id is set again to make the writes
    // below go to this document.
    backupDescr.id = m_documentId;
    BackupData backupData;
    if (!manager->getBackupData(m_documentId, backupId, backupData)) {
        warn(failed, manager->lastError());
        return false;
    }
    // The document's present descriptor serves twice: its counter shows whether this state is
    // already backed up, and the whole is written back if storing the data fails.
    BaseDocumentDescr current;
    current.id = m_documentId;
    if (!manager->getObjectDescr(current)) {
        warn(failed, manager->lastError());
        return false;
    }

    // The content is read back before anything is written, so a backup the types table
    // cannot take leaves the document and its backups as they are.
    std::unique_ptr<BaseData> data(types->createDocumentData(backupDescr.type));
    RawData raw(backupData.data);
    if (!data || !types->importDataFromRaw(backupDescr, data.get(), &raw)) {
        warn(failed, types->lastError());
        return false;
    }

    // The present state is kept first unless a listed backup already holds it; without that
    // backup the restore would overwrite unsaved work, so it stops.
    const bool saved = std::any_of(m_backups.cbegin(), m_backups.cend(),
                                   [&current](const DocumentBackup &backup) {
                                       // With the document at counter 8 and backups at 5 and 7
                                       // nothing matches, so a backup is made first; a backup at 8
                                       // would make that unnecessary.
                                       return backup.counter == current.counter;
                                   });
    // makeBackup has already warned when it fails, so no second message is shown. When it succeeds
    // it also reloads the list, and the automatic backup appears in the tree.
    if (!saved && !makeBackup(automaticTitle))
        return false;

    if (!manager->setObjectDescr(backupDescr)) {
        warn(failed, manager->lastError());
        return false;
    }
    if (!manager->setObjectData(backupDescr, data.get())) {
        // The backup's descriptor must not stay over the present content.
        const QString error = manager->lastError();
        // The error was read above because this second write may replace it. If the write fails
        // too, that goes to the log and the user still sees the first reason.
        BaseDocumentDescr previous = current;
        if (!manager->setObjectDescr(previous))
            qWarning("BackupsManager: can't put the previous descriptor of document %lld back",
                     static_cast<long long>(m_documentId));
        warn(failed, error);
        return false;
    }
    return true;
}
