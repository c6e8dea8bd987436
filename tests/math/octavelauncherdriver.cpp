// A stand-in for the program in the launcher's tests: starts the Octave server given for the
// loopback port given, prints the server's pid once it listens, and returns from main when
// its standard input ends, as the program does when its last window closes.
//
//     octavelauncherdriver <server program> <port>

#include "octaveserverlauncher.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: octavelauncherdriver <server program> <port>\n");
        return 2;
    }
    const QHostAddress address(QHostAddress::LocalHost);
    const quint16 port = quint16(QByteArray(argv[2]).toUInt());
    OctaveServerLauncher *launcher = OctaveServerLauncher::instance();
    launcher->setProgram(QString::fromLocal8Bit(argv[1]));
    QObject::connect(launcher, &OctaveServerLauncher::ready, &application, [&] {
        std::printf("%lld\n", launcher->processId(address, port));
        std::fflush(stdout);
    });
    QObject::connect(launcher, &OctaveServerLauncher::failed, &application,
                     [](const QHostAddress &, quint16, const QString &message) {
                         std::fprintf(stderr, "%s\n", qUtf8Printable(message));
                         QCoreApplication::exit(3);
                     });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&input] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    if (!launcher->start(address, port)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(launcher->lastError()));
        return 3;
    }
    // The launcher ends its servers as the application object goes, after this returns.
    return application.exec();
}
