/*
 * Gives a client access to storages that an IoT server keeps. IotServerStoragesDatabase maps a
 * storage id to an object, either a plain or a session storage, and its slots take what the server
 * reports: connection changes, storages created or removed, and new values. Both storage classes
 * hold an IotServerStorageLink by value for the requests they have in common. The link carries the
 * opened flag, while the session to read is passed to it on each call.
 */
#pragma once

#include "iotserverstoragedescr.h"
#include "sensorstorage.h"

#include <QByteArrayList>
#include <QMap>
#include <QPointer>

// Forward declarations are enough because this header only uses pointers and QPointers to these
// classes. Code that calls into them needs their full headers.
class IotServerCommands;
class IotServerConnection;
class IotServerStoragesCommands;

// What the two kinds of server storage share: the link, the subscription and the reads.
class IotServerStorageLink
{
public:
    // The link declares no destructor, so destroying an opened link does not unsubscribe by
    // itself. Its owner has to call close() or closeWithoutWaiting() first.
    IotServerStorageLink(IotServerConnection *connection, IotServerCommands *commands, const QUuid &deviceId,
                         const QByteArray &sensorName);

    bool open();
    void close();
    // Sends "unsubscribe" without waiting for the reply, and only over a ready link.
    void closeWithoutWaiting();
    // Answers from the local flag without asking the server, so the flag has to be cleared when
    // the connection is lost.
    bool isOpened() const { return opened; }
    // Clears the flag and sends nothing, so it also works when there is no connection left to send
    // over.
    void markClosed() { opened = false; }

    IotServerStoragesCommands *storages() const;
    const QByteArray &device() const { return deviceText; }
    const QByteArray &sensor() const { return sensorName; }
    quint64 samplesCount(const QUuid &sessionId) const;
    // The link stores neither a value type nor a session, so the caller supplies both on each
    // read.
    SensorValue *sampleAt(quint64 index, const SensorDef::Type &type, const QUuid &sessionId) const;
    bool readSamples(quint64 index, quint64 count, quint64 step, const SensorDef::Type &type,
                     PagedPointerArray<SensorValue> &out, const QUuid &sessionId) const;
    QByteArray getAttribute(const QByteArray &name) const;
    // Const although it writes: the attribute belongs to the server's storage, and no member of
    // the link changes.
    void setAttribute(const QByteArray &name, const QByteArray &value) const;
    void addDataExport(const QUuid &serviceId, const QMap<QByteArray, QByteArray> &config) const;
    QMap<QByteArray, QByteArray> getDataExport(const QUuid &serviceId) const;
    QList<QUuid> dataExportList() const;
    // Reads a value the server reported in the message-argument form; null when it does not read.
    static SensorValue *valueFromArgs(const QByteArrayList &args, const SensorDef::Type &type);

private:
    // QPointers turn null when the objects they point to are destroyed, so a storage that outlives
    // the connection can detect that instead of using a dangling pointer.
    QPointer<IotServerConnection> connection;
    QPointer<IotServerCommands> commands;
    QByteArray deviceText;
    QByteArray sensorName;
    // False until the storage is opened. A newly made storage therefore counts as closed even if
    // the server already knows it.
    bool opened = false;
};

// A storage the server keeps in a mode without sessions. Read-only for the client.
class IotServerStorage : public ISensorStorage
{
    Q_OBJECT
public:
    IotServerStorage(IotServerConnection *connection, IotServerCommands *commands, const QUuid &deviceId,
                     const QByteArray &deviceName, const SensorDef &sensor, int storeMode, int timestampRule,
                     const SensorDef::Type &storedValuesType, QObject *parent = nullptr);
    ~IotServerStorage() override;

    bool open() override;
    void close() override;
    bool isOpened() const override;
    quint64 sampleCount() const override;
    SensorValue *sampleAt(quint64 index) override;
    // Required by the ISensorStorage interface. New values reach this class from the server,
    // through onValueFromServer().
    bool writeSample(const SensorValue *value) override;
    void setAttribute(const QByteArray &name, const QByteArray &value) override;
    QByteArray getAttribute(const QByteArray &name) override;
    void addDataExport(const QUuid &serviceId, const QMap<QByteArray, QByteArray> &config) override;
    // The link has calls to add, get and list exports but none to test for or remove one, so this
    // method and removeDataExport() cannot be plain forwards to it.
    bool hasDataExport(const QUuid &serviceId) override;
    QMap<QByteArray, QByteArray> getDataExport(const QUuid &serviceId) override;
    void removeDataExport(const QUuid &serviceId) override;
    QList<QUuid> dataExportList() override;
    bool readSamples(quint64 index, quint64 count, quint64 step, PagedPointerArray<SensorValue> &out) override;
    bool hasGlobalTimeIndex() const override { return false; }

    // Declared separately in both storage classes, as is markClosed(), so a caller that holds an
    // ISensorStorage pointer must find the concrete class before calling either.
    void onValueFromServer(const QByteArrayList &args);
    void markClosed() { link.markClosed(); }

private:
    IotServerStorageLink link;
};

// A storage the server keeps in one of the session modes.
class IotServerSessionStorage : public ISessionSensorStorage
{
    Q_OBJECT
public:
    IotServerSessionStorage(IotServerConnection *connection, IotServerCommands *commands,
                            const QUuid &deviceId, const QByteArray &deviceName, const SensorDef &sensor,
                            int storeMode, int timestampRule, const SensorDef::Type &storedValuesType,
                            QObject *parent = nullptr);
    ~IotServerSessionStorage() override;

    bool open() override;
    void close() override;
    bool isOpened() const override;
    // The overloads without a session id have only readSessionId to go by, as it is the one
    // session this class remembers. The overloads with an id name their session explicitly.
    quint64 sampleCount() const override;
    SensorValue *sampleAt(quint64 index) override;
    bool writeSample(const SensorValue *value) override;
    void setAttribute(const QByteArray &name, const QByteArray &value) override;
    QByteArray getAttribute(const QByteArray &name) override;
    void addDataExport(const QUuid &serviceId, const QMap<QByteArray, QByteArray> &config) override;
    bool hasDataExport(const QUuid &serviceId) override;
    QMap<QByteArray, QByteArray> getDataExport(const QUuid &serviceId) override;
    void removeDataExport(const QUuid &serviceId) override;
    QList<QUuid> dataExportList() override;
    bool readSamples(quint64 index, quint64 count, quint64 step, PagedPointerArray<SensorValue> &out) override;
    bool hasGlobalTimeIndex() const override { return false; }

    bool listSessions(QList<QUuid> &ids, QByteArrayList &titles) override;
    bool createSession(const QByteArray &title, QUuid &sessionId) override;
    bool openSession(const QUuid &id) override;
    bool closeSession(const QUuid &id) override;
    bool removeSession(const QUuid &id) override;
    bool setSessionAttribute(const QUuid &id, const QByteArray &key, const QByteArray &value) override;
    bool removeSessionAttribute(const QUuid &id, const QByteArray &key) override;
    // Success is returned apart from the value, so an attribute that is present but empty can be
    // told from a failed read. getAttribute() returns the value alone.
    bool getSessionAttribute(const QUuid &id, const QByteArray &key, QByteArray &value) override;
    bool listSessionAttributes(const QUuid &id, QMap<QByteArray, QByteArray> &attributes) override;
    quint64 sampleCount(const QUuid &id) override;
    SensorValue *sampleAt(const QUuid &id, quint64 index) override;
    bool isSessionOpened(const QUuid &id) const override;
    bool startSession(const QUuid &id) override;
    // No field here records a write session; only the read session has one.
    bool hasWriteSession() const override;
    bool stopSession() override;
    QUuid writeSessionId() const override;
    bool setReadSession(const QUuid &id) override;
    bool readSamples(const QUuid &id, quint64 index, quint64 count, quint64 step,
                     PagedPointerArray<SensorValue> &out) override;

    void onValueFromServer(const QByteArrayList &args);
    void markClosed() { link.markClosed(); }

private:
    IotServerStorageLink link;
    // Null until a session is set, since a default QUuid is null. It lives here and not in the
    // link, which plain storages use as well.
    QUuid readSessionId;
};

// The storages an IoT server keeps, listed whenever the link becomes ready and kept current by
// the server's notices. Stores nothing locally.
class IotServerStoragesDatabase : public IStoragesDatabase
{
    Q_OBJECT
public:
    IotServerStoragesDatabase(IotServerConnection *connection, IotServerCommands *commands);

    bool listStorages(QList<StorageId> &ids) override;
    bool listStoragesWithNames(QList<StorageId> &ids, QByteArrayList &deviceNames) override;
    ISensorStorage *storage(const StorageId &id) override;
    ISensorStorage *createStorage(const QUuid &deviceId, const QByteArray &deviceName, int storeMode,
                                  const SensorDef &sensor, int timestampRule, int storedValuesCount,
                                  bool globalTimeIndex) override;
    bool hasStorage(const StorageId &id) override;
    bool removeStorage(const StorageId &id) override;
    QUuid findDeviceId(const QByteArray &deviceIdOrName) override;
    // deviceId is an output: the device may be given by name, and the caller gets its id along
    // with the storage.
    ISensorStorage *findStorage(const QByteArray &deviceIdOrName, const QByteArray &sensorName,
                                QUuid &deviceId) override;

public slots:
    // Takes the whole description because a storage object is built from it, while removal needs
    // just the id that keys the map.
    void onStorageCreatedFromServer(const IotServerStorageDescr &s);
    void onStorageRemovedFromServer(const StorageId &id);
    // The connection can come and go, so this slot and onServerDisconnected() may run many times
    // during the life of one database.
    void onServerConnected();
    void onServerDisconnected();
    void onNewValue(const StorageId &id, const QByteArrayList &args);

private:
    // Returns the common interface because the store mode in the description decides between the
    // plain and the session class.
    ISensorStorage *makeStorage(const IotServerStorageDescr &s);
    void insertStorage(const IotServerStorageDescr &s);

    // Raw pointers, unlike the QPointers in the link: they do not turn null, so both objects must
    // outlive any use the database makes of them.
    IotServerConnection *connection;
    IotServerCommands *commands;
    // Holds one entry per id. QMap does not delete the objects its pointers refer to, so removing
    // or overwriting an entry leaves the storage object alive unless it is deleted separately.
    QMap<StorageId, ISensorStorage *> storages;
};
