#include "singleobjectselect.h"

#include "categoryplacer.h"
#include "commonstranslator.h"
#include "icategoriesstoragemanager.h"
#include "idocumentsstoragemanager.h"
#include "ifilesstoragemanager.h"
#include "pickerrowdelegate.h"
#include "pickertrees.h"

#include <QDebug>

SingleObjectSelect::SingleObjectSelect(const StoragesSet &storages,
                                       const QList<qint64> &documentTypes,
                                       const QList<qint64> &categoryTypes, int flags,
                                       QWidget *parent)
    : QTreeWidget(parent), m_flags((flags & ShowFiles) ? flags : (flags & ~SelectFiles)),
      m_storages(storages), m_documentTypes(documentTypes), m_categoryTypes(categoryTypes),
      m_categoryChosen(flags & SelectCategories)
{
    PickerRowDelegate *delegate = PickerTrees::setUpTree(this, QAbstractItemView::NoSelection);
    m_radios = new PickerTrees::RadioRows(this);
    connect(delegate, &PickerRowDelegate::rowClicked, this, &SingleObjectSelect::onRowClicked);
    fillTree();
    if (m_flags & SelectCategories) {
        PickerTrees::setChecked(m_rootItem, true);
    } else if (!m_documentRadios.isEmpty()) {
        PickerTrees::setChecked(m_documentRadios.first().last(), true);
    }

    IDocumentsStorageManager *documents = m_storages.documentsManager;
    ICategoriesStorageManager *categories = m_storages.categoriesManager;
    IFilesStorageManager *files = m_storages.filesManager;
    if (documents)
        PickerTrees::connectChanges(documents, this, &SingleObjectSelect::rebuildTree);
    if (categories)
        PickerTrees::connectChanges(categories, this, &SingleObjectSelect::rebuildTree);
    if (files)
        PickerTrees::connectChanges(files, this, &SingleObjectSelect::rebuildTree);
}

SingleObjectSelect::Kind SingleObjectSelect::kindOf(const QTreeWidgetItem *row) const
{
    if (!row)
        return Kind::None;
    if (row == m_rootItem)
        return Kind::Root;
    const qint64 id = row->data(0, Qt::UserRole).toLongLong();
    if (m_filesItem && row->parent() == m_filesItem)
        return m_fileRadios.value(id) == row ? Kind::File : Kind::None;
    if (m_categoryItems.value(id) == row)
        return m_categoryRadios.value(id) == row ? Kind::Category : Kind::None;
    return m_documentRadios.value(id).contains(const_cast<QTreeWidgetItem *>(row)) ? Kind::Document
                                                                                 : Kind::None;
}

// The radios exclude each other, so the one checked row tells every answer.
qint64 SingleObjectSelect::checkedId(Kind kind) const
{
    QTreeWidgetItem *row = m_radios->checked();
    return kindOf(row) == kind ? row->data(0, Qt::UserRole).toLongLong() : qint64(-1);
}

qint64 SingleObjectSelect::selectedCategory() const
{
    return checkedId(Kind::Category);
}

qint64 SingleObjectSelect::selectedDocument() const
{
    return checkedId(Kind::Document);
}

qint64 SingleObjectSelect::selectedFile() const
{
    return checkedId(Kind::File);
}

void SingleObjectSelect::resetSelection()
{
    // Choosing the root unchecks whichever radio was checked.
    PickerTrees::setChecked(m_rootItem, true);
}

void SingleObjectSelect::selectCategory(qint64 id)
{
    resetSelection();
    PickerTrees::setChecked(m_categoryRadios.value(id), true);
}

void SingleObjectSelect::selectDocument(qint64 id)
{
    resetSelection();
    const QList<QTreeWidgetItem *> radios = m_documentRadios.value(id);
    if (!radios.isEmpty())
        PickerTrees::setChecked(radios.last(), true);
}

void SingleObjectSelect::selectFile(qint64 id)
{
    resetSelection();
    PickerTrees::setChecked(m_fileRadios.value(id), true);
}

void SingleObjectSelect::onRowClicked(const QModelIndex &index)
{
    switch (kindOf(itemFromIndex(index))) {
    case Kind::Root:
    case Kind::Category:
        onCatRadioBtnClicked();
        break;
    case Kind::Document:
        onDocRadioBtnClicked();
        break;
    case Kind::File:
        onFileRadioBtnClicked();
        break;
    case Kind::None:
        break;
    }
}

void SingleObjectSelect::onCatRadioBtnClicked()
{
    m_categoryChosen = true;
}

void SingleObjectSelect::onDocRadioBtnClicked()
{
    m_categoryChosen = false;
}

void SingleObjectSelect::onFileRadioBtnClicked()
{
    m_categoryChosen = false;
}

void SingleObjectSelect::rebuildTree()
{
    const qint64 category = selectedCategory();
    const qint64 document = selectedDocument();
    const qint64 file = selectedFile();
    fillTree();
    if (category != -1)
        selectCategory(category);
    else if (file != -1)
        selectFile(file);
    else if (document != -1)
        selectDocument(document);
}

void SingleObjectSelect::fillTree()
{
    clear();
    m_categoryItems.clear();
    m_categoryRadios.clear();
    m_documentRadios.clear();
    m_fileRadios.clear();
    m_filesItem = nullptr;

    // The rows are built apart from the tree and handed to it whole: the view then takes in
    // one insertion instead of one per row.
    m_rootItem = new QTreeWidgetItem;
    m_rootItem->setData(0, Qt::UserRole, qint64(-1));
    PickerTrees::makeRadioRow(m_rootItem, QStringLiteral("/"));

    if (ICategoriesStorageManager *manager = m_storages.categoriesManager) {
        QList<BaseCategoryDescr> categories;
        if (!manager->getObjects(categories))
            qDebug() << "SingleObjectSelect::fillTree:" << PickerTrees::listError(manager);
        const QSet<qint64> types(m_categoryTypes.cbegin(), m_categoryTypes.cend());
        CategoryPlacer placer(
            categories,
            [&types](const BaseCategoryDescr &descr) { return types.contains(descr.type); }, false);
        placer.placeAll([this](const BaseCategoryDescr &descr, qint64 parentId) {
            addCategory(descr, parentId);
        });
    }
    if (IDocumentsStorageManager *manager = m_storages.documentsManager) {
        QList<BaseDocumentDescr> documents;
        if (!manager->getObjects(documents))
            qDebug() << "SingleObjectSelect::fillTree:" << PickerTrees::listError(manager);
        for (const BaseDocumentDescr &descr : qAsConst(documents))
            addDocument(descr);
    }
    if (m_flags & ShowFiles) {
        m_filesItem = new QTreeWidgetItem(m_rootItem);
        m_filesItem->setText(0, CommonsTranslator::text("SingleObjectSelect", "Files"));
        if (IFilesStorageManager *manager = m_storages.filesManager) {
            QList<BaseFileDescr> files;
            if (!manager->getObjects(files))
                qDebug() << "SingleObjectSelect::fillTree:" << PickerTrees::listError(manager);
            for (const BaseFileDescr &descr : qAsConst(files))
                addFile(descr);
        }
    }
    addTopLevelItem(m_rootItem);
    expandAll();
}

void SingleObjectSelect::addCategory(const BaseCategoryDescr &descr, qint64 parentId)
{
    QTreeWidgetItem *parentItem = parentId == -1 ? m_rootItem : m_categoryItems.value(parentId);
    auto *item = new QTreeWidgetItem(parentItem);
    item->setData(0, Qt::UserRole, descr.id);
    m_categoryItems.insert(descr.id, item);
    if (m_flags & SelectCategories) {
        PickerTrees::makeRadioRow(item, descr.title);
        m_categoryRadios.insert(descr.id, item);
    } else {
        item->setText(0, descr.title);
    }
}

void SingleObjectSelect::addDocument(const BaseDocumentDescr &descr)
{
    if (descr.isNull() || !m_documentTypes.contains(descr.type))
        return;
    for (qint64 categoryId : PickerTrees::distinctCategories(descr)) {
        QTreeWidgetItem *parentItem =
            categoryId == -1 ? m_rootItem : m_categoryItems.value(categoryId);
        if (!parentItem)
            continue;
        auto *item = new QTreeWidgetItem(parentItem);
        item->setData(0, Qt::UserRole, descr.id);
        if (m_flags & SelectDocuments) {
            PickerTrees::makeRadioRow(item, descr.title);
            m_documentRadios[descr.id].append(item);
        } else {
            item->setText(0, descr.title);
        }
    }
}

void SingleObjectSelect::addFile(const BaseFileDescr &descr)
{
    if (descr.isNull())
        return;
    auto *item = new QTreeWidgetItem(m_filesItem);
    item->setData(0, Qt::UserRole, descr.id);
    if (m_flags & SelectFiles) {
        PickerTrees::makeRadioRow(item, descr.title);
        m_fileRadios.insert(descr.id, item);
    } else {
        item->setText(0, descr.title);
    }
}
