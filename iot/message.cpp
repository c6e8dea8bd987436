#include "message.h"

#include "lineescapes_p.h"

#include <QCoreApplication>
#include <QVarLengthArray>

#include <cstring>

namespace DeviceTitles {
const QByteArray identify = QByteArrayLiteral("identify");
const QByteArray deviceInfo = QByteArrayLiteral("deviceinfo");
const QByteArray sync = QByteArrayLiteral("sync");
const QByteArray syncAnswer = QByteArrayLiteral("syncr");
const QByteArray call = QByteArrayLiteral("call");
const QByteArray ok = QByteArrayLiteral("ok");
const QByteArray err = QByteArrayLiteral("err");
const QByteArray sensorsCommand = QByteArrayLiteral("#sensors");
const QByteArray controlsCommand = QByteArrayLiteral("#controls");
const QByteArray stateCommand = QByteArrayLiteral("#state");
const QByteArray stateChanged = QByteArrayLiteral("statechanged");
const QByteArray meas = QByteArrayLiteral("meas");
const QByteArray measBinary = QByteArrayLiteral("measb");
const QByteArray info = QByteArrayLiteral("info");
const QByteArray hub = QByteArrayLiteral("#hub");
const QByteArray deviceIdentified = QByteArrayLiteral("device_identified");
const QByteArray deviceLost = QByteArrayLiteral("device_lost");
const QByteArray serverReady = QByteArrayLiteral("server_ready");
}

namespace {

using LineEscapes::isSpecial;
using LineEscapes::wordHasSpecial;

int countSpecial(const QByteArray &text)
{
    const char *p = text.constData();
    const char *const end = p + text.size();
    int count = 0;
    for (; end - p >= 8; p += 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        if (!wordHasSpecial(w))
            continue;
        for (int i = 0; i < 8; ++i)
            count += isSpecial(p[i]) ? 1 : 0;
    }
    for (; p < end; ++p)
        count += isSpecial(*p) ? 1 : 0;
    return count;
}

char escapeLetter(char c)
{
    switch (c) {
    case '\n': return 'n';
    case '\0': return '0';
    default: return c;   // backslash and "|" follow the backslash as themselves
    }
}

// Writes text escaped at p, which has room for it; returns the end. special is the number of
// special bytes in text.
char *writeEscaped(char *p, const QByteArray &text, int special)
{
    if (special == 0) {
        std::memcpy(p, text.constData(), size_t(text.size()));
        return p + text.size();
    }
    const char *s = text.constData();
    const char *const end = s + text.size();
    while (s < end) {
        const char *run = s;
        s = LineEscapes::findSpecial(s, end);
        if (s > run) {
            std::memcpy(p, run, size_t(s - run));
            p += s - run;
        }
        if (s == end)
            break;
        *p++ = '\\';
        *p++ = escapeLetter(*s++);
    }
    return p;
}

void registerAtStart() { Message::registerMetaType(); }

} // namespace

Q_COREAPP_STARTUP_FUNCTION(registerAtStart)

void appendEscaped(QByteArray &out, const QByteArray &text)
{
    const int special = countSpecial(text);
    const int at = out.size();
    out.resize(at + text.size() + special);
    writeEscaped(out.data() + at, text, special);
}

void Message::dumpTo(QByteArray &out) const
{
    // One exact allocation, then plain copies of the runs between special bytes.
    QVarLengthArray<int, 16> special(args.size() + 1);
    special[0] = countSpecial(title);
    int size = title.size() + special[0] + 1;
    for (int i = 0; i < args.size(); ++i) {
        special[i + 1] = countSpecial(args.at(i));
        size += args.at(i).size() + special[i + 1] + 1;
    }
    const int at = out.size();
    out.resize(at + size);
    char *p = writeEscaped(out.data() + at, title, special[0]);
    for (int i = 0; i < args.size(); ++i) {
        *p++ = '|';
        p = writeEscaped(p, args.at(i), special[i + 1]);
    }
    *p = '\n';
}

QByteArray Message::dump() const
{
    QByteArray out;
    dumpTo(out);
    return out;
}

int Message::registerMetaType()
{
    static const int id = qRegisterMetaType<Message>("Message");
    return id;
}

int messageEventType()
{
    static const int type = QEvent::registerEventType();
    return type;
}
