#include "lxmlhtmldocument.h"

#include <libxml/HTMLtree.h>

namespace {

// Recover from errors, no default document type, pedantic warnings.
constexpr int parseOptions = HTML_PARSE_RECOVER | HTML_PARSE_NODEFDTD | HTML_PARSE_PEDANTIC;

bool isElementNamed(xmlNodePtr node, const char *name)
{
    return node->type == XML_ELEMENT_NODE && node->name
        && xmlStrcmp(node->name, reinterpret_cast<const xmlChar *>(name)) == 0;
}

xmlNodePtr firstChildNamed(xmlNodePtr parent, const char *name)
{
    for (xmlNodePtr child = parent->children; child; child = child->next) {
        if (isElementNamed(child, name))
            return child;
    }
    return nullptr;
}

} // namespace

LXmlHtmlDocument::LXmlHtmlDocument() = default;

LXmlHtmlDocument::~LXmlHtmlDocument()
{
    clear();
}

void LXmlHtmlDocument::clear()
{
    if (m_doc)
        xmlFreeDoc(m_doc);
    m_doc = nullptr;
    m_root = nullptr;
    m_body = nullptr;
    m_head = nullptr;
}

bool LXmlHtmlDocument::parse(const QByteArray &html)
{
    clear();
    // The text ends at the first zero byte. The length is counted here rather than left to
    // the parser because a byte array made over raw data need not end in a zero byte.
    const int length = int(qstrnlen(html.constData(), uint(html.size())));
    if (length == 0)
        return false;
    htmlParserCtxtPtr context = htmlNewParserCtxt();
    if (!context)
        return false;
    m_doc = htmlCtxtReadMemory(context, html.constData(), length, nullptr, "utf-8", parseOptions);
    // The parser gives up on input it cannot take (nesting deeper than its limit, above all)
    // and hands back what it read so far; a document cut short is refused rather than kept
    // with its rest silently gone.
    const bool stoppedEarly = context->disableSAX && context->instate == XML_PARSER_EOF;
    htmlFreeParserCtxt(context);
    if (!m_doc || stoppedEarly) {
        clear();
        return false;
    }
    locate();
    if (!m_body) {
        clear();
        return false;
    }
    if (!m_head) {
        m_head = xmlNewDocNode(m_doc, nullptr, reinterpret_cast<const xmlChar *>("head"), nullptr);
        xmlNodePtr htmlElement = m_body->parent;
        xmlUnlinkNode(m_body);
        xmlAddChild(htmlElement, m_head);
        xmlAddChild(htmlElement, m_body);
    }
    htmlSetMetaEncoding(m_doc, reinterpret_cast<const xmlChar *>("utf-8"));
    return true;
}

void LXmlHtmlDocument::locate() const
{
    m_root = m_doc ? xmlDocGetRootElement(m_doc) : nullptr;
    m_body = nullptr;
    m_head = nullptr;
    xmlNodePtr htmlElement = nullptr;
    for (xmlNodePtr node = m_root; node; node = node->next) {
        if (isElementNamed(node, "html")) {
            htmlElement = node;
            break;
        }
    }
    if (!htmlElement)
        return;
    m_body = firstChildNamed(htmlElement, "body");
    m_head = firstChildNamed(htmlElement, "head");
}

QByteArray LXmlHtmlDocument::toHtml() const
{
    locate();
    return m_root ? LXmlHtmlNode::dump(m_root) : QByteArray();
}

QByteArray LXmlHtmlDocument::bodyInnerHtml() const
{
    locate();
    return m_body ? LXmlHtmlNode(m_body).innerHtml() : QByteArray();
}

QByteArray LXmlHtmlDocument::allText() const
{
    locate();
    return m_root ? LXmlHtmlNode::textBelow(m_root->children) : QByteArray();
}

void LXmlHtmlDocument::forEachElement(const QByteArray &tag, const LXmlHtmlNode::Visitor &visitor)
{
    locate();
    if (m_root)
        LXmlHtmlNode::walkElements(m_root, tag, visitor);
}

QList<LXmlHtmlNode *> LXmlHtmlDocument::findElements(const QByteArray &tag) const
{
    locate();
    return m_root ? LXmlHtmlNode(m_root).findElements(tag) : QList<LXmlHtmlNode *>();
}

LXmlHtmlNode *LXmlHtmlDocument::findFirstElement(const QByteArray &tag) const
{
    locate();
    // Document order over the root, its following siblings and their subtrees, without a
    // stack: down to the first child, else on to the next sibling of the nearest ancestor.
    xmlNodePtr node = m_root;
    xmlNodePtr top = m_root ? m_root->parent : nullptr;
    while (node) {
        if (node->type == XML_ELEMENT_NODE && node->name
            && xmlStrcmp(node->name, reinterpret_cast<const xmlChar *>(tag.constData())) == 0)
            return new LXmlHtmlNode(node);
        if (node->children) {
            node = node->children;
            continue;
        }
        while (node && !node->next) {
            node = node->parent;
            if (node == top)
                node = nullptr;
        }
        if (node)
            node = node->next;
    }
    return new LXmlHtmlNode(nullptr);
}

LXmlHtmlNode *LXmlHtmlDocument::head() const
{
    locate();
    return new LXmlHtmlNode(m_head);
}
