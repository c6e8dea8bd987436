#pragma once

#include "message.h"

#include <QObject>

#include <vector>

// Cuts a byte stream from a device, a hub or an IoT server into messages. Bytes may come in
// pieces of any size, split anywhere (also inside an escape); a raw NUL byte drops the message
// being assembled.
class StreamParser : public QObject
{
    Q_OBJECT
public:
    // A line longer than this is dropped up to its newline, so that a peer that never ends its
    // line cannot grow one field until memory runs out. Far above anything the protocol carries.
    static constexpr qint64 maxLineSize = 16 * 1024 * 1024;

    explicit StreamParser(QObject *parent = nullptr);

    void pushData(const QByteArray &data);
    void reset();   // drops the message being assembled, emits nothing

signals:
    void newMessage(const Message &m);
    void streamWasReset();

private:
    enum State { Normal = 0, AfterBackslash = 1, FirstHexDigit = 2, SecondHexDigit = 3 };

    void clearCurrent();
    void resetByNul();
    void endLine();
    void startArgument();
    const char *skipOversizedLine(const char *p, const char *end);
    bool lineTooLong(qint64 more);

    void appendToField(const char *data, size_t size) { m_field.insert(m_field.end(), data, data + size); }
    void appendToField(char c) { m_field.push_back(c); }
    void commitField();

    int m_state = Normal;
    Message m_current;
    // The field being read, kept with its capacity from line to line: each field then costs
    // one allocation of its final size, and a known title none.
    std::vector<char> m_field;
    bool m_inTitle = true;
    // The first argument of the last line: the lines of one reply stream all carry the same
    // call id, which then is shared instead of copied.
    QByteArray m_lastFirstArgument;
    QByteArray m_hexDigits;
    qint64 m_lineSize = 0;        // bytes of the current line read so far
    bool m_skippingLine = false;  // the current line was too long and is being dropped
};
