#pragma once

#include "imagesdatabase.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>

template <typename T>
class QFutureWatcher;

class QEventLoop;
class QNetworkReply;
class QUrl;

// Moves document pictures between an images database and the service's images interface in
// the background: uploads create or replace a picture on the service, downloads store a
// picture named by its service URL. At most six requests are in flight in each direction; the
// caller queues a batch, waits for the direction, then reads the results.
class ImagesAsyncSynchronizer final : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxRequestsInFlight = 6;
    static constexpr qint64 defaultMaxDownloadBytes = qint64(64) * 1024 * 1024;

    explicit ImagesAsyncSynchronizer(ImagesDatabase *imagesDatabase, QObject *parent = nullptr);
    // Replies still in flight are cut loose first, so that none of them reaches this object.
    ~ImagesAsyncSynchronizer() override;

    // A picture already in flight or queued is not asked for twice.
    void uploadImage(qint64 localId);
    void downloadImage(const QString &serverUrl, qint64 serverId);
    // Return once nothing of the direction is in flight or queued (at once when idle).
    void waitForUploads();
    void waitForDownloads();

    bool uploadResult(qint64 localId, qint64 &serverId, QString &serverUrl) const;
    bool downloadResult(const QString &serverUrl, qint64 &localId) const;
    void clearResults();
    QString lastError() const { return m_lastError; }

    // Milliseconds without a byte moving after which a request is given up; the current
    // user's transfer time-out unless set.
    void setTransferTimeout(int ms);
    int transferTimeout() const { return m_transferTimeoutMs; }
    // Largest answer accepted, in bytes; from the setting "imageDownloadLimitMB" of the
    // current user's "config.ini" (64 MiB when absent) unless set.
    void setMaxDownloadBytes(qint64 bytes);
    qint64 maxDownloadBytes() const { return m_maxDownloadBytes; }

    int uploadsInFlight() const { return m_pendingUploads.size(); }
    // Counted by picture: one that is being prepared, stored or completed by its auxiliary
    // data keeps its place until it is done.
    int downloadsInFlight() const;

signals:
    void uploadFinished(qint64 localId);
    void uploadError(qint64 localId);
    void downloadFinished(qint64 serverId, const QString &serverUrl);
    // Kept for listeners of the interface; a failed download shows in lastError only.
    void downloadError(qint64 serverId, const QString &serverUrl);

private slots:
    void onUploadReplyFinished();
    void onDownloadReplyFinished();
    void onPicturePrepared();

private:
    enum class Direction { Upload, Download };
    using QueuedDownload = QPair<qint64, QString>;   // service id, URL as the caller gave it
    using PictureWatcher = QFutureWatcher<ImagesDatabase::PreparedPicture>;
    // A downloaded picture being decoded, fitted and encoded in a worker thread.
    struct Preparing
    {
        qint64 serverId;
        QString serverUrl;
        PictureWatcher *watcher;
    };
    // A downloaded picture's auxiliary-data request, sent while the picture is prepared and
    // stored so that the two waits overlap; the picture is done when both have finished.
    struct RawDataRequest
    {
        QNetworkReply *reply = nullptr;   // null once answered
        QByteArray links;
        bool hasLinks = false;
        qint64 localId = -1;              // set once the picture is stored
    };

    void watch(QNetworkReply *reply);
    void handleUpload(QNetworkReply *reply);
    void handleDownload(QNetworkReply *reply);
    void handleRawData(QNetworkReply *reply);
    void storePicture(qint64 serverId, const QString &serverUrl,
                      const ImagesDatabase::PreparedPicture &prepared);
    void finishDownload(qint64 serverId, const QString &serverUrl, qint64 localId);
    void requestRawData(qint64 serverId, const QString &serverUrl);
    // The picture is stored and its auxiliary data answered: the links go to the picture.
    void finishWithRawData(qint64 serverId, const QString &serverUrl);
    void dropRawData(const QString &serverUrl);
    void startQueuedUploads();
    void startQueuedDownloads();
    void quitWaitsWhenIdle(Direction direction);
    void wait(Direction direction);
    void addError(const char *prefix, const QString &text);
    // Status and reason of a failed reply; empty when it succeeded.
    static QString failureOf(QNetworkReply *reply);
    static QByteArray auxiliaryData(const QByteArray &links);
    static bool linksFromAuxiliaryData(const QByteArray &rawData, QByteArray &links);
    static void logHeaders(const char *prefix, QNetworkReply *reply);

    // Owned by the caller; it may go while a picture is prepared.
    QPointer<ImagesDatabase> m_imagesDatabase;
    QMap<qint64, qint64> m_uploadedServerIds;
    QMap<qint64, QString> m_uploadedServerUrls;
    QMap<QString, qint64> m_downloadedLocalIds;
    // The loops of the callers waiting in each direction (waits may nest).
    QList<QEventLoop *> m_uploadWaits;
    QList<QEventLoop *> m_downloadWaits;
    QSet<QNetworkReply *> m_pendingUploads;
    QSet<QNetworkReply *> m_pendingDownloads;
    // In the order the pictures arrived, which is the order they are stored in.
    QList<Preparing> m_preparing;
    QHash<QString, RawDataRequest> m_rawData;   // by URL, one per picture past its first reply
    // Queued in the order asked for; the sets keep each picture once.
    QList<qint64> m_queuedUploads;
    QSet<qint64> m_uploadsAsked;          // in flight or queued
    QList<QueuedDownload> m_queuedDownloads;
    QSet<QString> m_downloadsAsked;       // in flight or queued, by URL
    int m_transferTimeoutMs;
    qint64 m_maxDownloadBytes;
    QString m_lastError;
};
