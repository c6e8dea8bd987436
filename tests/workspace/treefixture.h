#pragma once

#include "managersfixture.h"
#include "objectssort.h"
#include "objectstree.h"
#include "objectstreesettings.h"

#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>

// Real SQLite storages and managers with the objects tree's settings over them: documents of
// types 0, 1 and 7 and categories of types 0 and 2 are taken, objects sort by title.
class TreeFixture
{
public:
    TreeFixture() { sort.setSortByTitle(false); }

    ObjectsTreeSettings settings()
    {
        ObjectsTreeSettings s;
        s.storages = StoragesSet(&f.documents, &f.categories, &f.files, nullptr, &f.types);
        s.documentTypes = {0, 1, 7};
        s.categoryTypes = {0, 2};
        return s;
    }

    qint64 addCategory(const QString &title, qint64 parentId = -1, qint64 type = 0)
    {
        BaseCategoryDescr d;
        d.title = title;
        d.parentId = parentId;
        d.type = type;
        return f.categories.addObject(d) ? d.id : -1;
    }

    qint64 addDocument(const QString &title, const QList<qint64> &categories = {-1},
                       qint64 parentId = -1, qint64 type = 1)
    {
        BaseDocumentDescr d;
        d.title = title;
        d.type = type;
        d.parentId = parentId;
        d.categories = categories;
        return f.documents.addObject(d) ? d.id : -1;
    }

    qint64 addFile(const QString &title, qint64 documentId = -1)
    {
        BaseFileDescr d;
        d.title = title;
        d.documentId = documentId;
        return f.files.addObject(d) ? d.id : -1;
    }

    BaseDocumentDescr document(qint64 id)
    {
        BaseDocumentDescr d;
        d.id = id;
        f.documents.getObjectDescr(d);
        return d;
    }

    BaseCategoryDescr category(qint64 id)
    {
        BaseCategoryDescr d;
        d.id = id;
        f.categories.getObjectDescr(d);
        return d;
    }

    // The host's wiring: every manager signal to the tree's slot of its kind.
    void connect(ObjectsTree *tree)
    {
        QObject::connect(&f.documents, &IDocumentsStorageManager::objectCreated, tree,
                         &ObjectsTree::addDocument);
        QObject::connect(&f.documents, &IDocumentsStorageManager::objectDescrChanged, tree,
                         &ObjectsTree::documentChanged);
        QObject::connect(&f.documents, &IDocumentsStorageManager::objectDeleted, tree,
                         &ObjectsTree::delDocument);
        QObject::connect(&f.categories, &ICategoriesStorageManager::objectCreated, tree,
                         &ObjectsTree::addCategory);
        QObject::connect(&f.categories, &ICategoriesStorageManager::objectDescrChanged, tree,
                         &ObjectsTree::categoryChanged);
        QObject::connect(&f.categories, &ICategoriesStorageManager::objectDeleted, tree,
                         &ObjectsTree::delCategory);
        QObject::connect(&f.files, &IFilesStorageManager::objectCreated, tree,
                         &ObjectsTree::addFile);
        QObject::connect(&f.files, &IFilesStorageManager::objectDescrChanged, tree,
                         &ObjectsTree::fileChanged);
        QObject::connect(&f.files, &IFilesStorageManager::objectDeleted, tree,
                         &ObjectsTree::delFile);
    }

    ManagersFixture f;
    ObjectsSort sort;
};

// A widget's items as text: "title[child,child]" per item, top-level items joined by ",".
inline QString dumpItem(const QTreeWidgetItem *item)
{
    QString text = item->text(0);
    if (item->childCount() > 0) {
        QStringList children;
        for (int i = 0; i < item->childCount(); ++i)
            children << dumpItem(item->child(i));
        text += QLatin1Char('[') + children.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    return text;
}

inline QString dump(const QTreeWidget &tree)
{
    QStringList top;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        top << dumpItem(tree.topLevelItem(i));
    return top.join(QLatin1Char(','));
}

// The first item whose text is the title, anywhere in the widget.
inline QTreeWidgetItem *findItem(const QTreeWidget &tree, const QString &title, int skip = 0)
{
    const QList<QTreeWidgetItem *> found =
        tree.findItems(title, Qt::MatchExactly | Qt::MatchRecursive);
    return found.size() > skip ? found.at(skip) : nullptr;
}
