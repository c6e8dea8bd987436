#include "notestranslator.h"

// Only an English catalogue is shipped: it mends misspelt source texts, which stay the keys.
NotesTranslator::NotesTranslator()
    : ModuleTranslator(QStringLiteral(":/notes/langs/eng.qm"), QStringLiteral(":/notes/langs/rus.qm"))
{
}

NotesTranslator *NotesTranslator::instance()
{
    static NotesTranslator translator;
    return &translator;
}

static void initNotesTranslations()
{
    Q_INIT_RESOURCE(notes_langs);
}

void NotesTranslator::beforeFirstLoad()
{
    // The translations are a resource of this static library: registered before first use.
    static const bool registered = (initNotesTranslations(), true);
    Q_UNUSED(registered)
}
