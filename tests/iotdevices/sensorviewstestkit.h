#pragma once

#include "fsstoragesdatabase.h"
#include "sensorstorage.h"
#include "sensorviewexport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Real sensor storages in a temporary folder for the sensor view tests, filled by the test, and
// the CSV file chooser answering with a chosen name.
class SensorViewsTestKit
{
public:
    SensorViewsTestKit()
    {
        m_db = std::make_unique<FSStoragesDatabase>();
        m_db->open(m_dir.path());
    }
    ~SensorViewsTestKit() { SensorViewExport::setFileChooser(nullptr); }

    FSStoragesDatabase *db() const { return m_db.get(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    static SensorDef sensorOf(const QByteArray &type, const QByteArray &name = "s")
    {
        SensorDef sensor;
        sensor.name = name;
        sensor.type.fromString(type);
        return sensor;
    }

    // A new storage of the mode for a sensor of the type, on a device of its own.
    ISensorStorage *makeStorage(const QByteArray &type, int mode = SensorStorageTypes::CONTINUOUS,
                                bool index = false, int storedValues = 0)
    {
        return m_db->createStorage(QUuid::createUuid(), "dev", mode, sensorOf(type),
                                   SensorStorageTypes::DONT_TOUCH, storedValues, index);
    }

    // A value of the type from its message arguments (time first when the type has one).
    static std::unique_ptr<SensorValue> value(const QByteArray &type, const QByteArrayList &args)
    {
        std::unique_ptr<SensorValue> v(SensorValue::createSensorValue(sensorOf(type).type));
        if (v && !v->parseMsgArgs(args))
            v.reset();
        return v;
    }

    // Writes count values numbered from first: time first + i (when the type has one) and every
    // element i.
    static bool fill(ISensorStorage *storage, int first, int count)
    {
        const SensorDef::Type type = storage->effectiveValueType();
        for (int i = first; i < first + count; ++i) {
            QByteArrayList args;
            if (type.hasTimestamp())
                args.append(QByteArray::number(1000 + i));
            for (quint32 d = 0; d < type.dim; ++d)
                args.append(QByteArray::number(i));
            std::unique_ptr<SensorValue> v(SensorValue::createSensorValue(type));
            if (!v || !v->parseMsgArgs(args) || !storage->writeSample(v.get()))
                return false;
        }
        return true;
    }

    // The file chooser answers with this file of the kit's folder (empty: cancelled).
    void chooseFile(const QString &name)
    {
        const QString file = name.isEmpty() ? QString() : path(name);
        SensorViewExport::setFileChooser([file](QWidget *) { return file; });
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static bool writeFile(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FSStoragesDatabase> m_db;
};
