#include "singleobjectselect.h"

#include "categoryplacer.h"
#include "commonstranslator.h"
#include "icategoriesstoragemanager.h"
#include "idocumentsstoragemanager.h"
#include "ifilesstoragemanager.h"
#include "pickertrees.h"

#include <QDebug>
#include <QRadioButton>

SingleObjectSelect::SingleObjectSelect(const StoragesSet &storages,
                                       const QList<qint64> &documentTypes,
                                       const QList<qint64> &categoryTypes, int flags,
                                       QWidget *parent)
    : QTreeWidget(parent), m_flags((flags & ShowFiles) ? flags : (flags & ~SelectFiles)),
      m_storages(storages), m_documentTypes(documentTypes), m_categoryTypes(categoryTypes),
      m_categoryChosen(flags & SelectCategories)
{
    PickerTrees::setUpTree(this, QAbstractItemView::NoSelection);
    fillTree();
    if (m_flags & SelectCategories) {
        m_rootRadio->setChecked(true);
    } else if (!m_documentRadios.isEmpty()) {
        m_documentRadios.first().last()->setChecked(true);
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

qint64 SingleObjectSelect::selectedCategory() const
{
    if (m_rootRadio->isChecked())
        return -1;
    for (auto it = m_categoryRadios.cbegin(); it != m_categoryRadios.cend(); ++it) {
        if (it.value()->isChecked())
            return it.key();
    }
    return -1;
}

qint64 SingleObjectSelect::selectedDocument() const
{
    for (auto it = m_documentRadios.cbegin(); it != m_documentRadios.cend(); ++it) {
        for (QRadioButton *radio : it.value()) {
            if (radio->isChecked())
                return it.key();
        }
    }
    return -1;
}

qint64 SingleObjectSelect::selectedFile() const
{
    for (auto it = m_fileRadios.cbegin(); it != m_fileRadios.cend(); ++it) {
        if (it.value()->isChecked())
            return it.key();
    }
    return -1;
}

void SingleObjectSelect::resetSelection()
{
    for (QRadioButton *radio : qAsConst(m_categoryRadios))
        PickerTrees::uncheckRadio(radio);
    for (const QList<QRadioButton *> &radios : qAsConst(m_documentRadios)) {
        for (QRadioButton *radio : radios)
            PickerTrees::uncheckRadio(radio);
    }
    for (QRadioButton *radio : qAsConst(m_fileRadios))
        PickerTrees::uncheckRadio(radio);
    m_rootRadio->setChecked(true);
}

void SingleObjectSelect::selectCategory(qint64 id)
{
    resetSelection();
    if (QRadioButton *radio = m_categoryRadios.value(id))
        radio->setChecked(true);
}

void SingleObjectSelect::selectDocument(qint64 id)
{
    resetSelection();
    const QList<QRadioButton *> radios = m_documentRadios.value(id);
    if (!radios.isEmpty())
        radios.last()->setChecked(true);
}

void SingleObjectSelect::selectFile(qint64 id)
{
    resetSelection();
    if (QRadioButton *radio = m_fileRadios.value(id))
        radio->setChecked(true);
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

QRadioButton *SingleObjectSelect::makeRadio(QTreeWidgetItem *item, const QString &title)
{
    auto *radio = new QRadioButton(title);
    setItemWidget(item, 0, radio);
    return radio;
}

void SingleObjectSelect::fillTree()
{
    clear();
    m_categoryItems.clear();
    m_categoryRadios.clear();
    m_documentRadios.clear();
    m_fileRadios.clear();
    m_filesItem = nullptr;

    m_rootItem = new QTreeWidgetItem(this);
    m_rootItem->setData(0, Qt::UserRole, qint64(-1));
    m_rootRadio = makeRadio(m_rootItem, QStringLiteral("/"));
    connect(m_rootRadio, &QRadioButton::clicked, this, &SingleObjectSelect::onCatRadioBtnClicked);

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
    expandAll();
}

void SingleObjectSelect::addCategory(const BaseCategoryDescr &descr, qint64 parentId)
{
    QTreeWidgetItem *parentItem = parentId == -1 ? m_rootItem : m_categoryItems.value(parentId);
    auto *item = new QTreeWidgetItem(parentItem);
    item->setData(0, Qt::UserRole, descr.id);
    m_categoryItems.insert(descr.id, item);
    if (m_flags & SelectCategories) {
        QRadioButton *radio = makeRadio(item, descr.title);
        connect(radio, &QRadioButton::clicked, this, &SingleObjectSelect::onCatRadioBtnClicked);
        m_categoryRadios.insert(descr.id, radio);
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
            QRadioButton *radio = makeRadio(item, descr.title);
            connect(radio, &QRadioButton::clicked, this, &SingleObjectSelect::onDocRadioBtnClicked);
            m_documentRadios[descr.id].append(radio);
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
        QRadioButton *radio = makeRadio(item, descr.title);
        connect(radio, &QRadioButton::clicked, this, &SingleObjectSelect::onFileRadioBtnClicked);
        m_fileRadios.insert(descr.id, radio);
    } else {
        item->setText(0, descr.title);
    }
}
