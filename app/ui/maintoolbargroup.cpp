/*
 * Keeps the checked state exclusive by walking all added buttons on each selection.
 */
#include "maintoolbargroup.h"

#include <QAbstractButton>

void MainToolbarGroup::select(QAbstractButton *button)
{
    // A hidden or unknown button matches no member, so the call leaves every one unchecked.
    for (QAbstractButton *member : qAsConst(m_buttons))
        member->setChecked(member == button && !m_hidden.contains(member));
}

void MainToolbarGroup::setHidden(QAbstractButton *button, bool hidden)
{
    if (!m_buttons.contains(button))
        return;
    if (hidden) {
        m_hidden.insert(button);
        button->setChecked(false);
    } else {
        m_hidden.remove(button);
    }
    button->setHidden(hidden);
}
