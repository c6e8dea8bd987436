#pragma once

#include "octaveaction.h"

#include <QMutex>
#include <QObject>

#include <deque>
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
    void appendBytes(const char *data, qint64 size);
    void appendBytes(const QByteArray &bytes) { appendBytes(bytes.constData(), bytes.size()); }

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
    // Cuts the frames that lie whole in the bytes straight from them, without collecting them
    // in the buffer first; returns the bytes used.
    qint64 takeWholeFrames(const char *data, qint64 size);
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
    std::deque<OctaveAction> m_queue;
    std::vector<OctaveAction> m_completed;   // of the call in progress, not yet queued
};
