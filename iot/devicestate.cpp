/*
 * Converts a device's state between its two maps and a flat list of triples. Parsing replaces the
 * previous state; dumping puts parameters first and "#" attributes last, each in key order.
 */
#include "devicestate.h"

int DeviceStateText::parseIndex(const QByteArray &text)
{
    bool ok = false;
    const int index = text.toInt(&ok, 10);
    // "3" gives 3, while "0", "-2" and "x" all give 0, which callers take as unreadable.
    return ok && index >= 1 ? index : 0;
}

bool DeviceState::parseMsgArgs(const QByteArrayList &args)
{
    if (args.size() % 3 != 0)
        return false;
    // An empty list gets this far too and leaves an empty state.
    commandParams.clear();
    additionalAttributes.clear();
    for (int i = 0; i < args.size(); i += 3) {
        const QByteArray &command = args[i];
        const QByteArray &index = args[i + 1];
        const QByteArray &value = args[i + 2];
        if (command.isEmpty())
            return false;
        if (command == "#") {
            if (index.isEmpty())
                return false;
            // For "#" the second field is a name, not a number. A repeated name keeps the last
            // value.
            additionalAttributes[index] = value;
            continue;
        }
        const int n = DeviceStateText::parseIndex(index);
        if (n == 0)
            return false;
        commandParams[command][n] = value;
    }
    return true;
}

QByteArrayList DeviceState::dumpToMsgArgs() const
{
    QByteArrayList out;
    for (auto c = commandParams.cbegin(); c != commandParams.cend(); ++c) {
        for (auto p = c.value().cbegin(); p != c.value().cend(); ++p)
            out << c.key() << QByteArray::number(p.key()) << p.value();
    }
    for (auto a = additionalAttributes.cbegin(); a != additionalAttributes.cend(); ++a)
        out << QByteArrayLiteral("#") << a.key() << a.value();
    return out;
}
