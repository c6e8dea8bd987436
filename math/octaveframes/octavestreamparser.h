#pragma once

#include "octaveaction.h"

#include <QMutex>
#include <QObject>

#include <deque>
#include <memory>
#include <vector>

// Cuts the bytes of an Octave connection into actions and queues them. Fed on one thread,
// taken from on another: only the queue is shared, under its mutex.
class OctaveStreamParser final : public QObject
{
    Q_OBJECT
public:
    static constexpr qint32 maxHeaderBytes = 1024 * 1024;
    static constexpr qint32 defaultMaxBodyBytes = 256 * 1024 * 1024;

    explicit OctaveStreamParser(QObject *parent = nullptr);

    // The largest body a frame may announce; larger (or negative) lengths are a protocol error.
    void setMaxBodyBytes(qint32 bytes) { m_maxBody = bytes; }

    void appendByte(char byte);
    // The same as feeding each byte in turn.
    void appendBytes(const char *data, qint64 size) { appendBytes(QByteArray(data, int(size))); }
    void appendBytes(const QByteArray &bytes);

    OctaveAction takeAction();
    void reset();
    // After a protocol error every byte is dropped until the next reset.
    bool isBroken() const { return m_broken; }

signals:
    void newPendingAction();
    // A frame announced a length no frame may have; the connection should go.
    void protocolError(const QString &text);

private:
    // The bytes still missing for the current step of the frame.
    qint64 wanted() const;
    // Runs the steps the buffer now completes.
    void advance();
    // Queues the frames that lie whole in the chunk from `from` on as places in it, without
    // collecting them in the buffer first; returns the bytes used.
    qint64 takeWholeFrames(const QByteArray &chunk, qint64 from);
    // Validates a length just read; false after failing the stream.
    bool acceptHeaderLength();
    bool acceptBodyLength();
    void queueCurrent();
    // Queues the actions the bytes of one call completed under one lock, then announces each.
    void flush();
    void fail(const QString &text);

    int m_state = 0;
    qint32 m_headerLength = 0;
    qint32 m_bodyLength = 0;
    qint32 m_maxBody = defaultMaxBodyBytes;
    bool m_broken = false;
    QByteArray m_buffer;
    OctaveAction m_current;
    QMutex m_mutex;
    // A queued action: built, or still a place in a received chunk, cut out by the taker. So
    // the bytes of a small action are allocated and freed on the taking thread alone.
    struct Pending
    {
        std::unique_ptr<OctaveAction> built;   // or else the place below
        QByteArray chunk;
        int offset = 0;
        qint32 headerLength = 0;
        qint32 bodyLength = 0;
    };
    std::deque<Pending> m_queue;
    std::vector<Pending> m_completed;   // of the call in progress, not yet queued
};
