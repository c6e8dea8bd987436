#pragma once

#include "realdevice.h"

#include <QTimer>
#include <functional>

// A device without a link: it records what it sends and takes replies from the test, either
// at once or, for calls that wait, from the event loop.
class ScriptedDevice : public RealDevice
{
    Q_OBJECT
public:
    using RealDevice::RealDevice;

    bool sendMessage(const Message &m) override
    {
        sent.append(m);
        if (answer)
            answer(m);
        return true;
    }
    void inject(const Message &m) { onNewMessage(m); }
    // Delivers the message from the event loop, as a link does.
    void injectLater(const Message &m, int ms = 0)
    {
        QTimer::singleShot(ms, this, [this, m] { onNewMessage(m); });
    }
    QList<Message> sentTitled(const QByteArray &title) const
    {
        QList<Message> out;
        for (const auto &m : sent) {
            if (m.title == title)
                out.append(m);
        }
        return out;
    }

    QList<Message> sent;
    std::function<void(const Message &)> answer;
    int syncFailures = 0;

protected slots:
    void handleSyncFailed() override { ++syncFailures; }
};
