#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>
#include <QUrl>

class MultipartFormData;
class QObject;

// One request of the server storages to the service's XML interface: built from the current
// host and a relative path, prepared by ZADEAuth (bearer token, client header), sent through
// its network access manager and awaited in a nested event loop without user input, with the
// transfer time-out. The caller gets the whole outcome back; the reply itself is gone by then.
class ServiceRequest
{
public:
    struct Reply
    {
        bool ok = false;          // transport and HTTP success
        bool ownerGone = false;   // the asking object was destroyed during the wait
        int status = 0;           // HTTP status; 0 when no answer came
        QString errorString;      // why it failed (transport, HTTP, time-out, redirect)
        QByteArray body;          // also kept for failed requests
        QList<QPair<QByteArray, QByteArray>> headers;   // of the answer, as received
    };

    // The host of the current account with the relative path appended as text.
    static QUrl url(const QString &relativePath);

    static Reply get(const QString &relativePath, QObject *owner);
    // The GETs of several paths, sent at once (the network access manager runs them side by
    // side) and answered in the order of the paths. When the owner goes during the wait, every
    // answer says so.
    static QList<Reply> getAll(const QStringList &relativePaths, QObject *owner);
    // A GET sent now and awaited later with finish (which deletes the reply): for answers
    // read ahead of their use. finish of a reply gone meanwhile answers "cancelled".
    static QNetworkReply *startGet(const QString &relativePath);
    static Reply finish(QNetworkReply *reply, QObject *owner);
    // Stops a reply nobody will read and deletes it. Replies are deleted at once, never later:
    // the requests are awaited inside a synchronisation that runs from one turn of the event
    // loop, so a later deletion would wait for the whole run to end, and every turn in between
    // would walk all the deletions waiting (a run of 10,000 documents slowed down fourfold).
    // Not to be called from a slot of the reply's own signals.
    static void discard(QNetworkReply *reply);
    static Reply getUrl(const QUrl &url, QObject *owner);
    static Reply head(const QString &relativePath, QObject *owner);
    static Reply post(const QString &relativePath, const MultipartFormData &form, QObject *owner);
    static Reply put(const QString &relativePath, const MultipartFormData &form, QObject *owner);
    // The service deletes an item on a POST of the form "_method=delete" to its URL.
    static Reply postDeleteForm(const QString &relativePath, QObject *owner);

private:
    static QNetworkReply *start(QNetworkAccessManager::Operation operation, const QUrl &url,
                                const MultipartFormData *form, const QByteArray &contentType,
                                const QByteArray &body);
    static Reply send(QNetworkAccessManager::Operation operation, const QUrl &url,
                      const MultipartFormData *form, const QByteArray &contentType,
                      const QByteArray &body, QObject *owner);
};
