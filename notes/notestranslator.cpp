#include "notestranslator.h"

// No catalogue is shipped under these paths, so every text appears as written.
NotesTranslator::NotesTranslator()
    : ModuleTranslator(QStringLiteral(":/notes/langs/eng.qm"), QStringLiteral(":/notes/langs/rus.qm"))
{
}

NotesTranslator *NotesTranslator::instance()
{
    static NotesTranslator translator;
    return &translator;
}
