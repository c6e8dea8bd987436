#pragma once

#include <QByteArray>

// Checks on the XML descriptions that devices send, made before a DOM is built from them.
namespace IotXml {

// True when the data is well-formed XML without a document type declaration (descriptions
// never carry one, and its entities could grow without bound) and no element lies deeper than
// maxDepth (the root is at depth 1), so that readers recursing over the tree stay bounded.
bool isPlainDocument(const QByteArray &data, int maxDepth);

} // namespace IotXml
