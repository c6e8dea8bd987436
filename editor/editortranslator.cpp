#include "editortranslator.h"

static void initEditorLangs()
{
    Q_INIT_RESOURCE(editor_langs);
}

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
    static const bool registered = (initEditorLangs(), true);
    Q_UNUSED(registered)
}
