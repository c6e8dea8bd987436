#include "lxmlhtmlnode.h"

#include <libxml/HTMLtree.h>
#include <libxml/xmlsave.h>

#include <vector>

namespace {

const xmlChar *xmlText(const QByteArray &bytes)
{
    return reinterpret_cast<const xmlChar *>(bytes.constData());
}

bool isElement(xmlNodePtr node)
{
    return node && node->type == XML_ELEMENT_NODE;
}

bool nameIs(xmlNodePtr node, const QByteArray &tag)
{
    return node->name && xmlStrcmp(node->name, xmlText(tag)) == 0;
}

} // namespace

LXmlHtmlNode::LXmlHtmlNode(xmlNodePtr node) : m_node(node) {}

LXmlHtmlNode::~LXmlHtmlNode() = default;

QByteArray LXmlHtmlNode::attr(const QByteArray &name) const
{
    if (!isElement(m_node) || name.isEmpty())
        return QByteArray();
    xmlChar *value = xmlGetProp(m_node, xmlText(name));
    if (!value)
        return QByteArray();
    const QByteArray result(reinterpret_cast<const char *>(value));
    xmlFree(value);
    return result;
}

bool LXmlHtmlNode::hasAttr(const QByteArray &name) const
{
    return isElement(m_node) && !name.isEmpty() && xmlHasProp(m_node, xmlText(name));
}

void LXmlHtmlNode::setAttr(const QByteArray &name, const QByteArray &value)
{
    if (!isElement(m_node) || name.isEmpty())
        return;
    xmlSetProp(m_node, xmlText(name), xmlText(value));
}

void LXmlHtmlNode::removeAttr(const QByteArray &name)
{
    if (!isElement(m_node) || name.isEmpty())
        return;
    if (xmlAttrPtr attribute = xmlHasProp(m_node, xmlText(name)))
        xmlRemoveProp(attribute);
}

QByteArray LXmlHtmlNode::tagName() const
{
    if (!m_node || !m_node->name)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(m_node->name));
}

QByteArray LXmlHtmlNode::textContent() const
{
    if (!m_node || m_node->type != XML_TEXT_NODE || !m_node->content)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(m_node->content));
}

QByteArray LXmlHtmlNode::outerHtml() const
{
    return m_node ? dump(m_node) : QByteArray();
}

QByteArray LXmlHtmlNode::innerHtml() const
{
    QByteArray result;
    if (!m_node)
        return result;
    for (xmlNodePtr child = m_node->children; child; child = child->next)
        result += dump(child);
    return result;
}

QByteArray LXmlHtmlNode::allText() const
{
    return m_node ? textBelow(m_node->children) : QByteArray();
}

QList<LXmlHtmlNode *> LXmlHtmlNode::findElements(const QByteArray &tag) const
{
    QList<LXmlHtmlNode *> found;
    if (!m_node)
        return found;
    walkElements(m_node->children, tag,
                 [&found](LXmlHtmlNode *node) { found.append(new LXmlHtmlNode(node->node())); });
    return found;
}

LXmlHtmlNode *LXmlHtmlNode::createElement(const QByteArray &tag)
{
    // Only an element takes children here: libxml2 would merge a child into a text node and
    // free it, leaving the new handle dangling.
    if (tag.isEmpty() || !isElement(m_node))
        return nullptr;
    xmlNodePtr element = xmlNewDocNode(m_node->doc, nullptr, xmlText(tag), nullptr);
    if (!element)
        return nullptr;
    if (!xmlAddChild(m_node, element)) {
        xmlFreeNode(element);
        return nullptr;
    }
    return new LXmlHtmlNode(element);
}

void LXmlHtmlNode::removeNode()
{
    if (!m_node)
        return;
    xmlUnlinkNode(m_node);
    xmlFreeNode(m_node);
    m_node = nullptr;
}

void LXmlHtmlNode::deleteNodes(QList<LXmlHtmlNode *> &list)
{
    qDeleteAll(list);
    list.clear();
}

void LXmlHtmlNode::walkElements(xmlNodePtr first, const QByteArray &tag, const Visitor &visitor)
{
    if (!visitor)
        return;
    // Each level keeps the sibling it resumes at, taken before its node was visited, so a
    // visitor may remove the node it is given.
    std::vector<xmlNodePtr> resumeAt;
    xmlNodePtr node = first;
    for (;;) {
        if (!node) {
            if (resumeAt.empty())
                break;
            node = resumeAt.back();
            resumeAt.pop_back();
            continue;
        }
        xmlNodePtr next = node->next;
        if (node->type == XML_ELEMENT_NODE && (tag.isEmpty() || nameIs(node, tag))) {
            LXmlHtmlNode handle(node);
            visitor(&handle);
            if (handle.isNull()) {
                node = next;
                continue;
            }
        }
        if (node->children) {
            resumeAt.push_back(next);
            node = node->children;
        } else {
            node = next;
        }
    }
}

void LXmlHtmlNode::walkText(xmlNodePtr first, const Visitor &visitor)
{
    if (!visitor)
        return;
    std::vector<xmlNodePtr> resumeAt;
    xmlNodePtr node = first;
    for (;;) {
        if (!node) {
            if (resumeAt.empty())
                break;
            node = resumeAt.back();
            resumeAt.pop_back();
            continue;
        }
        xmlNodePtr next = node->next;
        if (node->type == XML_TEXT_NODE) {
            LXmlHtmlNode handle(node);
            visitor(&handle);
            if (handle.isNull()) {
                node = next;
                continue;
            }
        }
        if (node->children) {
            resumeAt.push_back(next);
            node = node->children;
        } else {
            node = next;
        }
    }
}

QByteArray LXmlHtmlNode::textBelow(xmlNodePtr first)
{
    QByteArray text;
    walkText(first, [&text](LXmlHtmlNode *node) {
        if (node->node()->content)
            text += reinterpret_cast<const char *>(node->node()->content);
    });
    return text;
}

QByteArray LXmlHtmlNode::dump(xmlNodePtr node)
{
    xmlOutputBufferPtr out = xmlAllocOutputBuffer(nullptr);
    if (!out)
        return QByteArray();
    htmlNodeDumpFormatOutput(out, node->doc, node, "utf-8", 0);
    xmlOutputBufferFlush(out);
    const QByteArray result(reinterpret_cast<const char *>(xmlOutputBufferGetContent(out)),
                            int(xmlOutputBufferGetSize(out)));
    xmlOutputBufferClose(out);
    return result;
}
