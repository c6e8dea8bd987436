#pragma once

#include <QByteArray>

// The IoT wire format readers as fuzz targets: each reads its bytes, writes back what it read
// and aborts where the written form does not read back the same.
namespace IotFuzz {
void stream(const QByteArray &bytes);          // bytes from a device into a StreamParser
void sensorsXml(const QByteArray &bytes);
void sensorsJson(const QByteArray &bytes);
void controlsXml(const QByteArray &bytes);
void controlsJson(const QByteArray &bytes);
void valueText(const QByteArray &bytes);       // type text, newline, arguments split at "|"
void valueBinary(const QByteArray &bytes);     // type text, newline, the binary form
void dashboardXml(const QByteArray &bytes);    // a stored or downloaded IoT dashboard
}
