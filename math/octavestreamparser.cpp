/*
 * Rebuilds frames from a byte stream that may be split at any point. A frame is a little-endian
 * 32-bit header length, a body length of the same form, the header and then the body; m_state runs
 * through these four as 0 to 3 while m_buffer gathers the current one. Both append methods drive
 * advance(), which queues a finished action and signals it, and takeAction() fetches it from the
 * queue.
 */
#include "octavestreamparser.h"

#include <QMutexLocker>
#include <QtEndian>

OctaveStreamParser::OctaveStreamParser(QObject *parent) : QObject(parent)
{
}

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
    // reset() clears m_broken, so the flag has to be set after it. Queued actions that nobody has
    // taken yet are dropped as well.
    reset();
    m_broken = true;
    emit protocolError(text);
}

void OctaveStreamParser::advance()
{
    // One byte can finish several steps: a zero-length body completes with its header.
    for (;;) {
        if (m_state == 0 && m_buffer.size() == 4) {
            m_headerLength = qFromLittleEndian<qint32>(m_buffer.constData());
            m_buffer.clear();
            if (m_headerLength < 0 || m_headerLength > maxHeaderBytes) {
                fail(QStringLiteral("Octave server protocol error: header length %1").arg(m_headerLength));
                return;
            }
            // A zero header length carries no frame: the state stays 0 and the next four bytes are
            // read as a new header length.
            if (m_headerLength != 0)
                m_state = 1;
            return;
        }
        if (m_state == 1 && m_buffer.size() == 4) {
            m_bodyLength = qFromLittleEndian<qint32>(m_buffer.constData());
            m_buffer.clear();
            if (m_bodyLength < 0 || m_bodyLength > m_maxBody) {
                fail(QStringLiteral("Octave server protocol error: body length %1").arg(m_bodyLength));
                return;
            }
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
            {
                // The lock ends before the signal goes out, because a directly connected slot may
                // call takeAction(), which locks the same non-recursive mutex.
                QMutexLocker lock(&m_mutex);
                m_queue.enqueue(m_current);
            }
            m_current = OctaveAction();
            emit newPendingAction();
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
}

void OctaveStreamParser::appendBytes(const char *data, qint64 size)
{
    while (size > 0 && !m_broken) {
        const qint64 step = qMin(size, wanted());
        if (step <= 0) {
            advance();
            continue;
        }
        // The announced length has passed its limit check by now, so the whole body gets its room
        // in one allocation.
        if (m_buffer.isEmpty() && m_state == 3)
            m_buffer.reserve(int(m_bodyLength));
        m_buffer.append(data, int(step));
        data += step;
        size -= step;
        advance();
    }
}

OctaveAction OctaveStreamParser::takeAction()
{
    QMutexLocker lock(&m_mutex);
    // An empty queue yields a default-constructed action instead of blocking.
    return m_queue.isEmpty() ? OctaveAction() : m_queue.dequeue();
}

void OctaveStreamParser::reset()
{
    m_state = 0;
    m_headerLength = 0;
    m_bodyLength = 0;
    m_broken = false;
    m_buffer.clear();
    m_current = OctaveAction();
    QMutexLocker lock(&m_mutex);
    m_queue.clear();
}
