#include "inivalues.h"

#include "attribbytes.h"

#include <QDataStream>
#include <QDebug>
#include <QFile>
#include <QVector>

namespace {

// The text of the file as QSettings' value unescaping makes it, with the offset in the file
// at which each character started. Unlike QSettings this runs over the whole file rather than
// over each value: what QSettings sees of a value is then always a prefix of what follows the
// same position here, so a value that passes here passes there.
// The characters are kept in the Latin-1 form QSettings hands its stream reader, a character
// above 0xff as '?'; the offsets only when a value is to be spoilt.
struct Unescaped
{
    QByteArray chars;
    QVector<int> starts;
    QVector<int> ends;
};

int hexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

Unescaped unescape(const QByteArray &data, bool withOffsets)
{
    Unescaped out;
    const int size = data.size();
    out.chars.reserve(size);
    if (withOffsets) {
        out.starts.reserve(size);
        out.ends.reserve(size);
    }
    const auto add = [&out, withOffsets](quint32 ch, int start, int end) {
        const quint16 unit = quint16(ch);
        out.chars.append(unit > 0xff ? '?' : char(unit));
        if (withOffsets) {
            out.starts.append(start);
            out.ends.append(end);
        }
    };
    bool inQuotes = false;
    int i = 0;
    while (i < size) {
        const char ch = data.at(i);
        const int start = i;
        if (ch == '"') {
            ++i;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                while (i < size && (data.at(i) == ' ' || data.at(i) == '\t'))
                    ++i;
            }
            continue;
        }
        if (ch != '\\') {
            add(quint8(ch), start, ++i);
            continue;
        }
        ++i;
        if (i >= size)
            break;
        const char code = data.at(i++);
        static const char simple[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},
                                         {'r', '\r'}, {'t', '\t'}, {'v', '\v'}, {'"', '"'},
                                         {'?', '?'}, {'\'', '\''}, {'\\', '\\'}};
        bool done = false;
        for (const auto &pair : simple) {
            if (code == pair[0]) {
                add(quint8(pair[1]), start, i);
                done = true;
                break;
            }
        }
        if (done)
            continue;
        if (code == 'x') {
            if (i >= size || hexValue(data.at(i)) < 0)
                continue;
            quint32 value = 0;
            while (i < size && hexValue(data.at(i)) >= 0)
                value = (value << 4) + quint32(hexValue(data.at(i++)));
            add(value, start, i);
        } else if (code >= '0' && code <= '7') {
            quint32 value = quint32(code - '0');
            while (i < size && data.at(i) >= '0' && data.at(i) <= '7')
                value = (value << 3) + quint32(data.at(i++) - '0');
            add(value, start, i);
        } else if (code == '\n' || code == '\r') {
            if (i < size && (data.at(i) == '\n' || data.at(i) == '\r') && data.at(i) != code)
                ++i;
        }
        // Any other escaped character is dropped, as QSettings drops it.
    }
    return out;
}

struct Prefix
{
    const char *text;
    int streamVersion;
};

const Prefix prefixes[] = {{"@Variant(", QDataStream::Qt_4_0}, {"@DateTime(", QDataStream::Qt_5_6}};

bool startsWith(const Unescaped &text, int at, const char *prefix)
{
    for (int k = 0; prefix[k]; ++k) {
        if (at + k >= text.chars.size() || text.chars.at(at + k) != prefix[k])
            return false;
    }
    return true;
}

// QSettings decodes a value or an item of a list only when it starts with '@': after the '='
// or a ',', past blanks and quotes. An '@' elsewhere (inside a byte array) is plain data.
bool startsValue(const Unescaped &text, int at)
{
    int k = at - 1;
    while (k >= 0 && (text.chars.at(k) == ' ' || text.chars.at(k) == '\t'))
        --k;
    return k >= 0 && (text.chars.at(k) == '=' || text.chars.at(k) == ',');
}

// The first refused value: its position in the unescaped text, or -1.
int firstRefused(const Unescaped &text, QString *error)
{
    const int size = text.chars.size();
    for (int at = text.chars.indexOf('@'); at >= 0; at = text.chars.indexOf('@', at + 1)) {
        if (!startsValue(text, at))
            continue;
        for (const Prefix &prefix : prefixes) {
            if (!startsWith(text, at, prefix.text))
                continue;
            const int begin = at + int(qstrlen(prefix.text));
            // A view, not a copy: the stream reads no further than the value needs.
            const QByteArray payload =
                QByteArray::fromRawData(text.chars.constData() + begin, size - begin);
            QString why;
            if (!AttribBytesReader::checkValue(payload, prefix.streamVersion, &why)) {
                if (error)
                    *error = why;
                return at;
            }
        }
    }
    return -1;
}

} // namespace

namespace IniValues {

// An '@' can also be written as an escape: only a file with neither holds no decoded value.
static bool mayHoldValues(const QByteArray &fileBytes)
{
    return fileBytes.contains('@') || fileBytes.contains('\\');
}

QString check(const QByteArray &fileBytes)
{
    if (!mayHoldValues(fileBytes))
        return QString();
    QString error;
    firstRefused(unescape(fileBytes, false), &error);
    return error;
}

QByteArray withoutRefusedValues(const QByteArray &fileBytes, QString *error)
{
    QByteArray bytes = fileBytes;
    if (error)
        error->clear();
    if (!mayHoldValues(bytes))
        return bytes;
    // Each round spoils one value; a file cannot hold more values than bytes.
    for (int round = 0; round <= fileBytes.size(); ++round) {
        const Unescaped text = unescape(bytes, true);
        QString why;
        const int at = firstRefused(text, &why);
        if (at < 0)
            break;
        if (error && error->isEmpty())
            *error = why;
        for (int k = text.starts.at(at); k < text.ends.at(at); ++k)
            bytes[k] = '_';
    }
    return bytes;
}

} // namespace IniValues

CheckedIniFile::CheckedIniFile(const QString &path) : m_path(path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    m_refused = IniValues::check(bytes);
    if (m_refused.isEmpty())
        return;
    qDebug() << "CheckedIniFile: refused a value of" << path << "-" << m_refused;
    m_copy = std::make_unique<QTemporaryFile>();
    if (!m_copy->open() || m_copy->write(IniValues::withoutRefusedValues(bytes)) < 0
        || !m_copy->flush()) {
        // Without a copy nothing of the file is read: better than handing Qt the forged value.
        m_path = QString();
        return;
    }
    m_path = m_copy->fileName();
}
