#pragma once

#include "qurlinfo.h"

#include <QObject>
#include <QString>

#include <memory>

class QIODevice;
struct QFtpPrivate;

// An asynchronous FTP client. Every command returns its identifier at once and runs later, one
// after the other in the order given; signals tell when each starts and finishes. All data
// connections are passive. A command that hears nothing for the transfer time-out fails.
// A handler that is done with the client deletes it with deleteLater().
class QFtp final : public QObject
{
    Q_OBJECT
public:
    enum State { Unconnected = 0, HostLookup = 1, Connecting = 2, Connected = 3, LoggedIn = 4,
                 Closing = 5 };
    Q_ENUM(State)
    enum Error { NoError = 0, UnknownError = 1, HostNotFound = 2, ConnectionRefused = 3,
                 NotConnected = 4 };
    Q_ENUM(Error)
    enum TransferType { Binary = 0, Ascii = 1 };
    Q_ENUM(TransferType)
    enum Command { None = 0, ConnectToHost = 3, Login = 4, Close = 5, List = 6, Cd = 7, Get = 8,
                   Put = 9, Mkdir = 11 };
    Q_ENUM(Command)

    explicit QFtp(QObject *parent = nullptr);
    ~QFtp() override;

    // Milliseconds a command may go without a reply or data bytes; 0 or less: 120 s.
    void setTransferTimeout(int ms);
    int transferTimeout() const;

    int connectToHost(const QString &host, quint16 port = 21);
    int login(const QString &user = QString(), const QString &password = QString());
    int close();
    int list(const QString &dir = QString());
    int cd(const QString &dir);
    int get(const QString &file, QIODevice *device = nullptr, TransferType type = Binary);
    int put(QIODevice *device, const QString &file, TransferType type = Binary);
    int mkdir(const QString &dir);

    qint64 bytesAvailable() const;
    QByteArray readAll();

    Command currentCommand() const;
    State state() const;
    Error error() const;
    QString errorString() const;
    // The code of the server's last reply to the running or last command (530 for a refused
    // log-in); 0 before any.
    int lastReplyCode() const;

public slots:
    void abort();

signals:
    void stateChanged(int state);
    void listInfo(const QUrlInfo &info);
    void readyRead();
    void dataTransferProgress(qint64 done, qint64 total);
    void rawCommandReply(int code, const QString &text);
    void commandStarted(int id);
    void commandFinished(int id, bool error);
    void done(bool error);

private slots:
    void _q_startNextCommand();
    void _q_piConnectState(int state);
    void _q_piFinished(const QString &text);
    void _q_piError(int code, const QString &text);
    void _q_piFtpReply(int code, const QString &text);

private:
    int addCommand(Command kind, const QStringList &lines, QIODevice *device = nullptr);
    void finishRunningCommand();
    void failRunningCommand(int code, const QString &text);

    std::unique_ptr<QFtpPrivate> d;
};
