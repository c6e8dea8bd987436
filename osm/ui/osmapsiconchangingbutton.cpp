/*
 * Swaps a push button's icon as its state changes: the mouse events record hover and press in two
 * flags, the toggled signal reports checking, and each of them calls updateButtonIcon to choose
 * the icon anew.
 */
#include "osmapsiconchangingbutton.h"

namespace OSMaps {

IconChangingButton::IconChangingButton(QWidget *parent) : QPushButton(parent)
{
    connect(this, &QPushButton::toggled, this, &IconChangingButton::updateButtonIcon);
}

void IconChangingButton::setIcons(const QIcon &normal, const QIcon &hover, const QIcon &pressed,
                                  const QIcon &checked)
{
    m_normalIcon = normal;
    m_hoverIcon = hover;
    m_pressedIcon = pressed;
    m_checkedIcon = checked;
    updateButtonIcon();
}

void IconChangingButton::updateButtonIcon()
{
    const bool enabled = isEnabled();
    // The order is the priority: pressed, checked, hover, normal. A null icon falls through, so a
    // checked button without a checked icon shows the hover icon under the mouse.
    if (m_pressed && !m_pressedIcon.isNull() && enabled)
        setIcon(m_pressedIcon);
    else if (isChecked() && !m_checkedIcon.isNull() && enabled)
        setIcon(m_checkedIcon);
    else if (m_hovered && !m_hoverIcon.isNull() && enabled)
        setIcon(m_hoverIcon);
    else
        setIcon(m_normalIcon);
}

void IconChangingButton::enterEvent(QEvent *event)
{
    m_hovered = true;
    updateButtonIcon();
    QPushButton::enterEvent(event);
}

void IconChangingButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    updateButtonIcon();
    QPushButton::leaveEvent(event);
}

void IconChangingButton::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    updateButtonIcon();
    QPushButton::mousePressEvent(event);
}

void IconChangingButton::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    // This runs before the base class toggles a checkable button; toggled then makes the choice
    // again.
    updateButtonIcon();
    QPushButton::mouseReleaseEvent(event);
}

} // namespace OSMaps
