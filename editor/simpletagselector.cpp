#include "simpletagselector.h"

#include "lxmlhtmlnode.h"

#include <QDataStream>

namespace {

// The form is that of the oldest readers of this data; byte arrays and maps have not changed
// since.
constexpr int streamVersion = QDataStream::Qt_5_6;

} // namespace

bool SimpleTagSelector::matches(const LXmlHtmlNode *element) const
{
    if (!element || element->isNull() || element->node()->type != XML_ELEMENT_NODE
        || element->tagName() != tag)
        return false;
    if (!className.isEmpty() && !element->attr("class").split(' ').contains(className))
        return false;
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
        if (!element->hasAttr(it.key()) || element->attr(it.key()) != it.value())
            return false;
    }
    return true;
}

QByteArray SimpleTagSelector::toData() const
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setVersion(streamVersion);
    stream << tag << className;
    // Entries from the greatest name to the smallest, as stored selectors hold them (newer Qt
    // versions stream a map the other way round).
    stream << quint32(attributes.size());
    for (auto it = attributes.cend(); it != attributes.cbegin();) {
        --it;
        stream << it.key() << it.value();
    }
    return data;
}

SimpleTagSelector SimpleTagSelector::fromData(const QByteArray &data)
{
    SimpleTagSelector selector;
    QDataStream stream(data);
    stream.setVersion(streamVersion);
    stream >> selector.tag >> selector.className;

    // Read entry by entry, so that a forged count costs no more than the bytes that are
    // really there: every entry takes at least eight bytes.
    quint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok)
        return selector;
    const qint64 remaining = data.size() - stream.device()->pos();
    if (qint64(count) * 8 > remaining)
        return selector;
    QMap<QByteArray, QByteArray> attributes;
    for (quint32 i = 0; i < count; ++i) {
        QByteArray name;
        QByteArray value;
        stream >> name >> value;
        if (stream.status() != QDataStream::Ok)
            return selector;
        attributes.insert(name, value);
    }
    selector.attributes = attributes;
    return selector;
}
