/*
 * Converts sensor descriptions between their XML or JSON text and SensorDef objects, and value
 * types between SensorDef::Type and texts such as "s16_d3_pv_gt". Both parsers choose the long or
 * the short key set by the root name, then require a name and a readable type of every sensor.
 * They append to the caller's list as they go, so after a failure it may hold the sensors read so
 * far; a caller that needs all or nothing passes a list of its own.
 */
#include "sensordef.h"

#include "iotnumbers.h"
#include "iotxml.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamWriter>

namespace {

// Indexed by NumType, so the order must match that enum; fromString and toString both rely on it.
const char *const numTypeNames[] = {"", "f32", "f64", "s8", "u8", "s16", "u16",
                                    "s32", "u32", "s64", "u64", "txt"};

// One set of key names. A description uses a single set throughout: under the root "sl" a child
// named "sensor" is refused.
struct SensorKeys
{
    const char *root, *sensor, *name, *type, *title, *unit, *attributes;
};
const SensorKeys longKeys = {"sensors", "sensor", "name", "type", "title", "unit", "attributes"};
const SensorKeys shortKeys = {"sl", "s", "n", "t", "tl", "u", "a"};

// Sensors descriptions are three levels deep; anything much deeper is not one.
constexpr int maxXmlDepth = 64;

void registerAtStart() { SensorDef::Type::registerMetaType(); }

QString key(const char *name) { return QString::fromLatin1(name); }

} // namespace

// Runs the registration when the QCoreApplication is constructed, so no other code has to call it
// before the type is used by name.
Q_COREAPP_STARTUP_FUNCTION(registerAtStart)

int SensorDef::Type::registerMetaType()
{
    static const int id = qRegisterMetaType<SensorDef::Type>("SensorDef::Type");
    return id;
}

// Splits the text at underscores and takes the parts in any order; of repeated parts the last one
// wins. Only the number type is required: "u8" alone means one value, SINGLE, without time, while
// "s16_d3_pv_gt" means three S16 values, PACKET, with global time. One unknown part fails the
// whole text.
bool SensorDef::Type::fromString(const QByteArray &text)
{
    NumType num = BAD_TYPE;
    PackType pack = SINGLE;
    TimestampType ts = NO_TIME;
    quint32 dimension = 1;
    for (const QByteArray &part : text.split('_')) {
        bool known = false;
        // Starts at F32 to leave out the empty name at index 0; otherwise the empty part in
        // "u8__sv" would match it instead of being refused.
        for (int i = F32; i <= TEXT; ++i) {
            if (part == numTypeNames[i]) {
                num = NumType(i);
                known = true;
            }
        }
        if (known)
            continue;
        if (part == "sv" || part == "pv") {
            pack = part == "sv" ? SINGLE : PACKET;
        } else if (part == "nt") {
            ts = NO_TIME;
        } else if (part == "lt") {
            ts = LOCAL_TIME;
        } else if (part == "gt") {
            ts = GLOBAL_TIME;
        } else if (part.size() > 1 && part.at(0) == 'd') {
            // Digits only: no sign, no blanks, and the number must fit 32 bits.
            for (int i = 1; i < part.size(); ++i) {
                if (part.at(i) < '0' || part.at(i) > '9')
                    return false;
            }
            if (!IotNumbers::parseInteger(part.constData() + 1, part.constData() + part.size(),
                                          dimension))
                return false;
        } else {
            return false;
        }
    }
    if (num == BAD_TYPE)
        return false;
    numType = num;
    packType = pack;
    tsType = ts;
    dim = dimension;
    return true;
}

// Writes the parts in one fixed order. The dimension is left out when it is 1, but pack and time
// are always written, so "u8" read by fromString comes back as "u8_sv_nt".
QByteArray SensorDef::Type::toString() const
{
    // Also keeps the index within numTypeNames.
    if (numType == BAD_TYPE || numType > TEXT || dim == 0)
        return QByteArray();
    QByteArray text(numTypeNames[numType]);
    if (dim != 1) {
        text += "_d";
        IotNumbers::appendInteger(text, dim);
    }
    text += packType == PACKET ? "_pv" : "_sv";
    text += tsType == LOCAL_TIME ? "_lt" : tsType == GLOBAL_TIME ? "_gt" : "_nt";
    return text;
}

// The size of a single number, not multiplied by dim: a type with three S16 values still gives 2.
// TEXT and BAD_TYPE give 0, so a caller must not divide by the result unchecked.
quint32 SensorDef::Type::valueSizeInBytes() const
{
    switch (numType) {
    case S8: case U8: return 1;
    case S16: case U16: return 2;
    case F32: case S32: case U32: return 4;
    case F64: case S64: case U64: return 8;
    default: return 0;
    }
}

bool SensorDef::parseXmlDescription(const QByteArray &data, QList<SensorDef> &sensors)
{
    // Done before QDomDocument sees the data, so a tree is built only from a document that passed
    // the depth limit.
    if (!IotXml::isPlainDocument(data, maxXmlDepth))
        return false;
    QDomDocument doc;
    if (!doc.setContent(data))
        return false;
    const QDomElement root = doc.documentElement();
    const SensorKeys *keys = nullptr;
    if (root.tagName() == key(longKeys.root))
        keys = &longKeys;
    else if (root.tagName() == key(shortKeys.root))
        keys = &shortKeys;
    else
        return false;
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement element = node.toElement();
        // Only sensor elements may stand directly under the root; toElement gives null for a
        // comment or text node, and that fails the description.
        if (element.isNull() || element.tagName() != key(keys->sensor))
            return false;
        SensorDef sensor;
        sensor.name = element.attribute(key(keys->name)).toUtf8();
        // Title, unit and attributes may be missing and then stay empty; name and type may not.
        if (sensor.name.isEmpty() || !sensor.type.fromString(element.attribute(key(keys->type)).toUtf8()))
            return false;
        sensor.title = element.attribute(key(keys->title)).toUtf8();
        sensor.unit = element.attribute(key(keys->unit)).toUtf8();
        const QDomElement attributes = element.firstChildElement(key(keys->attributes));
        if (!attributes.isNull()) {
            const QDomNamedNodeMap map = attributes.attributes();
            for (int i = 0; i < map.count(); ++i) {
                const QDomAttr attr = map.item(i).toAttr();
                sensor.attributes.insert(attr.name().toUtf8(), attr.value().toUtf8());
            }
        }
        sensors.append(sensor);
    }
    return true;
}

bool SensorDef::parseJsonDescription(const QByteArray &data, QList<SensorDef> &sensors)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject top = doc.object();
    const SensorKeys *keys = nullptr;
    // The long root name is tried first and wins if an object holds both.
    if (top.contains(key(longKeys.root)))
        keys = &longKeys;
    else if (top.contains(key(shortKeys.root)))
        keys = &shortKeys;
    else
        return false;
    const QJsonValue list = top.value(key(keys->root));
    if (!list.isArray())
        return false;
    for (const QJsonValue &entry : list.toArray()) {
        if (!entry.isObject())
            return false;
        const QJsonObject object = entry.toObject();
        SensorDef sensor;
        sensor.name = object.value(key(keys->name)).toString().toUtf8();
        if (sensor.name.isEmpty()
            || !sensor.type.fromString(object.value(key(keys->type)).toString().toUtf8()))
            return false;
        sensor.title = object.value(key(keys->title)).toString().toUtf8();
        sensor.unit = object.value(key(keys->unit)).toString().toUtf8();
        // A missing or non-object entry turns into an empty object here, which means no attributes
        // and not an error.
        const QJsonObject attributes = object.value(key(keys->attributes)).toObject();
        for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it) {
            const QJsonValue value = it.value();
            // Attribute values are kept as text, so a JSON number is written with up to six
            // significant digits: 0.125 becomes "0.125" and 3.0 becomes "3".
            sensor.attributes.insert(it.key().toUtf8(),
                                     value.isDouble() ? QByteArray::number(value.toDouble(), 'g', 6)
                                                      : value.toString().toUtf8());
        }
        sensors.append(sensor);
    }
    return true;
}

// Replaces what out held. Empty titles, units and attribute sets are left out, which
// parseXmlDescription reads back as empty.
void SensorDef::dumpToXml(QByteArray &out, const QList<SensorDef> &sensors, bool shortStrings)
{
    const SensorKeys &keys = shortStrings ? shortKeys : longKeys;
    // Written in a fixed attribute order (the DOM's own writer orders them by hash), so that the
    // same sensors always give the same bytes.
    out.clear();
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(1);
    writer.writeStartElement(key(keys.root));
    for (const SensorDef &sensor : sensors) {
        writer.writeStartElement(key(keys.sensor));
        writer.writeAttribute(key(keys.name), QString::fromUtf8(sensor.name));
        writer.writeAttribute(key(keys.type), QString::fromLatin1(sensor.type.toString()));
        if (!sensor.title.isEmpty())
            writer.writeAttribute(key(keys.title), QString::fromUtf8(sensor.title));
        if (!sensor.unit.isEmpty())
            writer.writeAttribute(key(keys.unit), QString::fromUtf8(sensor.unit));
        if (!sensor.attributes.isEmpty()) {
            writer.writeStartElement(key(keys.attributes));
            // QMap iterates in key order, which keeps the free attributes in a repeatable order
            // too.
            for (auto it = sensor.attributes.cbegin(); it != sensor.attributes.cend(); ++it)
                writer.writeAttribute(QString::fromUtf8(it.key()), QString::fromUtf8(it.value()));
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    if (out.startsWith('\n'))   // the writer opens with a line break when there is no declaration
        out.remove(0, 1);
}
