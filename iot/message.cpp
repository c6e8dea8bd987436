#include "message.h"

#include <QCoreApplication>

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

bool isSpecial(char c) { return c == '\\' || c == '|' || c == '\n' || c == '\0'; }

void registerAtStart() { Message::registerMetaType(); }

} // namespace

Q_COREAPP_STARTUP_FUNCTION(registerAtStart)

void appendEscaped(QByteArray &out, const QByteArray &text)
{
    const char *p = text.constData();
    const char *const end = p + text.size();
    while (p < end) {
        const char *run = p;
        while (p < end && !isSpecial(*p))
            ++p;
        if (p > run)
            out.append(run, int(p - run));
        if (p == end)
            break;
        switch (*p) {
        case '\\': out.append("\\\\", 2); break;
        case '|': out.append("\\|", 2); break;
        case '\n': out.append("\\n", 2); break;
        default: out.append("\\0", 2); break;
        }
        ++p;
    }
}

void Message::dumpTo(QByteArray &out) const
{
    appendEscaped(out, title);
    for (const QByteArray &arg : args) {
        out.append('|');
        appendEscaped(out, arg);
    }
    out.append('\n');
}

QByteArray Message::dump() const
{
    int size = title.size() + 1;
    for (const QByteArray &arg : args)
        size += arg.size() + 1;
    QByteArray out;
    out.reserve(size + size / 8);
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
