/*
 * Loads the calendar's texts from two compiled-in .qm files through one shared translator, whose
 * hook registers their resource before the first load.
 */
#include "calendartranslator.h"

// Q_INIT_RESOURCE has to be used outside any namespace, hence a global function.
static void initCalendarLangs()
{
    Q_INIT_RESOURCE(calendar_langs);
}

CalendarTranslator::CalendarTranslator()
    : ModuleTranslator(QStringLiteral(":/calendar/langs/eng.qm"),
                       QStringLiteral(":/calendar/langs/rus.qm"))
{
}

CalendarTranslator *CalendarTranslator::instance()
{
    static CalendarTranslator translator;
    return &translator;
}

void CalendarTranslator::beforeFirstLoad()
{
    // Once per process, however often the translator is reset.
    static const bool registered = (initCalendarLangs(), true);
    Q_UNUSED(registered)
}
