#pragma once

#include "basefssensorstorage.h"
#include "gtimeindex.h"

#include <QMap>

#include <memory>

// Store modes "manual_sessions" and "auto_sessions": the values are grouped in sessions, each a
// folder "sessions/{id}" with its title ("title.txt"), its values ("data.db"), an optional
// global-time index ("index.db") and free attributes ("metadata.ini"). Values go into at most
// one session, the write session; any number of sessions can be open for reading, and one of
// them (or the write session) is the read session the storage-level reads go through. The two
// modes differ only in who makes and starts the sessions.
//
// As in the continuous storage, an acknowledged value has reached the kernel, and a session's
// "index.db" is derived from its "data.db": a missing, damaged or lagging index is made again
// when the session is opened.
class SessionStorage final : public ISessionSensorStorage
{
    Q_OBJECT
public:
    SessionStorage(const QString &folderPath, bool autoSessions, const QUuid &deviceId,
                   const QByteArray &deviceName, const SensorDef &sensor, int timestampRule,
                   QObject *parent = nullptr);
    ~SessionStorage() override;

    using ISessionSensorStorage::readSamples;

    QString folderPath() const { return m_config.path(); }
    bool create(bool globalTimeIndex);

    bool open() override;
    void close() override;
    bool isOpened() const override { return m_opened; }
    quint64 sampleCount() const override;
    SensorValue *sampleAt(quint64 index) override;
    bool readSamples(quint64 index, quint64 count, quint64 step,
                     PagedPointerArray<SensorValue> &out) override;
    bool writeSample(const SensorValue *value) override;
    bool hasGlobalTimeIndex() const override { return m_opened && m_hasIndex; }
    quint64 findByGlobalTime(qint64 globalTime) override;

    void setAttribute(const QByteArray &name, const QByteArray &value) override;
    QByteArray getAttribute(const QByteArray &name) override;
    void addDataExport(const QUuid &serviceId, const QMap<QByteArray, QByteArray> &config) override;
    bool hasDataExport(const QUuid &serviceId) override;
    QMap<QByteArray, QByteArray> getDataExport(const QUuid &serviceId) override;
    void removeDataExport(const QUuid &serviceId) override;
    QList<QUuid> dataExportList() override;

    bool listSessions(QList<QUuid> &ids, QByteArrayList &titles) override;
    bool createSession(const QByteArray &title, QUuid &sessionId) override;
    bool openSession(const QUuid &id) override;
    bool closeSession(const QUuid &id) override;
    bool removeSession(const QUuid &id) override;
    bool setSessionAttribute(const QUuid &id, const QByteArray &key, const QByteArray &value) override;
    bool removeSessionAttribute(const QUuid &id, const QByteArray &key) override;
    bool getSessionAttribute(const QUuid &id, const QByteArray &key, QByteArray &value) override;
    bool listSessionAttributes(const QUuid &id, QMap<QByteArray, QByteArray> &attributes) override;
    quint64 sampleCount(const QUuid &id) override;
    SensorValue *sampleAt(const QUuid &id, quint64 index) override;
    bool readSamples(const QUuid &id, quint64 index, quint64 count, quint64 step,
                     PagedPointerArray<SensorValue> &out) override;
    bool isSessionOpened(const QUuid &id) const override;
    bool startSession(const QUuid &id) override;
    bool hasWriteSession() const override { return !m_writeSessionId.isNull(); }
    bool stopSession() override;
    QUuid writeSessionId() const override { return m_writeSessionId; }
    bool setReadSession(const QUuid &id) override;
    quint64 findByGlobalTime(const QUuid &id, qint64 globalTime) override;

    bool autoSessions() const { return m_autoSessions; }
    QUuid readSessionId() const { return m_readSessionId; }

    enum DbType { FIXED_BLOCKS = 0, CHAINED_BLOCKS = 1 };
    int dbType() const { return m_dbType; }

    // "title.txt" is read up to this many bytes.
    static constexpr qint64 maxTitleBytes = 64 * 1024;

    // The open files of one session.
    class Session;

private:
    QString sessionsPath() const;
    QString sessionPath(const QUuid &id) const;
    std::unique_ptr<Session> openSessionFiles(const QUuid &id);
    Session *sessionFor(const QUuid &id) const;   // the write session or one open for reading
    bool changeSessionAttribute(const QUuid &id, const QByteArray &key, const QByteArray *value);

    FSStorageConfig m_config;
    StoredValueCodec m_codec;
    QMap<QUuid, Session *> m_readSessions;
    int m_dbType = CHAINED_BLOCKS;
    bool m_autoSessions;
    bool m_opened = false;
    bool m_hasIndex = false;
    QUuid m_writeSessionId;
    std::unique_ptr<Session> m_writeSession;
    QUuid m_readSessionId;
    QByteArray m_record;   // the record being written, kept to spare an allocation per value
};
