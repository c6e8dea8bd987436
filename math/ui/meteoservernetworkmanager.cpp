/*
 * Intercepts requests by their URL path as they leave a web client. For the three capture paths it
 * first fetches the reply itself and waits for it, parses the body and emits a signal with the
 * result, then sends the caller's request to the go-back page of the same server. Other requests
 * go out unchanged, with the log-in path also announced by a signal. Since the wait happens inside
 * createRequest(), the manager and the reply are checked again afterwards.
 */
#include "meteoservernetworkmanager.h"

#include "graphicformats.h"
#include "htmlcleaner.h"
#include "lxmlhtmldocument.h"
#include "meteohostkey.h"
#include "replywaiter.h"

#include <QDebug>
#include <QDomDocument>
#include <QIODevice>
#include <QNetworkReply>
#include <QPointer>

namespace {

// Compared with the whole path of the URL, so host and query play no part in the match.
const QString statisticsPath = QStringLiteral("/generate_stat_4zade.php");
const QString sensorPath = QStringLiteral("/zade_api/generate_xml_4import.php");
const QString devicePath = QStringLiteral("/zade_api/generate_device_xml_4import.php");
const QString goBackPath = QStringLiteral("/go_back_from_here.php");
const QString loginPath = QStringLiteral("/login.php");

} // namespace

MeteoServerNetworkManager::MeteoServerNetworkManager(QObject *parent)
    : QNetworkAccessManager(parent), m_timeoutMs(ReplyWaiter::defaultTimeoutMs)
{
}

QByteArray MeteoServerNetworkManager::fetch(const QNetworkRequest &request)
{
    // The qualified call goes straight to the base class. Through the virtual function a capture
    // path would be caught again and fetched without end.
    QPointer<QNetworkReply> reply =
        QNetworkAccessManager::createRequest(GetOperation, request, nullptr);
    if (!reply)
        return QByteArray();
    connect(reply.data(), &QNetworkReply::downloadProgress, reply.data(),
            [reply](qint64 received, qint64) {
                // Stops a transfer as soon as it passes the limit of 16777216 bytes, rather than
                // after it has all been buffered.
                if (received > maxCaptureBytes && reply)
                    reply->abort();
            });
    const ReplyWaiter::Result result = ReplyWaiter::wait(reply, m_timeoutMs);
    if (result != ReplyWaiter::Finished || !reply)
        return QByteArray();
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        qDebug() << "MeteoServerNetworkManager: capture failed:" << reply->errorString();
        return QByteArray();
    }
    // Asking for one byte more than the limit tells the two cases apart: a body of exactly the
    // limit is kept, a longer one reads as limit + 1 and is dropped.
    const QByteArray body = reply->read(maxCaptureBytes + 1);
    if (body.size() > maxCaptureBytes)
        return QByteArray();
    // Null stands for failure, so a successful but empty reply is returned as an empty array that
    // is not null.
    return body.isNull() ? QByteArray("") : body;
}

// Works on local objects and fills descr and html only after the last check, so a false result
// leaves both as the caller passed them.
bool MeteoServerNetworkManager::readSensorReply(const QByteArray &body, const QString &element,
                                                const QString &requestHostKey,
                                                BaseDocumentDescr &descr, QByteArray &html)
{
    QDomDocument doc;
    if (body.isEmpty() || !doc.setContent(body))
        return false;
    const QDomElement root = doc.documentElement();
    if (root.tagName() != element)
        return false;
    const QString prefix = element == QLatin1String("device") ? QStringLiteral("device")
                                                               : QStringLiteral("sensor");
    BaseDocumentDescr made;
    // Must stay equal to SensorEdit::sensorType, as SensorEdit refuses to load a document of
    // another type.
    made.type = 8;
    made.title = root.attribute(prefix + QStringLiteral("_name"));
    QString source = root.attribute(prefix + QStringLiteral("_url"));
    // The leading slash is cut because the host key is expected to end in one: key "K/" and source
    // "/a/b" give "K/a/b".
    if (source.startsWith(QLatin1Char('/')))
        source = requestHostKey + source.mid(1);
    // The source is shown in a web view: only a web page may come from the server.
    const QUrl sourceUrl(source);
    const QString scheme = sourceUrl.scheme();
    if (sourceUrl.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    made.source = source;
    made.moreAttribs.insert(QStringLiteral("savedSensorHost"), requestHostKey);
    bool longitudeOk = false;
    bool latitudeOk = false;
    const double longitude = root.attribute(QStringLiteral("longitude")).toDouble(&longitudeOk);
    // The attribute is looked up with exactly this spelling; if it is absent or not a number, the
    // position stays unset, even with a good longitude.
    const double latitude = root.attribute(QStringLiteral("latitule")).toDouble(&latitudeOk);
    if (longitudeOk && latitudeOk) {
        made.geoPos.isSet = true;
        made.geoPos.x = longitude;
        made.geoPos.y = latitude;
    }
    // The description is shown as rich text: nothing of it may run.
    LXmlHtmlDocument description;
    const QByteArray text = root.text().toUtf8();
    // A reply without text still gives a valid document: an empty paragraph is parsed in its
    // place.
    if (!description.parse(text.isEmpty() ? QByteArray("<p></p>") : text))
        return false;
    cleanHtmlDocument(description);
    html = description.toHtml();
    descr = made;
    return true;
}

QNetworkReply *MeteoServerNetworkManager::createRequest(Operation op,
                                                        const QNetworkRequest &request,
                                                        QIODevice *outgoingData)
{
    const QUrl url = request.url();
    const QString path = url.path();
    const bool statistics = path == statisticsPath;
    const bool sensor = path == sensorPath;
    const bool device = path == devicePath;
    if (!statistics && !sensor && !device) {
        // The log-in request is only announced here; it is still sent as usual below.
        if (path == loginPath)
            emit loginRequested(hostKey(url));
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    }

    // The manager can be destroyed while fetch() waits, so no member may be touched before this
    // pointer is checked.
    QPointer<MeteoServerNetworkManager> self(this);
    const QByteArray body = fetch(request);
    if (!self)
        return nullptr;
    if (statistics) {
        GraphicData data;
        if (!body.isEmpty() && readSensorXml(data, body))
            emit graphicGenerated(data);
    } else {
        BaseDocumentDescr descr;
        QByteArray html;
        if (readSensorReply(body, sensor ? QStringLiteral("sensor") : QStringLiteral("device"),
                            hostKey(url), descr, html))
            emit sensorSaveRequest(descr, html);
    }
    // Reached whether or not the capture gave a result. Only the path is replaced, so
    // "/generate_stat_4zade.php?x=1" becomes "/go_back_from_here.php?x=1" on the same host and
    // port.
    QUrl back = url;
    back.setPath(goBackPath);
    QNetworkRequest goBack = request;
    goBack.setUrl(back);
    // Puts a seekable body back to its start so that it is sent whole; a sequential device cannot
    // be rewound.
    if (outgoingData && !outgoingData->isSequential())
        outgoingData->seek(0);
    return QNetworkAccessManager::createRequest(op, goBack, outgoingData);
}
