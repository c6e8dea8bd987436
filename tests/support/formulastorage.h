#pragma once

#include "sensorstorage.h"

#include <QSet>
#include <QtEndian>

#include <functional>
#include <memory>

// A sensor storage that holds no data: it reports a count of samples (by default 3,000,000,000,
// beyond what a slider or an int can index) and makes each sample on request from formulas of its
// index, so that views over huge storages are tested without a huge file. Samples can be made to
// fail to read, and the count can grow as if values were written.
class FormulaStorage final : public ISensorStorage
{
public:
    static constexpr quint64 defaultCount = 3000000000ULL;
    static constexpr qint64 defaultStartTime = 1700000000000LL;   // ms since the epoch

    using TimeOf = std::function<qint64(quint64 index)>;
    using ElementOf = std::function<double(quint64 index, quint32 dimIndex)>;

    explicit FormulaStorage(const QByteArray &type = "f64_sv_gt", quint64 count = defaultCount,
                            QObject *parent = nullptr)
        : ISensorStorage(QUuid::createUuid(), "formula", sensorOf(type), SensorStorageTypes::CONTINUOUS,
                         SensorStorageTypes::DONT_TOUCH, typeOf(type), parent)
        , m_count(count)
    {
    }

    // One sample a second from defaultStartTime; element d of sample i is i + d.
    static qint64 defaultTime(quint64 index) { return defaultStartTime + qint64(index) * 1000; }

    void setTimeOf(TimeOf timeOf) { m_timeOf = std::move(timeOf); }
    void setElementOf(ElementOf elementOf) { m_elementOf = std::move(elementOf); }
    void setCount(quint64 count) { m_count = count; }
    void failAt(quint64 index) { m_unreadable.insert(index); }
    // Counts one more sample and tells the views, as a write would.
    void appendOne()
    {
        ++m_count;
        std::unique_ptr<SensorValue> value(makeValue(m_count - 1));
        emit newValueWritten(value.get());
    }
    quint64 readCount() const { return m_reads; }

    bool open() override { return m_opened = true; }
    void close() override { m_opened = false; }
    bool isOpened() const override { return m_opened; }
    quint64 sampleCount() const override { return m_opened ? m_count : 0; }
    SensorValue *sampleAt(quint64 index) override
    {
        if (!m_opened || index >= m_count || m_unreadable.contains(index))
            return nullptr;
        ++m_reads;
        return makeValue(index);
    }
    bool writeSample(const SensorValue *) override { return false; }
    void setAttribute(const QByteArray &, const QByteArray &) override {}
    QByteArray getAttribute(const QByteArray &) override { return QByteArray(); }
    void addDataExport(const QUuid &, const QMap<QByteArray, QByteArray> &) override {}
    bool hasDataExport(const QUuid &) override { return false; }
    QMap<QByteArray, QByteArray> getDataExport(const QUuid &) override { return {}; }
    void removeDataExport(const QUuid &) override {}
    QList<QUuid> dataExportList() override { return {}; }
    bool hasGlobalTimeIndex() const override { return effectiveValueType().tsType == SensorDef::GLOBAL_TIME; }
    // The last sample at or before the time, 0 before the first, as the time index answers; only
    // for the default times.
    quint64 findByGlobalTime(qint64 globalTime) override
    {
        if (m_count == 0 || globalTime < defaultStartTime)
            return 0;
        return qMin(quint64(globalTime - defaultStartTime) / 1000, m_count - 1);
    }

private:
    static SensorDef sensorOf(const QByteArray &type)
    {
        SensorDef sensor;
        sensor.name = "formula";
        sensor.type = typeOf(type);
        return sensor;
    }
    static SensorDef::Type typeOf(const QByteArray &text)
    {
        SensorDef::Type type;
        type.fromString(text);
        return type;
    }
    SensorValue *makeValue(quint64 index) const
    {
        const SensorDef::Type &type = effectiveValueType();
        SensorValue *value = SensorValue::createSensorValue(type);
        if (!value)
            return nullptr;
        const qint64 time = m_timeOf ? m_timeOf(index) : defaultTime(index);
        auto element = [&](quint32 d) { return m_elementOf ? m_elementOf(index, d) : double(index + d); };
        bool ok;
        if (type.numType == SensorDef::F64 || type.numType == SensorDef::F32) {
            // The binary form carries any double, NaN and the infinities too.
            QByteArray data;
            auto append = [&data](auto number) {
                char bytes[sizeof(number)];
                qToLittleEndian(number, bytes);
                data.append(bytes, int(sizeof(number)));
            };
            if (type.hasTimestamp())
                append(time);
            for (quint32 d = 0; d < type.dim; ++d) {
                if (type.numType == SensorDef::F64)
                    append(element(d));
                else
                    append(float(element(d)));
            }
            ok = value->parseBinary(data);
        } else {
            QByteArrayList args;
            if (type.hasTimestamp())
                args.append(QByteArray::number(time));
            for (quint32 d = 0; d < type.dim; ++d)
                args.append(type.numType == SensorDef::TEXT ? "t" + QByteArray::number(index + d)
                                                            : QByteArray::number(qint64(element(d))));
            ok = value->parseMsgArgs(args);
        }
        if (!ok) {
            delete value;
            return nullptr;
        }
        return value;
    }

    quint64 m_count;
    bool m_opened = true;
    QSet<quint64> m_unreadable;
    TimeOf m_timeOf;
    ElementOf m_elementOf;
    mutable quint64 m_reads = 0;
};
