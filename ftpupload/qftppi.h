#pragma once

#include "qftpdtp.h"

#include <QAbstractSocket>
#include <QObject>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>

// The control side of an FTP client: sends the protocol lines of one command one at a time,
// assembles and classifies the replies, opens passive data connections, runs the abort
// handshake and ends a command that hears nothing for the transfer time-out.
class QFtpPI final : public QObject
{
    Q_OBJECT
public:
    enum State { Begin = 0, Idle = 1, Waiting = 2, Success = 3, Failure = 4 };
    enum AbortState { NoAbort = 0, AbortSent = 1, AbortDrain = 2 };

    // Longest reply line taken; a server that sends more without a line end is dropped.
    static constexpr int maxReplyLineLength = 64 * 1024;

    explicit QFtpPI(QObject *parent = nullptr);
    ~QFtpPI() override;

    void connectToHost(const QString &host, quint16 port);
    bool sendCommands(const QStringList &lines);
    void abort();
    void clearPendingCommands();
    // Closes the control connection from this side (after the server's goodbye).
    void closeConnection() { m_commandSocket.disconnectFromHost(); }
    QString currentCommand() const { return m_currentLine; }
    AbortState abortState() const { return m_abortState; }
    void setUseExtendedPassive(bool use) { m_useExtendedPassive = use; }

    // Milliseconds a command may go without a reply or data bytes (0: the default).
    void setTransferTimeout(int ms);
    int transferTimeout() const { return m_timeoutMs; }

    QFtpDTP &dtp() { return m_dtp; }

signals:
    void connectState(int state);
    void finished(const QString &text);
    void error(int code, const QString &text);
    void rawFtpReply(int code, const QString &text);

private slots:
    void hostFound();
    void connected();
    void connectionClosed();
    void readyRead();
    void socketError(QAbstractSocket::SocketError error);
    void dtpConnectState(int state);
    void timedOut();

private:
    bool processReply();
    bool processSpecialReply(int code);
    bool startPassiveConnection(const QHostAddress &host, quint16 port);
    void startNextCommand();
    void failAndClose(int code, const QString &text);
    void emitError(int code, const QString &text);
    void endAbortedCommand();
    void resetCommand();
    bool commandRunning() const;
    void kickTimer();
    QString peerName() const;

    QTcpSocket m_commandSocket;
    QFtpDTP m_dtp;
    QTimer m_timer;
    int m_timeoutMs;
    QString m_hostName;

    QString m_replyText;
    int m_replyCode[3] = {0, 0, 0};
    bool m_inReply = false;
    State m_state = Begin;
    AbortState m_abortState = NoAbort;
    bool m_abortEndsCommand = false;
    bool m_abortLate = false;   // the upload had sent everything when it was aborted
    quint64 m_commandSerial = 0;   // tells a deferred end from a later command's
    QStringList m_pendingLines;
    QString m_currentLine;
    bool m_waitingForDataConnection = false;
    bool m_replyHeldForDataClose = false;
    bool m_useExtendedPassive = true;
    bool m_closingOnPurpose = false;
    bool m_connectionDropped = false;   // closed here after a failure; its close is no news
};
