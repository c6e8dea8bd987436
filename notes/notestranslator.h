#pragma once

#include "moduletranslator.h"

// Translator of the notes module; its classes translate their texts through it with their
// class name as the context.
class NotesTranslator final : public ModuleTranslator
{
    Q_OBJECT
public:
    static NotesTranslator *instance();

    // Shorthand for instance()->translate(...).
    static QString text(const char *className, const char *sourceText)
    {
        return instance()->translate(className, sourceText);
    }

protected:
    void beforeFirstLoad() override;

private:
    NotesTranslator();
};
