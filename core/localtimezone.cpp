/*
 * Finds the system's zone name by following a link and stores it in TZ for the whole process.
 */
#include "localtimezone.h"

#include <QFileInfo>
#include <QString>
#include <QtGlobal>

#include <ctime>

QByteArray localTimeZoneName(const QString &localtimePath)
{
    const QFileInfo link(localtimePath);
    if (!link.isSymLink())
        return {};
    // A link to /usr/share/zoneinfo/Europe/Berlin gives "Europe/Berlin"; a dangling one gives an
    // empty path and so no name.
    const QString target = link.canonicalFilePath();
    const QString folder = QStringLiteral("/zoneinfo/");
    const int at = target.lastIndexOf(folder);
    if (at < 0)
        return {};
    const QString name = target.mid(at + folder.size());
    // "posix/" and "right/" hold the same zones under other rules of leap seconds.
    if (name.isEmpty() || name.startsWith(QLatin1String("right/")))
        return {};
    return name.toLocal8Bit();
}

bool pinLocalTimeZone()
{
    if (qEnvironmentVariableIsSet("TZ"))
        return false;
    const QByteArray name = localTimeZoneName();
    if (name.isEmpty())
        return false;
    qputenv("TZ", name);
    // Loads the rules for the new TZ at once.
    tzset();
    return true;
}
