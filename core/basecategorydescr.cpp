/*
 * Copies and compares category descriptors, leaving the shared fields to BaseDescr and adding the
 * category's own; moreAttribs takes part in neither.
 */
#include "basecategorydescr.h"

BaseDescr &BaseCategoryDescr::assign(const BaseDescr &other)
{
    BaseDescr::assign(other);
    if (!other.isCategory())
        return *this;
    const auto &c = static_cast<const BaseCategoryDescr &>(other);
    description = c.description;
    keywords = c.keywords;
    background = c.background;
    access = c.access;
    priority = c.priority;
    hashtags = c.hashtags;
    return *this;
}

bool BaseCategoryDescr::ownEquals(const BaseCategoryDescr &c) const
{
    return description == c.description && keywords == c.keywords && background == c.background
        && access == c.access && priority == c.priority && hashtags == c.hashtags;
}

bool BaseCategoryDescr::equals(const BaseDescr &other) const
{
    // The cast relies on baseEquals running first: it compares isCategory(), so a descriptor of
    // another kind stops the expression there.
    return baseEquals(other) && ownEquals(static_cast<const BaseCategoryDescr &>(other));
}

bool BaseCategoryDescr::equalsContent(const BaseDescr &other) const
{
    return baseEqualsContent(other) && ownEquals(static_cast<const BaseCategoryDescr &>(other));
}
