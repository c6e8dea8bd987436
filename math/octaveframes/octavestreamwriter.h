#pragma once

#include "octaveaction.h"

#include <QMutex>
#include <QObject>
#include <QQueue>

// Packs actions into frames and queues them for the writer thread.
class OctaveStreamWriter final : public QObject
{
    Q_OBJECT
public:
    explicit OctaveStreamWriter(QObject *parent = nullptr);

    void packAction(const OctaveAction &action);
    QByteArray takePacket();
    void clear();

signals:
    void newPendingMessage();

private:
    QMutex m_mutex;
    QQueue<QByteArray> m_queue;
};
