/*
 * Provides the shell's one translator, built on first use, whose beforeFirstLoad hook registers
 * the resources that its translation files are read from.
 */
#include "zadeeditortranslator.h"

#include "mainmoduleresources.h"

ZADEEditorTranslator::ZADEEditorTranslator()
    : ModuleTranslator(QStringLiteral(":/velmeditor/langs/eng.qm"),
                       QStringLiteral(":/velmeditor/langs/rus.qm"))
{
}

ZADEEditorTranslator *ZADEEditorTranslator::instance()
{
    static ZADEEditorTranslator translator;
    return &translator;
}

void ZADEEditorTranslator::beforeFirstLoad()
{
    registerMainModuleResources();
}
