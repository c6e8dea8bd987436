#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>

// Cuts one object off from input, paint, geometry and window events while blocking is on;
// every other event (timers, custom events, child events) still reaches it.
class BlockAllEventsFilter : public QObject
{
    Q_OBJECT
public:
    explicit BlockAllEventsFilter(QObject *target, bool blocking = true, QObject *parent = nullptr);

    bool isBlocking() const { return m_blocking; }
    void setBlocking(bool on) { m_blocking = on; }
    QObject *target() const { return m_target; }

    // Whether events of this type are swallowed while blocking.
    static bool blocksType(QEvent::Type type);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_blocking;
    QPointer<QObject> m_target;
};
