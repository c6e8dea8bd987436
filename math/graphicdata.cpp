/*
 * Implements the value behaviour of tables and of math document items: clearing, comparing,
 * copying and moving. An item owns its payload through one of two pointers, and m_kind says which
 * one counts. Both assignment operators and the move constructor go through takeFrom(), so the
 * rules for handing over a payload stand in one place.
 */
#include "graphicdata.h"

void GraphicData::clear()
{
    id.clear();
    title.clear();
    columnTitles.clear();
    columnTypes.clear();
    rows.clear();
}

bool GraphicData::operator==(const GraphicData &other) const
{
    // The row counts are compared here so that the loop below can index both tables with the same
    // r.
    if (id != other.id || title != other.title || columnTitles != other.columnTitles
        || columnTypes != other.columnTypes || rows.size() != other.rows.size())
        return false;
    // Cells compare with their types: a text "1" is not the number 1 here.
    for (int r = 0; r < rows.size(); ++r) {
        const QVariantList &a = rows.at(r);
        const QVariantList &b = other.rows.at(r);
        if (a.size() != b.size())
            return false;
        for (int c = 0; c < a.size(); ++c) {
            // QVariant's own comparison may convert between types, hence the separate type check;
            // the null check keeps a cell that did not read apart from a real 0.
            if (a.at(c).userType() != b.at(c).userType() || a.at(c).isNull() != b.at(c).isNull()
                || a.at(c) != b.at(c))
                return false;
        }
    }
    return true;
}

MathDataItem::MathDataItem(const GraphicData &table, const QString &title)
    : title(title), m_kind(Graphic), m_graphic(std::make_unique<GraphicData>(table))
{
}

MathDataItem::MathDataItem(const QString &source, const QString &title)
    : title(title), m_kind(Source), m_source(std::make_unique<QString>(source))
{
}

// Copies the payloads themselves, so changing one item never shows in the other.
MathDataItem::MathDataItem(const MathDataItem &other) : title(other.title), m_kind(other.m_kind)
{
    if (other.m_source)
        m_source = std::make_unique<QString>(*other.m_source);
    if (other.m_graphic)
        m_graphic = std::make_unique<GraphicData>(*other.m_graphic);
}

MathDataItem::MathDataItem(MathDataItem &&other) noexcept
{
    takeFrom(other);
}

MathDataItem &MathDataItem::operator=(const MathDataItem &other)
{
    if (this != &other) {
        // The copy is made first: if allocation throws, this item still holds its old content.
        MathDataItem copy(other);
        takeFrom(copy);
    }
    return *this;
}

MathDataItem &MathDataItem::operator=(MathDataItem &&other) noexcept
{
    // Without this check a self-move would end with takeFrom() clearing the title and setting the
    // kind to Empty.
    if (this != &other)
        takeFrom(other);
    return *this;
}

void MathDataItem::takeFrom(MathDataItem &other)
{
    // The own payload goes first, whatever its kind; the source is left empty.
    title = std::move(other.title);
    m_kind = other.m_kind;
    m_source = std::move(other.m_source);
    m_graphic = std::move(other.m_graphic);
    other.title.clear();
    other.m_kind = Empty;
}

const QString &MathDataItem::source() const
{
    // A static object, so the returned reference stays valid after the call.
    static const QString none;
    return m_source ? *m_source : none;
}

QString &MathDataItem::source()
{
    // Creates the text on first access but leaves m_kind as it is: a default item filled through
    // this reference still reports Empty.
    if (!m_source)
        m_source = std::make_unique<QString>();
    return *m_source;
}

const GraphicData &MathDataItem::graphic() const
{
    static const GraphicData none;
    return m_graphic ? *m_graphic : none;
}

GraphicData &MathDataItem::graphic()
{
    if (!m_graphic)
        m_graphic = std::make_unique<GraphicData>();
    return *m_graphic;
}

bool MathDataItem::operator==(const MathDataItem &other) const
{
    // In this const method the const accessors are chosen, so comparing allocates no payload, and
    // a missing payload equals an empty one.
    return title == other.title && m_kind == other.m_kind && source() == other.source()
        && graphic() == other.graphic();
}

void registerGraphicDataMetaType()
{
    // The static initialiser registers the type once, however often the function is called.
    static const int id = qRegisterMetaType<GraphicData>("GraphicData");
    Q_UNUSED(id)
}
