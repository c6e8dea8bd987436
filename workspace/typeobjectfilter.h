#pragma once

#include "iobjectfilter.h"

// Passes objects by type code, one field per kind: -3 passes every object of the kind, -1
// none, any other value the objects of exactly that type.
class TypeObjectFilter : public IObjectFilter
{
    Q_OBJECT
public:
    static constexpr qint64 AnyType = -3;

    TypeObjectFilter() = default;

    bool acceptsCategory(const BaseCategoryDescr &descr) override;
    bool acceptsDocument(const BaseDocumentDescr &descr) override;
    bool acceptsFile(const BaseFileDescr &descr) override;

    void setDocumentType(qint64 type) { documentType = type; }
    void setCategoryType(qint64 type) { categoryType = type; }
    void setFileType(qint64 type) { fileType = type; }

    qint64 documentType = AnyType;
    qint64 categoryType = AnyType;
    qint64 fileType = AnyType;
};
