#pragma once

#include <QByteArray>
#include <QDateTime>

class QNetworkReply;

namespace OSMaps {

// A date of the HTTP date form ("Sun, 06 Nov 1994 08:49:37 GMT") as a UTC time; invalid for
// anything else, and for times the tile cache cannot keep (before 1970 or after 2106).
QDateTime parseHttpDate(const QByteArray &value);

// The date of the server's copy: "Last-Modified" when it reads, otherwise "Date"; invalid
// when neither does. Header names compare without case, as HTTP has them.
QDateTime replyDate(const QNetworkReply *reply);

} // namespace OSMaps
