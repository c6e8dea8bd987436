/*
 * Sends local pictures to the service and fetches service pictures into the images database, with
 * a limit on the requests of each direction. A request is marked as asked, then started or queued;
 * when its reply ends, the handler takes it out of the pending set, records a result or an error,
 * starts queued work and ends the waits of an idle direction. A new picture is prepared on a
 * worker thread while a second request fetches its links, and it finishes when both have ended.
 * Slots on the signals may delete the synchronizer, so a QPointer is checked after them.
 */
#include "imagesasyncsynchronizer.h"

#include "imagedownloadlimit.h"
#include "imagesdatabase.h"
#include "multipartformdata.h"
#include "replywaiter.h"
#include "zadeauth.h"

#include <QDebug>
#include <QDomDocument>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Properties a request carries on its reply; the handlers read its identity from them alone.
const char *const localIdProperty = "localId";
const char *const serverIdProperty = "serverId";
const char *const serverUrlProperty = "serverUrl";
// Set on the second request of a download, which fetches the picture's auxiliary data.
const char *const rawDataStageProperty = "rawDataStage";
// Why the watchdog aborted the reply.
const char *const failureProperty = "imageTransferFailure";

const char *const uploadErrorPrefix = "IMAGE UPLOAD ERROR: ";
const char *const downloadErrorPrefix = "IMAGE DOWNLOAD ERROR: ";

qint64 configuredDownloadLimit()
{
    return configuredImageDownloadLimit();
}

QNetworkRequest serviceRequest(const QUrl &url)
{
    QNetworkRequest request = ZADEAuth::instance().prepareRequest(url);
    // A redirect would carry the request, and a token with it, wherever the answer points.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    return request;
}

QUrl serviceUrl(const QString &relativePath)
{
    // Joined as plain text with no slash added, which is why downloadImage strips a leading one
    // from its path.
    return QUrl(ZADEAuth::instance().host() + relativePath);
}

} // namespace

ImagesAsyncSynchronizer::ImagesAsyncSynchronizer(ImagesDatabase *imagesDatabase, QObject *parent)
    : QObject(parent),
      m_imagesDatabase(imagesDatabase),
      m_transferTimeoutMs(ZADEAuth::instance().transferTimeout()),
      m_maxDownloadBytes(configuredDownloadLimit())
{
}

ImagesAsyncSynchronizer::~ImagesAsyncSynchronizer()
{
    const QSet<QNetworkReply *> replies = m_pendingUploads + m_pendingDownloads;
    m_pendingUploads.clear();
    m_pendingDownloads.clear();
    m_queuedUploads.clear();
    m_queuedDownloads.clear();
    m_uploadsAsked.clear();
    m_downloadsAsked.clear();
    m_rawData.clear();
    for (QNetworkReply *reply : replies) {
        // Aborting finishes the reply at once: it must no longer know this object by then.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    // This only asks the loops to end. Each wait() still has its loop on the stack and learns from
    // its QPointer that this object has gone.
    for (QEventLoop *loop : m_uploadWaits + m_downloadWaits)
        loop->quit();
}

int ImagesAsyncSynchronizer::downloadsInFlight() const
{
    // A picture between its two stages counts once. With two first-stage replies and three entries
    // in m_rawData, two of them still loading, m_pendingDownloads holds 4 and the result is 4 - 2
    // + 3 = 5.
    int rawDataReplies = 0;
    for (const RawDataRequest &request : m_rawData)
        rawDataReplies += request.reply ? 1 : 0;
    // Every picture being prepared has its entry in m_rawData.
    return m_pendingDownloads.size() - rawDataReplies + m_rawData.size();
}

void ImagesAsyncSynchronizer::setTransferTimeout(int ms)
{
    // Zero and negative values select the default instead of switching the timeout off. Replies
    // already being watched keep their old interval.
    m_transferTimeoutMs = ms > 0 ? ms : ReplyWaiter::defaultTimeoutMs;
}

void ImagesAsyncSynchronizer::setMaxDownloadBytes(qint64 bytes)
{
    m_maxDownloadBytes = bytes > 0 ? bytes : defaultMaxDownloadBytes;
}

void ImagesAsyncSynchronizer::addError(const char *prefix, const QString &text)
{
    const QString line = QLatin1String(prefix) + text;
    qDebug().noquote() << line;
    // Errors pile up, one to a line, until clearResults, so a whole batch can be reported
    // together.
    m_lastError += line + QLatin1Char('\n');
}

QString ImagesAsyncSynchronizer::failureOf(QNetworkReply *reply)
{
    // Without an answer from the service the status is empty, but the colon is still added: a
    // failure's text is never empty, and callers can rely on isEmpty() for success.
    const QString status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toString();
    const QVariant watchdog = reply->property(failureProperty);
    // Checked before error(), where abort() leaves only a general cancellation that would hide
    // whether time or size was the cause.
    if (watchdog.isValid())
        return status + QStringLiteral(": ") + watchdog.toString();
    if (reply->error() != QNetworkReply::NoError)
        return status + QStringLiteral(": ") + reply->errorString();
    const int code = status.toInt();
    // A redirect that is not followed arrives without a network error. Unless caught here, the
    // body of a 302 would be handled as a picture or as an XML answer.
    if (code >= 300 && code < 400)
        return status + QStringLiteral(": the service answered with a redirect, which is not followed");
    return QString();
}

void ImagesAsyncSynchronizer::logHeaders(const char *prefix, QNetworkReply *reply)
{
    QStringList pairs;
    for (const QNetworkReply::RawHeaderPair &pair : reply->rawHeaderPairs()) {
        const QByteArray name = pair.first.toLower();
        // Cookie values never go to the log.
        const bool secret = name == "set-cookie" || name == "cookie" || name == "authorization";
        pairs << QString::fromLatin1(pair.first) + QStringLiteral(": ")
                     + (secret ? QStringLiteral("<hidden>") : QString::fromLatin1(pair.second));
    }
    qDebug().noquote() << prefix << pairs.join(QStringLiteral("; "));
}

void ImagesAsyncSynchronizer::watch(QNetworkReply *reply)
{
    // The watchdog lives on the reply and knows nothing of this object, so it stays harmless
    // after the synchronizer has gone.
    const int timeoutMs = m_transferTimeoutMs;
    const qint64 limit = m_maxDownloadBytes;
    auto *idle = new QTimer(reply);
    // Restarted by each sign of progress, the timer limits silence and not the whole transfer.
    // With 30000 ms, for example, an upload may last many minutes as long as no pause reaches 30
    // seconds.
    idle->setSingleShot(true);
    idle->setInterval(timeoutMs);
    connect(idle, &QTimer::timeout, reply, [reply, timeoutMs] {
        // Set before abort(), which emits finished at once and so runs the handler that reads this
        // property through failureOf.
        reply->setProperty(failureProperty, ReplyWaiter::timeoutText(timeoutMs));
        reply->abort();
    });
    connect(reply, &QNetworkReply::uploadProgress, idle, qOverload<>(&QTimer::start));
    connect(reply, &QNetworkReply::downloadProgress, idle,
            [reply, idle, limit](qint64 received, qint64 total) {
                // An unknown total is reported as -1 and passes, leaving the count of received
                // bytes to stop the transfer. A known total above the limit ends it at the first
                // report; an answer of exactly the limit is accepted.
                if (received > limit || total > limit) {
                    reply->setProperty(failureProperty,
                                       QStringLiteral("the answer is larger than %1 bytes").arg(limit));
                    reply->abort();
                    return;
                }
                idle->start();
            });
    connect(reply, &QNetworkReply::finished, idle, &QTimer::stop);
    idle->start();
}

// ---- uploads ----

QByteArray ImagesAsyncSynchronizer::auxiliaryData(const QByteArray &links)
{
    // Builds the XML that linksFromAuxiliaryData reads back. The links are base64 text inside it,
    // and uploadImage encodes the whole document once more, so the reader has two layers to undo.
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("attr-data"));
    doc.appendChild(root);
    QDomElement linksElement = doc.createElement(QStringLiteral("links"));
    linksElement.appendChild(doc.createTextNode(QString::fromLatin1(links.toBase64())));
    root.appendChild(linksElement);
    // The service keeps a slot for the image editor's layers, which are never sent.
    const QByteArray layers;
    qDebug() << "IMAGE LAYERS SIZE: " << layers.size();
    QDomElement layersElement = doc.createElement(QStringLiteral("layers"));
    layersElement.appendChild(doc.createTextNode(QString::fromLatin1(layers.toBase64())));
    root.appendChild(layersElement);
    return doc.toByteArray(0);
}

void ImagesAsyncSynchronizer::uploadImage(qint64 localId)
{
    if (m_uploadsAsked.contains(localId))
        return;
    m_uploadsAsked.insert(localId);
    // A queued id keeps its mark, so asking again does not queue it twice. startQueuedUploads
    // lifts the mark before it calls back here.
    if (m_pendingUploads.size() >= maxRequestsInFlight) {
        m_queuedUploads << localId;
        return;
    }

    ImagesDatabase *db = m_imagesDatabase;
    qint64 serverId = -1;
    QString serverUrl;
    if (!db->getServerId(localId, serverId))
        serverId = -1;
    if (!db->getServerUrl(localId, serverUrl))
        serverUrl.clear();
    if (serverId == -1 && !serverUrl.isEmpty()) {
        // Pictures placed by the service's own pages know their id only from their address.
        static const QRegularExpression idInPath(QStringLiteral("^/images/(\\d+)_(.*)\\.jp[e]?g$"));
        // An address such as /images/57_cat.jpg gives 57. A full URL does not match, as the
        // pattern starts at the path, and a number too large for qint64 clears ok; in both cases
        // the picture is uploaded as a new one.
        const QRegularExpressionMatch match = idInPath.match(serverUrl);
        bool ok = false;
        const qint64 parsed = match.hasMatch() ? match.captured(1).toLongLong(&ok) : -1;
        // An id that another local picture holds stays its own: replacing it on the service
        // would overwrite that picture there.
        if (ok && db->setServerId(localId, parsed))
            serverId = parsed;
    }

    QByteArray links;
    bool has = false;
    if (db->hasImageAttr(localId, ImagesDatabase::linksAttribute, has) && has)
        db->getImageAttr(localId, ImagesDatabase::linksAttribute, links);
    QByteArray geoPos;
    double longitude = 0;
    double latitude = 0;
    // True only if the attribute exists, can be read and parses. Otherwise both fields are sent
    // empty, because 0 and 0 would be a real position.
    const bool positioned = db->hasImageAttr(localId, ImagesDatabase::geoPosAttribute, has) && has
        && db->getImageAttr(localId, ImagesDatabase::geoPosAttribute, geoPos)
        && geoPosFromData(longitude, latitude, geoPos);
    const QByteArray rawData = auxiliaryData(links).toBase64();

    QFile file(db->imagePath(localId));
    if (!file.open(QIODevice::ReadOnly)) {
        // No reply will come for this picture, so the mark is lifted here, and before the signal,
        // so that a slot can ask for the upload again.
        m_uploadsAsked.remove(localId);
        addError(uploadErrorPrefix, QStringLiteral("can't read picture %1: %2")
                                        .arg(localId)
                                        .arg(file.errorString()));
        emit uploadError(localId);
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    // Without a service id the picture is created by a POST; with one, say 57, a PUT to
    // images/57.xml replaces it.
    const bool create = serverId == -1;
    QNetworkRequest request = serviceRequest(serviceUrl(
        create ? QStringLiteral("images.xml")
               : QStringLiteral("images/") + QString::number(serverId) + QStringLiteral(".xml")));
    MultipartFormData form;
    form.addFilePart("image[file]", "image.jpg", "image/jpeg", bytes);
    form.addTextPart("image[raw_data]", rawData);
    // Six significant digits would move a position by some ten metres on the service.
    form.addTextPart("image[latitude]", positioned ? QByteArray::number(latitude, 'g', 15) : QByteArray());
    form.addTextPart("image[longitude]", positioned ? QByteArray::number(longitude, 'g', 15) : QByteArray());
    const QByteArray body = form.build(request);
    qDebug().noquote() << "IMAGE UPLOAD QUERY SIZE:"
                       << request.header(QNetworkRequest::ContentLengthHeader).toLongLong();

    QNetworkAccessManager *manager = ZADEAuth::instance().networkAccessManager();
    QNetworkReply *reply = create ? manager->post(request, body) : manager->put(request, body);
    reply->setProperty(localIdProperty, localId);
    watch(reply);
    connect(reply, &QNetworkReply::finished, this, &ImagesAsyncSynchronizer::onUploadReplyFinished);
    m_pendingUploads.insert(reply);
}

void ImagesAsyncSynchronizer::onUploadReplyFinished()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    // Taken out before it is handled: whatever runs inside the handler sees the true count.
    if (!m_pendingUploads.remove(reply)) {
        reply->deleteLater();
        return;
    }
    // A slot on the signals sent below may delete this object, so each check stands before the
    // next use of a member.
    QPointer<ImagesAsyncSynchronizer> alive(this);
    handleUpload(reply);
    if (!alive)
        return;
    // Comes before the idle test because queued uploads may fail as they start, for example on
    // unreadable files. No further reply would then arrive to end the waits.
    startQueuedUploads();
    if (!alive)
        return;
    quitWaitsWhenIdle(Direction::Upload);
}

void ImagesAsyncSynchronizer::handleUpload(QNetworkReply *reply)
{
    reply->deleteLater();
    bool ok = false;
    const qint64 localId = reply->property(localIdProperty).toLongLong(&ok);
    if (!ok || localId == -1)
        return;
    m_uploadsAsked.remove(localId);

    const QString failure = failureOf(reply);
    if (!failure.isEmpty()) {
        addError(uploadErrorPrefix, failure);
        emit uploadError(localId);
        return;
    }

    QDomDocument doc;
    const QByteArray body = reply->readAll();
    // An answer that is not XML gives a null element, whose children have empty texts, so it is
    // caught by the same test as a missing id or address.
    const QDomElement image = doc.setContent(body) ? doc.firstChildElement(QStringLiteral("image"))
                                                   : QDomElement();
    const QString idText = image.firstChildElement(QStringLiteral("id")).text();
    const QString src = image.firstChildElement(QStringLiteral("src")).text();
    const qint64 serverId = idText.toLongLong(&ok);
    if (image.isNull() || !ok || serverId == -1 || src.isEmpty()) {
        addError(uploadErrorPrefix, QStringLiteral("picture %1: the service's answer names no "
                                                   "picture id and address")
                                        .arg(localId));
        emit uploadError(localId);
        return;
    }

    // The service has the picture by now, so a failed local write is only logged and the upload
    // still ends as a success, with its id and address in the results. If the id can't be written,
    // the address is not tried.
    if (!m_imagesDatabase->setServerId(localId, serverId)
        || !m_imagesDatabase->setServerUrl(localId, src))
        qDebug() << "ImagesAsyncSynchronizer: picture" << localId << "keeps its service fields:"
                 << m_imagesDatabase->lastError();
    m_uploadedServerIds[localId] = serverId;
    m_uploadedServerUrls[localId] = src;
    emit uploadFinished(localId);
}

void ImagesAsyncSynchronizer::startQueuedUploads()
{
    QPointer<ImagesAsyncSynchronizer> alive(this);
    while (alive && m_pendingUploads.size() < maxRequestsInFlight && !m_queuedUploads.isEmpty()) {
        const qint64 next = m_queuedUploads.takeFirst();
        m_uploadsAsked.remove(next);
        uploadImage(next);
    }
}

// ---- downloads ----

void ImagesAsyncSynchronizer::downloadImage(const QString &serverUrl, qint64 serverId)
{
    // A failed download emits no signal: it adds to the error text and gives downloadResult no new
    // entry.
    if (serverUrl.isEmpty() || serverId == -1) {
        addError(downloadErrorPrefix, QStringLiteral("no picture address or id given"));
        return;
    }
    // The mark is the address as given, so one picture under two addresses may be fetched twice;
    // storePicture then keeps a single local copy.
    if (m_downloadsAsked.contains(serverUrl))
        return;
    m_downloadsAsked.insert(serverUrl);
    if (downloadsInFlight() >= maxRequestsInFlight) {
        m_queuedDownloads << QueuedDownload(serverId, serverUrl);
        return;
    }

    QUrl url(serverUrl);
    // Both parts must be missing for a path. An address like //host/a.jpg has a host but no
    // scheme, so it is not joined to the service and is turned down by the scheme test below.
    if (url.host().isEmpty() && url.scheme().isEmpty()) {
        // A path on the service.
        QString path = serverUrl;
        if (path.startsWith(QLatin1Char('/')))
            path.remove(0, 1);
        url = serviceUrl(path);
    }
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // Never a local file or another protocol, whatever a document names.
        m_downloadsAsked.remove(serverUrl);
        addError(downloadErrorPrefix, QStringLiteral("unsupported picture address %1").arg(serverUrl));
        return;
    }

    QNetworkReply *reply = ZADEAuth::instance().networkAccessManager()->get(serviceRequest(url));
    reply->setProperty(serverIdProperty, serverId);
    reply->setProperty(serverUrlProperty, serverUrl);
    watch(reply);
    connect(reply, &QNetworkReply::finished, this, &ImagesAsyncSynchronizer::onDownloadReplyFinished);
    m_pendingDownloads.insert(reply);
}

void ImagesAsyncSynchronizer::onDownloadReplyFinished()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    if (!m_pendingDownloads.remove(reply)) {
        reply->deleteLater();
        return;
    }
    QPointer<ImagesAsyncSynchronizer> alive(this);
    // Both stages of a download end here. A first-stage reply lacks the property, and an invalid
    // QVariant converts to false.
    if (reply->property(rawDataStageProperty).toBool())
        handleRawData(reply);
    else
        handleDownload(reply);
    if (!alive)
        return;
    startQueuedDownloads();
    if (!alive)
        return;
    quitWaitsWhenIdle(Direction::Download);
}

void ImagesAsyncSynchronizer::handleDownload(QNetworkReply *reply)
{
    reply->deleteLater();
    const QString serverUrl = reply->property(serverUrlProperty).toString();
    bool ok = false;
    const qint64 serverId = reply->property(serverIdProperty).toLongLong(&ok);
    if (serverUrl.isEmpty() || !ok || serverId == -1)
        return;
    logHeaders("IMG REPLY HEADERS: ", reply);

    const QString failure = failureOf(reply);
    if (!failure.isEmpty()) {
        m_downloadsAsked.remove(serverUrl);
        addError(downloadErrorPrefix, failure);
        return;
    }

    qint64 localId = -1;
    bool known = false;
    // Taken only while nothing is being prepared, or this picture would finish ahead of those that
    // arrived before it. storePicture repeats the lookup, since one of those may store the same
    // service id in the meantime.
    if (m_preparing.isEmpty() && m_imagesDatabase
        && m_imagesDatabase->findByServerId(serverId, localId, known) && known) {
        // Already stored under another address: one service picture, one local picture.
        finishDownload(serverId, serverUrl, localId);
        return;
    }
    // Decoding, fitting and encoding take longer than the network round itself; done here
    // they would hold back every other reply. The result is stored in arrival order.
    auto *watcher = new PictureWatcher(this);
    // Connected before setFuture, so that work which ends very quickly can't have its signal
    // missed.
    connect(watcher, &PictureWatcher::finished, this, &ImagesAsyncSynchronizer::onPicturePrepared);
    m_preparing.append(Preparing{serverId, serverUrl, watcher});
    watcher->setFuture(
        QtConcurrent::run(&ImagesDatabase::preparePicture, reply->readAll(), QByteArray()));
    requestRawData(serverId, serverUrl);
}

void ImagesAsyncSynchronizer::onPicturePrepared()
{
    // If A, B and C arrive in that order and C is ready first, its call stores nothing. The call
    // for A stores A, and the call for B stores B and then C.
    QPointer<ImagesAsyncSynchronizer> alive(this);
    // A picture prepared early waits for those that arrived before it.
    while (!m_preparing.isEmpty() && m_preparing.first().watcher->isFinished()) {
        // Removed from the list before it is stored: a slot may wait for downloads, and that
        // nested event loop can enter this method again.
        const Preparing done = m_preparing.takeFirst();
        const ImagesDatabase::PreparedPicture prepared = done.watcher->result();
        done.watcher->deleteLater();
        storePicture(done.serverId, done.serverUrl, prepared);
        if (!alive)
            return;
    }
    startQueuedDownloads();
    if (!alive)
        return;
    quitWaitsWhenIdle(Direction::Download);
}

void ImagesAsyncSynchronizer::storePicture(qint64 serverId, const QString &serverUrl,
                                           const ImagesDatabase::PreparedPicture &prepared)
{
    ImagesDatabase *db = m_imagesDatabase;
    if (!db) {
        dropRawData(serverUrl);
        m_downloadsAsked.remove(serverUrl);
        addError(downloadErrorPrefix, serverUrl + QStringLiteral(": the images database is closed"));
        return;
    }
    qint64 localId = -1;
    bool known = false;
    if (db->findByServerId(serverId, localId, known) && known) {
        // Already stored under another address: one service picture, one local picture.
        dropRawData(serverUrl);
        finishDownload(serverId, serverUrl, localId);
        return;
    }
    // The record comes with its service id and URL: one write on this thread per picture.
    if (!db->addDownloadedImage(localId, prepared, serverId, serverUrl)) {
        dropRawData(serverUrl);
        m_downloadsAsked.remove(serverUrl);
        addError(downloadErrorPrefix, serverUrl + QStringLiteral(": ") + db->lastError());
        return;
    }
    const auto request = m_rawData.find(serverUrl);
    if (request == m_rawData.end()) {
        finishDownload(serverId, serverUrl, localId);
        return;
    }
    // The stages may end in either order. If the raw data is still loading, the id noted here lets
    // handleRawData finish the download; if it ended first, the reply is already null and the
    // download finishes here.
    request->localId = localId;
    if (!request->reply)
        finishWithRawData(serverId, serverUrl);
}

void ImagesAsyncSynchronizer::requestRawData(qint64 serverId, const QString &serverUrl)
{
    // The second request keeps the download's place, so the direction stays within its limit
    // and no handler ever waits inside another.
    const QUrl url = serviceUrl(QStringLiteral("images/") + QString::number(serverId)
                                + QStringLiteral(".xml"));
    QNetworkReply *reply = ZADEAuth::instance().networkAccessManager()->get(serviceRequest(url));
    reply->setProperty(rawDataStageProperty, true);
    reply->setProperty(serverIdProperty, serverId);
    reply->setProperty(serverUrlProperty, serverUrl);
    watch(reply);
    connect(reply, &QNetworkReply::finished, this, &ImagesAsyncSynchronizer::onDownloadReplyFinished);
    m_pendingDownloads.insert(reply);
    RawDataRequest request;
    request.reply = reply;
    m_rawData.insert(serverUrl, request);
}

void ImagesAsyncSynchronizer::dropRawData(const QString &serverUrl)
{
    // For an address with no entry, take() gives a default request whose null reply ends the call
    // here.
    const RawDataRequest request = m_rawData.take(serverUrl);
    if (!request.reply)
        return;
    m_pendingDownloads.remove(request.reply);
    // Aborting finishes the reply at once: it must no longer know this object by then.
    request.reply->disconnect(this);
    request.reply->abort();
    request.reply->deleteLater();
}

void ImagesAsyncSynchronizer::finishWithRawData(qint64 serverId, const QString &serverUrl)
{
    // Taken out before the signal, so that the place is free when a slot asks for another picture.
    const RawDataRequest request = m_rawData.take(serverUrl);
    // The picture is stored already; its links are a bonus that may be missing.
    if (request.hasLinks && m_imagesDatabase)
        m_imagesDatabase->setImageAttr(request.localId, ImagesDatabase::linksAttribute,
                                       request.links);
    finishDownload(serverId, serverUrl, request.localId);
}

bool ImagesAsyncSynchronizer::linksFromAuxiliaryData(const QByteArray &rawData, QByteArray &links)
{
    QDomDocument doc;
    // Undoes the outer base64 layer; the inner one around the links follows below. Both links and
    // layers must be present but may be empty, so empty links still return true.
    if (!doc.setContent(QByteArray::fromBase64(rawData.trimmed())))
        return false;
    const QDomElement root = doc.firstChildElement(QStringLiteral("attr-data"));
    const QDomElement linksElement = root.firstChildElement(QStringLiteral("links"));
    if (linksElement.isNull() || root.firstChildElement(QStringLiteral("layers")).isNull())
        return false;
    links = QByteArray::fromBase64(linksElement.text().toLatin1());
    return true;
}

void ImagesAsyncSynchronizer::handleRawData(QNetworkReply *reply)
{
    reply->deleteLater();
    const QString serverUrl = reply->property(serverUrlProperty).toString();
    const qint64 serverId = reply->property(serverIdProperty).toLongLong();
    logHeaders("IMG 2 REPLY HEADERS: ", reply);
    const auto request = m_rawData.find(serverUrl);
    if (request == m_rawData.end() || request->reply != reply)
        return;
    // A null reply marks this stage as over, whatever the answer was; storePicture and
    // downloadsInFlight both rely on it.
    request->reply = nullptr;

    QDomDocument doc;
    // A failed or unreadable answer adds no error: the download goes on to finish without links.
    if (failureOf(reply).isEmpty() && doc.setContent(reply->readAll())) {
        const QDomElement rawData = doc.firstChildElement(QStringLiteral("image"))
                                        .firstChildElement(QStringLiteral("raw-data"));
        request->hasLinks = !rawData.isNull()
            && linksFromAuxiliaryData(rawData.text().toLatin1(), request->links);
    }
    if (request->localId != -1)
        finishWithRawData(serverId, serverUrl);
}

void ImagesAsyncSynchronizer::finishDownload(qint64 serverId, const QString &serverUrl,
                                             qint64 localId)
{
    // Mark and result are settled before the signal, so a slot can read downloadResult or ask for
    // the address again.
    m_downloadsAsked.remove(serverUrl);
    m_downloadedLocalIds[serverUrl] = localId;
    emit downloadFinished(serverId, serverUrl);
}

void ImagesAsyncSynchronizer::startQueuedDownloads()
{
    QPointer<ImagesAsyncSynchronizer> alive(this);
    while (alive && downloadsInFlight() < maxRequestsInFlight && !m_queuedDownloads.isEmpty()) {
        const QueuedDownload next = m_queuedDownloads.takeFirst();
        m_downloadsAsked.remove(next.second);
        downloadImage(next.second, next.first);
    }
}

// ---- waiting and results ----

void ImagesAsyncSynchronizer::quitWaitsWhenIdle(Direction direction)
{
    const bool upload = direction == Direction::Upload;
    const bool idle = upload ? m_pendingUploads.isEmpty() && m_queuedUploads.isEmpty()
                             : downloadsInFlight() == 0 && m_queuedDownloads.isEmpty();
    if (!idle)
        return;
    for (QEventLoop *loop : upload ? m_uploadWaits : m_downloadWaits)
        loop->quit();
}

void ImagesAsyncSynchronizer::wait(Direction direction)
{
    // Queued work is started first. If nothing is in flight even then, no reply is left to end a
    // loop, and entering one would block for good.
    const bool upload = direction == Direction::Upload;
    if (upload) {
        startQueuedUploads();
        if (m_pendingUploads.isEmpty())
            return;
    } else {
        startQueuedDownloads();
        if (downloadsInFlight() == 0)
            return;
    }
    QEventLoop loop;
    QList<QEventLoop *> &waits = upload ? m_uploadWaits : m_downloadWaits;
    waits << &loop;
    QPointer<ImagesAsyncSynchronizer> alive(this);
    // Replies and timers are still served, while the user's input is held back until the loop
    // ends.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Once the object has gone, waits refers to a destroyed member and must not be touched; the
    // loop itself lives on this stack.
    if (alive)
        waits.removeOne(&loop);
}

void ImagesAsyncSynchronizer::waitForUploads()
{
    wait(Direction::Upload);
}

void ImagesAsyncSynchronizer::waitForDownloads()
{
    wait(Direction::Download);
}

bool ImagesAsyncSynchronizer::uploadResult(qint64 localId, qint64 &serverId,
                                           QString &serverUrl) const
{
    // Results outlast the wait and stay until clearResults; a repeated upload replaces its entry.
    // On false the output arguments are left as they were.
    const auto it = m_uploadedServerIds.constFind(localId);
    if (it == m_uploadedServerIds.constEnd())
        return false;
    serverId = it.value();
    serverUrl = m_uploadedServerUrls.value(localId);
    return true;
}

bool ImagesAsyncSynchronizer::downloadResult(const QString &serverUrl, qint64 &localId) const
{
    // Looked up by the address exactly as downloadImage received it, so a path is not found under
    // its full URL.
    const auto it = m_downloadedLocalIds.constFind(serverUrl);
    if (it == m_downloadedLocalIds.constEnd())
        return false;
    localId = it.value();
    return true;
}

void ImagesAsyncSynchronizer::clearResults()
{
    // Only results and error text are dropped. Requests queued or in flight go on and will add new
    // ones.
    m_uploadedServerIds.clear();
    m_uploadedServerUrls.clear();
    m_downloadedLocalIds.clear();
    m_lastError.clear();
}
