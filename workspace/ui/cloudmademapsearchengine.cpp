#include "cloudmademapsearchengine.h"

#include "zadeauth.h"
#include "zadeeditorsettings.h"
#include "zadeeditortranslator.h"

#include <QDebug>
#include <QDomDocument>
#include <QEventLoop>
#include <QInputDialog>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>
#include <memory>

namespace {

const char context[] = "CloudmadeMapSearchEngine";

double readNumber(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

// The centroid's value: a dict holding the key "lat" and a dict of key, string, key, string
// (latitude, then longitude). False when it has any other shape.
bool readCentroid(const QDomElement &value, OSMaps::GRealPoint &position)
{
    if (value.tagName() != QLatin1String("dict"))
        return false;
    const QDomNodeList children = value.childNodes();
    if (children.count() != 2)
        return false;
    const QDomElement first = children.at(0).toElement();
    const QDomElement second = children.at(1).toElement();
    if (first.isNull() || first.text() != QLatin1String("lat") || second.isNull()
        || second.tagName() != QLatin1String("dict"))
        return false;
    const QDomNodeList inner = second.childNodes();
    if (inner.count() != 4)
        return false;
    static const char *const names[] = {"key", "string", "key", "string"};
    for (int i = 0; i < 4; ++i) {
        const QDomElement element = inner.at(i).toElement();
        if (element.isNull() || element.tagName() != QLatin1String(names[i]))
            return false;
    }
    const double latitude = readNumber(inner.at(1).toElement().text());
    const double longitude = readNumber(inner.at(3).toElement().text());
    position = OSMaps::GRealPoint(longitude, latitude);
    return true;
}

QString readTitle(const QDomElement &properties)
{
    QString houseNumber, street, name, isIn;
    QString key;
    for (QDomElement e = properties.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("key")) {
            key = e.text();
            continue;
        }
        if (e.tagName() != QLatin1String("string"))
            continue;
        if (key == QLatin1String("addr:housenumber"))
            houseNumber = e.text();
        else if (key == QLatin1String("addr:street"))
            street = e.text();
        else if (key == QLatin1String("name"))
            name = e.text();
        else if (key == QLatin1String("is_in"))
            isIn = e.text();
    }
    // A place without a name of its own is no place to list, whatever its address.
    if (name.isEmpty())
        return QString();
    QString address = isIn;
    if (!street.isEmpty()) {
        if (!address.isEmpty())
            address += QLatin1String(", ");
        address += street;
        if (!houseNumber.isEmpty())
            address += QLatin1String(", ") + houseNumber;
    }
    return address.isEmpty() ? name : name + QLatin1String(": ") + address;
}

OSMaps::GeoObject readPlace(const QDomElement &dict)
{
    OSMaps::GeoObject place;
    QString key;
    for (QDomElement e = dict.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("key")) {
            key = e.text();
            continue;
        }
        if (key == QLatin1String("id")) {
            if (e.tagName() != QLatin1String("string"))
                break;
            place.id = e.text();
        } else if (key == QLatin1String("centroid")) {
            if (!readCentroid(e, place.position))
                break;
        } else if (key == QLatin1String("properties")) {
            if (e.tagName() != QLatin1String("dict"))
                break;
            place.title = readTitle(e);
        }
    }
    return place;
}

} // namespace

CloudmadeMapSearchEngine::CloudmadeMapSearchEngine(QObject *parent) : OSMaps::ISearchEngine(parent)
{
}

bool CloudmadeMapSearchEngine::getQuery(QWidget *parent, OSMaps::SearchQuery &query)
{
    bool ok = false;
    const QString text = QInputDialog::getText(
        parent, ZADEEditorTranslator::text(context, "Enter search query"),
        ZADEEditorTranslator::text(context, "query"), QLineEdit::Normal, QString(), &ok);
    if (!ok || text.isEmpty())
        return false;
    query.kind = OSMaps::SearchQuery::TextQuery;
    query.text = text;
    return true;
}

void CloudmadeMapSearchEngine::breakSearch()
{
    emit breakSearchSig();
}

bool CloudmadeMapSearchEngine::search(const OSMaps::SearchQuery &query,
                                      QList<OSMaps::GeoObject> &results)
{
    if (query.kind != OSMaps::SearchQuery::TextQuery)
        return false;

    const ZADEEditorSettings *settings = ZADEEditorSettings::instance();
    const QString host = settings->geocodingHost();
    if (host.isEmpty()) {
        qDebug() << "place search: no geocoding host configured";
        return false;
    }
    // The key is one path segment; it is a credential, so neither it nor the address made
    // of it is ever logged.
    QUrl url(settings->geocodingScheme() + QLatin1String("://") + host);
    if (!url.isValid() || url.host().isEmpty()) {
        qDebug() << "place search: the geocoding host setting is no host";
        return false;
    }
    url.setPath(QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(settings->geocodingKey()))
                    + QLatin1String("/geocoding/v2/find.plist"),
                QUrl::StrictMode);
    QUrlQuery items;
    items.addQueryItem(QStringLiteral("query"),
                       QString::fromLatin1(QUrl::toPercentEncoding(query.text)));
    url.setQuery(items);

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = manager.get(request);
    QPointer<QNetworkReply> guard(reply);

    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(ZADEAuth::instance().transferTimeout());
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::downloadProgress, &idle, qOverload<>(&QTimer::start));
    connect(this, &CloudmadeMapSearchEngine::breakSearchSig, &loop, &QEventLoop::quit);
    connect(&idle, &QTimer::timeout, &loop, &QEventLoop::quit);
    idle.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (!guard)
        return false;
    reply->disconnect(&loop);
    reply->deleteLater();
    if (!reply->isFinished()) {
        // Broken off by the user or by the time-out: the late answer is discarded.
        reply->abort();
        qDebug() << "place search: broken off before the reply came";
        return false;
    }
    if (reply->error() != QNetworkReply::NoError) {
        qDebug() << "place search: network error" << reply->error();
        return false;
    }
    return parsePlaces(reply->readAll(), results);
}

bool CloudmadeMapSearchEngine::parsePlaces(const QByteArray &body,
                                           QList<OSMaps::GeoObject> &results)
{
    QDomDocument doc;
    if (!doc.setContent(body, false))
        return false;
    const QDomElement plist = doc.documentElement();
    if (plist.tagName() != QLatin1String("plist"))
        return false;
    const QDomElement outer = plist.firstChildElement(QStringLiteral("array"));
    const QDomElement list = outer.firstChildElement(QStringLiteral("array"));
    if (outer.isNull() || list.isNull())
        return false;
    for (QDomElement e = list.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() != QLatin1String("dict"))
            continue;
        const OSMaps::GeoObject place = readPlace(e);
        if (!place.id.isEmpty() && !place.title.isEmpty())
            results.append(place);
    }
    return true;
}
