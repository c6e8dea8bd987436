#pragma once

#include "serialportdriver.h"

#include <QByteArray>
#include <QMutex>
#include <QThread>
#include <atomic>

class QTimer;

// The reader thread of an open serial port. Each pass sleeps in poll() until the port has bytes
// or room for pending output, or until write() or stop() wake it; what arrives is collected and
// handed to the owner's thread at most 100 ms after the first byte of a batch.
class CommReader : public QThread
{
    Q_OBJECT
public:
    static constexpr int flushWindowMs = 100;

    CommReader(int port, QObject *parent = nullptr);
    ~CommReader() override;

    // Appends bytes for the port; the reader writes them at once. Any thread.
    void write(const QByteArray &bytes);
    // Asks the loop to end after its current pass, and wakes it.
    void stop();
    // The system thread of a running reader (for measuring what it costs); null otherwise.
    Qt::HANDLE threadHandle() const { return m_threadHandle.load(); }

public slots:
    void flush();

signals:
    void newData(const QByteArray &rData);
    void readError();
    void writeError();

protected:
    void run() override;

private:
    int pollTimeout() const;
    bool writePending(QByteArray &pending);

    QTimer *m_flushTimer = nullptr;
    QMutex m_mutex;
    int m_port;
    QByteArray m_readBuffer;
    QByteArray m_writeBuffer;
    PollWaker m_waker;
    std::atomic<Qt::HANDLE> m_threadHandle{nullptr};
};
