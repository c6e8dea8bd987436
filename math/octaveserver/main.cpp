// lumenhall-octave-server: the Octave server of the math documents, in front of Debian's
// octave-cli. The program starts it on demand; it can also be started by hand.

#include "octaveserver.h"
#include "octavesession.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // Nothing more can be done in a signal handler; a full pipe already holds the news.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// SIGTERM, SIGINT and SIGHUP end the event loop, so that Octave is ended on the way out.
bool quitOnSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return false;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        if (::sigaction(signal, &action, nullptr) != 0)
            return false;
    }
    return true;
}

int fail(const QString &text)
{
    std::fprintf(stderr, "lumenhall-octave-server: %s\n", qUtf8Printable(text));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumenhall-octave-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The Octave server of Lumenhall's math documents. It listens on a loopback address only, "
        "serves only processes of the user who started it and prints the port it listens on as "
        "its first line."));
    parser.addHelpOption();
    const QCommandLineOption address(QStringLiteral("address"),
                                     QStringLiteral("Loopback address to listen on (127.0.0.1)."),
                                     QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port to listen on; 0 lets the system choose (12521)."),
                                  QStringLiteral("port"), QStringLiteral("12521"));
    const QCommandLineOption octave(QStringLiteral("octave"),
                                    QStringLiteral("The Octave program to run (octave-cli)."),
                                    QStringLiteral("program"), QStringLiteral("octave-cli"));
    const QCommandLineOption parent(QStringLiteral("parent-pid"),
                                    QStringLiteral("End when the process of that id ends."),
                                    QStringLiteral("pid"));
    parser.addOptions({address, port, octave, parent});
    parser.process(application);

    if (parser.isSet(parent)) {
        // The program that started this server may end without a chance to end it.
        const qint64 parentPid = parser.value(parent).toLongLong();
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parentPid)
            return fail(QStringLiteral("the process %1 that started it is gone").arg(parentPid));
    }
    const QHostAddress host(parser.value(address));
    bool portOk = false;
    const uint portNumber = parser.value(port).toUInt(&portOk);
    if (host.isNull())
        return fail(QStringLiteral("\"%1\" is not an address").arg(parser.value(address)));
    if (!portOk || portNumber > 65535)
        return fail(QStringLiteral("\"%1\" is not a port").arg(parser.value(port)));
    if (!quitOnSignals())
        return fail(QStringLiteral("can't handle signals"));

    OctaveSession session(parser.value(octave));
    if (session.resolvedProgram().isEmpty())
        return fail(QStringLiteral("%1 was not found; install Octave with \"sudo apt-get install octave\"")
                        .arg(parser.value(octave)));
    OctaveServer server(&session);
    if (!host.isLoopback())
        return fail(QStringLiteral("%1 is not a loopback address: the server runs the code it is "
                                   "sent, so it listens on loopback only")
                        .arg(host.toString()));

    // Listening only once Octave answers, so that whoever waits for the port line knows that
    // the server works, or reads on standard error why it does not.
    int result = -1;
    session.run("1;\n", [&](const OctaveSession::Result &ready) {
        if (!ready.ok) {
            result = fail(QStringLiteral("Octave does not run: %1%2")
                              .arg(ready.error, ready.err.isEmpty()
                                                    ? QString()
                                                    : QStringLiteral(" (") + QString::fromUtf8(ready.err.trimmed()) + ')'));
            QCoreApplication::exit(result);
            return;
        }
        if (!server.listen(host, quint16(portNumber))) {
            result = fail(server.lastError());
            QCoreApplication::exit(result);
            return;
        }
        std::printf("%u\n", server.port());
        std::fflush(stdout);
        qInfo("listening on %s port %u", qUtf8Printable(host.toString()), server.port());
    });
    if (result != -1)
        return result;
    const int code = application.exec();
    session.stop();
    return code;
}
