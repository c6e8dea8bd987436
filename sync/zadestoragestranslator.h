#pragma once

#include "moduletranslator.h"

// Translator of the server storages and their service requests; its classes translate their texts through it with their
// class name as the context.
class ZADEStoragesTranslator final : public ModuleTranslator
{
    Q_OBJECT
public:
    static ZADEStoragesTranslator *instance();

    // Shorthand for instance()->translate(...).
    static QString text(const char *className, const char *sourceText)
    {
        return instance()->translate(className, sourceText);
    }

private:
    ZADEStoragesTranslator();
};
