#pragma once

#include <QByteArray>
#include <QMap>

class LXmlHtmlNode;

// How to find one kind of block in document HTML again: an element name, one class and
// attribute values the element must carry. Travels as menu-action data in its toData form.
class SimpleTagSelector
{
public:
    SimpleTagSelector() = default;
    SimpleTagSelector(const QByteArray &tag, const QByteArray &className,
                      const QMap<QByteArray, QByteArray> &attributes = {})
        : tag(tag), className(className), attributes(attributes)
    {
    }

    // The element's tag equals tag, its class attribute has className among its blank-separated
    // parts, and it carries every attribute with exactly the given value. False for null.
    bool matches(const LXmlHtmlNode *element) const;

    // A data stream of the tag, the class and the attribute map. Reading gives the empty map
    // when the map is cut short or claims more entries than the bytes can hold.
    QByteArray toData() const;
    static SimpleTagSelector fromData(const QByteArray &data);

    bool operator==(const SimpleTagSelector &other) const
    {
        return tag == other.tag && className == other.className
            && attributes == other.attributes;
    }
    bool operator!=(const SimpleTagSelector &other) const { return !(*this == other); }

    QByteArray tag;       // compared exactly; empty matches nothing
    QByteArray className; // empty: no class condition
    QMap<QByteArray, QByteArray> attributes;
};
