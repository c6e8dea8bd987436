#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QQueue>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// One octave-cli behind pipes, which runs pieces of Octave code one after another in its base
// workspace, so variables live as long as it does. Each piece is written to a script file and
// sourced inside try/catch: any text, even one that does not parse, comes back as output and
// errors, and Octave keeps running. A piece is complete when a mark of this session's own
// appears on both streams. Should Octave end anyway, the next piece starts a new one.
class OctaveSession final : public QObject
{
    Q_OBJECT
public:
    struct Result
    {
        bool ok = false;    // false: Octave ended or could not start; `error` says why
        QByteArray out;     // what the piece wrote to standard output
        QByteArray err;     // ... and to standard error
        QString error;
    };
    using Callback = std::function<void(const Result &result)>;

    // The program is looked for on PATH unless it is a path.
    explicit OctaveSession(const QString &program = QStringLiteral("octave-cli"),
                           QObject *parent = nullptr);
    // Ends Octave: end of input first, which it answers by leaving, then by force.
    ~OctaveSession() override;

    // The program as found; empty when it is not there.
    QString resolvedProgram() const;

    // Queues the code; the callback runs once, when its output is complete.
    void run(const QByteArray &code, Callback done);
    // Ends a running Octave, waiting up to the time given for it to leave on its own; what
    // was queued is dropped unanswered.
    void stop(int waitMsecs = 3000);

    bool isRunning() const;
    qint64 processId() const;

signals:
    // Octave ended while it was expected to run (it was told "exit", or it crashed).
    void octaveEnded(const QString &why);

private:
    struct Piece
    {
        QByteArray code;
        Callback done;
    };

    bool ensureStarted(QString &error);
    void writeNext();
    void onOutput();
    void onError();
    void checkComplete();
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void failAll(const QString &why);
    QString scriptPath(int number) const;

    QString m_program;
    std::unique_ptr<QTemporaryDir> m_folder;
    QProcess *m_process = nullptr;
    QByteArray m_mark;
    QQueue<Piece> m_queue;
    bool m_busy = false;   // the head of the queue was written and is running
    int m_scriptNumber = 0;
    QByteArray m_out;
    QByteArray m_err;
    int m_outMark = -1;
    int m_errMark = -1;
};
