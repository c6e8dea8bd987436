#pragma once

#include <QByteArrayList>
#include <QMap>

// A device's state: the current value of each command parameter (1-based index) and further
// named attributes. In messages it is a flat list of triples: command, index, value, and
// "#", attribute name, value.
class DeviceState
{
public:
    // False when the count is not a multiple of 3 (the state is then untouched) or a triple
    // does not read (the triples before it stay).
    bool parseMsgArgs(const QByteArrayList &args);
    QByteArrayList dumpToMsgArgs() const;

    bool operator==(const DeviceState &o) const
    {
        return commandParams == o.commandParams && additionalAttributes == o.additionalAttributes;
    }

    QMap<QByteArray, QMap<int, QByteArray>> commandParams;
    QMap<QByteArray, QByteArray> additionalAttributes;
};

namespace DeviceStateText {
// A parameter index as devices write it: base-10, at least 1; 0 when it does not read.
int parseIndex(const QByteArray &text);
}
