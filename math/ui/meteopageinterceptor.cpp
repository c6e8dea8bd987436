#include "meteopageinterceptor.h"

#include "meteohostkey.h"
#include "meteoserverauth.h"
#include "meteoservernetworkmanager.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

bool MeteoPageInterceptor::isCapturePath(const QString &path)
{
    return path == QLatin1String("/generate_stat_4zade.php")
           || path == QLatin1String("/zade_api/generate_xml_4import.php")
           || path == QLatin1String("/zade_api/generate_device_xml_4import.php");
}

void MeteoPageInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QUrl url = info.requestUrl();
    if (info.requestMethod() != "GET" || !isCapturePath(url.path()))
        return;
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return;
    QUrl back = url;
    back.setPath(QStringLiteral("/go_back_from_here.php"));
    info.redirect(back);
    // Later, from the event loop: the manager waits for the capture in a nested loop.
    const QString host = hostKey(url);
    QTimer::singleShot(0, &MeteoServerAuth::instance(), [host, url] {
        MeteoServerNetworkManager *manager = MeteoServerAuth::instance().networkManager(host);
        QNetworkReply *reply = manager->get(QNetworkRequest(url));
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    });
}
