#pragma once

#include "basedocumentdescr.h"
#include "graphicdata.h"

#include <QNetworkAccessManager>

// The network access of one meteo server. Its capture requests (statistics, a sensor's or a
// device's import description) are fetched here and turned into a table or a new sensor
// document; the request then goes on to the server's "go back" page instead. A request for
// the server's log-in page asks for the log-in dialog.
class MeteoServerNetworkManager final : public QNetworkAccessManager
{
    Q_OBJECT
public:
    // The largest capture reply read; a larger one is dropped.
    static constexpr qint64 maxCaptureBytes = 16 * 1024 * 1024;

    explicit MeteoServerNetworkManager(QObject *parent = nullptr);

    // The capture fetches give up after this long without progress.
    void setTransferTimeout(int ms) { m_timeoutMs = ms; }
    int transferTimeout() const { return m_timeoutMs; }

    // A "sensor" or "device" import reply read into a new sensor document's descriptor and
    // its cleaned description; false when the body is no such XML.
    static bool readSensorReply(const QByteArray &body, const QString &element,
                                const QString &requestHostKey, BaseDocumentDescr &descr,
                                QByteArray &html);

signals:
    void graphicGenerated(GraphicData data);
    void sensorSaveRequest(BaseDocumentDescr descr, QByteArray staticHtmlDescr);
    void loginRequested(QString host);

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;

private:
    // The body of a GET of the request, or a null array when it failed or timed out.
    QByteArray fetch(const QNetworkRequest &request);

    int m_timeoutMs;
};
