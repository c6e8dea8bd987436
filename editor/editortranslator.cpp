#include "editortranslator.h"

#include "editorresources.h"

EditorTranslator::EditorTranslator()
    : ModuleTranslator(QStringLiteral(":/editor/lang/eng.qm"),
                       QStringLiteral(":/editor/lang/rus.qm"))
{
}

EditorTranslator *EditorTranslator::instance()
{
    static EditorTranslator translator;
    return &translator;
}

void EditorTranslator::beforeFirstLoad()
{
    // Once per process, however often the translator is reset.
    registerEditorResources();
}
