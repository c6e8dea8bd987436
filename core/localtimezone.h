#pragma once

#include <QByteArray>
#include <QString>

// Local date-times are turned into instants by the C library. With TZ unset it looks at
// /etc/localtime again (a stat) on every conversion, which makes reading a few thousand stored
// times cost ten times what the conversions themselves do. Naming the same zone in TZ once, at
// start and before any thread runs, lets every later conversion use the rules already loaded;
// the zone, its offsets and its daylight-saving changes stay exactly those of /etc/localtime.
// A TZ already set (even empty, which means UTC) is left as it is, and so is an unset one when
// /etc/localtime names no zone. Returns whether TZ was set.
bool pinLocalTimeZone();

// The zone /etc/localtime links to, as its name under the zone folder ("Europe/Berlin"), the
// form every reader of TZ (the C library, Qt, the web engine's ICU) knows; empty when it is no
// link into a zone folder.
QByteArray localTimeZoneName(const QString &localtimePath = QStringLiteral("/etc/localtime"));
