#include "menuaction.h"

#include <algorithm>

#include <QAction>
#include <QVariant>

namespace {
const char propertyName[] = "menuActionPtr";
}

MenuAction::MenuAction(const QIcon &icon, QObject *parent) : QObject(parent), m_icon(icon) {}

MenuAction::MenuAction(const QString &text, QObject *parent) : QObject(parent), m_text(text) {}

MenuAction::MenuAction(QObject *parent) : QObject(parent) {}

MenuAction::~MenuAction()
{
    // Actions outlive their description when their parent does; they must not lead back to it.
    for (QAction *action : qAsConst(m_actions)) {
        disconnect(action, nullptr, this, nullptr);
        action->setProperty(propertyName, QVariant());
    }
}

QAction *MenuAction::createAction(QObject *parent)
{
    auto *action = new QAction(parent);
    action->setText(m_text);
    action->setIcon(m_icon);
    action->setStatusTip(m_statusTip);
    action->setToolTip(m_toolTip);
    action->setWhatsThis(m_whatsThis);
    action->setProperty(propertyName, QVariant::fromValue<void *>(this));
    m_actions.append(action);
    connect(action, &QObject::destroyed, this, &MenuAction::onActionDeleted);
    return action;
}

MenuAction *MenuAction::fromAction(QObject *action)
{
    if (!action)
        return nullptr;
    const QVariant value = action->property(propertyName);
    // Only the untyped pointer this class writes counts: a number or text put there by someone
    // else would otherwise turn into a pointer to anything.
    if (value.userType() != QMetaType::VoidStar)
        return nullptr;
    return static_cast<MenuAction *>(value.value<void *>());
}

void MenuAction::setText(const QString &text)
{
    m_text = text;
    for (QAction *action : qAsConst(m_actions))
        action->setText(text);
}

void MenuAction::setToolTip(const QString &toolTip)
{
    m_toolTip = toolTip;
    for (QAction *action : qAsConst(m_actions))
        action->setToolTip(toolTip);
}

void MenuAction::setIcon(const QIcon &icon)
{
    m_icon = icon;
    for (QAction *action : qAsConst(m_actions))
        action->setIcon(icon);
}

void MenuAction::onActionDeleted()
{
    // By now the sender is only a QObject: compare addresses as QObject, never cast it down.
    const QObject *gone = sender();
    m_actions.erase(std::remove_if(m_actions.begin(), m_actions.end(),
                                   [gone](const QAction *action) { return action == gone; }),
                    m_actions.end());
}
