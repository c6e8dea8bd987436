/*
 * Keeps a picture button in step with a QAction. Both constructors end in bind(), which links
 * clicks to the action and the action's changes and destruction back to the button, then copies
 * the contents once. Later changes of the action arrive through updateButtonContents().
 */
#include "actionbutton.h"

#include <QAction>
#include <QApplication>

ActionButton::ActionButton(const StatePixmaps &pixmaps, QAction *action, const QSize &extraSize,
                           QWidget *parent)
    : IconChangingButton(pixmaps, extraSize, parent), m_action(action)
{
    bind();
}

ActionButton::ActionButton(QAction *action, QWidget *parent)
    : IconChangingButton(parent), m_action(action)
{
    bind();
}

ActionButton::~ActionButton()
{
    // An action owned by the button is destroyed after the button's own members.
    if (m_action)
        disconnect(m_action, nullptr, this, nullptr);
}

void ActionButton::bind()
{
    connect(this, &QAbstractButton::clicked, this, &ActionButton::onClicked);
    if (m_action) {
        connect(m_action, &QAction::changed, this, &ActionButton::updateButtonContents);
        connect(m_action, &QObject::destroyed, this, &ActionButton::onActionDeleted);
    }
    updateButtonContents();
}

void ActionButton::updateButtonContents()
{
    if (!m_action) {
        setButtonText(QString());
        setFont(QApplication::font());
        setToolTip(QString());
        setWhatsThis(QString());
        return;
    }
    setButtonText(m_action->text());
    setFont(m_action->font());
    setToolTip(m_action->toolTip());
    setWhatsThis(m_action->whatsThis());
}

void ActionButton::onClicked()
{
    // The button can still be clicked while its action is disabled, so the enabled state is tested
    // here.
    if (m_action && m_action->isEnabled())
        m_action->activate(QAction::Trigger);
}

void ActionButton::onActionDeleted()
{
    // With the pointer null, the update below takes the blank branch and drops the old text and
    // tips.
    m_action = nullptr;
    updateButtonContents();
}
