#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class ServiceFields;

// The encodings that recur in the service's XML requests and replies: times, word and id
// lists, truth values, the auxiliary-data text of moreAttribs, and object replies.
class ServiceXml
{
public:
    // ISO date-time, converted to local time; empty or malformed text gives a null time.
    static QDateTime readDateTime(const QString &text);
    static QDate readDate(const QString &text);
    // Split at "," with empty pieces dropped, no trimming.
    static QStringList readWordList(const QString &text);
    static QString writeWordList(const QStringList &words);
    static bool readBool(const QString &text) { return text == QLatin1String("1"); }
    static QByteArray writeBool(bool on) { return on ? QByteArrayLiteral("1") : QByteArrayLiteral("0"); }
    // Decimal text; 0 when it is not a number.
    static qint64 readInt(const QString &text, bool *ok = nullptr);
    static quint64 readUnsigned(const QString &text);

    // moreAttribs as the XML text the service keeps: one "attr" element per entry with the
    // key and the Base64 of the value as written by QDataStream (Qt 5.6 format).
    static QString attribsToText(const QVariantMap &attribs);
    // Never fails: unreadable text gives an empty map, an unreadable entry an invalid value.
    static QVariantMap attribsFromText(const QString &text);

    // Parses a reply body; false when it is not XML.
    static bool parse(const QByteArray &body, QDomDocument &doc);
    // The root element when it has this name, else a null element.
    static QDomElement root(const QDomDocument &doc, const QString &name);
    // The text of the first child element of each name the index knows, at the index's
    // position; names the index does not know are skipped.
    static void collectFields(const QDomElement &element, const QHash<QString, int> &index,
                              ServiceFields &fields);

    // Moves a time back by its own milliseconds.
    static QDateTime withoutMilliseconds(const QDateTime &time);
};
