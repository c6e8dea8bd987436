#pragma once

#include "moduletranslator.h"

// Translator of the stories module (stories, quotes and advertisements); its classes translate their texts through it with their
// class name as the context.
class StoriesTranslator final : public ModuleTranslator
{
    Q_OBJECT
public:
    static StoriesTranslator *instance();

    // Shorthand for instance()->translate(...).
    static QString text(const char *className, const char *sourceText)
    {
        return instance()->translate(className, sourceText);
    }

protected:
    void beforeFirstLoad() override;

private:
    StoriesTranslator();
};
