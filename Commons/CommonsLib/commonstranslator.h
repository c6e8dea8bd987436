#pragma once

#include "moduletranslator.h"

// Translator of the common library; its classes and the local storages translate through it.
class CommonsTranslator final : public ModuleTranslator
{
    Q_OBJECT
public:
    static CommonsTranslator *instance();

    // Shorthand for instance()->translate(...).
    static QString text(const char *className, const char *sourceText)
    {
        return instance()->translate(className, sourceText);
    }

protected:
    void beforeFirstLoad() override;

private:
    CommonsTranslator();
};
