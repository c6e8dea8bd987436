#include "bytearrayutils.h"

QByteArray joinByteArrays(const QList<QByteArray> &parts, const QByteArray &separator)
{
    QByteArray result;
    if (parts.isEmpty())
        return result;
    int length = separator.size() * (parts.size() - 1);
    for (const QByteArray &part : parts)
        length += part.size();
    result.reserve(length);
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            result += separator;
        result += parts.at(i);
    }
    return result;
}

QList<QByteArray> splitByteArray(const QByteArray &bytes, const QByteArray &separator, bool skipEmpty)
{
    QList<QByteArray> pieces;
    if (separator.size() != 1) {
        if (!(skipEmpty && bytes.isEmpty()))
            pieces.append(bytes);
        return pieces;
    }
    const char sep = separator.at(0);
    const char *data = bytes.constData();
    const int size = bytes.size();
    int start = 0;
    for (int i = 0; i <= size; ++i) {
        if (i < size && data[i] != sep)
            continue;
        if (i > start || !skipEmpty)
            pieces.append(bytes.mid(start, i - start));
        start = i + 1;
    }
    return pieces;
}
