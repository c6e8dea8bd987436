#pragma once

#include "octavestreamparser.h"

#include <QObject>

#include <atomic>

// Lives on the reader thread: feeds the bytes the connection read to its parser, in order.
// Actions are announced per chunk of bytes: a chunk that completed actions signals
// actionsWaiting (queued to the connection on the GUI thread), which then emits
// newPendingAction once for every action counted so far, so a stream of small frames costs one
// event per chunk rather than one per action.
class OctaveIODeviceReader final : public QObject
{
    Q_OBJECT
public:
    explicit OctaveIODeviceReader(QObject *parent = nullptr);

    OctaveAction takeAction() { return m_parser.takeAction(); }
    OctaveStreamParser *parser() { return &m_parser; }

    // The actions queued since the last call; the GUI thread's side of actionsWaiting.
    int takeUnannounced() { return m_unannounced.exchange(0); }

signals:
    // Once per action queued, emitted on the thread of the connection.
    void newPendingAction();
    void actionsWaiting();
    void protocolError(const QString &text);

public slots:
    void onDataReadyToRead(const QByteArray &bytes);
    void reset();
    void setMaxBodyBytes(qint32 bytes) { m_parser.setMaxBodyBytes(bytes); }

private:
    void onActionQueued();

    OctaveStreamParser m_parser;
    std::atomic<int> m_unannounced{0};
    int m_chunkActions = 0;   // reader thread only
};
