#pragma once

#include <QtGlobal>

class QEvent;
class QObject;

// Qt's HTTP client writes a request's header and its body in two writes and leaves Nagle's
// algorithm on, so every body waits for the peer's delayed acknowledgement (some 40 ms on an
// ordinary server) and an upload of many small requests runs at the pace of that timer. Qt
// offers no hook on the client's sockets, but it delivers the network thread's events through
// the application's notify(): at a socket's first notifier event, in the socket's own thread,
// this switches TCP_NODELAY on.
class LowDelaySockets
{
public:
    // Called for every event; cheap for all but a socket's first notifier event.
    static void prepare(QObject *receiver, QEvent *event);
};

// The program's application object (and that of tests that go through the network as the
// program does): Application is QCoreApplication, QGuiApplication or QApplication.
template <class Application>
class LowDelayApplication final : public Application
{
public:
    LowDelayApplication(int &argc, char **argv) : Application(argc, argv) {}

    bool notify(QObject *receiver, QEvent *event) override
    {
        LowDelaySockets::prepare(receiver, event);
        return Application::notify(receiver, event);
    }
};
