/*
 * Mirrors one action into column 0 of a tree row. The constructor fills the row and links the
 * action's changed() signal to update(), which blanks the column before copying, so nothing old
 * remains.
 */
#include "actionstreewidgetitem.h"

#include <QAction>
#include <QApplication>

ActionsTreeWidgetItem::ActionsTreeWidgetItem(QAction *action, bool showIcon,
                                             const QIcon *voidIcon)
    : QTreeWidgetItem(0), m_action(action), m_showIcon(showIcon), m_voidIcon(voidIcon)
{
    if (m_action)
        connect(m_action, &QAction::changed, this, &ActionsTreeWidgetItem::update);
    update();
}

void ActionsTreeWidgetItem::update()
{
    setText(0, QString());
    setToolTip(0, QString());
    setWhatsThis(0, QString());
    setIcon(0, QIcon());
    setFont(0, QApplication::font());
    if (!m_action)
        return;
    setText(0, m_action->text());
    setToolTip(0, m_action->toolTip());
    setWhatsThis(0, m_action->whatsThis());
    if (m_showIcon) {
        const QIcon icon = m_action->icon();
        // The void icon stands in for a missing one; it is borrowed by pointer and must outlive
        // the row.
        setIcon(0, icon.isNull() && m_voidIcon ? *m_voidIcon : icon);
    }
    setFont(0, m_action->font());
}
