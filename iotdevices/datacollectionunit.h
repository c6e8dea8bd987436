#pragma once

#include "message.h"
#include "sensorstorage.h"

#include <QByteArrayList>
#include <QList>
#include <QMap>
#include <QObject>
#include <QUuid>

class ISensorDataTranslator;
class IotServerIDevicesSource;
class RealDevice;

// Collects the measurements of one sensor of a present device into its storage and hands
// every value to the storage's export translators.
class DataCollectionUnit : public QObject
{
    Q_OBJECT
public:
    DataCollectionUnit(RealDevice *device, ISensorStorage *storage, QObject *parent = nullptr);
    ~DataCollectionUnit() override;

    // Builds, writes and exports one value; true when it was handed to the storage.
    bool writeMeasurement(const QByteArrayList &values, bool binary);
    void rebuildTranslators();
    QList<ISensorDataTranslator *> translators() const { return m_translators; }
    ISensorStorage *storage() const { return m_storage; }

signals:
    void errorMessage(const QByteArray &msg);
    void infoMessage(const QByteArray &msg);

public slots:
    void onNewMessage(const Message &m);

private:
    void deleteTranslators();

    ISensorStorage *m_storage;
    int m_storeMode;
    RealDevice *m_device;
    QList<ISensorDataTranslator *> m_translators;
};

// One data collection unit for every storage of the local database whose device is present.
class LocalDataCollectionUnits : public QObject
{
    Q_OBJECT
public:
    LocalDataCollectionUnits(IotServerIDevicesSource *devices, IStoragesDatabase *storages,
                             QObject *parent = nullptr);
    ~LocalDataCollectionUnits() override;

    void clear();
    void reload();
    void rebuildTranslators(const StorageId &id);
    DataCollectionUnit *unit(const StorageId &id) const { return m_units.value(id); }
    QList<StorageId> unitKeys() const { return m_units.keys(); }

signals:
    void errorMessage(const QByteArray &msg);
    void infoMessage(const QByteArray &msg);

public slots:
    void onDeviceIdentified(const QUuid &id);
    void onDeviceLost(const QUuid &id);
    void onStorageCreated(StorageId id);
    void onStorageRemoved(StorageId id);

private:
    DataCollectionUnit *makeUnit(const StorageId &id, RealDevice *device, bool connectMessages);

    IStoragesDatabase *m_storages;
    IotServerIDevicesSource *m_devices;
    QMap<StorageId, DataCollectionUnit *> m_units;
};
