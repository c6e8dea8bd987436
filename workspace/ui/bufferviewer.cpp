#include "bufferviewer.h"

#include "idocumentsstoragemanager.h"
#include "ifilesstoragemanager.h"
#include "istoragesfactory.h"
#include "objectssearch.h"
#include "objectssort.h"
#include "objectstree.h"
#include "zadeeditortranslator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

BufferViewer::BufferViewer(const ObjectsTreeSettings &settings, IStoragesFactory *factory,
                           QWidget *parent)
    : QWidget(parent), m_settings(settings)
{
    m_settings.storages = factory->bufferStorages();

    auto *topPanel = new QWidget(this);
    m_removeButton = new QPushButton(topPanel);
    m_removeButton->setProperty("styleExButton", true);

    m_sort = new ObjectsSort(this);
    m_search = new ObjectsSearch(m_settings.storages.typesConfig, this);
    m_objectsTree = new ObjectsTree(m_search, m_sort, m_settings, this);

    m_treeWidget = new QTreeWidget(this);
    m_treeWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_treeWidget->setHeaderHidden(true);
    m_objectsTree->setTreeWidgets(nullptr, m_treeWidget);
    m_objectsTree->setViewMode(ObjectsSimpleTreeView);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(topPanel, 0);
    layout->addWidget(m_treeWidget, 1);
    auto *topLayout = new QHBoxLayout(topPanel);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(m_removeButton);
    topLayout->addStretch();

    if (IDocumentsStorageManager *documents = m_settings.storages.documentsManager) {
        connect(documents, &IDocumentsStorageManager::objectCreated, this,
                &BufferViewer::onDocCreated);
        connect(documents, &IDocumentsStorageManager::objectDescrChanged, this,
                &BufferViewer::onDocChanged);
        connect(documents, &IDocumentsStorageManager::objectDeleted, this,
                &BufferViewer::onDocDeleted);
    }
    // "Remove" deletes the selected files too; without this they would stay listed.
    if (IFilesStorageManager *files = m_settings.storages.filesManager)
        connect(files, &IFilesStorageManager::objectDeleted, m_objectsTree, &ObjectsTree::delFile);
    connect(m_removeButton, &QPushButton::clicked, this, &BufferViewer::onDelClicked);
    connect(m_objectsTree, &ObjectsTree::documentOpened, this, &BufferViewer::openDocument);

    m_removeButton->setText(text("Remove"));
    m_objectsTree->rebuild();
}

QString BufferViewer::text(const char *source)
{
    return ZADEEditorTranslator::text("BufferViewer", source);
}

void BufferViewer::onDocCreated(const BaseDocumentDescr &descr)
{
    m_objectsTree->addDocument(descr);
}

void BufferViewer::onDocChanged(const BaseDocumentDescr &descr)
{
    m_objectsTree->documentChanged(descr);
}

void BufferViewer::onDocDeleted(qint64 id)
{
    m_objectsTree->delDocument(id);
}

void BufferViewer::onDelClicked()
{
    QList<qint64> documentIds;
    QList<qint64> fileIds;
    m_objectsTree->selectedDocumentIds(documentIds);
    m_objectsTree->selectedFileIds(fileIds);
    // A refused deletion is not reported: the object simply stays listed.
    if (IDocumentsStorageManager *documents = m_settings.storages.documentsManager) {
        for (qint64 id : qAsConst(documentIds))
            documents->deleteObject(id);
    }
    if (IFilesStorageManager *files = m_settings.storages.filesManager) {
        for (qint64 id : qAsConst(fileIds))
            files->deleteObject(id);
    }
}

bool BufferViewer::event(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        m_removeButton->setText(text("Remove"));
    return QWidget::event(event);
}
