#pragma once

#include <QByteArray>
#include <QString>

class KZip;

// Reads one top-level entry of a ZIP archive through its device, never more than `limit` bytes
// and never more than it claims; false when it is missing, larger than allowed or cut short.
bool readPackageEntry(const KZip &zip, const QString &name, qint64 limit, QByteArray &bytes);
