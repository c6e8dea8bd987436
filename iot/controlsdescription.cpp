/*
 * Turns XML or JSON text into a tree of groups, controls and parameters, and writes such a tree
 * back as XML. Both parsers look at the root name to pick a table of long or short names and pass
 * it down through the recursive readers, so a document is read with one set throughout. A reader
 * returns false at the first thing it refuses, which ends the whole parse and leaves the caller's
 * group holding whatever was read until then. The writer draws on the same tables.
 */
#include "controlsdescription.h"

#include "iotxml.h"

#include <QDomDocument>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamWriter>

namespace ControlsDescription {

namespace {

// One set of names, used as XML tags and attributes and as JSON keys and kind values. The tables
// below fill it by position, so a new field needs its value at the same place in both.
struct Keys
{
    const char *root, *group, *control, *param, *elementType, *elements, *params, *title,
        *command, *buttonText, *layout, *paramTitle, *paramType, *attributes;
};
const Keys longKeys = {"controls", "group", "control", "param", "element_type", "elements",
                       "params", "title", "command", "button_text", "layout", "title", "type",
                       "attributes"};
// Some short names serve twice: "c" is both a control and its command, "t" both a title and a
// parameter's type. A parameter's own title is "tl" because it sits beside that type in the same
// element.
const Keys shortKeys = {"cls", "g", "c", "p", "et", "els", "ps", "t", "c", "bt", "l", "tl", "t", "a"};

QString key(const char *name) { return QString::fromLatin1(name); }

// Anything but an exact "h", including a missing attribute, means vertical, so a layout never
// makes a description fail.
Qt::Orientation layoutFromText(const QString &text)
{
    return text == QLatin1String("h") ? Qt::Horizontal : Qt::Vertical;
}

// Appends an empty member and returns it for reading into; appending a read member instead
// would copy its whole subtree.
template<typename Member>
Member *appendMember(ControlsGroup &group)
{
    // The cast picks the Element constructor and with it the kind tag. The list copies the element
    // while its member is still null, so nothing is cloned.
    group.elements.append(ControlsGroup::Element(static_cast<Member *>(nullptr)));
    auto *member = new Member;
    // From here the list owns the member, so a reader that fails half way has nothing to delete.
    // Callers finish reading a member before they append the next one to the same group.
    group.elements.last().member = member;
    return member;
}

// --- XML ---

bool readXmlControl(const QDomElement &element, CommandControl &control, const Keys &k)
{
    control.command = element.attribute(key(k.command)).toUtf8();
    // The command is the one text a control must have; an empty title or button text is accepted.
    if (control.command.isEmpty())
        return false;
    control.title = element.attribute(key(k.title)).toUtf8();
    control.buttonText = element.attribute(key(k.buttonText)).toUtf8();
    control.layout = layoutFromText(element.attribute(key(k.layout)));
    control.params.clear();
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        // Comments and white space between elements are nodes too and are passed over.
        if (!node.isElement())
            continue;
        const QDomElement paramElement = node.toElement();
        if (paramElement.tagName() != key(k.param))
            return false;
        ControlParam param;
        param.title = paramElement.attribute(key(k.paramTitle)).toUtf8();
        param.layout = layoutFromText(paramElement.attribute(key(k.layout)));
        param.type = ControlParam::typeFromString(paramElement.attribute(key(k.paramType)).toUtf8());
        // A missing type reads as empty text, which matches no type name, so it is refused like an
        // unknown one.
        if (param.type == ControlParam::BAD)
            return false;
        // The free-form attributes sit in a child element of their own, so their names cannot
        // clash with the parameter's title, type or layout. The element may be absent, and just
        // the first one is read.
        const QDomElement attributes = paramElement.firstChildElement(key(k.attributes));
        if (!attributes.isNull()) {
            const QDomNamedNodeMap map = attributes.attributes();
            for (int i = 0; i < map.count(); ++i) {
                const QDomAttr attr = map.item(i).toAttr();
                param.attributes.insert(attr.name().toUtf8(), attr.value().toUtf8());
            }
        }
        control.params.append(param);
    }
    return true;
}

bool readXmlGroup(const QDomElement &element, ControlsGroup &group, const Keys &k, int depth)
{
    // The top group counts as depth 1, so 64 nested groups are read and the 65th is refused before
    // its members are visited.
    if (depth > maxGroupDepth)
        return false;
    group.title = element.attribute(key(k.title)).toUtf8();
    group.layout = layoutFromText(element.attribute(key(k.layout)));
    group.elements.clear();
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement())
            continue;
        const QDomElement child = node.toElement();
        if (child.tagName() == key(k.group)) {
            // The member is attached first and filled in place, so the recursion works directly on
            // the final tree.
            ControlsGroup *member = appendMember<ControlsGroup>(group);
            if (!readXmlGroup(child, *member, k, depth + 1))
                return false;
        } else if (child.tagName() == key(k.control)) {
            CommandControl *member = appendMember<CommandControl>(group);
            if (!readXmlControl(child, *member, k))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// --- JSON ---

QByteArray jsonText(const QJsonValue &value) { return value.toString().toUtf8(); }

bool readJsonControl(const QJsonObject &object, CommandControl &control, const Keys &k)
{
    // A command that is not a JSON string becomes empty text here and is refused like a missing
    // one.
    control.command = jsonText(object.value(key(k.command)));
    if (control.command.isEmpty())
        return false;
    control.title = jsonText(object.value(key(k.title)));
    // Without this key the button text stays as it was, which is empty for a newly appended
    // control.
    if (object.contains(key(k.buttonText)))
        control.buttonText = jsonText(object.value(key(k.buttonText)));
    control.layout = layoutFromText(object.value(key(k.layout)).toString());
    control.params.clear();
    // No parameter list means a control without parameters, but a list of the wrong JSON type is
    // an error.
    if (!object.contains(key(k.params)))
        return true;
    const QJsonValue params = object.value(key(k.params));
    if (!params.isArray())
        return false;
    for (const QJsonValue &entry : params.toArray()) {
        if (!entry.isObject())
            return false;
        const QJsonObject paramObject = entry.toObject();
        // The title key has to be present, though its text may be empty. The XML reader takes a
        // missing title as empty instead.
        if (!paramObject.contains(key(k.paramTitle)))
            return false;
        ControlParam param;
        param.layout = layoutFromText(paramObject.value(key(k.layout)).toString());
        param.title = jsonText(paramObject.value(key(k.paramTitle)));
        param.type = ControlParam::typeFromString(jsonText(paramObject.value(key(k.paramType))));
        if (param.type == ControlParam::BAD)
            return false;
        // A missing or non-object value turns into an empty object, so the loop adds nothing.
        const QJsonObject attributes = paramObject.value(key(k.attributes)).toObject();
        for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it) {
            const QJsonValue value = it.value();
            QByteArray text;
            // Numbers become text with six significant digits: 0.5 gives "0.5" and 1234567 gives
            // "1.23457e+06". Values that are neither numbers nor strings are stored under their
            // key with empty text.
            if (value.isDouble())
                text = QByteArray::number(value.toDouble(), 'g', 6);
            else if (value.isString())
                text = value.toString().toUtf8();
            param.attributes.insert(it.key().toUtf8(), text);
        }
        control.params.append(param);
    }
    return true;
}

bool readJsonGroup(const QJsonObject &object, ControlsGroup &group, const Keys &k, int depth)
{
    if (depth > maxGroupDepth)
        return false;
    group.title = jsonText(object.value(key(k.title)));
    group.layout = layoutFromText(object.value(key(k.layout)).toString());
    group.elements.clear();
    const QJsonValue elements = object.value(key(k.elements));
    // A group without an element array is accepted as an empty group.
    if (!elements.isArray())
        return true;
    for (const QJsonValue &entry : elements.toArray()) {
        if (!entry.isObject())
            return false;
        const QJsonObject child = entry.toObject();
        // JSON members have no tag, so each object names its kind in a field, with the same word
        // that XML uses as the tag.
        const QString kind = child.value(key(k.elementType)).toString();
        if (kind == key(k.group)) {
            ControlsGroup *member = appendMember<ControlsGroup>(group);
            if (!readJsonGroup(child, *member, k, depth + 1))
                return false;
        } else if (kind == key(k.control)) {
            CommandControl *member = appendMember<CommandControl>(group);
            if (!readJsonControl(child, *member, k))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// --- writer ---

void writeLayout(QXmlStreamWriter &writer, const Keys &k, Qt::Orientation layout)
{
    // Vertical is what the readers assume when the attribute is missing, so it is left out.
    if (layout == Qt::Horizontal)
        writer.writeAttribute(key(k.layout), QStringLiteral("h"));
}

// Title and command are written even when empty, while button text, layout and the attributes
// element appear just when they carry something.
void writeControl(QXmlStreamWriter &writer, const CommandControl &control, const Keys &k)
{
    writer.writeStartElement(key(k.control));
    writer.writeAttribute(key(k.title), QString::fromUtf8(control.title));
    writer.writeAttribute(key(k.command), QString::fromUtf8(control.command));
    if (!control.buttonText.isEmpty())
        writer.writeAttribute(key(k.buttonText), QString::fromUtf8(control.buttonText));
    writeLayout(writer, k, control.layout);
    for (const ControlParam &param : control.params) {
        writer.writeStartElement(key(k.param));
        writer.writeAttribute(key(k.paramTitle), QString::fromUtf8(param.title));
        writer.writeAttribute(key(k.paramType), QString::fromLatin1(ControlParam::typeToString(param.type)));
        writeLayout(writer, k, param.layout);
        if (!param.attributes.isEmpty()) {
            writer.writeStartElement(key(k.attributes));
            // The map iterates in key order, so equal attributes give equal bytes whatever order
            // they were inserted in.
            for (auto it = param.attributes.cbegin(); it != param.attributes.cend(); ++it)
                writer.writeAttribute(QString::fromUtf8(it.key()), QString::fromUtf8(it.value()));
            writer.writeEndElement();
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

void writeGroup(QXmlStreamWriter &writer, const ControlsGroup &group, const Keys &k)
{
    writer.writeStartElement(key(k.group));
    writer.writeAttribute(key(k.title), QString::fromUtf8(group.title));
    writeLayout(writer, k, group.layout);
    for (const ControlsGroup::Element &element : group.elements) {
        // Both accessors return null for the other kind and for an element without a member, so
        // such an empty element writes nothing.
        if (const ControlsGroup *member = element.group())
            writeGroup(writer, *member, k);
        else if (const CommandControl *control = element.control())
            writeControl(writer, *control, k);
    }
    writer.writeEndElement();
}

} // namespace

// The plain-document check runs before the DOM is built. Its limit is 64 + 4 = 68: the root, 64
// groups, then control, parameter and attributes.
bool parseXml(const QByteArray &data, ControlsGroup &group)
{
    // Root, groups, a control, its params and their attributes element.
    if (!IotXml::isPlainDocument(data, maxGroupDepth + 4))
        return false;
    QDomDocument doc;
    if (!doc.setContent(data))
        return false;
    const QDomElement root = doc.documentElement();
    const Keys *k = nullptr;
    if (root.tagName() == key(longKeys.root))
        k = &longKeys;
    else if (root.tagName() == key(shortKeys.root))
        k = &shortKeys;
    else
        return false;
    // The first group under the root is the top of the tree; siblings after it are not read.
    const QDomElement top = root.firstChildElement(key(k->group));
    if (top.isNull())
        return false;
    return readXmlGroup(top, group, *k, 1);
}

bool parseJson(const QByteArray &data, ControlsGroup &group)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject object = doc.object();
    const Keys *k = nullptr;
    // The long root name is tried first, so an object holding both roots is read with the long
    // names.
    if (object.contains(key(longKeys.root)))
        k = &longKeys;
    else if (object.contains(key(shortKeys.root)))
        k = &shortKeys;
    else
        return false;
    const QJsonValue top = object.value(key(k->root));
    // The top object has to declare itself a group, as nested ones do, because the caller's tree
    // starts with a group.
    if (!top.isObject() || top.toObject().value(key(k->elementType)).toString() != key(k->group))
        return false;
    return readJsonGroup(top.toObject(), group, *k, 1);
}

void dumpXml(QByteArray &out, const ControlsGroup &group, bool shortForm)
{
    const Keys &k = shortForm ? shortKeys : longKeys;
    // A fixed attribute order (the DOM's writer orders them by hash) keeps the bytes stable.
    out.clear();
    // The writer appends straight into the caller's array, which was cleared above, so earlier
    // content is replaced and not extended.
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(1);
    writer.writeStartElement(key(k.root));
    writeGroup(writer, group, k);
    writer.writeEndElement();
    writer.writeEndDocument();
    if (out.startsWith('\n'))   // the writer opens with a line break when there is no declaration
        out.remove(0, 1);
}

} // namespace ControlsDescription
