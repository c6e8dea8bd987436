#pragma once

// The behaviour every local sensor storage shows through ISensorStorage, written once and run
// for each kind of storage: a test class derives, says which storage it makes, and runs.
#include "fsstoragesdatabase.h"
#include "sensorstorage.h"

#include <QObject>
#include <QTemporaryDir>

#include <memory>

class SensorStorageSuite : public QObject
{
    Q_OBJECT
public:
    struct Kind
    {
        QByteArray sensorType;   // e.g. "f32_sv_gt"
        int rule;
        bool index;
    };
    explicit SensorStorageSuite(const Kind &kind) : m_kind(kind) {}

protected:
    // Makes the storage in the database, open and ready to write. Session storages override
    // this to make and start a session as well.
    virtual ISensorStorage *makeStorage(FSStoragesDatabase &db, const SensorDef &sensor);
    // Opens the storage again as after a restart of the program.
    virtual ISensorStorage *reopenStorage(FSStoragesDatabase &db, const StorageId &id);
    // Opens a closed storage again and gets it ready to write.
    virtual bool openAgain(ISensorStorage *storage) { return storage->open(); }
    // Storages that keep only the last N values always hold N (placeholders before the values
    // written); 0 for those that grow with every value.
    virtual quint64 ringSize() const { return 0; }
    // False for a storage that forgets its values when closed.
    virtual bool keepsValues() const { return true; }

    // What the storage holds after written values: its count, and the position of value i.
    quint64 countAfter(quint64 written) const;
    quint64 positionOf(quint64 i, quint64 written) const;

    const Kind &kind() const { return m_kind; }
    SensorDef sensor() const;
    std::unique_ptr<SensorValue> valueAt(int i) const;   // the i-th value the tests write
    bool sameValue(const SensorValue *stored, int i) const;

private slots:
    void init();
    void cleanup();
    void writtenValuesReadBack();
    void valuesSurviveReopen();
    void otherTypeIsRefused();
    void closedStorageGivesNothing();
    void newValueWrittenCarriesTheStoredValue();
    void readSamplesSteps_data();
    void readSamplesSteps();
    void findByGlobalTime();
    void attributesReadBackAsWritten_data();
    void attributesReadBackAsWritten();

private:
    Kind m_kind;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FSStoragesDatabase> m_db;
    ISensorStorage *m_storage = nullptr;
};
