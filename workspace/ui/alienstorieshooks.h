#pragma once

#include <QStringList>

#include <functional>

class QWidget;

// What the public stories pane takes from the stories module, which registers it at start-up
// (registerAlienStoriesHooks), so that the workspace does not link the module above it.
// Until it is registered the pane shows no loading animation and its classes filter opens
// nothing.
struct AlienStoriesHooks
{
    // Registers the module's resources (the pane's loading animation is one).
    std::function<void()> registerResources;
    // The list of story classes to tick, a child of `parent`.
    std::function<QWidget *(QWidget *parent)> makeClassesWidget;
    // The codes ticked in a widget of makeClassesWidget, in table order.
    std::function<QStringList(const QWidget *classes)> checkedClasses;
    // Ticks the box of every code and takes the code out of `codes`; other strings stay.
    std::function<void(QWidget *classes, QStringList &codes)> setCheckedClasses;
};

inline AlienStoriesHooks &registeredAlienStoriesHooks()
{
    static AlienStoriesHooks hooks;
    return hooks;
}
