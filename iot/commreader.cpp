/*
 * Moves bytes between a serial port and the thread that owns the reader. Reads and writes on the
 * port happen in run(); write() only queues bytes and wakes the poll. Received bytes gather in
 * m_readBuffer until the flush timer has flush() emit them as one batch. m_mutex guards both
 * buffers, since they are used from more than one thread.
 */
#include "commreader.h"

#include <QDebug>
#include <QEventLoop>
#include <QMutexLocker>
#include <QTimer>

#include <cerrno>
#include <poll.h>

CommReader::CommReader(int port, QObject *parent) : QThread(parent), m_port(port) {}

CommReader::~CommReader()
{
    // The thread uses the buffers, the mutex and the waker, so it must have ended before they are
    // destroyed.
    stop();
    wait();
}

void CommReader::write(const QByteArray &bytes)
{
    {
        QMutexLocker lock(&m_mutex);
        m_writeBuffer.append(bytes);
    }
    m_waker.wake();
}

void CommReader::stop()
{
    // The request is set before the wake-up; the other way round the loop could wake, see no
    // request and go back to sleep.
    requestInterruption();
    m_waker.wake();
}

void CommReader::flush()
{
    QByteArray data;
    {
        QMutexLocker lock(&m_mutex);
        if (m_readBuffer.isEmpty())
            return;
        // The swap empties the buffer under the lock and the signal goes out after it is released,
        // so a directly connected slot can call write() without a deadlock.
        data.swap(m_readBuffer);
    }
    emit newData(data);
}

int CommReader::pollTimeout() const
{
    // The hand-over window must not wait for the poll: sleep no longer than it has to run.
    if (m_flushTimer->isActive())
        return qBound(0, m_flushTimer->remainingTime(), flushWindowMs);
    return flushWindowMs;
}

// Writes what the port takes; the rest waits for room. False when the port refuses the bytes,
// which are then dropped.
bool CommReader::writePending(QByteArray &pending)
{
    if (pending.isEmpty())
        return true;
    const qint64 n = SerialPortDriver::writeSome(m_port, pending.constData(), pending.size());
    if (n < 0) {
        const int code = errno;
        qDebug().noquote() << QStringLiteral("serial write failed: error %1 (0x%2)")
                                  .arg(code).arg(code, 0, 16);
        pending.clear();
        return false;
    }
    // After a partial write the rest stays in order: if the port takes 4 of 10 bytes, the last 6
    // wait for the next pass.
    pending.remove(0, int(n));
    return true;
}

void CommReader::run()
{
    m_threadHandle.store(QThread::currentThreadId());
    m_flushTimer = new QTimer;
    m_flushTimer->setSingleShot(true);
    m_flushTimer->setInterval(flushWindowMs);
    // The timer belongs to this thread and fires from processEvents() below. The reader object
    // itself lives in its owner's thread, so the call to flush() is queued there.
    connect(m_flushTimer, &QTimer::timeout, this, &CommReader::flush);
    QEventLoop events;
    QByteArray batch;
    QByteArray pendingOutput;
    bool hungUp = false;

    while (!isInterruptionRequested()) {
        {
            QMutexLocker lock(&m_mutex);
            pendingOutput.append(m_writeBuffer);
            m_writeBuffer.clear();
        }
        // Bytes queued after a hang-up have nowhere to go and would otherwise pile up.
        if (hungUp)
            pendingOutput.clear();

        pollfd fds[2];
        // After a hang-up the port answers every poll at once; only the waker counts then.
        fds[0].fd = hungUp ? -1 : m_port;
        // POLLOUT is asked for only while output is pending, because a port with room would end
        // every poll at once and keep the loop spinning.
        fds[0].events = short(POLLIN | (pendingOutput.isEmpty() ? 0 : POLLOUT));
        fds[0].revents = 0;
        fds[1].fd = m_waker.handle();
        fds[1].events = POLLIN;
        fds[1].revents = 0;
        const int ready = ::poll(fds, 2, pollTimeout());
        if (ready < 0 && errno != EINTR) {
            if (!hungUp)
                emit readError();
            hungUp = true;
        }
        if (fds[1].revents & POLLIN)
            m_waker.drain();

        batch.clear();
        if (!hungUp && (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) {
            const auto result = SerialPortDriver::readAvailable(m_port, batch);
            if (result == SerialPortDriver::ReadHungUp
                || (result == SerialPortDriver::ReadNothing && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)))) {
                hungUp = true;
                emit readError();
            }
        }
        // This also runs on the pass that found the hang-up, so bytes read just before it are
        // still handed over.
        if (!batch.isEmpty()) {
            QMutexLocker lock(&m_mutex);
            m_readBuffer.append(batch);
            // A running timer is not restarted: bytes arriving at 0 ms and 60 ms go out together
            // at about 100 ms, and a steady stream cannot put the hand-over off.
            if (!m_flushTimer->isActive())
                m_flushTimer->start();
        }
        if (!hungUp && !pendingOutput.isEmpty() && !writePending(pendingOutput))
            emit writeError();

        events.processEvents();
    }
    delete m_flushTimer;
    m_flushTimer = nullptr;
    m_threadHandle.store(nullptr);
}
