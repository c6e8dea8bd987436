#include "cateditorscontrollersfactory.h"

#include "icateditorscontroller.h"

CatEditorsControllersFactory::CatEditorsControllersFactory(QObject *parent) : QObject(parent) {}

CatEditorsControllersFactory::~CatEditorsControllersFactory()
{
    const QList<ICatEditorsController *> controllers = m_controllers;
    m_controllers.clear();
    m_byType.clear();
    qDeleteAll(controllers);
}

void CatEditorsControllersFactory::registerController(ICatEditorsController *controller)
{
    if (!controller || m_controllers.contains(controller))
        return;
    m_controllers.append(controller);
    for (qint64 type : controller->supportedTypes())
        m_byType.insert(type, controller);
}

ICatEditorsController *CatEditorsControllersFactory::controllerForType(qint64 type) const
{
    return m_byType.value(type, nullptr);
}
