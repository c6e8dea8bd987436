#include "zadeauthtranslator.h"

static void initAuthLangs()
{
    Q_INIT_RESOURCE(velmauth_langs);
}

ZADEAuthTranslator::ZADEAuthTranslator()
    : ModuleTranslator(QStringLiteral(":/velmauth/langs/eng.qm"),
                       QStringLiteral(":/velmauth/langs/rus.qm"))
{
}

ZADEAuthTranslator *ZADEAuthTranslator::instance()
{
    // A function-local static: created once, safely, on first use from any thread.
    static ZADEAuthTranslator translator;
    return &translator;
}

void ZADEAuthTranslator::beforeFirstLoad()
{
    // Once per process, however often the translator is reset.
    static const bool registered = (initAuthLangs(), true);
    Q_UNUSED(registered)
}
