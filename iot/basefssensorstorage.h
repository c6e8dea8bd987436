#pragma once

#include "blockfiles.h"
#include "sensorstorage.h"

#include <QSettings>

#include <memory>

// The settings files of one storage folder: "database.ini" (what the storage is, its free
// attributes) and "data_export.ini" (its bindings to export services). Does nothing when the
// folder did not exist when the record was made.
class FSStorageConfig final
{
public:
    explicit FSStorageConfig(const QString &folderPath);

    const QString &path() const { return m_path; }
    bool isValid() const { return !m_path.isEmpty(); }
    QSettings &dbSettings() { return *m_dbSettings; }
    QSettings &exportSettings() { return *m_exportSettings; }

private:
    QString m_path;
    std::unique_ptr<QSettings> m_dbSettings;
    std::unique_ptr<QSettings> m_exportSettings;
};

// The common base of the storages kept in a folder: their settings file, the storage object of
// each store mode, attributes and export configurations.
class BaseFSSensorStorage : public ISensorStorage
{
    Q_OBJECT
public:
    BaseFSSensorStorage(const QString &folderPath, const QUuid &deviceId,
                        const QByteArray &deviceName, const SensorDef &sensor, int storeMode,
                        int timestampRule, QObject *parent = nullptr);
    ~BaseFSSensorStorage() override;

    // The folder this storage was made or read from.
    QString folderPath() const { return m_config.path(); }

    void setAttribute(const QByteArray &name, const QByteArray &value) override;
    QByteArray getAttribute(const QByteArray &name) override;
    void addDataExport(const QUuid &serviceId, const QMap<QByteArray, QByteArray> &config) override;
    bool hasDataExport(const QUuid &serviceId) override;
    QMap<QByteArray, QByteArray> getDataExport(const QUuid &serviceId) override;
    void removeDataExport(const QUuid &serviceId) override;
    QList<QUuid> dataExportList() override;

    static BaseFSSensorStorage *preCreate(const QString &folderPath, const QUuid &deviceId,
                                          const QByteArray &deviceName, const SensorDef &sensor,
                                          int storeMode, int timestampRule);
    static BaseFSSensorStorage *preOpen(const QString &folderPath);
    // Null for the modes whose storages this library does not make.
    static BaseFSSensorStorage *makeStorage(const QString &folderPath, const QUuid &deviceId,
                                            const QByteArray &deviceName,
                                            const SensorDef &sensor, int storeMode,
                                            int timestampRule);

    // Settings keys take "/" as a group separator: "%" and "/" in names are escaped first.
    static QString settingsKey(const QByteArray &name);
    static QByteArray nameFromSettingsKey(const QString &key);
    // Export configuration entries under this key hold a secret, kept in the protected form.
    static const QByteArray secretExportKey;

protected:
    StoredValueCodec m_codec;
    FSStorageConfig m_config;
};
