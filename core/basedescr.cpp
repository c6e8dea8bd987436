/*
 * Implements the copying and comparing of the fields common to all descriptors, which the derived
 * kinds call before handling their own.
 */
#include "basedescr.h"

bool sameInstant(const QDateTime &a, const QDateTime &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // Compares instants, not clock readings: 12:00 UTC equals 14:00 at two hours ahead.
    return a.toMSecsSinceEpoch() == b.toMSecsSinceEpoch();
}

BaseDescr &BaseDescr::assign(const BaseDescr &other)
{
    id = other.id;
    type = other.type;
    parentId = other.parentId;
    title = other.title;
    modifiedAt = other.modifiedAt;
    createdAt = other.createdAt;
    counter = other.counter;
    return *this;
}

bool BaseDescr::baseEquals(const BaseDescr &other) const
{
    return id == other.id && parentId == other.parentId && counter == other.counter
        && sameInstant(modifiedAt, other.modifiedAt) && sameInstant(createdAt, other.createdAt)
        && baseEqualsContent(other);
}

bool BaseDescr::baseEqualsContent(const BaseDescr &other) const
{
    // Derived classes cast the other descriptor after this test, so the document and category
    // flags must stay in it.
    return type == other.type && title == other.title && isDocument() == other.isDocument()
        && isCategory() == other.isCategory();
}

bool BaseDescr::equals(const BaseDescr &other) const
{
    return baseEquals(other);
}

bool BaseDescr::equalsContent(const BaseDescr &other) const
{
    return baseEqualsContent(other);
}
