#pragma once

#include "basefssensorstorage.h"
#include "gtimeindex.h"

// Store mode "continuous": every value written is appended to "data.db" in the storage folder
// and never removed; values with global time can also be found by time through "index.db".
//
// A value that writeSample acknowledged has reached the kernel, so it survives a kill of the
// program. "index.db" is derived from "data.db": when it is missing, damaged or does not agree
// with the data (a crash between the two appends), open makes it again from the data's time
// stamps.
class ContinuousStorage final : public BaseFSSensorStorage
{
public:
    ContinuousStorage(const QString &folderPath, const QUuid &deviceId,
                      const QByteArray &deviceName, const SensorDef &sensor, int timestampRule,
                      QObject *parent = nullptr);
    ~ContinuousStorage() override;

    bool create(bool globalTimeIndex);

    bool open() override;
    void close() override;
    bool isOpened() const override { return m_opened; }
    quint64 sampleCount() const override;
    SensorValue *sampleAt(quint64 index) override;
    // Consecutive fixed-size records are read many blocks at a time; anything else one by one.
    bool readSamples(quint64 index, quint64 count, quint64 step,
                     PagedPointerArray<SensorValue> &out) override;
    bool writeSample(const SensorValue *value) override;
    bool hasGlobalTimeIndex() const override { return m_opened && m_hasIndex; }
    quint64 findByGlobalTime(qint64 globalTime) override;

    enum DbType { FIXED_BLOCKS = 0, CHAINED_BLOCKS = 1 };
    int dbType() const { return m_dbType; }

private:
    QString filePath(const char *name) const;
    quint64 dataCount() const;
    bool readRecord(quint64 index, QByteArray &record) const;
    bool readTimes(quint64 first, quint64 count, std::vector<qint64> &times) const;
    bool dropLastRecord();
    bool openIndex();
    bool indexAgreesWithData();
    bool extendIndex(DBDriverGTimeIndex &index, quint64 from);
    bool rebuildIndex();

    std::unique_ptr<DBDriverFixedBlocks> m_fixedDb;
    std::unique_ptr<DBDriverChainedBlocks> m_chainedDb;
    std::unique_ptr<DBDriverGTimeIndex> m_index;
    QByteArray m_record;   // the record being written, kept to spare an allocation per value
    int m_dbType = CHAINED_BLOCKS;
    bool m_opened = false;
    bool m_hasIndex = false;
};
