/*
 * Shows a flat list of titled entries under a label and reports by signal which one the user wants
 * to open or delete. m_items finds the row for an id, and the row carries the id in Qt::UserRole
 * for the way back.
 */
#include "commentslistwidget.h"

#include "editortranslator.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

CommentsListWidget::CommentsListWidget(const QList<IHtmlStyleProcessor *> &processors,
                                       QWidget *parent)
    : QWidget(parent), m_processors(processors)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(this);
    m_label->setProperty("styleExLabel", true);
    layout->addWidget(m_label);
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    layout->addWidget(m_tree, 1);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item, int) { onCommentsListItemDClicked(item); });
    // Sets the text of m_label, so it must come after the label is created.
    retranslate();
}

void CommentsListWidget::addComment(qint64 id, const QString &title)
{
    // A known id keeps its row and title; updateComment() changes the title.
    if (m_items.contains(id))
        return;
    auto *item = new QTreeWidgetItem(m_tree);
    item->setText(0, title);
    item->setData(0, Qt::UserRole, id);
    m_items.insert(id, item);
}

void CommentsListWidget::removeComment(qint64 id)
{
    // Deleting an item also takes it out of the tree. For an unknown id take() returns null, and
    // deleting that does nothing.
    delete m_items.take(id);
}

void CommentsListWidget::updateComment(qint64 id, const QString &title)
{
    if (QTreeWidgetItem *item = m_items.value(id))
        item->setText(0, title);
}

void CommentsListWidget::onCommentsListItemDClicked(QTreeWidgetItem *item)
{
    if (!item)
        return;
    bool ok = false;
    const qint64 id = item->data(0, Qt::UserRole).toLongLong(&ok);
    if (ok)
        emit openComment(id);
}

void CommentsListWidget::onDelCommentClicked()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    // An item can stay current after its selection is cleared.
    if (!item || !item->isSelected())
        return;
    bool ok = false;
    const qint64 id = item->data(0, Qt::UserRole).toLongLong(&ok);
    // The row stays until removeComment() is called.
    if (ok)
        emit delComment(id);
}

void CommentsListWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void CommentsListWidget::retranslate()
{
    m_label->setText(EditorTranslator::text("CommentsListWidget", "Child documents"));
}
