#include "iotdocumentdata.h"

#include "controlsdescription.h"
#include "iotxml.h"

#include <QBuffer>
#include <QDomDocument>
#include <QImageReader>
#include <QXmlStreamWriter>

#include <utility>

// --- items ---

IotDocumentDataItemBase::IotDocumentDataItemBase(const IotDocumentDataItemBase &other)
    : deviceId(other.deviceId),
      deviceName(other.deviceName),
      title(other.title),
      pos(other.pos),
      showTitle(other.showTitle)
{
}

IotDocumentDataItemBase::~IotDocumentDataItemBase()
{
    if (m_parent)
        m_parent->removeItem(this);
}

IotDocumentDataItemGroup::IotDocumentDataItemGroup()
{
    title = QStringLiteral("group");
}

IotDocumentDataItemGroup::IotDocumentDataItemGroup(const IotDocumentDataItemGroup &other)
    : IotDocumentDataItemBase(other),
      layout(other.layout),
      bgImage(other.bgImage),
      fixedLayoutSize(other.fixedLayoutSize)
{
    for (const IotDocumentDataItemBase *child : other.m_children)
        addItem(child->clone());
}

IotDocumentDataItemGroup::~IotDocumentDataItemGroup()
{
    const QList<IotDocumentDataItemBase *> children = std::exchange(m_children, {});
    for (IotDocumentDataItemBase *child : children) {
        child->m_parent = nullptr;
        delete child;
    }
}

QByteArray IotDocumentDataItemGroup::layoutToText(Layout layout)
{
    switch (layout) {
    case HORIZ:
        return QByteArrayLiteral("horiz");
    case GRID:
        return QByteArrayLiteral("grid");
    case FIXED:
        return QByteArrayLiteral("fixed");
    case AUTO:
        return QByteArrayLiteral("auto");
    case VERT:
        break;
    }
    return QByteArrayLiteral("vert");
}

IotDocumentDataItemGroup::Layout IotDocumentDataItemGroup::layoutFromText(const QByteArray &text)
{
    if (text == "horiz")
        return HORIZ;
    if (text == "grid")
        return GRID;
    if (text == "fixed")
        return FIXED;
    if (text == "auto")
        return AUTO;
    return VERT;
}

int IotDocumentDataItemGroup::addItem(IotDocumentDataItemBase *item)
{
    if (!item || item == this || m_children.contains(item))
        return -1;
    if (item->m_parent)
        item->m_parent->removeItem(item);
    item->m_parent = this;
    m_children.append(item);
    return m_children.count() - 1;
}

bool IotDocumentDataItemGroup::insertItem(int index, IotDocumentDataItemBase *item)
{
    if (!item || item == this || m_children.contains(item) || index < 0
        || index > m_children.count())
        return false;
    if (item->m_parent)
        item->m_parent->removeItem(item);
    item->m_parent = this;
    m_children.insert(index, item);
    return true;
}

bool IotDocumentDataItemGroup::removeItem(IotDocumentDataItemBase *item)
{
    const int index = m_children.indexOf(item);
    if (index < 0)
        return false;
    m_children.removeAt(index);
    item->m_parent = nullptr;
    return true;
}

int IotDocumentDataItemGroup::indexOf(const IotDocumentDataItemBase *item) const
{
    return m_children.indexOf(const_cast<IotDocumentDataItemBase *>(item));
}

IotDocumentDataItemBase *IotDocumentDataItemGroup::itemAt(int index) const
{
    return m_children.value(index, nullptr);
}

void IotDocumentDataItemGroup::clear()
{
    title.clear();
    deviceName.clear();
    deviceId = QUuid();
    pos = QRect(0, 0, 0, 0);
    const QList<IotDocumentDataItemBase *> children = std::exchange(m_children, {});
    for (IotDocumentDataItemBase *child : children) {
        child->m_parent = nullptr;
        delete child;
    }
}

void IotDocumentDataItemGroup::swapContents(IotDocumentDataItemGroup &other)
{
    if (&other == this)
        return;
    std::swap(deviceId, other.deviceId);
    std::swap(deviceName, other.deviceName);
    std::swap(title, other.title);
    std::swap(pos, other.pos);
    std::swap(showTitle, other.showTitle);
    std::swap(layout, other.layout);
    std::swap(bgImage, other.bgImage);
    std::swap(fixedLayoutSize, other.fixedLayoutSize);
    m_children.swap(other.m_children);
    for (IotDocumentDataItemBase *child : m_children)
        child->m_parent = this;
    for (IotDocumentDataItemBase *child : other.m_children)
        child->m_parent = &other;
}

// --- value forms ---

namespace {

const char separator = '|';

QString key(const char *name) { return QString::fromLatin1(name); }

// Splits at every separator, dropping empty parts, and reads exactly count decimal integers.
bool intsFromText(const QByteArray &text, int count, int *values)
{
    const QList<QByteArray> parts = text.split(separator);
    int found = 0;
    for (const QByteArray &part : parts) {
        if (part.isEmpty())
            continue;
        if (found == count)
            return false;
        bool ok = false;
        values[found] = part.toInt(&ok, 10);
        if (!ok)
            return false;
        ++found;
    }
    return found == count;
}

QByteArray boolToText(bool value) { return value ? QByteArrayLiteral("1") : QByteArrayLiteral("0"); }

// Absent means true; any text but "1" is false.
bool showTitleFromElement(const QDomElement &element)
{
    return element.attribute(key("showTitle"), key("1")) == QLatin1String("1");
}

QMap<QByteArray, QByteArray> attributesOf(const QDomElement &element)
{
    QMap<QByteArray, QByteArray> result;
    if (element.isNull())
        return result;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i) {
        const QDomAttr attr = map.item(i).toAttr();
        result.insert(attr.name().toUtf8(), attr.value().toUtf8());
    }
    return result;
}

// The image in Base64-coded bytes, or a null image when they are no image or one too large:
// the header's size is checked before anything is decoded.
QImage imageFromBase64(const QString &text)
{
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return QImage();
    QByteArray bytes = decoded.decoded;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > IotDocumentData::maxImageDimension
        || size.height() > IotDocumentData::maxImageDimension
        || qint64(size.width()) * size.height() > IotDocumentData::maxImagePixels)
        return QImage();
    return reader.read();
}

QString imageToBase64(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

// --- XML writer ---

void writeCommonAttributes(QXmlStreamWriter &writer, const IotDocumentDataItemBase &item)
{
    writer.writeAttribute(key("deviceId"), item.deviceId.toString());
    writer.writeAttribute(key("deviceName"), QString::fromUtf8(item.deviceName));
    writer.writeAttribute(key("pos"), QString::fromLatin1(IotDocumentData::rectToText(item.pos)));
    writer.writeAttribute(key("title"), item.title);
    writer.writeAttribute(key("showTitle"), QString::fromLatin1(boolToText(item.showTitle)));
}

void writeAttributesElement(QXmlStreamWriter &writer, const QMap<QByteArray, QByteArray> &attributes)
{
    writer.writeStartElement(key("attr"));
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        writer.writeAttribute(QString::fromUtf8(it.key()), QString::fromUtf8(it.value()));
    writer.writeEndElement();
}

void writeGroupXml(QXmlStreamWriter &writer, const IotDocumentDataItemGroup &group);

void writeItemXml(QXmlStreamWriter &writer, const IotDocumentDataItemBase &item)
{
    if (const IotDocumentDataItemCommand *command = item.asCommand()) {
        const CommandControl &control = command->control;
        writer.writeStartElement(key("command"));
        writer.writeAttribute(key("command"), QString::fromUtf8(control.command));
        writer.writeAttribute(key("forceBtn"), QString::fromLatin1(boolToText(control.forceBtn)));
        writer.writeAttribute(key("layout"), control.layout == Qt::Horizontal ? key("h") : key("v"));
        writer.writeAttribute(key("cmd_title"), QString::fromUtf8(control.title));
        writeCommonAttributes(writer, item);
        for (const ControlParam &param : control.params) {
            writer.writeStartElement(key("param"));
            writer.writeAttribute(key("title"), QString::fromUtf8(param.title));
            writer.writeAttribute(key("type"),
                                  QString::fromLatin1(ControlParam::typeToString(param.type)));
            if (!param.attributes.isEmpty())
                writeAttributesElement(writer, param.attributes);
            writer.writeEndElement();
        }
        writer.writeEndElement();
    } else if (const IotDocumentDataItemControl *control = item.asControl()) {
        writer.writeStartElement(key("control"));
        writeCommonAttributes(writer, item);
        QByteArray description;
        ControlsDescription::dumpXml(description, control->controls, false);
        writer.writeCharacters(QString::fromUtf8(description));
        writer.writeEndElement();
    } else if (const IotDocumentDataItemGroup *group = item.asGroup()) {
        writeGroupXml(writer, *group);
    } else if (const IotDocumentDataItemView *view = item.asView()) {
        writer.writeStartElement(key("view"));
        writer.writeAttribute(key("sensorName"), view->sensorName);
        writer.writeAttribute(key("serverId"), view->serverId.toString());
        writeCommonAttributes(writer, item);
        if (!view->config.isEmpty())
            writeAttributesElement(writer, view->config);
        writer.writeEndElement();
    } else if (const IotDocumentDataItemText *text = item.asText()) {
        writer.writeStartElement(key("text"));
        writeCommonAttributes(writer, item);
        writer.writeCharacters(QString::fromUtf8(text->text));
        writer.writeEndElement();
    } else if (const IotDocumentDataItemUserCommand *userCommand = item.asUserCommand()) {
        writer.writeStartElement(key("user_command"));
        writer.writeAttribute(key("command"), QString::fromUtf8(userCommand->command));
        writer.writeAttribute(key("button_text"), QString::fromUtf8(userCommand->buttonText));
        writer.writeAttribute(key("args"), QString::fromUtf8(userCommand->args.join(separator)));
        writeCommonAttributes(writer, item);
        writer.writeEndElement();
    } else if (item.isLabel()) {
        writer.writeStartElement(key("label"));
        writeCommonAttributes(writer, item);
        writer.writeEndElement();
    }
}

void writeGroupXml(QXmlStreamWriter &writer, const IotDocumentDataItemGroup &group)
{
    writer.writeStartElement(key("group"));
    writer.writeAttribute(key("layout"),
                          QString::fromLatin1(IotDocumentDataItemGroup::layoutToText(group.layout)));
    writer.writeAttribute(key("pos"), QString::fromLatin1(IotDocumentData::rectToText(group.pos)));
    writer.writeAttribute(key("title"), group.title);
    writer.writeAttribute(key("showTitle"), QString::fromLatin1(boolToText(group.showTitle)));
    if (group.fixedLayoutSize.width() >= 1 && group.fixedLayoutSize.height() >= 1)
        writer.writeAttribute(key("fixedLayoutSize"),
                              QString::fromLatin1(IotDocumentData::sizeToText(group.fixedLayoutSize)));
    if (!group.bgImage.isNull())
        writer.writeAttribute(key("bgImage"), imageToBase64(group.bgImage));
    for (const IotDocumentDataItemBase *child : group.children())
        writeItemXml(writer, *child);
    writer.writeEndElement();
}

// --- XML reader ---

bool readGroupXml(const QDomElement &element, IotDocumentDataItemGroup &group, int depth);

bool readCommandXml(const QDomElement &element, IotDocumentDataItemCommand &item)
{
    CommandControl &control = item.control;
    control.command = element.attribute(key("command")).toUtf8();
    if (control.command.isEmpty())
        return false;
    control.forceBtn = element.attribute(key("forceBtn")) == QLatin1String("1");
    control.layout = element.attribute(key("layout")) == QLatin1String("h") ? Qt::Horizontal
                                                                           : Qt::Vertical;
    control.title = element.attribute(key("cmd_title")).toUtf8();
    control.params.clear();
    for (QDomElement child = element.firstChildElement(key("param")); !child.isNull();
         child = child.nextSiblingElement(key("param"))) {
        ControlParam param;
        param.title = child.attribute(key("title")).toUtf8();
        param.type = ControlParam::typeFromString(child.attribute(key("type")).toUtf8());
        if (param.type == ControlParam::BAD)
            return false;
        param.attributes = attributesOf(child.firstChildElement(key("attr")));
        control.params.append(param);
    }
    return true;
}

bool readCommonXml(const QDomElement &element, IotDocumentDataItemBase &item)
{
    item.deviceId = QUuid(element.attribute(key("deviceId")));
    item.deviceName = element.attribute(key("deviceName")).toUtf8();
    item.title = element.attribute(key("title"));
    item.showTitle = showTitleFromElement(element);
    return element.hasAttribute(key("pos"))
        && IotDocumentData::rectFromText(element.attribute(key("pos")).toUtf8(), item.pos);
}

// Reads one child element of a group; null for a node that is no item or an item that does
// not read.
IotDocumentDataItemBase *readItemXml(const QDomNode &node, int depth)
{
    if (!node.isElement())
        return nullptr;
    const QDomElement element = node.toElement();
    const QString name = element.tagName();
    if (name == QLatin1String("group")) {
        auto *group = new IotDocumentDataItemGroup;
        if (readGroupXml(element, *group, depth + 1))
            return group;
        delete group;
        return nullptr;
    }

    IotDocumentDataItemBase *item = nullptr;
    bool ok = true;
    if (name == QLatin1String("command")) {
        auto *command = new IotDocumentDataItemCommand;
        item = command;
        ok = readCommandXml(element, *command);
    } else if (name == QLatin1String("control")) {
        auto *control = new IotDocumentDataItemControl;
        item = control;
        ok = ControlsDescription::parseXml(element.text().toUtf8(), control->controls);
    } else if (name == QLatin1String("user_command")) {
        auto *userCommand = new IotDocumentDataItemUserCommand;
        item = userCommand;
        userCommand->command = element.attribute(key("command")).toUtf8();
        userCommand->buttonText = element.attribute(key("button_text")).toUtf8();
        userCommand->args = element.attribute(key("args")).toUtf8().split(separator);
        ok = !userCommand->command.isEmpty();
    } else if (name == QLatin1String("view")) {
        auto *view = new IotDocumentDataItemView;
        item = view;
        view->sensorName = element.attribute(key("sensorName"));
        view->serverId = QUuid(element.attribute(key("serverId")));
        view->config = attributesOf(element.firstChildElement(key("attr")));
    } else if (name == QLatin1String("text")) {
        auto *text = new IotDocumentDataItemText;
        item = text;
        text->text = element.text().toUtf8();
    } else if (name == QLatin1String("label")) {
        item = new IotDocumentDataItemLabel;
    } else {
        return nullptr;
    }
    if (!ok || !readCommonXml(element, *item) || !item->isValid()) {
        delete item;
        return nullptr;
    }
    return item;
}

bool readGroupXml(const QDomElement &element, IotDocumentDataItemGroup &group, int depth)
{
    if (depth > IotDocumentData::maxGroupDepth)
        return false;
    group.clear();
    group.layout = IotDocumentDataItemGroup::layoutFromText(element.attribute(key("layout")).toUtf8());
    if (!element.hasAttribute(key("pos"))
        || !IotDocumentData::rectFromText(element.attribute(key("pos")).toUtf8(), group.pos))
        return false;
    group.title = element.attribute(key("title"));
    group.showTitle = showTitleFromElement(element);
    if (element.hasAttribute(key("bgImage"))) {
        const QImage image = imageFromBase64(element.attribute(key("bgImage")));
        if (!image.isNull())
            group.bgImage = image;
    }
    if (element.hasAttribute(key("fixedLayoutSize"))
        && !IotDocumentData::sizeFromText(element.attribute(key("fixedLayoutSize")).toUtf8(),
                                          group.fixedLayoutSize))
        return false;
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        IotDocumentDataItemBase *item = readItemXml(node, depth);
        if (!item)
            return false;
        group.addItem(item);
    }
    return true;
}

// --- HTML writer ---

// The place of a child of a fixed group, as the service lays it out.
QString fixedStyle(const QRect &r)
{
    return QStringLiteral("position: relative; left: %1px; right: %2px; top: %3px; bottom: %4px;")
        .arg(r.left())
        .arg(qint64(r.left()) + r.width() - 1)
        .arg(r.top())
        .arg(qint64(r.top()) + r.height() - 1);
}

void writeGroupHtml(QXmlStreamWriter &writer, const IotDocumentDataItemGroup &group,
                    const QString &userPrefix, const QString &style);

// A child group by its own table or div, any other item by an "object"; style is empty outside
// fixed groups.
void writeItemHtml(QXmlStreamWriter &writer, const IotDocumentDataItemBase &item,
                   const QString &userPrefix, const QString &style)
{
    if (const IotDocumentDataItemGroup *group = item.asGroup()) {
        writeGroupHtml(writer, *group, userPrefix, style);
        return;
    }
    writer.writeStartElement(key("object"));
    const QString deviceId = userPrefix + item.deviceId.toString();
    if (const IotDocumentDataItemCommand *command = item.asCommand()) {
        writer.writeAttribute(key("data-device-id"), deviceId);
        writer.writeAttribute(key("data-command"), QString::fromUtf8(command->control.command));
    } else if (item.isControl()) {
        writer.writeAttribute(key("data-device-id"), deviceId);
    } else if (const IotDocumentDataItemView *view = item.asView()) {
        writer.writeAttribute(key("data-device-id"), deviceId);
        writer.writeAttribute(key("data-component-id"), view->sensorName);
    }
    if (!style.isEmpty())
        writer.writeAttribute(key("style"), style);
    writer.writeEndElement();
}

void writeGroupHtml(QXmlStreamWriter &writer, const IotDocumentDataItemGroup &group,
                    const QString &userPrefix, const QString &style)
{
    using Group = IotDocumentDataItemGroup;
    const bool table = group.layout == Group::VERT || group.layout == Group::HORIZ;
    writer.writeStartElement(table ? key("table") : key("div"));
    if (!style.isEmpty())
        writer.writeAttribute(key("style"), style);
    if (group.layout == Group::HORIZ)
        writer.writeStartElement(key("tr"));
    for (const IotDocumentDataItemBase *child : group.children()) {
        switch (group.layout) {
        case Group::VERT:
            writer.writeStartElement(key("tr"));
            writer.writeStartElement(key("td"));
            writeItemHtml(writer, *child, userPrefix, QString());
            writer.writeEndElement();
            writer.writeEndElement();
            break;
        case Group::HORIZ:
            writer.writeStartElement(key("td"));
            writeItemHtml(writer, *child, userPrefix, QString());
            writer.writeEndElement();
            break;
        case Group::FIXED:
            writeItemHtml(writer, *child, userPrefix, fixedStyle(child->pos));
            break;
        case Group::GRID:
        case Group::AUTO:
            writeItemHtml(writer, *child, userPrefix, QString());
            break;
        }
    }
    if (group.layout == Group::HORIZ)
        writer.writeEndElement();
    writer.writeEndElement();
}

// One-space indentation, UTF-8 and no declaration, as the lot's other XML forms.
void startWriter(QXmlStreamWriter &writer)
{
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(1);
}

void finishWriter(QXmlStreamWriter &writer, QByteArray &out)
{
    writer.writeEndDocument();
    if (out.startsWith('\n')) // the writer opens with a line break when there is no declaration
        out.remove(0, 1);
    if (!out.endsWith('\n'))
        out.append('\n');
}

} // namespace

// --- document ---

IotDocumentData::IotDocumentData() = default;

IotDocumentData::~IotDocumentData() = default;

QByteArray IotDocumentData::rectToText(const QRect &rect)
{
    return QByteArray::number(rect.left()) + separator + QByteArray::number(rect.top()) + separator
        + QByteArray::number(rect.width()) + separator + QByteArray::number(rect.height());
}

bool IotDocumentData::rectFromText(const QByteArray &text, QRect &rect)
{
    int values[4];
    if (!intsFromText(text, 4, values))
        return false;
    rect = QRect(values[0], values[1], values[2], values[3]);
    return true;
}

QByteArray IotDocumentData::sizeToText(const QSize &size)
{
    return QByteArray::number(size.width()) + separator + QByteArray::number(size.height());
}

bool IotDocumentData::sizeFromText(const QByteArray &text, QSize &size)
{
    int values[2];
    if (!intsFromText(text, 2, values))
        return false;
    size = QSize(values[0], values[1]);
    return true;
}

bool IotDocumentData::parseXml(const QByteArray &data)
{
    // The document element, the groups, and below the deepest group a command, its parameter
    // and the parameter's attributes: nothing deeper is read, so nothing deeper is built.
    if (!IotXml::isPlainDocument(data, maxGroupDepth + 4))
        return false;
    QDomDocument doc;
    if (!doc.setContent(data))
        return false;
    const QDomElement rootElement = doc.documentElement();
    if (rootElement.tagName() != QLatin1String("iot_document"))
        return false;
    const QDomElement groupElement = rootElement.firstChildElement(key("group"));
    if (groupElement.isNull())
        return false;
    // Read aside and replace the root only once the whole dashboard has been read.
    IotDocumentDataItemGroup group;
    if (!readGroupXml(groupElement, group, 1))
        return false;
    root.swapContents(group);
    return true;
}

bool IotDocumentData::toXml(QByteArray &out) const
{
    out.clear();
    QXmlStreamWriter writer(&out);
    startWriter(writer);
    writer.writeStartElement(key("iot_document"));
    writeGroupXml(writer, root);
    writer.writeEndElement();
    finishWriter(writer, out);
    return true;
}

bool IotDocumentData::toHtml(QByteArray &out, quint64 userId) const
{
    out.clear();
    QXmlStreamWriter writer(&out);
    startWriter(writer);
    writeGroupHtml(writer, root, QString::number(userId), QString());
    finishWriter(writer, out);
    return true;
}
