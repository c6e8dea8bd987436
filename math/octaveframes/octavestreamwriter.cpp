/*
 * Packs each action on the caller's thread before taking the lock, then hands the frames out in
 * the order they were queued; an empty packet means none is waiting.
 */
#include "octavestreamwriter.h"

#include <QMutexLocker>

OctaveStreamWriter::OctaveStreamWriter(QObject *parent) : QObject(parent)
{
}

void OctaveStreamWriter::packAction(const OctaveAction &action)
{
    const QByteArray frame = packOctaveFrame(action);
    {
        QMutexLocker lock(&m_mutex);
        m_queue.enqueue(frame);
    }
    emit newPendingMessage();
}

QByteArray OctaveStreamWriter::takePacket()
{
    QMutexLocker lock(&m_mutex);
    return m_queue.isEmpty() ? QByteArray() : m_queue.dequeue();
}

void OctaveStreamWriter::clear()
{
    QMutexLocker lock(&m_mutex);
    m_queue.clear();
}
