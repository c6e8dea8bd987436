/*
 * Sorts a device message by its title and emits its arguments as one of the typed signals; other
 * titles emit nothing.
 */
#include "simplemsgdispatch.h"

#include "devicestate.h"

void SimpleMsgDispatch::onNewMessageFromDevice(const Message &m)
{
    if (m.title == DeviceTitles::info && !m.args.isEmpty()) {
        emit infoMsg(m.args.first());
        return;
    }
    if (m.title == DeviceTitles::meas && m.args.size() >= 2) {
        emit measurementMsg(m.args[0], m.args[1]);
        return;
    }
    // An empty list passes too, as 0 % 3 is 0, and the loop then emits nothing.
    if (m.title != DeviceTitles::stateChanged || m.args.size() % 3 != 0)
        return;
    // Triples in order; a malformed one stops the message, those before it stand.
    for (int i = 0; i < m.args.size(); i += 3) {
        const QByteArray &first = m.args[i];
        const QByteArray &second = m.args[i + 1];
        const QByteArray &third = m.args[i + 2];
        if (first.isEmpty())
            return;
        // The triple ("#", "name", "x") emits additionalStateChanged("name", "x").
        if (first == "#") {
            if (second.isEmpty())
                return;
            emit additionalStateChanged(second, third);
            continue;
        }
        // Parameters count from 1, so 0 or below is malformed.
        const int index = DeviceStateText::parseIndex(second);
        if (index <= 0)
            return;
        emit commandStateChanged(first, index, third);
    }
}
