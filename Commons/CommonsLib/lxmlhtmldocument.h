#pragma once

#include "lxmlhtmlnode.h"

#include <QByteArray>
#include <QList>

#include <libxml/HTMLparser.h>

// Document HTML parsed by libxml2 into a tree that always has an html element with a head
// and a body, walked, changed node by node and written back as UTF-8.
class LXmlHtmlDocument
{
public:
    LXmlHtmlDocument();
    ~LXmlHtmlDocument();

    // Frees the tree held before (every handle on it becomes invalid). False, and an empty
    // document, when the bytes give no html document with a body.
    bool parse(const QByteArray &html);
    bool isParsed() const { return m_doc != nullptr; }

    QByteArray toHtml() const;
    QByteArray bodyInnerHtml() const;
    QByteArray allText() const;

    void forEachElement(const QByteArray &tag, const LXmlHtmlNode::Visitor &visitor);
    // New handles, owned by the caller.
    QList<LXmlHtmlNode *> findElements(const QByteArray &tag) const;
    LXmlHtmlNode *findFirstElement(const QByteArray &tag) const;
    LXmlHtmlNode *head() const;

private:
    Q_DISABLE_COPY(LXmlHtmlDocument)

    void clear();
    // Finds root, body and head again. Handles and visitors may have removed any of them,
    // and a pointer kept from the parse would then point into freed memory.
    void locate() const;

    htmlDocPtr m_doc = nullptr;
    mutable xmlNodePtr m_root = nullptr;
    mutable xmlNodePtr m_body = nullptr;
    mutable xmlNodePtr m_head = nullptr;
};
