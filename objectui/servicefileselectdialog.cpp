#include "servicefileselectdialog.h"

#include "basedata.h"
#include "commonstranslator.h"
#include "ifilesstoragemanager.h"
#include "pickertrees.h"

#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QPushButton *makeButton(const char *text)
{
    auto *button = new QPushButton(CommonsTranslator::text("ServiceFileSelectDialog", text));
    button->setProperty("styleExButton", true);
    return button;
}

} // namespace

ServiceFileSelectDialog::ServiceFileSelectDialog(IFilesStorageManager *filesManager,
                                                 bool onlyUnlinked, QWidget *parent)
    : QDialog(parent), m_filesManager(filesManager), m_onlyUnlinked(onlyUnlinked)
{
    m_chooser = [](QWidget *dialogParent) {
        return QFileDialog::getOpenFileName(dialogParent, QString(), QString(), QString());
    };
    m_list = new QTreeWidget;
    m_list->header()->hide();
    m_okButton = makeButton("Ok");
    m_addButton = makeButton("Add new from filesystem");
    m_cancelButton = makeButton("Cancel");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons, 0);

    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_addButton, &QPushButton::clicked, this, &ServiceFileSelectDialog::onAddFileClicked);
    connect(m_okButton, &QPushButton::clicked, this, &ServiceFileSelectDialog::onOkClicked);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            &ServiceFileSelectDialog::onTreeItemDClicked);
    connect(m_filesManager, &IFilesStorageManager::objectCreated, this,
            &ServiceFileSelectDialog::onFilesChanged);
    connect(m_filesManager, &IFilesStorageManager::objectDescrChanged, this,
            &ServiceFileSelectDialog::onFilesChanged);
    connect(m_filesManager, &IFilesStorageManager::objectDeleted, this,
            &ServiceFileSelectDialog::onFilesChanged);
    fillTree();
}

void ServiceFileSelectDialog::fillTree()
{
    m_list->clear();
    QList<BaseFileDescr> files;
    if (!m_filesManager->getObjects(files))
        qDebug() << "ServiceFileSelectDialog::fillTree:" << PickerTrees::listError(m_filesManager);
    for (const BaseFileDescr &descr : qAsConst(files)) {
        if (m_onlyUnlinked && descr.documentId != -1)
            continue;
        auto *item = new QTreeWidgetItem(m_list);
        item->setText(0, descr.title);
        item->setData(0, Qt::UserRole, descr.id);
    }
}

void ServiceFileSelectDialog::onFilesChanged()
{
    fillTree();
}

void ServiceFileSelectDialog::onTreeItemDClicked(QTreeWidgetItem *item)
{
    if (!item)
        return;
    bool ok = false;
    const qint64 id = item->data(0, Qt::UserRole).toLongLong(&ok);
    if (!ok || id == -1)
        return;
    m_selectedFileId = id;
    accept();
}

void ServiceFileSelectDialog::onOkClicked()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return;
    onTreeItemDClicked(selected.first());
}

void ServiceFileSelectDialog::dropNewFile(qint64 id, const QString &why)
{
    qDebug() << "ServiceFileSelectDialog::onAddFileClicked:" << why;
    if (!m_filesManager->deleteObject(id))
        qDebug() << "ServiceFileSelectDialog::onAddFileClicked: can't remove the new file" << id
                 << m_filesManager->lastError();
}

void ServiceFileSelectDialog::onAddFileClicked()
{
    const QString path = m_chooser ? m_chooser(this) : QString();
    if (path.isEmpty())
        return;
    BaseFileDescr descr;
    descr.title = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Checked before anything is stored, so that a refused file leaves no object behind.
    if (file.size() > m_maxFileSize) {
        qDebug() << "ServiceFileSelectDialog::onAddFileClicked: file too large" << path
                 << file.size();
        return;
    }
    if (!m_filesManager->addObject(descr) || descr.isNull()) {
        qDebug() << "ServiceFileSelectDialog::onAddFileClicked:" << m_filesManager->lastError();
        return;
    }
    RawData data(file.readAll());
    const bool readFailed = file.error() != QFileDevice::NoError;
    file.close();
    if (readFailed) {
        dropNewFile(descr.id, QStringLiteral("can't read ") + path);
        return;
    }
    if (!m_filesManager->setObjectData(descr, &data)) {
        dropNewFile(descr.id, m_filesManager->lastError());
        return;
    }
    m_selectedFileId = descr.id;
    accept();
}
