#include "iotexportsettings.h"

#include "zadeauth.h"

#include <QMutex>

namespace {

QMutex &settingsMutex()
{
    static QMutex mutex;
    return mutex;
}

IotExportSettings &stored()
{
    static IotExportSettings settings;
    return settings;
}

} // namespace

QString IotExportSettings::defaultChannelHost()
{
    return QStringLiteral("api.thingspeak.com");
}

IotExportSettings IotExportSettings::current()
{
    QMutexLocker lock(&settingsMutex());
    return stored();
}

void IotExportSettings::setCurrent(const IotExportSettings &settings)
{
    QMutexLocker lock(&settingsMutex());
    stored() = settings;
}

void IotExportSettings::reset()
{
    setCurrent(IotExportSettings());
}

QString IotExportSettings::effectiveCookieDomain()
{
    const QString domain = current().serviceCookieDomain;
    return domain.isEmpty() ? ZADEAuth::instance().serverHostName() : domain;
}
