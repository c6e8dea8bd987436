#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QEvent>
#include <QMetaType>

// One device protocol message: a title and byte-string arguments, written as one line with the
// arguments after "|" and the four special bytes escaped.
class Message
{
public:
    Message() = default;
    explicit Message(const QByteArray &title) : title(title) {}
    Message(const QByteArray &title, const QByteArrayList &args) : title(title), args(args) {}

    QByteArray dump() const;                  // the escaped line form, newline included
    void dumpTo(QByteArray &out) const;       // the same, appended to out

    bool operator==(const Message &other) const { return title == other.title && args == other.args; }
    bool operator!=(const Message &other) const { return !(*this == other); }

    static int registerMetaType();            // the id of "Message"; the same on every call

    QByteArray title;
    QByteArrayList args;
};

Q_DECLARE_METATYPE(Message)

// Appends text to out with backslash, "|", newline and NUL escaped.
void appendEscaped(QByteArray &out, const QByteArray &text);

// The event type that carries a message through the event queue; taken once per process and
// shared by whoever posts and whoever receives.
int messageEventType();

// A message handed to an object through its event queue.
class MessageEvent : public QEvent
{
public:
    explicit MessageEvent(const Message &message)
        : QEvent(static_cast<QEvent::Type>(messageEventType())), m_message(message) {}

    const Message &message() const { return m_message; }

private:
    Message m_message;
};

// The titles of the device protocol, compared as exact byte strings.
namespace DeviceTitles {
extern const QByteArray identify;
extern const QByteArray deviceInfo;
extern const QByteArray sync;
extern const QByteArray syncAnswer;        // "syncr"
extern const QByteArray call;
extern const QByteArray ok;
extern const QByteArray err;
extern const QByteArray sensorsCommand;    // "#sensors"
extern const QByteArray controlsCommand;   // "#controls"
extern const QByteArray stateCommand;      // "#state"
extern const QByteArray stateChanged;
extern const QByteArray meas;
extern const QByteArray measBinary;        // "measb"
extern const QByteArray info;
extern const QByteArray hub;               // "#hub"
extern const QByteArray deviceIdentified;
extern const QByteArray deviceLost;
extern const QByteArray serverReady;
}
