#include "keywordsedit.h"

#include "commonstranslator.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QTreeWidgetItem *makeRow(QTreeWidget *tree, const QString &text)
{
    auto *item = new QTreeWidgetItem(tree);
    item->setText(0, text);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

} // namespace

KeywordsEdit::KeywordsEdit(const QString &keywords, QWidget *parent) : QWidget(parent)
{
    m_addButton = new QPushButton(CommonsTranslator::text("KeywordsEdit", "Add keyword <Insert>"));
    m_addButton->setShortcut(QKeySequence(Qt::Key_Insert));
    m_addButton->setProperty("styleExButton", true);
    m_removeButton =
        new QPushButton(CommonsTranslator::text("KeywordsEdit", "Remove keyword <Delete>"));
    m_removeButton->setShortcut(QKeySequence(Qt::Key_Delete));
    m_removeButton->setProperty("styleExButton", true);
    m_tree = new QTreeWidget;
    m_tree->setColumnCount(1);
    m_tree->header()->hide();
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_removeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_tree, 1);

    for (const QString &keyword : keywords.split(QLatin1Char(','), Qt::SkipEmptyParts))
        makeRow(m_tree, keyword);

    connect(m_addButton, &QPushButton::clicked, this, &KeywordsEdit::onAddClicked);
    connect(m_removeButton, &QPushButton::clicked, this, &KeywordsEdit::onDelClicked);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &KeywordsEdit::onTreeSelChanged);
}

QString KeywordsEdit::text() const
{
    QStringList keywords;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        const QString keyword = m_tree->topLevelItem(i)->text(0);
        if (!keyword.isEmpty())
            keywords << keyword;
    }
    return keywords.join(QLatin1Char(','));
}

void KeywordsEdit::closeCurrentEditor()
{
    if (QTreeWidgetItem *current = m_tree->currentItem())
        m_tree->closePersistentEditor(current, 0);
}

void KeywordsEdit::onAddClicked()
{
    closeCurrentEditor();
    m_adding = true;
    QTreeWidgetItem *item = makeRow(m_tree, QStringLiteral("[edit me]"));
    m_tree->clearSelection();
    item->setSelected(true);
    m_tree->setCurrentItem(item);
    m_tree->openPersistentEditor(item, 0);
    m_tree->setFocus();
    m_adding = false;
}

void KeywordsEdit::onDelClicked()
{
    closeCurrentEditor();
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    qDeleteAll(selected);
}

void KeywordsEdit::onTreeSelChanged()
{
    if (!m_adding)
        closeCurrentEditor();
}
