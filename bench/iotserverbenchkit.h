#pragma once

// What the IoT server benchmarks share: the best of a few runs, a wait that lets events run,
// and a message handler that keeps the call log's debug lines off the terminal.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace IotServerBench {

constexpr int repeats = 5;

inline double best(const std::function<double()> &run)
{
    double fastest = 1e300;
    for (int i = 0; i < repeats; ++i)
        fastest = std::min(fastest, run());
    return fastest;
}

inline bool waitFor(const std::function<bool()> &condition, int ms = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return condition();
}

// The call log goes to debug output; the run measures the link, not the terminal.
inline void dropDebug(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace IotServerBench
