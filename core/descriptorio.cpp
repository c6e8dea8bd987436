/*
 * Turns a document descriptor into the INI group "document" of a QSettings object and back. Most
 * fields are stored directly as QSettings values, while the category ids become one
 * comma-separated string and the extra attributes a QDataStream byte array, each through its own
 * pair of conversion functions. Writer and reader are tied only by their literal key names, so a
 * key renamed or added on one side has to follow on the other. Neither side touches the
 * descriptor's id.
 */
#include "descriptorio.h"

#include "attribbytes.h"

#include <QDataStream>
#include <QDebug>
#include <QIODevice>
#include <QSettings>

QString categoriesToString(const QList<qint64> &ids)
{
    QStringList pieces;
    pieces.reserve(ids.size());
    for (qint64 id : ids)
        pieces << QString::number(id);
    return pieces.join(QLatin1Char(','));
}

// Order and duplicates are kept. "5,x,,7" gives 5 and 7: the split drops the empty piece, and "x"
// fails the conversion.
QList<qint64> categoriesFromString(const QString &text)
{
    QList<qint64> ids;
    const QStringList pieces = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        bool ok = false;
        const qint64 id = piece.toLongLong(&ok);
        if (ok)
            ids << id;
    }
    return ids;
}

// Steps the iterator down before each use, so cend() is never dereferenced and an empty map writes
// just the count 0. For the keys "a" and "b" the stream holds 2, then b with its value, then a
// with its value.
void writeAttribs(QDataStream &stream, const QVariantMap &attribs)
{
    stream << quint32(attribs.size());
    for (auto it = attribs.cend(); it != attribs.cbegin();) {
        --it;
        stream << it.key() << it.value();
    }
}

QByteArray attribsToBytes(const QVariantMap &attribs, int streamVersion)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Set before anything is written, because the version governs how the QVariant values are
    // encoded; the reader has to be given the same number.
    stream.setVersion(streamVersion);
    writeAttribs(stream, attribs);
    return bytes;
}

QVariantMap attribsFromBytes(const QByteArray &bytes, int streamVersion)
{
    // The bytes come from files and columns anyone can edit: a damaged or forged map yields
    // no attributes rather than a partly read one, and the rest of the object still reads.
    QVariantMap attribs;
    QString error;
    // Empty input, as a missing key gives, skips the reader and yields an empty map without a
    // diagnostic.
    if (!bytes.isEmpty() && !AttribBytesReader::readMap(bytes, streamVersion, attribs, &error))
        qDebug() << "attribsFromBytes: attributes refused:" << error;
    return attribs;
}

QByteArray attribsToBytes(const QVariantMap &attribs)
{
    return attribsToBytes(attribs, QDataStream::Qt_5_0);
}

QVariantMap attribsFromBytes(const QByteArray &bytes)
{
    return attribsFromBytes(bytes, QDataStream::Qt_5_0);
}

bool writeDocumentDescr(const BaseDocumentDescr &d, QSettings &settings)
{
    settings.clear();
    settings.beginGroup(QStringLiteral("document"));
    settings.setValue(QStringLiteral("access"), d.access);
    settings.setValue(QStringLiteral("categories"), categoriesToString(d.categories));
    settings.setValue(QStringLiteral("counter"), d.counter);
    settings.setValue(QStringLiteral("createdAt"), d.createdAt);
    settings.setValue(QStringLiteral("date1"), d.date1);
    settings.setValue(QStringLiteral("date2"), d.date2);
    settings.setValue(QStringLiteral("description"), d.description);
    settings.setValue(QStringLiteral("geoPos_isSet"), d.geoPos.isSet);
    settings.setValue(QStringLiteral("geoPos_x"), d.geoPos.x);
    settings.setValue(QStringLiteral("geoPos_y"), d.geoPos.y);
    settings.setValue(QStringLiteral("geoPos_zoom"), d.geoPos.zoom);
    settings.setValue(QStringLiteral("keywords"), d.keywords);
    settings.setValue(QStringLiteral("modifiedAt"), d.modifiedAt);
    settings.setValue(QStringLiteral("moreAttribs"), attribsToBytes(d.moreAttribs));
    settings.setValue(QStringLiteral("parentId"), d.parentId);
    settings.setValue(QStringLiteral("priority"), d.priority);
    settings.setValue(QStringLiteral("selfDocument"), d.selfDocument);
    settings.setValue(QStringLiteral("source"), d.source);
    settings.setValue(QStringLiteral("title"), d.title);
    settings.setValue(QStringLiteral("type"), d.type);
    settings.setValue(QStringLiteral("language"), d.language);
    settings.setValue(QStringLiteral("realCreatedAt"), d.realCreatedAt);
    settings.setValue(QStringLiteral("hashtags"), d.hashtags);
    settings.endGroup();
    // Writes out now instead of at Qt's next chance; without it status() could not yet tell of a
    // failed write to disk.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool readDocumentDescr(BaseDocumentDescr &d, QSettings &settings)
{
    // The settings may arrive still inside a group; beginGroup() would then nest in it and the
    // keys would not be found.
    while (!settings.group().isEmpty())
        settings.endGroup();
    settings.beginGroup(QStringLiteral("document"));
    const auto value = [&settings](const char *key) {
        return settings.value(QLatin1String(key), QVariant());
    };
    d.access = value("access").toInt();
    d.categories = categoriesFromString(value("categories").toString());
    d.counter = value("counter").toULongLong();
    d.createdAt = value("createdAt").toDateTime();
    d.date1 = value("date1").toDate();
    d.date2 = value("date2").toDate();
    d.description = value("description").toString();
    d.geoPos.isSet = value("geoPos_isSet").toBool();
    d.geoPos.x = value("geoPos_x").toDouble();
    d.geoPos.y = value("geoPos_y").toDouble();
    d.geoPos.zoom = value("geoPos_zoom").toUInt();
    d.keywords = value("keywords").toStringList();
    d.modifiedAt = value("modifiedAt").toDateTime();
    d.moreAttribs = attribsFromBytes(value("moreAttribs").toByteArray());
    d.parentId = value("parentId").toLongLong();
    d.priority = value("priority").toInt();
    d.selfDocument = value("selfDocument").toBool();
    d.source = value("source").toString();
    d.title = value("title").toString();
    d.type = value("type").toLongLong();
    d.language = value("language").toString();
    d.realCreatedAt = value("realCreatedAt").toDateTime();
    d.hashtags = value("hashtags").toStringList();
    // A descriptor without this key reads as a null date, and the creation date stands in for it.
    if (d.realCreatedAt.isNull())
        d.realCreatedAt = d.createdAt;
    settings.endGroup();
    // A missing key is no error to QSettings, so true does not prove that the group was there.
    return settings.status() == QSettings::NoError;
}
