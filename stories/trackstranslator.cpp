#include "trackstranslator.h"

// No translation files: only the locale is kept.
TracksTranslator::TracksTranslator() : ModuleTranslator(QString(), QString())
{
}

TracksTranslator *TracksTranslator::instance()
{
    static TracksTranslator translator;
    return &translator;
}

QString TracksTranslator::langCode() const
{
    return locale().language() == QLocale::Russian ? QStringLiteral("ru") : QStringLiteral("en");
}
