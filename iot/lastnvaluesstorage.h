#pragma once

#include "basefssensorstorage.h"

#include <QByteArrayList>

namespace SensorStorageTypes {

// The most values a last-N storage keeps. Each of them is held in memory while the storage is
// open, and one block or file each on disk: a larger N is refused when the storage is made and
// when its "database.ini" is read.
constexpr int maxStoredValuesCount = 100000;

} // namespace SensorStorageTypes

// Store mode "last_n_values": the last N values, oldest first, in a ring of N slots on disk
// that survives closing: the blocks of a fixed-blocks "data.db" for single numeric values, or
// the files "0.data" … "N-1.data" for packets and text. "db.index" holds the ring position,
// the slot the next value overwrites. Until N values have been written the oldest positions
// hold placeholders (time 0, every element 0 or empty).
//
// "db.index" and the slot files are replaced whole (written beside and renamed over the old
// file), so a crash leaves either the old or the new content of each, never an empty one.
// A new value waits beside its slot, in "<slot>.data.new", until "db.index" has moved past
// the slot; open puts in one that a crash left there. So after a crash the positions hold the
// acknowledged values in order, perhaps followed by the one value whose write was cut off.
class LastNValuesStorage final : public BaseFSSensorStorage
{
    Q_OBJECT
public:
    LastNValuesStorage(const QString &folderPath, const QUuid &deviceId,
                       const QByteArray &deviceName, const SensorDef &sensor, int timestampRule,
                       QObject *parent = nullptr);
    ~LastNValuesStorage() override;

    bool create(int storedCount);

    bool open() override;
    void close() override;
    bool isOpened() const override { return m_opened; }
    quint64 sampleCount() const override { return m_storedCount; }
    SensorValue *sampleAt(quint64 index) override;
    bool writeSample(const SensorValue *value) override;

    enum DbKind { FILES = 0, FIXED_BLOCKS = 1 };
    int dbKind() const { return m_dbKind; }
    quint32 position() const { return m_position; }

    // A slot file is read up to this size; a longer one reads as no value.
    static constexpr qint64 maxSlotBytes = 1024 * 1024;

private:
    QString filePath(const QString &name) const;
    QString slotPath(quint32 slot) const;
    // Where a slot's next record waits until the position has moved past the slot.
    QString pendingPath(quint32 slot) const;
    bool writePosition(quint32 position);
    // Puts the record waiting beside the slot into it.
    bool fillSlot(quint32 slot, const QByteArray &record);
    // Puts in the record that a cut-off write left beside the newest slot and gives it (empty
    // when there is none); drops the one of a write that never moved the position.
    QByteArray fillPendingSlot(quint32 storedCount, quint32 position);

    quint32 m_storedCount = 0;
    quint32 m_position = 0;
    bool m_opened = false;
    int m_dbKind = FIXED_BLOCKS;
    QByteArrayList m_cache;
    DBDriverFixedBlocks m_fixedDb;
};

// Store mode "memory": the last N values in memory only, forgotten when the storage closes.
class LastNValuesInMemoryStorage final : public BaseFSSensorStorage
{
    Q_OBJECT
public:
    LastNValuesInMemoryStorage(const QString &folderPath, const QUuid &deviceId,
                               const QByteArray &deviceName, const SensorDef &sensor,
                               int timestampRule, QObject *parent = nullptr);

    bool create(int storedCount);

    bool open() override;
    void close() override;
    bool isOpened() const override { return m_opened; }
    quint64 sampleCount() const override { return quint64(m_values.size()); }
    SensorValue *sampleAt(quint64 index) override;
    bool writeSample(const SensorValue *value) override;

private:
    QByteArrayList m_values;
    bool m_opened = false;
};
