#include "geonotestranslator.h"

// No translation files: only the locale is kept.
GeoNotesTranslator::GeoNotesTranslator() : ModuleTranslator(QString(), QString())
{
}

GeoNotesTranslator *GeoNotesTranslator::instance()
{
    static GeoNotesTranslator translator;
    return &translator;
}

QString GeoNotesTranslator::langCode() const
{
    return locale().language() == QLocale::Russian ? QStringLiteral("ru") : QStringLiteral("en");
}
