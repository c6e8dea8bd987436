/*
 * Keeps the image editor's single translator, made on first use, and registers the embedded
 * language files its constructor names.
 */
#include "imageeditortranslator.h"

static void initImageeditorLangs()
{
    // Called from a function outside any namespace, because Q_INIT_RESOURCE declares a function
    // that has to be found at global scope.
    Q_INIT_RESOURCE(imageeditor_langs);
}

ImageEditorTranslator::ImageEditorTranslator()
    : ModuleTranslator(QStringLiteral(":/imageeditor/langs/eng.qm"),
                       QStringLiteral(":/imageeditor/langs/rus.qm"))
{
}

ImageEditorTranslator *ImageEditorTranslator::instance()
{
    static ImageEditorTranslator translator;
    return &translator;
}

void ImageEditorTranslator::beforeFirstLoad()
{
    // Once per process, however often the translator is reset.
    static const bool registered = (initImageeditorLangs(), true);
    Q_UNUSED(registered)
}
