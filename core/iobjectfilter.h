#pragma once

#include "basecategorydescr.h"
#include "basedocumentdescr.h"
#include "basefiledescr.h"

#include <QObject>

// Decides which objects a tree or list shows, and which of them it draws highlighted.
class IObjectFilter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool acceptsCategory(const BaseCategoryDescr &descr) = 0;
    virtual bool acceptsDocument(const BaseDocumentDescr &descr) = 0;
    virtual bool acceptsFile(const BaseFileDescr &descr) = 0;

    virtual bool highlightCategory(const BaseCategoryDescr &) { return false; }
    virtual bool highlightDocument(const BaseDocumentDescr &) { return false; }
    virtual bool highlightFile(const BaseFileDescr &) { return false; }
};
