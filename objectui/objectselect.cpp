#include "objectselect.h"

#include "categoryplacer.h"
#include "icategoriesstoragemanager.h"
#include "idocumentsstoragemanager.h"
#include "pickertrees.h"

#include <QCheckBox>
#include <QDebug>

ObjectSelect::ObjectSelect(IDocumentsStorageManager *documentsManager,
                           ICategoriesStorageManager *categoriesManager,
                           const QList<qint64> &documentTypes, const QList<qint64> &categoryTypes,
                           bool checkableDocuments, bool checkableCategories, QWidget *parent)
    : QTreeWidget(parent), m_documentsManager(documentsManager),
      m_categoriesManager(categoriesManager), m_documentTypes(documentTypes),
      m_categoryTypes(categoryTypes), m_checkableDocuments(checkableDocuments),
      m_checkableCategories(checkableCategories)
{
    PickerTrees::setUpTree(this, QAbstractItemView::NoSelection);
    rebuild();
    PickerTrees::connectChanges(m_documentsManager, this, &ObjectSelect::onSomeObjectChanged);
    PickerTrees::connectChanges(m_categoriesManager, this, &ObjectSelect::onSomeObjectChanged);
}

QList<qint64> ObjectSelect::checkedCategories() const
{
    QList<qint64> ids;
    for (const CheckEntry &entry : m_categoryChecks) {
        if (entry.box->isChecked())
            ids << entry.id;
    }
    return ids;
}

QList<qint64> ObjectSelect::checkedDocuments() const
{
    QList<qint64> ids;
    for (const CheckEntry &entry : m_documentChecks) {
        if (entry.box->isChecked())
            ids << entry.id;
    }
    return ids;
}

QList<QCheckBox *> ObjectSelect::categoryBoxes(qint64 id) const
{
    QList<QCheckBox *> boxes;
    for (const CheckEntry &entry : m_categoryChecks) {
        if (entry.id == id)
            boxes << entry.box;
    }
    return boxes;
}

QList<QCheckBox *> ObjectSelect::documentBoxes(qint64 id) const
{
    QList<QCheckBox *> boxes;
    for (const CheckEntry &entry : m_documentChecks) {
        if (entry.id == id)
            boxes << entry.box;
    }
    return boxes;
}

void ObjectSelect::onSomeObjectChanged()
{
    const QList<qint64> categories = checkedCategories();
    const QList<qint64> documents = checkedDocuments();
    rebuild();
    // A document under several categories gets its first box back, whichever was ticked.
    QHash<qint64, QCheckBox *> firstCategoryBox;
    for (const CheckEntry &entry : qAsConst(m_categoryChecks))
        firstCategoryBox.insert(entry.id, firstCategoryBox.value(entry.id, entry.box));
    QHash<qint64, QCheckBox *> firstDocumentBox;
    for (const CheckEntry &entry : qAsConst(m_documentChecks))
        firstDocumentBox.insert(entry.id, firstDocumentBox.value(entry.id, entry.box));
    for (qint64 id : categories) {
        if (QCheckBox *box = firstCategoryBox.value(id))
            box->setChecked(true);
    }
    for (qint64 id : documents) {
        if (QCheckBox *box = firstDocumentBox.value(id))
            box->setChecked(true);
    }
}

QCheckBox *ObjectSelect::makeBox(QTreeWidgetItem *item, const QString &title)
{
    auto *box = new QCheckBox(title);
    setItemWidget(item, 0, box);
    return box;
}

void ObjectSelect::rebuild()
{
    clear();
    m_categoryItems.clear();
    m_categoryChecks.clear();
    m_documentChecks.clear();
    m_rootBox = nullptr;

    m_rootItem = new QTreeWidgetItem(this);
    m_rootItem->setData(0, Qt::UserRole, qint64(-1));
    if (m_checkableCategories) {
        m_rootBox = makeBox(m_rootItem, QStringLiteral("/"));
        m_categoryChecks.append({-1, m_rootBox});
    } else {
        m_rootItem->setText(0, QStringLiteral("/"));
    }

    QList<BaseCategoryDescr> categories;
    if (!m_categoriesManager->getObjects(categories))
        qDebug() << "ObjectSelect::rebuild:" << PickerTrees::listError(m_categoriesManager);
    const QSet<qint64> categoryTypes(m_categoryTypes.cbegin(), m_categoryTypes.cend());
    CategoryPlacer placer(
        categories,
        [&categoryTypes](const BaseCategoryDescr &descr) { return categoryTypes.contains(descr.type); },
        false);
    placer.placeAll([this](const BaseCategoryDescr &descr, qint64 parentId) {
        QTreeWidgetItem *parentItem = parentId == -1 ? m_rootItem : m_categoryItems.value(parentId);
        auto *item = new QTreeWidgetItem(parentItem);
        item->setData(0, Qt::UserRole, descr.id);
        m_categoryItems.insert(descr.id, item);
        if (m_checkableCategories)
            m_categoryChecks.append({descr.id, makeBox(item, descr.title)});
        else
            item->setText(0, descr.title);
    });

    QList<BaseDocumentDescr> documents;
    if (!m_documentsManager->getObjects(documents))
        qDebug() << "ObjectSelect::rebuild:" << PickerTrees::listError(m_documentsManager);
    for (const BaseDocumentDescr &descr : qAsConst(documents))
        addDocument(descr);
    expandAll();
}

void ObjectSelect::addDocument(const BaseDocumentDescr &descr)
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
        if (m_checkableDocuments)
            m_documentChecks.append({descr.id, makeBox(item, descr.title)});
        else
            item->setText(0, descr.title);
    }
}
