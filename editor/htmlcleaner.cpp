/*
 * Strips active content from a parsed document in one walk over its elements, changing the tree in
 * place. For each element isDroppedElement() decides first whether the whole node goes; otherwise
 * its attributes are tested one by one with isDroppedAttribute(), which looks at a normalised
 * start of the value. Names are lowercased before the tests because the lists hold lowercase
 * names.
 */
#include "htmlcleaner.h"

#include "lxmlhtmldocument.h"
#include "lxmlhtmlnode.h"

#include <QByteArray>
#include <QList>

#include <libxml/tree.h>

namespace {

// Browsers skip spaces and control characters in an address before its scheme and drop tabs
// and line breaks inside it, so "java&#9;script:" and " javascript:" run as script too.
QByteArray addressForCheck(const QByteArray &value)
{
    // The longest prefix compared has 11 characters ("javascript:", "data:image/"), so 32 are
    // plenty and a long embedded picture is not copied whole.
    QByteArray out;
    out.reserve(qMin(value.size(), 32));
    for (const char c : value) {
        // Without the cast, bytes above 0x7F would be negative where char is signed and be skipped
        // as if they were control characters.
        if (static_cast<unsigned char>(c) <= 0x20)
            continue;
        out.append(c);
        if (out.size() >= 32)
            break;
    }
    return out.toLower();
}

bool isUrlAttribute(const QByteArray &name)
{
    static const QList<QByteArray> names = {"href", "src", "action", "formaction", "data",
                                            "xlink:href", "poster", "background", "lowsrc",
                                            "dynsrc", "codebase", "cite"};
    return names.contains(name);
}

bool isDroppedElement(const QByteArray &tag, xmlNodePtr node)
{
    if (tag == "script" || tag == "style" || tag == "base")
        return true;
    if (tag == "meta") {
        xmlChar *equiv = xmlGetProp(node, reinterpret_cast<const xmlChar *>("http-equiv"));
        const bool refresh = equiv
            && QByteArray(reinterpret_cast<const char *>(equiv)).trimmed().toLower() == "refresh";
        xmlFree(equiv);
        return refresh;
    }
    return false;
}

bool isDroppedAttribute(const QByteArray &tag, const QByteArray &name, const QByteArray &value)
{
    if (name.startsWith("on") || name == "srcdoc")
        return true;
    const QByteArray address = addressForCheck(value);
    // Script addresses are refused wherever they stand: svg animations set href from any
    // attribute ("to", "values").
    if (address.startsWith("javascript:") || address.startsWith("vbscript:"))
        return true;
    // "data:image/png;base64,..." stays in the src of an img, where the importer can still store
    // it, but goes from the href of a link.
    if (isUrlAttribute(name) && address.startsWith("data:"))
        return !(tag == "img" && name == "src" && address.startsWith("data:image/"));
    return false;
}

} // namespace

int cleanHtmlDocument(LXmlHtmlDocument &doc)
{
    int removed = 0;
    doc.forEachElement(QByteArray(), [&removed](LXmlHtmlNode *handle) {
        xmlNodePtr node = handle->node();
        const QByteArray tag = QByteArray(reinterpret_cast<const char *>(node->name)).toLower();
        if (isDroppedElement(tag, node)) {
            handle->removeNode();
            ++removed;
            // The node is gone, so its attributes must not be walked; the element counts as one
            // removal however many it had.
            return;
        }
        xmlAttrPtr attr = node->properties;
        while (attr) {
            // xmlRemoveProp() frees the attribute, so its successor has to be taken first.
            xmlAttrPtr next = attr->next;
            const QByteArray name =
                QByteArray(reinterpret_cast<const char *>(attr->name)).toLower();
            xmlChar *raw = xmlNodeListGetString(node->doc, attr->children, 1);
            const QByteArray value(raw ? reinterpret_cast<const char *>(raw) : "");
            xmlFree(raw);
            if (isDroppedAttribute(tag, name, value)) {
                xmlRemoveProp(attr);
                ++removed;
            }
            attr = next;
        }
    });
    return removed;
}
