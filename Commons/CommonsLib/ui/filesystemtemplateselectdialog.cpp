/*
 * Lists the template names and icons a provider offers and closes with the one double-clicked. A
 * double click stores the name and accepts the dialog; Cancel rejects it and leaves the name as it
 * was, so selectedName() is meaningful after an accepted result.
 */
#include "filesystemtemplateselectdialog.h"

#include "commonstranslator.h"
#include "ifilesystemtemplate.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

FileSystemTemplateSelectDialog::FileSystemTemplateSelectDialog(IFileSystemTemplate *templates,
                                                               QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(CommonsTranslator::text("FileSystemTemplateSelectDialog", "Select template"));
    m_list = new QListWidget(this);
    m_cancelButton =
        new QPushButton(CommonsTranslator::text("FileSystemTemplateSelectDialog", "Cancel"), this);
    m_cancelButton->setProperty("styleExButton", true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_cancelButton);

    // Without a provider the list stays empty and only Cancel is of use.
    if (templates) {
        QFileIconProvider iconProvider;
        for (const QString &name : templates->templateNames()) {
            QIcon icon = templates->templateIcon(name);
            // The desktop's icon for a file of that name and type; without an icon theme
            // (a bare session) the style's plain file icon.
            if (icon.isNull())
                icon = iconProvider.icon(QFileInfo(name));
            if (icon.isNull())
                icon = iconProvider.icon(QFileIconProvider::File);
            // Constructing the item with the list appends it and gives the list ownership.
            new QListWidgetItem(icon, name, m_list);
        }
    }
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            &FileSystemTemplateSelectDialog::onListItemDClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void FileSystemTemplateSelectDialog::onListItemDClicked(QListWidgetItem *item)
{
    if (!item)
        return;
    // Stored before accept(), so that whoever reacts to the acceptance can already read it.
    m_selectedName = item->text();
    accept();
}
