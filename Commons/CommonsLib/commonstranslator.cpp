#include "commonstranslator.h"

#include "commonsresources.h"

CommonsTranslator::CommonsTranslator()
    : ModuleTranslator(QStringLiteral(":/commons/langs/eng.qm"),
                       QStringLiteral(":/commons/langs/rus.qm"))
{
}

CommonsTranslator *CommonsTranslator::instance()
{
    static CommonsTranslator translator;
    return &translator;
}

void CommonsTranslator::beforeFirstLoad()
{
    registerCommonsResources();
}
