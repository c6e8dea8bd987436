/*
 * Supplies the module's English and Russian translation files to the base translator through one
 * shared instance, and registers the resources that hold them before the first load.
 */
#include "inetbookmarkstranslator.h"

// A free function outside any namespace, as Q_INIT_RESOURCE requires.
static void initInetbookmLangs()
{
    Q_INIT_RESOURCE(inetbookm_langs);
}

InetBookmarksTranslator::InetBookmarksTranslator()
    : ModuleTranslator(QStringLiteral(":/inetbookm/langs/eng.qm"),
                       QStringLiteral(":/inetbookm/langs/rus.qm"))
{
}

InetBookmarksTranslator *InetBookmarksTranslator::instance()
{
    static InetBookmarksTranslator translator;
    return &translator;
}

void InetBookmarksTranslator::beforeFirstLoad()
{
    // Once per process, however often the translator is reset.
    static const bool registered = (initInetbookmLangs(), true);
    Q_UNUSED(registered)
}
