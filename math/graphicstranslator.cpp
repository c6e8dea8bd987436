#include "graphicstranslator.h"

static void initMathLangs()
{
    Q_INIT_RESOURCE(math_langs);
}

GraphicsTranslator::GraphicsTranslator()
    : ModuleTranslator(QStringLiteral(":/math/langs/eng.qm"),
                       QStringLiteral(":/math/langs/rus.qm"))
{
}

GraphicsTranslator *GraphicsTranslator::instance()
{
    static GraphicsTranslator translator;
    return &translator;
}

void GraphicsTranslator::beforeFirstLoad()
{
    // Once per process, however often the translator is reset.
    static const bool registered = (initMathLangs(), true);
    Q_UNUSED(registered)
}
