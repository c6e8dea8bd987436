#pragma once

#include <QList>
#include <QMap>
#include <QObject>

class ICatEditorsController;

// The category controllers of one storage, by the category types they handle. Owns them.
class CatEditorsControllersFactory : public QObject
{
    Q_OBJECT
public:
    explicit CatEditorsControllersFactory(QObject *parent = nullptr);
    ~CatEditorsControllersFactory() override;

    void registerController(ICatEditorsController *controller);
    ICatEditorsController *controllerForType(qint64 type) const;
    QList<ICatEditorsController *> controllers() const { return m_controllers; }

private:
    QList<ICatEditorsController *> m_controllers;
    QMap<qint64, ICatEditorsController *> m_byType;
};
