/*
 * Decides by calendar day alone, ignoring the time, whether a document passes; an invalid day or
 * an unknown mode lets none through.
 */
#include "datedocfilter.h"

bool DateDocFilter::acceptsDocument(const BaseDocumentDescr &descr)
{
    if (!date.isValid())
        return false;
    switch (mode) {
    case 0:
        if (!descr.date1.isValid())
            return false;
        // Both ends belong to the range.
        if (descr.date2.isValid())
            return descr.date1 <= date && date <= descr.date2;
        return descr.date1 == date;
    case 1:
        return descr.createdAt.date() == date;
    case 2:
        return descr.modifiedAt.date() == date;
    default:
        return false;
    }
}
