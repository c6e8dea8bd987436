#pragma once

#include "moduletranslator.h"

// Translator of the image editor; its classes translate their texts through it with their
// class name as the context.
class ImageEditorTranslator final : public ModuleTranslator
{
    Q_OBJECT
public:
    static ImageEditorTranslator *instance();

    // Shorthand for instance()->translate(...).
    static QString text(const char *className, const char *sourceText)
    {
        return instance()->translate(className, sourceText);
    }

protected:
    void beforeFirstLoad() override;

private:
    ImageEditorTranslator();
};
