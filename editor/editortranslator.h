#pragma once

#include "moduletranslator.h"

// Translator of the rich-text editor module; its classes translate their texts through it with their
// class name as the context.
class EditorTranslator final : public ModuleTranslator
{
    Q_OBJECT
public:
    static EditorTranslator *instance();

    // Shorthand for instance()->translate(...).
    static QString text(const char *className, const char *sourceText)
    {
        return instance()->translate(className, sourceText);
    }

protected:
    void beforeFirstLoad() override;

private:
    EditorTranslator();
};
