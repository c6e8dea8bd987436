#include "sqlcolumns.h"

#include "descriptorio.h"

#include <QDataStream>

namespace {

constexpr int attribsColumnVersion = QDataStream::Qt_4_8;

int digits(const QChar *c, int n)
{
    int value = 0;
    for (int i = 0; i < n; ++i) {
        const ushort u = c[i].unicode();
        if (u < '0' || u > '9')
            return -1;
        value = value * 10 + (u - '0');
    }
    return value;
}

QDateTime parseDateTime(const QString &text)
{
    const QChar *c = text.constData();
    const bool withMs = text.size() == 23 && c[19] == QLatin1Char('.');
    if ((text.size() == 19 || withMs) && c[4] == QLatin1Char('-') && c[7] == QLatin1Char('-')
        && c[10] == QLatin1Char('T') && c[13] == QLatin1Char(':') && c[16] == QLatin1Char(':')) {
        const int y = digits(c, 4), mo = digits(c + 5, 2), d = digits(c + 8, 2);
        const int h = digits(c + 11, 2), mi = digits(c + 14, 2), s = digits(c + 17, 2);
        const int ms = withMs ? digits(c + 20, 3) : 0;
        if (y >= 0 && mo >= 0 && d >= 0 && h >= 0 && mi >= 0 && s >= 0 && ms >= 0)
            return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
    }
    return QVariant(text).toDateTime();
}

} // namespace

QStringList sqlPlaceholders(const QStringList &columns)
{
    QStringList list;
    list.reserve(columns.size());
    for (const QString &c : columns)
        list << QLatin1Char(':') + c;
    return list;
}

QString sqlInsertStatement(const QString &table, const QStringList &columns)
{
    return QStringLiteral("insert into ") + table + QStringLiteral(" (")
        + columns.join(QLatin1Char(',')) + QStringLiteral(")values(")
        + sqlPlaceholders(columns).join(QLatin1Char(',')) + QStringLiteral(");");
}

QString sqlUpdateStatement(const QString &table, const QStringList &columns)
{
    QStringList assignments;
    for (const QString &c : columns)
        assignments << c + QStringLiteral("=:") + c;
    return QStringLiteral("update ") + table + QStringLiteral(" set ")
        + assignments.join(QLatin1Char(',')) + QStringLiteral(" where id=:id;");
}

QDate dateFromColumn(const QVariant &value)
{
    if (value.type() == QVariant::String) {
        const QString text = value.toString();
        const QChar *c = text.constData();
        if (text.size() == 10 && c[4] == QLatin1Char('-') && c[7] == QLatin1Char('-')) {
            const int y = digits(c, 4), m = digits(c + 5, 2), d = digits(c + 8, 2);
            if (y >= 0 && m >= 0 && d >= 0)
                return QDate(y, m, d);
        }
    }
    return value.toDate();
}

QDateTime dateTimeFromColumn(const QVariant &value)
{
    if (value.type() != QVariant::String)
        return value.toDateTime();
    // A row's creation and real creation times are usually one text, and turning local time
    // into an instant is the costly part: the last text read is remembered.
    thread_local QString lastText;
    thread_local QDateTime lastValue;
    const QString text = value.toString();
    if (text != lastText) {
        lastValue = parseDateTime(text);
        lastText = text;
    }
    return lastValue;
}

QStringList listFromColumn(const QVariant &value)
{
    return value.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QByteArray attribsToColumn(const QVariantMap &attribs)
{
    return attribsToBytes(attribs, attribsColumnVersion);
}

QVariantMap attribsFromColumn(const QVariant &value)
{
    const QByteArray bytes = value.toByteArray();
    // Most objects carry no extra attributes: an empty map is four zero bytes.
    if (bytes.isEmpty() || bytes == QByteArray(4, '\0'))
        return {};
    return attribsFromBytes(bytes, attribsColumnVersion);
}
