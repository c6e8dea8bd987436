#include "replywaiter.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

ReplyWaiter::Result ReplyWaiter::wait(QNetworkReply *reply, int timeoutMs)
{
    if (!reply)
        return Destroyed;
    QPointer<QNetworkReply> guard(reply);
    if (reply->isFinished())
        return Finished;

    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(timeoutMs > 0 ? timeoutMs : defaultTimeoutMs);
    bool timedOut = false;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QObject::destroyed, &loop, &QEventLoop::quit);
    // Progress either way restarts the clock: a slow but moving transfer is not cut off.
    QObject::connect(reply, &QNetworkReply::downloadProgress, &idle, qOverload<>(&QTimer::start));
    QObject::connect(reply, &QNetworkReply::uploadProgress, &idle, qOverload<>(&QTimer::start));
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    idle.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (!guard)
        return Destroyed;
    if (timedOut && !guard->isFinished()) {
        guard->disconnect(&loop);
        guard->abort();
        return TimedOut;
    }
    return Finished;
}

QString ReplyWaiter::timeoutText(int timeoutMs)
{
    const int ms = timeoutMs > 0 ? timeoutMs : defaultTimeoutMs;
    return QStringLiteral("no data transferred for %1 s, transfer timed out")
        .arg(QString::number(ms / 1000.0, 'g', 3));
}
