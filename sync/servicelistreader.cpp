/*
 * Streams a list reply token by token and turns each matching child of the root into one
 * ServiceFields, which goes to a callback. scan drives the pass: it tracks the depth, skips what
 * it does not want, and uses fieldOf and elementText to place and read each field. A refused item
 * does not end the pass, because the rest of the body still decides whether the reply is well
 * formed. The object holds just names, so scan keeps its working state in locals.
 */
#include "servicelistreader.h"

#include <QBuffer>
#include <QXmlStreamReader>

namespace {

// A tree reader keeps an entity it has no declaration for as an empty reference; the stream
// reader would call the document broken. Replies read the same either way.
class EmptyUndeclaredEntities final : public QXmlStreamEntityResolver
{
public:
    QString resolveUndeclaredEntity(const QString &) override { return QStringLiteral(""); }
};

} // namespace

ServiceListReader::ServiceListReader(const QString &listName, const QString &itemName,
                                     const QHash<QString, int> &fieldIndex, int fieldCount)
    : m_listName(listName), m_itemName(itemName), m_names(fieldCount), m_fieldCount(fieldCount)
{
    // Turns the name-to-position hash round into an array by position. Positions outside 0 to
    // fieldCount - 1 are dropped, and a position nobody names keeps a null string.
    for (auto it = fieldIndex.cbegin(); it != fieldIndex.cend(); ++it) {
        if (it.value() >= 0 && it.value() < fieldCount)
            m_names[it.value()] = it.key();
    }
}

int ServiceListReader::fieldOf(const QStringRef &name, int guess) const
{
    if (guess >= 0 && guess < m_fieldCount && name == m_names.at(guess))
        return guess;
    for (int f = 0; f < m_fieldCount; ++f) {
        // A null string compares equal to an empty one, so a position without a name is ruled out
        // explicitly.
        if (name == m_names.at(f) && !m_names.at(f).isNull())
            return f;
    }
    return -1;
}

QString ServiceListReader::elementText(QXmlStreamReader &reader)
{
    QString text;
    // Starts at 1 because the reader already stands on the element's start. For an element holding
    // "x" and then a child holding "y", depth goes 1, 2, 1, 0 and the text is "xy". A parse error
    // also ends the loop through atEnd, and the caller has to check for it.
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            // White space inside CDATA was written on purpose and is kept.
            if (reader.isCDATA() || !reader.isWhitespace())
                text.append(reader.text());
            break;
        default:
            break;
        }
    }
    return text;
}

ServiceListReader::Result ServiceListReader::scan(
    const QByteArray &body, const std::function<bool(const ServiceFields &)> &takeItem) const
{
    // Read through a device, so the body is decoded a block at a time rather than copied
    // whole into text first.
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(&buffer);
    // Names are compared as written, prefix included, and an undeclared prefix is no error;
    // ServiceXml::parse reads replies the same way.
    reader.setNamespaceProcessing(false);
    EmptyUndeclaredEntities entities;
    reader.setEntityResolver(&entities);

    enum Root { Unknown, List, Empty, Other } root = Unknown;
    bool itemsOk = true;
    ServiceFields fields(m_fieldCount);
    QVector<int> order;   // the fields of the last item, by position
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        if (depth == 1) {
            const QStringRef name = reader.qualifiedName();
            root = name == m_listName ? List
                 : name == QLatin1String("nil-classes") ? Empty
                                                        : Other;
            if (root != List) {
                // Only whether the rest is well formed still matters.
                reader.skipCurrentElement();
                // skipCurrentElement has consumed the end tag, so the EndElement branch above will
                // not see it and the depth is lowered here.
                --depth;
            }
            continue;
        }
        // An item of the list, or another child of the list, which is skipped.
        if (!itemsOk || reader.qualifiedName() != m_itemName) {
            reader.skipCurrentElement();
            --depth;
            continue;
        }
        fields.clear();
        int position = 0;
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType inner = reader.readNext();
            if (inner == QXmlStreamReader::EndElement)
                break;
            if (inner != QXmlStreamReader::StartElement)
                continue;
            // The previous item's order supplies the guess: after an item with fields 0, 2, 1, the
            // second child is first compared with field 2. An unknown name is remembered as -1,
            // which means no guess.
            const int field = fieldOf(reader.qualifiedName(),
                                      position < order.size() ? order.at(position) : -1);
            if (position < order.size())
                order[position] = field;
            else
                order.append(field);
            ++position;
            if (field < 0 || fields.has(field)) {
                reader.skipCurrentElement();
                continue;
            }
            // elementText stops on the field's own end tag, so the next EndElement this loop meets
            // is the item's.
            fields.set(field, elementText(reader));
        }
        --depth;
        // Checked before the callback, so an item cut short by a parse error is not handed out.
        if (reader.hasError())
            break;
        if (!takeItem(fields))
            itemsOk = false;
    }
    // A broken body outranks a wrong root or a refused item. An Empty root falls through to Read
    // with no items, which makes read() empty the caller's list.
    if (reader.hasError() || root == Unknown)
        return NotXml;
    if (root == Other)
        return WrongRoot;
    if (!itemsOk)
        return BadItem;
    return Read;
}
