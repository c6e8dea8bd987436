#include "storiesdocumenttemplatesource.h"

#include "editordocument.h"
#include "idocumentsstoragemanager.h"
#include "objectstree.h"

#include <QHeaderView>
#include <QTreeWidget>

StoriesDocumentTemplateSource::StoriesDocumentTemplateSource(const ObjectsTreeSettings &treeSettings,
                                                             QObject *parent)
    : IDocumentTemplateSource(parent), m_treeSettings(treeSettings)
{
    // Every document passes so that templates show under their categories; categories and
    // files only show as the places of documents.
    m_filter.setDocumentType(TypeObjectFilter::AnyType);
    m_filter.setCategoryType(-1);
    m_filter.setFileType(-1);
}

StoriesDocumentTemplateSource::~StoriesDocumentTemplateSource()
{
    // Choosers still alive belong to their callers; only the trees are ours.
    for (auto it = m_trees.begin(); it != m_trees.end(); ++it) {
        disconnect(it.key(), nullptr, this, nullptr);
        delete it.value();
    }
    m_trees.clear();
}

QList<BaseDocumentDescr> StoriesDocumentTemplateSource::templates()
{
    QList<BaseDocumentDescr> list;
    if (IDocumentsStorageManager *documents = m_treeSettings.storages.documentsManager) {
        if (!documents->getObjectsByType(list, templateType))
            list.clear();
    }
    return list;
}

QString StoriesDocumentTemplateSource::templateHtml(qint64 id)
{
    IDocumentsStorageManager *documents = m_treeSettings.storages.documentsManager;
    if (!documents || id < 0)
        return QString();
    BaseDocumentDescr descr;
    descr.id = id;
    if (!documents->getObjectDescr(descr) || descr.type != templateType)
        return QString();
    EditorDocument doc;
    if (!documents->getObjectData(descr, &doc))
        return QString();
    return QString::fromUtf8(doc.html);
}

QWidget *StoriesDocumentTemplateSource::createTemplatesWidget()
{
    auto *widget = new QTreeWidget();
    widget->header()->hide();
    connect(widget, &QObject::destroyed, this, &StoriesDocumentTemplateSource::onTreeDestroying);
    auto *tree = new ObjectsTree(&m_filter, &m_sort, m_treeSettings);
    m_trees.insert(widget, tree);
    tree->setViewMode(ObjectsSimpleTreeView);
    tree->setTreeWidgets(nullptr, widget);
    tree->rebuild();
    return widget;
}

qint64 StoriesDocumentTemplateSource::selectedTemplateId(QWidget *chooser)
{
    ObjectsTree *tree = m_trees.value(chooser, nullptr);
    return tree ? tree->selectedDocumentId() : -1;
}

void StoriesDocumentTemplateSource::onTreeDestroying()
{
    QObject *widget = sender();
    // The widget is half destroyed here and no tree widget any more; the tree goes once it is
    // gone, when its guarded pointers are empty.
    if (ObjectsTree *tree = m_trees.take(widget))
        tree->deleteLater();
}
