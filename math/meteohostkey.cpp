#include "meteohostkey.h"

QString hostKey(const QUrl &url)
{
    QUrl key = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment
                            | QUrl::RemoveUserInfo);
    return key.toString() + QLatin1Char('/');
}
