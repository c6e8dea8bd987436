#pragma once

#include "qurlinfo.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

class QFtpPI;
class QIODevice;
class QTcpSocket;

// The data side of an FTP client: one passive data connection per transfer, moving file bytes
// between it and the caller's device, counting progress and reading listing lines as entries.
class QFtpDTP final : public QObject
{
    Q_OBJECT
public:
    // Codes of connectState.
    enum ConnectState { CsConnected = 1, CsClosed = 2, CsHostNotFound = 3, CsConnectionRefused = 4 };

    explicit QFtpDTP(QFtpPI *interpreter, QObject *parent = nullptr);
    ~QFtpDTP() override;

    void setDevice(QIODevice *device);
    void setBytesTotal(qint64 total);
    qint64 bytesAvailable() const;
    QByteArray readAll();

    QString errorMessage() const { return m_errorText; }
    bool hasError() const { return !m_errorText.isNull(); }
    void clearError() { m_errorText = QString(); }

    // Opens the passive data connection; drops a previous one and its unread bytes.
    void connectToHost(const QHostAddress &host, quint16 port);
    // A data socket exists and has not yet reported its close.
    bool hasOpenConnection() const;
    // Drops the data connection and the device without reporting a close.
    void abortConnection();
    // The upload has handed all its bytes over and closed its connection.
    bool uploadSentAll() const { return m_uploadSentAll; }
    // Stops an upload without closing its connection.
    void stopWriting()
    {
        m_writeMore = false;
        m_device = nullptr;
    }
    // Writes the next blocks of an upload (after the server's preliminary reply to STOR).
    void writeData();

    // Reads one listing line in the Unix or DOS form. False when the line is no entry. The
    // year-less Unix form is dated relative to now (an invalid now: the current time).
    static bool parseDir(const QByteArray &line, const QString &userName, QUrlInfo *info,
                         const QDateTime &now = QDateTime());

signals:
    void listInfo(const QUrlInfo &info);
    void readyRead();
    void dataTransferProgress(qint64 done, qint64 total);
    void connectState(int state);
    // Bytes moved on the data connection or the connection made: the time limit starts again.
    void activity();

public slots:
    // More bytes of a sequential upload source are ready, or it has ended.
    void dataReadyRead();

private slots:
    void socketConnected();
    void socketReadyRead();
    void socketError(QAbstractSocket::SocketError error);
    void socketConnectionClosed();
    void socketBytesWritten(qint64 bytes);

private:
    void readListing(bool atClose);
    void readIntoDevice();
    void failWrite();
    void dropSocket();
    bool abortRunning() const;

    QFtpPI *m_interpreter;
    QTcpSocket *m_socket = nullptr;
    QString m_errorText;
    qint64 m_bytesDone = 0;
    qint64 m_bytesTotal = 0;
    bool m_writeMore = false;
    bool m_uploadSentAll = false;
    bool m_skipToLineEnd = false;   // the rest of an overlong listing line is still coming
    QPointer<QIODevice> m_device;
    QByteArray m_leftoverBytes;
};
