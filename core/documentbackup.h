#pragma once

#include "basedata.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// One stored backup of a document; id is the 40 hex characters of its content hash.
struct DocumentBackup
{
    QByteArray id;
    quint64 counter = 0;
    QString title;
    QDateTime date;
};

// A document's content in the portable form a backup keeps, unchanged.
class BackupData : public RawData
{
public:
    using RawData::RawData;
};
