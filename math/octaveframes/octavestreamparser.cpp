/*
 * Turns a byte stream into actions by two routes. Frames that lie whole in a received chunk are
 * only measured and kept as places in it, while a frame split between chunks is gathered in
 * m_buffer by a small state machine. Both routes append to m_completed in arrival order, and
 * flush() moves that batch into the mutex-guarded queue and announces it. takeAction() does the
 * remaining cutting on the caller's thread. A bad length discards everything collected, and input
 * is then ignored until reset().
 */
#include "octavestreamparser.h"

#include <QMutexLocker>
#include <QtEndian>

namespace {
// What a body's buffer starts with before its bytes arrive.
constexpr qint64 bodyReserveBytes = 1 << 20;
}

OctaveStreamParser::OctaveStreamParser(QObject *parent) : QObject(parent)
{
}

// m_state names the piece being gathered: 0 the header length, 1 the body length, 2 the header, 3
// the body. The buffer is emptied after each piece, so its size is the progress within it: state 0
// with 3 bytes held wants 1 more.
qint64 OctaveStreamParser::wanted() const
{
    switch (m_state) {
    case 0:
    case 1:
        return 4 - m_buffer.size();
    case 2:
        return m_headerLength - m_buffer.size();
    default:
        return m_bodyLength - m_buffer.size();
    }
}

void OctaveStreamParser::fail(const QString &text)
{
    // reset() clears m_broken as well, so the flag has to be set after it. Actions queued but not
    // yet taken are dropped too.
    reset();
    m_broken = true;
    emit protocolError(text);
}

bool OctaveStreamParser::acceptHeaderLength()
{
    if (m_headerLength >= 0 && m_headerLength <= maxHeaderBytes)
        return true;
    fail(QStringLiteral("Octave server protocol error: header length %1").arg(m_headerLength));
    return false;
}

bool OctaveStreamParser::acceptBodyLength()
{
    if (m_bodyLength >= 0 && m_bodyLength <= m_maxBody)
        return true;
    fail(QStringLiteral("Octave server protocol error: body length %1").arg(m_bodyLength));
    return false;
}

void OctaveStreamParser::queueCurrent()
{
    Pending pending;
    pending.built = std::make_unique<OctaveAction>(std::move(m_current));
    m_completed.push_back(std::move(pending));
    m_current = OctaveAction();
}

void OctaveStreamParser::flush()
{
    if (m_completed.empty())
        return;
    // Counted before the clear and announced after the lock is released: a directly connected slot
    // may call takeAction(), which locks the same non-recursive mutex.
    const size_t count = m_completed.size();
    {
        // Once per call rather than per action, so the taking thread rarely waits for it.
        QMutexLocker lock(&m_mutex);
        for (Pending &pending : m_completed)
            m_queue.push_back(std::move(pending));
    }
    m_completed.clear();
    for (size_t i = 0; i < count; ++i)
        emit newPendingAction();
}

// Must start on a frame boundary (state 0, empty buffer). It stops at the first incomplete frame,
// whose bytes the caller then feeds through the buffer.
qint64 OctaveStreamParser::takeWholeFrames(const QByteArray &chunk, qint64 from)
{
    const char *data = chunk.constData() + from;
    const qint64 size = chunk.size() - from;
    qint64 used = 0;
    while (!m_broken && size - used >= 4) {
        const char *frame = data + used;
        m_headerLength = qFromLittleEndian<qint32>(frame);
        if (!acceptHeaderLength())
            return size;
        // A zero header length stands alone: four bytes are skipped, with no body length after
        // them and no action queued.
        if (m_headerLength == 0) {
            used += 4;
            continue;
        }
        if (size - used < 8)
            break;
        m_bodyLength = qFromLittleEndian<qint32>(frame + 4);
        if (!acceptBodyLength())
            return size;
        // Summed in 64 bits. A 5-byte header and a 3-byte body make a frame of 16 bytes.
        const qint64 whole = 8 + qint64(m_headerLength) + m_bodyLength;
        if (size - used < whole)
            break;
        Pending pending;
        // Shares the chunk's data by reference count, which keeps the bytes alive until the action
        // is taken.
        pending.chunk = chunk;
        pending.offset = int(from + used);
        pending.headerLength = m_headerLength;
        pending.bodyLength = m_bodyLength;
        m_completed.push_back(std::move(pending));
        used += whole;
    }
    // The lengths of an incomplete frame are forgotten here, since the state machine reads them
    // again from its first byte.
    m_headerLength = 0;
    m_bodyLength = 0;
    return used;
}

void OctaveStreamParser::advance()
{
    // One byte can finish several steps: a zero-length body completes with its header.
    for (;;) {
        if (m_state == 0 && m_buffer.size() == 4) {
            m_headerLength = qFromLittleEndian<qint32>(m_buffer.constData());
            m_buffer.clear();
            if (!acceptHeaderLength())
                return;
            if (m_headerLength != 0)
                m_state = 1;
            return;
        }
        if (m_state == 1 && m_buffer.size() == 4) {
            m_bodyLength = qFromLittleEndian<qint32>(m_buffer.constData());
            m_buffer.clear();
            if (!acceptBodyLength())
                return;
            m_state = 2;
            continue;
        }
        if (m_state == 2 && m_buffer.size() == m_headerLength) {
            parseOctaveHeader(m_buffer, m_current);
            m_buffer.clear();
            m_state = 3;
            continue;
        }
        if (m_state == 3 && m_buffer.size() == m_bodyLength) {
            m_current.body = m_buffer;
            m_buffer.clear();
            m_state = 0;
            queueCurrent();
        }
        return;
    }
}

void OctaveStreamParser::appendByte(char byte)
{
    if (m_broken)
        return;
    m_buffer.append(byte);
    advance();
    flush();
}

void OctaveStreamParser::appendBytes(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qint64 pos = 0;
    const qint64 size = bytes.size();
    while (pos < size && !m_broken) {
        // Tried again after each buffered frame, so one split frame does not send the rest of the
        // chunk through the buffer.
        if (m_state == 0 && m_buffer.isEmpty()) {
            pos += takeWholeFrames(bytes, pos);
            if (pos >= size || m_broken)
                break;
        }
        const qint64 step = qMin(size - pos, wanted());
        if (step <= 0) {
            advance();
            continue;
        }
        // A length is only announced: memory follows the bytes that arrive, so a peer
        // cannot make the reader hold a large body it never sends.
        if (m_buffer.isEmpty() && m_state == 3)
            m_buffer.reserve(int(qMin(qint64(m_bodyLength), qMax(size - pos, bodyReserveBytes))));
        m_buffer.append(data + pos, int(step));
        pos += step;
        advance();
    }
    flush();
}

OctaveAction OctaveStreamParser::takeAction()
{
    Pending pending;
    {
        QMutexLocker lock(&m_mutex);
        if (m_queue.empty())
            return OctaveAction();
        pending = std::move(m_queue.front());
        m_queue.pop_front();
    }
    if (pending.built)
        return std::move(*pending.built);
    const char *frame = pending.chunk.constData() + pending.offset;
    OctaveAction action;
    // The header is borrowed from the chunk without a copy, but the body is copied, so that a
    // small action does not hold a large chunk in memory.
    parseOctaveHeader(QByteArray::fromRawData(frame + 8, pending.headerLength), action);
    action.body = QByteArray(frame + 8 + pending.headerLength, pending.bodyLength);
    return action;
}

void OctaveStreamParser::reset()
{
    m_state = 0;
    m_headerLength = 0;
    m_bodyLength = 0;
    m_broken = false;
    m_buffer.clear();
    m_current = OctaveAction();
    m_completed.clear();
    QMutexLocker lock(&m_mutex);
    m_queue.clear();
}
