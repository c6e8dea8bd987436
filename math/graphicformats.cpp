/*
 * Converts tables and math documents between memory and their outside forms: a binary stream,
 * sensor XML, a zip of numbered entries, CSV rows and Octave text. The zip form nests the binary
 * form for its tables, and the Octave side has a shape check that counts by the same rules as the
 * parser. The readers test each step and answer false on damaged input. readSensorXml() leaves its
 * target untouched on failure; the other readers fill theirs as they go, so false can come with a
 * partly filled target.
 */
#include "graphicformats.h"

#include "documentpackagezip.h"
#include "zipentryreader.h"

#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Writer and reader share this version. It fixes the byte layout of dates and variants and the
// type codes accepted below, so a change on one side alone would break the exchange.
constexpr int streamVersion = QDataStream::Qt_4_6;
// No entry of a math archive is read beyond this, whatever it claims.
constexpr qint64 maxArchiveEntryBytes = qint64(256) * 1024 * 1024;
// The sensor XML is handed to its reader in pieces, so it never decodes the whole text at once.
constexpr int xmlChunkBytes = 64 * 1024;

const QString untitled = QStringLiteral("[untitled]");

// The variant type codes a table's cells are written with, as the stream of version 12 numbers
// them. Anything else (containers, pictures, user types) is refused before Qt reads it, so no
// nesting and no widget-side type is ever built from outside bytes.
bool isCellTypeCode(quint32 code)
{
    switch (code) {
    case 0:     // invalid: a null cell
    case 1:     // bool
    case 2:     // int
    case 3:     // unsigned int
    case 4:     // 64-bit int
    case 5:     // unsigned 64-bit int
    case 6:     // double
    case 10:    // text
    case 12:    // bytes
    case 14:    // date
    case 15:    // time
    case 16:    // date-time
    // Qt 5 itself numbers float 38; its variant reader converts this older code while loading.
    case 135:   // float
        return true;
    default:
        return false;
    }
}

template <typename T>
bool readTypedCell(QDataStream &stream, int type, bool isNull, QVariant &cell)
{
    // The value is read even for a null cell, because the stream carries one there too; skipping
    // it would make the next cell start at the wrong byte.
    T value{};
    stream >> value;
    if (stream.status() != QDataStream::Ok)
        return false;
    // A null cell keeps its type, as the stream's own variant reader would.
    cell = isNull ? QVariant(QVariant::Type(type)) : QVariant::fromValue(value);
    return true;
}

// Reads the cell's header first, a 4-byte type code and a 1-byte null flag, and decides from it.
// Five common types are then read directly, other permitted ones go through Qt's variant reader,
// and the rest are refused. The device must allow seeking, since the second path goes back to the
// header.
bool readCell(QDataStream &stream, QVariant &cell)
{
    QIODevice *device = stream.device();
    const qint64 start = device->pos();
    quint32 code = 0;
    qint8 isNull = 0;
    stream >> code >> isNull;
    if (stream.status() != QDataStream::Ok)
        return false;
    // The kinds every table is made of are read here directly.
    switch (code) {
    // For these five types the stream code equals the QMetaType number: 6, 2, 4, 10 and 16.
    case QMetaType::Double:
        return readTypedCell<double>(stream, QMetaType::Double, isNull, cell);
    case QMetaType::Int:
        return readTypedCell<qint32>(stream, QMetaType::Int, isNull, cell);
    case QMetaType::LongLong:
        return readTypedCell<qint64>(stream, QMetaType::LongLong, isNull, cell);
    case QMetaType::QString:
        return readTypedCell<QString>(stream, QMetaType::QString, isNull, cell);
    case QMetaType::QDateTime:
        return readTypedCell<QDateTime>(stream, QMetaType::QDateTime, isNull, cell);
    default:
        break;
    }
    if (!isCellTypeCode(code)) {
        // The status is set as well as the answer, so code that looks only at the stream also sees
        // the failure.
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    // Puts the five header bytes back, because the variant reader expects to read the code and the
    // null flag itself.
    device->seek(start);
    stream >> cell;
    return stream.status() == QDataStream::Ok;
}

// Reads a 32-bit count; a negative one is a damaged stream.
bool readCount(QDataStream &stream, qint32 &count)
{
    stream >> count;
    if (stream.status() != QDataStream::Ok)
        return false;
    if (count < 0) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    return true;
}

// Further items of a count are read only while bytes are left; the next read past the end
// sets the stream's error.
bool moreToRead(QDataStream &stream)
{
    if (stream.status() != QDataStream::Ok)
        return false;
    if (stream.atEnd()) {
        // A count of 1000000 followed by only three rows therefore ends after the third with an
        // error, instead of looping on.
        stream.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    return true;
}

// Reads the older layout, which has no column description: each row is a date-time and a number,
// so the two types are set here and the titles stay empty.
bool readFormat1(GraphicData &data, QDataStream &stream)
{
    data.columnTypes = {GraphicData::DATETIME, GraphicData::REAL};
    data.columnTitles = QStringList{QString(), QString()};
    QString dropped;
    qint32 count = 0;
    // The third text is not kept, but it has to be read to reach the row count behind it.
    stream >> data.id >> data.title >> dropped;
    if (!readCount(stream, count))
        return false;
    data.rows.clear();
    for (qint32 i = 0; i < count && moreToRead(stream); ++i) {
        QDateTime time;
        double value = 0;
        stream >> time >> value;
        // A row cut off in the middle is not appended; the status then makes the final return
        // false.
        if (stream.status() != QDataStream::Ok)
            break;
        data.rows.append(QVariantList{QVariant(time), QVariant(value)});
    }
    return stream.status() == QDataStream::Ok;
}

bool readFormat2(GraphicData &data, QDataStream &stream)
{
    stream >> data.id >> data.title;
    qint32 typeCount = 0;
    if (!readCount(stream, typeCount))
        return false;
    data.columnTypes.clear();
    // Ending early sets no error here, but the row count that must follow then fails to read, so a
    // cut type list is still refused.
    for (qint32 i = 0; i < typeCount && !stream.atEnd(); ++i) {
        qint32 type = 0;
        stream >> type;
        data.columnTypes.append(type);
    }
    qint32 rowCount = 0;
    if (!readCount(stream, rowCount))
        return false;
    data.rows.clear();
    for (qint32 r = 0; r < rowCount && moreToRead(stream); ++r) {
        qint32 cellCount = 0;
        if (!readCount(stream, cellCount))
            break;
        QVariantList row;
        for (qint32 c = 0; c < cellCount && !stream.atEnd(); ++c) {
            QVariant cell;
            if (!readCell(stream, cell))
                return false;
            row.append(cell);
        }
        // A row of another width is read to its end, which keeps the stream in step, and then
        // dropped: with two columns, a row of three cells is consumed and left out. Every stored
        // row thus has one cell per column.
        if (row.size() == data.columnTypes.size())
            data.rows.append(row);
    }
    // Also catches the two ways out of the row loop, a bad cell count and missing bytes, since
    // both leave the status set.
    if (stream.status() != QDataStream::Ok)
        return false;
    data.columnTitles.clear();
    // A stream may end right after its rows; each column then gets the placeholder title.
    if (stream.atEnd()) {
        for (int i = 0; i < data.columnTypes.size(); ++i)
            data.columnTitles.append(untitled);
        return true;
    }
    qint32 titleCount = 0;
    if (!readCount(stream, titleCount))
        return false;
    for (qint32 i = 0; i < titleCount && moreToRead(stream); ++i) {
        QString title;
        stream >> title;
        data.columnTitles.append(title);
    }
    return stream.status() == QDataStream::Ok;
}

// The result is null for a code outside the enum, so a caller with codes from a table must test it
// before use.
const char *typeName(qint32 type)
{
    switch (type) {
    case GraphicData::REAL:
        return "REAL";
    case GraphicData::INT32:
        return "INT32";
    case GraphicData::INT64:
        return "INT64";
    case GraphicData::DATETIME:
        return "DATETIME";
    case GraphicData::STRING:
        return "STRING";
    default:
        return nullptr;
    }
}

int typeFromName(QStringView name)
{
    // Runs over the codes 0 to 4, each of which has a name, so typeName() is never null here. An
    // unknown name gives -1, which no type uses.
    for (qint32 type = GraphicData::REAL; type <= GraphicData::STRING; ++type) {
        if (name == QLatin1String(typeName(type)))
            return type;
    }
    return -1;
}

QStringList splitDroppingEmpty(const QString &text)
{
    // "REAL||INT32" gives two parts, and a separator at the end adds none.
    return text.split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

// Reads the sensor XML into a fresh table; the caller keeps its own one on failure.
bool readSensorTable(GraphicData &data, const QByteArray &in)
{
    QXmlStreamReader xml;
    // Names are compared as they are written, and a prefix without a declaration is no error.
    xml.setNamespaceProcessing(false);
    int fed = 0;
    // The next token, feeding more bytes while the reader asks for them.
    const auto next = [&]() {
        // The reader starts without data and reports a premature end whenever it runs dry. That
        // error is recoverable: more bytes are added and reading goes on. Any other error, or
        // running dry after the last byte, is returned as Invalid, which the main loop turns into
        // a failure.
        for (;;) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token != QXmlStreamReader::Invalid
                || xml.error() != QXmlStreamReader::PrematureEndOfDocumentError
                || fed >= in.size())
                return token;
            const int n = qMin(xmlChunkBytes, in.size() - fed);
            xml.addData(in.mid(fed, n));
            fed += n;
        }
    };

    // The root is at depth 1 and its items at depth 2; elements elsewhere only move this counter.
    int depth = 0;
    bool inSensor = false;
    // Holds for a root without a version attribute; one that is present but not a number is
    // refused.
    uint version = 1;
    QList<qint32> types;
    QVector<QString> names;   // "value0", "value1", ...: made once, not per cell
    for (;;) {
        const QXmlStreamReader::TokenType token = next();
        switch (token) {
        case QXmlStreamReader::Invalid:
            return false;
        case QXmlStreamReader::EndDocument:
            return inSensor;
        case QXmlStreamReader::DTD:
            // A sensor document never declares entities; a declaration is refused unread.
            return false;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::StartElement: {
            ++depth;
            const QXmlStreamAttributes attributes = xml.attributes();
            if (depth == 1) {
                if (xml.name() != QLatin1String("sensor"))
                    return false;
                inSensor = true;
                data.id = attributes.value(QLatin1String("id")).toString();
                data.title = attributes.value(QLatin1String("title")).toString();
                if (attributes.hasAttribute(QLatin1String("version"))) {
                    bool ok = false;
                    version = attributes.value(QLatin1String("version")).toUInt(&ok);
                    if (!ok)
                        return false;
                }
                // Version 1 has a fixed pair of columns, while version 2 names its types and
                // titles in the root. Both must be known before the first item, as the items are
                // read by them.
                if (version == 1) {
                    data.columnTypes = {GraphicData::DATETIME, GraphicData::REAL};
                    data.columnTitles = QStringList{QString(), QString()};
                } else if (version == 2) {
                    for (const QString &name :
                         splitDroppingEmpty(attributes.value(QLatin1String("types")).toString())) {
                        const int type = typeFromName(name);
                        if (type >= 0)
                            types.append(type);
                    }
                    data.columnTypes = types;
                    for (int j = 0; j < types.size(); ++j)
                        names.append(QLatin1String("value") + QString::number(j));
                    data.columnTitles =
                        splitDroppingEmpty(attributes.value(QLatin1String("titles")).toString());
                } else {
                    return false;
                }
            } else if (depth == 2 && xml.name() == QLatin1String("item")) {
                if (version == 1) {
                    const QDateTime date = QDateTime::fromString(
                        attributes.value(QLatin1String("date")).toString(), Qt::ISODateWithMs);
                    // Text that is no number gives 0 and an unreadable date gives an invalid one;
                    // the row is kept in both cases.
                    const double value = attributes.value(QLatin1String("value")).toDouble();
                    data.rows.append(QVariantList{QVariant(date), QVariant(value)});
                } else if (!types.isEmpty()) {
                    // Attributes that are present stay text whatever the column type: "2.5" in a
                    // REAL column is stored as a string, and a user such as appendOctaveCell()
                    // converts it. A missing attribute gets a null date, an empty text or 0, so
                    // the row keeps its full width.
                    QVariantList row;
                    row.reserve(types.size());
                    for (int j = 0; j < types.size(); ++j) {
                        const QStringRef value = attributes.value(names.at(j));
                        if (!value.isNull())
                            row.append(value.toString());
                        else if (types.at(j) == GraphicData::DATETIME)
                            row.append(QVariant(QDateTime()));
                        else if (types.at(j) == GraphicData::STRING)
                            row.append(QString());
                        else
                            row.append(qint32(0));
                    }
                    data.rows.append(row);
                }
            }
            break;
        }
        default:
            break;
        }
    }
}

QString trimmedCell(const QString &cell)
{
    return cell.trimmed();
}

// Milliseconds since 1970 that every date-time function takes without overflowing: years 1 to
// 9999.
constexpr qint64 earliestMs = -62135596800000LL;
constexpr qint64 latestMs = 253402300799999LL;

// Failure shows either as an empty variant or as an invalid date-time, depending on the mode, so a
// caller has to test toDateTime().isValid(), which covers both.
QVariant csvDateTime(const QString &text, int mode, const QString &format)
{
    switch (mode) {
    case CsvCustomFormat:
        return QDateTime::fromString(text, format);
    case CsvUnixSeconds: {
        bool ok = false;
        const qulonglong seconds = text.toULongLong(&ok, 10);
        // Compared in seconds, before the multiplication: at most 253402300799 passes, and a
        // thousand times that still fits 64 bits. The unsigned parse refuses negative numbers.
        if (!ok || seconds > qulonglong(latestMs / 1000))
            return QVariant();
        return QDateTime::fromMSecsSinceEpoch(qint64(seconds) * 1000);
    }
    case CsvUnixMilliseconds: {
        bool ok = false;
        const qint64 ms = text.toLongLong(&ok, 10);
        if (!ok || ms < earliestMs || ms > latestMs)
            return QVariant();
        return QDateTime::fromMSecsSinceEpoch(ms);
    }
    // Any other mode value is read as an ISO date.
    default:
        return QDateTime::fromString(text, Qt::ISODateWithMs);
    }
}

// Parts between separators; a separator at the current place starts no part, the rest after
// the last separator is always one (empty or not).
QList<QByteArray> splitOctave(const QByteArray &text, char separator)
{
    // Cut at spaces, "1  2" gives "1" and "2", as the second space starts no part. "1 2 " gives
    // "1", "2" and an empty part, because the rest after the last separator is added even when
    // nothing is left. An empty text gives one empty part.
    QList<QByteArray> parts;
    int pos = 0;
    const int size = text.size();
    while (pos < size) {
        if (text.at(pos) == separator) {
            ++pos;
            continue;
        }
        const int end = text.indexOf(separator, pos);
        if (end < 0)
            break;
        parts.append(text.mid(pos, end - pos));
        pos = end + 1;
    }
    parts.append(text.mid(pos));
    return parts;
}

// Calls part(begin, end) for each part of data[from, to) as splitOctave cuts it, until part
// answers false.
template<typename Part>
void forEachOctavePart(const char *data, int from, int to, char separator, Part part)
{
    // Has to cut exactly as splitOctave() does, or the shape check and the parser would disagree.
    // It hands out positions and copies nothing.
    int pos = from;
    while (pos < to) {
        if (data[pos] == separator) {
            ++pos;
            continue;
        }
        // The search is limited to to - pos bytes, so a separator beyond the range, such as one in
        // the next line, is not found.
        const void *found = std::memchr(data + pos, separator, size_t(to - pos));
        if (!found)
            break;
        const int end = int(static_cast<const char *>(found) - data);
        if (!part(pos, end))
            return;
        pos = end + 1;
    }
    // The last part is handed out even if empty; its answer no longer matters, as nothing follows.
    part(pos, to);
}

// On false the cell must not be used: the number cases assign it before they report whether the
// text was read. STRING is not handled, so a text column makes a matrix fail.
bool octaveCell(const QByteArray &text, qint32 type, QVariant &cell)
{
    bool ok = false;
    switch (type) {
    case GraphicData::DATETIME: {
        // Whole numbers are parsed as integers first, which keeps them exact. Only other notations
        // go through a double: "1.5e12" becomes 1500000000000 ms, and a fraction of a millisecond
        // is cut off.
        qint64 ms = text.toLongLong(&ok, 10);
        if (!ok) {
            const double value = text.toDouble(&ok);
            // The range is tested before the cast, since converting a double that does not fit
            // into a 64-bit integer is undefined in C++.
            if (!ok || !std::isfinite(value) || value < double(earliestMs)
                || value > double(latestMs))
                return false;
            ms = qint64(value);
        }
        // Needed for the integer path, which has passed no range check yet.
        if (ms < earliestMs || ms > latestMs)
            return false;
        cell = QDateTime::fromMSecsSinceEpoch(ms);
        return true;
    }
    case GraphicData::REAL: {
        const double value = text.toDouble(&ok);
        cell = value;
        return ok;
    }
    case GraphicData::INT32: {
        const qint32 value = text.toInt(&ok, 10);
        cell = value;
        return ok;
    }
    case GraphicData::INT64: {
        const qint64 value = text.toLongLong(&ok, 10);
        cell = value;
        return ok;
    }
    default:
        return false;
    }
}

void appendOctaveCell(QByteArray &out, const QVariant &cell, qint32 type, bool forceReal)
{
    switch (type) {
    case GraphicData::REAL:
        // The shortest text that reads back as the same number: Octave computes on what the
        // table holds.
        out += QByteArray::number(cell.toDouble(), 'g', QLocale::FloatingPointShortest);
        break;
    // The number 7 is written as "int32(7)", or as plain "7" when the caller forces reals.
    case GraphicData::INT32:
        out += forceReal ? QByteArray::number(cell.toInt())
                         : "int32(" + QByteArray::number(cell.toInt()) + ')';
        break;
    case GraphicData::INT64:
        out += forceReal ? QByteArray::number(cell.toLongLong())
                         : "int64(" + QByteArray::number(cell.toLongLong()) + ')';
        break;
    case GraphicData::DATETIME: {
        const QDateTime time = cell.toDateTime();
        // An invalid date is written as 0, the same number as the start of 1970.
        const QByteArray ms = QByteArray::number(time.isValid() ? time.toMSecsSinceEpoch() : 0);
        out += forceReal ? ms : "int64(" + ms + ')';
        break;
    }
    default:
        // Text has no place in a numeric matrix; the 0 holds its column, so the ones after it do
        // not shift.
        out += '0';
        break;
    }
}

} // namespace

// Writes format 2. The order of the fields is the one readFormat2() expects: types, rows with
// their own cell counts, then titles. The casts to qint32 fix the width of each count in the
// stream.
bool writeGraphicBinary(const GraphicData &data, QByteArray &out)
{
    out.clear();
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream.setVersion(streamVersion);
    stream << qint32(2) << data.id << data.title << qint32(data.columnTypes.size());
    for (qint32 type : data.columnTypes)
        stream << type;
    stream << qint32(data.rows.size());
    for (const QVariantList &row : data.rows) {
        stream << qint32(row.size());
        for (const QVariant &cell : row)
            stream << cell;
    }
    stream << qint32(data.columnTitles.size());
    for (const QString &title : data.columnTitles)
        stream << title;
    return stream.status() == QDataStream::Ok;
}

bool readGraphicBinary(GraphicData &data, const QByteArray &in)
{
    QDataStream stream(in);
    // Has to come before the first read, as it decides how the following bytes are decoded.
    stream.setVersion(streamVersion);
    qint32 format = 0;
    stream >> format;
    if (stream.status() != QDataStream::Ok)
        return false;
    if (format == 1)
        return readFormat1(data, stream);
    if (format == 2)
        return readFormat2(data, stream);
    // An unknown format number is refused with the table still untouched.
    return false;
}

bool writeSensorXml(const GraphicData &data, QByteArray &out)
{
    out.clear();
    QString types;
    for (qint32 type : data.columnTypes) {
        // Codes without a name are left out, because a null name cannot be turned into text.
        if (const char *name = typeName(type))
            types += QLatin1String(name) + QLatin1Char('|');
    }
    // Takes off the last "|"; with no columns the text is empty and chop() changes nothing.
    types.chop(1);

    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartElement(QStringLiteral("sensor"));
    xml.writeAttribute(QStringLiteral("id"), data.id);
    xml.writeAttribute(QStringLiteral("title"), data.title);
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2"));
    xml.writeAttribute(QStringLiteral("types"), types);
    xml.writeAttribute(QStringLiteral("titles"), data.columnTitles.join(QLatin1Char('|')));
    QVector<QString> names;
    for (const QVariantList &row : data.rows) {
        // Grows only when a row is wider than those before it, so each attribute name is built
        // once and names.at(j) is always in range below.
        while (names.size() < row.size())
            names.append(QLatin1String("value") + QString::number(names.size()));
        xml.writeStartElement(QStringLiteral("item"));
        // Cells are written as text, a null one as an empty attribute.
        for (int j = 0; j < row.size(); ++j)
            xml.writeAttribute(names.at(j), row.at(j).toString());
        xml.writeEndElement();
    }
    xml.writeEndElement();
    // The writer puts a line break before the first element when it formats.
    if (out.startsWith('\n'))
        out.remove(0, 1);
    return true;
}

bool readSensorXml(GraphicData &data, const QByteArray &in)
{
    // The reader adds rows as it meets them, so it works on a table of its own that is handed over
    // only after the whole document has been read.
    GraphicData read;
    if (!readSensorTable(read, in))
        return false;
    // GraphicData declares copy assignment and no move, so this copies; the implicitly shared Qt
    // containers keep that cheap.
    data = std::move(read);
    return true;
}

bool writeMathZip(const MathData &data, QByteArray &out)
{
    out.clear();
    QBuffer buffer(&out);
    DocumentPackageZip zip(&buffer);
    if (!zip.open(QIODevice::WriteOnly))
        return true;
    for (int i = 0; i < data.items.size(); ++i) {
        const MathDataItem &item = data.items.at(i);
        // Numbers start at 0 and are not padded: a table at index 2 becomes "2.grf" with
        // "2.title", a source "2.oct" with "2.title". readMathZip() finds the items by these
        // names.
        const QString number = QString::number(i);
        if (item.isGraphic()) {
            QByteArray bytes;
            writeGraphicBinary(item.graphic(), bytes);
            zip.writeFile(number + QLatin1String(".grf"), bytes);
        } else if (item.isSource()) {
            zip.writeFile(number + QLatin1String(".oct"), item.source().toUtf8());
        }
        zip.writeFile(number + QLatin1String(".title"), item.title.toUtf8());
    }
    zip.writeFile(QStringLiteral("comment.txt"), data.comment.toUtf8());
    zip.close();
    return true;
}

bool readMathZip(MathData &data, const QByteArray &in)
{
    // Old items go before the archive is opened, so a failed read does not leave them in place.
    // The comment is replaced only at the end.
    data.items.clear();
    QBuffer buffer;
    buffer.setData(in);
    DocumentPackageZip zip(&buffer);
    if (!zip.open(QIODevice::ReadOnly))
        return false;
    const QStringList names = zip.directory()->entries();
    // The numbers are tried in turn, and the first one with neither a table nor a source ends the
    // list. With "0.grf", "1.oct" and "comment.txt" the loop reads two items, finds nothing for 2,
    // reads the comment and returns.
    for (int i = 0;; ++i) {
        const QString number = QString::number(i);
        const QString graphicName = number + QLatin1String(".grf");
        const QString sourceName = number + QLatin1String(".oct");
        // If a number has both entries, the table is taken and the source is ignored.
        const bool hasGraphic = names.contains(graphicName);
        if (!hasGraphic && !names.contains(sourceName)) {
            QByteArray comment;
            // A missing comment is allowed and gives an empty one; an entry that is listed but
            // cannot be read fails the whole document.
            if (names.contains(QStringLiteral("comment.txt"))
                && !readPackageEntry(zip, QStringLiteral("comment.txt"), maxArchiveEntryBytes,
                                     comment))
                return false;
            data.comment = QString::fromUtf8(comment);
            return true;
        }
        QByteArray bytes;
        if (!readPackageEntry(zip, hasGraphic ? graphicName : sourceName, maxArchiveEntryBytes,
                              bytes))
            return false;
        MathDataItem item;
        if (hasGraphic) {
            GraphicData table;
            if (!readGraphicBinary(table, bytes))
                return false;
            item = MathDataItem(table);
        } else {
            item = MathDataItem(QString::fromUtf8(bytes));
        }
        const QString titleName = number + QLatin1String(".title");
        QByteArray title;
        // The title is optional in the same way.
        if (names.contains(titleName)
            && !readPackageEntry(zip, titleName, maxArchiveEntryBytes, title))
            return false;
        item.title = QString::fromUtf8(title);
        data.items.append(std::move(item));
    }
}

bool graphicDataFromCsv(GraphicData &data, const QList<QStringList> &rows,
                        const QList<qint32> &columnTypes, const QStringList &columnTitles,
                        int dateMode, const QString &customDateFormat)
{
    // Emptied before the arguments are used, so columnTypes and columnTitles must not refer to the
    // fields of this same table.
    data.clear();
    data.columnTypes = columnTypes;
    data.columnTitles = columnTitles;
    for (const QStringList &row : rows) {
        // Tested before blank rows are skipped, so even a blank row needs one cell per column;
        // otherwise the import fails.
        if (row.size() != columnTypes.size())
            return false;
        // The cells are tested untrimmed: a row of empty cells is skipped, but one holding only
        // spaces goes on to be converted.
        if (std::all_of(row.cbegin(), row.cend(), [](const QString &cell) { return cell.isEmpty(); }))
            continue;
        QVariantList cells;
        cells.reserve(row.size());
        for (int j = 0; j < row.size(); ++j) {
            const QString text = trimmedCell(row.at(j));
            bool ok = false;
            switch (columnTypes.at(j)) {
            case GraphicData::DATETIME: {
                const QVariant time = csvDateTime(text, dateMode, customDateFormat);
                // An unreadable date refuses the whole import, while an unreadable number below
                // only leaves its cell null.
                if (!time.toDateTime().isValid())
                    return false;
                cells.append(time);
                break;
            }
            case GraphicData::REAL: {
                const double value = text.toDouble(&ok);
                // A null variant keeps text that is no number apart from a real 0.
                cells.append(ok ? QVariant(value) : QVariant());
                break;
            }
            case GraphicData::INT32: {
                const qint32 value = text.toInt(&ok, 10);
                cells.append(ok ? QVariant(value) : QVariant());
                break;
            }
            case GraphicData::INT64: {
                const qint64 value = text.toLongLong(&ok, 10);
                cells.append(ok ? QVariant(value) : QVariant());
                break;
            }
            case GraphicData::STRING:
                cells.append(text);
                break;
            default:
                return false;
            }
        }
        data.rows.append(cells);
    }
    return true;
}

bool graphicDataFromOctaveValue(GraphicData &data, const QByteArray &value, int rowCount,
                                int columnCount, const QList<qint32> &columnTypes)
{
    // As in the CSV import, columnTypes must not be this table's own list, which is emptied here.
    data.clear();
    // A single value comes without brackets. It is kept as raw bytes when the first type is STRING
    // and otherwise read as REAL, whatever number type was asked for.
    if (rowCount == 1 && columnCount == 1) {
        data.columnTitles = QStringList{untitled};
        if (!columnTypes.isEmpty() && columnTypes.first() == GraphicData::STRING) {
            data.columnTypes = {GraphicData::STRING};
            data.rows.append(QVariantList{QVariant(value)});
            return true;
        }
        bool ok = false;
        const double number = value.trimmed().toDouble(&ok);
        if (!ok)
            return false;
        data.columnTypes = {GraphicData::REAL};
        data.rows.append(QVariantList{QVariant(number)});
        return true;
    }
    data.columnTypes = columnTypes;
    for (int i = 0; i < columnTypes.size(); ++i)
        data.columnTitles.append(untitled);
    if (columnTypes.size() != columnCount)
        return false;
    // Drops the first and the last byte, the brackets of a matrix. For "[1 2\n3 4]", with \n as
    // the line break, "1 2" and "3 4" remain as lines, which fits two rows and two columns.
    const QByteArray inner = value.size() >= 2 ? value.mid(1, value.size() - 2) : QByteArray();
    const QList<QByteArray> lines = splitOctave(inner, '\n');
    // A line break just before the closing bracket would add an empty line and so fail this test.
    if (lines.size() != rowCount)
        return false;
    data.rows.reserve(lines.size());
    for (const QByteArray &line : lines) {
        const QList<QByteArray> texts = splitOctave(line, ' ');
        if (texts.size() != columnCount)
            return false;
        QVariantList row;
        row.reserve(texts.size());
        for (int j = 0; j < texts.size(); ++j) {
            QVariant cell;
            if (!octaveCell(texts.at(j).trimmed(), columnTypes.at(j), cell))
                return false;
            row.append(cell);
        }
        data.rows.append(row);
    }
    return true;
}

// Checks a claimed shape without building a cell or copying a part, so a wrong claim costs no more
// than a scan. It counts as graphicDataFromOctaveValue() does, but does not look at what the cells
// hold.
bool octaveValueHasShape(const QByteArray &value, int rowCount, int columnCount)
{
    // A single value has no lines or cells to count; whether it is a number shows only in parsing.
    if (rowCount == 1 && columnCount == 1)
        return true;
    if (rowCount < 0 || columnCount < 0)
        return false;
    const char *data = value.constData();
    // The same stretch that the parser takes; for fewer than two bytes it is empty and still
    // counts as one empty line.
    const int from = value.size() >= 2 ? 1 : 0;
    const int to = value.size() >= 2 ? value.size() - 1 : 0;
    int lines = 0;
    bool fits = true;
    forEachOctavePart(data, from, to, '\n', [&](int begin, int end) {
        // Stops at the first line too many, so the remaining text is not scanned.
        if (++lines > rowCount) {
            fits = false;
            return false;
        }
        int cells = 0;
        // Counting stops one past the limit: with two columns, "1 2 3 4" ends at the third cell,
        // and 3 differs from 2, so the line does not fit.
        forEachOctavePart(data, begin, end, ' ', [&](int, int) { return ++cells <= columnCount; });
        fits = cells == columnCount;
        return fits;
    });
    // Too few lines show only here, after the whole text has been walked.
    return fits && lines == rowCount;
}

// Writes the chosen rows and columns as an Octave matrix: two REAL rows 1, 2 and 3, 4 become
// "[1,2;3,4]". Its separators are commas and semicolons, not the spaces and line breaks that
// graphicDataFromOctaveValue() cuts at. The columns come out in the order of the list, and one may
// be repeated.
bool graphicDataToOctaveMatrix(const GraphicData &data, const QList<int> &columns, int firstRow,
                               int lastRow, bool forceReal, QByteArray &out)
{
    out = "[";
    // The row range is cut to the table; if nothing is left, the loop does not run and the result
    // is "[]".
    const int first = qMax(firstRow, 0);
    const int last = qMin(lastRow, data.rows.size() - 1);
    const int columnCount = data.columnTypes.size();
    for (int r = first; r <= last; ++r) {
        const QVariantList &row = data.rows.at(r);
        // With the full width checked, row.at(column) below is in range for each column that
        // passes its own test.
        if (row.size() != columnCount)
            return false;
        bool any = false;
        for (int column : columns) {
            if (column < 0 || column >= columnCount)
                continue;
            // Set by the first column written, not the first in the list: with two columns in the
            // table, the list 7, 1, 0 skips 7 and puts no comma before column 1.
            if (any)
                out += ',';
            appendOctaveCell(out, row.at(column), data.columnTypes.at(column), forceReal);
            any = true;
        }
        out += ';';
    }
    // Each row ends with ";", so the last one is taken off before the bracket closes.
    if (out.endsWith(';'))
        out.chop(1);
    out += ']';
    return true;
}
