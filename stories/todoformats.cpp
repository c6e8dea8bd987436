#include "todoformats.h"

#include "todonotimeddata.h"
#include "todotimeddata.h"

#include <QVector>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Writers and readers share these names: after a change, the elements of documents written earlier
// are no longer recognized.
const QString rootName = QStringLiteral("todo-list");
const QString todoName = QStringLiteral("todo");
const QString doneName = QStringLiteral("done");
const QString reportsName = QStringLiteral("reports");
const QString notesName = QStringLiteral("notes");
// Names both the group element of a day plan and the attribute that holds its time.
const QString timeName = QStringLiteral("time");
const QString noTimeName = QStringLiteral("notime");

// XML 1.0 has no way to carry most control characters, not even as references: written as
// they are, they would make the whole list unreadable. They are left out instead.
QString xmlText(const QString &text)
{
    const auto allowed = [](char32_t c) {
        return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
            || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    };
    bool clean = true;
    for (const QChar c : text) {
        // Half of a surrogate pair can't be judged alone, so a text with an emoji takes the slow
        // way below, where toUcs4 joins the halves into one code point and the character is kept.
        if (c.isSurrogate() || !allowed(c.unicode())) {
            clean = false;
            break;
        }
    }
    if (clean)
        return text;
    QString result;
    result.reserve(text.size());
    const QVector<uint> codes = text.toUcs4();
    for (const uint c : codes) {
        if (allowed(c))
            result.append(QString::fromUcs4(&c, 1));
    }
    return result;
}

// Writes one document into the caller's buffer, which it holds by reference and which must outlive
// it. The result is complete only after finish().
class TodoWriter
{
public:
    explicit TodoWriter(QByteArray &out) : m_out(out), m_xml(&out)
    {
        out.clear();
        // One blank per level, every element on its own line, texts beside their tags.
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(1);
        m_xml.writeStartElement(rootName);
    }

    void writeItems(const TodoItems &items)
    {
        for (const TodoItem &item : items) {
            m_xml.writeStartElement(todoName);
            // The reader takes exactly "1" as done and anything else, a missing attribute
            // included, as not done.
            m_xml.writeAttribute(doneName, item.done ? QStringLiteral("1") : QStringLiteral("0"));
            writeCharacters(item.text);
            m_xml.writeEndElement();
        }
    }
    void writeText(const QString &name, const QString &text)
    {
        m_xml.writeStartElement(name);
        writeCharacters(text);
        m_xml.writeEndElement();
    }
    // For wrapping writeItems in a group element; the caller must end each element it starts.
    QXmlStreamWriter &xml() { return m_xml; }

    void finish()
    {
        // Closes the elements still open, the root among them.
        m_xml.writeEndDocument();
        // The formatter starts a line before the first element even without a declaration.
        if (m_out.startsWith('\n'))
            m_out.remove(0, 1);
    }

private:
    // A parser turns every carriage return of a text into a line feed; written as a
    // reference it reads back as itself.
    void writeCharacters(const QString &text)
    {
        // Cleaning keeps carriage returns, so they are still there to be found. For "a", CR, "b"
        // the loop finds the CR at 1, writes "a" and the reference and sets start to 2; the last
        // call writes "b".
        const QString clean = xmlText(text);
        int start = 0;
        for (int cr = clean.indexOf(QLatin1Char('\r')); cr >= 0;
             cr = clean.indexOf(QLatin1Char('\r'), start)) {
            m_xml.writeCharacters(clean.mid(start, cr - start));
            m_xml.writeEntityReference(QStringLiteral("#13"));
            start = cr + 1;
        }
        m_xml.writeCharacters(start == 0 ? clean : clean.mid(start));
    }

    QByteArray &m_out;
    QXmlStreamWriter m_xml;
};

// The parts of a to-do document its readers look at: the elements under the root and, for
// the groups of a day plan, the elements under those, each with its whole text content.
struct Element
{
    QString name;
    QString done;
    QString time;
    QString text;
    // Tells a missing time attribute from an empty one; time is an empty string for both.
    bool hasTime = false;
};

struct RootChild
{
    Element element;
    QVector<Element> children;
};

// Kept apart because the readers leave the caller's data alone on NotXml but start clearing it on
// OtherRoot.
enum class ParseResult { Ok, NotXml, OtherRoot };

// Depth counts the open elements: 1 is the root, 2 its children, 3 the items of a group. Deeper
// elements get no record, but their text still counts for the records around them.
ParseResult parseTodoXml(const QByteArray &in, QVector<RootChild> &children)
{
    QXmlStreamReader xml(in);
    // Names are compared as written, and a prefix that was never declared is no error.
    xml.setNamespaceProcessing(false);
    int depth = 0;
    QString root;
    bool isTodoList = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            ++depth;
            if (depth == 1) {
                root = xml.qualifiedName().toString();
                isTodoList = root == rootName;
                break;
            }
            // Leaving here is fine for the count: depth has already gone up, and the matching
            // EndElement takes it down again.
            if (!isTodoList || depth > 3)
                break;
            Element element;
            element.name = xml.qualifiedName().toString();
            const QXmlStreamAttributes attributes = xml.attributes();
            element.done = attributes.value(doneName).toString();
            element.hasTime = attributes.hasAttribute(timeName);
            element.time = attributes.value(timeName).toString();
            if (depth == 2)
                children.append(RootChild{element, {}});
            else
                children.last().children.append(element);
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            // Texts of blanks only are texts too.
            if (isTodoList && depth >= 2) {
                children.last().element.text += xml.text();
                if (depth >= 3)
                    children.last().children.last().text += xml.text();
            }
            break;
        default:
            break;
        }
    }
    // A document that is cut off counts as an error too. The children collected up to then are
    // still in the vector, so callers must look at the result first.
    if (xml.hasError())
        return ParseResult::NotXml;
    return isTodoList ? ParseResult::Ok : ParseResult::OtherRoot;
}

void appendItem(TodoItems &items, const Element &element)
{
    // An item without text isn't kept, so one written with an empty text doesn't come back. One of
    // blanks only does.
    if (element.text.isEmpty())
        return;
    items.append(TodoItem(element.text, element.done == QLatin1String("1")));
}

TodoItems todoItems(const QVector<Element> &elements)
{
    TodoItems items;
    for (const Element &element : elements) {
        if (element.name == todoName)
            appendItem(items, element);
    }
    return items;
}

} // namespace

bool writeTodoNoTimedData(const TodoNoTimedData &data, QByteArray &out)
{
    TodoWriter writer(out);
    writer.writeItems(data.todos);
    // Reports and notes are written even when empty. The reader goes by name, so their place after
    // the items doesn't matter.
    writer.writeText(reportsName, data.reports);
    writer.writeText(notesName, data.notes);
    writer.finish();
    return true;
}

bool writeTodoTimedData(const TodoTimedData &data, QByteArray &out)
{
    TodoWriter writer(out);
    for (auto it = data.timed.cbegin(); it != data.timed.cend(); ++it) {
        writer.xml().writeStartElement(timeName);
        // Hours, minutes and seconds, zero-padded: 9:05 is written as 09:05:00, a form that the
        // reader's Qt::TextDate accepts.
        writer.xml().writeAttribute(timeName, it.key().toString(QStringLiteral("HH:mm:ss")));
        writer.writeItems(it.value());
        writer.xml().writeEndElement();
    }
    writer.xml().writeStartElement(noTimeName);
    writer.writeItems(data.untimed);
    writer.xml().writeEndElement();
    writer.finish();
    return true;
}

bool readTodoNoTimedData(TodoNoTimedData &data, const QByteArray &in)
{
    QVector<RootChild> children;
    const ParseResult result = parseTodoXml(in, children);
    // Broken XML leaves data as it was. Another root empties the items, while reports and notes
    // keep their content because they are cleared only after that check.
    if (result == ParseResult::NotXml)
        return false;
    data.todos.clear();
    if (result == ParseResult::OtherRoot)
        return false;
    data.reports.clear();
    data.notes.clear();
    // Repeated reports or notes elements are joined in document order rather than the last one
    // winning.
    for (const RootChild &child : qAsConst(children)) {
        const Element &element = child.element;
        if (element.name == todoName)
            appendItem(data.todos, element);
        else if (element.name == reportsName)
            data.reports += element.text;
        else if (element.name == notesName)
            data.notes += element.text;
    }
    return true;
}

bool readTodoTimedData(TodoTimedData &data, const QByteArray &in)
{
    QVector<RootChild> children;
    const ParseResult result = parseTodoXml(in, children);
    if (result == ParseResult::NotXml)
        return false;
    data.timed.clear();
    data.untimed.clear();
    if (result == ParseResult::OtherRoot)
        return false;
    for (const RootChild &child : qAsConst(children)) {
        const Element &element = child.element;
        if (element.name == timeName) {
            // A group without a usable time is skipped along with its items; they don't move to
            // the untimed ones.
            if (!element.hasTime)
                continue;
            const QTime time = QTime::fromString(element.time, Qt::TextDate);
            if (!time.isValid())
                continue;
            // A time whose group yields no items gets no entry in the plan.
            const TodoItems items = todoItems(child.children);
            if (items.isEmpty())
                continue;
            // Plans are written in ascending order: the end is the usual place of a new time.
            if (data.timed.isEmpty() || data.timed.lastKey() < time)
                data.timed.insert(data.timed.cend(), time, items);
            else
                data.timed.insert(time, items);
        } else if (element.name == noTimeName) {
            // Several such groups add up, in document order.
            data.untimed += todoItems(child.children);
        }
    }
    return true;
}
