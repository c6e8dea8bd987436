/*
 * Turns the date headers of a server reply into a UTC time, independent of the locale. The fixed
 * layout is checked first, then numbers and month are cut out by position; an invalid QDateTime
 * stands for every failure.
 */
#include "httpdate.h"

#include <QNetworkReply>

namespace OSMaps {

namespace {

// The range must lie within value. Signs and spaces fail here, which toInt would accept.
bool digits(const QByteArray &value, int from, int count, int &out)
{
    out = 0;
    for (int i = from; i < from + count; ++i) {
        const char c = value.at(i);
        if (c < '0' || c > '9')
            return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

int monthNumber(const QByteArray &name)
{
    static const char *const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i) {
        if (name == names[i])
            return i + 1;
    }
    return 0;
}

} // namespace

QDateTime parseHttpDate(const QByteArray &raw)
{
    // Fixed positions: "ddd, DD MMM YYYY hh:mm:ss GMT".
    const QByteArray value = raw.trimmed();
    // The length is tested first because the at() calls rely on it. The weekday is not compared
    // with the date.
    if (value.size() != 29 || value.at(3) != ',' || value.at(4) != ' ' || value.at(7) != ' '
        || value.at(11) != ' ' || value.at(16) != ' ' || value.at(19) != ':'
        || value.at(22) != ':' || value.mid(25) != " GMT")
        return QDateTime();
    int day, year, hour, minute, second;
    if (!digits(value, 5, 2, day) || !digits(value, 12, 4, year) || !digits(value, 17, 2, hour)
        || !digits(value, 20, 2, minute) || !digits(value, 23, 2, second))
        return QDateTime();
    const int month = monthNumber(value.mid(8, 3));
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // Month 0 is an unknown name; QDate refuses 30 February and QTime a second of 60.
    if (month == 0 || !date.isValid() || !time.isValid())
        return QDateTime();
    const QDateTime result(date, time, Qt::UTC);
    const qint64 seconds = result.toSecsSinceEpoch();
    // The range of an unsigned 32-bit count: 06 Nov 1994 08:49:37 gives 784111777 and passes.
    if (seconds < 0 || seconds > qint64(0xFFFFFFFFu))
        return QDateTime();
    return result;
}

QDateTime replyDate(const QNetworkReply *reply)
{
    for (const char *name : {"Last-Modified", "Date"}) {
        if (!reply->hasRawHeader(name))
            continue;
        const QDateTime date = parseHttpDate(reply->rawHeader(name));
        if (date.isValid())
            return date;
    }
    return QDateTime();
}

} // namespace OSMaps
