/*
 * Prepares requests with ZADEAuth, sends them and turns each outcome into a Reply value. Single
 * requests go through send, which is start followed directly by finish; getAll and startGet
 * separate the two, so that transfers run before anyone waits for them. finish takes over the
 * reply and deletes it unless the wait found it already destroyed. The owner is just watched
 * through a QPointer, because the nested event loop may destroy it during a wait.
 */
#include "servicerequest.h"

#include "multipartformdata.h"
#include "replywaiter.h"
#include "zadeauth.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrlQuery>

#include <memory>

QUrl ServiceRequest::url(const QString &relativePath)
{
    // No separator is inserted, so the slash between host and path has to come from one of them.
    return QUrl(ZADEAuth::instance().host() + relativePath);
}

ServiceRequest::Reply ServiceRequest::get(const QString &relativePath, QObject *owner)
{
    return send(QNetworkAccessManager::GetOperation, url(relativePath), nullptr, {}, {}, owner);
}

ServiceRequest::Reply ServiceRequest::getUrl(const QUrl &url, QObject *owner)
{
    // The URL is used as given, without the current host, but start still passes it through
    // prepareRequest like any other.
    return send(QNetworkAccessManager::GetOperation, url, nullptr, {}, {}, owner);
}

ServiceRequest::Reply ServiceRequest::head(const QString &relativePath, QObject *owner)
{
    return send(QNetworkAccessManager::HeadOperation, url(relativePath), nullptr, {}, {}, owner);
}

ServiceRequest::Reply ServiceRequest::post(const QString &relativePath,
                                           const MultipartFormData &form, QObject *owner)
{
    return send(QNetworkAccessManager::PostOperation, url(relativePath), &form, {}, {}, owner);
}

ServiceRequest::Reply ServiceRequest::put(const QString &relativePath,
                                          const MultipartFormData &form, QObject *owner)
{
    return send(QNetworkAccessManager::PutOperation, url(relativePath), &form, {}, {}, owner);
}

ServiceRequest::Reply ServiceRequest::postDeleteForm(const QString &relativePath, QObject *owner)
{
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("_method"), QStringLiteral("delete"));
    // The form pointer is null, so start sends this encoded body under the content type given
    // here.
    return send(QNetworkAccessManager::PostOperation, url(relativePath), nullptr,
                QByteArrayLiteral("application/x-www-form-urlencoded"),
                form.toString(QUrl::FullyEncoded).toUtf8(), owner);
}

QList<ServiceRequest::Reply> ServiceRequest::getAll(const QStringList &relativePaths,
                                                    QObject *owner)
{
    // The manager may delete its replies during a wait.
    QList<QPointer<QNetworkReply>> replies;
    // Every transfer is started before the first wait below.
    for (const QString &path : relativePaths)
        replies << start(QNetworkAccessManager::GetOperation, url(path), nullptr, {}, {});
    // A null owner means that nobody is watched. The guard alone could not tell this from a
    // destroyed owner, so the tests check both pointers.
    QPointer<QObject> guard(owner);
    QList<Reply> results;
    for (const QPointer<QNetworkReply> &reply : qAsConst(replies)) {
        if (owner && !guard) {
            // The owner went while an earlier answer was awaited: the rest is dropped unread.
            Reply gone;
            gone.ownerGone = true;
            gone.errorString = QStringLiteral("the request was abandoned");
            results << gone;
            discard(reply);
            continue;
        }
        // A reply deleted meanwhile arrives here as null. Each path adds exactly one result, so
        // results.at(2) belongs to the third path even when earlier ones failed.
        results << finish(reply.data(), owner);
    }
    return results;
}

void ServiceRequest::discard(QNetworkReply *reply)
{
    if (!reply)
        return;
    // Ends a transfer that is still running. Slots connected to the reply may run during this
    // call, before the delete.
    reply->abort();
    delete reply;
}

QNetworkReply *ServiceRequest::startGet(const QString &relativePath)
{
    return start(QNetworkAccessManager::GetOperation, url(relativePath), nullptr, {}, {});
}

QNetworkReply *ServiceRequest::start(QNetworkAccessManager::Operation operation, const QUrl &url,
                                     const MultipartFormData *form,
                                     const QByteArray &contentType, const QByteArray &body)
{
    ZADEAuth &auth = ZADEAuth::instance();
    QNetworkRequest request = auth.prepareRequest(url);
    // A redirect would carry the request, token included, to wherever the answer points.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QByteArray payload = body;
    // A form takes precedence: contentType and the given body count just when there is none. build
    // gets the request itself, so it has to run before the request is sent.
    if (form)
        payload = form->build(request);
    else if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);

    QNetworkAccessManager *manager = auth.networkAccessManager();
    switch (operation) {
    case QNetworkAccessManager::HeadOperation: return manager->head(request);
    case QNetworkAccessManager::PostOperation: return manager->post(request, payload);
    case QNetworkAccessManager::PutOperation: return manager->put(request, payload);
    // Any operation other than HEAD, POST and PUT goes out as a GET. GET and HEAD leave the
    // payload unused.
    default: return manager->get(request);
    }
}

ServiceRequest::Reply ServiceRequest::send(QNetworkAccessManager::Operation operation,
                                           const QUrl &url, const MultipartFormData *form,
                                           const QByteArray &contentType, const QByteArray &body,
                                           QObject *owner)
{
    return finish(start(operation, url, form, contentType, body), owner);
}

ServiceRequest::Reply ServiceRequest::finish(QNetworkReply *reply, QObject *owner)
{
    const int timeoutMs = ZADEAuth::instance().transferTimeout();
    QPointer<QObject> guard(owner);
    const ReplyWaiter::Result waited = ReplyWaiter::wait(reply, timeoutMs);

    Reply result;
    // Tested before the outcome of the wait, so a vanished owner is reported even when the answer
    // arrived in full or the reply was destroyed too.
    if (owner && !guard) {
        // Whoever asked is gone; nothing of theirs may be touched any more.
        result.ownerGone = true;
        result.errorString = QStringLiteral("the request was abandoned");
        // After Destroyed the pointer dangles and must not be touched, not even to delete it.
        if (waited != ReplyWaiter::Destroyed)
            discard(reply);
        return result;
    }
    if (waited == ReplyWaiter::Destroyed) {
        result.errorString = QStringLiteral("the request was cancelled");
        return result;
    }
    // From here on each return deletes the reply at once, so whatever the caller needs is copied
    // into result first. This must stay below the Destroyed check, or the reply would be deleted
    // twice.
    const std::unique_ptr<QNetworkReply> done(reply);
    // Without an answer the attribute is an invalid QVariant, which toInt turns into 0.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (waited == ReplyWaiter::TimedOut) {
        result.errorString = ReplyWaiter::timeoutText(timeoutMs);
        return result;
    }
    // Read before the error test, so that a 404, which Qt reports as an error, still gives the
    // caller its status, body and headers.
    result.body = reply->readAll();
    result.headers = reply->rawHeaderPairs();
    if (reply->error() != QNetworkReply::NoError) {
        result.errorString = reply->errorString();
        return result;
    }
    // With the manual redirect policy Qt reports a redirect as a success, so a 302 would otherwise
    // come back as ok.
    if (result.status >= 300 && result.status < 400) {
        result.errorString = QStringLiteral("the service answered with a redirect (HTTP %1), "
                                            "which is not followed")
                                 .arg(result.status);
        return result;
    }
    result.ok = true;
    return result;
}
