#pragma once

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QStringList>

class QProcess;
class QTimer;

// Starts the Octave server that ships beside the program when a math editor finds nothing
// listening at a loopback address, tells when it listens, and ends every server it started
// when the program ends. An address that is not loopback is never started, only connected to.
// GUI thread only.
class OctaveServerLauncher final : public QObject
{
    Q_OBJECT
public:
    // How long a server may take to listen: Octave's start takes a few seconds.
    static constexpr int readyMsecs = 60000;

    // The process-wide launcher, created on first use; the program's end ends its servers.
    static OctaveServerLauncher *instance();
    // What the program's end does: the process-wide launcher goes, with every server it
    // started. A later instance() makes a new one.
    static void endProcessWide();
    // "lumenhall-octave-server" beside the program.
    static QString defaultProgram();

    explicit OctaveServerLauncher(QObject *parent = nullptr);
    ~OctaveServerLauncher() override;   // ends its servers

    // The server program and arguments put before the address (tests point it elsewhere).
    void setProgram(const QString &program, const QStringList &extraArguments = QStringList());
    QString program() const { return m_program; }

    // Starts a server for the address unless one started here runs or starts for it already;
    // `ready` or `failed` for that address follows from the event loop either way. False (with
    // lastError) for an address that is not loopback.
    bool start(const QHostAddress &address, quint16 port);
    // A server started here listens at the address.
    bool isListening(const QHostAddress &address, quint16 port) const;
    // Its process id; 0 when none runs.
    qint64 processId(const QHostAddress &address, quint16 port) const;
    // Ends every server started here, each given a few seconds to end its Octave.
    void stopAll();
    QString lastError() const { return m_lastError; }

signals:
    void ready(const QHostAddress &address, quint16 port);
    void failed(const QHostAddress &address, quint16 port, const QString &message);

private:
    struct Server
    {
        QHostAddress address;
        quint16 port = 0;
        QProcess *process = nullptr;
        QTimer *timer = nullptr;
        QByteArray out;
        QByteArray err;
        bool listening = false;
    };

    static QString key(const QHostAddress &address, quint16 port);
    void onOutput(Server *server);
    void onErrorOutput(Server *server);
    void onFinished(Server *server, int exitCode);
    void onStartFailed(Server *server);
    void onTimeout(Server *server);
    void fail(Server *server, const QString &message);
    void remove(Server *server);
    void stop(Server *server);

    QString m_program;
    QStringList m_extraArguments;
    QHash<QString, Server *> m_servers;
    QString m_lastError;
};
