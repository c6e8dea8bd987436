#pragma once

#include "basefiledescr.h"

#include <QFileIconProvider>
#include <QWidget>

class CustomListWidget;
class CustomListWidgetItem;
class IconChangingButton;
class IFilesStorageManager;

// The files linked to one document, as picture tiles: link an unlinked or a new file, create
// one from a template, open, rename, unlink and delete. Every change goes through the files
// manager, and the list follows the manager's signals.
class FilesEditor : public QWidget
{
    Q_OBJECT
public:
    explicit FilesEditor(IFilesStorageManager *filesManager, QWidget *parent = nullptr);

    void setDocumentId(qint64 id);
    qint64 documentId() const { return m_documentId; }
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    int filesCount() const;

    CustomListWidget *list() const { return m_list; }
    IconChangingButton *addButton() const { return m_addButton; }
    IconChangingButton *createButton() const { return m_createButton; }
    IconChangingButton *unlinkButton() const { return m_unlinkButton; }
    IconChangingButton *deleteButton() const { return m_deleteButton; }
    IconChangingButton *renameButton() const { return m_renameButton; }

signals:
    void filesCountChanged(int count);

public slots:
    void onAddBtnClicked();
    void onCreateBtnClicked();
    void onListItemDClicked(CustomListWidgetItem *item);
    void onUnlinkClicked();
    void onRemoveClicked();
    void onRenameClicked();
    void setupTree();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    // The id of the current tile, or -1 when there is none or its data is no id.
    qint64 currentFileId() const;
    static qint64 fileIdOf(const CustomListWidgetItem *item);
    // Asks in a "Sure?" box; false unless answered Yes by a user who may still change files.
    bool confirm(const QString &question);
    // The conditions under which unlink, delete and rename may act on the current file.
    bool mayChangeCurrentFile(qint64 &id) const;
    void openFile(const BaseFileDescr &descr);

    CustomListWidget *m_list;
    IconChangingButton *m_addButton;
    IconChangingButton *m_createButton;
    IconChangingButton *m_unlinkButton;
    IconChangingButton *m_deleteButton;
    IconChangingButton *m_renameButton;
    QFileIconProvider m_iconProvider;
    IFilesStorageManager *m_filesManager;
    qint64 m_documentId = -1;
    bool m_readOnly = false;
};
