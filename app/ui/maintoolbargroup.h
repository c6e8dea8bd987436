#pragma once

#include <QList>
#include <QSet>

class QAbstractButton;

// The buttons of a main toolbar among which at most one is shown checked. Buttons of pages
// the window has not got can be hidden by the toolbar's owner: a hidden button takes no room
// in its layout and is never checked by the group.
class MainToolbarGroup
{
public:
    void add(QAbstractButton *button) { m_buttons.append(button); }
    QList<QAbstractButton *> buttons() const { return m_buttons; }

    // Checks `button` (when it is checkable and not hidden) and unchecks every other one.
    void select(QAbstractButton *button);
    void setHidden(QAbstractButton *button, bool hidden);
    bool isHidden(QAbstractButton *button) const { return m_hidden.contains(button); }

private:
    QList<QAbstractButton *> m_buttons;
    QSet<QAbstractButton *> m_hidden;
};
