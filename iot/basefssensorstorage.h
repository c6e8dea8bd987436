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

    // The storage's free attributes and export configurations, kept the same way by every
    // kind of storage folder (the export secret only in its protected form).
    void setAttribute(const QByteArray &name, const QByteArray &value);
    QByteArray getAttribute(const QByteArray &name);
    void addDataExport(const QUuid &serviceId, const QMap<QByteArray, QByteArray> &config);
    bool hasDataExport(const QUuid &serviceId);
    QMap<QByteArray, QByteArray> getDataExport(const QUuid &serviceId);
    void removeDataExport(const QUuid &serviceId);
    QList<QUuid> dataExportList();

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

    // The storages of the session modes base the session interface rather than this class;
    // the makers give each mode's own class.
    static ISensorStorage *preCreate(const QString &folderPath, const QUuid &deviceId,
                                     const QByteArray &deviceName, const SensorDef &sensor,
                                     int storeMode, int timestampRule);
    static ISensorStorage *preOpen(const QString &folderPath);
    // Null for an unknown mode.
    static ISensorStorage *makeStorage(const QString &folderPath, const QUuid &deviceId,
                                       const QByteArray &deviceName, const SensorDef &sensor,
                                       int storeMode, int timestampRule);
    // The folder of a storage these makers made; empty for any other.
    static QString folderPathOf(const ISensorStorage *storage);

    // Settings keys take "/" as a group separator: "%" and "/" in names are escaped first.
    static QString settingsKey(const QByteArray &name);
    static QByteArray nameFromSettingsKey(const QString &key);
    // Export configuration entries under this key hold a secret, kept in the protected form.
    static const QByteArray secretExportKey;

protected:
    StoredValueCodec m_codec;
    FSStorageConfig m_config;
};
