#pragma once

#include "iexternaleditor.h"
#include "statepixmaps.h"

#include <QPointer>

#include "fileseditor.h"
class IFilesStorageManager;
class QAction;

// The "Files" side panel of a story: the files attached to the document; its action turns
// bold and its picture changes while the document has any.
class FilesExternalEditor : public IExternalEditor
{
    Q_OBJECT
public:
    FilesExternalEditor(IFilesStorageManager *filesManager, const StatePixmaps &iconWithoutFiles,
                        const StatePixmaps &iconWithFiles, QObject *parent = nullptr);
    ~FilesExternalEditor() override;

    QWidget *widget() override;
    QAction *action() override { return m_action; }
    StatePixmaps icon() override { return m_hasFiles ? m_iconWithFiles : m_iconWithoutFiles; }
    // The list writes through at once.
    bool isModified() override { return false; }
    void resetModified() override {}
    void setReadOnly(bool readOnly) override;
    void setDocId(qint64 id);

    qint64 docId() const { return m_docId; }
    bool hasFiles() const { return m_hasFiles; }
    FilesEditor *filesList() const { return m_filesList; }

public slots:
    void onFilesCountChanged(int count);

private:
    void applyReadOnly();

    QAction *m_action;
    QPointer<FilesEditor> m_filesList;
    IFilesStorageManager *m_filesManager;
    qint64 m_docId = -1;
    StatePixmaps m_iconWithoutFiles;
    StatePixmaps m_iconWithFiles;
    bool m_hasFiles = false;
    bool m_readOnly = false;
};
