#include "doceditorscontrollersfactory.h"

#include "idoceditorscontroller.h"

DocEditorsControllersFactory::DocEditorsControllersFactory(QObject *parent) : QObject(parent) {}

DocEditorsControllersFactory::~DocEditorsControllersFactory()
{
    const QList<IDocEditorsController *> controllers = m_controllers;
    m_controllers.clear();
    m_byType.clear();
    qDeleteAll(controllers);
}

void DocEditorsControllersFactory::registerController(IDocEditorsController *controller)
{
    if (!controller || m_controllers.contains(controller))
        return;
    m_controllers.append(controller);
    for (qint64 type : controller->supportedTypes())
        m_byType.insert(type, controller);
}

IDocEditorsController *DocEditorsControllersFactory::controllerForType(qint64 type) const
{
    return m_byType.value(type, nullptr);
}
