#pragma once

#include "iotserverstoragedescr.h"
#include "sensordef.h"
#include "sensorstorage.h"
#include "sensorvalue.h"

#include <QByteArrayList>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QUuid>

class IotServerConnection;

// An export service the server offers: its type id, its key and the configuration it needs.
struct DataExportServiceDescr
{
    QUuid uid;
    QByteArray name;
    QByteArrayList configKeys;
};

// The server's commands on the sensor storages it keeps: listing, creating and removing them,
// their attributes, export bindings and sessions, reading their values, the export services
// and the service accounts the server holds. Each operation is one blocking command call.
class IotServerStoragesCommands : public QObject
{
    Q_OBJECT
public:
    IotServerStoragesCommands(IotServerConnection *connection, QObject *parent);

    bool listStorages(QList<IotServerStorageDescr> &out);
    bool addStorage(const QByteArray &device, const QByteArray &sensor, int storeMode,
                    int timestampRule, int valuesCount);
    bool removeStorage(const QByteArray &device, const QByteArray &sensor);
    bool storageAddDataExport(const QByteArray &device, const QByteArray &sensor, const QUuid &serviceId,
                              const QMap<QByteArray, QByteArray> &config);
    bool storageGetDataExport(const QByteArray &device, const QByteArray &sensor, const QUuid &serviceId,
                              QMap<QByteArray, QByteArray> &config);
    bool storageGetDataExportList(const QByteArray &device, const QByteArray &sensor, QList<QUuid> &ids);
    bool listSessions(const QByteArray &device, const QByteArray &sensor, QList<QUuid> &ids,
                      QByteArrayList &titles);
    bool listSessionAttrs(const QByteArray &device, const QByteArray &sensor, const QUuid &sessionId,
                          QMap<QByteArray, QByteArray> &attrs);
    bool getSessionAttr(const QByteArray &device, const QByteArray &sensor, const QUuid &sessionId,
                        const QByteArray &key, QByteArray &value);
    bool setSessionAttr(const QByteArray &device, const QByteArray &sensor, const QUuid &sessionId,
                        const QByteArray &key, const QByteArray &value);
    bool removeSessionAttr(const QByteArray &device, const QByteArray &sensor, const QUuid &sessionId,
                           const QByteArray &key);
    bool startSession(const QByteArray &device, const QByteArray &sensor, const QUuid &sessionId);
    bool createSession(const QByteArray &device, const QByteArray &sensor, const QByteArray &title,
                       QUuid &sessionId);
    bool stopSession(const QByteArray &device, const QByteArray &sensor);
    bool removeSession(const QByteArray &device, const QByteArray &sensor, const QUuid &sessionId);
    bool getSessionWriteId(const QByteArray &device, const QByteArray &sensor, QUuid &sessionId);
    bool getSamplesCount(const QByteArray &device, const QByteArray &sensor, quint64 &count,
                         const QUuid &sessionId = QUuid());
    bool getSamples(const QByteArray &device, const QByteArray &sensor, quint64 startIndex, quint64 count,
                    quint64 step, const SensorDef::Type &valueType, PagedPointerArray<SensorValue> &out,
                    const QUuid &sessionId = QUuid());
    bool setStorageAttr(const QByteArray &device, const QByteArray &sensor, const QByteArray &key,
                        const QByteArray &value);
    bool getStorageAttr(const QByteArray &device, const QByteArray &sensor, const QByteArray &key,
                        QByteArray &value);
    bool availableDataExportServices(QList<DataExportServiceDescr> &out);
    bool cindermoorAuth(const QByteArray &host, const QByteArray &email, const QByteArray &password);
    bool cindermoorList(QList<QPair<QByteArray, QByteArray>> &accounts);

    // The export configuration as message values ("key:value") and back; false on a value
    // without ":" or starting with it, keeping the entries read before it.
    static QByteArrayList exportConfigToValues(const QMap<QByteArray, QByteArray> &config);
    static bool exportConfigFromValues(const QByteArrayList &values, QMap<QByteArray, QByteArray> &config);

private:
    bool firstResult(const QByteArray &cmd, const QByteArrayList &args, QByteArray &value);
    bool firstUuidResult(const QByteArray &cmd, const QByteArrayList &args, QUuid &id);

    IotServerConnection *connection;
};
