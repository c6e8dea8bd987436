#pragma once

#include "sensorstorage.h"

#include <QDir>
#include <QMap>

class BaseFSSensorStorage;

// The sensor storages kept on the local disk: one folder per storage under a root folder,
// each described by its own "database.ini".
class FSStoragesDatabase final : public IStoragesDatabase
{
    Q_OBJECT
public:
    explicit FSStoragesDatabase(QObject *parent = nullptr);
    ~FSStoragesDatabase() override;

    bool open(const QString &path);
    void close();
    bool isOpened() const { return m_opened; }

    bool listStorages(QList<StorageId> &ids) override;
    bool listStoragesWithNames(QList<StorageId> &ids, QByteArrayList &deviceNames) override;
    ISensorStorage *storage(const StorageId &id) override;
    ISensorStorage *createStorage(const QUuid &deviceId, const QByteArray &deviceName,
                                  int storeMode, const SensorDef &sensor, int timestampRule,
                                  int storedValuesCount, bool globalTimeIndex) override;
    bool hasStorage(const StorageId &id) override;
    bool removeStorage(const StorageId &id) override;
    QUuid findDeviceId(const QByteArray &deviceIdOrName) override;
    ISensorStorage *findStorage(const QByteArray &deviceIdOrName, const QByteArray &sensorName,
                                QUuid &deviceId) override;

    // The folder name of a storage: the braced device id, "_" and the sensor name, with the
    // bytes that would make a path of it ("/", "\", "%", control bytes, "." and "..", bytes
    // that are not UTF-8) percent-encoded. Other names keep their plain form.
    static QString storageFolderName(const QUuid &deviceId, const QByteArray &sensorName);
    // Removes a folder and everything in it; symbolic links are removed, never followed.
    static bool removeFolderRecursively(const QString &path);

private:
    bool isDirectChildOfRoot(const QString &path) const;

    QDir m_dbDir;
    bool m_opened = false;
    QMap<StorageId, ISensorStorage *> m_storages;
};
