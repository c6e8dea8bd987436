#include "octavesession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtDebug>

#include <csignal>
#include <utility>
#include <sys/prctl.h>

namespace {

// Octave goes with its server, even when the server is killed without a chance to end it.
class OctaveChildProcess final : public QProcess
{
public:
    using QProcess::QProcess;

protected:
    void setupChildProcess() override { ::prctl(PR_SET_PDEATHSIG, SIGKILL); }
};

// Startup files are skipped: the only code this Octave runs is what its clients send.
const QStringList octaveArguments = {
    QStringLiteral("--norc"), QStringLiteral("--quiet"), QStringLiteral("--no-history"),
    QStringLiteral("--no-line-editing"),
};

// Run as the first piece of every new Octave; a crash dump would only land in the scratch
// folder.
const QByteArray setupCode = "more off; page_screen_output(false); crash_dumps_octave_core(false);\n";

// A text inside single quotes in Octave.
QByteArray quoted(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('\'', "''");
    return '\'' + bytes + '\'';
}

int findMark(const QByteArray &buffer, const QByteArray &mark, int from)
{
    return buffer.indexOf(mark, qMax(0, from));
}

} // namespace

OctaveSession::OctaveSession(const QString &program, QObject *parent)
    : QObject(parent), m_program(program)
{
    // Random, so that no output of the code run can be taken for the end of it by chance.
    m_mark = "@@lumenhall-octave-" + QByteArray::number(QRandomGenerator::system()->generate64(), 16)
             + QByteArray::number(QRandomGenerator::system()->generate64(), 16) + "@@\n";
}

OctaveSession::~OctaveSession()
{
    stop();
}

QString OctaveSession::resolvedProgram() const
{
    if (m_program.contains(QLatin1Char('/'))) {
        const QFileInfo info(m_program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(m_program);
}

bool OctaveSession::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

qint64 OctaveSession::processId() const
{
    return m_process ? m_process->processId() : 0;
}

QString OctaveSession::scriptPath(int number) const
{
    return m_folder->filePath(QStringLiteral("piece%1.m").arg(number));
}

bool OctaveSession::ensureStarted(QString &error)
{
    if (isRunning())
        return true;
    const QString program = resolvedProgram();
    if (program.isEmpty()) {
        error = QStringLiteral("%1 was not found; install Octave with \"sudo apt-get install octave\"")
                    .arg(m_program);
        return false;
    }
    if (!m_folder) {
        m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath()
                                                   + QStringLiteral("/lumenhall-octave-XXXXXX"));
        // The folder's path goes into a command line that Octave reads up to its end.
        bool plain = m_folder->isValid();
        for (QChar c : m_folder->path())
            plain = plain && c.unicode() >= 0x20;
        if (!plain) {
            m_folder.reset();
            error = QStringLiteral("can't make a scratch folder for Octave in %1").arg(QDir::tempPath());
            return false;
        }
    }
    auto *process = new OctaveChildProcess(this);
    process->setWorkingDirectory(m_folder->path());
    connect(process, &QProcess::readyReadStandardOutput, this, &OctaveSession::onOutput);
    connect(process, &QProcess::readyReadStandardError, this, &OctaveSession::onError);
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &OctaveSession::onFinished);
    process->start(program, octaveArguments);
    if (!process->waitForStarted(30000)) {
        error = QStringLiteral("can't start %1: %2").arg(program, process->errorString());
        process->disconnect(this);
        process->kill();
        delete process;
        return false;
    }
    m_process = process;
    m_out.clear();
    m_err.clear();
    qInfo("Octave started (%s, pid %lld)", qUtf8Printable(program), process->processId());
    Piece setup;
    setup.code = setupCode;
    m_queue.prepend(setup);
    return true;
}

void OctaveSession::run(const QByteArray &code, Callback done)
{
    Piece piece;
    piece.code = code;
    piece.done = std::move(done);
    m_queue.enqueue(std::move(piece));
    writeNext();
}

void OctaveSession::writeNext()
{
    while (!m_busy && !m_queue.isEmpty()) {
        QString error;
        if (!ensureStarted(error)) {
            // Nothing can run: every waiting piece hears why.
            failAll(error);
            return;
        }
        const int number = ++m_scriptNumber;
        QFile script(scriptPath(number));
        if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || script.write(m_queue.head().code) != m_queue.head().code.size() || !script.flush()) {
            const Piece piece = m_queue.dequeue();
            Result result;
            result.error = QStringLiteral("can't write %1: %2").arg(script.fileName(), script.errorString());
            if (piece.done)
                piece.done(result);
            continue;
        }
        script.close();
        // The functions by their built-in names, so that code which made a variable of the
        // same name cannot keep the mark from being written.
        const QByteArray mark = quoted(QString::fromLatin1(m_mark.chopped(1)));
        const QByteArray line =
            "try; builtin('source', " + quoted(script.fileName())
            + "); catch; builtin('fprintf', 2, 'error: %s\\n', builtin('lasterr')); end_try_catch; "
              "builtin('printf', '%s\\n', " + mark + "); builtin('fprintf', 2, '%s\\n', " + mark
            + "); builtin('fflush', 1); builtin('fflush', 2);\n";
        m_busy = true;
        m_outMark = -1;
        m_errMark = -1;
        m_process->write(line);
    }
}

void OctaveSession::onOutput()
{
    if (!m_process)
        return;
    const int before = m_out.size();
    m_out += m_process->readAllStandardOutput();
    if (m_busy && m_outMark < 0)
        m_outMark = findMark(m_out, m_mark, before - m_mark.size());
    checkComplete();
}

void OctaveSession::onError()
{
    if (!m_process)
        return;
    const int before = m_err.size();
    m_err += m_process->readAllStandardError();
    if (m_busy && m_errMark < 0)
        m_errMark = findMark(m_err, m_mark, before - m_mark.size());
    checkComplete();
}

void OctaveSession::checkComplete()
{
    if (!m_busy || m_outMark < 0 || m_errMark < 0)
        return;
    Result result;
    result.ok = true;
    result.out = m_out.left(m_outMark);
    result.err = m_err.left(m_errMark);
    m_out.remove(0, m_outMark + m_mark.size());
    m_err.remove(0, m_errMark + m_mark.size());
    m_outMark = -1;
    m_errMark = -1;
    QFile::remove(scriptPath(m_scriptNumber));
    const Piece piece = m_queue.dequeue();
    m_busy = false;
    if (piece.done)
        piece.done(result);
    writeNext();
}

void OctaveSession::onFinished(int exitCode, QProcess::ExitStatus status)
{
    auto *process = qobject_cast<QProcess *>(sender());
    if (!process || process != m_process)
        return;
    // What is still in the pipes belongs to the piece that ended it.
    m_out += process->readAllStandardOutput();
    m_err += process->readAllStandardError();
    m_process = nullptr;
    process->deleteLater();
    const QString why = status == QProcess::CrashExit
                            ? QStringLiteral("Octave crashed")
                            : QStringLiteral("Octave ended with exit code %1").arg(exitCode);
    qInfo("%s", qUtf8Printable(why));
    emit octaveEnded(why);
    if (!m_busy)
        return;
    m_busy = false;
    QFile::remove(scriptPath(m_scriptNumber));
    const Piece piece = m_queue.dequeue();
    Result result;
    result.out = m_out;
    result.err = m_err;
    result.error = why;
    m_out.clear();
    m_err.clear();
    if (!piece.done) {
        // The setup piece: a new Octave would end the same way, again and again.
        failAll(why);
        return;
    }
    piece.done(result);
    writeNext();
}

void OctaveSession::failAll(const QString &why)
{
    m_busy = false;
    const QQueue<Piece> pieces = std::exchange(m_queue, QQueue<Piece>());
    for (const Piece &piece : pieces) {
        if (piece.done) {
            Result result;
            result.error = why;
            piece.done(result);
        }
    }
}

void OctaveSession::stop(int waitMsecs)
{
    if (QProcess *process = std::exchange(m_process, nullptr)) {
        process->disconnect(this);
        // At the end of its input Octave leaves by itself; one busy with a long computation
        // is ended.
        process->closeWriteChannel();
        if (!process->waitForFinished(waitMsecs)) {
            process->kill();
            process->waitForFinished(5000);
        }
        delete process;
    }
    m_busy = false;
    m_queue.clear();
}
