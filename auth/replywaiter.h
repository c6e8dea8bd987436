#pragma once

#include <QString>

class QNetworkReply;

// Waits for one network reply in a nested event loop that excludes user input. The wait ends
// when the reply finishes, when it is destroyed, or when no byte has moved for the transfer
// time-out; a timed-out reply is aborted. Repaints, timers and other replies go on meanwhile,
// so callers must expect to be re-entered and must check their own survival afterwards.
class ReplyWaiter
{
public:
    enum Result { Finished, TimedOut, Destroyed };

    static constexpr int defaultTimeoutMs = 120 * 1000;

    static Result wait(QNetworkReply *reply, int timeoutMs);
    // The error text of a timed-out transfer.
    static QString timeoutText(int timeoutMs);
};
