/*
 * Applies one shared rule, typePasses, to the object's type and the field for its kind.
 */
#include "typeobjectfilter.h"

namespace {

bool typePasses(qint64 wanted, qint64 type)
{
    // The -1 test keeps out an object whose own type is -1.
    return wanted == TypeObjectFilter::AnyType || (wanted != -1 && wanted == type);
}

} // namespace

bool TypeObjectFilter::acceptsCategory(const BaseCategoryDescr &descr)
{
    return typePasses(categoryType, descr.type);
}

bool TypeObjectFilter::acceptsDocument(const BaseDocumentDescr &descr)
{
    return typePasses(documentType, descr.type);
}

bool TypeObjectFilter::acceptsFile(const BaseFileDescr &descr)
{
    return typePasses(fileType, descr.type);
}
