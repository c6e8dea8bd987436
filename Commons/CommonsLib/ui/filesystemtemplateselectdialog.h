#pragma once

#include <QDialog>

class IFileSystemTemplate;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// Lets the user choose one of the provider's new-file templates by double click.
class FileSystemTemplateSelectDialog : public QDialog
{
    Q_OBJECT
public:
    FileSystemTemplateSelectDialog(IFileSystemTemplate *templates, QWidget *parent = nullptr);

    QString selectedName() const { return m_selectedName; }

    QListWidget *list() const { return m_list; }
    QPushButton *cancelButton() const { return m_cancelButton; }

public slots:
    void onListItemDClicked(QListWidgetItem *item);

private:
    QListWidget *m_list;
    QPushButton *m_cancelButton;
    QString m_selectedName;
};
