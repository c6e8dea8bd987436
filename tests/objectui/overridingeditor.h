/*
 * Stands in for a module's properties page in dialog tests. setDescr records the title it is
 * handed, and saveToDescr writes fixed marker values over the descriptor, so a test can tell the
 * fields the page decides from those the form decides. Counters and flags are public for the test
 * to read.
 */
#pragma once

#include "basecategorydescr.h"
#include "basedocumentdescr.h"
#include "basefiledescr.h"
#include "iobjectadditionalpropertieseditor.h"

#include <QVariantMap>

// A module page that overrides fields on save, to show which of them survive the form.
class OverridingEditor : public IObjectAdditionalPropertiesEditor
{
public:
    int setCalls = 0;
    int saveCalls = 0;
    bool readOnly = false;
    QString seenTitle;

    void setDescr(BaseDescr &descr) override
    {
        ++setCalls;
        seenTitle = descr.title;
    }
    void saveToDescr(BaseDescr &descr) override
    {
        // Counted first, so the first save stores 1 under "page" and the second stores 2.
        ++saveCalls;
        descr.title = QStringLiteral("editor title");
        if (auto *doc = dynamic_cast<BaseDocumentDescr *>(&descr)) {
            doc->moreAttribs.insert(QStringLiteral("page"), saveCalls);
            doc->access = 7;
            doc->priority = 777;
            doc->hashtags = QStringList{QStringLiteral("#editor")};
        } else if (auto *cat = dynamic_cast<BaseCategoryDescr *>(&descr)) {
            cat->moreAttribs.insert(QStringLiteral("page"), saveCalls);
            cat->parentId = 4242;
            cat->access = 7;
            cat->priority = 777;
            cat->hashtags = QStringList{QStringLiteral("#editor")};
        } else if (auto *file = dynamic_cast<BaseFileDescr *>(&descr)) {
            // A file gets only the title and the page mark.
            file->moreAttribs.insert(QStringLiteral("page"), saveCalls);
        }
    }
    void setReadOnly(bool on) override { readOnly = on; }
};
