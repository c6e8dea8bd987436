#pragma once

#include "iobjectfilter.h"

#include <QDate>

// Lets pass the documents that belong to one day: assigned to it (mode 0), created on it
// (mode 1) or modified on it (mode 2). Categories and files never pass.
class DateDocFilter final : public IObjectFilter
{
    Q_OBJECT
public:
    using IObjectFilter::IObjectFilter;

    bool acceptsCategory(const BaseCategoryDescr &) override { return false; }
    bool acceptsDocument(const BaseDocumentDescr &descr) override;
    bool acceptsFile(const BaseFileDescr &) override { return false; }

    QDate date;
    int mode = 0;
};
