#include "octaveaction.h"

#include <QtEndian>

#include <cstring>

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

// The command words a server sends, shared rather than allocated for every frame.
QByteArray commandWord(const char *text, int size)
{
    static const QByteArray known[] = {
        QByteArrayLiteral("raw_out"),   QByteArrayLiteral("raw_err"), QByteArrayLiteral("exec_echo"),
        QByteArrayLiteral("exec_done"), QByteArrayLiteral("oct_var"), QByteArrayLiteral("oct_vars_list"),
        QByteArrayLiteral("exec"),      QByteArrayLiteral("list_oct_vars"), QByteArrayLiteral("get_oct_var"),
    };
    for (const QByteArray &word : known) {
        if (word.size() == size && std::memcmp(word.constData(), text, size_t(size)) == 0)
            return word;
    }
    return QByteArray(text, size);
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
    // Every part is copied out, so the header may be a view of bytes that go afterwards.
    action.params.clear();
    const char *text = header.constData();
    const int size = header.size();
    const int question = header.indexOf('?');
    if (question < 0) {
        action.command = commandWord(text, size);
        return;
    }
    action.command = commandWord(text, question);
    int pos = question + 1;
    while (pos < size) {
        int end = header.indexOf('&', pos);
        if (end < 0)
            end = size;
        const QByteArray piece = QByteArray::fromRawData(text + pos, end - pos);
        pos = end + 1;
        const int equals = piece.indexOf('=');
        const int keyLength = equals < 0 ? piece.size() : equals;
        if (keyLength == 0)
            continue;
        const QByteArray key = QByteArray::fromPercentEncoding(QByteArray(piece.constData(), keyLength));
        const QByteArray value = equals < 0 ? QByteArray()
                                            : QByteArray::fromPercentEncoding(QByteArray(
                                                  piece.constData() + equals + 1, piece.size() - equals - 1));
        action.params.insert(key, value);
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
