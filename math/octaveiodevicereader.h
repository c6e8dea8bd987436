#pragma once

#include "octavestreamparser.h"

#include <QObject>

// Lives on the reader thread: feeds the bytes the connection read to its parser, in order.
class OctaveIODeviceReader final : public QObject
{
    Q_OBJECT
public:
    explicit OctaveIODeviceReader(QObject *parent = nullptr);

    OctaveAction takeAction() { return m_parser.takeAction(); }
    OctaveStreamParser *parser() { return &m_parser; }

signals:
    void newPendingAction();
    void protocolError(const QString &text);

public slots:
    void onDataReadyToRead(const QByteArray &bytes);
    void reset();
    void setMaxBodyBytes(qint32 bytes) { m_parser.setMaxBodyBytes(bytes); }

private:
    OctaveStreamParser m_parser;
};
