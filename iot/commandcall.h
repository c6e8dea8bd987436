#pragma once

#include <QByteArrayList>
#include <QObject>
#include <QTimer>

class Message;
class RealDevice;

// One request to a device and the wait for its answer. The device gives the call its id, sends
// it and routes the replies, its disconnection, reset and destruction to it; a caller either
// drops the call or waits for it and reads the results.
class CommandCall : public QObject
{
    Q_OBJECT
public:
    explicit CommandCall(const QByteArray &func, QObject *parent = nullptr);

    // Set-up; ignored while the call runs.
    CommandCall *setArgs(const QByteArrayList &args);
    CommandCall *setTimeout(int ms);
    CommandCall *setUseCallMsg(bool use);
    CommandCall *setRecallOnDevReset(bool recall);

    // Only the device runs a call.
    void run(RealDevice *device, const QByteArray &callId);
    // Marks the call started on a device that cannot take it and ends it with the text.
    void failAtOnce(RealDevice *device, const QByteArray &callId, const QByteArray &error);

    // Processes events until the call is done; true exactly when the device answered "ok".
    // False at once for a call that never ran, and when the call is destroyed during the wait.
    bool wait();

    bool isRunning() const { return m_state == Running; }
    bool isDone() const { return m_state == Done; }
    bool isOk() const { return m_ok; }
    QByteArrayList returnValue() const { return m_returnValue; }
    QByteArray callId() const { return m_callId; }
    QByteArray func() const { return m_func; }
    QByteArrayList args() const { return m_args; }
    int timeout() const { return m_timer.interval(); }

    void onOkMsg(const QByteArrayList &results);
    void onErrMsg(const QByteArrayList &errors);

    static const QByteArray timeoutError;        // "timeout"
    static const QByteArray disconnectedError;   // "device disconnected"
    static const QByteArray resetError;          // "device was reset"

signals:
    void done();

public slots:
    void onDeviceDisconnected();
    void onDeviceDestroyed();
    void onDeviceReset();
    void onTimeout();

private:
    enum State { NotStarted = 0, Running = 1, Done = 2 };

    void finish(bool ok, const QByteArrayList &values);
    void send();

    QByteArrayList m_returnValue;
    bool m_ok = false;
    int m_state = NotStarted;
    RealDevice *m_device = nullptr;
    QTimer m_timer;
    QByteArray m_func;
    QByteArrayList m_args;
    bool m_useCallMsg = true;
    bool m_recallOnDevReset = false;
    QByteArray m_callId;
};
