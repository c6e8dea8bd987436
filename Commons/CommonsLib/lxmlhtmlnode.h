#pragma once

#include <QByteArray>
#include <QList>

#include <libxml/tree.h>

#include <functional>

// A handle on one node of a parsed HTML document. The handle never owns its node: deleting
// the handle leaves the tree alone, and only removeNode takes a node out and frees it.
class LXmlHtmlNode
{
public:
    using Visitor = std::function<void(LXmlHtmlNode *)>;

    explicit LXmlHtmlNode(xmlNodePtr node);
    virtual ~LXmlHtmlNode();

    // False once removeNode ran, or when a search found nothing.
    bool isNull() const { return m_node == nullptr; }
    xmlNodePtr node() const { return m_node; }

    QByteArray attr(const QByteArray &name) const;
    bool hasAttr(const QByteArray &name) const;
    void setAttr(const QByteArray &name, const QByteArray &value);
    void removeAttr(const QByteArray &name);

    QByteArray tagName() const;
    QByteArray textContent() const;
    QByteArray outerHtml() const;
    QByteArray innerHtml() const;
    QByteArray allText() const;

    // New handles, owned by the caller (see deleteNodes).
    QList<LXmlHtmlNode *> findElements(const QByteArray &tag) const;
    LXmlHtmlNode *createElement(const QByteArray &tag);

    void removeNode();

    static void deleteNodes(QList<LXmlHtmlNode *> &list);

private:
    Q_DISABLE_COPY(LXmlHtmlNode)
    friend class LXmlHtmlDocument;

    // Walks shared with the document. They iterate rather than recurse, so a hostile depth
    // of nesting cannot exhaust the stack.
    static void walkElements(xmlNodePtr first, const QByteArray &tag, const Visitor &visitor);
    static void walkText(xmlNodePtr first, const Visitor &visitor);
    static QByteArray textBelow(xmlNodePtr first);
    static QByteArray dump(xmlNodePtr node);

    xmlNodePtr m_node;
};
