/*
 * Copies and compares documents and their map positions, building on the BaseDescr helpers for the
 * shared fields. Copying takes the document's own fields only from another document, and
 * moreAttribs is neither copied nor compared.
 */
#include "basedocumentdescr.h"

bool GeoPos::operator==(const GeoPos &other) const
{
    if (isSet != other.isSet)
        return false;
    // Two unset positions are equal whatever coordinates they still hold.
    return !isSet || (x == other.x && y == other.y && zoom == other.zoom);
}

BaseDescr &BaseDocumentDescr::assign(const BaseDescr &other)
{
    BaseDescr::assign(other);
    if (!other.isDocument())
        return *this;
    const auto &d = static_cast<const BaseDocumentDescr &>(other);
    categories = d.categories;
    description = d.description;
    keywords = d.keywords;
    geoPos = d.geoPos;
    access = d.access;
    date1 = d.date1;
    date2 = d.date2;
    selfDocument = d.selfDocument;
    priority = d.priority;
    source = d.source;
    language = d.language;
    realCreatedAt = d.realCreatedAt;
    hashtags = d.hashtags;
    return *this;
}

bool BaseDocumentDescr::ownEquals(const BaseDocumentDescr &d) const
{
    return description == d.description && keywords == d.keywords && geoPos == d.geoPos
        && access == d.access && date1 == d.date1 && date2 == d.date2 && priority == d.priority
        && selfDocument == d.selfDocument && source == d.source && language == d.language
        && sameInstant(realCreatedAt, d.realCreatedAt) && hashtags == d.hashtags;
}

bool BaseDocumentDescr::equals(const BaseDescr &other) const
{
    if (!baseEquals(other))
        return false;
    const auto &d = static_cast<const BaseDocumentDescr &>(other);
    // The list is compared in order, so categories 1, 2 differ from 2, 1. The cast above is valid
    // because baseEquals has matched isDocument().
    return categories == d.categories && ownEquals(d);
}

bool BaseDocumentDescr::equalsContent(const BaseDescr &other) const
{
    // Categories are left out, so the same document filed elsewhere still has equal content.
    return baseEqualsContent(other) && ownEquals(static_cast<const BaseDocumentDescr &>(other));
}
