/*
 * Turns pushed bytes into messages with a small state machine kept in members, so a call may end
 * anywhere and the next one goes on from there. Runs of ordinary bytes go into the current field,
 * "|" commits the field as title or argument, and a newline commits the last field and emits the
 * message. Escapes are decoded on the way, so an escaped separator stays part of its field. A NUL
 * byte or an oversized line discards the message and emits streamWasReset.
 */
#include "streamparser.h"

#include "lineescapes_p.h"

#include <cstring>

namespace {

// Gives 0 to 15 for a hex digit of either case and -1 for any other byte.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The titles that come on every line of a busy link, shared instead of copied.
QByteArray internedTitle(const char *data, size_t size)
{
    static const QByteArray titles[] = {
        QByteArrayLiteral("cmdata"), DeviceTitles::ok, DeviceTitles::err, DeviceTitles::sync,
        DeviceTitles::syncAnswer, DeviceTitles::meas, DeviceTitles::measBinary,
        DeviceTitles::stateChanged, DeviceTitles::deviceInfo, DeviceTitles::call, DeviceTitles::info,
        DeviceTitles::hub, QByteArrayLiteral("vdev"), DeviceTitles::deviceIdentified,
        DeviceTitles::deviceLost};
    for (const QByteArray &title : titles) {
        if (size_t(title.size()) == size && std::memcmp(title.constData(), data, size) == 0)
            return title;
    }
    return QByteArray(data, int(size));
}

} // namespace

// m_hexDigits gets its two bytes here because pushData assigns them by index.
StreamParser::StreamParser(QObject *parent)
    : QObject(parent), m_hexDigits(2, '\0')
{
    Message::registerMetaType();
    m_field.reserve(256);
}

// Leaves m_skippingLine alone: lineTooLong sets it right after this call, while reset and
// skipOversizedLine clear it themselves.
void StreamParser::clearCurrent()
{
    m_current = Message();
    m_field.clear();
    m_inTitle = true;
    m_state = Normal;
    m_lineSize = 0;
}

void StreamParser::reset()
{
    clearCurrent();
    m_skippingLine = false;
}

void StreamParser::resetByNul()
{
    reset();
    emit streamWasReset();
}

void StreamParser::commitField()
{
    if (m_inTitle) {
        m_current.title = internedTitle(m_field.data(), m_field.size());
        m_inTitle = false;
    } else if (m_current.args.isEmpty()) {
        // The kept copy is replaced only when the bytes differ, so "t|17|a" followed by "t|17|b"
        // shares one "17".
        if (size_t(m_lastFirstArgument.size()) != m_field.size()
            || std::memcmp(m_lastFirstArgument.constData(), m_field.data(), m_field.size()) != 0)
            m_lastFirstArgument = QByteArray(m_field.data(), int(m_field.size()));
        m_current.args.append(m_lastFirstArgument);
    } else {
        m_current.args.append(QByteArray(m_field.data(), int(m_field.size())));
    }
    m_field.clear();
    // One huge value must not keep its memory for the rest of the link.
    if (m_field.capacity() > 64 * 1024) {
        // clear() keeps the capacity; swapping with an empty vector is what gives the memory back.
        std::vector<char>().swap(m_field);
        m_field.reserve(256);
    }
}

// The last field has no "|" after it, so the newline commits it: "a" has no arguments, "a|" has
// one empty argument.
void StreamParser::endLine()
{
    commitField();
    // Moved out and cleared before the signal, so a slot that calls reset() does not touch the
    // message it is given.
    Message done = std::move(m_current);
    clearCurrent();
    if (!done.title.isEmpty())
        emit newMessage(done);
}

void StreamParser::startArgument()
{
    commitField();
}

bool StreamParser::lineTooLong(qint64 more)
{
    // Counts bytes as received, not as decoded: "\x41" adds 4 here but one byte to the field.
    // Callers check before they store, and on true must drop what they hold.
    m_lineSize += more;
    if (m_lineSize <= maxLineSize)
        return false;
    clearCurrent();
    m_skippingLine = true;
    emit streamWasReset();
    return true;
}

// Drops bytes up to the end of the oversized line, following escapes so that an escaped
// newline does not end it early. Returns where normal parsing goes on.
const char *StreamParser::skipOversizedLine(const char *p, const char *end)
{
    while (p < end) {
        const char c = *p++;
        // A NUL ends the skipping as well, since reset() clears m_skippingLine.
        if (c == '\0') {
            resetByNul();
            return p;
        }
        switch (m_state) {
        case AfterBackslash: m_state = c == 'x' ? FirstHexDigit : Normal; break;
        case FirstHexDigit: m_state = SecondHexDigit; break;
        case SecondHexDigit: m_state = Normal; break;
        default:
            if (c == '\\') {
                m_state = AfterBackslash;
            } else if (c == '\n') {
                m_skippingLine = false;
                clearCurrent();
                return p;
            }
        }
    }
    return p;
}

void StreamParser::pushData(const QByteArray &data)
{
    const char *p = data.constData();
    const char *const end = p + data.size();
    while (p < end) {
        if (m_skippingLine) {
            p = skipOversizedLine(p, end);
            continue;
        }
        // Inside an escape a "|" is data, so the search for special bytes may run only in the
        // Normal state.
        if (m_state == Normal) {
            // A run of ordinary bytes goes into the field at once.
            const char *run = p;
            p = LineEscapes::findSpecial(p, end);
            if (p > run) {
                if (lineTooLong(p - run))
                    continue;
                appendToField(run, size_t(p - run));
            }
            if (p == end)
                break;
        }
        const char c = *p++;
        // Tested before the state, so a raw NUL resets even in the middle of an escape; a NUL
        // meant as data comes as "\0".
        if (c == '\0') {
            resetByNul();
            continue;
        }
        if (lineTooLong(1))
            continue;
        switch (m_state) {
        case AfterBackslash:
            m_state = Normal;
            switch (c) {
            case '0': appendToField('\0'); break;
            case 'n': appendToField('\n'); break;
            case 'x': m_state = FirstHexDigit; break;
            default: appendToField(c); break;   // backslash, "|" and any other byte as itself
            }
            break;
        case FirstHexDigit:
            m_hexDigits[0] = c;
            m_state = SecondHexDigit;
            break;
        case SecondHexDigit: {
            m_hexDigits[1] = c;
            m_state = Normal;
            const int high = hexValue(m_hexDigits.at(0));
            const int low = hexValue(m_hexDigits.at(1));
            // "\x4F" gives 4 * 16 + 15 = 79, the letter O; a pair with a non-hex byte adds nothing
            // to the field.
            if (high >= 0 && low >= 0)
                appendToField(char(high * 16 + low));
            break;
        }
        default:
            if (c == '\\')
                m_state = AfterBackslash;
            else if (c == '|')
                startArgument();
            else
                endLine();   // the only other special byte is the newline
        }
    }
}
