/*
 * Gives the base class the module's two .qm paths and registers the compiled-in resources, without
 * which such paths can't be opened.
 */
#include "storiestranslator.h"

#include "storiesresources.h"

StoriesTranslator::StoriesTranslator()
    : ModuleTranslator(QStringLiteral(":/stories/langs/eng.qm"),
                       QStringLiteral(":/stories/langs/rus.qm"))
{
}

StoriesTranslator *StoriesTranslator::instance()
{
    static StoriesTranslator translator;
    return &translator;
}

void StoriesTranslator::beforeFirstLoad()
{
    registerStoriesResources();
}
