/*
 * Presents a document's attached files as an editor panel and signals whether there are any. The
 * list is built at the first widget() call, so the document id and the read-only flag are kept
 * here and handed to it then.
 */
#include "filesexternaleditor.h"

#include "fileseditor.h"

#include <QAction>
#include <QFont>

FilesExternalEditor::FilesExternalEditor(IFilesStorageManager *filesManager,
                                         const StatePixmaps &iconWithoutFiles,
                                         const StatePixmaps &iconWithFiles, QObject *parent)
    : IExternalEditor(parent), m_action(new QAction(QStringLiteral("F"), this)),
      m_filesManager(filesManager), m_iconWithoutFiles(iconWithoutFiles),
      m_iconWithFiles(iconWithFiles)
{
    m_action->setToolTip(QStringLiteral("Files"));
}

FilesExternalEditor::~FilesExternalEditor() = default;

QWidget *FilesExternalEditor::widget()
{
    // The guarded pointer turns null if the list is destroyed elsewhere, and the next call builds
    // a new one from the stored state.
    if (!m_filesList) {
        m_filesList = new FilesEditor(m_filesManager);
        m_filesList->setDocumentId(m_docId);
        connect(m_filesList.data(), &FilesEditor::filesCountChanged, this,
                &FilesExternalEditor::onFilesCountChanged);
        applyReadOnly();
        // The signal was connected after the document was set, so the first count is passed on by
        // hand.
        onFilesCountChanged(m_filesList->filesCount());
    }
    return m_filesList;
}

void FilesExternalEditor::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    applyReadOnly();
}

void FilesExternalEditor::applyReadOnly()
{
    if (!m_filesList)
        return;
    // The list turns its two adding buttons off and hides them itself.
    m_filesList->setReadOnly(m_readOnly);
}

void FilesExternalEditor::setDocId(qint64 id)
{
    m_docId = id;
    if (m_filesList)
        m_filesList->setDocumentId(id);
}

void FilesExternalEditor::onFilesCountChanged(int count)
{
    QFont font = m_action->font();
    font.setWeight(count > 0 ? QFont::Bold : QFont::Normal);
    m_action->setFont(font);
    m_hasFiles = count > 0;
    emit iconChanged();
}
