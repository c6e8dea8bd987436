#pragma once

#include <QByteArray>
#include <QMap>
#include <QMetaType>

// One framed message to or from an Octave server: a command word, named parameters (kept in
// ascending key order) and a body. The empty action is what an empty queue gives.
struct OctaveAction
{
    QByteArray command;
    QMap<QByteArray, QByteArray> params;
    QByteArray body;

    bool isEmpty() const { return command.isEmpty() && params.isEmpty() && body.isEmpty(); }
    bool operator==(const OctaveAction &other) const
    {
        return command == other.command && params == other.params && body == other.body;
    }
};

Q_DECLARE_METATYPE(OctaveAction)

// The header text of an action: the command, "?", then the percent-encoded parameters joined
// by "&" (a parameter with an empty value is its key alone).
QByteArray octaveHeader(const OctaveAction &action);
// Reads a header into command and parameters.
void parseOctaveHeader(const QByteArray &header, OctaveAction &action);
// The whole frame: both lengths (signed 32-bit little-endian), header, body.
QByteArray packOctaveFrame(const OctaveAction &action);
