/*
 * Converts between the service's text encodings and Qt values, and reads object elements from a
 * DOM tree. The functions are static and share no state. Reading is lenient: bad text yields a
 * null time, 0, an empty map or an invalid QVariant instead of an error. parse, root and
 * collectFields build on one another: the document, its named root, then the fields of an object
 * element.
 */
#include "servicexml.h"

#include "servicefields.h"
#include "attribbytes.h"

#include <QDataStream>
#include <QDebug>
#include <QIODevice>
#include <QVariant>

QDateTime ServiceXml::readDateTime(const QString &text)
{
    if (text.isEmpty())
        return QDateTime();
    const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    return time.isValid() ? time.toLocalTime() : QDateTime();
}

QDate ServiceXml::readDate(const QString &text)
{
    // The day is the local one: 22:00 UTC read in a zone three hours ahead falls on the next day.
    return readDateTime(text).date();
}

QStringList ServiceXml::readWordList(const QString &text)
{
    // "a,,b" gives "a" and "b", while "a, b" keeps the space in " b".
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts, Qt::CaseSensitive);
}

QString ServiceXml::writeWordList(const QStringList &words)
{
    // Nothing is escaped, so a word must not contain a comma: "x,y" would be read back as two
    // words.
    return words.join(QLatin1Char(','));
}

qint64 ServiceXml::readInt(const QString &text, bool *ok)
{
    bool parsed = false;
    // A number beyond the 64-bit range counts as unparsable: 9223372036854775808, one above the
    // maximum, gives 0 with ok false. readUnsigned still reads that one in full.
    const qint64 value = text.toLongLong(&parsed);
    if (ok)
        *ok = parsed;
    return parsed ? value : 0;
}

quint64 ServiceXml::readUnsigned(const QString &text)
{
    bool parsed = false;
    const quint64 value = text.toULongLong(&parsed);
    return parsed ? value : 0;
}

QString ServiceXml::attribsToText(const QVariantMap &attribs)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("moreAttribs"));
    doc.appendChild(root);
    for (auto it = attribs.cbegin(); it != attribs.cend(); ++it) {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        // Must match the version passed in attribsFromText, whatever Qt the program runs on, or
        // stored values may not decode.
        stream.setVersion(QDataStream::Qt_5_6);
        stream << it.value();
        QDomElement attr = doc.createElement(QStringLiteral("attr"));
        attr.setAttribute(QStringLiteral("key"), it.key());
        attr.setAttribute(QStringLiteral("value"), QString::fromLatin1(bytes.toBase64()));
        root.appendChild(attr);
    }
    return doc.toString(1);
}

QVariantMap ServiceXml::attribsFromText(const QString &text)
{
    QVariantMap attribs;
    if (text.isEmpty())
        return attribs;
    QDomDocument doc;
    if (!doc.setContent(text, false))
        return attribs;
    const QDomElement root = doc.firstChildElement(QStringLiteral("moreAttribs"));
    if (root.isNull())
        return attribs;
    for (QDomElement attr = root.firstChildElement(QStringLiteral("attr")); !attr.isNull();
         attr = attr.nextSiblingElement(QStringLiteral("attr"))) {
        const QByteArray bytes =
            QByteArray::fromBase64(attr.attribute(QStringLiteral("value")).toUtf8());
        // The text comes from the service: an entry of a type this program never stores, or
        // one with forged lengths or a time-spec Qt cannot write back, stays an invalid value.
        QVariant value;
        QString error;
        if (!AttribBytesReader::readValue(bytes, QDataStream::Qt_5_6, value, &error))
            qDebug() << "ServiceXml: auxiliary data entry refused:" << error;
        // A refused entry keeps its key, with an invalid value. When a key occurs twice, the later
        // entry replaces the earlier.
        attribs.insert(attr.attribute(QStringLiteral("key")), value);
    }
    return attribs;
}

bool ServiceXml::parse(const QByteArray &body, QDomDocument &doc)
{
    return doc.setContent(body, false);
}

QDomElement ServiceXml::root(const QDomDocument &doc, const QString &name)
{
    return doc.firstChildElement(name);
}

QDateTime ServiceXml::withoutMilliseconds(const QDateTime &time)
{
    if (!time.isValid())
        return time;
    // 12:00:05.250 moves back by 250 ms to 12:00:05.000.
    return time.addMSecs(-time.time().msec());
}

void ServiceXml::collectFields(const QDomElement &element, const QHash<QString, int> &index,
                               ServiceFields &fields)
{
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const auto it = index.constFind(e.tagName());
        // Fields already set win and are not cleared here, so a reused ServiceFields needs clear()
        // before the next element.
        if (it != index.constEnd() && !fields.has(*it))
            fields.set(*it, e.text());
    }
}
