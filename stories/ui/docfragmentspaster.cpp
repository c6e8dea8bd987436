#include "docfragmentspaster.h"

#include "docfragmentscontroller.h"
#include "docfragmentviewer.h"
#include "docfragmentviewerreadonly.h"
#include "editordocument.h"
#include "iconchangingbutton.h"
#include "idocumentsstoragemanager.h"
#include "storiestranslator.h"
#include "widthadjustingtreewidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

DocFragmentsPaster::DocFragmentsPaster(DocFragmentsController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    const auto &icons = controller->settings().icons;
    m_insertKeepButton = new IconChangingButton(icons.value(2), this);
    m_insertRemoveButton = new IconChangingButton(icons.value(3), this);
    m_insertKeepButton->setShowText(true);
    m_insertRemoveButton->setShowText(true);
    m_categorySelector = new QComboBox(this);
    m_quotesList = new WidthAdjustingTreeWidget(this);
    m_quotesList->header()->hide();
    m_quotesList->setSelectionMode(QAbstractItemView::NoSelection);

    auto *top = new QHBoxLayout;
    top->addWidget(m_insertKeepButton);
    top->addWidget(m_insertRemoveButton);
    top->addStretch();
    top->addWidget(m_categorySelector);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_quotesList, 1);

    connect(controller, &DocFragmentsController::docsReloaded, this,
            &DocFragmentsPaster::onDocsReloaded);
    connect(controller, &DocFragmentsController::categoryAppeared, this,
            &DocFragmentsPaster::onCategoryAppeared);
    connect(controller, &DocFragmentsController::categoryDeleted, this,
            &DocFragmentsPaster::onCategoryDeleted);
    connect(controller, &DocFragmentsController::categoryChanged, this,
            &DocFragmentsPaster::onCategoryChanged);
    connect(controller, &DocFragmentsController::docAppeared, this,
            &DocFragmentsPaster::onDocAppeared);
    connect(controller, &DocFragmentsController::docDescrChanged, this,
            &DocFragmentsPaster::onDocDescrChanged);
    connect(controller, &DocFragmentsController::deleteDocItem, this,
            &DocFragmentsPaster::onDeleteDocItem);
    connect(controller, &DocFragmentsController::docDeleted, this,
            &DocFragmentsPaster::onDocDeleted);
    connect(controller, &QObject::destroyed, this, [this] {
        m_quotesList->clear();
        m_items.clear();
    });
    connect(m_categorySelector, QOverload<int>::of(&QComboBox::activated), this,
            &DocFragmentsPaster::onCatSelected);
    connect(m_insertKeepButton, &QPushButton::clicked, this, &DocFragmentsPaster::onAddQuotesClicked);
    connect(m_insertRemoveButton, &QPushButton::clicked, this,
            &DocFragmentsPaster::onAddQuotesAndDelClicked);

    retranslate();
    onDocsReloaded();
}

void DocFragmentsPaster::retranslate()
{
    m_insertKeepButton->setButtonText(StoriesTranslator::text("DocFragmentsPaster", "Insert and keep"));
    m_insertRemoveButton->setButtonText(
        StoriesTranslator::text("DocFragmentsPaster", "Insert and remove"));
}

void DocFragmentsPaster::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

QList<qint64> DocFragmentsPaster::shownQuotes() const
{
    QList<qint64> ids;
    for (int i = 0; i < m_quotesList->topLevelItemCount(); ++i)
        ids.append(m_quotesList->topLevelItem(i)->data(0, Qt::UserRole).toLongLong());
    return ids;
}

bool DocFragmentsPaster::setChecked(qint64 id, bool checked)
{
    QTreeWidgetItem *item = m_items.value(id);
    auto *viewer = item ? qobject_cast<DocFragmentViewerReadOnly *>(
                              m_quotesList->itemWidget(item, 0))
                        : nullptr;
    if (!viewer)
        return false;
    viewer->checkBox()->setChecked(checked);
    return true;
}

void DocFragmentsPaster::onDocsReloaded()
{
    m_categorySelector->clear();
    if (!m_controller)
        return;
    m_categorySelector->addItem(QStringLiteral("<Unsorted>"), qint64(-1));
    for (const BaseCategoryDescr *category : m_controller->categories())
        m_categorySelector->addItem(category->title, category->id);
    m_currentCategory = -1;
    renderDocs();
}

void DocFragmentsPaster::renderDocs()
{
    m_quotesList->clear();
    m_items.clear();
    if (!m_controller)
        return;
    if (m_currentCategory != -1 && m_controller->categoryIndex(m_currentCategory) == -1) {
        m_categorySelector->setCurrentIndex(0);
        m_currentCategory = -1;
    }
    const auto &quotesByCategory = m_controller->quotesByCategory();
    const auto &textByCategory = m_controller->textByCategory();
    const auto quotes = quotesByCategory.constFind(m_currentCategory);
    const auto texts = textByCategory.constFind(m_currentCategory);
    if (quotes == quotesByCategory.cend() || texts == textByCategory.cend())
        return;
    for (auto it = quotes->cbegin(); it != quotes->cend(); ++it) {
        QTextDocument *text = texts->value(it.key());
        if (!text)
            continue;
        auto *item = new QTreeWidgetItem(m_quotesList);
        item->setData(0, Qt::UserRole, it.key());
        auto *viewer = new DocFragmentViewerReadOnly(it.key());
        viewer->setTitle(it->title);
        viewer->viewer()->setDocument(text);
        m_quotesList->setItemWidget(item, 0, viewer);
        m_items[it.key()] = item;
    }
}

void DocFragmentsPaster::onCatSelected(int index)
{
    m_currentCategory = index < 0 ? -1 : m_categorySelector->itemData(index).toLongLong();
    renderDocs();
}

void DocFragmentsPaster::onCategoryAppeared(const BaseCategoryDescr &descr)
{
    m_categorySelector->addItem(descr.title, descr.id);
}

void DocFragmentsPaster::onCategoryChanged(const BaseCategoryDescr &descr, int index)
{
    m_categorySelector->setItemText(index + 1, descr.title);
}

void DocFragmentsPaster::onCategoryDeleted(qint64 catId, int index)
{
    m_categorySelector->removeItem(index + 1);
    // The deleted category's quotes are unsorted now, so an unsorted view shows them too.
    if (catId == m_currentCategory || m_currentCategory == -1) {
        m_currentCategory = -1;
        m_categorySelector->setCurrentIndex(0);
        renderDocs();
    }
}

void DocFragmentsPaster::onDocAppeared(const BaseDocumentDescr &, qint64 catId)
{
    if (catId == m_currentCategory)
        renderDocs();
}

void DocFragmentsPaster::onDocDescrChanged(const BaseDocumentDescr &, qint64 catId, qint64 oldCatId)
{
    if (catId == m_currentCategory || oldCatId == m_currentCategory)
        renderDocs();
}

void DocFragmentsPaster::onDeleteDocItem(qint64 id)
{
    delete m_items.take(id);
}

void DocFragmentsPaster::onDocDeleted(qint64, qint64 catId)
{
    if (catId == m_currentCategory)
        renderDocs();
}

void DocFragmentsPaster::onAddQuotesClicked()
{
    insertQuotes(false);
}

void DocFragmentsPaster::onAddQuotesAndDelClicked()
{
    insertQuotes(true);
}

void DocFragmentsPaster::insertQuotes(bool remove)
{
    if (!m_controller)
        return;
    IDocumentsStorageManager *documents = m_controller->settings().storages.documentsManager;
    QByteArray html;
    QList<qint64> emitted;
    for (int i = 0; i < m_quotesList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_quotesList->topLevelItem(i);
        auto *viewer = qobject_cast<DocFragmentViewerReadOnly *>(m_quotesList->itemWidget(item, 0));
        if (!viewer || !viewer->isChecked())
            continue;
        BaseDocumentDescr descr;
        descr.id = viewer->id();
        EditorDocument data;
        if (documents->getObjectDescr(descr) && documents->getObjectData(descr, &data)) {
            html += data.html;
            emitted.append(descr.id);
        }
    }
    qDebug() << "DocFragmentsPaster::insertQuotes: " << html;
    emit insertIntoDocument(html);
    if (remove) {
        for (qint64 id : qAsConst(emitted))
            documents->deleteObject(id);
    }
}
