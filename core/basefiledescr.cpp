/*
 * Copies and compares file descriptors on top of the BaseDescr helpers, leaving moreAttribs out of
 * both.
 */
#include "basefiledescr.h"

BaseDescr &BaseFileDescr::assign(const BaseDescr &other)
{
    BaseDescr::assign(other);
    if (!other.isFile())
        return *this;
    const auto &f = static_cast<const BaseFileDescr &>(other);
    description = f.description;
    keywords = f.keywords;
    documentId = f.documentId;
    return *this;
}

bool BaseFileDescr::ownEquals(const BaseFileDescr &f) const
{
    return description == f.description && keywords == f.keywords && documentId == f.documentId;
}

bool BaseFileDescr::equals(const BaseDescr &other) const
{
    // The base comparison does not look at isFile(), so it is tested here before the cast; a plain
    // BaseDescr could otherwise get through.
    return baseEquals(other) && other.isFile() == isFile()
        && ownEquals(static_cast<const BaseFileDescr &>(other));
}

bool BaseFileDescr::equalsContent(const BaseDescr &other) const
{
    return baseEqualsContent(other) && other.isFile() == isFile()
        && ownEquals(static_cast<const BaseFileDescr &>(other));
}
