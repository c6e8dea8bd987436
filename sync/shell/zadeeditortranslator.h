#pragma once

#include "moduletranslator.h"

// Translator of the application shell; the shell's classes translate their texts through it
// with their class name as the context.
class ZADEEditorTranslator final : public ModuleTranslator
{
    Q_OBJECT
public:
    static ZADEEditorTranslator *instance();

    // Shorthand for instance()->translate(...).
    static QString text(const char *className, const char *sourceText)
    {
        return instance()->translate(className, sourceText);
    }

protected:
    void beforeFirstLoad() override;

private:
    ZADEEditorTranslator();
};
