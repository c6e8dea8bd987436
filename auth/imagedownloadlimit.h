#pragma once

#include <QtGlobal>

// The largest picture download the program accepts, in bytes: the setting
// "imageDownloadLimitMB" of the current user's "config.ini", or 64 MiB when it is absent, not a
// positive number or absurdly large. Read at every call, so a changed setting applies at once.
constexpr qint64 defaultImageDownloadLimitBytes = qint64(64) * 1024 * 1024;
qint64 configuredImageDownloadLimit();
