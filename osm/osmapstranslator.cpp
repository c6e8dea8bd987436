#include "osmapstranslator.h"

static void initOsmLangs()
{
    Q_INIT_RESOURCE(osm_langs);
}

namespace OSMaps {

OSMapsTranslator::OSMapsTranslator()
    : ModuleTranslator(QStringLiteral(":/osm/langs/eng.qm"),
                       QStringLiteral(":/osm/langs/rus.qm"))
{
}

OSMapsTranslator *OSMapsTranslator::instance()
{
    static OSMapsTranslator translator;
    return &translator;
}

void OSMapsTranslator::beforeFirstLoad()
{
    // Once per process, however often the translator is reset.
    static const bool registered = (initOsmLangs(), true);
    Q_UNUSED(registered)
}

} // namespace OSMaps
