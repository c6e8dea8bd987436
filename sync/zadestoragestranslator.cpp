#include "zadestoragestranslator.h"

// No catalogue is shipped under these paths, so every text appears as written.
ZADEStoragesTranslator::ZADEStoragesTranslator()
    : ModuleTranslator(QStringLiteral(":/ZADEStorages/langs/eng.qm"),
                       QStringLiteral(":/ZADEStorages/langs/rus.qm"))
{
}

ZADEStoragesTranslator *ZADEStoragesTranslator::instance()
{
    static ZADEStoragesTranslator translator;
    return &translator;
}
