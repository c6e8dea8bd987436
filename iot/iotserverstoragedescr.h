#pragma once

#include "sensordef.h"

#include <QByteArrayList>
#include <QMetaType>
#include <QUuid>

// A sensor storage as an IoT server announces it.
struct IotServerStorageDescr
{
    QUuid deviceId;
    QByteArray deviceName;
    SensorDef sensor;              // title and unit are not transmitted and stay empty
    int storeMode = 0;
    int timestampRule = 0;
    SensorDef::Type storedValuesType;

    static int registerMetaType();   // the id of "IotServerStorageDescr"
};

Q_DECLARE_METATYPE(IotServerStorageDescr)

// Reads the eight-value text form of a storage record (further values are ignored). Fields are
// assigned as they are read, so out is partly filled when false is returned.
bool parseStorageDescr(const QByteArrayList &values, IotServerStorageDescr &out);
