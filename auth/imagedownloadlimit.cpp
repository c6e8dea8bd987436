#include "imagedownloadlimit.h"

#include "zadeauth.h"

#include <QSettings>
#include <QString>

qint64 configuredImageDownloadLimit()
{
    const QString folder = ZADEAuth::instance().settingsFolder();
    if (folder.isEmpty() || folder == QLatin1String(":memory:"))
        return defaultImageDownloadLimitBytes;
    const QSettings settings(folder + QStringLiteral("/config.ini"), QSettings::IniFormat);
    bool ok = false;
    const double megabytes = settings.value(QStringLiteral("imageDownloadLimitMB")).toDouble(&ok);
    if (!ok || megabytes <= 0 || megabytes > 1024 * 1024)
        return defaultImageDownloadLimitBytes;
    return qint64(megabytes * 1024 * 1024);
}
