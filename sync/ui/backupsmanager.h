#pragma once

#include "documentbackup.h"
#include "storagesset.h"

#include <QDialog>
#include <QList>

class BaseDocumentDescr;
class IconChangingButton;
class QPushButton;
class QTreeWidget;

// The modal dialog in which the user lists the backups of one document, makes a new one,
// removes one or restores the document from one. Everything goes through the documents
// manager of the storage set, so a restore reaches the sync record and the open editors.
class BackupsManager : public QDialog
{
    Q_OBJECT
public:
    BackupsManager(qint64 documentId, const StoragesSet &storages, QWidget *parent = nullptr);

    const QList<DocumentBackup> &backups() const { return m_backups; }

public slots:
    void onMakeBackupClicked();
    void onDelBackupClicked();
    void onRestoreBackupCLicked();

private:
    static QString text(const char *source);
    void loadBackups();
    bool makeBackup(const QString &title);
    bool restoreBackup(const QByteArray &backupId);
    QByteArray selectedBackupId() const;
    // Shows the failure with the reason; the reason is shown as typed.
    void warn(const QString &what, const QString &reason);

    StoragesSet m_storages;
    qint64 m_documentId;
    QList<DocumentBackup> m_backups;
    QTreeWidget *m_tree;
    IconChangingButton *m_makeButton;
    IconChangingButton *m_removeButton;
    IconChangingButton *m_restoreButton;
    QPushButton *m_closeButton;
};
