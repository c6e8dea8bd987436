#include "octaveaction.h"

#include <QtEndian>

namespace {

// RFC 3986's unreserved characters stay; every other byte is "%XX" in upper case.
const QByteArray unreserved = "-._~";

QByteArray encoded(const QByteArray &text)
{
    return text.toPercentEncoding(unreserved, QByteArray(), '%');
}

void appendLength(QByteArray &frame, int length)
{
    char bytes[4];
    qToLittleEndian<qint32>(length, bytes);
    frame.append(bytes, 4);
}

} // namespace

QByteArray octaveHeader(const OctaveAction &action)
{
    QByteArray header = action.command + '?';
    bool first = true;
    for (auto it = action.params.cbegin(); it != action.params.cend(); ++it) {
        if (!first)
            header += '&';
        first = false;
        header += encoded(it.key());
        const QByteArray value = encoded(it.value());
        if (!value.isEmpty())
            header += '=' + value;
    }
    return header;
}

void parseOctaveHeader(const QByteArray &header, OctaveAction &action)
{
    action.params.clear();
    const int question = header.indexOf('?');
    if (question < 0) {
        action.command = header;
        return;
    }
    action.command = header.left(question);
    for (const QByteArray &piece : header.mid(question + 1).split('&')) {
        const int equals = piece.indexOf('=');
        const QByteArray key = equals < 0 ? piece : piece.left(equals);
        if (key.isEmpty())
            continue;
        const QByteArray value = equals < 0 ? QByteArray() : piece.mid(equals + 1);
        action.params.insert(QByteArray::fromPercentEncoding(key), QByteArray::fromPercentEncoding(value));
    }
}

QByteArray packOctaveFrame(const OctaveAction &action)
{
    const QByteArray header = octaveHeader(action);
    QByteArray frame;
    frame.reserve(8 + header.size() + action.body.size());
    appendLength(frame, header.size());
    appendLength(frame, action.body.size());
    frame += header;
    frame += action.body;
    return frame;
}
