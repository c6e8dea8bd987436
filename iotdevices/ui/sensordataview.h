#pragma once

#include "graphicdata.h"
#include "sensorstorage.h"

#include <QPointer>
#include <QWidget>

class IotDevicesController;
class IotDocumentDataItemView;
class ISensorStorage;
class IStoragesDatabase;
class QVBoxLayout;

// The stored values of one dashboard view item's sensor, in the view that the storage's value
// type and the item's view configuration choose: text log, packets, graphic, dial, LEDs,
// indicator, last number or table. While its storage cannot be found, or after it is removed,
// the view says "No storage found" and waits for it: a storage listed later (its server
// connects, the user's storages open, the storage is made) is taken and shown.
class SensorDataView : public QWidget
{
    Q_OBJECT
public:
    SensorDataView(IotDevicesController *controller, IotDocumentDataItemView *item,
                   QWidget *parent = nullptr);

    // Builds the view again from the item's current configuration.
    void recreateView();

    IotDocumentDataItemView *item() const { return m_item; }
    ISensorStorage *storage() const { return m_storage; }
    // The hosted view, or the "No storage found" label.
    QWidget *view() const { return m_view; }

signals:
    void saveMathDocument(GraphicData data);

private slots:
    void onStorageDestroyed();
    void onStorageCreated(const StorageId &id);
    void onStorageRemoved(const StorageId &id);
    void onDatabaseOpened();
    void onServerAdded(const QUuid &serverId);

private:
    void findStorage();
    // Follows the storages database the item's storage belongs in, when there is one now.
    void watchDatabase();
    bool isItemStorage(const StorageId &id) const;
    void showFoundStorage();
    void buildView();
    void showNoStorage();
    void dropView();

    QPointer<IotDevicesController> m_controller;
    IotDocumentDataItemView *m_item;
    QPointer<IStoragesDatabase> m_database;
    QPointer<ISensorStorage> m_storage;
    QPointer<QWidget> m_view;
    QVBoxLayout *m_layout;
};
