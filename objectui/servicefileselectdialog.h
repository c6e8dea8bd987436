#pragma once

#include <QDialog>

#include <functional>

class IFilesStorageManager;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The file picker of the files editor: a flat list of the stored files (optionally only
// those linked to no document) from which one is taken, or a new one added from the file
// system. It follows the files manager live.
class ServiceFileSelectDialog : public QDialog
{
    Q_OBJECT
public:
    // Asks for the path of a file to open; an empty answer cancels. Tests replace it so that
    // no native dialog opens.
    using OpenFileChooser = std::function<QString(QWidget *parent)>;
    // Files larger than this are refused: the whole content is read into memory to store it.
    static constexpr qint64 defaultMaxFileSize = qint64(1) << 30;

    ServiceFileSelectDialog(IFilesStorageManager *filesManager, bool onlyUnlinked,
                            QWidget *parent = nullptr);

    qint64 selectedFileId() const { return m_selectedFileId; }

    void setOpenFileChooser(OpenFileChooser chooser) { m_chooser = std::move(chooser); }
    void setMaxFileSize(qint64 bytes) { m_maxFileSize = bytes; }
    QTreeWidget *list() const { return m_list; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

public slots:
    void onTreeItemDClicked(QTreeWidgetItem *item);
    void onFilesChanged();
    void onAddFileClicked();
    void onOkClicked();

private:
    void fillTree();
    // Takes back a file object whose content could not be stored.
    void dropNewFile(qint64 id, const QString &why);

    IFilesStorageManager *m_filesManager;
    QTreeWidget *m_list;
    qint64 m_selectedFileId = -1;
    bool m_onlyUnlinked;
    QPushButton *m_okButton;
    QPushButton *m_addButton;
    QPushButton *m_cancelButton;
    OpenFileChooser m_chooser;
    qint64 m_maxFileSize = defaultMaxFileSize;
};
