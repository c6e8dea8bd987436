#pragma once

#include <QList>
#include <QMap>
#include <QObject>

class IDocEditorsController;

// The editor controllers of one storage (the user's own, the local buffer or one knowledge
// database), by the document types they handle. Owns the controllers.
class DocEditorsControllersFactory : public QObject
{
    Q_OBJECT
public:
    explicit DocEditorsControllersFactory(QObject *parent = nullptr);
    ~DocEditorsControllersFactory() override;

    // Takes ownership; a later controller of the same type code replaces the earlier mapping.
    void registerController(IDocEditorsController *controller);
    IDocEditorsController *controllerForType(qint64 type) const;
    QList<IDocEditorsController *> controllers() const { return m_controllers; }

private:
    QList<IDocEditorsController *> m_controllers;
    QMap<qint64, IDocEditorsController *> m_byType;
};
