/*
 * Shows a list of actions as tree rows and runs the action of a double-clicked row. m_actions is
 * the source: adding, captions and the icon switch change the state and call rebuild(), which
 * makes the rows anew. Destruction of a listed action goes a shorter way, through
 * onListedActionDestroyed(), which drops the list entries and then only the rows left without an
 * action.
 */
#include "actionstreewidget.h"

#include "actionstreewidgetitem.h"
#include "commonsresources.h"

#include <algorithm>

#include <QAction>
#include <QTreeWidget>
#include <QVBoxLayout>

ActionsTreeWidget::ActionsTreeWidget(QWidget *parent)
    : QWidget(parent), m_tree(new QTreeWidget(this))
{
    registerCommonsResources();
    m_voidIcon = QIcon(QStringLiteral(":/commons/void_icon.png"));
    m_tree->setHeaderHidden(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { onTreeItemDClicked(item); });
}

ActionsTreeWidget::~ActionsTreeWidget()
{
    // Captions die with the widget's children, after this object's own members are gone.
    for (QAction *action : qAsConst(m_actions))
        disconnect(action, nullptr, this, nullptr);
}

void ActionsTreeWidget::addActions(const QList<QAction *> &actions)
{
    for (QAction *action : actions) {
        if (!action)
            continue;
        m_actions.append(action);
        follow(action);
    }
    rebuild();
}

QAction *ActionsTreeWidget::addTitle(const QString &text)
{
    // Having this widget as parent marks the caption as owned: clear() deletes the listed actions
    // whose parent is this widget.
    auto *action = new QAction(text, this);
    QFont bold = action->font();
    bold.setWeight(75);
    action->setFont(bold);
    m_actions.append(action);
    follow(action);
    rebuild();
    return action;
}

void ActionsTreeWidget::setShowIcons(bool on)
{
    m_showIcons = on;
    rebuild();
}

void ActionsTreeWidget::refresh()
{
    rebuild();
}

void ActionsTreeWidget::clear()
{
    // The list and rows are emptied first and destroyed() is cut off, so deleting a caption below
    // does not come back into onListedActionDestroyed(). Actions from outside merely stop being
    // followed.
    const QList<QAction *> listed = m_actions;
    m_actions.clear();
    m_tree->clear();
    for (QAction *action : listed) {
        disconnect(action, &QObject::destroyed, this, nullptr);
        if (action->parent() == this)
            delete action;
    }
}

void ActionsTreeWidget::onTreeItemDClicked(QTreeWidgetItem *item)
{
    auto *row = dynamic_cast<ActionsTreeWidgetItem *>(item);
    if (!row)
        return;
    QAction *action = row->action();
    if (!action || !action->isEnabled())
        return;
    // The command may destroy its own action; the rows must then wait until the tree is done
    // with the click.
    m_inDoubleClick = true;
    action->activate(QAction::Trigger);
    m_inDoubleClick = false;
}

void ActionsTreeWidget::rebuild()
{
    m_tree->clear();
    for (QAction *action : qAsConst(m_actions)) {
        // A hidden action stays in the list without a row. Visibility is not watched, so after it
        // changes the rows are right only once refresh() or another rebuild has run.
        if (!action->isVisible())
            continue;
        m_tree->addTopLevelItem(new ActionsTreeWidgetItem(action, m_showIcons, &m_voidIcon));
    }
    m_tree->expandAll();
}

void ActionsTreeWidget::follow(QAction *action)
{
    // An action added twice has two entries and two rows but only one connection; a single call of
    // the slot removes both.
    connect(action, &QObject::destroyed, this, &ActionsTreeWidget::onListedActionDestroyed,
            Qt::UniqueConnection);
}

void ActionsTreeWidget::onListedActionDestroyed(QObject *object)
{
    // By now the action is only a QObject: compare addresses, never cast it down.
    const auto gone = std::remove_if(m_actions.begin(), m_actions.end(),
                                     [object](const QAction *action) { return action == object; });
    if (gone == m_actions.end())
        return;
    m_actions.erase(gone, m_actions.end());
    if (m_inDoubleClick) {
        // Its row already holds no action and does nothing; it goes with the next rebuild.
        QMetaObject::invokeMethod(this, &ActionsTreeWidget::refresh, Qt::QueuedConnection);
        return;
    }
    // Runs from the end because taking a row out shifts the ones after it. The rows' guarded
    // pointers are already null when destroyed() arrives, which is how the dead rows are found.
    for (int i = m_tree->topLevelItemCount() - 1; i >= 0; --i) {
        auto *row = static_cast<ActionsTreeWidgetItem *>(m_tree->topLevelItem(i));
        if (!row->action())
            delete m_tree->takeTopLevelItem(i);
    }
}
